/*
 * Checks the two features that send a person's data to a service, the newsletter signup and the
 * crash report upload, and the system description that goes with a crash report. A local server
 * plays the service, records the requests and can be told to misbehave. The signup functions are
 * given their settings, while the dialog and checkForCrashReports find theirs through
 * OnlineTestHost, so host.settings is filled before they run. The crash check keeps a record of
 * the dumps it has seen, so within a test the result of one call depends on the calls before it.
 */
#include "OnlineTestSupport.h"

#include "app/online/CrashReports.h"
#include "app/online/SxEmailSignupDialog.h"
#include "platform/AppEnvironment.h"
#include "platform/MakerPrograms.h"
#include "platform/SystemDescription.h"
#include "widgets/buttons/SxRoundRectangleButton.h"

namespace
{
    juce::String queryValue (const std::string& target, const juce::String& name)
    {
        const juce::URL url ("http://h" + juce::String (target));
        const auto names = url.getParameterNames();
        const int i = names.indexOf (name);
        return i >= 0 ? url.getParameterValues()[i] : juce::String ("<none>");
    }
}

// The request carries the address and the program's message as two query
// parameters in that order, encoded: an address with "&" and "=" stays one value.
TEST (NewsletterSignup, SendsAddressAndMessageAsQuery)
{
    TemporaryAppData appData;
    LocalHttpServer server;
    server.set ("/newsletter/signup", 200, "thanks");
    const auto settings = settingsFor (server);
    // The call returns after the service's answer, so the request can be inspected at once.
    EXPECT_TRUE (submitNewsletterSignup ("a&b=c@example.com", settings));
    const auto got = server.requestsFor ("/newsletter/signup");
    ASSERT_EQ (1u, got.size());
    EXPECT_EQ ("GET", got[0].method);
    // Unencoded, the "&" would end the value: email would read "a", and "b" would become a
    // parameter of its own.
    EXPECT_EQ (juce::String ("a&b=c@example.com"), queryValue (got[0].target, "email"));
    EXPECT_EQ ("InApp Email Signup:" + AppEnvironment::getApplicationFolderName(), queryValue (got[0].target, "message"));
    // Compared in the raw target, because queryValue looks parameters up by name and can't show
    // their order.
    EXPECT_LT (got[0].target.find ("email="), got[0].target.find ("message="));

    // The thread takes the message as given, whereas submitNewsletterSignup puts the application
    // folder's name into it.
    SubmitEmailThread thread ("t@example.com", "InApp Email Signup:Other", settings);
    thread.startThread();
    thread.waitForThreadToExit (10000);
    ASSERT_EQ (2u, server.requestsFor ("/newsletter/signup").size());
    EXPECT_EQ (juce::String ("InApp Email Signup:Other"), queryValue (server.requestsFor ("/newsletter/signup")[1].target, "message"));
    expectExtraHeaderLinesOnEveryRequest (server);
}

// A failing service is silent and the wait is bounded; no address, no request.
TEST (NewsletterSignup, FailuresAreSilentAndBounded)
{
    TemporaryAppData appData;
    LocalHttpServer server;
    auto settings = settingsFor (server);
    // Silence, an answer without end and a dropped connection. A call that waited without limit
    // would hang the test here.
    for (auto behaviour : { LocalHttpServer::Behaviour::neverAnswer, LocalHttpServer::Behaviour::endlessAnswer,
                            LocalHttpServer::Behaviour::closeAtOnce })
    {
        server.set ("/newsletter/signup", behaviour);
        EXPECT_FALSE (submitNewsletterSignup ("x@example.com", settings));
    }
    // Here a complete answer arrives, but its status makes the signup count as failed.
    server.set ("/newsletter/signup", 500, "");
    EXPECT_FALSE (submitNewsletterSignup ("x@example.com", settings));
    // Counts requests to any path, so one sent elsewhere once the address is cleared would show
    // too.
    const size_t before = server.requests().size();
    settings.newsletterSignupAddress.clear();
    EXPECT_FALSE (submitNewsletterSignup ("x@example.com", settings));
    EXPECT_EQ (before, server.requests().size());
}

// The dialog: Ok sends once (a second click while it slides out is ignored),
// Escape sends nothing; both end their overlay; the dialog deletes itself.
TEST (NewsletterSignup, DialogOkSendsOnceEscapeSendsNothing)
{
    TemporaryAppData appData;
    OnlineTestHost host;
    LocalHttpServer server;
    server.set ("/newsletter/signup", 200, "thanks");
    host.settings = std::make_unique<juce::PropertiesFile> (appData.folder.getChildFile ("s.plist"), juce::PropertiesFile::Options());
    host.settings->setValue (OnlineServiceSettings::kNewsletterSignupAddress, server.base() + "/newsletter/signup");
    host.settings->setValue (OnlineServiceSettings::kTimeout, 400);

    // The dialog deletes itself, so the test neither owns nor deletes it. The SafePointer turns
    // null at that moment, which is how the waits below notice the end.
    juce::Component::SafePointer<SxEmailSignupDialog> dialog (new SxEmailSignupDialog (host.main));
    // It starts just out of sight: with the top at -201 and a height of 200, its lower edge is at
    // -1.
    EXPECT_EQ (juce::Rectangle<int> (450, -201, 300, 200), dialog->getBounds());
    EXPECT_EQ (1, host.openOverlays);
    pumpMessagesUntil ([&] { return ! dialog->animator.isAnimatingAny(); }, 3000);
    // At rest the upper 25 pixels stay above the host's edge, and 175 of the 200 show.
    EXPECT_EQ (-25, dialog->getY());
    dialog->addressBox->setText ("person@example.com");
    writeShot (host.main.createComponentSnapshot ({ 400, 0, 400, 220 }), "signup_dialog");

    dialog->buttonClicked (dialog->okButton);
    // No messages are pumped between the two clicks, so the dialog still exists and must itself
    // ignore the second.
    dialog->buttonClicked (dialog->okButton);
    // The overlay ends with the click and not with the slide, which has yet to run.
    EXPECT_EQ (0, host.openOverlays);
    pumpMessagesUntil ([&] { return dialog == nullptr; }, 5000);
    EXPECT_EQ (nullptr, dialog.getComponent());
    ASSERT_EQ (1u, server.requestsFor ("/newsletter/signup").size());
    EXPECT_EQ (juce::String ("person@example.com"), queryValue (server.requestsFor ("/newsletter/signup")[0].target, "email"));

    juce::Component::SafePointer<SxEmailSignupDialog> second (new SxEmailSignupDialog (host.main));
    pumpMessagesUntil ([&] { return ! second->animator.isAnimatingAny(); }, 3000);
    // True means the dialog has used the key, so it is not passed on.
    EXPECT_TRUE (second->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    pumpMessagesUntil ([&] { return second == nullptr; }, 5000);
    EXPECT_EQ (nullptr, second.getComponent());
    // Still the one request from the first dialog.
    EXPECT_EQ (1u, server.requestsFor ("/newsletter/signup").size());
}

// The description's eight lines in their order, from the sources given.
TEST (CrashReports, SystemDescriptionLines)
{
    // The sources are filled in by hand, so the expected text doesn't depend on the machine that
    // runs the test.
    SystemDescription::Sources s;
    s.is64BitProgram = true;
    s.sysname = "Linux";
    s.release = "6.1.0-test";
    s.machine = "x86_64";
    // Two "processor" entries give the count of 2, and 2893.204 MHz is shown as 2893. The second
    // entry has no speed line, so the speed must come from the first.
    s.cpuinfo = "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu MHz\t\t: 2893.204\n\nprocessor\t: 1\nvendor_id\t: GenuineIntel\n";
    // 16314200 kB / 1024 = 15931.8, shown as 15932; cutting off the fraction would give 15931.
    s.meminfo = "MemTotal:       16314200 kB\nMemFree:  1 kB\n";
    s.osTypeCode = 8192;
    EXPECT_EQ (juce::String ("App Architecture : x64\r\nCPU Vendor : GenuineIntel\r\nCPU Speed : 2893 mhz\r\n"
                             "CPU Num of Cores/Threads : 2\r\nMemory Size : 15932 mbs\r\nOS Name : Linux 6.1.0-test\r\n"
                             "OS Architecture : x64\r\nOS Type : 8192"),
               SystemDescription::describe (s));
    // Only the system's architecture changes; the program's own comes from is64BitProgram. The
    // line breaks in the searched text make sure the whole line matches.
    s.machine = "i686";
    EXPECT_TRUE (SystemDescription::describe (s).contains ("\r\nOS Architecture : x32\r\n"));
    // The real machine's values can't be known here, so only the number of lines and the start are
    // checked.
    const auto real = SystemDescription::describe (SystemDescription::read());
    EXPECT_EQ (8, juce::StringArray::fromLines (real).size());
    EXPECT_TRUE (real.startsWith ("App Architecture : "));
}

// The upload's body byte for byte, for a fixture dump with binary bytes.
TEST (CrashReports, MultipartBodyIsByteExact)
{
    TemporaryAppData appData;
    const juce::File dump = appData.folder.getChildFile ("app-1.dmp");
    // Bytes that careless handling would damage: a zero that ends a C string, a line break that
    // text writing might convert, and two dashes like those that open a boundary line.
    const char bytes[] = { 'M', 'D', 'M', 'P', 0, 1, '\r', '\n', '-', '-' };
    dump.replaceWithData (bytes, sizeof (bytes));
    juce::String contentType;
    // The boundary is passed in, which makes the body predictable to the byte; the content type
    // comes back through the last argument.
    const auto body = SxEmailCrashesThread::buildForm (dump, "Quor Velmoria Studio", "App Architecture : x64\r\nOS Type : 8192",
                                                        "0123456789abcdef", contentType);
    // The text fields come first and the dump last, under its file name without the folder. The
    // dump's bytes are added with their length, since the zero among them would cut a plain C
    // string short.
    const std::string expected = std::string ("--0123456789abcdef\r\n"
        "Content-Disposition: form-data; name=\"message\"\r\n\r\nQuor Velmoria Studio\r\n--0123456789abcdef\r\n"
        "Content-Disposition: form-data; name=\"filename\"\r\n\r\napp-1.dmp\r\n--0123456789abcdef\r\n"
        "Content-Disposition: form-data; name=\"sysinfo\"\r\n\r\nApp Architecture : x64\r\nOS Type : 8192\r\n--0123456789abcdef\r\n"
        "Content-Disposition: form-data; name=\"crashdump\"; filename=\"app-1.dmp\"\r\n"
        "Content-Type: text/plain\r\nContent-Transfer-Encoding: binary\r\n\r\n")
        + std::string (bytes, sizeof (bytes)) + "\r\n--0123456789abcdef--\r\n";
    EXPECT_EQ (expected, std::string (static_cast<const char*> (body.getData()), body.getSize()));
    EXPECT_EQ (juce::String ("multipart/form-data; boundary=0123456789abcdef"), contentType);
}

// Two new dumps: one question, one upload (the first listed), both recorded;
// a name contained in the record in any case counts as seen; Cancel records too.
TEST (CrashReports, EachDumpIsOfferedOnceAndOneIsSent)
{
    TemporaryAppData appData;
    OnlineTestHost host;
    LocalHttpServer server;
    server.set ("/crash/upload", 200, "ok");
    host.settings = std::make_unique<juce::PropertiesFile> (appData.folder.getChildFile ("s.plist"), juce::PropertiesFile::Options());
    host.settings->setValue (OnlineServiceSettings::kCrashReportAddress, server.base() + "/crash/upload");
    host.settings->setValue (OnlineServiceSettings::kTimeout, 400);
    const juce::File dumps = MakerPrograms::getCrashDumpFolder();
    // create also makes the missing folders above the file, so the dump folder exists from here
    // on.
    dumps.getChildFile ("a.dmp").create();
    dumps.getChildFile ("a.dmp").replaceWithText ("first");
    dumps.getChildFile ("sub").getChildFile ("b.dmp").create();

    int asked = 0;
    // The callback takes the place of the question to the person: true sends the report, false is
    // Cancel.
    checkForCrashReports ([&] { ++asked; return true; });
    EXPECT_EQ (1, asked);
    const auto uploads = server.requestsFor ("/crash/upload");
    ASSERT_EQ (1u, uploads.size());
    EXPECT_EQ ("POST", uploads[0].method);
    // The line breaks around the name make sure that it is the field's whole value and not part of
    // a longer path.
    EXPECT_NE (uploads[0].body.find ("name=\"filename\"\r\n\r\na.dmp\r\n"), std::string::npos);
    EXPECT_NE (uploads[0].body.find ("\r\n\r\nfirst\r\n--"), std::string::npos);
    EXPECT_NE (uploads[0].head.find ("Content-Type: multipart/form-data; boundary="), std::string::npos);
    expectExtraHeaderLinesOnEveryRequest (server);

    // The same dumps again: only the record saved by the first call keeps the question from coming
    // back.
    checkForCrashReports ([&] { ++asked; return true; });
    EXPECT_EQ (1, asked);   // nothing new

    dumps.getChildFile ("A.DMP.old").create();   // holds a seen name, but is not contained in the record: new
    dumps.getChildFile ("B.dmp").create();       // contained in the record in another case
    checkForCrashReports ([&] { ++asked; return false; });
    EXPECT_EQ (2, asked);   // A.DMP.old is new
    checkForCrashReports ([&] { ++asked; return false; });
    EXPECT_EQ (2, asked);   // cancelled, but recorded
    // The count is still that of the first call: the cancelled question sent nothing.
    EXPECT_EQ (1u, server.requestsFor ("/crash/upload").size());
}

// No folder: no question, the record is still saved; a silent or failing
// service ends the check in a bounded time.
TEST (CrashReports, MissingFolderAndBrokenServiceAreHarmless)
{
    TemporaryAppData appData;
    OnlineTestHost host;
    LocalHttpServer server;
    host.settings = std::make_unique<juce::PropertiesFile> (appData.folder.getChildFile ("s.plist"), juce::PropertiesFile::Options());
    host.settings->setValue (OnlineServiceSettings::kCrashReportAddress, server.base() + "/crash/upload");
    host.settings->setValue (OnlineServiceSettings::kTimeout, 400);
    int asked = 0;
    // The dump folder has not been created yet at this point.
    checkForCrashReports ([&] { ++asked; return true; });
    EXPECT_EQ (0, asked);
    EXPECT_TRUE (MakerPrograms::getCrashBookkeepingFile().existsAsFile());

    const juce::File dumps = MakerPrograms::getCrashDumpFolder();
    int n = 0;
    for (auto behaviour : { LocalHttpServer::Behaviour::neverAnswer, LocalHttpServer::Behaviour::closeAtOnce,
                            LocalHttpServer::Behaviour::endlessAnswer })
    {
        server.set ("/crash/upload", behaviour);
        // A new name in each round (d0, d1, d2), because a name already in the record would bring
        // no question. The files are empty, and are offered all the same.
        dumps.getChildFile ("d" + juce::String (n++) + ".dmp").create();
        checkForCrashReports ([&] { ++asked; return true; });
    }
    EXPECT_EQ (3, asked);
    // One request a round: a failed upload is not tried again within the same check.
    EXPECT_EQ (3u, server.requestsFor ("/crash/upload").size());
}
