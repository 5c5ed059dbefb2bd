#include "../WidgetTestSupport.h"

#include "widgets/pictures/WidgetPictures.h"

namespace
{
/** Starts the framework's GUI services once and registers the pictures. */
class WidgetEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        registerWidgetPictures();
    }

    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment (new WidgetEnvironment());
} // namespace
