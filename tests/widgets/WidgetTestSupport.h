#pragma once

#include "widgets/base/SxWidgetHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <vector>

/* The framework started once for the whole test program, the toolkit's pictures
   registered, and a stand-in for the application's main component. */

/** A main component that records what the widgets ask of it. */
class FakeWidgetHost : public SxWidgetHost
{
public:
    FakeWidgetHost()                      { main.setBounds (0, 0, 800, 600); setWidgetHost (this); }
    ~FakeWidgetHost() override            { setWidgetHost (nullptr); }

    juce::Component* getMainComponent() override { return &main; }

    void beginModalOverlay (juce::Component& c, bool shouldPlayAlertSound) override
    {
        events.push_back ("begin:" + c.getName());
        alertSound = shouldPlayAlertSound;
        c.enterModalState (false, nullptr, false);
    }

    void endModalOverlay (juce::Component* c) override
    {
        events.push_back ("end:" + (c != nullptr ? c->getName() : juce::String ("none")));
        if (c != nullptr)
            c->exitModalState (1);
        alertSound = juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0;
    }

    bool isAlertSoundEnabled() override   { return alertSound; }

    void controlChanged (juce::Component* c) override { reports.push_back (c); }

    juce::Component main;
    std::vector<juce::String> events;
    std::vector<juce::Component*> reports;
    bool alertSound = true;
};

/** Runs the message loop for a moment so that posted calls are delivered. */
inline void pumpMessages (int milliseconds = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Paints a component (with its children) into an ARGB image. */
inline juce::Image paintToImage (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}
