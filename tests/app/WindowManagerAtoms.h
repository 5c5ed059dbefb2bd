#pragma once

/** Interns the X atoms that a window manager would have created ("WM_STATE",
    "WM_PROTOCOLS" and the others the framework looks up only if they exist),
    on the display that $DISPLAY names. The framework asks for and sets window
    properties under them; on a bare X server (Xvfb,
    no window manager) the lookup gives no atom and the request fails, which ends a
    test program (a real program of ours keeps the framework's own error handler).
    Call it before the framework opens its display; this test program calls it
    before its first case. Nothing without a display. */
void ensureWindowManagerAtoms();
