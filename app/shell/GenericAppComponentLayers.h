#pragma once

#include "app/shell/GenericAppComponent.h"

/** The main component of a program with a layer stack: it finishes the start-up
    one turn of 100 ms after the window is up (timer 1000; 1 ms for a batch run,
    whose window nobody watches), replaces the first
    tooltips, sends the Info button to the product tips where the product has them,
    and selects all layers through the layer list. Project files and the share
    pop-over of the Save button come with their own parts; until then Save saves
    the painting. Message thread. */
class GenericAppComponentLayers : public GenericAppComponent
{
public:
    GenericAppComponentLayers() = default;

    /** Starts timer 1000 (100 ms, 1 ms in a batch run); its firing runs the
        generic completion. */
    void onInitializeComplete() override;

    /** The final tooltips. */
    void setUpTooltipsAndLayout() override;

    /** "infoButton" opens the product tips when the product has them; everything
        else goes to the generic dispatch. */
    void controlChanged (juce::Component* control) override;

    /** Select All: every row of the layer panel. */
    void selectAll() override;

    /** Stops the timer first; 1000 runs the generic completion, the rest go on. */
    void timerCallback (int timerID) override;
};
