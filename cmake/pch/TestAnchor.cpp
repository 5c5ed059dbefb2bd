// The precompiled framework and GoogleTest headers of the test programs are
// built with this program's settings (position-independent executables).
int main() { return 0; }
