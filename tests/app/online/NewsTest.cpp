/*
 * Runs the news controller against a local server and checks what it lists, saves, counts and
 * requests. The first three tests give lines and texts straight to the parsing and filtering
 * functions. The others, but for the one without an address, set up routes, start the controller,
 * pump messages until it reports new counts, and then look at its list, its folder and the
 * server's record. Routes must be in place before the start, and the controller is declared after
 * the server so that it is destroyed first.
 */
#include "OnlineTestSupport.h"

#include "app/online/SxNewsController.h"

namespace
{
    // Keeps each report as a (total, unviewed) pair in order, so a test can both wait for a new
    // one and check the latest with back().
    struct NewsCounts : SxNewsControllerCallback
    {
        void newsCountChanged (int total, int unviewed) override { counts.push_back ({ total, unviewed }); }
        void openUrl (const juce::String& url) override { opened.add (url); }
        std::vector<std::pair<int, int>> counts;
        juce::StringArray opened;
    };

    /** A controller pointed at the server, run to its merge. */
    struct NewsRun
    {
        explicit NewsRun (const LocalHttpServer& server, const juce::String& bundle = "com.quorvan.velmoriastudio")
        {
            controller.callback = &counts;
            controller.settings = settingsFor (server);
            controller.bundleIdentifier = bundle;
        }
        bool startAndMerge()
        {
            // The count is taken before the start, so a further start on the same run waits for
            // its own report and is not satisfied by an earlier one.
            const size_t before = counts.counts.size();
            controller.startNews();
            return pumpMessagesUntil ([&] { return counts.counts.size() > before; }, 10000);
        }
        // Declared before the controller and so destroyed after it, because the controller holds a
        // pointer to this object.
        NewsCounts counts;
        SxNewsController controller;
    };

    // The link ends in the item's number, which lets a test tell from the opened address which
    // item was picked. The picture address points back at the server, so its fetch is recorded as
    // well.
    std::string itemDocument (int id, const LocalHttpServer& server, const std::string& picturePath,
                              const juce::String& blacklist = {}, const juce::String& whitelist = {})
    {
        return plistDocument ({ { "newsID", juce::String (id) },
                                { "imageURL", server.base() + juce::String (picturePath) },
                                { "navigateToURL", "https://www.example.com/item" + juce::String (id) },
                                { "blacklistString", blacklist },
                                { "whitelistString", whitelist } });
    }

    // Sets up the item and its picture but not the list, which each test writes itself. The name
    // has four digits for one-digit ids: 1 gives /news/0001.xml. The picture is 375 by 127, the
    // width of the pop-over and the height of one of its rows.
    void publish (LocalHttpServer& server, int id, const juce::Colour colour = juce::Colours::orange)
    {
        const std::string n = std::to_string (id);
        server.set ("/news/000" + n + ".xml", 200, itemDocument (id, server, "/pictures/" + n + ".png"));
        server.set ("/pictures/" + n + ".png", 200, pngBytes (375, 127, colour, "News item " + juce::String (id)));
    }
}

// Item names and numbers from the list's lines.
TEST (NewsItems, NamesAndNumbersFromListLines)
{
    struct Case { const char* line; const char* name; int number; };
    // The name is the last element after '/' or '\', less its extension; a dot in an earlier
    // element, as in a.b/12, does not count. The number is read from the start of the name, so
    // "-3x" gives -3 and "notes" gives 0. For ".." the cut at the last dot leaves ".".
    const Case cases[] = {
        { "https://news.example.com/items/0042.xml", "0042", 42 },
        { "https://news.example.com/items\\7.newsObject", "7", 7 },
        { "https://news.example.com/items/a.b/12", "12", 12 },
        { "https://news.example.com/items/notes.xml", "notes", 0 },
        { "https://news.example.com/items/-3x.xml", "-3x", -3 },
        { "https://news.example.com/items/../..", ".", 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (juce::String (c.name), SxNewsObject::itemNameOf (c.line)) << c.line;
        EXPECT_EQ (c.number, SxNewsObject::fileNumberOf (c.line)) << c.line;
    }
}

// The news list's lines in order, empty ones left out; a name that could leave
// the News folder (a path element, or a leading '~', which names a home folder)
// never names a saved file.
TEST (NewsItems, ListLinesWithNamesThatMayNameFiles)
{
    // Mixes three kinds of line end, "\r\n", "\n" and "\r", and has one blank line: six entries
    // must come out. The last address ends in '/', so its name is empty, yet the line still counts
    // as an entry.
    const auto list = SxNewsController::readNewsList ("https://n.example.com/news/0001.xml\r\n\r\n"
                                                      "https://n.example.com/x/..\n"
                                                      "https://n.example.com/x/~evil.xml\n"
                                                      "https://n.example.com/x/~\n"
                                                      "https://n.example.com/x/a~b.xml\r"
                                                      "https://n.example.com/x/");
    struct Row { const char* name; int number; bool plain; };
    // A '~' rules a name out just at the start: "~evil" is not plain but "a~b" is.
    const Row rows[] = { { "0001", 1, true }, { ".", 0, false }, { "~evil", 0, false }, { "~", 0, false },
                         { "a~b", 0, true }, { "", 0, false } };
    // Must stop the test on a mismatch, since the loop uses the list's index on rows.
    ASSERT_EQ (std::size (rows), list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ (juce::String (rows[i].name), list[i].name) << i;
        EXPECT_EQ (rows[i].number, list[i].number) << i;
        EXPECT_EQ (rows[i].plain, list[i].plainName) << list[i].url;
    }
}

// Which products an item is shown to: by substring, ignoring case; an empty
// blacklist item hides it everywhere, an empty whitelist item admits everyone.
TEST (NewsItems, BlacklistAndWhitelistDecideTheProducts)
{
    struct Case { const char* black; const char* white; bool shown; };
    // A trailing or doubled comma makes an empty entry: "other," hides the item though "other"
    // matches nothing, and "painter,," admits it though "painter" doesn't match. In "painter,
    // velmoria" the space has to be trimmed, for the identifier below has no space before its
    // "Velmoria".
    const Case cases[] = {
        { "", "", true },
        { "STUDIO", "", false },
        { "other, more", "", true },
        { "other,,more", "", false },
        { "other,", "", false },
        { "", "painter, velmoria", true },
        { "", "painter", false },
        { "", "painter,,", true },
    };
    for (const auto& c : cases)
    {
        SxNewsObject item ("https://news.example.com/1.xml");
        item.imageURL = "https://news.example.com/1.png";
        item.bundleIdentifier = " com.quorvan.VelmoriaStudio ";
        item.blacklistString = c.black;
        item.whitelistString = c.white;
        EXPECT_EQ (c.shown, item.shouldShow()) << "black '" << c.black << "' white '" << c.white << "'";
    }
}

// The whole road: the list, each item and its picture fetched once, each saved in
// its file, the badge counting the unseen items, the pop-over marking them seen,
// and the next start fetching nothing but the list.
TEST (News, FetchesSavesCountsAndMarksItemsSeen)
{
    TemporaryAppData appData;
    OnlineTestHost host;
    LocalHttpServer server;
    publish (server, 1);
    publish (server, 2, juce::Colours::teal);
    server.set ("/news_inapp/desktop.newslist", 200,
                (server.base() + "/news/0001.xml\r\n\r\n" + server.base() + "/news/0002.xml\n").toStdString());

    {
        // Lives in its own block, so the second controller below starts afresh and has to learn
        // the items and their seen state from the saved files.
        NewsRun run (server);
        ASSERT_TRUE (run.startAndMerge());
        EXPECT_EQ ((std::pair<int, int> (2, 2)), run.counts.counts.back());
        ASSERT_EQ (2u, run.controller.newsList.size());
        EXPECT_EQ (2, run.controller.newsList[0]->newsID);   // highest number first
        const juce::File folder = run.controller.getNewsFolder();
        EXPECT_TRUE (folder.getChildFile ("0001.newsObject").existsAsFile());
        EXPECT_TRUE (folder.getChildFile ("0002.newsObject").existsAsFile());

        run.controller.controlChanged (&host.news);   // opens the pop-over, marks all seen
        ASSERT_NE (nullptr, run.controller.popover);
        EXPECT_EQ (2, run.controller.popover->getNumItems());
        // Row 1 is the second row; with the highest number first, that is item 1.
        run.controller.popoverItemSelected (run.controller.popover.get(), 1);
        EXPECT_EQ (juce::StringArray ("https://www.example.com/item1"), run.counts.opened);
        EXPECT_EQ ((std::pair<int, int> (2, 0)), run.counts.counts.back());
    }
    EXPECT_EQ (1u, server.requestsFor ("/pictures/1.png").size());

    NewsRun again (server);
    ASSERT_TRUE (again.startAndMerge());
    EXPECT_EQ ((std::pair<int, int> (2, 0)), again.counts.counts.back());   // saved, seen
    EXPECT_EQ (1u, server.requestsFor ("/news/0001.xml").size());            // never fetched twice
    // The server's record covers both runs: one list request for each, while the item and picture
    // counts stay at one.
    EXPECT_EQ (2u, server.requestsFor ("/news_inapp/desktop.newslist").size());
    expectExtraHeaderLinesOnEveryRequest (server);
}

// A list that no longer names an item deletes its file; the same number twice
// keeps the first.
TEST (News, StaleItemsGoAndDuplicateNumbersAreDropped)
{
    TemporaryAppData appData;
    OnlineTestHost host;
    LocalHttpServer server;
    publish (server, 1);
    publish (server, 2);
    // A second address with the number 2 but another name, "2" against "0002", so the test can
    // tell which of the two was kept and that the dropped one left no file.
    server.set ("/other/2.xml", 200, itemDocument (2, server, "/pictures/1.png"));
    server.set ("/news_inapp/desktop.newslist", 200,
                (server.base() + "/news/0001.xml\n" + server.base() + "/news/0002.xml\n" + server.base() + "/other/2.xml\n").toStdString());
    {
        NewsRun run (server);
        ASSERT_TRUE (run.startAndMerge());
        ASSERT_EQ (2u, run.controller.newsList.size());   // the second number 2 was dropped
        EXPECT_EQ (juce::String ("0002"), run.controller.newsList[0]->getItemName());
        EXPECT_FALSE (run.controller.getNewsFolder().getChildFile ("2.newsObject").exists());
    }
    // Replaces the route on the running server; the next controller then finds a saved item 1 that
    // the list no longer has.
    server.set ("/news_inapp/desktop.newslist", 200, (server.base() + "/news/0002.xml\n").toStdString());
    NewsRun run (server);
    ASSERT_TRUE (run.startAndMerge());
    EXPECT_EQ (1u, run.controller.newsList.size());
    EXPECT_FALSE (run.controller.getNewsFolder().getChildFile ("0001.newsObject").exists());
    EXPECT_TRUE (run.controller.getNewsFolder().getChildFile ("0002.newsObject").exists());
}

// Whatever goes wrong with the service, the merge still comes (in a bounded
// time), nothing is listed, and the controller stays usable.
TEST (News, BrokenAnswersListNothingAndTheMergeStillComes)
{
    struct Case { const char* what; std::function<void (LocalHttpServer&)> serve; };
    const Case cases[] = {
        { "list 500", [] (LocalHttpServer& s) { s.set ("/news_inapp/desktop.newslist", 500, "oops"); } },
        { "list never answers", [] (LocalHttpServer& s) { s.set ("/news_inapp/desktop.newslist", LocalHttpServer::Behaviour::neverAnswer); } },
        { "list endless", [] (LocalHttpServer& s) { s.set ("/news_inapp/desktop.newslist", LocalHttpServer::Behaviour::endlessAnswer); } },
        { "item not XML", [] (LocalHttpServer& s) {
              s.set ("/news_inapp/desktop.newslist", 200, (s.base() + "/news/0001.xml").toStdString());
              s.set ("/news/0001.xml", 200, "<plist><dict><key>newsID"); } },
        { "item 500", [] (LocalHttpServer& s) {
              s.set ("/news_inapp/desktop.newslist", 200, (s.base() + "/news/0001.xml").toStdString());
              s.set ("/news/0001.xml", 500, ""); } },
        { "picture not a picture", [] (LocalHttpServer& s) {
              // publish comes first, because the later set of the same path replaces its good
              // picture. The two cases below rely on the same order.
              publish (s, 1);
              s.set ("/news_inapp/desktop.newslist", 200, (s.base() + "/news/0001.xml").toStdString());
              s.set ("/pictures/1.png", 200, "<html>no</html>"); } },
        { "picture endless", [] (LocalHttpServer& s) {
              publish (s, 1);
              s.set ("/news_inapp/desktop.newslist", 200, (s.base() + "/news/0001.xml").toStdString());
              s.set ("/pictures/1.png", LocalHttpServer::Behaviour::endlessAnswer); } },
        { "picture never answers", [] (LocalHttpServer& s) {
              publish (s, 1);
              s.set ("/news_inapp/desktop.newslist", 200, (s.base() + "/news/0001.xml").toStdString());
              s.set ("/pictures/1.png", LocalHttpServer::Behaviour::neverAnswer); } },
        { "names leaving the folder", [] (LocalHttpServer& s) {
              publish (s, 1);
              // "/x/.." gives the name ".", whose file would be "..newsObject", and "~evil" would
              // give "~evil.newsObject"; the checks after the run look for both. "/x/..." has no
              // route, so a request for it would get the 404.
              s.set ("/news_inapp/desktop.newslist", 200,
                     (s.base() + "/x/..\n" + s.base() + "/x/...\n" + s.base() + "/x/~evil.xml\n").toStdString());
              s.set ("/x/..", 200, itemDocument (1, s, "/pictures/1.png"));
              s.set ("/x/~evil.xml", 200, itemDocument (1, s, "/pictures/1.png")); } },
    };
    for (const auto& c : cases)
    {
        // All made anew for each case, so no file or route carries over from the one before.
        TemporaryAppData appData;
        OnlineTestHost host;
        LocalHttpServer server;
        c.serve (server);
        NewsRun run (server);
        // A failure here leaves the whole test and skips the later cases; the checks that follow
        // let the loop go on.
        ASSERT_TRUE (run.startAndMerge()) << c.what;
        EXPECT_EQ ((std::pair<int, int> (0, 0)), run.counts.counts.back()) << c.what;
        EXPECT_TRUE (run.controller.newsList.empty()) << c.what;
        EXPECT_EQ (nullptr, run.controller.downloadThread) << c.what;
        EXPECT_TRUE (appData.folder.findChildFiles (juce::File::findFiles, true, "*.newsObject").isEmpty()) << c.what;
        // Only the application-data folder was written.
        EXPECT_FALSE (appData.folder.getParentDirectory().getChildFile ("..newsObject").exists()) << c.what;
        // Joined as text, because JUCE treats a path that begins with '~' as absolute, and
        // getChildFile would then not look in this directory.
        EXPECT_FALSE (juce::File (juce::File::getCurrentWorkingDirectory().getFullPathName() + "/~evil.newsObject").exists()) << c.what;
    }
}

// Without a news address nothing is requested and no thread starts.
TEST (News, NoAddressNoRequest)
{
    TemporaryAppData appData;
    // Settings stay at their defaults, which give no list address, and no callback is set. There
    // is no report to wait for, so the thread is checked straight after the start.
    SxNewsController controller;
    controller.startNews();
    EXPECT_EQ (nullptr, controller.downloadThread);
    EXPECT_TRUE (controller.getNewsListUrl().isEmpty());
}

// The pop-over's height: rows of 127 up to 450, the call-out pointing at the button.
TEST (News, PopoverHeightAndPicture)
{
    TemporaryAppData appData;
    OnlineTestHost host;
    LocalHttpServer server;
    // Four rows are 4 * 127 = 508 high, more than the limit of 450, so the outer height is capped
    // while the inner component keeps the full 508.
    const juce::Colour colours[] = { juce::Colours::orange, juce::Colours::teal, juce::Colours::purple, juce::Colours::olive };
    juce::String list;
    for (int i = 1; i <= 4; ++i)
    {
        publish (server, i, colours[i - 1]);
        list << server.base() << "/news/000" << i << ".xml\n";
    }
    server.set ("/news_inapp/desktop.newslist", 200, list.toStdString());
    NewsRun run (server);
    ASSERT_TRUE (run.startAndMerge());
    run.controller.controlChanged (&host.news);
    ASSERT_NE (nullptr, run.controller.popover);
    ASSERT_NE (nullptr, run.controller.popover->background);
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 375, 450), run.controller.popover->background->getLocalBounds());
    EXPECT_EQ (4 * 127, run.controller.popover->inner->getHeight());
    ASSERT_NE (nullptr, run.controller.popover->callOut);
    auto& box = *run.controller.popover->callOut;
    const auto shot = box.createComponentSnapshot (box.getLocalBounds());
    writeShot (shot, "news_callout");
    EXPECT_EQ (juce::String ("begin:"), host.overlays.front().substring (0, 6));
}
