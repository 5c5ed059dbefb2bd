/*
 * Runs a private Xvfb server and drives it over one Xlib connection, which every later call
 * shares. The constructor starts the server, waits for the display number on a pipe, then
 * connects; if a step fails, the connection stays null and the other calls return empty results or
 * do nothing. Callers first look up a window by process and title, then pass its id to the
 * picture, stacking, input and close calls. Input goes through XTest at screen positions, so
 * clicks and wheel turns move the pointer first. Calls that name a window which may have vanished
 * run under an error trap.
 */
#include "tests/app/PrivateXDisplay.h"

#include "app/shell/window/ProgramStart.h"

#include <juce_core/juce_core.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <unistd.h>

#include <vector>

namespace
{
    // The header holds the connection as a void pointer and so needs no Xlib include; the cast
    // back happens here.
    Display* xDisplay (void* display) { return static_cast<Display*> (display); }

    /** Requests about windows that may be gone by the time the server reads them
        fail quietly: the default handler would end the test program. */
    class ScopedErrorTrap
    {
    public:
        explicit ScopedErrorTrap (Display* d) : display (d)
        {
            // Xlib errors arrive asynchronously. This round trip delivers those of earlier
            // requests to the old handler before the quiet one takes over.
            XSync (display, False);
            previous = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        }
        ~ScopedErrorTrap()
        {
            // Errors of requests made within the scope must arrive while the quiet handler is
            // still installed; without this wait they could reach the restored one.
            XSync (display, False);
            XSetErrorHandler (previous);
        }

    private:
        Display* display;
        // Xlib has one error handler for the whole process, not one per connection, so the old one
        // is kept and put back.
        XErrorHandler previous = nullptr;
    };

    /** A window property's bytes (empty when it has none). */
    std::string readProperty (Display* display, Window window, Atom property, Atom type)
    {
        Atom actualType = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::string bytes;
        // The length of 1024 counts 32-bit units, so at most 4096 bytes are read and a longer
        // value is cut. A property of another type than the one asked for yields no items, hence
        // an empty string.
        if (XGetWindowProperty (display, window, property, 0, 1024, False, type, &actualType, &format, &items, &after, &data) == Success
            && data != nullptr)
        {
            // 32-bit items come as longs.
            const size_t itemSize = format == 32 ? sizeof (long) : (size_t) format / 8;
            // One 32-bit item therefore gives 8 bytes where long has 8, which is why findWindow
            // reads the process id back as a long.
            bytes.assign (reinterpret_cast<const char*> (data), items * itemSize);
        }
        // Xlib can allocate a buffer even for zero items, so it is freed whenever it is set,
        // whatever the call returned.
        if (data != nullptr)
            XFree (data);
        return bytes;
    }

    /** The window's place on the screen (also inside a window manager's frame). */
    juce::Rectangle<int> screenBounds (Display* display, Window window)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, window, &attributes) == 0)
            return {};
        int x = 0, y = 0;
        Window child = 0;
        // The attributes' own x and y are relative to the parent, which may be a frame;
        // translating the window's origin to the root gives the screen position.
        if (XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child) == 0)
            return {};
        return { x, y, attributes.width, attributes.height };
    }

    /** The mapped windows directly under the root and, for a window manager's
        frames, the windows inside them. */
    std::vector<Window> topLevelWindows (Display* display)
    {
        std::vector<Window> windows;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
            return windows;
        for (unsigned int i = 0; i < count; ++i)
        {
            windows.push_back (children[i]);
            Window* inner = nullptr;
            unsigned int innerCount = 0;
            // Only one level below the root's children is searched. The root and parent results
            // are overwritten here and not used.
            if (XQueryTree (display, children[i], &root, &parent, &inner, &innerCount) != 0)
                windows.insert (windows.end(), inner, inner + innerCount);
            if (inner != nullptr)
                XFree (inner);
        }
        if (children != nullptr)
            XFree (children);
        return windows;
    }
}

PrivateXDisplay::PrivateXDisplay()
{
    // The server picks a free display and writes its number on the pipe once it
    // takes connections.
    int ends[2];
    if (pipe (ends) != 0)
        return;
    const bool started = server.start ("/usr/bin/Xvfb", { "-displayfd", std::to_string (ends[1]), "-screen", "0", "1280x1024x24",
                                                          "-nolisten", "tcp" });
    // While this process held its own copy of the write end, the pipe could not reach end of file,
    // even after the server had exited.
    close (ends[1]);
    const std::optional<int> announced = started ? ProgramStart::readAnnouncedDisplayNumber (ends[0], 20000) : std::nullopt;
    close (ends[0]);
    if (! announced.has_value())
        return;
    // Set before connecting, because getName() builds the display name from it.
    number = *announced;
    // This connection stays open for the object's whole life. An X server by default resets when
    // its last client leaves, which would drop the atoms interned below.
    display = XOpenDisplay (getName().c_str());
    if (display == nullptr)
        return;
    // What a window manager makes: the framework sets a window's protocols, and
    // hears WM_DELETE_WINDOW, only under atoms that exist when it connects.
    for (const char* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_STATE" })
        XInternAtom (xDisplay (display), name, False);
    XSync (xDisplay (display), False);
}

PrivateXDisplay::~PrivateXDisplay()
{
    // The window manager is a client of the server, so it ends first, and the server goes last.
    if (windowManager.isRunning())
        windowManager.terminate();
    if (display != nullptr)
        XCloseDisplay (xDisplay (display));
    server.terminate();
}

bool PrivateXDisplay::startWindowManager()
{
    const juce::File program ("/usr/bin/openbox");
    if (display == nullptr || ! program.existsAsFile())
        return false;
    // Going through env sets DISPLAY for the window manager alone and leaves this process's
    // environment as it is.
    if (! windowManager.start ("/usr/bin/env", { "DISPLAY=" + getName(), program.getFullPathName().toStdString() }))
        return false;
    // Running once it has claimed the screen's window-manager selection.
    Display* d = xDisplay (display);
    const Atom selection = XInternAtom (d, "WM_S0", False);
    // The wait sleeps in steps of 20 ms, up to about 20 seconds, and stops early if the window
    // manager exits.
    for (int waited = 0; waited < 20000 && windowManager.isRunning(); waited += 20)
    {
        if (XGetSelectionOwner (d, selection) != None)
            return true;
        juce::Thread::sleep (20);
    }
    return false;
}

std::string PrivateXDisplay::getName() const
{
    return ":" + std::to_string (number);
}

PrivateXDisplay::WindowId PrivateXDisplay::findWindow (int processId, const juce::String& title)
{
    if (display == nullptr)
        return 0;
    Display* d = xDisplay (display);
    const ScopedErrorTrap trap (d);
    const Atom pidAtom = XInternAtom (d, "_NET_WM_PID", False);
    for (Window window : topLevelWindows (d))
    {
        XWindowAttributes attributes {};
        // A window is viewable only when its ancestors are mapped too, so one inside a hidden
        // frame is passed over.
        if (XGetWindowAttributes (d, window, &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        const std::string pid = readProperty (d, window, pidAtom, XA_CARDINAL);
        // The size check comes first: a window without the property gives an empty string, which
        // must not be read as a long.
        if (pid.size() < sizeof (long) || *reinterpret_cast<const long*> (pid.data()) != processId)
            continue;
        if (juce::String::fromUTF8 (readProperty (d, window, XA_WM_NAME, AnyPropertyType).c_str()) == title)
            return window;
    }
    return 0;
}

bool PrivateXDisplay::isInFront (WindowId window, WindowId other)
{
    if (display == nullptr)
        return false;
    Display* d = xDisplay (display);
    const ScopedErrorTrap trap (d);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &count) == 0)
        return false;
    // The root's children come bottom first.
    int windowPlace = -1, otherPlace = -1;
    // Only direct children of the root get a place; any other id stays at -1 and makes the answer
    // false. With the window at place 5 and the other at 2, the result is true.
    for (unsigned int i = 0; i < count; ++i)
    {
        if (children[i] == window)
            windowPlace = (int) i;
        if (children[i] == other)
            otherPlace = (int) i;
    }
    if (children != nullptr)
        XFree (children);
    return windowPlace >= 0 && otherPlace >= 0 && windowPlace > otherPlace;
}

juce::Image PrivateXDisplay::takePicture (WindowId window)
{
    if (display == nullptr)
        return {};
    Display* d = xDisplay (display);
    const ScopedErrorTrap trap (d);
    const juce::Rectangle<int> bounds = screenBounds (d, window);
    if (bounds.isEmpty())
        return {};
    // The coordinates are relative to the window, so only the size of the bounds matters. The
    // server refuses a window that is not viewable or reaches past the screen; the trap then keeps
    // the test running and the result is null.
    XImage* shot = XGetImage (d, window, 0, 0, (unsigned int) bounds.getWidth(), (unsigned int) bounds.getHeight(), AllPlanes, ZPixmap);
    if (shot == nullptr)
        return {};
    juce::Image picture (juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), false);
    {
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
        // The server's usual layout (32 bits a pixel, 0xRRGGBB in the machine's
        // order) is copied row by row: the tests take pictures while they wait, and
        // two calls per pixel made each picture slow in the instrumented test build.
        const bool direct = shot->bits_per_pixel == 32 && shot->red_mask == 0xff0000 && shot->green_mask == 0xff00
                            && shot->blue_mask == 0xff && shot->byte_order == (juce::ByteOrder::isBigEndian() ? MSBFirst : LSBFirst);
        for (int y = 0; y < bounds.getHeight(); ++y)
        {
            juce::uint8* out = pixels.getLinePointer (y);
            // Rows are found through bytes_per_line because the server may pad them.
            const auto* in = reinterpret_cast<const juce::uint32*> (shot->data + (size_t) y * (size_t) shot->bytes_per_line);
            for (int x = 0; x < bounds.getWidth(); ++x, out += pixels.pixelStride)
            {
                // A 24-bit TrueColor screen: 0xRRGGBB.
                const unsigned long p = direct ? in[x] : XGetPixel (shot, x, y);
                // The casts keep the low 8 bits: 0x3366CC gives red 0x33, green 0x66 and blue
                // 0xCC.
                reinterpret_cast<juce::PixelRGB*> (out)->setARGB (255, (juce::uint8) (p >> 16), (juce::uint8) (p >> 8), (juce::uint8) p);
            }
        }
    }
    XDestroyImage (shot);
    return picture;
}

void PrivateXDisplay::pointAt (WindowId window, juce::Point<int> position)
{
    if (display == nullptr)
        return;
    Display* d = xDisplay (display);
    const ScopedErrorTrap trap (d);
    const juce::Rectangle<int> bounds = screenBounds (d, window);
    // XTest takes screen positions: point (10, 20) in a window at (100, 50) becomes (110, 70).
    XTestFakeMotionEvent (d, DefaultScreen (d), bounds.getX() + position.x, bounds.getY() + position.y, CurrentTime);
    XSync (d, False);
}

void PrivateXDisplay::click (WindowId window, juce::Point<int> position)
{
    if (display == nullptr)
        return;
    // A fake button event carries no position and acts wherever the pointer is, so the move has to
    // come first.
    pointAt (window, position);
    Display* d = xDisplay (display);
    XTestFakeButtonEvent (d, 1, True, CurrentTime);
    XTestFakeButtonEvent (d, 1, False, CurrentTime);
    XSync (d, False);
}

void PrivateXDisplay::scroll (WindowId window, juce::Point<int> position, int notchesDown)
{
    if (display == nullptr)
        return;
    pointAt (window, position);
    Display* d = xDisplay (display);
    // Buttons 4 and 5 are the wheel's notches up and down.
    const unsigned int button = notchesDown < 0 ? 4 : 5;
    // A count of -3 sends three clicks of button 4; zero only moves the pointer.
    for (int i = 0; i < std::abs (notchesDown); ++i)
    {
        XTestFakeButtonEvent (d, button, True, CurrentTime);
        XTestFakeButtonEvent (d, button, False, CurrentTime);
        XSync (d, False);
        juce::Thread::sleep (30);
    }
}

void PrivateXDisplay::typeKeys (const std::vector<std::string>& keys)
{
    if (display == nullptr)
        return;
    Display* d = xDisplay (display);
    std::vector<KeyCode> codes;
    // A key code names a physical key without its shift level, so "A" and "a" give the same code
    // and a capital needs "Shift_L" earlier in the chord.
    for (const std::string& key : keys)
        codes.push_back (XKeysymToKeycode (d, XStringToKeysym (key.c_str())));
    // Paced as a person's fingers are: the framework reads the modifiers' state
    // from the server as it handles each key.
    for (KeyCode code : codes)
    {
        XTestFakeKeyEvent (d, code, True, CurrentTime);
        XSync (d, False);
        juce::Thread::sleep (15);
    }
    // For "Control_L", "q" the q goes up first, so the modifier is held for the whole of the other
    // key's stroke.
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
    {
        XTestFakeKeyEvent (d, *code, False, CurrentTime);
        XSync (d, False);
        juce::Thread::sleep (15);
    }
}

void PrivateXDisplay::requestClose (WindowId window)
{
    if (display == nullptr)
        return;
    Display* d = xDisplay (display);
    const ScopedErrorTrap trap (d);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (d, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window, whatever events it selected.
    XSendEvent (d, window, False, NoEventMask, &event);
    XSync (d, False);
}
