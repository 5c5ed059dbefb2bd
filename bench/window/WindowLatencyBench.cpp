// The wait a person feels in the window: drives the real release program on an X
// display (Xvfb through bench/window_bench.sh) with real input (XTest), and times
// each action from the input event to the last visible change of the canvas pixels
// as the server holds them (more than 16 pixels changed by more than two levels:
// painting one picture again may move a few pixels of the scaled view by one).
// The program writes its own time marks (VELMORIA_LATENCY_LOG) on the same
// monotonic clock; each action's wait is split by them into
//   wait     input to the first render (timers, debounce, the preset's or undo's
//            own work before it renders),
//   render   the working-size renders (worker and message thread),
//   full     the full-size render (saving),
//   repaint  the last render's end to the changed pixels on the screen,
//   other    what is left (the message thread between renders).
// Each figure is the median of the repeats. The window is the program's own first
// window at its first-start size (1032 x 631, no window manager): the controls are
// found at fixed places in it, and the bench stops when the window has another size.
//
//   velmoria_window_bench PROGRAM PHOTO_A PHOTO_B [REPEATS] [--marks] [--only slider,undo,preset,open,save]
// PHOTO_A is opened at the start and for the control, undo and preset actions;
// the open action alternates B and A through a second start of the program (which
// hands the photo to the running one); saving stops at the file chooser's window.
// --marks lists each run's marks; VELMORIA_BENCH_FRAMES=folder keeps every changed
// canvas picture there (PPM, named by its time after the input).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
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
    /** The first control of the selected layer's page ("Stroke Size"): two points on its track. */
    constexpr int kSliderY = 304, kSliderXs[2] = { 870, 805 };
    /** Where the pointer rests for the keys: inside the window (the keys go to the
        window under it), off the canvas view (where the tool draws its outline at
        the pointer) and off every control. */
    constexpr int kRestX = 300, kRestY = 612;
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
        double wait = 0, render = 0, full = 0, repaint = 0, other = 0;
        std::vector<Mark> marks;
    };

    bool startsWith (const std::string& s, const char* prefix) { return s.rfind (prefix, 0) == 0; }

    /** Splits an action's time by the program's marks. */
    void splitByMarks (Outcome& o, double t0, double tEnd)
    {
        double firstRender = -1, lastRenderEnd = -1, openBegin = -1;
        double renderBegin = -1, fullBegin = -1;
        for (const auto& m : o.marks)
        {
            const bool workingBegin = startsWith (m.what, "render begin") || startsWith (m.what, "region render begin");
            const bool workingEnd = startsWith (m.what, "render end") || startsWith (m.what, "region render end")
                                    || startsWith (m.what, "preview render after full size end");
            if (workingBegin || m.what == "full-size render begin")
                if (firstRender < 0)
                    firstRender = m.time;
            if (workingBegin)
                renderBegin = m.time;
            if (workingEnd && renderBegin >= 0)
            {
                o.render += m.time - renderBegin;
                renderBegin = -1;
            }
            if (m.what == "full-size render begin")
                fullBegin = m.time;
            if (m.what == "full-size render end" && fullBegin >= 0)
            {
                o.full += m.time - fullBegin;
                fullBegin = -1;
            }
            if (workingEnd || m.what == "full-size render end")
                lastRenderEnd = m.time;
            if (m.what == "open photo begin" && openBegin < 0)
                openBegin = m.time;
        }
        (void) openBegin;
        o.wait = firstRender >= 0 ? firstRender - t0 : 0;
        o.repaint = lastRenderEnd >= 0 ? std::max (0.0, tEnd - lastRenderEnd) : 0;
        o.other = std::max (0.0, (tEnd - t0) - o.wait - o.render - o.full - o.repaint);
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
            const Outcome first = waitForQuiet (t0, nullptr);
            std::printf ("start with the photo to a quiet canvas: %.2f s\n", first.total);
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
                if (done == nullptr && t - std::max (lastChange, lastMark) > quietSeconds && t - t0 > quietSeconds)
                    break;
                if (t - t0 > kTimeoutSeconds)
                    break;
            }
            marks.readNew();
            if (lastChange >= 0)
            {
                o.total = lastChange - t0;
                o.marks = marks.between (t0, lastChange + 0.001);
                splitByMarks (o, t0, lastChange);
            }
            return o;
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
        std::vector<double> total, wait, render, full, repaint, other;
        int unchanged = 0;
        for (const auto& o : runs)
        {
            if (o.total < 0)
            {
                ++unchanged;
                continue;
            }
            total.push_back (o.total);
            wait.push_back (o.wait);
            render.push_back (o.render);
            full.push_back (o.full);
            repaint.push_back (o.repaint);
            other.push_back (o.other);
        }
        std::printf ("%-34s %6.2f %6.2f | %6.2f %6.2f %6.2f %6.2f %6.2f | %zu", name.c_str(), median (total), target,
                     median (wait), median (render), median (full), median (repaint), median (other), total.size());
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
                const double t0 = o.marks.empty() ? 0 : o.marks.front().time - o.wait;
                for (size_t i = 0; i < o.marks.size(); ++i)
                {
                    size_t same = i;
                    while (same + 1 < o.marks.size() && o.marks[same + 1].what == o.marks[i].what)
                        ++same;
                    std::printf ("      %+8.3f  %s", o.marks[same].time - t0, o.marks[i].what.c_str());
                    if (same > i)
                        std::printf ("  (x%zu from %+.3f)", same - i + 1, o.marks[i].time - t0);
                    std::printf ("\n");
                    i = same;
                }
            }
        std::fflush (stdout);
    }
}

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf (stderr, "usage: %s PROGRAM PHOTO_A PHOTO_B [REPEATS] [--marks]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1], photoA = argv[2], photoB = argv[3];
    int repeats = 5;
    bool showMarks = false;
    std::string only = "slider,undo,preset,open,save";
    for (int i = 4; i < argc; ++i)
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
            std::printf ("%-34s %6s %6s | %6s %6s %6s %6s %6s | runs [each]\n", "action (median s)", "wait", "target", "timers",
                         "render", "full", "repaint", "other");

            const auto wanted = [&only] (const char* action) { return only.find (action) != std::string::npos; };
            const auto pointAtRest = [&d] { d.pointAt (kRestX, kRestY); };

            if (wanted ("slider"))
            {
                std::vector<Outcome> runs;
                for (int i = 0; i < repeats; ++i)
                    runs.push_back (bench.run ([&] { d.click (kSliderXs[i % 2], kSliderY); }));
                report ("slider click -> repainted", 0.3, runs, showMarks);
            }
            if (wanted ("undo"))
            {
                // Undo and redo of one control change, made first.
                bench.run ([&] { d.click (kSliderXs[0], kSliderY); });
                bench.run ([&] { d.click (kSliderXs[1], kSliderY); });
                std::vector<Outcome> undos, redos;
                for (int i = 0; i < repeats; ++i)
                {
                    pointAtRest();
                    undos.push_back (bench.run ([&] { d.chord ({ XK_Control_L, XK_z }); }));
                    redos.push_back (bench.run ([&] { d.chord ({ XK_Control_L, XK_Shift_L, XK_z }); }));
                }
                report ("undo -> repainted", 0.3, undos, showMarks);
                report ("redo -> repainted", 0.3, redos, showMarks);
            }
            if (wanted ("preset"))
            {
                std::vector<Outcome> runs;
                for (int i = 0; i < repeats; ++i)
                    runs.push_back (bench.run ([&] { d.click (kPresetXs[i % 2], kPresetY); }));
                report ("preset chosen -> repainted", 1.0, runs, showMarks);
            }
            if (wanted ("open"))
            {
                // A second start hands its photo to the running program, as opening a
                // photo from the file manager does.
                std::vector<Outcome> runs;
                for (int i = 0; i < repeats; ++i)
                {
                    // The second start itself takes seconds before it hands over.
                    runs.push_back (bench.run ([&] { bench.launch (i % 2 == 0 ? photoB : photoA); }, nullptr, 6.0));
                    bench.reap();
                }
                report ("open 12 MP photo -> painted", 2.5, runs, showMarks);
            }
            if (wanted ("save"))
            {
                std::vector<Outcome> runs;
                for (int i = 0; i < repeats; ++i)
                {
                    std::vector<Window> before;
                    pointAtRest();
                    runs.push_back (bench.run ([&] {
                        before = d.topLevels();
                        d.chord ({ XK_Control_L, XK_s });
                    }, [&] {
                        for (Window w : d.topLevels())
                            if (std::find (before.begin(), before.end(), w) == before.end())
                                return true;
                        return false;
                    }));
                    // The chooser goes as its Cancel does.
                    sleepSeconds (0.5);
                    d.chord ({ XK_Escape });
                    for (int wait = 0; wait < 100 && d.topLevels().size() > before.size(); ++wait)
                        sleepSeconds (0.05);
                }
                report ("save 12 MP: render -> chooser", 4.0, runs, showMarks);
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
