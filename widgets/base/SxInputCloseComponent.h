#pragma once

#include "widgets/base/SxComponent.h"

/** An overlay that becomes the main component's modal overlay when it is made and
    closes itself when the user clicks outside it.

    On such a click it ends the overlay, tells its modal-input listener, leaves the
    screen and is deleted on the next turn of the message loop (never while the
    click is still being handled). The owner must not use or delete it after the
    notification. */
class SxInputCloseComponent : public SxComponent
{
public:
    /** Begins the modal overlay (alert sound off) through the widget host; without a
        host the component only enters the framework's modal state. */
    explicit SxInputCloseComponent (const juce::String& name);

    /** Ends the overlay, tells the listener, then removes and deletes itself. */
    void modalInputHook() override;

    /** Does nothing. */
    void update() override {}
};
