/*
 * Paints in the palette knife style through a wet oil renderer and can settle colour and relief
 * along the image flow. The constructor, reset, randomize and load each let the base class or the
 * knife style set its values first and then apply the adaptive ones. For a render, holdFamilyLooks
 * copies the adaptive values, createSpriteRenderer turns the look into renderer parameters and a
 * flow image, and getRenderedImage widens the region to the whole picture. The follow amount is
 * read through getChainAmount, which limits it, by the controls, the chain parameters and the
 * renderer alike.
 */
#include "optional/imaging/adaptiveoil/AdaptiveOilEffect.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"
#include "optional/imaging/adaptiveoil/AdaptiveOilRenderer.h"

#include "layers/RenderRequest.h"
#include "layers/SettingKeyTable.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "core/system/SharedRandom.h"
#include "gpu/tiled/GpuTiledOperations.h"
#include "shading/SxLight.h"
#include "shading/SxShading.h"

#include <algorithm>
#include <cmath>

namespace
{
    using Look = AdaptiveOilLook;

    /** The look's keys, written after the palette knife's. A set without them loads the
        defaults, except the relief blend, which layers saved before it existed lack: 0. */
    const SettingKeyTable<Look>& lookKeys()
    {
        // The first number is what a missing key loads as and the second is the reset value,
        // followed by the lowest and highest value. They differ only for the relief blend: an
        // older set loads 0 and keeps its look, while a new layer starts at 0.5.
        static const SettingKeyTable<Look> table { {
            { "adaptiveBleed", settingMember<Look, &Look::alongBleed>, StoredAs::real, 0.65, 0.65, 0.0, 1.0 },
            { "adaptiveReach", settingMember<Look, &Look::bleedReach>, StoredAs::real, 0.4, 0.4, 0.0, 1.0 },
            { "adaptiveEdgeProtection", settingMember<Look, &Look::edgeProtection>, StoredAs::real, 0.85, 0.85, 0.0, 1.0 },
            { "adaptiveColorTolerance", settingMember<Look, &Look::colourTolerance>, StoredAs::real, 0.45, 0.45, 0.0, 1.0 },
            { "adaptivePasses", settingMember<Look, &Look::blendPasses>, StoredAs::real, 4.0, 4.0, 1.0, 8.0 },
            { "adaptiveRelief", settingMember<Look, &Look::reliefBlend>, StoredAs::real, 0.0, 0.5, 0.0, 1.0 },
        } };
        return table;
    }

    /** A key earlier versions wrote and nothing reads; a save never carries it on. */
    constexpr const char* retiredContourFillKey = "adaptiveContourFill";

    /** The pass count as the renderer takes it: whole, 1..8 (a value that is no number: 4). */
    int wholePasses (float passes) noexcept
    {
        // Infinity also gives 4 here, not the upper limit of 8.
        if (! std::isfinite (passes))
            return 4;
        // Adding a half before flooring rounds to the nearest whole number: 2.4 gives 2, 2.5 gives
        // 3, and 8 stays 8.
        return (int) std::floor (std::clamp (passes, 1.0f, 8.0f) + 0.5f);
    }

    /** The first light's azimuth and elevation; the default light's when the shading has none. */
    std::pair<float, float> firstLightAngles (const SxShading& shading)
    {
        if (shading.lights.empty() || shading.lights.front() == nullptr)
            return { -0.375f, 0.5f };
        const auto& light = *shading.lights.front();
        // Each angle falls back on its own, so a light with only one unusable angle keeps the
        // other.
        return { std::isfinite (light.azimuth) ? light.azimuth : -0.375f,
                 std::isfinite (light.elevation) ? light.elevation : 0.5f };
    }
}

//==============================================================================
AdaptiveOilEffect::AdaptiveOilEffect()
{
    useTraits (traitsRow());
    // The knife style's values for a new layer go in first; the gloss and follow values below must
    // come after them to be the ones that last.
    PaletteKnifeStyle::applyNewLayerValues (*this);
    macchia.paintGloss = 0.4f;
    macchia.followContours = 0.5f;
    setAdaptiveDefaults();
}

KnifeTraits AdaptiveOilEffect::traitsRow()
{
    // Starts from the palette knife's row, so a change to that effect's traits carries over here
    // except for the four fields set below.
    auto row = PaletteKnifeEffect::traitsRow();
    row.displayName = "Adaptive Oil";
    row.shininess = 14.0f;
    // loadMacchiaBrush hands this trait on to the knife's brush loader, so it affects how the
    // brush is loaded as well.
    row.combinedKnifeAtlas = false;
    row.wetOilRendererAlways = true;
    return row;
}

void AdaptiveOilEffect::setAdaptiveDefaults() noexcept
{
    lookKeys().reset (adaptiveOil);
}

//==============================================================================
void AdaptiveOilEffect::resetToDefaults()
{
    Macchia::resetToDefaults();
    // Same order as in the constructor: base values, knife style values, then this effect's own,
    // each allowed to overwrite the ones before.
    PaletteKnifeStyle::applyResetValues (*this);
    setAdaptiveDefaults();
    macchia.followContours = 0.5f;
    macchia.paintGloss = 0.4f;
}

void AdaptiveOilEffect::randomize()
{
    Macchia::randomize();
    PaletteKnifeStyle::applyRandomValues (*this);
    adaptiveOil.alongBleed = 0.4f + 0.5f * systemRandomFloat();
    adaptiveOil.bleedReach = 0.2f + 0.5f * systemRandomFloat();
    adaptiveOil.edgeProtection = 0.7f + 0.3f * systemRandomFloat();
    adaptiveOil.colourTolerance = 0.25f + 0.4f * systemRandomFloat();
    // The pass count is not drawn at random; each randomized layer gets 4.
    adaptiveOil.blendPasses = 4.0f;
    adaptiveOil.reliefBlend = 0.3f + 0.4f * systemRandomFloat();
    // The outer half maps the draw into the 0..0.5 follow range: a draw of 0 gives 0.25 and a draw
    // of 1 gives 0.475.
    macchia.followContours = (0.5f + 0.45f * systemRandomFloat()) * 0.5f;
}

void AdaptiveOilEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    // Must precede the base class's save, which would otherwise write a follow value outside the
    // range.
    PaletteKnifeStyle::keepChainInRange (macchia);
    Macchia::saveSettings (set, options);
    lookKeys().save (adaptiveOil, set);
    set.removeValue (retiredContourFillKey);
}

void AdaptiveOilEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    Macchia::loadSettings (set, options);
    PaletteKnifeStyle::applyLoadedValues (*this);
    lookKeys().load (adaptiveOil, set);
    // Rounds a stored fractional count, such as 3.6 to 4, so that the slider and the renderer work
    // with the same number.
    adaptiveOil.blendPasses = (float) wholePasses (adaptiveOil.blendPasses);
}

//==============================================================================
StrokeChainParameters AdaptiveOilEffect::getStrokeChainParameters() const
{
    auto p = Macchia::getStrokeChainParameters();
    // Following ends at 0.5, so doubling it spreads the relief over 0..1: an amount of 0.25 gives
    // 0.5 and an amount of 0.5 gives 1.
    p.thinningRelief = std::clamp (2.0f * getChainAmount(), 0.0f, 1.0f);
    p.thinningFullAmount = 0.5f;
    return p;
}

std::vector<BrushStyleEntry> AdaptiveOilEffect::getBrushStyleTable() const
{
    return { { "Velmoria_2_Brushes", "PaletteKnife-1", "PaletteKnife-1_Atlas", 1.118034f, 0.45f, 0.45f } };
}

std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> AdaptiveOilEffect::createSpriteRenderer (const MacchiaRendererSettings& settings)
{
    const auto& sheets = *settings.sheets;
    const auto* canvas = settings.canvas;
    const float canvasScale = settings.canvasScale;
    auto* fadeSheet = settings.fadeSheet;
    auto* normalSheet = settings.normalSheet;
    // The look this picture paints with (its spill already none where the family spills none).
    const auto [azimuth, elevation] = firstLightAngles (*shading);
    const PaintingLook& look = heldLook.look();
    const AdaptiveOilLook& settle = adaptiveOilLook();
    // The elevation goes in by its size alone, so a light at -0.5 renders like one at 0.5.
    auto renderer = std::make_unique<AdaptiveOilRenderer> (sheets, canvas, canvasScale, colorSource.get(), fadeSheet,
                                                           normalSheet, look.spill, azimuth, std::abs (elevation),
                                                           look.bristleDepth * getDepthFactor(), 0xffffffffu);
    renderer->wetness = 0.0f;
    const float follow = getChainAmount();
    renderer->followAmount = follow;
    // At 0.01 or less following counts as off, and the renderer keeps its own refresh and fusion
    // settings.
    if (follow > 0.01f)
    {
        renderer->alwaysRefreshWetCanvas = true;
        // This interval holds for the automatic strokes; drawManualDabs lowers it to 1 before the
        // user's own dabs are drawn.
        renderer->wetCanvasRefreshInterval = 4;
        renderer->reliefFusion = getStrokeChainParameters().unused;
    }
    // Set outside the settling block below, so the renderer gets a usable value even when no flow
    // image is made; a value that is not finite counts as 0.
    renderer->reliefBlend = std::isfinite (settle.reliefBlend) ? std::clamp (settle.reliefBlend, 0.0f, 1.0f) : 0.0f;

    if (colorSource != nullptr && settle.settles())
    {
        // A failed allocation is not an error: the adaptive parameters are then not set and the
        // picture is painted without settling.
        SxRef<SxImageRgbaBytes> flow (SxImageRgbaBytes::tryCreateBlank (colorSource->width, colorSource->height));
        if (flow != nullptr)
        {
            const ScopedPhase phase ("flow image");
            // The angle step overwrites the image it is given, so it works on a copy and
            // colorSource keeps its colours for the painting.
            flow->copyPixelsFrom (*colorSource);
            gpuStructureTensorAngles (*flow, 0.0f, 1.75f, false);
            AdaptiveOilSettings settling;
            settling.bleed = settle.alongBleed;
            settling.reach = settle.bleedReach;
            settling.protection = settle.edgeProtection;
            settling.tolerance = settle.colourTolerance;
            settling.passes = wholePasses (settle.blendPasses);
            // release gives up the local reference, so the flow image now belongs to the renderer
            // and must not be used here afterwards.
            renderer->setAdaptiveParameters (flow.release(), settling);
        }
    }
    return renderer;
}

void AdaptiveOilEffect::holdFamilyLooks (PaintingLook& heldBase)
{
    Macchia::holdFamilyLooks (heldBase);
    // A copy by value: slider changes made to adaptiveOil after this point do not reach the held
    // look.
    renderAdaptiveOilLook = adaptiveOil;
}

void AdaptiveOilEffect::drawManualDabs (const RenderRequest& request)
{
    // With an interval of 1 the wet canvas is refreshed for each dab, so overlapping manual dabs
    // pick up the paint just laid. The cast gives null for a missing renderer or one of another
    // kind, and the step is skipped.
    if (auto* wet = dynamic_cast<SpriteRendererWetOilBrush*> (spriteRenderer.get()))
        wet->wetCanvasRefreshInterval = 1;
    Macchia::drawManualDabs (request);
}

//==============================================================================
SxImageRgbaBytes* AdaptiveOilEffect::getRenderedImage (const RenderRequest& request)
{
    // Without an image below there are no bounds to widen the region to, so the request goes on
    // unchanged.
    if (request.belowImage == nullptr)
        return Macchia::getRenderedImage (request);
    // Settled paint reaches across any region's edge: the whole picture is lit again.
    RenderRequest whole = request;
    whole.region = request.belowImage->getPixelRect();
    return Macchia::getRenderedImage (whole);
}

//==============================================================================
float AdaptiveOilEffect::getChainAmount() const
{
    // Limits the value on reading, so callers get an amount in range even while the setting itself
    // is not.
    return PaletteKnifeStyle::chainRange (macchiaLook().followContours);
}

SxImageRgbaBytes* AdaptiveOilEffect::loadNormalMapImage() const
{
    // The knife's own normal map comes first; the base class loads one only when the knife has
    // none to give.
    if (auto* normals = knife.takeNormalMap())
        return normals;
    return Macchia::loadNormalMapImage();
}

MacchiaBrush AdaptiveOilEffect::loadMacchiaBrush (const RenderRequest&) const
{
    // The request is not used: the brush depends only on the style table, the traits and the two
    // names given here.
    return knife.loadBrush ({ getBrushStyleTable(), traits().combinedKnifeAtlas, { "PaletteKnife-1", "Flat-1" } });
}
