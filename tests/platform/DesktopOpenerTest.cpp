#include "platform/DesktopOpener.h"

#include "tests/support/FakeDesktopPrograms.h"

#include <gtest/gtest.h>

// Each opening hands the folder or page to the programs as one argument, falls
// back to the next program only when one fails, and leaves no process of its own
// behind: the process that ran the programs has ended and no child of the test
// is a zombie.
TEST (DesktopOpenerTest, ProgramsGetTheTargetAsOneArgumentInTurnAndLeaveNoZombie)
{
    const juce::File folder = juce::File::createTempFile ("opened folder's \"name\" $(touch x)");
    ASSERT_TRUE (folder.createDirectory());
    const juce::String page = "https://www.quorvan.example/a page?q='1' & r=$(touch x); echo `id`";

    struct Case
    {
        const char* what;
        std::function<bool()> open;
        std::vector<std::pair<const char*, int>> programs;   // stand-ins and their exit codes
        const char* expectedProgram;                         // the one that must end the chain
        juce::String expectedArgument;
    };
    const Case cases[] = {
        { "a page", [&] { return DesktopOpener::openPage (page); }, { { "xdg-open", 0 }, { "firefox", 0 } }, "xdg-open", page },
        { "a folder", [&] { return DesktopOpener::openFolder (folder); }, { { "xdg-open", 0 } }, "xdg-open", folder.getFullPathName() },
        // xdg-open fails; the next installed program of the list takes the page.
        { "a page after a failing xdg-open",
          [&] { return DesktopOpener::openWith ({ "xdg-open", "no-such-browser", "firefox", "konqueror" }, page.toStdString()); },
          { { "xdg-open", 4 }, { "firefox", 0 }, { "konqueror", 0 } }, "firefox", page },
    };
    for (const Case& c : cases)
    {
        FakeDesktopPrograms fakes;
        for (const auto& [name, code] : c.programs)
            fakes.add (name, code);
        const std::set<int> zombiesBefore = FakeDesktopPrograms::zombieChildren();

        ASSERT_TRUE (c.open()) << c.what;
        const auto run = fakes.waitForRun (c.expectedProgram);
        ASSERT_TRUE (run.has_value()) << c.what;
        EXPECT_EQ (run->arguments, std::vector<std::string> { c.expectedArgument.toStdString() }) << c.what;
        EXPECT_NE (run->parentProcessId, (int) ::getpid()) << c.what << ": the program is not run by this process";
        ASSERT_TRUE (FakeDesktopPrograms::waitUntilEnded (run->parentProcessId)) << c.what;
        EXPECT_EQ (FakeDesktopPrograms::zombieChildren(), zombiesBefore) << c.what << ": a child was left unreaped";

        // Nothing after the program that succeeded was run, nothing was read by a shell.
        for (const auto& [name, code] : c.programs)
            if (juce::String (name) != c.expectedProgram)
                EXPECT_EQ (fakes.wasRun (name), code != 0) << c.what << ": " << name;
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("x").exists()) << c.what;
    }

    // None of the programs installed: nothing is started.
    {
        FakeDesktopPrograms fakes;
        if (! juce::File ("/etc/alternatives/x-www-browser").exists())
            EXPECT_FALSE (DesktopOpener::openPage (page));
        EXPECT_FALSE (DesktopOpener::openWith ({ "no-such-program", "/no/such/path" }, "x"));
    }
    folder.deleteRecursively();
}
