/*
 * Sets up a painting layer whose source image is the picture below it. The constructor installs
 * the traits and then draws a random look over the base's. Loading runs through the base first and
 * then pulls the look values back into range, and the panel is put together from shared control
 * rows and a seed slider. All these paths meet in the one set of look values.
 */
#include "optional/imaging/smudge/SmudgeEffect.h"
#include "layers/effect/PaintingControlRows.h"

#include "layers/LayerControls.h"
#include "layers/RenderRequest.h"

#include "core/system/SharedRandom.h"

#include <cmath>

PaintingEffectTraits SmudgeEffect::traitsRow()
{
    PaintingEffectTraits row;
    row.displayName = "Background Paint";
    row.ellipseTool = false;
    row.overlayTexture = true;
    row.manualBrushScale = 1.25f;   // markedly larger manual dabs
    row.manualBrushOffset = 25.0f;
    return row;
}

SmudgeEffect::SmudgeEffect()
{
    useTraits (traitsRow());
    dependsOnLowerLayers = true;
    // Virtual dispatch inside a constructor stops at this class, so a subclass's randomize would
    // not run here; the qualified name makes that plain.
    SmudgeEffect::randomize();
}

void SmudgeEffect::randomize()
{
    // The base goes first so that the values set below win over its own. A draw of 0.5 gives a
    // variation of 0.425 and a seed of 50.
    VelmoriaEffect::randomize();
    look.strokeFillStyle = 0;
    look.conformToMask = false;
    look.brushThickness = 1.0f;
    look.mVariation = 0.25f + 0.35f * systemRandomFloat();
    look.canvasDepth = 0.25f + 0.35f * systemRandomFloat();
    look.saturation = 0.35f * systemRandomFloat();
    look.bristleDepth = 0.25f + 0.5f * systemRandomFloat();
    look.spill = 0.0f;
    look.bristleStrength = 0.25f + 0.75f * systemRandomFloat();
    look.seed = 100.0f * systemRandomFloat();
    // The constructor comes through here too, so the controls are refreshed only when there are
    // pages.
    if (! tabPages.empty())
        updateControls();
}

SxImageRgbaBytes* SmudgeEffect::selectSourceImage (const RenderRequest& request)
{
    return request.belowImage;
}

//==============================================================================
void SmudgeEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    VelmoriaEffect::loadSettings (set, options);
    clampLookToRanges();
}

void SmudgeEffect::clampLookToRanges()
{
    // The base reads these keys unclamped (other styles stretch some of them); here a
    // stored value beyond a slider, or no number, would paint with strokes the panel
    // can never give back (a stroke size of 1e9 leaves no dab in the picture).
    const auto hold = [] (float& value, float low, float high, float fallback)
    {
        // Infinities take the fallback too, not the nearer bound: a stroke size of 1e9 becomes 1,
        // an infinite or NaN one 0.25.
        value = std::isfinite (value) ? juce::jlimit (low, high, value) : fallback;
    };
    hold (look.mBrushSize, 0.0f, 1.0f, 0.25f);
    hold (look.brushThickness, 0.0f, 1.0f, 0.75f);
    hold (look.seed, 0.0f, 100.0f, 0.0f);
    hold (look.mVariation, 0.0f, 1.0f, 0.125f);
    hold (look.canvasDepth, 0.0f, 1.0f, 0.25f);
    hold (look.overlayStrength, 0.0f, 1.0f, 0.0f);
    hold (look.saturation, 0.0f, 1.0f, 0.0f);
    hold (look.strokeColorShift, 0.0f, 1.0f, 0.0f);
    hold (look.bristleStrength, 0.0f, 1.0f, 0.35f);
    hold (look.bristleDepth, 0.0f, 1.0f, 0.35f);
    hold (look.spill, 0.0f, 1.0f, 0.0f);
    look.strokeFillStyle = juce::jlimit (0, 2, look.strokeFillStyle);
    // The inner jmax keeps the upper limit at 0 when there are no sheets, since jlimit needs a low
    // bound no greater than the high one. With three sheets a stored 7 becomes 2.
    look.brushStyle = juce::jlimit (0, juce::jmax (0, countBrushSheets (*this) - 1), look.brushStyle);
}

//==============================================================================
void SmudgeEffect::createControls()
{
    // Layer's version is named directly, so a createControls of VelmoriaEffect would not run here.
    Layer::createControls();
    auto* page = controlRows.beginAdjustPage();
    if (page == nullptr)
        return;

    using Spec = LayerControlSpec;
    using Row = LayerControlRow;

    const auto& rows = controlRows;
    rows.addStrokeOpeningRows (*page);
    // Any value of the seed range, not a step of it.
    page->addRow (Row::single (Spec::slider ("seedSlider", "Stroke Variation", look.seed,
                                             "Move left to give the strokes an overall different look", 0.0, 100.0, 0.0)), *this);
    rows.addBrushLookRows (*page);
    rows.addArtisticFinishRow (*page);

    page->finishLayout();
    enableDetailControls (true);
    updateControls();
}
