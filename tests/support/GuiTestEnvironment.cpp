#include "tests/support/GuiTestEnvironment.h"
#include "tests/support/XErrorsIgnored.h"

void GuiTestEnvironment::SetUp()
{
    framework = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    // A window of another program on the shared test display that had the focus and
    // closed while a case asked for the focus window's parents (a window brought to
    // the front does) was an X error that ended the case's program, or crashed it in
    // its exit.
    ignoreXErrors();
}

void GuiTestEnvironment::TearDown()
{
    framework.reset();
}

namespace
{
    const auto* const guiTestEnvironment = ::testing::AddGlobalTestEnvironment (new GuiTestEnvironment());
}
