#include "effects/oilfusion/OilFusionEffect.h"
#include "effects/finedetail/FineDetailPaint.h"
#include "effects/oilfusion/OilFusionGuides.h"
#include "gpu/SpriteRendererWetOilBrush.h"

#include "layers/SettingKeyTable.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "gpu/tiled/GpuTiledOperations.h"
#include "imaging/fields/StrokeFields.h"
#include "shading/SxLight.h"
#include "shading/SxShading.h"

#include <cmath>

namespace
{
    using Look = OilFusionLook;

    /** The look's keys, written after the knife's. The keys without a field are always
        written as 0: they steered passes the renderer no longer has. A missing key or
        one that is no number loads a new layer's value. */
    const SettingKeyTable<Look>& lookKeys()
    {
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

OilFusionEffect::OilFusionEffect()
{
    useTraits (traitsRow());
    applyOilDefaults();
}

KnifeTraits OilFusionEffect::traitsRow()
{
    auto row = PaletteKnifeEffect::traitsRow();
    row.displayName = "Oil Fusion";
    row.shininess = 14.0f;
    row.wetOilRendererAlways = true;
    return row;
}

void OilFusionEffect::applyOilDefaults() noexcept
{
    lookKeys().reset (*this);
    resetChainTuning();
    keepChainInRange();
}

//==============================================================================
void OilFusionEffect::resetToDefaults()
{
    PaletteKnifeEffect::resetToDefaults();
    applyOilDefaults();
    followContours = 0.325f;
    paintGloss = 0.4f;
}

void OilFusionEffect::randomize()
{
    PaletteKnifeEffect::randomize();
    blendAcross = 0.35f + 0.5f * systemRandomFloat();
    reliefFusion = 0.2f + 0.4f * systemRandomFloat();
    resetChainTuning();
    followContours = (0.5f + 0.45f * systemRandomFloat()) * 0.5f;
}

void OilFusionEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    keepChainInRange();
    resetChainTuning();
    PaletteKnifeEffect::saveSettings (set, options);
    lookKeys().save (*this, set);
}

void OilFusionEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    lookKeys().load (*this, set);
    PaletteKnifeEffect::loadSettings (set, options);
    resetChainTuning();
    keepChainInRange();
}

//==============================================================================
StrokeChainParameters OilFusionEffect::getStrokeChainParameters() const
{
    auto p = PaletteKnifeEffect::getStrokeChainParameters();
    const float amount = getChainAmount();
    p.thinningRelief = amount > 0.0f ? std::min (amount, 1.0f) : 0.0f;
    return p;
}

MacchiaBrush OilFusionEffect::loadMacchiaBrush (const RenderRequest& request) const
{
    auto brush = PaletteKnifeEffect::loadMacchiaBrush (request);
    brush.sheet.density *= 1.118034f;   // sqrt (1.25)
    scaleDetailBrush (brush);
    return brush;
}

void OilFusionEffect::enforceDetailSettings()
{
    PaletteKnifeEffect::enforceDetailSettings();
    if (! isFineDetail())
        return;
    auto looks = liveDetailLooks();
    looks.oilFusion = *this;
    static_cast<OilFusionLook&> (*this) = FineDetailPaint (looks, detailTraits()).oilFusion;
}

void OilFusionEffect::holdFamilyLooks (PaintingLook& heldBase)
{
    PaletteKnifeEffect::holdFamilyLooks (heldBase);
    renderOilFusionLook = *this;
    if (! isFineDetail())
        return;
    auto looks = liveDetailLooks();
    looks.oilFusion = renderOilFusionLook;
    renderOilFusionLook = FineDetailPaint (looks, detailTraits()).oilFusion;
}


void OilFusionEffect::drawManualDabs (const RenderRequest& request)
{
    if (auto* wet = dynamic_cast<SpriteRendererWetOilBrush*> (spriteRenderer.get()))
        wet->wetCanvasRefreshInterval = 1;
    PaletteKnifeEffect::drawManualDabs (request);
}

std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> OilFusionEffect::createSpriteRenderer (const MacchiaRendererSettings& settings)
{
    const auto& sheets = *settings.sheets;
    const auto* canvas = settings.canvas;
    const float canvasScale = settings.canvasScale;
    auto* fadeSheet = settings.fadeSheet;
    auto* normalSheet = settings.normalSheet;
    const auto& own = oilFusionLook();
    const float cross = 0.3f * juce::jlimit (0.0f, 1.0f, std::isfinite (own.blendAcross) ? own.blendAcross : 0.0f);

    const auto [azimuth, elevation] = paintingLight();

    auto renderer = std::make_unique<SpriteRendererWetOilBrush> (sheets, canvas, canvasScale, colorSource.get(), fadeSheet, normalSheet,
                                                                 paintingLook().spill * getSpillFactor(), azimuth, std::abs (elevation),
                                                                 paintingLook().bristleDepth * getDepthFactor(), 0xffffffffu);
    renderer->wetness = 0.0f;
    renderer->patternEnabled = true;
    renderer->patternWidth = 0.0f;
    renderer->setPatternBoosts (getPatternParticipationBoost(), getPatternReachBoost(), getPatternOverlapRelaxation());

    if (getChainAmount() > 0.01f)
    {
        renderer->alwaysRefreshWetCanvas = true;
        renderer->wetCanvasRefreshInterval = 4;
        renderer->reliefFusion = getStrokeChainParameters().unused;
    }

    if ((cross > 0.01f || own.reliefFusion > 0.01f) && colorSource != nullptr)
    {
        SxRef<SxImageRgbaBytes> flow (SxImageRgbaBytes::tryCreateBlank (colorSource->width, colorSource->height));
        if (flow != nullptr)
        {
            flow->copyPixelsFrom (*colorSource);
            gpuStructureTensorAngles (*flow, 0.0f, 1.75f, false);
            renderer->setStripeImage (buildStripeImage (flow.get()));
            renderer->setTensorField (flow.release(), 0.0f);
            renderer->bleedInvSigma = 1.0f / 0.35f;
            renderer->setCrossBleedAndStreak (cross, 0.2f);
            renderer->setGatingImage (buildGatingImage (strokeCoherenceField.get(), strokeEdgeField.get()));
            renderer->setFieldStrength (own.reliefFusion);
            renderer->reliefDrag = 0.0f;
        }
    }
    return renderer;
}
