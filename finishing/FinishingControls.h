#pragma once

#include "layers/LayerControls.h"

class Layer;

/** Helpers every finishing layer's "Adjust" page shares. */
namespace FinishingControls
{
    /** The layer's first tab page, or null before its pages are built. */
    LayerTabPage* firstPage (const Layer& layer);

    /** The first page titled "Adjust", or null without pages. */
    LayerTabPage* beginAdjustPage (Layer& layer);

    /** How a finishing layer's createControls opens: the base controls
        (Layer::createControls), then beginAdjustPage. */
    LayerTabPage* openAdjustPage (Layer& layer);

    /** A rounded action button in the panel's accent colours (outline (69, 69, 69),
        pressed outline (129, 129, 129), fill (79, 195, 212), pressed fill (59, 59, 59)). */
    LayerControlSpec accentButton (const juce::String& id, const juce::String& text, const juce::String& tooltip = {});

    /** A holder row of the ID and height with an accent button of the width centred
        5 px from its top. */
    LayerControlRow centredButtonRow (const juce::String& holderId, int height, const juce::String& buttonId,
                                      const juce::String& text, int buttonWidth, const juce::String& tooltip = {});

    /** The component's ID, empty for none. */
    juce::String idOf (const juce::Component* component);
}
