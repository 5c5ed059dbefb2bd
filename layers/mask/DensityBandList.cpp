/*
 * Stores, loads, rescales and renders a list of selective masks. Rendering gives each band an
 * equal part of the full value and sums the parts, so a pixel's value grows with the number of
 * bands covering it.
 */
#include "layers/mask/DensityBandList.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SxSmartPtr.h"

#include <algorithm>

namespace
{
    // Bounds the loop in loadDensityBands, whatever count the property set holds.
    constexpr int kMaxStoredBands = 1 << 16;
}

void saveDensityBands (const DensityBandList& list, SxPropertySet& set, const juce::String& prefix)
{
    set.setInt (prefix + "Count", (int) list.size());
    for (size_t i = 0; i < list.size(); ++i)
        list[i].save (set, prefix + juce::String ((int) i));
}

void loadDensityBands (DensityBandList& list, const SxPropertySet& set, const juce::String& prefix)
{
    destroySelectMaskList (list);
    const int count = juce::jmin (kMaxStoredBands, set.getStoredCount (prefix + "Count"));
    for (int i = 0; i < count; ++i)
    {
        SelectMaskData band;
        band.load (set, prefix + juce::String (i));
        list.push_back (std::move (band));
    }
}

void rescaleDensityBands (DensityBandList& list, const StrokePoint& toSize, const StrokePoint& fromSize)
{
    for (auto& band : list)
        band.rescale (toSize, fromSize);
}

void renderDensityBands (const DensityBandList& list, SxImageAlphaByte& mask)
{
    mask.clear();
    if (list.empty() || mask.pixels == nullptr)
        return;

    // The list is not empty here, so the division is defined. A band without curves still counts
    // in n and lowers what the others can reach.
    const float weight = 1.0f / (float) list.size();
    auto band = sxAdopt (SxImageAlphaByte::createBlank (mask.width, mask.height));
    const std::size_t n = mask.getPixelCount();
    for (const auto& entry : list)
    {
        // The scratch mask is shared by the bands, so it is wiped to keep one band's coverage out
        // of the next.
        band->clear();
        fillMaskCurves (entry.curves, *band);
        for (std::size_t i = 0; i < n; ++i)
        {
            const int v = band->pixels[i];
            if (v == 0)
                continue;
            // Truncation happens per band, so full cover can end just below 255: two bands give
            // 127 each, 254 together.
            const int scaled = std::min (255, (int) ((float) v * weight));
            mask.pixels[i] = (std::uint8_t) std::min (255, mask.pixels[i] + scaled);
        }
    }
}
