#pragma once

/** Puts an X error handler in place that ignores every error, as the framework's own
    does in the program: a test program, which is no application of the framework's,
    otherwise keeps Xlib's, which ends the process on any error. */
void ignoreXErrors();
