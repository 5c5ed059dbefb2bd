/*
 * Builds a layer's mask from one base and the hand-painted strokes on top. The band rule decides
 * whether the density bands are the base; otherwise the outlines are, and in buildMask the initial
 * fill steps in when there are no outlines either. The same rule steers inversion, so painting and
 * editing agree on which selection is active. Saving records the working size beside the strokes
 * and selection, and loading uses it to map their coordinates to the current size.
 */
#include "layers/mask/EffectMask.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/RowBands.h"

#include <cmath>
#include <cstring>

// Bands that fail the rule are ignored, not merged with the outlines. A single band with no
// outlines is the base under anyBand, but under the other two rules buildMask falls back to the
// initial fill.
bool bandsFormTheBase (const SelectMaskData& outlines, const DensityBandList& bands, MaskBandRule rule) noexcept
{
    switch (rule)
    {
        case MaskBandRule::anyBand:                  return ! bands.empty();
        case MaskBandRule::twoOrMoreBands:           return bands.size() >= 2;
        case MaskBandRule::twoOrMoreBandsInOutlines: return ! outlines.curves.empty() && bands.size() >= 2;
    }
    return false;
}

void paintMaskSelection (const SelectMaskData& outlines, const DensityBandList& bands, MaskBandRule rule,
                         SxImageAlphaByte& mask)
{
    if (mask.pixels == nullptr)
        return;
    if (bandsFormTheBase (outlines, bands, rule))
    {
        renderDensityBands (bands, mask);
        return;
    }
    // The outlines are filled into a cleared mask; the band branch needs no clear because
    // renderDensityBands does its own.
    mask.clear();
    fillMaskCurves (outlines.curves, mask);
}

//==============================================================================
EffectMask::EffectMask (MaskBandRule rule, MaskBandInversion inversion)
    : bandRule (rule), bandInversion (inversion)
{
    resetSelectMaskRecipe (recipe);
}

bool EffectMask::hasSelectMask() const noexcept
{
    return ! selectMask.curves.empty() || bandsFormTheBase();
}

bool EffectMask::bandsFormTheBase() const noexcept
{
    // The leading :: is needed because the member function hides the free one of the same name.
    return ::bandsFormTheBase (selectMask, densityBands, bandRule);
}

bool EffectMask::bandsInverted() const noexcept
{
    // Under withInitialFill the stored flag is not consulted, so flipping initialFill also flips
    // the bands.
    return bandInversion == MaskBandInversion::withInitialFill ? initialFill : densityBandsInverted;
}

void EffectMask::paintSelection (SxImageAlphaByte& mask) const
{
    paintMaskSelection (selectMask, densityBands, bandRule, mask);
}

void EffectMask::paintInitialFill (SxImageAlphaByte& mask) const
{
    if (mask.pixels == nullptr)
        return;
    // Filled in row bands: a fresh full-size mask has its pages first touched on
    // every thread instead of one.
    const std::uint8_t value = initialFill ? 255 : 0;
    const size_t width = (size_t) mask.width;
    runRowBands (mask.height, mask.width, [&mask, value, width] (int firstRow, int endRow)
    {
        // Rows are taken as width bytes each with no padding, and endRow is exclusive, so
        // neighbouring bands do not overlap.
        std::memset (mask.pixels + (size_t) firstRow * width, value, (size_t) (endRow - firstRow) * width);
    });
}

void EffectMask::applyStrokes (SxImageAlphaByte& mask) const
{
    applyManualMaskStrokes (mask, strokes);
}

void EffectMask::buildMask (SxImageAlphaByte& mask) const
{
    if (mask.pixels == nullptr)
        return;

    // Only the bands are inverted as pixels; outlines carry their inversion in each curve's
    // positivePath. The initial fill is used only when neither forms the base.
    if (bandsFormTheBase())
    {
        renderDensityBands (densityBands, mask);
        if (bandsInverted())
            mask.invert();
    }
    else if (! selectMask.curves.empty())
        paintSelection (mask);
    else
        paintInitialFill (mask);

    // Strokes come last so that they edit the finished base and are not touched by the inversion
    // above.
    applyStrokes (mask);
}

//==============================================================================
void EffectMask::save (SxPropertySet& set, int docWidth, int docHeight) const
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

void EffectMask::load (const SxPropertySet& set, int workingWidth, int workingHeight)
{
    // A non-finite size becomes 0, which loadSelection treats as unknown. An infinite one would
    // otherwise pass its positive test and spoil the rescale.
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

    // loadSelection does not touch this flag, so it is read here; a caller that uses loadSelection
    // alone keeps the flag it had.
    densityBandsInverted = set.getIntValue ("DensityBandsInverted", 0) != 0;
    loadSelection (set, stored, working);
}

void EffectMask::saveSelection (SxPropertySet& set) const
{
    // The bands' inversion flag and the image size are not written here, so the caller has to
    // supply the stored size to loadSelection.
    selectMask.save (set, "SelectiveMaskData");
    saveDensityBands (densityBands, set, "DensityBand");
    saveSelectMaskRecipe (recipe, set, "SelectMaskRecipe");
}

void EffectMask::loadSelection (const SxPropertySet& set, const StrokePoint& storedSize, const StrokePoint& workingSize)
{
    selectMask.load (set, "SelectiveMaskData");
    loadDensityBands (densityBands, set, "DensityBand");
    loadSelectMaskRecipe (recipe, set, "SelectMaskRecipe");

    // If either size is unknown, the coordinates stay as they were stored.
    if (storedSize.x > 0.0f && storedSize.y > 0.0f && workingSize.x > 0.0f && workingSize.y > 0.0f)
        rescaleSelection (storedSize, workingSize);
}

void EffectMask::rescale (int fromWidth, int fromHeight, int toWidth, int toHeight)
{
    if (fromWidth < 1 || fromHeight < 1 || toWidth < 1 || toHeight < 1)
        return;
    const StrokePoint from { (float) fromWidth, (float) fromHeight }, to { (float) toWidth, (float) toHeight };
    ManualMaskEdits::rescale (strokes, from, to);
    rescaleSelection (from, to);
}

void EffectMask::rescaleSelection (const StrokePoint& from, const StrokePoint& to)
{
    // The argument order turns round here: this method takes from and then to, while the rescale
    // calls below it take the target size first.
    selectMask.rescale (to, from);
    rescaleDensityBands (densityBands, to, from);
}

//==============================================================================
void EffectMask::invertStrokes()
{
    ManualMaskEdits::invert (strokes, initialFill);
}

void EffectMask::invertSelectMask()
{
    // The recipe tells how the mask was generated, which no longer describes it once it is
    // inverted. After that either the band flag or the curves flip, not both, matching the base
    // that buildMask would pick.
    resetSelectMaskRecipe (recipe);
    if (bandsFormTheBase())
        densityBandsInverted = ! densityBandsInverted;
    else
        for (auto& curve : selectMask.curves)
            curve.positivePath = ! curve.positivePath;
}

void EffectMask::clearSelection()
{
    selectMask.clear();
    destroySelectMaskList (densityBands);
    // Reset with the bands, so that bands generated later do not start out inverted.
    densityBandsInverted = false;
    resetSelectMaskRecipe (recipe);
}

void EffectMask::clearSelectionAndStrokes()
{
    clearSelection();
    strokes.clear();
}

void EffectMask::setSelectMask (const SelectMaskData& data)
{
    // Clearing comes before the copy, so data must not refer to this object's own selectMask,
    // which would be emptied first.
    clearSelectionAndStrokes();
    selectMask = data;
}
