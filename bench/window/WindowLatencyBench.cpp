// The wait a person feels in the window: drives the real release program on an X
// display (Xvfb through bench/window_bench.sh) with real input (XTest), and times
// each action from the input event to the last visible change of the canvas pixels
// as the server holds them (more than 16 pixels changed by more than two levels:
// painting one picture again may move a few pixels of the scaled view by one).
// The program writes its own time marks (VELMORIA_LATENCY_LOG) on the same
// monotonic clock; each action's wait is split by them into the seconds, from the
// input event, at which
//   handler  the program handled it (an edit recorded, undo, redo, a preset, an open,
//            a save began),
//   request  it asked for a render,
//   start    a render began (worker, message thread or full size),
//   done     the last render before the visible change ended,
//   set      the canvas was handed its last picture,
//   paint    the canvas last painted itself,
//   screen   its pixels were on the screen (the total),
// with the number of renders begun, their seconds and the rest of the wait (screen
// less the renders' seconds: what is not rendering), and when the program was idle
// again (idle: the later of the screen and the end of the last render, during which
// the window takes no input; an action lasts until its renders have ended). Each figure is the median of
// the repeats ("-": no such mark before the change, e.g. undo shows a kept picture
// before its render ends). The window is the program's own first window at its
// first-start size (1032 x 631, no window manager); the first control of the
// selected layer's page is found on the screen (its slider's thumb and track), the
// layer list's rows, the preset tabs and presets are at fixed places, and the bench
// stops when the window has another size. The controls are those of the default
// stack's Alla Prima layer (1500-px working image) and of the Impression tab's first
// preset's Impressionism layer (small photo). Keys go to the window under the pointer (no window manager: the
// focus follows the pointer), so the pointer rests inside the window, off the
// canvas, the controls and the presets (whose hover shows a preview over the canvas).
//
//   velmoria_window_bench PROGRAM PHOTO_A PHOTO_B SMALL_PHOTO [REPEATS] [--marks]
//                         [--only slider,undo,preset,small,open,save,randomize,randomsave]
// PHOTO_A is opened at the start and for the control, undo and preset actions;
// SMALL_PHOTO is handed over for the small-photo control (after the Impression
// tab's first preset); the open action alternates B and A through a second start of
// the program (which hands the photo to the running one); saving stops at the file
// chooser's window. Randomize Painting is clicked for a new automatic painting
// (each click draws another), then undone and redone, each Randomize a fresh one;
// the save after Randomize saves the painting of each of REPEATS Randomize clicks.
// --marks lists each run's marks; VELMORIA_BENCH_FRAMES=folder keeps every changed
// canvas picture there (PPM, named by its time after the input).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
    constexpr int kWindowWidth = 1032, kWindowHeight = 631;
    /** The picture's place in the canvas view with the photo fitted (window pixels). */
    constexpr int kCanvasX = 100, kCanvasY = 86, kCanvasW = 575, kCanvasH = 390;
    /** Where the selected layer's page shows its controls (window pixels). */
    constexpr int kPageX0 = 782, kPageX1 = 1024, kPageY0 = 195, kPageY1 = 470;
    /** The layer list's second row: the default stack's Alla Prima layer. */
    constexpr int kSecondLayerX = 830, kSecondLayerY = 151;
    /** The Impression tab of the preset bar. */
    constexpr int kImpressionTabX = 480, kImpressionTabY = 490;
    /** Where the pointer rests for the keys: inside the window (the keys go to the
        window under it), off the canvas view (where the tool draws its outline at
        the pointer) and off every control. */
    constexpr int kRestX = 300, kRestY = 612;
    /** The Randomize Painting button, right of the toolbar's buttons. */
    constexpr int kRandomizeX = 470, kRandomizeY = 42;
    /** The two built-in presets of the first preset tab. */
    constexpr int kPresetY = 547, kPresetXs[2] = { 474, 556 };
    /** Pixels and marks unchanged this long: the action is over. */
    constexpr double kQuietSeconds = 2.0;
    constexpr double kTimeoutSeconds = 90.0;

    double now()
    {
        timespec t {};
        clock_gettime (CLOCK_MONOTONIC, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    void sleepSeconds (double s) { usleep ((useconds_t) (s * 1.0e6)); }

    struct Mark
    {
        double time;
        std::string what;
    };

    /** The program's marks file, read on as it grows. */
    class MarkLog
    {
    public:
        explicit MarkLog (std::string p) : path (std::move (p)) {}

        /** New marks since the last call; true when there were any. */
        bool readNew()
        {
            std::ifstream in (path);
            if (! in)
                return false;
            in.seekg (offset);
            std::string line;
            bool any = false;
            while (std::getline (in, line))
            {
                if (in.eof())
                    break;   // a line still being written
                offset += (std::streamoff) line.size() + 1;
                const auto space = line.find (' ');
                if (space == std::string::npos)
                    continue;
                marks.push_back ({ std::atof (line.substr (0, space).c_str()), line.substr (space + 1) });
                any = true;
            }
            return any;
        }

        /** Whether a mark with this text was read. */
        bool has (const std::string& what) const
        {
            return std::any_of (marks.begin(), marks.end(), [&what] (const Mark& m) { return m.what == what; });
        }

        std::vector<Mark> between (double from, double to) const
        {
            std::vector<Mark> out;
            for (const auto& m : marks)
                if (m.time >= from && m.time <= to)
                    out.push_back (m);
            return out;
        }

    private:
        std::string path;
        std::streamoff offset = 0;
        std::vector<Mark> marks;
    };

    struct Display_
    {
        Display* x = nullptr;
        Window window = 0;
        int originX = 0, originY = 0;

        /** The canvas pixels as the server holds them (4 bytes a pixel), empty when
            they can't be read. */
        std::vector<unsigned char> grabCanvas()
        {
            XImage* image = XGetImage (x, window, kCanvasX, kCanvasY, kCanvasW, kCanvasH, AllPlanes, ZPixmap);
            if (image == nullptr)
                return {};
            std::vector<unsigned char> out ((size_t) kCanvasW * kCanvasH * 4);
            for (int y = 0; y < kCanvasH; ++y)
                std::memcpy (out.data() + (size_t) y * kCanvasW * 4, image->data + (size_t) y * image->bytes_per_line,
                             (size_t) kCanvasW * 4);
            XDestroyImage (image);
            return out;
        }

        /** True when a person sees the canvas change: more than a few pixels differ by
            more than two levels. Painting the same picture again may move a few
            pixels of the scaled view by one level. */
        static bool visiblyDifferent (const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
        {
            if (a.size() != b.size())
                return true;
            int changed = 0;
            for (size_t i = 0; i < a.size(); i += 4)
                for (size_t c = 0; c < 3; ++c)
                    if (std::abs ((int) a[i + c] - (int) b[i + c]) > 2)
                    {
                        if (++changed > 16)
                            return true;
                        break;
                    }
            return false;
        }

        static void writePicture (const std::vector<unsigned char>& pixels, const std::string& path)
        {
            std::FILE* f = std::fopen (path.c_str(), "wb");
            if (f == nullptr)
                return;
            std::fprintf (f, "P6\n%d %d\n255\n", kCanvasW, kCanvasH);
            for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            {
                const unsigned char rgb[3] = { pixels[i + 2], pixels[i + 1], pixels[i] };
                std::fwrite (rgb, 1, 3, f);
            }
            std::fclose (f);
        }

        void click (int wx, int wy)
        {
            XTestFakeMotionEvent (x, -1, originX + wx, originY + wy, CurrentTime);
            XTestFakeButtonEvent (x, 1, True, CurrentTime);
            XTestFakeButtonEvent (x, 1, False, CurrentTime);
            XFlush (x);
        }

        void pointAt (int wx, int wy)
        {
            XTestFakeMotionEvent (x, -1, originX + wx, originY + wy, CurrentTime);
            XFlush (x);
        }

        void chord (const std::vector<KeySym>& keys)
        {
            for (KeySym k : keys)
                XTestFakeKeyEvent (x, XKeysymToKeycode (x, k), True, CurrentTime);
            for (auto it = keys.rbegin(); it != keys.rend(); ++it)
                XTestFakeKeyEvent (x, XKeysymToKeycode (x, *it), False, CurrentTime);
            XFlush (x);
        }

        /** A slider's track on the screen: its row and its ends (window pixels). */
        struct Track
        {
            int y = -1, left = 0, right = 0;
            bool isValid() const { return y >= 0; }
            /** A point of the track at `fraction` of its length. */
            int xAt (double fraction) const { return left + (int) std::lround (fraction * (right - left)); }
        };

        /** The first slider of the selected layer's page, top to bottom: a thumb (a
            near-white disc 10 to 28 pixels wide) on a row whose track (the filled
            cyan part, the grey rest) runs on from it at least 60 pixels with no other
            white. Invalid when the page shows none. */
        Track findFirstSlider()
        {
            const int w = kPageX1 - kPageX0, h = kPageY1 - kPageY0;
            XImage* image = XGetImage (x, window, kPageX0, kPageY0, (unsigned) w, (unsigned) h, AllPlanes, ZPixmap);
            if (image == nullptr)
                return {};
            const auto rgb = [image] (int px, int py, int c) {
                return (int) (unsigned char) image->data[(size_t) py * (size_t) image->bytes_per_line + (size_t) px * 4 + (size_t) (2 - c)];
            };
            const auto near = [&] (int px, int py, int r, int g, int b, int tolerance) {
                return std::abs (rgb (px, py, 0) - r) <= tolerance && std::abs (rgb (px, py, 1) - g) <= tolerance
                       && std::abs (rgb (px, py, 2) - b) <= tolerance;
            };
            const auto isTrack = [&] (int px, int py) {
                return near (px, py, 0x4F, 0xC3, 0xD4, 20) || near (px, py, 0xA8, 0xAD, 0xB0, 12);
            };
            const auto isWhite = [&] (int px, int py) {
                const int r = rgb (px, py, 0), g = rgb (px, py, 1), b = rgb (px, py, 2);
                return std::min ({ r, g, b }) >= 0xD0 && std::max ({ r, g, b }) - std::min ({ r, g, b }) <= 24;
            };
            Track found;
            for (int py = 14; py < h - 14 && ! found.isValid(); ++py)
                for (int a = 4; a < w - 4 && ! found.isValid(); ++a)
                {
                    if (! isWhite (a, py) || isWhite (a - 1, py))
                        continue;
                    int b = a;
                    while (b + 1 < w && isWhite (b + 1, py))
                        ++b;
                    const int runLength = b - a + 1, centre = (a + b) / 2;
                    int tall = 0;
                    for (int yy = py - 14; yy <= py + 14; ++yy)
                        tall += isWhite (centre, yy) ? 1 : 0;
                    if (runLength < 10 || runLength > 28 || tall < 10)
                    {
                        a = b;
                        continue;
                    }
                    // The track on both sides of the thumb, across gaps of two pixels
                    // (its rounded ends and the thumb's rim).
                    const auto walk = [&] (int from, int step) {
                        int end = from - step, gap = 0;
                        for (int px = from; px >= 0 && px < w; px += step)
                        {
                            if (isWhite (px, py))
                                break;
                            if (isTrack (px, py))
                            {
                                end = px;
                                gap = 0;
                            }
                            else if (++gap > 2)
                                break;
                        }
                        return end;
                    };
                    const int left = walk (a - 1, -1), right = walk (b + 1, 1);
                    if (right - left >= 60)
                        found = { kPageY0 + py, kPageX0 + left, kPageX0 + right };
                    a = b;
                }
            XDestroyImage (image);
            return found;
        }

        /** Mapped top-level windows. */
        std::vector<Window> topLevels()
        {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            std::vector<Window> out;
            if (XQueryTree (x, DefaultRootWindow (x), &root, &parent, &children, &count) == 0)
                return out;
            for (unsigned int i = 0; i < count; ++i)
            {
                XWindowAttributes a {};
                if (XGetWindowAttributes (x, children[i], &a) && a.map_state == IsViewable && a.width > 50 && a.height > 50)
                    out.push_back (children[i]);
            }
            if (children != nullptr)
                XFree (children);
            return out;
        }
    };

    int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

    struct Outcome
    {
        double total = -1;   ///< seconds from the input to the last change; negative: nothing changed
        /** Seconds from the input to each step (negative: no such mark before the change). */
        double handler = -1, request = -1, start = -1, done = -1, set = -1, paint = -1;
        double inputTime = 0;     ///< when the input was sent (monotonic seconds)
        /** Seconds from the input until the program was idle again: the later of the
            last change and the end of the last render (undo may show a kept picture
            while the stack renders again, the window's input blocked). */
        double idle = -1;
        int renders = 0;          ///< renders begun before the change
        double renderSeconds = 0; ///< their time, begin to end
        std::vector<Mark> marks;
    };

    bool startsWith (const std::string& s, const char* prefix) { return s.rfind (prefix, 0) == 0; }

    bool isHandlerMark (const std::string& what)
    {
        for (const char* m : { "edit recorded", "undo begin", "redo begin", "preset apply begin", "open photo begin", "save begin",
                               "randomize begin" })
            if (what == m)
                return true;
        return false;
    }

    bool isRenderBegin (const std::string& what)
    {
        return startsWith (what, "render begin") || startsWith (what, "region render begin") || what == "full-size render begin";
    }

    bool isRenderEnd (const std::string& what)
    {
        return startsWith (what, "render end") || startsWith (what, "region render end") || what == "full-size render end";
    }

    /** Splits an action's time by the program's marks (all before the last change). */
    void splitByMarks (Outcome& o, double t0)
    {
        double begun = -1;
        for (const auto& m : o.marks)
        {
            const double t = m.time - t0;
            if (o.handler < 0 && isHandlerMark (m.what))
                o.handler = t;
            if (o.request < 0 && startsWith (m.what, "render request"))
                o.request = t;
            if (isRenderBegin (m.what))
            {
                if (o.start < 0)
                    o.start = t;
                ++o.renders;
                begun = t;
            }
            if (isRenderEnd (m.what))
            {
                o.done = t;
                if (begun >= 0)
                    o.renderSeconds += t - begun;
                begun = -1;
            }
            if (m.what == "canvas picture set")
                o.set = t;
            if (m.what == "canvas painted")
                o.paint = t;
        }
    }

    class Bench
    {
    public:
        Bench (std::string programToRun, std::string folderToUse)
            : program (std::move (programToRun)), folder (std::move (folderToUse)), marks (folder + "/marks.txt")
        {
        }

        ~Bench()
        {
            for (pid_t p : children)
            {
                kill (p, SIGTERM);
                waitpid (p, nullptr, 0);
            }
            if (d.x != nullptr)
                XCloseDisplay (d.x);
        }

        bool start (const std::string& photo)
        {
            d.x = XOpenDisplay (nullptr);
            if (d.x == nullptr)
                return fail ("no X display (run through bench/window_bench.sh)");
            XSetErrorHandler (ignoreXErrors);
            int ev, er, major, minor;
            if (! XTestQueryExtension (d.x, &ev, &er, &major, &minor))
                return fail ("the X server has no XTest");

            // No product tour over the canvas: its first-start bubble is marked as seen.
            const std::string settings = folder + "/appdata/Quor Velmoria Studio";
            mkdir ((folder + "/appdata").c_str(), 0700);
            mkdir (settings.c_str(), 0700);
            std::ofstream (settings + "/Quor Velmoria Studio.plist")
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                   "  <VALUE name=\"SxPopupWizardControllerVELMORIA_STUDIO_PAINTING_TOUR_1\" val=\"\"/>\n</PROPERTIES>\n";

            const std::vector<Window> before = d.topLevels();
            const double t0 = now();
            launch (photo);
            while (d.window == 0 && now() - t0 < kTimeoutSeconds)
            {
                sleepSeconds (0.05);
                for (Window w : d.topLevels())
                    if (std::find (before.begin(), before.end(), w) == before.end())
                        d.window = w;
            }
            if (d.window == 0)
                return fail ("the program showed no window");
            XWindowAttributes a {};
            XGetWindowAttributes (d.x, d.window, &a);
            Window child;
            XTranslateCoordinates (d.x, d.window, DefaultRootWindow (d.x), 0, 0, &d.originX, &d.originY, &child);
            if (a.width != kWindowWidth || a.height != kWindowHeight)
                return fail ("the window is " + std::to_string (a.width) + " x " + std::to_string (a.height)
                             + ", not the first-start size the control places are measured in");
            d.pointAt (kRestX, kRestY);
            // The first render shown, then quiet: a loaded machine may pause longer
            // than the quiet time while the photo is read.
            while (! marks.has ("background render shown") && now() - t0 < kTimeoutSeconds)
            {
                sleepSeconds (0.05);
                marks.readNew();
            }
            const Outcome first = waitForQuiet (t0, nullptr);
            // The painting may be on the canvas before the first grab: then it counts
            // from the mark of the render shown.
            double shown = first.total;
            for (const auto& m : marks.between (t0, now()))
                if (m.what == "background render shown")
                    shown = std::max (shown, m.time - t0);
            std::printf ("start with the photo to a quiet canvas: %.2f s\n", shown);
            return true;
        }

        /** Times one action: `act` sends the input; `done`, when given, says the action's
            end (a window appearing) instead of the canvas pixels. */
        Outcome run (const std::function<void()>& act, const std::function<bool()>& done = nullptr,
                     double quietSeconds = kQuietSeconds)
        {
            waitForQuiet (now(), nullptr);   // nothing of the last action still running
            const double t0 = now();
            act();
            return waitForQuiet (t0, done, quietSeconds);
        }

        /** Times a photo handed over by a second start. Over unsaved changes the program
            first asks "Save Changes?": the bench answers Don't Save, and the time runs
            from that click, as a person's wait does; without the question, from the
            hand-over. */
        Outcome handOver (const std::string& photo)
        {
            waitForQuiet (now(), nullptr);
            const std::vector<Window> before = d.topLevels();
            double t0 = now();
            launch (photo);
            // The second start takes seconds before it hands over.
            while (now() - t0 < kTimeoutSeconds)
            {
                sleepSeconds (0.02);
                marks.readNew();
                const auto since = marks.between (t0, now());
                if (std::any_of (since.begin(), since.end(), [] (const Mark& m) { return m.what == "open photo begin"; }))
                    break;   // the photo is being opened: no question
                Window question = 0;
                for (Window w : d.topLevels())
                    if (w != d.window && std::find (before.begin(), before.end(), w) == before.end())
                        question = w;
                if (question == 0)
                    continue;
                sleepSeconds (0.5);   // drawn and taking clicks
                XWindowAttributes a {};
                XGetWindowAttributes (d.x, question, &a);
                int qx = 0, qy = 0;
                Window child;
                XTranslateCoordinates (d.x, question, DefaultRootWindow (d.x), 0, 0, &qx, &qy, &child);
                // Save, Don't Save, Cancel in a row centred at the bottom, each 28 px
                // high and ending at 95 % of the height: the middle one is centred.
                t0 = now();
                d.click (qx + a.width / 2 - d.originX, qy + (int) (a.height * 0.95) - 14 - d.originY);
                d.pointAt (kRestX, kRestY);
                break;
            }
            return waitForQuiet (t0, nullptr, 6.0);
        }

        void launch (const std::string& photo)
        {
            const pid_t pid = fork();
            if (pid == 0)
            {
                setenv ("VELMORIA_APPDATA_DIR", (folder + "/appdata").c_str(), 1);
                setenv ("VELMORIA_LATENCY_LOG", (folder + "/marks.txt").c_str(), 1);
                const int devnull = open ("/dev/null", 0);
                dup2 (devnull, 1);
                dup2 (devnull, 2);
                execl (program.c_str(), program.c_str(), photo.c_str(), (char*) nullptr);
                _exit (127);
            }
            children.push_back (pid);
        }

        /** Reaps second starts that handed their photo over. */
        void reap()
        {
            for (auto it = children.begin() + 1; it != children.end();)
                if (waitpid (*it, nullptr, WNOHANG) == *it)
                    it = children.erase (it);
                else
                    ++it;
        }

        Display_ d;

    private:
        Outcome waitForQuiet (double t0, const std::function<bool()>& done, double quietSeconds = kQuietSeconds)
        {
            Outcome o;
            std::vector<unsigned char> last = d.grabCanvas();
            double lastChange = -1, lastMark = t0;
            for (;;)
            {
                sleepSeconds (0.004);
                const double t = now();
                std::vector<unsigned char> pixels = d.grabCanvas();
                if (Display_::visiblyDifferent (pixels, last))
                {
                    if (dumpFolder != nullptr)
                        Display_::writePicture (pixels, std::string (dumpFolder) + "/frame-" + std::to_string (++dumped) + "-at-"
                                                            + std::to_string ((int) ((t - t0) * 1000)) + "ms.ppm");
                    last = std::move (pixels);
                    lastChange = t;
                }
                if (marks.readNew())
                    lastMark = t;
                if (done != nullptr && done())
                {
                    lastChange = now();
                    break;
                }
                // A render that writes no mark for a while is still the action's.
                if (done == nullptr && t - std::max (lastChange, lastMark) > quietSeconds && t - t0 > quietSeconds
                     && ! renderRunning (t0))
                    break;
                if (t - t0 > kTimeoutSeconds)
                    break;
            }
            marks.readNew();
            o.inputTime = t0;
            double lastRenderEnd = -1;
            for (const auto& m : marks.between (t0, now()))
                if (isRenderEnd (m.what))
                    lastRenderEnd = m.time - t0;
            if (lastChange >= 0)
            {
                o.total = lastChange - t0;
                o.idle = std::max (o.total, lastRenderEnd);
                o.marks = marks.between (t0, lastChange + 0.001);
                splitByMarks (o, t0);
            }
            else
                o.marks = marks.between (t0, now());   // what the program did, for --marks
            return o;
        }

        /** Whether a render begun since t0 has not ended. */
        bool renderRunning (double t0) const
        {
            bool running = false;
            for (const auto& m : marks.between (t0, now()))
            {
                if (isRenderBegin (m.what))
                    running = true;
                else if (isRenderEnd (m.what))
                    running = false;
            }
            return running;
        }

        bool fail (const std::string& why)
        {
            std::fprintf (stderr, "velmoria_window_bench: %s\n", why.c_str());
            return false;
        }

        std::string program, folder;
        MarkLog marks;
        std::vector<pid_t> children;
        /** VELMORIA_BENCH_FRAMES: a folder where each changed canvas picture is written (PPM). */
        const char* dumpFolder = std::getenv ("VELMORIA_BENCH_FRAMES");
        int dumped = 0;
    };

    double median (std::vector<double> v)
    {
        if (v.empty())
            return -1;
        std::sort (v.begin(), v.end());
        return v.size() % 2 == 1 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
    }

    void report (const std::string& name, double target, const std::vector<Outcome>& runs, bool showMarks)
    {
        std::vector<double> total, handler, request, start, done, set, paint, renders, renderSeconds, notRendering, idle;
        int unchanged = 0;
        const auto keep = [] (std::vector<double>& v, double t) {
            if (t >= 0)
                v.push_back (t);
        };
        for (const auto& o : runs)
        {
            if (o.total < 0)
            {
                ++unchanged;
                continue;
            }
            total.push_back (o.total);
            keep (idle, o.idle);
            keep (handler, o.handler);
            keep (request, o.request);
            keep (start, o.start);
            keep (done, o.done);
            keep (set, o.set);
            keep (paint, o.paint);
            renders.push_back (o.renders);
            renderSeconds.push_back (o.renderSeconds);
            notRendering.push_back (o.total - o.renderSeconds);
        }
        const auto column = [] (const std::vector<double>& v) {
            char text[16];
            if (v.empty())
                std::snprintf (text, sizeof text, "%6s", "-");
            else
                std::snprintf (text, sizeof text, "%6.2f", median (v));
            return std::string (text);
        };
        std::printf ("%-36s %6s %6.2f | %s %s %s %s %s %s | %4.0f %6.2f %s | %s | %zu", name.c_str(), column (total).c_str(), target,
                     column (handler).c_str(), column (request).c_str(), column (start).c_str(), column (done).c_str(),
                     column (set).c_str(), column (paint).c_str(), renders.empty() ? 0.0 : median (renders),
                     renderSeconds.empty() ? 0.0 : median (renderSeconds), column (notRendering).c_str(), column (idle).c_str(),
                     total.size());
        if (unchanged > 0)
            std::printf (" (%d without a change)", unchanged);
        std::printf ("  [");
        for (double t : total)
            std::printf (" %.2f", t);
        std::printf (" ]\n");
        if (showMarks)
            for (const auto& o : runs)
            {
                // Each run's marks from its input; a row of canvas paints (the busy
                // indicator's frames) is one line with its count.
                std::printf ("    run of %.2f s:\n", o.total);
                for (size_t i = 0; i < o.marks.size(); ++i)
                {
                    size_t same = i;
                    while (same + 1 < o.marks.size() && o.marks[same + 1].what == o.marks[i].what)
                        ++same;
                    std::printf ("      %+8.3f  %s", o.marks[same].time - o.inputTime, o.marks[i].what.c_str());
                    if (same > i)
                        std::printf ("  (x%zu from %+.3f)", same - i + 1, o.marks[i].time - o.inputTime);
                    std::printf ("\n");
                    i = same;
                }
            }
        std::fflush (stdout);
    }
}

int main (int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf (stderr, "usage: %s PROGRAM PHOTO_A PHOTO_B SMALL_PHOTO [REPEATS] [--marks] "
                              "[--only slider,undo,preset,small,open,save,randomize,randomsave]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1], photoA = argv[2], photoB = argv[3], smallPhoto = argv[4];
    int repeats = 5;
    bool showMarks = false;
    std::string only = "slider,undo,preset,small,open,save,randomize,randomsave";
    for (int i = 5; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--marks") == 0)
            showMarks = true;
        else if (std::strcmp (argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else
            repeats = std::max (1, std::atoi (argv[i]));
    }

    char folderTemplate[] = "/tmp/velmoria-window-bench.XXXXXX";
    if (mkdtemp (folderTemplate) == nullptr)
        return 1;
    const std::string folder = folderTemplate;
    int result = 0;
    {
        Bench bench (program, folder);
        if (! bench.start (photoA))
            result = 1;
        else
        {
            Display_& d = bench.d;
            std::printf ("%-36s %6s %6s | %6s %6s %6s %6s %6s %6s | %4s %6s %6s | %6s | runs [each]\n", "action (median s from the input)",
                         "screen", "target", "handlr", "reqst", "start", "done", "set", "paint", "rndr", "rndr s", "other", "idle");

            const auto wanted = [&only] (const std::string& action) { return ("," + only + ",").find ("," + action + ",") != std::string::npos; };
            const auto pointAtRest = [&d] { d.pointAt (kRestX, kRestY); };
            const auto clickAndRest = [&] (int x, int y) {
                d.click (x, y);
                pointAtRest();
            };
            // Clicks on the first slider of the selected layer's page, at a third and at
            // two thirds of its track in turn (each click moves the thumb there).
            // The selected layer's page may still be building on a loaded machine.
            const auto findSlider = [&d] {
                Display_::Track track;
                for (int attempt = 0; attempt < 40 && ! (track = d.findFirstSlider()).isValid(); ++attempt)
                    sleepSeconds (0.25);
                return track;
            };
            const auto sliderRuns = [&] (const char* name, double target) {
                const Display_::Track track = findSlider();
                if (! track.isValid())
                {
                    std::printf ("%-36s no slider found on the layer's page\n", name);
                    return;
                }
                std::vector<Outcome> runs;
                for (int i = 0; i < repeats; ++i)
                    runs.push_back (bench.run ([&] { clickAndRest (track.xAt (i % 2 == 0 ? 1.0 / 3.0 : 2.0 / 3.0), track.y); }));
                report (name, target, runs, showMarks);
            };

            // The default stack's painting layer (Alla Prima) selected: its first
            // control changes what the canvas shows at every value.
            bench.run ([&] { clickAndRest (kSecondLayerX, kSecondLayerY); });
            if (wanted ("slider"))
                sliderRuns ("slider click -> repainted, 1500 px", 0.3);
            if (wanted ("undo"))
            {
                // Undo and redo of one control change, made first.
                const Display_::Track track = findSlider();
                if (track.isValid())
                {
                    bench.run ([&] { clickAndRest (track.xAt (0.25), track.y); });
                    bench.run ([&] { clickAndRest (track.xAt (0.75), track.y); });
                }
                std::vector<Outcome> undos, redos;
                for (int i = 0; i < repeats; ++i)
                {
                    pointAtRest();
                    undos.push_back (bench.run ([&] { d.chord ({ XK_Control_L, XK_z }); }));
                    redos.push_back (bench.run ([&] { d.chord ({ XK_Control_L, XK_Shift_L, XK_z }); }));
                }
                report ("undo -> repainted, 1500 px", 0.3, undos, showMarks);
                report ("redo -> repainted, 1500 px", 0.3, redos, showMarks);
            }
            if (wanted ("preset"))
            {
                std::vector<Outcome> runs;
                for (int i = 0; i < repeats; ++i)
                    runs.push_back (bench.run ([&] { clickAndRest (kPresetXs[i % 2], kPresetY); }));
                report ("preset chosen -> repainted, 1500 px", 1.0, runs, showMarks);
            }
            if (wanted ("small"))
            {
                // The small photo handed over, the Impression tab's first preset chosen,
                // then its first layer's first control.
                const Outcome opened = bench.handOver (smallPhoto);
                bench.reap();
                std::printf ("small photo handed over and painted: %.2f s\n", opened.total);
                bench.run ([&] { clickAndRest (kImpressionTabX, kImpressionTabY); });
                bench.run ([&] { clickAndRest (kPresetXs[0], kPresetY); });
                sliderRuns ("slider click -> repainted, small", 0.3);
                // The 12 MP photo again for what follows.
                bench.handOver (photoA);
                bench.reap();
            }
            if (wanted ("open"))
            {
                // A second start hands its photo to the running program, as opening a
                // photo from the file manager does.
                std::vector<Outcome> runs;
                for (int i = 0; i < repeats; ++i)
                {
                    // The second start itself takes seconds before it hands over.
                    runs.push_back (bench.handOver (i % 2 == 0 ? photoB : photoA));
                    bench.reap();
                }
                report ("open 12 MP photo -> painted", 2.5, runs, showMarks);
            }
            // Ctrl+S to the save chooser's window, which then goes as its Cancel does.
            const auto saveToChooser = [&] {
                std::vector<Window> before;
                pointAtRest();
                const Outcome o = bench.run ([&] {
                    before = d.topLevels();
                    d.chord ({ XK_Control_L, XK_s });
                }, [&] {
                    for (Window w : d.topLevels())
                        if (std::find (before.begin(), before.end(), w) == before.end())
                            return true;
                    return false;
                });
                sleepSeconds (0.5);
                d.chord ({ XK_Escape });
                for (int wait = 0; wait < 100 && d.topLevels().size() > before.size(); ++wait)
                    sleepSeconds (0.05);
                return o;
            };
            if (wanted ("save"))
            {
                std::vector<Outcome> runs;
                for (int i = 0; i < repeats; ++i)
                    runs.push_back (saveToChooser());
                report ("save 12 MP: render -> chooser", 4.0, runs, showMarks);
            }
            const auto randomizeClick = [&] { clickAndRest (kRandomizeX, kRandomizeY); };
            if (wanted ("randomize"))
            {
                // Randomize Painting clicked, then its painting undone and redone: each
                // undo and redo follows a Randomize of its own.
                std::vector<Outcome> randomizes, undos, redos;
                for (int i = 0; i < repeats; ++i)
                {
                    randomizes.push_back (bench.run (randomizeClick));
                    pointAtRest();
                    undos.push_back (bench.run ([&] { d.chord ({ XK_Control_L, XK_z }); }));
                    redos.push_back (bench.run ([&] { d.chord ({ XK_Control_L, XK_Shift_L, XK_z }); }));
                }
                report ("Randomize -> repainted, 1500 px", 5.0, randomizes, showMarks);
                report ("undo of Randomize -> repainted", 0.5, undos, showMarks);
                report ("redo of Randomize -> repainted", 0.5, redos, showMarks);
            }
            if (wanted ("randomsave"))
            {
                // The save of the painting of each of several Randomize clicks.
                std::vector<Outcome> runs;
                for (int i = 0; i < repeats; ++i)
                {
                    bench.run (randomizeClick);
                    runs.push_back (saveToChooser());
                }
                report ("save 12 MP after Randomize -> chooser", 4.0, runs, showMarks);
            }
        }
    }
    if (std::getenv ("VELMORIA_KEEP_BENCH_FOLDER") == nullptr)
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }
    return result;
}
