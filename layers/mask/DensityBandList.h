#pragma once

#include "layers/mask/SelectMaskData.h"

#include <juce_core/juce_core.h>

#include <vector>

class SxImageAlphaByte;
class SxPropertySet;

/** Several selective masks ("bands") rendered together into one graded density
    mask. Stored under a key prefix P as P + "Count" and P + "0", P + "1" ...,
    each band in the stored form of SelectMaskData. */
using DensityBandList = std::vector<SelectMaskData>;

/** Writes the count and every band under the prefix. */
void saveDensityBands (const DensityBandList& list, SxPropertySet& set, const juce::String& prefix);

/** Destroys the old bands, then reads the stored bands under the prefix (the
    count is read up to 65536). */
void loadDensityBands (DensityBandList& list, const SxPropertySet& set, const juce::String& prefix);

/** SelectMaskData::rescale on every band. */
void rescaleDensityBands (DensityBandList& list, const StrokePoint& toSize, const StrokePoint& fromSize);

/** Clears the mask, then adds each band's curves (filled as fillMaskCurves does,
    every non-zero value v scaled to trunc(v / n) for n bands) into it, saturating
    at 255. Strokes of a band are not drawn. Three bands give 85, 170 and 255 for
    pixels covered by one, two or three of them. */
void renderDensityBands (const DensityBandList& list, SxImageAlphaByte& mask);
