/*
 * Runs the application's main component against a local HTTP server and temporary folders, and
 * checks what reaches the person: the news button, the share list, the page entries and the
 * alerts. Where a test needs addresses, it writes them between initialiseSettingsAndHost and
 * buildUserInterface, so the interface is built with them in place. Clicks are made by calling
 * controlChanged, shareActionChosen or the command target directly, and results that arrive later
 * are awaited by pumping messages. Two subclasses of the component catch its output: one keeps the
 * addresses it would open, the other its alerts. The helpers for programs change environment
 * variables of the whole process, so these tests can't share a process in parallel.
 */
#include "OnlineTestSupport.h"
#include "app/shell/RenderCycle.h"

#include "app/online/SxProShareSendToAppController.h"
#include "app/shell/OnlineServices.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "app/shell/ui/MainUserInterface.h"
#include "app/shell/ui/ShellCommands.h"
#include "app/shell/ui/ShellCommandTarget.h"
#include "platform/AppEnvironment.h"
#include "widgets/panels/SxMainMenuButton.h"

namespace
{
    // A shell that opens no page: openUrl only records the address, so a test can compare the
    // whole list and so check order and repeats too.
    struct Shell : VelmoriaAppComponent
    {
        using VelmoriaAppComponent::hostMode;
        // Left empty, so the base class's step is skipped; the tests below don't look at layer
        // prototypes.
        void buildLayerPrototypes() override {}
        // In the order of the calls, with repeats kept: two entries that open the same page leave
        // two equal strings.
        juce::StringArray opened;
        void openUrl (const juce::String& url) override { opened.add (url); }
    };

    /** A shell whose pages go to the real opener and whose alerts are kept. */
    struct AlertingShell : VelmoriaAppComponent
    {
        void buildLayerPrototypes() override {}
        juce::StringArray alerts;
        // Title and message become one string, so a test can search both at once and the number of
        // strings is the number of alerts.
        void showAlert (const juce::String& title, const juce::String& message) override { alerts.add (title + ": " + message); }
    };

    /** PATH set to an empty folder for the scope: no opener, browser or file manager is found. */
    struct NoDesktopPrograms
    {
        // createTempFile only picks an unused name and creates nothing; the constructor makes the
        // folder.
        juce::File empty { juce::File::createTempFile ("no-programs") };
        // Members are set before the constructor's body runs, so this reads PATH before setenv
        // replaces it.
        juce::String previous { std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "" };
        NoDesktopPrograms()  { empty.createDirectory(); setenv ("PATH", empty.getFullPathName().toRawUTF8(), 1); }
        // PATH is put back before the folder goes, so it doesn't name a deleted folder in between.
        ~NoDesktopPrograms() { setenv ("PATH", previous.toRawUTF8(), 1); empty.deleteRecursively(); }
    };

    // Two small shell scripts that the shell finds as the maker's installed programs. Each has a
    // script, an icon and a ".program" file that ties them together, and an environment variable
    // points the search at the folder. Declare it before the shell: it then exists when the search
    // runs and is removed only after the shell has gone.
    struct ProgramsFolder
    {
        juce::File folder { juce::File::createTempFile ("shell-programs") };
        ProgramsFolder()
        {
            folder.createDirectory();
            // One colour for each name in the loop, taken by index: a third name needs a third
            // colour, or the index runs past the array.
            const juce::Colour colours[] = { juce::Colours::skyblue, juce::Colours::salmon };
            int i = 0;
            for (const char* name : { "Quorvan Sketch", "Quorvan Watercolor" })
            {
                const juce::File program = folder.getChildFile (name);
                const juce::File record = folder.getChildFile (juce::String (name) + ".arg");
                // The script writes its first argument to "<name>.arg.part" and then renames it,
                // so whoever sees the ".arg" file sees it complete. printf '%s' adds no newline,
                // which lets a test compare the content with a path exactly. The quotes keep names
                // with spaces whole. The "\n" line ending matters: with "\r\n" the system would
                // look for an interpreter called "/bin/sh\r".
                program.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > '" + record.getFullPathName() + ".part'\n"
                                         "mv '" + record.getFullPathName() + ".part' '" + record.getFullPathName() + "'\n",
                                         false, false, "\n");
                // replaceWithText leaves an ordinary file, which can't be started as a program
                // without this.
                program.setExecutePermission (true);
                const std::string png = pngBytes (48, 48, colours[i++]);
                folder.getChildFile (juce::String (name) + ".png").replaceWithData (png.data(), png.size());
                // Exec is a full path, while Icon is only a file name, that of the picture beside
                // this file.
                folder.getChildFile (juce::String (name) + ".program")
                    .replaceWithText ("Exec=" + program.getFullPathName() + "\nIcon=" + name + ".png\n");
            }
            setenv ("VELMORIA_MAKER_PROGRAMS_DIR", folder.getFullPathName().toRawUTF8(), 1);
        }
        ~ProgramsFolder()
        {
            unsetenv ("VELMORIA_MAKER_PROGRAMS_DIR");
            folder.deleteRecursively();
        }
    };

    // Searches depth first: a child is tested before its own children, and the first match wins.
    // The parent's own name is not tested, and the result is null when nothing below it matches.
    juce::Component* findNamed (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == name)
                return child;
            if (auto* found = findNamed (*child, name))
                return found;
        }
        return nullptr;
    }
}

// The main component starts the news with the interface: with items on the
// service the news button shows with its badge, and its click opens the pop-over.
TEST (ShellOnline, NewsButtonShowsWithItsBadge)
{
    TemporaryAppData appData;
    LocalHttpServer server;
    // The files form a chain: the list served below holds this item's address, and the item holds
    // the address of its picture, all on the same server.
    server.set ("/news/0005.xml", 200, plistDocument ({ { "newsID", "5" }, { "imageURL", server.base() + "/p.png" },
                                                        { "navigateToURL", "https://www.example.com/five" } }));
    server.set ("/p.png", 200, pngBytes (375, 127, juce::Colours::crimson));
    server.set ("/news_inapp/desktop.newslist", 200, (server.base() + "/news/0005.xml").toStdString());

    Shell shell;
    shell.initialiseSettingsAndHost();
    // Must come before buildUserInterface, which starts the news.
    shell.getSettings()->setValue (OnlineServiceSettings::kNewsService, server.base());
    shell.getSettings()->setValue (OnlineServiceSettings::kTimeout, 400);
    shell.buildUserInterface();
    shell.setSize (1280, 800);
    auto* news = shell.getUserInterface()->newsButton;
    ASSERT_NE (nullptr, news);
    // Checked before any messages are pumped, so the wait below sees the button change from hidden
    // to visible.
    EXPECT_FALSE (news->isVisible());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return news->isVisible(); }, 10000));
    EXPECT_EQ (1, news->count);
    shell.controlChanged (news);
    ASSERT_NE (nullptr, shell.getOnlineServices().getNewsController()->popover);
    EXPECT_EQ (1, shell.getOnlineServices().getNewsController()->popover->getNumItems());
    // Choosing row 0 opens the item's navigateToURL and marks it as seen, so the badge count falls
    // from 1 to 0.
    shell.getOnlineServices().getNewsController()->popoverItemSelected (shell.getOnlineServices().getNewsController()->popover.get(), 0);
    EXPECT_EQ (juce::StringArray ("https://www.example.com/five"), shell.opened);
    EXPECT_EQ (0, news->count);
    expectExtraHeaderLinesOnEveryRequest (server);
}

// Without service addresses (the shipped settings) nothing is requested at all.
TEST (ShellOnline, NoAddressesNoRequests)
{
    TemporaryAppData appData;
    Shell shell;
    shell.initialiseSettingsAndHost();
    shell.buildUserInterface();
    // No thread object means no download was started, so this can be checked at once, without a
    // server or a wait.
    EXPECT_EQ (nullptr, shell.getOnlineServices().getNewsController()->downloadThread);
    // The notifications are asked for explicitly, and even then their host makes no thread.
    shell.getOnlineServices().showProductNotifications();
    EXPECT_EQ (nullptr, shell.getOnlineServices().getNotificationHost()->downloadThread);
}

// Outside host modes the Save button opens the Save/Share list with the maker's
// installed programs; Escape closes it, and the next showing builds it afresh.
TEST (ShellOnline, SaveButtonOpensTheShareListWithInstalledPrograms)
{
    TemporaryAppData appData;
    ProgramsFolder programs;
    Shell shell;
    shell.initialiseSettingsAndHost();
    shell.getSettings()->setValue (OnlineServiceSettings::kSocialNetworkPage, "https://social.example.com/velmoria");
    shell.buildUserInterface();
    shell.setSize (1280, 800);
    shell.onInitializeComplete();
    // Stopped before any messages are pumped, so this timer gets no chance to fire in the middle
    // of the test.
    shell.stopTimer (1000);
    ASSERT_NE (nullptr, shell.getSendToController());
    // The programs are searched for apart from this call; without the wait the count below could
    // be taken too early.
    shell.getSendToController()->waitForSearch();
    ASSERT_EQ (2u, shell.getSendToController()->getFoundPrograms().size());

    auto* save = findNamed (shell, "savePhotoButton");
    ASSERT_NE (nullptr, save);
    shell.controlChanged (save);
    // The pointer is used again after the call-out has closed: closing empties the list but does
    // not delete it.
    auto* list = shell.getShareList();
    ASSERT_NE (nullptr, shell.getShareCallOut());
    ASSERT_TRUE (list->isBuilt());
    EXPECT_EQ (5u, list->getItems().size());
    // The programs follow the three other rows. 100 is the type of the first program found, and
    // the same number given to shareActionChosen starts it in the next test.
    EXPECT_EQ (100, list->getItems()[3]->type);
    EXPECT_EQ (juce::String ("Quorvan Watercolor"), list->getItems()[4]->name);
    // 188 + 30 + 2 * 45 = 308. The 188 already includes the "Follow Us" section, since the social
    // page is set above.
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 280, 308), list->getLocalBounds());   // 188, a section 30, two rows 45 each

    auto* box = shell.getShareCallOut();
    writeShot (box->createComponentSnapshot (box->getLocalBounds()), "share_popover");

    shell.shareDialogClosed();
    EXPECT_EQ (nullptr, shell.getShareCallOut());
    EXPECT_FALSE (list->isBuilt());
    // A second click on the same button shows that closing left nothing behind that stops the list
    // from being built again.
    shell.controlChanged (save);
    EXPECT_TRUE (list->isBuilt());
    shell.shareDialogClosed();
    // Gives messages still queued after the close a chance to be delivered while the shell exists.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// Sending from the list: the painting is rendered at full size, written as
// "<photo name>.png" in the pictures folder and the chosen program started; the
// overlay is over afterwards.
TEST (ShellOnline, SendToRendersWritesAndStartsTheProgram)
{
    TemporaryAppData appData;
    ProgramsFolder programs;
    Shell shell;
    shell.initialiseSettingsAndHost();
    shell.buildUserInterface();
    shell.setSize (1280, 800);
    shell.onInitializeComplete();
    shell.stopTimer (1000);
    shell.getSendToController()->waitForSearch();
    // Set before sending, so the painting goes to the test's own folder and not to the person's
    // pictures. The test does not create this folder; the file found below shows that sending
    // does.
    shell.getSendToController()->picturesFolder = appData.folder.getChildFile ("Pictures").getChildFile ("Quorvan");

    const juce::File photo = appData.folder.getChildFile ("Beach.png");
    const std::string png = pngBytes (64, 48, juce::Colours::steelblue);
    photo.replaceWithData (png.data(), png.size());
    ASSERT_TRUE (shell.openImageFile (photo.getFullPathName(), false));
    // Opening the photo sets off rendering that goes on while messages are pumped; the send is to
    // start from an idle cycle.
    pumpMessagesUntil ([&] { return ! shell.getRenderCycle().isBusy(); }, 10000);

    shell.shareActionChosen (100);
    // Looked for straight after the call, with no messages pumped between: the rendering and
    // writing are over when shareActionChosen returns.
    const juce::File written = shell.getSendToController()->picturesFolder.getChildFile ("Beach.png");
    EXPECT_TRUE (written.existsAsFile());
    // 64 is the photo's own width, so the painting was not written at the size of the 1280 x 800
    // window.
    EXPECT_EQ (64, juce::ImageFileFormat::loadFrom (written).getWidth());
    EXPECT_FALSE (shell.getSendToController()->isCurrentlyModal());
    const juce::File record = programs.folder.getChildFile ("Quorvan Sketch.arg");
    // The program is a separate process and may finish after the send has returned, so its record
    // is polled for.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return record.existsAsFile(); }, 5000));
    EXPECT_EQ (written.getFullPathName(), record.loadFileAsString());
    shell.shareActionChosen (150);   // no such program: nothing
}

// A page entry is offered only with its address: "Follow Us" (and its section)
// with "socialNetworkPage", Help > Quorvan Info with "productInfoPage", Help >
// Quorvan Products and the Products button with "makerProductsPage"; each opens
// its own address.
TEST (ShellOnline, PageEntriesShowOnlyWithTheirAddresses)
{
    const juce::String social = "https://social.example.com/velmoria", info = "https://www.example.com/velmoria-studio",
                       products = "https://www.example.com/products";
    struct Case { const char* name; bool social, info, products; };
    // Each address is also tried alone, so an entry that depended on another entry's address would
    // fail its case.
    const Case cases[] {
        { "no addresses (as shipped)", false, false, false },
        { "social page only", true, false, false },
        { "information page only", false, true, false },
        { "products page only", false, false, true },
        { "all three", true, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Data folder and shell are new in each round, so no address from one case stays set in
        // the next.
        TemporaryAppData appData;
        Shell shell;
        shell.initialiseSettingsAndHost();
        auto* settings = shell.getSettings();
        if (c.social)   settings->setValue (OnlineServiceSettings::kSocialNetworkPage, social);
        if (c.info)     settings->setValue (OnlineServiceSettings::kProductInfoPage, info);
        if (c.products) settings->setValue (OnlineServiceSettings::kMakerProductsPage, products);
        shell.buildUserInterface();
        shell.setSize (1280, 800);
        shell.onInitializeComplete();
        shell.stopTimer (1000);
        shell.getSendToController()->waitForSearch();

        shell.controlChanged (findNamed (shell, "savePhotoButton"));
        juce::StringArray rows;
        for (const auto& item : shell.getShareList()->getItems())
            rows.add (item->name);
        EXPECT_EQ (c.social, rows.contains ("Follow Us")) << rows.joinIntoString (", ");
        // 113 + 30 + 45 = 188: without the address the section heading goes along with its row.
        EXPECT_EQ (c.social ? 188 : 113, shell.getShareList()->getHeight());   // the section 30 and the row 45
        shell.shareDialogClosed();

        auto& commands = shell.getCommandTarget();
        EXPECT_EQ (c.info, commands.isCommandActive (ShellCommands::productInfo));
        EXPECT_EQ (c.products, commands.isCommandActive (ShellCommands::makerProducts));
        EXPECT_EQ (c.products, shell.getUserInterface()->productsButton->isVisible());

        // Each entry opens its own address, and nothing without one.
        shell.shareActionChosen (8);
        // The false asks for the command to run now instead of being posted, so the opened address
        // can be checked without pumping messages.
        commands.invoke (juce::ApplicationCommandTarget::InvocationInfo (ShellCommands::productInfo), false);
        commands.invoke (juce::ApplicationCommandTarget::InvocationInfo (ShellCommands::makerProducts), false);
        shell.controlChanged (shell.getUserInterface()->productsButton);
        // Built in the order of the four calls above. The products page comes twice, once from the
        // command and once from the button, so the "all three" case expects four addresses.
        juce::StringArray expected;
        if (c.social)   expected.add (social);
        if (c.info)     expected.add (info);
        if (c.products) expected.addArray ({ products, products });
        EXPECT_EQ (expected, shell.opened);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
}

// Where no program can open a page or a folder, the person is told so and given
// the address or the folder, instead of nothing happening.
TEST (ShellOnline, NoProgramToOpenAPageOrFolderIsReportedWithWhatItWas)
{
    // An empty PATH can't hide a program that is started by its full path, so on such a system a
    // page would really open and no alert would come.
    if (juce::File ("/etc/alternatives/x-www-browser").exists())
        GTEST_SKIP() << "the system's browser is found by its full path";
    TemporaryAppData appData;
    NoDesktopPrograms noPrograms;
    AlertingShell shell;
    shell.initialiseSettingsAndHost();
    const juce::String info = "https://www.example.com/velmoria-studio", products = "https://www.example.com/products";
    shell.getSettings()->setValue (OnlineServiceSettings::kProductInfoPage, info);
    shell.getSettings()->setValue (OnlineServiceSettings::kMakerProductsPage, products);
    shell.buildUserInterface();

    // The last field is the text the alert must contain: the page's address or the folder's full
    // path.
    struct Case { const char* name; int command; juce::String named; };
    const Case cases[] {
        { "Help > Quorvan Info", ShellCommands::productInfo, info },
        { "Help > Quorvan Products", ShellCommands::makerProducts, products },
        { "Help > Reveal Preset Folder", ShellCommands::revealPresetFolder,
          AppEnvironment::getApplicationDataFile ("EffectPresets").getFullPathName() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Cleared in each round, so a size of 1 means that this one command raised exactly one
        // alert.
        shell.alerts.clear();
        shell.getCommandTarget().invoke (juce::ApplicationCommandTarget::InvocationInfo (c.command), false);
        ASSERT_EQ (1, shell.alerts.size());
        EXPECT_TRUE (shell.alerts[0].contains ("No program")) << shell.alerts[0];
        EXPECT_TRUE (shell.alerts[0].contains (c.named)) << shell.alerts[0];
    }
    shell.alerts.clear();
    // The button takes another way to the products page than the menu command, so its alert is
    // checked as well.
    shell.controlChanged (shell.getUserInterface()->productsButton);
    ASSERT_EQ (1, shell.alerts.size());
    EXPECT_TRUE (shell.alerts[0].contains (products)) << shell.alerts[0];
}
