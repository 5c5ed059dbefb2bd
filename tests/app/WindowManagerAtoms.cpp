#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

void ensureWindowManagerAtoms()
{
    // The connection stays open for the program's life: an X server that loses
    // its last client resets and forgets its atoms.
    static Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);
    XSync (display, False);
}

namespace
{
    /** The atoms made before any case runs: the framework runs for the whole test
        program, and its display, opened by whichever case makes a window first,
        looks them up only once. */
    class WindowManagerAtomsFirst : public ::testing::Environment
    {
    public:
        void SetUp() override { ensureWindowManagerAtoms(); }
    };

    const auto* const windowManagerAtomsFirst = ::testing::AddGlobalTestEnvironment (new WindowManagerAtomsFirst());
}
