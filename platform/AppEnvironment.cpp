#include "platform/AppEnvironment.h"

#include <atomic>
#include <cstdlib>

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
    std::atomic<const AppEnvironmentDelegate*> installedDelegate { nullptr };

    juce::File folderFromEnvironment (const char* variable, const juce::File& fallback)
    {
        if (const char* value = std::getenv (variable))
        {
            const juce::String path = juce::String::fromUTF8 (value);
            if (path.isNotEmpty() && juce::File::isAbsolutePath (path))
                return juce::File (path);
        }
        return fallback;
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
        return getUserApplicationDataFolder().getChildFile (getApplicationFolderName());
    }

    bool isPlainFileName (const juce::String& name)
    {
        if (name.isEmpty() || name == "." || name == "..")
            return false;
        return ! name.containsAnyOf ("/\\") && ! name.containsChar (0);
    }

    juce::File getApplicationDataFile (const juce::String& fileName)
    {
        if (! isPlainFileName (fileName))
            return {};
        return getApplicationDataFolder().getChildFile (fileName);
    }

    bool ensureApplicationDataFolder()
    {
        return getApplicationDataFolder().createDirectory().wasOk();
    }

    juce::File getProgramFolder()
    {
        return folderFromEnvironment ("VELMORIA_PROGRAM_DIR",
                                      juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory());
    }

    juce::File getProfileFolder()
    {
        return folderFromEnvironment ("VELMORIA_PROFILE_DIR",
                                      juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    }
}
