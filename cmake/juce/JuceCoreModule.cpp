// The framework's core module, compiled with libcurl loaded at run time: the
// framework opens libcurl on its first web request (the program makes none), so
// a start no longer loads libcurl and the two dozen libraries it brings (TLS,
// Kerberos, LDAP, SSH...), and the linker drops it from the program. The setting
// is read by this module's sources alone; the framework's headers, which every
// source of the program includes, don't depend on it.
#undef JUCE_LOAD_CURL_SYMBOLS_LAZILY
#define JUCE_LOAD_CURL_SYMBOLS_LAZILY 1
#include <juce_core/juce_core.cpp>
