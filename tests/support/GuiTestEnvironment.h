#pragma once

// The framework's GUI services held for the whole run of a test program of the gui
// label, as the program holds them for its whole run; linked into every such test
// program (cmake/Velmoria.cmake).
//
// A framework timer started while the services are down makes a timer thread whose
// start message has nowhere to go: the thread never runs, and it stays the process's
// until the services shut down again. A case without a fixture of its own that wrote
// a settings file (a delayed-save timer) left such a thread behind, and every later
// case of the program that waited on a timer (an activity window's poll, a render's
// progress) waited for ever. Held from the first case to the last, the services are
// never down while a case runs; the fixtures' own holders only count up and down.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>

class GuiTestEnvironment : public ::testing::Environment
{
public:
    /** Starts the services on the main thread, which becomes the message thread. */
    void SetUp() override;

    /** Lets them shut down once no case holds them. */
    void TearDown() override;

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> framework;
};
