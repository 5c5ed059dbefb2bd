#include "layers/effect/SelectiveMaskState.h"

#include "layers/LayerCallback.h"
#include "layers/LayerTool.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "shading/StrokePointList.h"

void VelmoriaEffect::createSelectiveMaskState()
{
    selective = std::make_unique<SelectiveMaskState>();
    resetSelectMaskRecipe (selective->recipe);
}

void VelmoriaEffect::fillSelectiveMask (SxImageAlphaByte& mask) const
{
    if (selective->bands.size() >= 2)
        renderDensityBands (selective->bands, mask);
    else
        fillMaskCurves (selective->mask.curves, mask);
}

void VelmoriaEffect::saveSelectiveMask (SxPropertySet& set) const
{
    selective->mask.save (set, "SelectiveMaskData");
    saveDensityBands (selective->bands, set, "DensityBand");
    saveSelectMaskRecipe (selective->recipe, set, "SelectMaskRecipe");
}

void VelmoriaEffect::loadSelectiveMask (const SxPropertySet& set, float storedWidth, float storedHeight, int w, int h)
{
    StrokePoint from, to;
    from.x = storedWidth;
    from.y = storedHeight;
    to.x = (float) w;
    to.y = (float) h;
    const bool rescale = storedWidth > 0.0f && storedHeight > 0.0f && w > 0 && h > 0;

    selective->mask.load (set, "SelectiveMaskData");
    if (rescale)
        selective->mask.rescale (to, from);
    loadDensityBands (selective->bands, set, "DensityBand");
    if (rescale)
        rescaleDensityBands (selective->bands, to, from);
    loadSelectMaskRecipe (selective->recipe, set, "SelectMaskRecipe");
}

void VelmoriaEffect::rescaleSelectiveMask (const StrokePoint& from, const StrokePoint& to)
{
    selective->mask.rescale (to, from);
    rescaleDensityBands (selective->bands, to, from);
}

//==============================================================================
void VelmoriaEffect::applySelectMask (const SelectMaskData& mask)
{
    selectMaskCancelled();
    selective->mask = mask;
    destroySelectMaskList (selective->bands);
    resetSelectMaskRecipe (selective->recipe);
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
