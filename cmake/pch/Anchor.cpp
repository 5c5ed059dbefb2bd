// Compiles nothing of its own: the target exists to build the precompiled
// framework headers that the libraries reuse.
