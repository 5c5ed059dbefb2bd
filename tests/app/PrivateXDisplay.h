#pragma once

#include "platform/host/HostProcess.h"

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

/** An X server of a test's own (Xvfb, without a window manager) for the real
    program's windows: the input it sends and the pictures it takes meet no window
    of the tests that run beside it on the shared display. It stands in for a
    person and a window manager: finds a process's top-level windows by title,
    takes their pictures, clicks and types through the XTest extension (real input,
    as the server's own devices give it), and asks a window to close as a window
    manager's close button does. Made before the program starts: the window-manager
    atoms it interns are the ones the framework looks for when its display opens. */
class PrivateXDisplay
{
public:
    /** An X window's id. */
    using WindowId = unsigned long;

    /** Starts the server and connects to it; isRunning() says whether that worked. */
    PrivateXDisplay();
    /** Disconnects and ends the server. */
    ~PrivateXDisplay();

    PrivateXDisplay (const PrivateXDisplay&) = delete;
    PrivateXDisplay& operator= (const PrivateXDisplay&) = delete;

    bool isRunning() const noexcept                 { return display != nullptr; }

    /** The display's name for DISPLAY (":N"). */
    std::string getName() const;

    /** Starts a reparenting window manager (Debian's openbox) on the display, as a
        person's desktop has one; false when it is not installed or did not start. */
    bool startWindowManager();

    /** The mapped top-level window of the process with this title (also inside a
        window manager's frame); 0 when there is none. */
    WindowId findWindow (int processId, const juce::String& title);

    /** Whether the window is stacked above the other (both top-level windows), as
        a person sees the one in front where they overlap. */
    bool isInFront (WindowId window, WindowId other);

    /** The window's picture as the server holds it. */
    juce::Image takePicture (WindowId window);

    /** Moves the pointer to a point in the window: without a window manager the
        keyboard's input goes to the window under the pointer. */
    void pointAt (WindowId window, juce::Point<int> position);

    /** A click of the left button at a point in the window. */
    void click (WindowId window, juce::Point<int> position);

    /** Turns the mouse wheel over a point in the window by notches (down when
        positive, up when negative). */
    void scroll (WindowId window, juce::Point<int> position, int notchesDown);

    /** Types a chord: the keys (X keysym names, e.g. "Control_L", "q", "Return")
        pressed in order and released in reverse. */
    void typeKeys (const std::vector<std::string>& keys);

    /** Asks the window to close (WM_DELETE_WINDOW). */
    void requestClose (WindowId window);

private:
    HostProcess server;
    HostProcess windowManager;
    int number = -1;
    void* display = nullptr;   ///< the connection (Xlib's Display)
};
