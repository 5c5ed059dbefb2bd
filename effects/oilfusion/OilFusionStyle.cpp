/*
 * Holds what the oil-fusion effects have in common, as functions over an effect and look passed
 * in: starting, reset and random values, saved keys, the renderer and the control page. The paths
 * that set, load or save values also reset the chain tuning, and followContours is kept within
 * 0..0.5. createRenderer turns the look into renderer settings and adds the guide images only when
 * blending or relief fusion is on. It reads the stroke coherence and edge fields at that moment,
 * so they have to be filled beforehand to have a say in the gating.
 */
#include "effects/oilfusion/OilFusionStyle.h"
#include "effects/finedetail/FineDetailPaint.h"
#include "effects/oilfusion/OilFusionGuides.h"
#include "effects/macchia/Macchia.h"

#include "layers/LayerControls.h"
#include "layers/SettingKeyTable.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "gpu/SpriteRendererWetOilBrush.h"
#include "gpu/tiled/GpuTiledOperations.h"
#include "imaging/fields/StrokeFields.h"

#include <algorithm>
#include <cmath>

namespace
{
    using Look = OilFusionLook;

    /** The look's keys, written after the knife's. The keys without a field are always
        written as 0: they steered passes the renderer no longer has. A missing key or
        one that is no number loads a new layer's value. */
    const SettingKeyTable<Look>& lookKeys()
    {
        // Reset, save and load all go through this one table, so a setting's key and its default
        // values cannot drift apart between them.
        static const SettingKeyTable<Look> table { {
            { "blendAcross", settingMember<Look, &Look::blendAcross>, StoredAs::real, 0.55, 0.55 },
            { "blendStreak", nullptr, StoredAs::real },
            { "reliefFusion", settingMember<Look, &Look::reliefFusion>, StoredAs::real, 0.35, 0.35 },
            { "alongBleed", nullptr, StoredAs::real },
            { "colorCouple", nullptr, StoredAs::real },
            { "fingerWidth", nullptr, StoredAs::real },
            { "reliefDrag", nullptr, StoredAs::real },
            { "furrowStrength", nullptr, StoredAs::real },
        } };
        return table;
    }
}

//==============================================================================
void OilFusionStyle::resetLook (OilFusionLook& look)                           { lookKeys().reset (look); }
void OilFusionStyle::saveLook (const OilFusionLook& look, SxPropertySet& set)  { lookKeys().save (look, set); }
void OilFusionStyle::loadLook (OilFusionLook& look, const SxPropertySet& set)  { lookKeys().load (look, set); }

void OilFusionStyle::applyNewLayerValues (Macchia& e, OilFusionLook& look)
{
    resetLook (look);
    e.resetChainTuning();
    PaletteKnifeStyle::keepChainInRange (e.macchia);
}

void OilFusionStyle::applyResetValues (Macchia& e, OilFusionLook& look)
{
    applyNewLayerValues (e, look);
    // Only a reset sets these two; a new layer keeps the chain value it already has, clamped, and
    // its own gloss.
    e.macchia.followContours = 0.325f;
    e.macchia.paintGloss = 0.4f;
}

void OilFusionStyle::applyRandomValues (Macchia& e, OilFusionLook& look)
{
    // Draws blendAcross from 0.35 to 0.85 and, below, reliefFusion from 0.2 to 0.6, so both
    // effects stay visible without reaching full strength.
    look.blendAcross = 0.35f + 0.5f * systemRandomFloat();
    look.reliefFusion = 0.2f + 0.4f * systemRandomFloat();
    e.resetChainTuning();
    // Gives 0.25 to 0.475, which already lies inside the chain range and needs no clamp.
    e.macchia.followContours = (0.5f + 0.45f * systemRandomFloat()) * 0.5f;
}

void OilFusionStyle::prepareSave (Macchia& e) noexcept
{
    PaletteKnifeStyle::keepChainInRange (e.macchia);
    e.resetChainTuning();
}

void OilFusionStyle::applyLoadedValues (Macchia& e) noexcept
{
    e.resetChainTuning();
    PaletteKnifeStyle::keepChainInRange (e.macchia);
}

OilFusionLook OilFusionStyle::detailLook (const Macchia& e, const OilFusionLook& look)
{
    // Works on a copy of the live looks with the given oil look put in; FineDetailPaint adapts the
    // set to the effect's detail traits and only the oil part is returned.
    auto looks = e.liveDetailLooks();
    looks.oilFusion = look;
    return FineDetailPaint (looks, e.detailTraits()).oilFusion;
}

//==============================================================================
StrokeChainParameters OilFusionStyle::thinChains (StrokeChainParameters p, float amount) noexcept
{
    // The comparison is false for NaN, which therefore gives 0 like any negative amount; amounts
    // above 1 count as 1.
    p.thinningRelief = amount > 0.0f ? std::min (amount, 1.0f) : 0.0f;
    return p;
}

void OilFusionStyle::prepareManualDabs (SpriteRenderer2ColorBrush* renderer)
{
    // Replaces the interval of 4 that createRenderer may have set. The cast yields null for a
    // missing renderer or one of another kind, and then nothing is changed.
    if (auto* wet = dynamic_cast<SpriteRendererWetOilBrush*> (renderer))
        wet->wetCanvasRefreshInterval = 1;
}

std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> OilFusionStyle::createRenderer (const MacchiaRendererSettings& settings,
                                                                                                   const RendererInputs& in)
{
    const auto& own = in.look;
    // The slider's full strength is 0.3 here, so the default of 0.55 gives 0.165. A value that is
    // not finite counts as 0 instead of reaching the renderer.
    const float cross = 0.3f * juce::jlimit (0.0f, 1.0f, std::isfinite (own.blendAcross) ? own.blendAcross : 0.0f);
    auto* colorSource = in.colours;

    auto renderer = std::make_unique<SpriteRendererWetOilBrush> (*settings.sheets, settings.canvas, settings.canvasScale, colorSource,
                                                                 settings.fadeSheet, settings.normalSheet, in.spill, in.light.azimuth,
                                                                 std::abs (in.light.elevation), in.depth, 0xffffffffu);
    renderer->wetness = 0.0f;
    renderer->patternEnabled = true;
    renderer->patternWidth = 0.0f;
    renderer->setPatternBoosts (in.row->patternParticipationBoost, in.row->patternReachBoost, in.row->patternOverlapRelaxation);

    // Chain amounts up to 0.01 count as off and leave the renderer's own refresh settings and
    // reliefFusion as constructed.
    if (in.chainAmount > 0.01f)
    {
        renderer->alwaysRefreshWetCanvas = true;
        renderer->wetCanvasRefreshInterval = 4;
        renderer->reliefFusion = in.chainFusion;
    }

    // After the factor of 0.3, blendAcross has to exceed about 0.033 to count. Without a colour
    // source there is no flow to derive, so the renderer goes without guides.
    if ((cross > 0.01f || own.reliefFusion > 0.01f) && colorSource != nullptr)
    {
        SxRef<SxImageRgbaBytes> flow (SxImageRgbaBytes::tryCreateBlank (colorSource->width, colorSource->height));
        if (flow != nullptr)
        {
            // The tensor step overwrites the image it is given, so it runs on a copy and the
            // colour source keeps its pixels.
            flow->copyPixelsFrom (*colorSource);
            gpuStructureTensorAngles (*flow, 0.0f, 1.75f, false);
            // Has to be built before the next line, where release() hands the flow image over and
            // leaves this reference empty.
            renderer->setStripeImage (buildStripeImage (flow.get()));
            renderer->setTensorField (flow.release(), 0.0f);
            renderer->bleedInvSigma = 1.0f / 0.35f;
            renderer->setCrossBleedAndStreak (cross, 0.2f);
            // Null when a field is missing or saturated, so the renderer may be left with stripes
            // but no gating.
            renderer->setGatingImage (buildGatingImage (strokeCoherenceField.get(), strokeEdgeField.get()));
            renderer->setFieldStrength (own.reliefFusion);
            renderer->reliefDrag = 0.0f;
        }
    }
    return renderer;
}

//==============================================================================
void OilFusionStyle::addControls (LayerTabPage& page, Layer& owner, OilFusionLook& look, int* strokeMix)
{
    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
    // A null setting, as Oil Fusion passes, gives no row. Otherwise the segment edits the caller's
    // integer, 0 for dabs only and 1 for knife strokes mixed in.
    if (strokeMix != nullptr)
        page.addRow (Row::single (Spec::segments ("knifeMixSegment", "Stroke Mix", *strokeMix, { "Macchia", "Macchia + Knife" },
                                                  {}, "Include Palette Knife strokes alongside Macchia strokes")).atTop(),
                     owner);
    // Matches the range getChainAmount clamps to, so no slider position is without effect. The
    // slider itself comes from Macchia's controls, which must exist by now.
    page.setSliderRange ("followContoursSlider", 0.0, 0.5, 0.01);
    page.addRow (Row::pair (Spec::slider ("blendAcrossSlider", "Blend Across", look.blendAcross,
                                          "Pulls wet paint across neighboring strokes; full strength is 30% of the "
                                          "original maximum"),
                            Spec::slider ("reliefFusionSlider", "Relief Fusion", look.reliefFusion,
                                          "Melts the 3D ridges between neighboring strokes so their shadows stop "
                                          "drawing seam lines")), owner);
    page.finishLayout();
}

void OilFusionStyle::createControls (Macchia& effect, OilFusionLook& look, int* strokeMix)
{
    // Writes the clamped value back before the controls are built, so that the slider starts from
    // a value inside its range.
    effect.macchia.followContours = effect.getChainAmount();
    effect.resetChainTuning();
    PaletteKnifeStyle::limitChainValue (effect);
    // The qualified name bypasses virtual dispatch; a plain call would reach the effect's
    // override, which calls this function again without end.
    effect.Macchia::createControls();
    PaletteKnifeStyle::limitChainSlider (effect.controlRows.firstPage());

    if (auto* page = effect.controlRows.firstPage())
    {
        addControls (*page, effect, look, strokeMix);
        effect.enableDetailControls (true);
    }
}
