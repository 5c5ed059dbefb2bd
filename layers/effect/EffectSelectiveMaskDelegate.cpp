/*
 * Passes the selective-mask wizard's results to the effect and returns the canvas to the brush-on
 * tool, on applying a mask as well as on cancelling.
 */
#include "layers/effect/EffectSelectiveMaskDelegate.h"

#include "layers/effect/SelectiveMaskState.h"
#include "layers/LayerCallback.h"
#include "layers/LayerTool.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "shading/StrokePointList.h"

void EffectSelectiveMaskDelegate::applySelectMask (const SelectMaskData& mask)
{
    if (effect.traits().appliedMaskSelectsMaskFill)
        effect.look.strokeFillStyle = 2;
    selectMaskCancelled();
    auto& selective = effect.getSelectiveMask();
    // The old selection is cleared before the new mask is stored, so the clearing cannot touch the
    // new one.
    selective.clearSelection();
    selective.selectMask = mask;
    effect.requestRender (nullptr);
}

void EffectSelectiveMaskDelegate::setSelectMaskRecipe (const SelectMaskRecipe& recipe)
{
    effect.getSelectiveMask().recipe = recipe;
}

void EffectSelectiveMaskDelegate::selectMaskCancelled()
{
    auto* owner = effect.getOwner();
    if (owner == nullptr || effect.brushOnTool == nullptr)
        return;
    // Dropping the current tool first makes the brush-on tool selected afresh even if it already
    // was current.
    owner->selectTool (nullptr);
    owner->selectTool (effect.brushOnTool);
    effect.activateTool (effect.brushOnTool);
}

void EffectSelectiveMaskDelegate::controlChanged (juce::Component* component)
{
    effect.controlChanged (component);
}
