#include "../WidgetTestSupport.h"

#include "widgets/pictures/WidgetPictures.h"

#include <cstdlib>

namespace
{
/** Starts the framework's GUI services once and registers the pictures. */
class WidgetEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The shared colour history and palettes write into the application-data
        // folder: keep them in a folder of the run's own.
        appData.createDirectory();
        setenv ("VELMORIA_APPDATA_DIR", appData.getFullPathName().toRawUTF8(), 1);
        juce::MessageManager::getInstance();
        registerWidgetPictures();
    }

    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
        unsetenv ("VELMORIA_APPDATA_DIR");
        appData.deleteRecursively();
    }

    juce::File appData = juce::File::createTempFile ("finishing_panel_appdata");
};

const auto* const environment = ::testing::AddGlobalTestEnvironment (new WidgetEnvironment());
} // namespace
