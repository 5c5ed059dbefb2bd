/*
 * Applies a mask button in two places, the pixels of the built mask and the edits kept beside it,
 * before the layer renders and records an undo state; a missing mask or an empty hook just skips
 * its part.
 */
#include "finishing/masking/MaskButtons.h"

#include "layers/mask/EffectMask.h"
#include "layers/Layer.h"

#include "core/raster/SxImageAlphaByte.h"

bool handleMaskButton (const juce::String& id, Layer& layer, EffectMask& edits, SxImageAlphaByte* mask,
                       const MaskButtonActions& actions)
{
    const bool fill = id == "fillButton1" || id == "fillButton2";
    const bool clear = id == "clearButton1" || id == "clearButton2";
    const bool invert = id == "invertButton1" || id == "invertButton2";
    if (! (fill || clear || invert))
        return false;

    if (invert)
    {
        if (mask != nullptr)
            mask->invert();
        // Calling an empty std::function throws, so each hook is tested first.
        if (actions.hasSelectMask != nullptr && actions.hasSelectMask() && actions.invertSelectMask != nullptr)
            actions.invertSelectMask();
        if (actions.invertStrokes != nullptr)
            actions.invertStrokes();
    }
    else
    {
        if (mask != nullptr)
            mask->fill (fill ? 255 : 0);
        // The fill just given to the pixels is recorded too, so the edits describe the same mask
        // once the rest is cleared.
        edits.initialFill = fill;
        edits.clearSelectionAndStrokes();
        if (actions.clearStrokes != nullptr)
            actions.clearStrokes();
    }
    layer.requestFullRender (false);
    layer.pushUndoState();
    return true;
}
