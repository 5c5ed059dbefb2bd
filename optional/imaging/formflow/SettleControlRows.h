#pragma once

#include <juce_core/juce_core.h>

class Layer;
class LayerTabPage;

/** The sliders of the settle passes that the form-flow and adaptive-oil effects show in
    three pairs: along bleed and relief blend, reach and passes (1 to 8), edge protection
    and colour tolerance. The captions are shared; each effect gives its own IDs, bound
    values and tooltips. */
struct SettleControlRows
{
    /** One slider: its ID, the value it is bound to and its tooltip. */
    struct Slider
    {
        juce::String id;
        float& value;
        juce::String tooltip;
    };

    Slider bleed, relief, reach, passes, protection, tolerance;

    /** Adds the three pairs to the page, the owner hearing the sliders. */
    void addTo (LayerTabPage& page, Layer& owner) const;
};
