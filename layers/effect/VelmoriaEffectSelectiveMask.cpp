#include "layers/effect/SelectiveMaskState.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"

void VelmoriaEffect::createSelectiveMaskState()
{
    selective = std::make_unique<SelectiveMaskState>();
}

void VelmoriaEffect::fillSelectiveMask (SxImageAlphaByte&) const {}
void VelmoriaEffect::saveSelectiveMask (SxPropertySet&) const {}
void VelmoriaEffect::loadSelectiveMask (const SxPropertySet&, float, float, int, int) {}
void VelmoriaEffect::rescaleSelectiveMask (const StrokePoint&, const StrokePoint&) {}
void VelmoriaEffect::writePointList (SxPropertySet&, const juce::String&, const std::vector<StrokePoint>&) {}
void VelmoriaEffect::readPointList (const SxPropertySet&, const juce::String&, std::vector<StrokePoint>& points) { points.clear(); }
void VelmoriaEffect::applySelectMask (const SelectMaskData&) {}
void VelmoriaEffect::setSelectMaskRecipe (const SelectMaskRecipe&) {}
void VelmoriaEffect::selectMaskCancelled() {}
