// The tip pages over the main window: shown once per key unless forced, paged with
// the arrows and by clicks on the page, and the newsletter sign-up sent to the
// endpoint the user settings name (a local server here).

#include "../tools/CanvasDocument.h"

#include "panels/wizards/SxInfoWizardController.h"
#include "app/online/OnlineServiceSettings.h"
#include "widgets/buttons/SxImageComponent.h"

#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
    // The gui member holds JUCE's message manager for one test at a time, while the SuiteGui hold
    // spans the whole suite.
    class InfoWizardControllerTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        juce::ScopedJuceInitialiser_GUI gui;
    };

    // Makes one flat colour per page, so that a single pixel read inside the shown picture tells
    // which page is up, however the small 68 x 48 images are scaled.
    juce::Array<juce::Image> threePages()
    {
        juce::Array<juce::Image> pages;
        for (auto c : { juce::Colours::red, juce::Colours::green, juce::Colours::blue })
        {
            juce::Image page (juce::Image::RGB, 68, 48, false);
            page.clear (page.getBounds(), c);
            pages.add (page);
        }
        return pages;
    }

    /** Answers one HTTP request on 127.0.0.1 and keeps its request line. */
    class OneRequestServer : public juce::Thread
    {
    public:
        OneRequestServer() : juce::Thread ("OneRequestServer")
        {
            // Takes the first free port from 47311 to 47410. A successful bind sets port, which
            // ends the loop; if all hundred are taken port stays 0, and a test must check for that
            // before using the server.
            for (int p = 47311; p < 47411 && port == 0; ++p)
                if (listener.createListener (p, "127.0.0.1"))
                    port = p;
            // The thread starts once the socket is listening, so a client that connects before
            // run() gets to its wait is queued rather than refused.
            startThread();
        }
        ~OneRequestServer() override
        {
            // Closing the listener comes first because run() may still be blocked waiting for a
            // connection and does not look at the thread's exit flag. Without it, stopThread would
            // use up its 5 seconds when no client came.
            listener.close();
            stopThread (5000);
        }

        void run() override
        {
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
            if (client == nullptr)
                return;
            juce::String text;
            char buffer[2048];
            // A request can arrive in several pieces, so reading goes on until the blank line that
            // ends the HTTP headers, or until 2 seconds pass without data or the client closes.
            while (! text.contains ("\r\n\r\n") && client->waitUntilReady (true, 2000) == 1)
            {
                // With false the read returns what has arrived so far; true would wait for the
                // full 2048 bytes, which a short request does not fill.
                const int n = client->read (buffer, (int) sizeof (buffer), false);
                if (n <= 0)
                    break;
                text += juce::String::fromUTF8 (buffer, n);
            }
            const juce::String reply ("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
            client->write (reply.toRawUTF8(), (int) reply.getNumBytesAsUTF8());
            // The line is stored after the reply has gone out, so the client can finish before it
            // is there. A test has to join the thread before it reads the line.
            const juce::ScopedLock sl (lock);
            requestLine = text.upToFirstOccurrenceOf ("\r\n", false, false);
        }

        juce::String getRequestLine()
        {
            const juce::ScopedLock sl (lock);
            return requestLine;
        }

        juce::StreamingSocket listener;
        int port = 0;

    private:
        juce::CriticalSection lock;
        juce::String requestLine;
    };
}

TEST_F (InfoWizardControllerTest, ShowsOncePerKeyAndPagesThroughItsPictures)
{
    CanvasDocument doc (120);
    auto* settings = doc.component->getSettings();
    ASSERT_NE (settings, nullptr);

    // The SafePointer becomes null when the panel is deleted, which is how the checks below see
    // that it has closed.
    juce::Component::SafePointer<SxInfoWizardController> tips (
        SxInfoWizardController::open (threePages(), "SelectiveMaskTips", false, "Selective Mask Tips", { 680, 477 }, false));
    ASSERT_NE (tips, nullptr);
    // The default is true here, so a false has to come from a value that opening the panel stored.
    EXPECT_FALSE (settings->getBoolValue ("SxInfoWizardControllerShouldOpen_SelectiveMaskTips", true));
    EXPECT_EQ (tips->getWidth(), 680);
    EXPECT_EQ (tips->getHeight(), 477 + 35);
    EXPECT_EQ (tips->infoButton, nullptr) << "no More Info button asked for";
    ASSERT_EQ (tips->pageDots.size(), 3u);
    ASSERT_TRUE (tips->leftButton != nullptr && tips->rightButton != nullptr);
    EXPECT_FALSE (tips->leftButton->isEnabled());

    // The arrows page through the three pictures; the shown picture is the page's.
    auto pixelShown = [&tips]
    {
        return tips->createComponentSnapshot ({ 100, 100, 1, 1 }).getPixelAt (0, 0);
    };
    const juce::Colour expected[] { juce::Colours::red, juce::Colours::green, juce::Colours::blue };
    for (int page = 0; page < 3; ++page)
    {
        SCOPED_TRACE (page);
        EXPECT_EQ (tips->getCurrentPage(), page);
        const juce::Colour shown = pixelShown();
        // Sums the three channel differences and allows less than 8 for drawing and scaling; red
        // against blue would give 255 + 0 + 255 = 510.
        EXPECT_LT (std::abs (shown.getRed() - expected[page].getRed()) + std::abs (shown.getGreen() - expected[page].getGreen())
                       + std::abs (shown.getBlue() - expected[page].getBlue()), 8) << shown.toString();
        EXPECT_EQ (tips->leftButton->isEnabled(), page > 0);
        EXPECT_EQ (tips->rightButton->isEnabled(), page < 2);
        // The handler is called directly, which passes over the button's enabled state. The third
        // call therefore reaches the panel on the last page and tests its own limit.
        tips->buttonClicked (tips->rightButton);
    }
    EXPECT_EQ (tips->getCurrentPage(), 2) << "no page after the last";
    tips->buttonClicked (tips->leftButton);
    EXPECT_EQ (tips->getCurrentPage(), 1);

    // A click on the page turns it; on the last page it closes the panel.
    tips->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 50.0f, 50.0f }, {}, 1.0f, 0.0f,
                                       0.0f, 0.0f, 0.0f, tips, tips, juce::Time::getCurrentTime(), { 50.0f, 50.0f },
                                       juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ (tips->getCurrentPage(), 2);
    tips->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 50.0f, 50.0f }, {}, 1.0f, 0.0f,
                                       0.0f, 0.0f, 0.0f, tips, tips, juce::Time::getCurrentTime(), { 50.0f, 50.0f },
                                       juce::Time::getCurrentTime(), 1, false));
    pumpFor (50);
    EXPECT_EQ (tips, nullptr);

    // Seen once: only a forced opening shows them again.
    EXPECT_EQ (SxInfoWizardController::open (threePages(), "SelectiveMaskTips", false, {}, { 680, 477 }, false), nullptr);
    juce::Component::SafePointer<SxInfoWizardController> forced (
        SxInfoWizardController::open (threePages(), "SelectiveMaskTips", true, {}, { 680, 477 }, false));
    ASSERT_NE (forced, nullptr);
    forced->inputAttemptWhenModal();
    pumpFor (50);
    EXPECT_EQ (forced, nullptr) << "a click outside closes the panel";
}

TEST_F (InfoWizardControllerTest, SignUpReachesTheConfiguredEndpointWithTheAddressAndTheProgramName)
{
    CanvasDocument doc (120);
    OneRequestServer server;
    ASSERT_NE (server.port, 0);
    auto* settings = doc.component->getSettings();
    settings->setValue (OnlineServiceSettings::kNewsletterSignupAddress, "http://127.0.0.1:" + juce::String (server.port) + "/signup");

    juce::Component::SafePointer<SxInfoWizardController> tips (
        SxInfoWizardController::open (threePages(), "SignUpTips", true, {}, { 680, 477 }, false));
    ASSERT_NE (tips, nullptr);
    auto* field = new juce::TextEditor ("emailField");
    tips->addAndMakeVisible (field);
    tips->emailField = field;
    field->setText ("painter@example.org");

    tips->submitEmail();
    // Waits for run() to finish storing the request line; run() does not check the exit flag, so
    // the request is not cut short.
    server.stopThread (5000);
    const juce::String line = server.getRequestLine();
    EXPECT_TRUE (line.startsWith ("GET /signup?")) << line;
    EXPECT_TRUE (line.contains ("email=painter%40example.org")) << line;
    EXPECT_TRUE (line.contains ("message=" + juce::URL::addEscapeChars (doc.component->getApplicationFolderName(), true))) << line;
    EXPECT_TRUE (settings->getBoolValue ("SxInfoWizardPageSignedUp", false));

    tips->inputAttemptWhenModal();
    pumpFor (50);   // the panel deletes the field with itself
}
