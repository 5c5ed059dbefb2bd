/*
 * Holds the edits that define a layer's mask and renders them in a fixed order: one base, chosen
 * from density bands, outlines or the initial fill, then the painted strokes on top. buildMask and
 * invertSelectMask both ask bandsFormTheBase, so the selection that gets flipped is the one that
 * gets drawn. Strokes, outlines and bands are in working-image pixels, which is why a saved set
 * carries its size and load maps from it.
 */
#include "finishing/masking/MaskEditData.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"

#include <cmath>

MaskEditData::MaskEditData()
{
    resetSelectMaskRecipe (recipe);
}

bool MaskEditData::hasSelectMask() const noexcept
{
    // Under this rule bands alone don't count, as they can't form the base until an outline
    // exists.
    if (selectionRule == MaskSelectionRule::bandsWithinOutlines)
        return ! selectMask.curves.empty();
    return ! densityBands.empty() || ! selectMask.curves.empty();
}

bool MaskEditData::bandsFormTheBase() const noexcept
{
    // One outline with one band still uses the outline; a second band switches the base to the
    // bands.
    if (selectionRule == MaskSelectionRule::bandsWithinOutlines)
        return ! selectMask.curves.empty() && densityBands.size() >= 2;
    return ! densityBands.empty();
}

void MaskEditData::buildMask (SxImageAlphaByte& mask) const
{
    if (mask.pixels == nullptr)
        return;

    if (bandsFormTheBase())
    {
        renderDensityBands (densityBands, mask);
        if (densityBandsInverted)
            mask.invert();
    }
    else if (! selectMask.curves.empty())
    {
        // The outlines are filled onto zero, so pixels they don't cover stay 0 until the strokes.
        mask.clear();
        fillMaskCurves (selectMask.curves, mask);
    }
    else
        mask.fill (initialFill ? 255 : 0);

    applyManualMaskStrokes (mask, strokes);
}

void MaskEditData::save (SxPropertySet& set, int docWidth, int docHeight) const
{
    set.setInt ("initialFill", initialFill ? 1 : 0);
    set.setFloat ("docSize.x", (float) docWidth);
    set.setFloat ("docSize.y", (float) docHeight);
    ManualMaskEdits::save (strokes, set);
    selectMask.save (set, "SelectiveMaskData");
    saveDensityBands (densityBands, set, "DensityBand");
    set.setInt ("DensityBandsInverted", densityBandsInverted ? 1 : 0);
    saveSelectMaskRecipe (recipe, set, "SelectMaskRecipe");
}

void MaskEditData::load (const SxPropertySet& set, int workingWidth, int workingHeight)
{
    // A NaN or infinite size becomes 0, which makes the mapping of bands and outlines below skip
    // instead of spoiling their coordinates.
    const auto finite = [] (double v) { return std::isfinite (v) ? (float) v : 0.0f; };

    initialFill = set.getIntValue ("initialFill", 1) != 0;
    const float docW = finite (set.getDoubleValue ("docSize.x", 0.0));
    const float docH = finite (set.getDoubleValue ("docSize.y", 0.0));
    const StrokePoint stored { docW, docH }, working { (float) workingWidth, (float) workingHeight };

    ManualMaskEdits::load (strokes, set, stored, working);
    // A stroke stored without its opacity paints nothing (the painting effects read 0.5).
    for (size_t i = 0; i < strokes.size(); ++i)
        if (! set.containsKey ("brushOpacity" + juce::String ((int) i)))
            strokes[i].brushOpacity = 0.0f;

    selectMask.load (set, "SelectiveMaskData");
    loadDensityBands (densityBands, set, "DensityBand");
    densityBandsInverted = set.getIntValue ("DensityBandsInverted", 0) != 0;
    loadSelectMaskRecipe (recipe, set, "SelectMaskRecipe");

    if (docW > 0.0f && docH > 0.0f && workingWidth > 0 && workingHeight > 0)
    {
        // Strokes were given both sizes in their own load, so only bands and outlines are mapped
        // here; these calls take the target size first.
        rescaleDensityBands (densityBands, working, stored);
        selectMask.rescale (working, stored);
    }
}

void MaskEditData::rescale (int fromWidth, int fromHeight, int toWidth, int toHeight)
{
    if (fromWidth < 1 || fromHeight < 1 || toWidth < 1 || toHeight < 1)
        return;
    const StrokePoint from { (float) fromWidth, (float) fromHeight }, to { (float) toWidth, (float) toHeight };
    // The stroke call takes the old size first, the two others the new size first; swapping them
    // would scale the wrong way.
    ManualMaskEdits::rescale (strokes, from, to);
    selectMask.rescale (to, from);
    rescaleDensityBands (densityBands, to, from);
}

void MaskEditData::invertStrokes()
{
    ManualMaskEdits::invert (strokes, initialFill);
}

void MaskEditData::invertSelectMask()
{
    resetSelectMaskRecipe (recipe);
    if (bandsFormTheBase())
        densityBandsInverted = ! densityBandsInverted;
    else
        for (auto& curve : selectMask.curves)
            curve.positivePath = ! curve.positivePath;
}

void MaskEditData::clearSelectionAndStrokes()
{
    selectMask.clear();
    destroySelectMaskList (densityBands);
    densityBandsInverted = false;
    resetSelectMaskRecipe (recipe);
    strokes.clear();
}

void MaskEditData::setSelectMask (const SelectMaskData& data)
{
    selectMask = data;
    // Left in place, a band would take precedence over the new outlines under bandsFirst.
    destroySelectMaskList (densityBands);
    densityBandsInverted = false;
    resetSelectMaskRecipe (recipe);
    strokes.clear();
}

//==============================================================================
SxRef<SxImageAlphaByte>& sharedLiveStrokeImage()
{
    static SxRef<SxImageAlphaByte> image;
    return image;
}

int combineWithLiveStroke (int f, int l, bool paintOn, float opacity) noexcept
{
    // A live value of 0 leaves f unchanged either way; with l 255 and opacity 1, painting on gives
    // 255 and painting off gives 0.
    const auto d = [] (int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; };
    const int stroke = (int) ((float) l * opacity);
    return paintOn ? f + d (stroke * (255 - f)) : d (f * (255 - stroke));
}
