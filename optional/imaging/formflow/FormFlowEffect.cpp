#include "optional/imaging/formflow/FormFlowEffect.h"

#include "optional/imaging/formflow/FormFlowRenderer.h"

#include "layers/LayerCallback.h"
#include "layers/SettingKeyTable.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "core/system/SharedRandom.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"
#include "imaging/fields/StrokeFields.h"
#include "shading/SxLight.h"
#include "shading/SxShading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
    using Look = FormFlowLook;

    constexpr double kPi = 3.141592653589793;
    constexpr double kHalfPi = 1.5707963267948966;
    /** The knife sheet drawn a quarter larger in area. */
    constexpr float kSheetSizeScale = 1.1180340f;
    /** The form analysis grid's longest side. */
    constexpr int kFieldGridLimit = 1024;

    // The grid walk's cell hash, linear congruential steps and the keys of the shuffle
    // and of the colour jitter's generator.
    constexpr std::uint32_t kRowPrime = 73856093u;
    constexpr std::uint32_t kColumnPrime = 19349663u;
    constexpr std::uint32_t kLcgMultiplier = 1664525u;
    constexpr std::uint32_t kLcgIncrement = 1013904223u;
    constexpr std::uint32_t kShuffleKey = 0x9E3779B9u;
    constexpr std::uint32_t kJitterKey = 0x51ED270Bu;

    /** The look's keys, written after the knife's; a set without one loads its default. */
    const SettingKeyTable<Look>& lookKeys()
    {
        static const SettingKeyTable<Look> table { {
            { "formFlowVersion", nullptr, StoredAs::integer, 2.0 },
            { "formFollow", settingMember<Look, &Look::formFollow>, StoredAs::real, 0.65, 0.65, 0.0, 1.0 },
            { "formBleed", settingMember<Look, &Look::formBleed>, StoredAs::real, 0.65, 0.65, 0.0, 1.0 },
            { "formRelief", settingMember<Look, &Look::formRelief>, StoredAs::real, 0.5, 0.5, 0.0, 1.0 },
            { "formReach", settingMember<Look, &Look::formReach>, StoredAs::real, 0.4, 0.4, 0.0, 1.0 },
            { "formProtection", settingMember<Look, &Look::formProtection>, StoredAs::real, 0.85, 0.85, 0.0, 1.0 },
            { "formTolerance", settingMember<Look, &Look::formTolerance>, StoredAs::real, 0.45, 0.45, 0.0, 1.0 },
            { "formPasses", settingMember<Look, &Look::formPasses>, StoredAs::real, 4.0, 4.0, 1.0, 8.0 },
        } };
        return table;
    }

    /** One cell's numbers: a linear congruential sequence from the cell's hash, each
        draw the top 24 bits as a value in [0, 1). */
    struct CellDraws
    {
        std::uint32_t x;
        float next() noexcept
        {
            x = x * kLcgMultiplier + kLcgIncrement;
            return (float) (x >> 8) * (1.0f / 16777216.0f);
        }
    };

    inline float clampTo (float v, float lo, float hi) noexcept
    {
        return std::isfinite (v) ? std::min (std::max (v, lo), hi) : lo;
    }

    /** The image's pixel at a point scaled per axis, clamped to the image, truncated. */
    inline std::uint32_t pixelAt (const SxImageRgbaBytes& image, float x, float y, float sx, float sy) noexcept
    {
        const int col = (int) clampTo (x * sx, 0.0f, (float) (image.width - 1));
        const int row = (int) clampTo (y * sy, 0.0f, (float) (image.height - 1));
        return image.pixels[(size_t) row * (size_t) image.width + (size_t) col];
    }

    /** The first light's azimuth and elevation; the default light's when the shading has none. */
    std::pair<float, float> firstLightAngles (const SxShading* shading)
    {
        if (shading == nullptr || shading->lights.empty() || shading->lights.front() == nullptr)
            return { -0.375f, 0.5f };
        const auto& light = *shading->lights.front();
        return { std::isfinite (light.azimuth) ? light.azimuth : -0.375f,
                 std::isfinite (light.elevation) ? light.elevation : 0.5f };
    }
}

//==============================================================================
PaintingEffectTraits FormFlowEffect::traitsRow()
{
    auto row = PaletteKnifeEffect::traitsRow();
    row.displayName = "Form Flow";
    row.followsContours = false;
    row.combinedKnifeAtlas = false;
    row.shininess = 14.0f;
    // The renderer gets the whole spill (the knife's row would hold it at 0).
    row.spillFactor = 1.0f;
    return row;
}

FormFlowEffect::FormFlowEffect()
{
    useTraits (traitsRow());
    setFormDefaults();
    paintGloss = 0.4f;
}

void FormFlowEffect::setFormDefaults() noexcept
{
    lookKeys().reset (*this);
}

int FormFlowEffect::settlePassCount() const noexcept
{
    return (int) std::floor (clampTo (formPasses, 1.0f, 8.0f) + 0.5f);
}

void FormFlowEffect::resetToDefaults()
{
    PaletteKnifeEffect::resetToDefaults();
    setFormDefaults();
    paintGloss = 0.4f;
}

void FormFlowEffect::randomize()
{
    PaletteKnifeEffect::randomize();
    formFollow = 0.35f + 0.55f * systemRandomFloat();
    formBleed = 0.40f + 0.50f * systemRandomFloat();
    formRelief = 0.30f + 0.40f * systemRandomFloat();
    formReach = 0.20f + 0.50f * systemRandomFloat();
    formProtection = 0.70f + 0.30f * systemRandomFloat();
    formTolerance = 0.25f + 0.40f * systemRandomFloat();
    formPasses = 4.0f;
    if (! tabPages.empty())
        updateControls();
}

void FormFlowEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    PaletteKnifeEffect::saveSettings (set, options);
    lookKeys().save (*this, set);
}

void FormFlowEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    PaletteKnifeEffect::loadSettings (set, options);
    lookKeys().load (*this, set);
    formPasses = (float) settlePassCount();
}

//==============================================================================
SxImageRgbaBytes* FormFlowEffect::getRenderedImage (const RenderRequest& request)
{
    if (request.belowImage == nullptr || request.belowImage->width < 1 || request.belowImage->height < 1)
        return PaletteKnifeEffect::getRenderedImage (request);
    auto whole = request;
    whole.region = PixelRect { 0.0f, 0.0f, (float) (request.belowImage->width - 1), (float) (request.belowImage->height - 1) };
    return PaletteKnifeEffect::getRenderedImage (whole);
}

MacchiaBrush FormFlowEffect::loadMacchiaBrush (const RenderRequest& request) const
{
    auto brush = PaletteKnifeEffect::loadMacchiaBrush (request);
    brush.sheet.size *= kSheetSizeScale;
    return brush;
}

//==============================================================================
void FormFlowEffect::prepareStrokeCanvas (const RenderRequest& request)
{
    PaletteKnifeEffect::prepareStrokeCanvas (request);
    formField = FormFlowField();
    const auto* canvas = colorSource.get();
    if (canvas == nullptr || canvas->pixels == nullptr || canvas->width < 1 || canvas->height < 1)
        return;

    const int w = canvas->width, h = canvas->height;
    std::vector<float> rgb ((size_t) w * (size_t) h * 3);
    for (size_t i = 0, n = (size_t) w * (size_t) h; i < n; ++i)
    {
        const auto p = canvas->pixels[i];
        rgb[i * 3 + 0] = (float) PackedArgb::getRed (p) / 255.0f;
        rgb[i * 3 + 1] = (float) PackedArgb::getGreen (p) / 255.0f;
        rgb[i * 3 + 2] = (float) PackedArgb::getBlue (p) / 255.0f;
    }

    // The smoothing follows the dab size at the canvas's own scale.
    const float s = mBrushSize;
    const float q = std::isfinite (request.scale) ? request.scale : 1.0f;
    const auto* image = request.belowImage;
    const float e = image != nullptr && image->width > 0 ? (float) w / (float) image->width : 1.0f;
    const float radius = clampTo ((1.25f - 0.25f * s) * (18.0f * s + 10.0f) * 1.35f * q * e * 0.3f, 2.0f, 14.0f);
    const ScopedPhase phase ("form field");
    formField = buildFormFlowField (rgb.data(), w, h, radius, kFieldGridLimit);
}

void FormFlowEffect::generateStrokes (SpriteList& list, const SxImageRgbaBytes& C, const SpriteSheet& B,
                                      float sizeFactor, float spacingFactor, float canvasStrength,
                                      const RenderRequest& R)
{
    const int frames = B.getNumFrames();
    const auto* T = strokeImage.get();
    if (C.pixels == nullptr || C.width < 1 || C.height < 1 || frames < 1 || T == nullptr || strokeFillStyle == 1)
        return;

    // Layout space: a full-size render lays the dabs out in the working image's frame.
    float W = 0.0f, H = 0.0f, k = 1.0f, xs = 1.0f, ys = 1.0f;
    const auto* working = R.highResolution != 0 && owner != nullptr ? owner->getWorkingImage() : nullptr;
    if (working != nullptr && working->width > 0 && working->height > 0)
    {
        W = (float) working->width;
        H = (float) working->height;
        k = std::max (W, H) / 1024.0f;
        xs = (float) T->width / W;
        ys = (float) T->height / H;
    }
    else
    {
        if (T->width < 1 || T->height < 1)
            return;
        W = (float) T->width;
        H = (float) T->height;
        k = R.scale;
    }

    SxRef<SxImageAlphaByte> mask (buildMask (R));
    if (mask == nullptr || mask->pixels == nullptr || mask->width != T->width || mask->height != T->height)
        return;

    const float s = mBrushSize, v = mVariation;
    const float J = (1.25f - 0.25f * s) * (18.0f * s + 10.0f) * k * sizeFactor;
    if (! std::isfinite (J) || J <= 0.0f)
        return;

    // The grid: one cell per smallest dab, at the spacing; a count that is no number or
    // beyond a cell per pixel is held to a usable bound.
    const float e = std::max (B.smallestFrameExtent ({ J, J }), 1.0f);
    const auto gridCount = [] (double n, float side)
    {
        return std::isfinite (n) ? std::max (1, (int) std::min (n, (double) std::max (1.0f, side))) : 1;
    };
    const int nx = gridCount ((double) W / e * spacingFactor, W);
    const int ny = gridCount ((double) H / e * spacingFactor, H);
    const float cw = W / (float) nx, ch = H / (float) ny;
    const size_t first = list.sprites.size();
    list.sprites.reserve (first + (size_t) (nx + 2) * (size_t) (ny + 2));

    const auto sigma = (std::uint32_t) (int) std::floor (clampTo (v, 0.0f, 1.0f) * 100000.0f + 0.5f);

    // The photo's stroke direction guides each dab where it exists.
    const FloatField* guide = strokeAngleField.get();
    const bool hasGuideField = guide != nullptr && guide->data != nullptr && guide->width > 0 && guide->height > 0;
    const float Fw = (float) formField.width, Fh = (float) formField.height;
    const float cx = (float) C.width / W, cy = (float) C.height / H;

    for (int i = 0; i <= ny + 1; ++i)
        for (int j = 0; j <= nx + 1; ++j)
        {
            CellDraws draws { ((std::uint32_t) i * kRowPrime) ^ ((std::uint32_t) j * kColumnPrime) ^ sigma };
            float r[9];
            for (auto& value : r)
                value = draws.next();

            const float S = J * ((1.0f - v) + v * (0.25f + 1.25f * r[0]));
            const float U = (float) j * cw + (r[1] - 0.5f) * S;
            const float V = (float) i * ch + (r[2] - 0.5f) * S;
            const int f = std::min ((int) (r[3] * (float) frames), frames - 1);
            const float alpha0 = (float) ((double) r[4] * kPi);
            const float jitter = (r[5] - 0.5f) * 0.22f;
            const float o2 = 0.2f + 0.8f * r[6];

            const int mx = (int) clampTo (U * xs, 0.0f, (float) (T->width - 1));
            const int my = (int) clampTo (V * ys, 0.0f, (float) (T->height - 1));
            if (mask->pixels[(size_t) my * (size_t) mask->width + (size_t) mx] < 200)
                continue;

            const auto form = formField.sample (Fw * (U + 0.5f) / W - 0.5f, Fh * (V + 0.5f) / H - 0.5f);
            float guideAngle = 0.0f;
            bool hasGuide = false;
            if (hasGuideField)
            {
                const float Pw = (float) guide->width, Ph = (float) guide->height;
                const int col = (int) clampTo (Pw * clampTo (U, 0.0f, W - 1.0f) / W, 0.0f, Pw - 1.0f);
                const int row = (int) clampTo (Ph * clampTo (V, 0.0f, H - 1.0f) / H, 0.0f, Ph - 1.0f);
                guideAngle = adjustStrokeAngle (guide->data[(size_t) row * (size_t) guide->width + (size_t) col]);
                hasGuide = std::isfinite (guideAngle);
            }
            const float theta = composeFormFlowAngle (alpha0, guideAngle, hasGuide, form, formFollow, jitter);

            const auto extent = B.dabSizeForFrame (f, { S, S });
            const auto dabScale = getDabScale();
            const float w = extent.x * dabScale[0], h = extent.y * dabScale[1];
            if (! (w >= 1.0f && h >= 1.0f))
                continue;

            auto dab = std::make_unique<Sprite3Color>();
            dab->setFadeFrame1 ((int) (16.0f * r[7]));
            dab->setFadeFrame2 ((int) (16.0f * r[8]));
            dab->setCanvasStrength (canvasStrength);
            dab->setSheetFrame (B, f);
            dab->setSize (0.99f * w * xs, h * ys);
            dab->setPosition ((U - 0.99f * w / 2.0f) * xs, (V - h / 2.0f) * ys);
            dab->setRotation ((float) ((double) theta + kHalfPi));
            dab->setOpacity (1.0f);

            const float len = h / 4.0f;
            const float dx = len * std::cos (theta), dy = len * std::sin (theta);
            dab->colour1 = pixelAt (C, U + dx, V + dy, cx, cy);
            dab->colour2 = pixelAt (C, U - dx, V - dy, cx, cy);
            dab->colour3 = pixelAt (C, U, V, cx, cy);
            const float R8 = (float) PackedArgb::getRed (dab->colour3), G8 = (float) PackedArgb::getGreen (dab->colour3),
                        B8 = (float) PackedArgb::getBlue (dab->colour3);
            dab->setOptions (std::sqrt (0.241f * R8 * R8 + 0.691f * G8 * G8 + 0.068f * B8 * B8) / 255.0f, o2, 0.0f);
            list.add (std::move (dab));
        }

    // The appended dabs in a shuffled order of their own, from the same sequence.
    auto& dabs = list.sprites;
    const size_t end = dabs.size();
    CellDraws shuffle { sigma ^ kShuffleKey };
    for (size_t n = end; n >= first + 2; --n)
    {
        const float u = shuffle.next();
        const size_t t = first + std::min ((size_t) (u * (float) (n - first)), n - first - 1);
        std::swap (dabs[n - 1], dabs[t]);
    }

    // Colour jitter from the shared generator, in the shuffled order.
    seedSharedRandom ((std::int32_t) (sigma ^ kJitterKey));
    const float count = (float) std::max<size_t> (end - first, 1);
    for (size_t n = first; n < end; ++n)
    {
        auto& dab = *dabs[n];
        const float t = (float) (n - first) / count;
        jitterStrokeColor (dab.colour1, 0, t);
        jitterStrokeColor (dab.colour2, 0, t);
        jitterStrokeColor (dab.colour3, 0, t);
    }
}

//==============================================================================
std::unique_ptr<SpriteRenderer2ColorBrush> FormFlowEffect::createSpriteRenderer (const SpriteSheetList& sheets,
                                                                                 const SxImageAlphaByte* canvas,
                                                                                 float canvasScale, SpriteSheet* fadeSheet,
                                                                                 SpriteSheet* normalSheet)
{
    const auto [azimuth, elevation] = firstLightAngles (shading.get());
    constexpr std::uint32_t white = 0xffffffffu;
    auto renderer = std::make_unique<FormFlowRenderer> (sheets, canvas, canvasScale, colorSource.get(), fadeSheet,
                                                        normalSheet, spill, azimuth, std::abs (elevation),
                                                        bristleDepth * getDepthFactor(), white);
    renderer->setFormAnalysis (formField);
    FormSettleSettings settle;
    settle.bleed = formBleed;
    settle.relief = formRelief;
    settle.reach = formReach;
    settle.protection = formProtection;
    settle.tolerance = formTolerance;
    settle.passes = settlePassCount();
    renderer->setSettleParameters (settle);
    renderer->setWetness (formFollow);
    return renderer;
}
