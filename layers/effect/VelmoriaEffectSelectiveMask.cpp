/*
 * Takes a selective mask and its recipe into the effect's selection state, and gives the brush-on
 * tool back to the user when the mask is applied or cancelled.
 */
#include "layers/effect/SelectiveMaskState.h"

#include "layers/LayerCallback.h"
#include "layers/LayerTool.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "shading/StrokePointList.h"

//==============================================================================
void VelmoriaEffect::applySelectMask (const SelectMaskData& mask)
{
    // Applying shares the cancel path because both must bring the brush-on tool back. The old
    // selection is cleared before the new mask is stored.
    selectMaskCancelled();
    selective->clearSelection();
    selective->selectMask = mask;
    requestRender (nullptr);
}

void VelmoriaEffect::setSelectMaskRecipe (const SelectMaskRecipe& recipe)
{
    selective->recipe = recipe;
}

void VelmoriaEffect::selectMaskCancelled()
{
    if (owner == nullptr || brushOnTool == nullptr)
        return;
    // Deselecting first makes the next line a real change of tool even if brushOnTool was already
    // selected.
    owner->selectTool (nullptr);
    owner->selectTool (brushOnTool);
    activateTool (brushOnTool);
}
