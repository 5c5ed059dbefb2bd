#include "tests/support/GuiTestEnvironment.h"

void GuiTestEnvironment::SetUp()
{
    framework = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
}

void GuiTestEnvironment::TearDown()
{
    framework.reset();
}

namespace
{
    const auto* const guiTestEnvironment = ::testing::AddGlobalTestEnvironment (new GuiTestEnvironment());
}
