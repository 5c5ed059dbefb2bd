/*
 * Checks the folder names and paths that AppEnvironment reports: its defaults, the environment
 * variables that move its folders, the file names it accepts and a delegate that replaces a
 * default. Variables and delegate are process-wide state, so each test that changes one puts it
 * back before it ends. ScopedEnv does this for variables in its destructor, while the delegate is
 * cleared by hand.
 */
#include "platform/AppEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    /** Points one environment variable somewhere else for the life of a test. */
    class ScopedEnv
    {
    public:
        ScopedEnv (const char* name, const juce::String& value) : variable (name)
        {
            // Copied into a string because the pointer from getenv may not survive the setenv
            // below. The flag keeps a variable that was set but empty apart from one that was
            // unset.
            if (const char* old = std::getenv (name))
                previous = old, hadPrevious = true;
            setenv (name, value.toRawUTF8(), 1);
        }
        ~ScopedEnv()
        {
            if (hadPrevious) setenv (variable, previous.c_str(), 1);
            else unsetenv (variable);
        }
    private:
        // Only the pointer is kept, so the name must outlive the object, as a string literal does.
        const char* variable;
        std::string previous;
        bool hadPrevious = false;
    };

    struct NamedDelegate : AppEnvironmentDelegate
    {
        juce::String getApplicationFolderName() const override { return "Other App"; }
    };
}

TEST (AppEnvironment, DefaultNames)
{
    EXPECT_EQ (AppEnvironment::getApplicationFolderName(), "Quor Velmoria Studio");
    EXPECT_EQ (AppEnvironment::getContentBundleName(), "VelmoriaStudio");
    EXPECT_EQ (AppEnvironment::openContentBundleStream(), nullptr);
}

TEST (AppEnvironment, FoldersFollowTheirOverrides)
{
    juce::TemporaryFile temp;
    const auto root = temp.getFile();
    ScopedEnv appData ("VELMORIA_APPDATA_DIR", root.getChildFile ("appdata").getFullPathName());
    ScopedEnv program ("VELMORIA_PROGRAM_DIR", root.getChildFile ("program").getFullPathName());
    ScopedEnv profile ("VELMORIA_PROFILE_DIR", root.getChildFile ("home").getFullPathName());

    EXPECT_EQ (AppEnvironment::getApplicationDataFolder(),
               root.getChildFile ("appdata").getChildFile ("Quor Velmoria Studio"));
    EXPECT_EQ (AppEnvironment::getProgramFolder(), root.getChildFile ("program"));
    EXPECT_EQ (AppEnvironment::getProfileFolder(), root.getChildFile ("home"));

    ASSERT_TRUE (AppEnvironment::ensureApplicationDataFolder());
    EXPECT_TRUE (AppEnvironment::getApplicationDataFolder().isDirectory());
    // The folder made above leaves root non-empty, and TemporaryFile's own clean-up does not
    // delete a folder with contents.
    root.deleteRecursively();
}

TEST (AppEnvironment, RelativeOverrideIsIgnored)
{
    ScopedEnv program ("VELMORIA_PROGRAM_DIR", "relative/dir");
    EXPECT_TRUE (juce::File::isAbsolutePath (AppEnvironment::getProgramFolder().getFullPathName()));
    // A relative path resolved against the working directory would also be absolute, but would
    // still end in "dir".
    EXPECT_NE (AppEnvironment::getProgramFolder().getFileName(), "dir");
}

TEST (AppEnvironment, DataFileNamesStayInTheFolder)
{
    struct Case { const char* name; bool valid; };
    // A tilde is refused only in front, where JUCE reads it as the home folder on POSIX systems;
    // "a~.tmp" passes.
    const Case cases[] = { { "42.tmp", true }, { "origBeforeEdit.tmp", true }, { "", false }, { ".", false },
                           { "..", false }, { "../x.tmp", false }, { "a/b", false }, { "a\\b", false },
                           { "~x.tmp", false }, { "~", false }, { "a~.tmp", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = AppEnvironment::getApplicationDataFile (c.name);
        EXPECT_EQ (file != juce::File(), c.valid);
        if (c.valid)
            EXPECT_EQ (file.getParentDirectory(), AppEnvironment::getApplicationDataFolder());
    }
}

TEST (AppEnvironment, DelegateReplacesDefaults)
{
    NamedDelegate delegate;
    AppEnvironment::setDelegate (&delegate);
    EXPECT_EQ (AppEnvironment::getApplicationFolderName(), "Other App");
    // NamedDelegate overrides the folder name alone, so the bundle name keeps its default.
    EXPECT_EQ (AppEnvironment::getContentBundleName(), "VelmoriaStudio");
    EXPECT_EQ (AppEnvironment::getApplicationDataFolder().getFileName(), "Other App");
    // The delegate is a local, so it must be unregistered before it goes out of scope.
    AppEnvironment::setDelegate (nullptr);
    EXPECT_EQ (AppEnvironment::getApplicationFolderName(), "Quor Velmoria Studio");
}
