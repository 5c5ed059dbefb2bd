#include "layers/effect/SelectiveMaskState.h"

#include "layers/LayerCallback.h"
#include "layers/LayerTool.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "shading/StrokePointList.h"

void VelmoriaEffect::createSelectiveMaskState()
{
    selective = std::make_unique<SelectiveMaskState>();
}

void VelmoriaEffect::fillSelectiveMask (SxImageAlphaByte& mask) const
{
    selective->paintSelection (mask);
}

void VelmoriaEffect::saveSelectiveMask (SxPropertySet& set) const
{
    selective->saveSelection (set);
}

void VelmoriaEffect::loadSelectiveMask (const SxPropertySet& set, float storedWidth, float storedHeight, int w, int h)
{
    selective->loadSelection (set, { storedWidth, storedHeight }, { (float) w, (float) h });
}

void VelmoriaEffect::rescaleSelectiveMask (const StrokePoint& from, const StrokePoint& to)
{
    selective->rescaleSelection (from, to);
}

//==============================================================================
void VelmoriaEffect::applySelectMask (const SelectMaskData& mask)
{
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
    owner->selectTool (nullptr);
    owner->selectTool (brushOnTool);
    activateTool (brushOnTool);
}
