/*
 * Swaps Xlib's process-wide error handler for one that merely returns zero.
 */
#include "tests/support/XErrorsIgnored.h"

#include <X11/Xlib.h>

namespace
{
    int ignoreXError (Display*, XErrorEvent*)
    {
        return 0;
    }
}

void ignoreXErrors()
{
    XSetErrorHandler (ignoreXError);
}
