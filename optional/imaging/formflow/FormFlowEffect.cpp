#include "optional/imaging/formflow/FormFlowEffect.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"

#include "optional/imaging/formflow/FormFlowRenderer.h"

#include "layers/LayerCallback.h"
#include "layers/SettingKeyTable.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "core/system/SharedRandom.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"
#include "imaging/fields/StrokeFields.h"
#include "shading/SxLight.h"
#include "shading/SxShading.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
    using Look = FormFlowLook;

    /** A 4-connected bare place's extent (inclusive). */
    struct BarePlace
    {
        int left, top, right, bottom;
    };

    /** The 4-connected places of non-zero pixels at most `widest` across each way and
        `largest` pixels in area, in the raster order of their first pixels. */
    std::vector<BarePlace> smallBarePlaces (const cv::Mat1b& bare, int widest, int largest)
    {
        cv::Mat1i labels, stats;
        cv::Mat centroids;
        const int count = cv::connectedComponentsWithStats (bare, labels, stats, centroids, 4, CV_32S);
        std::vector<std::pair<std::pair<int, int>, BarePlace>> found;   // (first pixel's row, column), extent
        for (int label = 1; label < count; ++label)
        {
            const int* s = stats.ptr<int> (label);
            const int left = s[cv::CC_STAT_LEFT], top = s[cv::CC_STAT_TOP];
            if (s[cv::CC_STAT_AREA] > largest || s[cv::CC_STAT_WIDTH] > widest || s[cv::CC_STAT_HEIGHT] > widest)
                continue;
            // The place's first pixel lies on its top row.
            const int* row = labels.ptr<int> (top);
            int first = left;
            while (row[first] != label)
                ++first;
            found.push_back ({ { top, first }, { left, top, left + s[cv::CC_STAT_WIDTH] - 1, top + s[cv::CC_STAT_HEIGHT] - 1 } });
        }
        std::sort (found.begin(), found.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<BarePlace> places;
        places.reserve (found.size());
        for (const auto& f : found)
            places.push_back (f.second);
        return places;
    }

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
    constexpr std::uint32_t kCoverKey = 0x2C1B3C6Du;
    /** Painted alpha below which a place of the stroke image counts as bare. */
    constexpr int kBareAlpha = 128;
    /** Rounds of covering: each round's dabs are drawn before the next looks again. */
    constexpr int kCoverRounds = 3;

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

    /** A settle pass count as the renderer takes it: rounded into 1..8. */
    int wholePassCount (float passes) noexcept
    {
        return (int) std::floor (clampTo (passes, 1.0f, 8.0f) + 0.5f);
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
KnifeTraits FormFlowEffect::traitsRow()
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
    PaletteKnifeStyle::applyNewLayerValues (*this);
    setFormDefaults();
    macchia.paintGloss = 0.4f;
}

void FormFlowEffect::setFormDefaults() noexcept
{
    lookKeys().reset (formFlow);
}

int FormFlowEffect::settlePassCount() const noexcept
{
    return wholePassCount (formFlowLook().formPasses);
}

void FormFlowEffect::resetToDefaults()
{
    Macchia::resetToDefaults();
    PaletteKnifeStyle::applyResetValues (*this);
    setFormDefaults();
    macchia.paintGloss = 0.4f;
}

void FormFlowEffect::randomize()
{
    Macchia::randomize();
    PaletteKnifeStyle::applyRandomValues (*this);
    formFlow.formFollow = 0.35f + 0.55f * systemRandomFloat();
    formFlow.formBleed = 0.40f + 0.50f * systemRandomFloat();
    formFlow.formRelief = 0.30f + 0.40f * systemRandomFloat();
    formFlow.formReach = 0.20f + 0.50f * systemRandomFloat();
    formFlow.formProtection = 0.70f + 0.30f * systemRandomFloat();
    formFlow.formTolerance = 0.25f + 0.40f * systemRandomFloat();
    formFlow.formPasses = 4.0f;
    if (! tabPages.empty())
        updateControls();
}

void FormFlowEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    PaletteKnifeStyle::keepChainInRange (macchia);
    Macchia::saveSettings (set, options);
    lookKeys().save (formFlow, set);
}

void FormFlowEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    Macchia::loadSettings (set, options);
    PaletteKnifeStyle::applyLoadedValues (*this);
    lookKeys().load (formFlow, set);
    // The loaded value itself, also when a load comes while a render holds its copy.
    formFlow.formPasses = (float) wholePassCount (formFlow.formPasses);
}

//==============================================================================
SxImageRgbaBytes* FormFlowEffect::getRenderedImage (const RenderRequest& request)
{
    if (request.belowImage == nullptr || request.belowImage->width < 1 || request.belowImage->height < 1)
        return Macchia::getRenderedImage (request);
    auto whole = request;
    whole.region = PixelRect { 0.0f, 0.0f, (float) (request.belowImage->width - 1), (float) (request.belowImage->height - 1) };
    return Macchia::getRenderedImage (whole);
}

MacchiaBrush FormFlowEffect::loadMacchiaBrush (const RenderRequest& request) const
{
    auto brush = knife.loadBrush ({ getBrushStyleTable(), traits().combinedKnifeAtlas, { "PaletteKnife-1", "Flat-1" } });
    brush.sheet.size *= kSheetSizeScale;
    return brush;
}

//==============================================================================
void FormFlowEffect::prepareStrokeCanvas (const RenderRequest& request)
{
    Macchia::prepareStrokeCanvas (request);
    formField = FormFlowField();
    coverGrid.reset();
    const auto* canvas = colorSource.get();
    if (canvas == nullptr || canvas->pixels == nullptr || canvas->width < 1 || canvas->height < 1)
        return;

    const int w = canvas->width;

    // The smoothing follows the dab size at the canvas's own scale.
    const float s = heldLook.look().mBrushSize;
    const float q = std::isfinite (request.scale) ? request.scale : 1.0f;
    const auto* image = request.belowImage;
    const float e = image != nullptr && image->width > 0 ? (float) w / (float) image->width : 1.0f;
    const float radius = clampTo ((1.25f - 0.25f * s) * (18.0f * s + 10.0f) * 1.35f * q * e * 0.3f, 2.0f, 14.0f);
    const ScopedPhase phase ("form field");
    formField = buildFormFlowField (*canvas, radius, kFieldGridLimit);
}

/** Where and how large the dabs of one render are laid out: the layout space (the
    working image's frame for full-size renders) and its scales to the stroke target and
    to the colour source, the base dab size, the form field's grid and the guide field. */
struct FormFlowEffect::DabLayout
{
    float W = 0.0f, H = 0.0f, k = 1.0f, xs = 1.0f, ys = 1.0f, J = 0.0f, cx = 1.0f, cy = 1.0f, Fw = 0.0f, Fh = 0.0f;
    int frames = 0;
    const FloatField* guide = nullptr;
    StrokeDirection direction;   ///< how the strokes turn the guide's angle
};

bool FormFlowEffect::layOutDabs (const SxImageRgbaBytes& C, const SpriteSheet& B, float sizeFactor, const RenderRequest& R,
                                 DabLayout& layout) const
{
    const int frames = B.getNumFrames();
    const auto* T = strokeImage.get();
    if (C.pixels == nullptr || C.width < 1 || C.height < 1 || frames < 1 || T == nullptr || heldLook.look().strokeFillStyle == 1)
        return false;

    // Layout space: a full-size render lays the dabs out in the working image's frame.
    DabLayout l;
    l.frames = frames;
    const auto* working = R.highResolution != 0 && owner != nullptr ? owner->getWorkingImage() : nullptr;
    if (working != nullptr && working->width > 0 && working->height > 0)
    {
        l.W = (float) working->width;
        l.H = (float) working->height;
        l.k = std::max (l.W, l.H) / 1024.0f;
        l.xs = (float) T->width / l.W;
        l.ys = (float) T->height / l.H;
    }
    else
    {
        if (T->width < 1 || T->height < 1)
            return false;
        l.W = (float) T->width;
        l.H = (float) T->height;
        l.k = R.scale;
    }
    const float s = heldLook.look().mBrushSize;
    l.J = (1.25f - 0.25f * s) * (18.0f * s + 10.0f) * l.k * sizeFactor;
    if (! std::isfinite (l.J) || l.J <= 0.0f)
        return false;
    l.cx = (float) C.width / l.W;
    l.cy = (float) C.height / l.H;
    l.Fw = (float) formField.width;
    l.Fh = (float) formField.height;
    // The photo's stroke direction guides each dab where it exists.
    const FloatField* guide = strokeAngleField.get();
    if (guide != nullptr && guide->data != nullptr && guide->width > 0 && guide->height > 0)
        l.guide = guide;
    l.direction = strokeDirection();
    layout = l;
    return true;
}

std::unique_ptr<Sprite3Color> FormFlowEffect::makeDab (const DabLayout& l, const SxImageRgbaBytes& C, const SpriteSheet& B,
                                                       float U, float V, float S, const float* r, float canvasStrength) const
{
    const int f = std::min ((int) (r[3] * (float) l.frames), l.frames - 1);
    const float alpha0 = (float) ((double) r[4] * kPi);
    const float jitter = (r[5] - 0.5f) * 0.22f;
    const float o2 = 0.2f + 0.8f * r[6];

    const auto form = formField.sample (l.Fw * (U + 0.5f) / l.W - 0.5f, l.Fh * (V + 0.5f) / l.H - 0.5f);
    float guideAngle = 0.0f;
    bool hasGuide = false;
    if (const auto* guide = l.guide)
    {
        const float Pw = (float) guide->width, Ph = (float) guide->height;
        const int col = (int) clampTo (Pw * clampTo (U, 0.0f, l.W - 1.0f) / l.W, 0.0f, Pw - 1.0f);
        const int row = (int) clampTo (Ph * clampTo (V, 0.0f, l.H - 1.0f) / l.H, 0.0f, Ph - 1.0f);
        guideAngle = l.direction.apply (guide->data[(size_t) row * (size_t) guide->width + (size_t) col]);
        hasGuide = std::isfinite (guideAngle);
    }
    const float theta = composeFormFlowAngle (alpha0, guideAngle, hasGuide, form, formFlowLook().formFollow, jitter);

    const auto extent = B.dabSizeForFrame (f, { S, S });
    const auto dabScale = getDabScale();
    const float w = extent.x * dabScale[0], h = extent.y * dabScale[1];
    if (! (w >= 1.0f && h >= 1.0f))
        return nullptr;

    auto dab = std::make_unique<Sprite3Color>();
    dab->setFadeFrame1 ((int) (16.0f * r[7]));
    dab->setFadeFrame2 ((int) (16.0f * r[8]));
    dab->setCanvasStrength (canvasStrength);
    dab->setSheetFrame (B, f);
    dab->setSize (0.99f * w * l.xs, h * l.ys);
    dab->setPosition ((U - 0.99f * w / 2.0f) * l.xs, (V - h / 2.0f) * l.ys);
    dab->setRotation ((float) ((double) theta + kHalfPi));
    dab->setOpacity (1.0f);

    const float len = h / 4.0f;
    const float dx = len * std::cos (theta), dy = len * std::sin (theta);
    dab->colour1 = pixelAt (C, U + dx, V + dy, l.cx, l.cy);
    dab->colour2 = pixelAt (C, U - dx, V - dy, l.cx, l.cy);
    dab->colour3 = pixelAt (C, U, V, l.cx, l.cy);
    const float R8 = (float) PackedArgb::getRed (dab->colour3), G8 = (float) PackedArgb::getGreen (dab->colour3),
                B8 = (float) PackedArgb::getBlue (dab->colour3);
    dab->setOptions (std::sqrt (0.241f * R8 * R8 + 0.691f * G8 * G8 + 0.068f * B8 * B8) / 255.0f, o2, 0.0f);
    return dab;
}

void FormFlowEffect::generateStrokes (SpriteList& list, const SxImageRgbaBytes& C, const SpriteSheet& B,
                                      float sizeFactor, float spacingFactor, float canvasStrength,
                                      const RenderRequest& R)
{
    DabLayout l;
    if (! layOutDabs (C, B, sizeFactor, R, l))
        return;
    const auto* T = strokeImage.get();
    SxRef<SxImageAlphaByte> mask (buildMask (R));
    if (mask == nullptr || mask->pixels == nullptr || mask->width != T->width || mask->height != T->height)
        return;
    // The first grid of a render is the one whose bare places are covered afterwards.
    if (! coverGrid.has_value())
        coverGrid = CoverGrid { sizeFactor, canvasStrength };

    // The grid: one cell per smallest dab, at the spacing; a count that is no number or
    // beyond a cell per pixel is held to a usable bound.
    const float e = std::max (B.smallestFrameExtent ({ l.J, l.J }), 1.0f);
    const auto gridCount = [] (double n, float side)
    {
        return std::isfinite (n) ? std::max (1, (int) std::min (n, (double) std::max (1.0f, side))) : 1;
    };
    const int nx = gridCount ((double) l.W / e * spacingFactor, l.W);
    const int ny = gridCount ((double) l.H / e * spacingFactor, l.H);
    const float cw = l.W / (float) nx, ch = l.H / (float) ny;
    const size_t first = list.sprites.size();
    list.sprites.reserve (first + (size_t) (nx + 2) * (size_t) (ny + 2));

    const float v = heldLook.look().mVariation;
    const auto sigma = variationSeed();
    for (int i = 0; i <= ny + 1; ++i)
        for (int j = 0; j <= nx + 1; ++j)
        {
            CellDraws draws { ((std::uint32_t) i * kRowPrime) ^ ((std::uint32_t) j * kColumnPrime) ^ sigma };
            float r[9];
            for (auto& value : r)
                value = draws.next();

            const float S = l.J * ((1.0f - v) + v * (0.25f + 1.25f * r[0]));
            const float U = (float) j * cw + (r[1] - 0.5f) * S;
            const float V = (float) i * ch + (r[2] - 0.5f) * S;
            const int mx = (int) clampTo (U * l.xs, 0.0f, (float) (T->width - 1));
            const int my = (int) clampTo (V * l.ys, 0.0f, (float) (T->height - 1));
            if (mask->pixels[(size_t) my * (size_t) mask->width + (size_t) mx] < 200)
                continue;
            if (auto dab = makeDab (l, C, B, U, V, S, r, canvasStrength))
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

std::uint32_t FormFlowEffect::variationSeed() const noexcept
{
    return (std::uint32_t) (int) std::floor (clampTo (heldLook.look().mVariation, 0.0f, 1.0f) * 100000.0f + 0.5f);
}

//==============================================================================
void FormFlowEffect::drawManualDabs (const RenderRequest& request)
{
    coverBarePlaces (request);
    Macchia::drawManualDabs (request);
}

void FormFlowEffect::coverBarePlaces (const RenderRequest& request)
{
    // The grid places every dab on its own, so here and there a speck or a sliver stays
    // under no dab's paint inside a painted area: a pinhole where the layer below shows
    // through the finished painting. Each round finds the bare places of the drawn
    // strokes (inside the mask) that are small, at most the base dab size across and
    // half its square in area, and lays a dab of the grid's kind
    // centred on each; the next round looks again at what they left. Larger bare areas
    // are the gaps of thin paint between the dabs, and stay.
    const auto grid = coverGrid;
    coverGrid.reset();
    auto* T = strokeImage.get();
    if (! grid.has_value() || spriteRenderer == nullptr || T == nullptr || T->pixels == nullptr || colorSource == nullptr
        || brushSheet == nullptr)
        return;
    DabLayout l;
    if (! layOutDabs (*colorSource, *brushSheet, grid->sizeFactor, request, l))
        return;
    SxRef<SxImageAlphaByte> mask (buildMask (request));
    if (mask == nullptr || mask->pixels == nullptr || mask->width != T->width || mask->height != T->height)
        return;

    const ScopedPhase phase ("pinholes");
    const int W = T->width, H = T->height;
    const float across = l.J * std::min (l.xs, l.ys);
    const int widest = std::max (1, (int) across);
    const int largest = std::max (1, (int) (0.5f * across * across));
    const float v = heldLook.look().mVariation;
    const auto sigma = variationSeed();
    seedSharedRandom ((std::int32_t) (sigma ^ kCoverKey));
    cv::Mat1b bare (H, W);
    for (int round = 0; round < kCoverRounds; ++round)
    {
        for (int y = 0; y < H; ++y)
        {
            const size_t row = (size_t) y * (size_t) W;
            auto* out = bare.ptr<std::uint8_t> (y);
            for (int x = 0; x < W; ++x)
            {
                const size_t at = row + (size_t) x;
                out[x] = (int) PackedArgb::getAlpha (T->pixels[at]) < kBareAlpha && mask->pixels[at] >= 200 ? 1 : 0;
            }
        }
        SpriteList cover;
        for (const auto& place : smallBarePlaces (bare, widest, largest))
        {
            const float cxT = 0.5f * (float) (place.left + place.right) + 0.5f;
            const float cyT = 0.5f * (float) (place.top + place.bottom) + 0.5f;
            CellDraws draws { ((std::uint32_t) place.top * kRowPrime) ^ ((std::uint32_t) place.left * kColumnPrime)
                              ^ ((std::uint32_t) round * kLcgIncrement) ^ sigma ^ kCoverKey };
            float r[9];
            for (auto& value : r)
                value = draws.next();
            const float S = l.J * ((1.0f - v) + v * (0.25f + 1.25f * r[0]));
            if (auto dab = makeDab (l, *colorSource, *brushSheet, cxT / l.xs, cyT / l.ys, S, r, grid->canvasStrength))
            {
                jitterStrokeColor (dab->colour1, 0, 0.0f);
                jitterStrokeColor (dab->colour2, 0, 0.0f);
                jitterStrokeColor (dab->colour3, 0, 0.0f);
                cover.add (std::move (dab));
            }
        }
        if (cover.sprites.empty())
            return;
        spriteRenderer->render (T, &cover, nullptr, SpriteRenderOptions());
    }
}

//==============================================================================
std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> FormFlowEffect::createSpriteRenderer (const MacchiaRendererSettings& settings)
{
    const auto& sheets = *settings.sheets;
    const auto* canvas = settings.canvas;
    const float canvasScale = settings.canvasScale;
    auto* fadeSheet = settings.fadeSheet;
    auto* normalSheet = settings.normalSheet;
    const auto [azimuth, elevation] = firstLightAngles (shading.get());
    const PaintingLook& look = heldLook.look();
    const FormFlowLook& form = formFlowLook();
    constexpr std::uint32_t white = 0xffffffffu;
    auto renderer = std::make_unique<FormFlowRenderer> (sheets, canvas, canvasScale, colorSource.get(), fadeSheet,
                                                        normalSheet, look.spill, azimuth, std::abs (elevation),
                                                        look.bristleDepth * getDepthFactor(), white);
    renderer->setFormAnalysis (formField);
    FormSettleSettings settle;
    settle.bleed = form.formBleed;
    settle.relief = form.formRelief;
    settle.reach = form.formReach;
    settle.protection = form.formProtection;
    settle.tolerance = form.formTolerance;
    settle.passes = settlePassCount();
    renderer->setSettleParameters (settle);
    renderer->setWetness (form.formFollow);
    return renderer;
}

void FormFlowEffect::holdFamilyLooks (PaintingLook& heldBase)
{
    Macchia::holdFamilyLooks (heldBase);
    renderFormFlowLook = formFlow;
}

//==============================================================================
std::vector<BrushStyleEntry> FormFlowEffect::getBrushStyleTable() const
{
    return { PaletteKnifeStyle::knifeSheetRow() };
}

SxImageRgbaBytes* FormFlowEffect::loadNormalMapImage() const
{
    if (auto* normals = knife.takeNormalMap())
        return normals;
    return Macchia::loadNormalMapImage();
}
