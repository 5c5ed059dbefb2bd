#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** What the application shell tells the libraries about itself: the name of its
    folder under the user's application-data folder and the name of the content
    bundle beside the program. The main component installs its own delegate; until
    then the defaults below apply. */
class AppEnvironmentDelegate
{
public:
    virtual ~AppEnvironmentDelegate() = default;

    /** Name of the application's folder inside the user's application-data folder;
        it also names the settings file. */
    virtual juce::String getApplicationFolderName() const;

    /** Name of the content bundle file beside the program, without its extension. */
    virtual juce::String getContentBundleName() const;

    /** A ready stream on the content bundle that replaces the file beside the
        program, owned by the caller; null means "read the file". */
    virtual std::unique_ptr<juce::InputStream> openContentBundleStream() const;
};

/** The application environment: folders and names the program lives in.

    Each folder can be redirected by an environment variable so that tests and
    scripted runs work in a temporary place:
      VELMORIA_APPDATA_DIR  the user's application-data folder
      VELMORIA_PROGRAM_DIR  the folder of the program (content bundle, models)
      VELMORIA_PROFILE_DIR  the user's profile (home) folder
*/
namespace AppEnvironment
{
    /** The application folder name of the program: "Quor Velmoria Studio". */
    inline constexpr const char* kApplicationFolderName = "Quor Velmoria Studio";

    /** The content bundle name of the program: "VelmoriaStudio". */
    inline constexpr const char* kContentBundleName = "VelmoriaStudio";

    /** Installs the delegate that answers for the main component (null restores
        the defaults). The caller keeps ownership and must uninstall it before
        destroying it. */
    void setDelegate (const AppEnvironmentDelegate* delegate);

    /** The delegate in force (never null). */
    const AppEnvironmentDelegate& getDelegate();

    /** See AppEnvironmentDelegate::getApplicationFolderName. */
    juce::String getApplicationFolderName();

    /** See AppEnvironmentDelegate::getContentBundleName. */
    juce::String getContentBundleName();

    /** See AppEnvironmentDelegate::openContentBundleStream. */
    std::unique_ptr<juce::InputStream> openContentBundleStream();

    /** The user's application-data folder (not created). */
    juce::File getUserApplicationDataFolder();

    /** The application's own folder inside the user's application-data folder
        (not created). */
    juce::File getApplicationDataFolder();

    /** A file inside the application's data folder. The name must be a plain
        file name: anything with a path separator or ".." gives an invalid File. */
    juce::File getApplicationDataFile (const juce::String& fileName);

    /** Creates the application's data folder when missing; false when it can't. */
    bool ensureApplicationDataFolder();

    /** The folder the program runs from (where the content bundle and the models lie). */
    juce::File getProgramFolder();

    /** The user's profile (home) folder. */
    juce::File getProfileFolder();

    /** True for a plain file name that stays inside its folder: not empty, no
        path separator, not "." or "..", no leading '~', no NUL. */
    bool isPlainFileName (const juce::String& name);
}
