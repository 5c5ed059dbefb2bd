/*
 * Checks the way from the share list to another program, and the download of recommended programs.
 * List tests fill a real SxProShareController and read back its cursor, rows and callbacks. Send
 * tests write small shell scripts as the target programs; each script records its arguments in a
 * file, which the test waits for and compares with the picture path. Recommended-program tests
 * serve property sets from a local HTTP server and keep the icon cache in a temporary data folder.
 * The helper types clean up in their destructors, so they are declared before the objects that use
 * them.
 */
#include "OnlineTestSupport.h"

#include "app/online/SxProShareController.h"
#include "app/online/SxProShareSendToAppController.h"
#include "app/online/SxQuorProRecommendedApp.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "app/shell/ui/MainUserInterface.h"
#include "platform/MakerPrograms.h"
#include "widgets/panels/SxMainMenuButton.h"

#include <csignal>
#include <fstream>

#include <sys/resource.h>

namespace
{
    // Records what the list reports, so a test can check both the types and the number of calls.
    // The list is given a bare pointer to it, so each test declares it before the list and it
    // outlives the list.
    struct Choices : SxProShareDialogCallback
    {
        void shareActionChosen (int type) override { chosen.push_back (type); }
        void shareDialogClosed() override { ++closed; }
        std::vector<int> chosen;
        int closed = 0;
    };

    /** The rows of the product's list, with `programs` programs to send to. */
    int buildProductList (SxProShareController& list, int programs)
    {
        list.setBounds (0, 0, 280, 1640);
        list.buildList();
        list.addSection ("Save");
        list.addItem ("Save", {}, 0);
        list.addItem ("Save Preset", {}, 2);
        list.addSection ("Social");
        list.addItem ("Follow Us", {}, 8);
        if (programs > 0)
        {
            list.addSection ("Send To...");
            for (int i = 0; i < programs; ++i)
                list.addItem ("Program " + juce::String (i), {}, 100 + i);
        }
        return list.getCursor();
    }

    /** A descriptor folder with programs that record their arguments. */
    struct ProgramFolder
    {
        // createTempFile only picks an unused name; the constructor then makes a folder of that
        // name.
        juce::File folder { juce::File::createTempFile ("maker-programs") };
        // Setting KEEP_PROGRAM_FOLDER to anything leaves the scripts, records and pictures on disk
        // for inspection after the run.
        bool keep = std::getenv ("KEEP_PROGRAM_FOLDER") != nullptr;
        ProgramFolder()  { folder.createDirectory(); }
        ~ProgramFolder() { if (! keep) folder.deleteRecursively(); }

        // Writes an executable script under bin and a descriptor beside it that names the script
        // by its full path. The return value is the script, not the descriptor.
        juce::File add (const juce::String& name, bool withIcon)
        {
            const juce::File program = folder.getChildFile ("bin").getChildFile (name);
            program.getParentDirectory().createDirectory();
            const juce::File record = folder.getChildFile (name + ".args");
            // The script ends each argument with a zero byte, so blanks, quotes and line breaks in
            // an argument survive. It writes to a .part file and renames it at the end, so a
            // record that exists under its final name is complete. The explicit "\n" keeps
            // carriage returns out, as one after /bin/sh in the first line would name a different
            // interpreter.
            program.replaceWithText ("#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + record.getFullPathName() + ".part'\n"
                                     "mv '" + record.getFullPathName() + ".part' '" + record.getFullPathName() + "'\n", false, false, "\n");
            program.setExecutePermission (true);
            juce::String descriptor = "Exec=" + program.getFullPathName() + "\n";
            if (withIcon)
            {
                const std::string png = pngBytes (64, 64, juce::Colours::skyblue);
                folder.getChildFile (name + ".png").replaceWithData (png.data(), png.size());
                // The icon is given relative to the descriptor folder, whereas the program path is
                // absolute.
                descriptor << "Icon=" << name << ".png\n";
            }
            folder.getChildFile (name + ".program").replaceWithText (descriptor);
            return program;
        }

        /** The arguments the program got, once it has run. */
        std::vector<std::string> argumentsOf (const juce::String& name)
        {
            const juce::File record = folder.getChildFile (name + ".args");
            // The program runs as a separate process, so its record appears some time after the
            // launch. If none appears within 5 seconds, nothing is loaded and the result is an
            // empty vector, which fails the caller's comparison.
            pumpMessagesUntil ([&] { return record.existsAsFile(); }, 5000);
            juce::MemoryBlock data;
            record.loadFileAsData (data);
            std::vector<std::string> args;
            std::string current;
            for (size_t i = 0; i < data.getSize(); ++i)
            {
                const char c = static_cast<const char*> (data.getData())[i];
                // Each zero byte closes one argument, so "a\0b\0" gives "a" and "b", and an empty
                // argument is kept as an empty string.
                if (c == 0) args.push_back (current), current.clear();
                else current += c;
            }
            return args;
        }
    };
}

// The list's cursor: sections and rows at their places; the first title sits at -2.
TEST (ShareList, LayoutForNoneThreeAndSixPrograms)
{
    struct Case { int programs, cursor, height; };
    // Going from three programs to six adds 488 - 353 = 135, or 45 a row; the first three add 353
    // - 188 = 165, which is 135 for the rows and 30 for their heading. The height is the cursor
    // capped at 450, so only the six-program case is cut.
    for (const Case& c : { Case { 0, 188, 188 }, Case { 3, 353, 353 }, Case { 6, 488, 450 } })
    {
        Choices choices;
        SxProShareController list (&choices);
        const int cursor = buildProductList (list, c.programs);
        EXPECT_EQ (c.cursor, cursor) << c.programs;
        EXPECT_EQ (c.height, juce::jmin (450, cursor)) << c.programs;
        // Section titles don't count as items: the three fixed rows come first, so the programs
        // start at index 3.
        ASSERT_EQ ((size_t) (3 + c.programs), list.getItems().size());
        for (int i = 0; i < c.programs; ++i)
            EXPECT_EQ (100 + i, list.getItems()[(size_t) (3 + i)]->type);
    }
    Choices choices;
    SxProShareController list (&choices);
    buildProductList (list, 0);
    auto* title = list.getInner()->getChildComponent (0);
    EXPECT_EQ (-2, title->getY());
    // Clearing must also put the cursor back to its starting value of 8, or a rebuilt list would
    // begin below the old rows.
    list.clearItems();
    EXPECT_FALSE (list.isBuilt());
    EXPECT_EQ (8, list.getCursor());
    EXPECT_TRUE (list.getItems().empty());
}

// A row's click reports its type (on the next turn); Escape closes.
TEST (ShareList, RowsReportTheirTypeAndEscapeCloses)
{
    OnlineTestHost host;
    Choices choices;
    SxProShareController list (&choices);
    buildProductList (list, 1);
    // The inner component holds titles as well as buttons, so the cast picks out the buttons, and
    // a row's button is found by its type written as text. triggerClick posts the click as a
    // message, hence the pumping before the result is checked.
    for (auto* child : list.getInner()->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == "100")
            button->triggerClick();
    pumpMessagesUntil ([&] { return ! choices.chosen.empty(); }, 2000);
    EXPECT_EQ (std::vector<int> { 100 }, choices.chosen);
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (list.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (1, choices.closed);
}

// The descriptor folder: programs that exist, in name order, with their icons; a
// relative path, a missing program, an icon outside the folder and this program
// itself are left out.
TEST (MakerPrograms, DescriptorFolderListsInstalledPrograms)
{
    ProgramFolder programs;
    // Bravo is added before Alpha so that the expected order can't come from the order of
    // creation.
    const juce::File b = programs.add ("Bravo", false);
    const juce::File a = programs.add ("Alpha", true);
    // bin/Alpha does exist below this folder, so the entry is left out for being relative and not
    // for being missing.
    programs.folder.getChildFile ("Relative.program").replaceWithText ("Exec=bin/Alpha\n");
    programs.folder.getChildFile ("Missing.program").replaceWithText ("Exec=/nonexistent/program\n");
    // The program is valid and only the icon path climbs out of the folder, so the entry stays and
    // loses just its icon. It names the same program as Bravo, which shows that two descriptors
    // may list one program.
    programs.folder.getChildFile ("Escape.program").replaceWithText ("Exec=" + b.getFullPathName() + "\nIcon=../../etc/x.png\n");
    const juce::File self = programs.add ("Self", false);

    const auto found = MakerPrograms::find (programs.folder, self);
    ASSERT_EQ (3u, found.size());
    EXPECT_EQ (a, found[0].program);
    EXPECT_EQ (64, found[0].icon.getWidth());
    EXPECT_EQ (b, found[1].program);
    EXPECT_FALSE (found[1].icon.isValid());
    EXPECT_EQ (b, found[2].program);   // Escape.program: its program, no icon
    EXPECT_FALSE (found[2].icon.isValid());
}

// Sending: the picture is written as <name>.png, then <name>(1).png, complete
// before the program starts, and the program gets the path as its one argument
// (no shell: a name with shell characters arrives as it is).
TEST (SendToProgram, WritesNumberedPicturesAndStartsTheProgramWithThePath)
{
    OnlineTestHost host;
    ProgramFolder programs;
    const juce::File program = programs.add ("Painter", false);
    SxProShareSendToAppController sendTo ({}, programs.folder);
    // The search has to finish before the found programs are read.
    sendTo.waitForSearch();
    ASSERT_EQ (1u, sendTo.getFoundPrograms().size());
    // This folder doesn't exist yet, so the first send also has to create it. It lies inside the
    // program folder and is deleted along with it.
    const juce::File pictures = programs.folder.getChildFile ("Pictures");
    sendTo.picturesFolder = pictures;

    juce::Image picture (juce::Image::ARGB, 40, 30, true);
    // The temporary Graphics ends with this statement, so the drawing is finished before the
    // picture is saved.
    juce::Graphics (picture).fillAll (juce::Colours::red);
    ASSERT_TRUE (sendTo.saveAndLaunch ("Beach", program, picture));
    EXPECT_EQ (pictures.getChildFile ("Beach.png"), sendTo.lastWrittenFile);
    auto args = programs.argumentsOf ("Painter");
    EXPECT_EQ (std::vector<std::string> { pictures.getChildFile ("Beach.png").getFullPathName().toStdString() }, args);
    EXPECT_EQ (40, juce::ImageFileFormat::loadFrom (pictures.getChildFile ("Beach.png")).getWidth());

    // Without this, argumentsOf would find the record of the previous run at once and return the
    // old path.
    programs.folder.getChildFile ("Painter.args").deleteFile();
    ASSERT_TRUE (sendTo.saveAndLaunch ("Beach", program, picture));
    EXPECT_EQ (pictures.getChildFile ("Beach(1).png"), sendTo.lastWrittenFile);
    EXPECT_EQ (std::vector<std::string> { pictures.getChildFile ("Beach(1).png").getFullPathName().toStdString() },
               programs.argumentsOf ("Painter"));
    programs.folder.getChildFile ("Painter.args").deleteFile();
    ASSERT_TRUE (sendTo.saveAndLaunch ("a b; $(touch x)", program, picture));
    EXPECT_EQ (std::vector<std::string> { pictures.getChildFile ("a b; $(touch x).png").getFullPathName().toStdString() },
               programs.argumentsOf ("Painter"));
    // Joined to the pictures folder, this name would land one level up as escape.png, so the send
    // must be refused and that place stay empty.
    EXPECT_FALSE (sendTo.saveAndLaunch ("../escape", program, picture));
    EXPECT_FALSE (pictures.getParentDirectory().getChildFile ("escape.png").exists());
    // With types starting at 100, 105 means index 5, while only one program was found.
    sendTo.sendToProgram (105);   // beyond the list: nothing
}

// A picture that can't be written whole leaves no file behind (here the disk
// takes only its first 4 KB) and starts no program; the next send writes it.
TEST (SendToProgram, AFailedWriteLeavesNoPartOfAPicture)
{
    OnlineTestHost host;
    ProgramFolder programs;
    const juce::File program = programs.add ("Painter", false);
    SxProShareSendToAppController sendTo ({}, programs.folder);
    sendTo.waitForSearch();
    const juce::File pictures = programs.folder.getChildFile ("Pictures");
    sendTo.picturesFolder = pictures;

    juce::Image picture (juce::Image::ARGB, 160, 120, true);
    // Noise hardly compresses: 160 x 120 pixels of 4 bytes are 76,800 bytes, so the PNG goes well
    // past the 4,096-byte limit, where a plain colour might fit. The fixed seed gives the same
    // picture on each run.
    juce::Random noise (7);
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            picture.setPixelAt (x, y, juce::Colour ((juce::uint32) noise.nextInt()));

    bool sent = true;
    {
        struct rlimit old {};
        ASSERT_EQ (0, ::getrlimit (RLIMIT_FSIZE, &old));
        // By default, SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error that the code under test can handle.
        auto* oldHandler = ::signal (SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Only the soft limit is lowered, because a process may raise that again up to its
        // unchanged hard limit.
        small.rlim_cur = 4096;
        ASSERT_EQ (0, ::setrlimit (RLIMIT_FSIZE, &small));
        ASSERT_TRUE (pictures.createDirectory());
        // The result is only stored here and checked after the limit is lifted, since the limit
        // covers every file this process writes, including any test log.
        sent = sendTo.saveAndLaunch ("Beach", program, picture);
        ::setrlimit (RLIMIT_FSIZE, &old);
        ::signal (SIGXFSZ, oldHandler);
    }
    EXPECT_FALSE (sent);
    EXPECT_EQ (0, pictures.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"))
        << pictures.findChildFiles (juce::File::findFiles, false)[0].getFileName();
    EXPECT_FALSE (programs.folder.getChildFile ("Painter.args").exists());   // nothing was started

    ASSERT_TRUE (sendTo.saveAndLaunch ("Beach", program, picture));
    // The plain name, not Beach(1).png, shows that the failed send left nothing occupying it.
    EXPECT_EQ (pictures.getChildFile ("Beach.png"), sendTo.lastWrittenFile);
    EXPECT_EQ (160, juce::ImageFileFormat::loadFrom (pictures.getChildFile ("Beach.png")).getWidth());
}

// The recommended programs: the list's count, each entry's document, its icon
// downloaded once and cached; blacklisted entries left out; a broken list leaves
// the share list as it was.
TEST (RecommendedApps, LoadsEntriesAndCachesTheirIcons)
{
    // Declared first so that the icon cache goes to the temporary folder and the folder outlives
    // everything that uses it.
    TemporaryAppData appData;
    OnlineTestHost host;
    LocalHttpServer server;
    // The list gives only a count; the entries are then fetched from /0, /1 and /2 below the same
    // address. Of the three, entry 1 is blacklisted and entry 2 answers 500, so one remains.
    server.set ("/apps/list", 200, plistDocument ({ { "amountOfRecommendedApps", "3" } }));
    server.set ("/apps/list/0", 200, plistDocument ({ { "bundleID", "com.quorvan.sketch" }, { "productName", "Sketch" },
                                                      { "IconURL", server.base() + "/apps/icon.png" },
                                                      { "blacklistString", " com.quorvan.other ,\tx " } }));
    // "velmoria" is only a part of the host identifier com.quorvan.velmoriastudio, so a blacklist
    // piece matches anywhere inside it.
    server.set ("/apps/list/1", 200, plistDocument ({ { "bundleID", "com.quorvan.hidden" }, { "productName", "Hidden" },
                                                      { "blacklistString", "velmoria" } }));
    server.set ("/apps/list/2", 500, "");
    server.set ("/apps/icon.png", 200, pngBytes (48, 48, juce::Colours::gold));

    RecommendedAppsRequest request;
    request.listUrl = server.base() + "/apps/list";
    request.hostBundleIdentifier = "com.quorvan.velmoriastudio";
    request.options = { 400, 1 << 20 };
    loadRecommendedApps (request);
    ASSERT_EQ (1u, request.apps.size());
    EXPECT_EQ (juce::String ("Sketch"), request.apps[0]->productName);
    EXPECT_EQ (juce::StringArray ({ "com.quorvan.other", "x" }), request.apps[0]->blacklist);
    EXPECT_EQ (48, request.apps[0]->icon.getWidth());
    EXPECT_TRUE (request.apps[0]->getIconCacheFile().existsAsFile());

    // The copy keeps the address, host and options; clearing its entries makes the count below
    // come from the second load alone.
    RecommendedAppsRequest again = request;
    again.apps.clear();
    loadRecommendedApps (again);
    ASSERT_EQ (1u, again.apps.size());
    EXPECT_TRUE (again.apps[0]->iconFromCache);
    // Counted over both loads: the second one took the icon from the cache without asking the
    // server.
    EXPECT_EQ (1u, server.requestsFor ("/apps/icon.png").size());
    EXPECT_EQ (juce::String ("POST"), juce::String (server.requestsFor ("/apps/icon.png")[0].method));
    expectExtraHeaderLinesOnEveryRequest (server);

    for (auto behaviour : { LocalHttpServer::Behaviour::neverAnswer, LocalHttpServer::Behaviour::endlessAnswer })
    {
        server.set ("/apps/list", behaviour);
        RecommendedAppsRequest broken = request;
        broken.apps.clear();
        loadRecommendedApps (broken);
        EXPECT_TRUE (broken.apps.empty());
    }
    // This answer arrives whole with status 200, so here it is the parsing that has to fail, not
    // the transfer.
    server.set ("/apps/list", 200, "not xml");
    RecommendedAppsRequest broken = request;
    broken.apps.clear();
    loadRecommendedApps (broken);
    EXPECT_TRUE (broken.apps.empty());
}

// Two commas in a row give an empty piece, which keeps the entry from every program.
TEST (RecommendedApps, EmptyBlacklistPieceExcludesEveryProgram)
{
    TemporaryAppData appData;
    LocalHttpServer server;
    server.set ("/apps/list", 200, plistDocument ({ { "amountOfRecommendedApps", "1" } }));
    // Neither "one" nor "two" occurs in the host identifier, so only the empty piece, which is
    // contained in any text, can exclude this entry.
    server.set ("/apps/list/0", 200, plistDocument ({ { "bundleID", "com.quorvan.a" }, { "blacklistString", "one,,two" } }));
    RecommendedAppsRequest request;
    request.listUrl = server.base() + "/apps/list";
    request.hostBundleIdentifier = "com.quorvan.velmoriastudio";
    request.options = { 400, 1 << 20 };
    loadRecommendedApps (request);
    EXPECT_TRUE (request.apps.empty());
    // Parsing is checked by itself here: pieces are trimmed, and the blank one is kept as an empty
    // string instead of being dropped.
    SxQuorProRecommendedApp app;
    SxPropertySet set;
    set.setString ("blacklistString", " one ,, two ");
    app.loadFromPropertySet (set);
    EXPECT_EQ (juce::StringArray ({ "one", "", "two" }), app.blacklist);
}

// A bundle identifier that is no plain file name never names a cache file.
TEST (RecommendedApps, CacheFileStaysInItsFolder)
{
    TemporaryAppData appData;
    SxQuorProRecommendedApp app;
    // The "~" names matter because JUCE treats a path starting with "~" as absolute outside
    // Windows, so joining one to the cache folder would leave that folder. Refusal is shown by an
    // empty File.
    for (const char* id : { "../../evil", "a/b", "", "~", "~evil", "~/evil" })
    {
        app.bundleID = id;
        EXPECT_EQ (juce::File(), app.getIconCacheFile()) << id;
    }
    app.bundleID = "com.quorvan.ok";
    EXPECT_TRUE (app.getIconCacheFile().isAChildOf (appData.folder));
}
