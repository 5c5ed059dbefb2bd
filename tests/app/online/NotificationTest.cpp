/*
 * Runs the product notifications against a local server: a document and its picture are published,
 * a showing is run, and the call-out box, the host's overlay count, the seen list and the server's
 * record are checked. State carries from one showing to the next in files, namely the seen list
 * and the reminder folder, so some tests call show several times on one object and compare.
 * Reminders saved in the folder come before the published document.
 */
#include "OnlineTestSupport.h"

#include "app/online/SxAdvertisementClass.h"
#include "platform/AppEnvironment.h"
#include "widgets/buttons/SxImageComponent.h"

namespace
{
    struct Opened : SxAdvertisementCallback
    {
        void openUrl (const juce::String& url) override { urls.add (url); }
        juce::StringArray urls;
    };

    // The document's key is "blacklist", not the "blacklistString" of news items. The picture's
    // path is fixed, so a server holds one picture at a time, and a test that wants a bad one sets
    // that path after this call.
    void publish (LocalHttpServer& server, const juce::String& id, int w, int h, const juce::String& blacklist = {},
                  const std::string& path = "/notify/WinOS.quorNotification")
    {
        server.set (path, 200, plistDocument ({ { "notificationID", id },
                                                { "imageURL", server.base() + "/notify/picture.png" },
                                                { "navigateToURL", "https://www.example.com/offer" },
                                                { "blacklist", blacklist } }));
        server.set ("/notify/picture.png", 200, pngBytes (w, h, juce::Colours::darkorange, "Product offer " + id));
    }

    struct NotificationRun
    {
        explicit NotificationRun (const LocalHttpServer& server)
        {
            ads.callback = &opened;
            ads.settings = settingsFor (server);
            ads.bundleIdentifier = "com.quorvan.velmoriastudio";
        }
        /** One showing, run until its download thread has been merged. */
        void show()
        {
            ads.showNotifications();
            // A showing is over when no download thread is left and no asynchronous update is
            // still waiting to be handled. The outcome isn't returned, so callers look at
            // callOutBox.
            pumpMessagesUntil ([&] { return ads.downloadThread == nullptr && ! ads.isUpdatePending(); }, 10000);
        }
        Opened opened;
        SxAdvertisementClass ads;
    };
}

TEST (ProductNotifications, PanelFitsThePictureInto512)
{
    // The picture is scaled, up or down, until its longer side is 512, then one is added to each
    // side: 1024 x 512 becomes 512 x 256 and then 513 x 257. Sides are cut to whole numbers: for
    // 1000 x 3 the height is 3 * 512 / 1000 = 1.536, so 1, and with the one added 2.
    struct Case { int w, h, panelW, panelH; };
    for (const Case& c : { Case { 1024, 512, 513, 257 }, Case { 512, 1024, 257, 513 }, Case { 300, 300, 513, 513 },
                           Case { 1000, 3, 513, 2 } })
        EXPECT_EQ (juce::Point<int> (c.panelW, c.panelH), SxAdvertisementClass::panelSizeFor (c.w, c.h)) << c.w << "x" << c.h;
}

// Fetched, shown at the products button, clicked: the link opens, the
// notification is recorded as seen, and the next showing fetches its document but
// neither its picture nor shows it.
TEST (ProductNotifications, ShownOnceThenRecordedAsSeen)
{
    TemporaryAppData appData;
    OnlineTestHost host;
    LocalHttpServer server;
    publish (server, "offer-7", 1024, 512);
    NotificationRun run (server);
    run.show();
    ASSERT_NE (nullptr, run.ads.callOutBox);
    ASSERT_NE (nullptr, run.ads.panel);
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 513, 257), run.ads.panel->getLocalBounds());
    EXPECT_EQ (1, host.openOverlays);
    writeShot (run.ads.callOutBox->createComponentSnapshot (run.ads.callOutBox->getLocalBounds()), "notification");

    // triggerClick acts later, from the message queue, so messages are pumped until the link has
    // been opened and the box is gone.
    run.ads.current->getImageButton().triggerClick();
    pumpMessagesUntil ([&] { return run.opened.urls.size() == 1 && run.ads.callOutBox == nullptr; }, 2000);
    EXPECT_EQ (juce::StringArray ("https://www.example.com/offer"), run.opened.urls);
    EXPECT_EQ (nullptr, run.ads.callOutBox);
    EXPECT_EQ (0, host.openOverlays);
    EXPECT_TRUE (run.ads.getSeenListFile().existsAsFile());
    EXPECT_TRUE (run.ads.isNotificationViewed (*run.ads.current));

    run.show();
    EXPECT_EQ (nullptr, run.ads.callOutBox);
    // Counted over both showings: the document is fetched each time, but the picture is left alone
    // once the id is known as seen.
    EXPECT_EQ (2u, server.requestsFor ("/notify/WinOS.quorNotification").size());
    EXPECT_EQ (1u, server.requestsFor ("/notify/picture.png").size());
    expectExtraHeaderLinesOnEveryRequest (server);
}

// Nothing shows, nothing breaks, and the wait is bounded, whatever the service does.
TEST (ProductNotifications, BrokenAnswersShowNothing)
{
    struct Case { const char* what; std::function<void (LocalHttpServer&)> serve; };
    // "nothing," hides the notification by the empty entry after its comma, "other,
    // VelmoriaStudio" by matching the identifier set in NotificationRun without regard to case.
    const Case cases[] = {
        { "document 500", [] (LocalHttpServer& s) { s.set ("/notify/WinOS.quorNotification", 500, ""); } },
        { "document never answers", [] (LocalHttpServer& s) { s.set ("/notify/WinOS.quorNotification", LocalHttpServer::Behaviour::neverAnswer); } },
        { "document endless", [] (LocalHttpServer& s) { s.set ("/notify/WinOS.quorNotification", LocalHttpServer::Behaviour::endlessAnswer); } },
        { "document not XML", [] (LocalHttpServer& s) { s.set ("/notify/WinOS.quorNotification", 200, "{\"json\": true}"); } },
        { "no id", [] (LocalHttpServer& s) { publish (s, "", 100, 100); } },
        { "picture endless", [] (LocalHttpServer& s) { publish (s, "a", 100, 100);
                                                        s.set ("/notify/picture.png", LocalHttpServer::Behaviour::endlessAnswer); } },
        { "picture 500", [] (LocalHttpServer& s) { publish (s, "a", 100, 100); s.set ("/notify/picture.png", 500, ""); } },
        { "blacklisted by a trailing comma", [] (LocalHttpServer& s) { publish (s, "a", 100, 100, "nothing,"); } },
        { "blacklisted by name", [] (LocalHttpServer& s) { publish (s, "a", 100, 100, "other, VelmoriaStudio"); } },
    };
    for (const auto& c : cases)
    {
        TemporaryAppData appData;
        OnlineTestHost host;
        LocalHttpServer server;
        c.serve (server);
        NotificationRun run (server);
        run.show();
        EXPECT_EQ (nullptr, run.ads.callOutBox) << c.what;
        EXPECT_EQ (0, host.openOverlays) << c.what;
        // A notification that failed or was hidden must not count as seen, so the file must not
        // even exist.
        EXPECT_FALSE (run.ads.getSeenListFile().exists()) << c.what;
    }
}

// Reminders are shown from the back of the folder listing, one per showing, their
// files deleted; then the published notification is fetched. A reminder id that
// is no plain file name touches no file outside the folder.
TEST (ProductNotifications, RemindersFirstThenThePublishedOne)
{
    TemporaryAppData appData;
    OnlineTestHost host;
    LocalHttpServer server;
    publish (server, "published", 300, 300);
    NotificationRun run (server);
    const juce::File folder = run.ads.getReminderFolder();
    folder.createDirectory();
    // A reminder is a pair of files with the id as their name: the document as .quorNotification
    // and the picture as .quorPicture.
    for (const char* id : { "r1", "r2" })
    {
        SxQuorNotification n ({});
        n.notificationID = id;
        n.navigateToURL = "https://www.example.com/" + juce::String (id);
        SxPropertySet set;
        n.writeToPropertySet (set);
        set.createXml()->writeTo (folder.getChildFile (juce::String (id) + ".quorNotification"));
        const std::string png = pngBytes (200, 100, juce::Colours::green);
        folder.getChildFile (juce::String (id) + ".quorPicture").replaceWithData (png.data(), png.size());
    }
    // With the picture's extension added, the id "../../keep" below would name a keep.quorPicture
    // outside the reminder folder; this file has to survive.
    const juce::File outside = appData.folder.getChildFile ("keep.quorPicture");
    outside.replaceWithText ("mine");
    {
        SxQuorNotification n ({});
        n.notificationID = "../../keep";
        SxPropertySet set;
        n.writeToPropertySet (set);
        // Saved under a plain name, so the listing finds it. "r0" sorts before the others and is
        // reached last.
        set.createXml()->writeTo (folder.getChildFile ("r0.quorNotification"));
    }

    juce::StringArray shown;
    // Three rounds for three documents: r2, r1, then r0, which shows no box and so adds nothing to
    // shown.
    for (int i = 0; i < 3; ++i)
    {
        run.show();
        if (run.ads.callOutBox != nullptr)
        {
            shown.add (run.ads.current->notificationID);
            run.ads.callOutBox->dismissBox();   // Escape or a click outside
            // Gives the message loop 20 ms to handle the closing before the box is expected to be
            // gone.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            EXPECT_EQ (nullptr, run.ads.callOutBox);
            EXPECT_EQ (0, host.openOverlays);
        }
    }
    EXPECT_EQ (juce::StringArray ({ "r2", "r1" }), shown);
    EXPECT_FALSE (folder.getChildFile ("r1.quorPicture").exists());
    EXPECT_FALSE (folder.getChildFile ("r2.quorNotification").exists());
    EXPECT_TRUE (outside.existsAsFile());
    run.show();   // the reminders are used up: the published one
    EXPECT_NE (nullptr, run.ads.callOutBox);
    EXPECT_EQ (juce::String ("published"), run.ads.current->notificationID);
}

TEST (ProductNotifications, ShareMenuVariantReadsTheSecondList)
{
    TemporaryAppData appData;
    OnlineTestHost host;
    LocalHttpServer server;
    // Published on the second path alone, so a box that appears must have got its document from
    // there.
    publish (server, "v2", 300, 300, {}, "/notify/v2/WinOS.quorNotification");
    Opened opened;
    // Set up by hand, because NotificationRun holds a plain SxAdvertisementClass.
    SxShareMenuAdvertisementClass ads;
    ads.callback = &opened;
    ads.settings = settingsFor (server);
    ads.showNotifications();
    pumpMessagesUntil ([&] { return ads.callOutBox != nullptr; }, 5000);
    EXPECT_NE (nullptr, ads.callOutBox);
    EXPECT_EQ (1u, server.requestsFor ("/notify/v2/WinOS.quorNotification").size());
    EXPECT_TRUE (server.requestsFor ("/notify/WinOS.quorNotification").empty());
}
