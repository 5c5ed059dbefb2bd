/*
 * Answers where the program's folders lie and what its folder and content bundle are called. Names
 * come from the installed delegate or, without one, from a built-in default. Folders come from an
 * environment variable or else from the system's own location. Nothing is cached here, so a path
 * asked for before setDelegate can differ from one asked for afterwards.
 */
#include "platform/AppEnvironment.h"

#include "platform/host/HostFolders.h"

#include <atomic>

juce::String AppEnvironmentDelegate::getApplicationFolderName() const
{
    return AppEnvironment::kApplicationFolderName;
}

juce::String AppEnvironmentDelegate::getContentBundleName() const
{
    return AppEnvironment::kContentBundleName;
}

std::unique_ptr<juce::InputStream> AppEnvironmentDelegate::openContentBundleStream() const
{
    return {};
}

namespace
{
    const AppEnvironmentDelegate defaultDelegate;
    // A borrowed pointer: the atomic lets one thread install a delegate while another asks for it,
    // but does not keep the delegate alive.
    std::atomic<const AppEnvironmentDelegate*> installedDelegate { nullptr };

    /** The folder an environment variable names (by the rule the plug-in uses too),
        else the fallback. */
    juce::File folderFromEnvironment (const char* variable, const juce::File& fallback)
    {
        const auto path = HostFolders::absolutePathFromEnvironment (variable);
        return path.empty() ? fallback : juce::File (juce::String::fromUTF8 (path.c_str()));
    }
}

namespace AppEnvironment
{
    void setDelegate (const AppEnvironmentDelegate* delegate)
    {
        installedDelegate.store (delegate);
    }

    const AppEnvironmentDelegate& getDelegate()
    {
        // Loaded once into d, so a setDelegate (nullptr) arriving between the test and the return
        // can't lead to a null dereference.
        if (auto* d = installedDelegate.load())
            return *d;
        return defaultDelegate;
    }

    juce::String getApplicationFolderName()   { return getDelegate().getApplicationFolderName(); }
    juce::String getContentBundleName()       { return getDelegate().getContentBundleName(); }
    std::unique_ptr<juce::InputStream> openContentBundleStream() { return getDelegate().openContentBundleStream(); }

    juce::File getUserApplicationDataFolder()
    {
        return folderFromEnvironment ("VELMORIA_APPDATA_DIR",
                                      juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
    }

    juce::File getApplicationDataFolder()
    {
        // With VELMORIA_APPDATA_DIR set to /tmp/t and no delegate installed this gives
        // "/tmp/t/Quor Velmoria Studio".
        return getUserApplicationDataFolder().getChildFile (getApplicationFolderName());
    }

    bool isPlainFileName (const juce::String& name)
    {
        // A leading '~' makes juce::File::getChildFile take the name for a path
        // of its own (a home folder, else the working folder).
        if (name.isEmpty() || name == "." || name == ".." || name.startsWithChar ('~'))
            return false;
        // Dots are refused only as the whole name, so "a..b" and ".hidden" pass, while "a/b" and
        // "a\b" fail.
        return ! name.containsAnyOf ("/\\") && ! name.containsChar (0);
    }

    juce::File getApplicationDataFile (const juce::String& fileName)
    {
        // Checked before joining, because getChildFile would follow "../x" out of the folder.
        if (! isPlainFileName (fileName))
            return {};
        return getApplicationDataFolder().getChildFile (fileName);
    }

    bool ensureApplicationDataFolder()
    {
        // A folder that already exists counts as success, so repeated calls do no harm.
        return getApplicationDataFolder().createDirectory().wasOk();
    }

    juce::File getProgramFolder()
    {
        return folderFromEnvironment ("VELMORIA_PROGRAM_DIR",
                                      juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory());
    }

    juce::File getProfileFolder()
    {
        // The same lookup as the plug-in's, so both sides meet in one folder.
        const auto folder = HostFolders::profileFolder();
        return folder.empty() ? juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                              : juce::File (juce::String::fromUTF8 (folder.c_str()));
    }
}
