#pragma once

// The framework's GUI services held from a suite's first case to its last. Each case
// still starts them itself (the framework counts the holders of
// ScopedJuceInitialiser_GUI), but they shut down only after the suite's last case:
// a shutdown deletes the framework's font list, and the next start scanned every
// installed font again, a fixed cost that a suite of many cases paid per case.
// A fixture opts in:
//
//     static void SetUpTestSuite()    { SuiteGui::hold(); }
//     static void TearDownTestSuite() { SuiteGui::release(); }

#include <juce_events/juce_events.h>

#include <memory>

class SuiteGui
{
public:
    /** Starts the GUI services (or joins those running) until release. */
    static void hold()    { holder() = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    /** Lets them shut down once no case holds them. */
    static void release() { holder().reset(); }

private:
    static std::unique_ptr<juce::ScopedJuceInitialiser_GUI>& holder()
    {
        static std::unique_ptr<juce::ScopedJuceInitialiser_GUI> h;
        return h;
    }
};
