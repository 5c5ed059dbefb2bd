// The end of the program's message loop after a quit asked for at the end of a
// callback that ran a modal loop of its own, as the quit question's "Save" does
// (its answer runs the file chooser, then quits).

#include "app/shell/window/QuitRequest.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
    /** An application object that is never run: the quit is asked of the
        framework's loop, which the test runs itself. */
    struct IdleApplication : juce::JUCEApplicationBase
    {
        const juce::String getApplicationName() override { return "QuitRequestTest"; }
        const juce::String getApplicationVersion() override { return "1"; }
        bool moreThanOneInstanceAllowed() override { return true; }
        void initialise (const juce::String&) override {}
        void shutdown() override {}
        void anotherInstanceStarted (const juce::String&) override {}
        void systemRequestedQuit() override {}
        void suspended() override {}
        void resumed() override {}
        void unhandledException (const std::exception*, const juce::String&, int) override {}
    };

    /** Runs the framework's loop with one message that first runs a nested loop
        (a modal chooser's) and then asks to quit; ends the process with 0 once the
        loop returns. A loop left asleep (as the framework's own quit leaves it
        here) is ended by the alarm, and the test fails. */
    [[noreturn]] void quitAfterANestedLoop()
    {
        ::alarm (20);
        const juce::ScopedJuceInitialiser_GUI framework;
        IdleApplication application;
        juce::MessageManager::callAsync ([]
                                         {
                                             juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
                                             QuitRequest::post();
                                         });
        juce::MessageManager::getInstance()->runDispatchLoop();
        std::_Exit (QuitRequest::wasPosted() ? 0 : 3);
    }
}

TEST (QuitRequestTest, TheLoopEndsWhenTheQuitFollowsANestedLoop)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (quitAfterANestedLoop(), testing::ExitedWithCode (0), "");
}

TEST (QuitRequestTest, NothingHappensWithoutAnApplicationObject)
{
    QuitRequest::post();
    EXPECT_FALSE (QuitRequest::wasPosted());
}
