#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class Layer;
class EffectMask;
class SxImageAlphaByte;

/** What the Fill, Clear and Invert buttons of a masked finishing layer do to its
    edits, through the layer's own hooks. */
struct MaskButtonActions
{
    std::function<void()> clearStrokes;        ///< drops the painted strokes and the live stroke
    std::function<void()> invertStrokes;       ///< flips the initial fill and every painted stroke
    std::function<bool()> hasSelectMask;       ///< whether bands or selective-mask outlines exist
    std::function<void()> invertSelectMask;    ///< flips the bands or the outlines
};

/** The mask buttons of a masked finishing layer's page, by component ID.
    "fillButton1"/"fillButton2" and "clearButton1"/"clearButton2": the built mask (when
    there is one) filled with 255 or 0, the initial fill set to match, the selective
    mask, bands and strokes cleared. "invertButton1"/"invertButton2": the built mask
    inverted, the selective mask inverted when there is one, the strokes flipped.
    Each then asks the layer for a full render and records an undo state. Returns
    false, doing nothing, for any other component. */
bool handleMaskButton (const juce::String& componentId, Layer& layer, EffectMask& edits, SxImageAlphaByte* mask,
                       const MaskButtonActions& actions);
