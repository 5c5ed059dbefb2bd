#pragma once

#include "WidgetTestSupport.h"

#include "widgets/pictures/WidgetPictures.h"

/** Starts the framework's GUI services once and registers the pictures: the global
    test environment of every widget test program (registered once per program by
    including this header). */
class WidgetTestEnvironment : public ::testing::Environment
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

inline const auto* const widgetTestEnvironment = ::testing::AddGlobalTestEnvironment (new WidgetTestEnvironment());
