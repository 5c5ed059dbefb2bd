#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where a panel of the shell goes modal over the window and comes back: the main
    component, which disables its controls while an overlay is up. Message thread. */
class ModalOverlayHost
{
public:
    virtual ~ModalOverlayHost() = default;

    /** The component on show becomes modal over the window (with the alert sound
        when asked); the main controls go off. */
    virtual void beginModalOverlay (juce::Component& component, bool shouldPlayAlertSound) = 0;

    /** Ends the component's modal state; the controls come back once no overlay is left. */
    virtual void endModalOverlay (juce::Component* component) = 0;
};
