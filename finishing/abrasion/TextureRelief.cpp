/*
 * Supplies relief style data and lighting values, and derives wear from a relief texture in two
 * steps. planeTexture caps the highest levels of a copy; buildRubMask takes the uncapped and the
 * capped image, so its mask is nonzero only where the cap removed something. Each of the two
 * returns a new image owned by the caller, or null, and leaves its inputs unchanged.
 */
#include "finishing/abrasion/TextureRelief.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/system/RowBands.h"
#include "core/system/SxSmartPtr.h"
#include "shading/SxShading.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    struct ReliefStyle { const char* fileName; const char* displayName; float scale; };

    // The row index is the style number and styleAt clamps to the same count, so reordering rows
    // changes which texture a number selects.
    const ReliefStyle styles[ReliefTextures::count] = {
        { "Canvas_AI_1_t", "Canvas Impressionist", 1.0f },
        { "Canvas_AI_3_t", "Canvas Textured", 1.0f },
        { "Canvas_AI_5_t", "Canvas Rough", 1.0f },
        { "Canvas_AI_6_t", "Canvas Natural", 1.0f },
        { "Canvas_AI_7_t", "Canvas Linen", 1.0f },
        { "Canvas_AI_9_t", "Canvas Crosshatch", 1.0f },
    };

    const ReliefStyle& styleAt (int style) noexcept   { return styles[std::clamp (style, 0, ReliefTextures::count - 1)]; }
}

juce::String reliefTextureFileName (int style)      { return styleAt (style).fileName; }
juce::String reliefTextureDisplayName (int style)   { return styleAt (style).displayName; }
float reliefTextureScale (int style)                { return style < 0 ? 1.0f : styleAt (style).scale; }

const SxLight* findReliefLight (const SxShading* shading)
{
    if (shading == nullptr || shading->lights.empty())
        return nullptr;
    for (const auto& light : shading->lights)
        if (light != nullptr && light->selected)
            return light.get();
    return shading->lights.front().get();
}

ReliefLightValues reliefLightValues (const SxShading* shading)
{
    ReliefLightValues v;
    if (const auto* light = findReliefLight (shading))
    {
        v.azimuth = 360.0f * light->azimuth + 90.0f;
        v.elevation = 180.0f * light->elevation;
        // Strength 0..1 maps to 0.1..2.0: 0.5 gives 1.05, and zero strength still leaves a small
        // adjuster.
        v.lightAdjuster = 1.9f * light->lightStrength + 0.1f;
        v.shadowAdjuster = 1.9f * light->shadowStrength + 0.1f;
    }
    return v;
}

SxImageAlphaByte* planeTexture (const SxImageAlphaByte* image, float amount)
{
    // The negated comparison also refuses a NaN amount.
    if (image == nullptr || image->pixels == nullptr || image->width < 1 || image->height < 1 || ! (amount > 0.0f))
        return nullptr;
    const float a = std::min (amount, 1.0f);
    long long histogram[256] = {};
    long long N = 0;
    for (int y = 0; y < image->height; y += 4)
        for (int x = 0; x < image->width; x += 4)
        {
            ++histogram[image->pixels[(size_t) y * (size_t) image->width + (size_t) x]];
            ++N;
        }
    // Percentage of samples to leave uncut, with the removed part rounded: amount 1 gives 62,
    // amount 0.5 gives 100 - 19 = 81.
    const int e = std::clamp (100 - (int) (38.0f * a + 0.5f), 0, 100);
    int cut = 255;
    if (N == 0)
        cut = 128;
    else
    {
        const long long target = N * e / 100;
        long long cumulative = 0;
        for (int k = 0; k < 256; ++k)
        {
            // Level k itself is counted before the test. With a target of 620, 600 samples up to
            // level 179 and 30 more at level 180 give a cut of 180.
            cumulative += histogram[k];
            if (cumulative >= target)
            {
                cut = k;
                break;
            }
        }
    }
    SxRef<SxImageAlphaByte> result (SxImageAlphaByte::tryCreateBlank (image->width, image->height));
    if (result == nullptr)
        return nullptr;
    const size_t n = (size_t) image->width * (size_t) image->height;
    for (size_t i = 0; i < n; ++i)
        result->pixels[i] = (std::uint8_t) std::min ((int) image->pixels[i], cut);
    return result.release();
}

SxImageAlphaByte* buildRubMask (const SxImageAlphaByte* T, const SxImageAlphaByte* P, int w, int h, float scale)
{
    if (T == nullptr || P == nullptr || T->pixels == nullptr || P->pixels == nullptr || T->width < 1 || T->height < 1
         || T->width != P->width || T->height != P->height || w < 1 || h < 1 || ! (scale > 0.0f) || ! std::isfinite (scale))
        return nullptr;
    const int tw = T->width, th = T->height;
    std::vector<int> D ((size_t) tw * (size_t) th);
    // Starting at 1 makes a texture that lost nothing give an all-zero mask instead of a division
    // by zero.
    int dmax = 1;
    for (size_t i = 0; i < D.size(); ++i)
    {
        D[i] = std::max (0, (int) T->pixels[i] - (int) P->pixels[i]);
        dmax = std::max (dmax, D[i]);
    }
    SxRef<SxImageAlphaByte> result (SxImageAlphaByte::tryCreateBlank (w, h));
    if (result == nullptr)
        return nullptr;
    const bool tiling = w != tw || h != th;
    const auto coordinate = [&] (int p, int size) -> double
    {
        // Pixel centres map to texture centres and wrap at the texture size. At scale 2 on 100
        // columns, pixel 3 gives 3.5 / 2 - 0.5 = 1.25 and pixel 200 wraps to -0.25, as pixel 0
        // does. With equal sizes the scale is ignored.
        return tiling ? std::fmod ((p + 0.5) / scale, (double) size) - 0.5 : (double) p;
    };

    // Where each column falls on the texture is the same on every row: found once.
    struct Column { int ca, cb; double fx; };
    std::vector<Column> columns ((size_t) w);
    for (int x = 0; x < w; ++x)
    {
        const double sx = coordinate (x, tw);
        const int x0 = (int) std::floor (sx);
        // Outside the first or last column centre both neighbours clamp to the same edge column,
        // so each repeat holds its edge value and does not blend into the next.
        columns[(size_t) x] = { std::clamp (x0, 0, tw - 1), std::clamp (x0 + 1, 0, tw - 1), sx - x0 };
    }
    auto* out = result->pixels;
    runRowBands (h, w, [&] (int firstRow, int endRow)
    {
        for (int y = firstRow; y < endRow; ++y)
        {
            const double sy = coordinate (y, th);
            const int y0 = (int) std::floor (sy);
            const double fy = sy - y0;
            const int ra = std::clamp (y0, 0, th - 1), rb = std::clamp (y0 + 1, 0, th - 1);
            for (int x = 0; x < w; ++x)
            {
                const auto& column = columns[(size_t) x];
                const int ca = column.ca, cb = column.cb;
                const double fx = column.fx;
                const auto at = [&] (int c, int r) { return (double) D[(size_t) r * (size_t) tw + (size_t) c]; };
                const double top = at (ca, ra) + (at (cb, ra) - at (ca, ra)) * fx;
                const double bottom = at (ca, rb) + (at (cb, rb) - at (ca, rb)) * fx;
                // The greatest loss becomes 255 and the added 0.5 rounds the cast: a loss of 10
                // with dmax 40 gives 64.25, stored as 64.
                const double v = (top + (bottom - top) * fy) * 255.0 / dmax + 0.5;
                out[(size_t) y * (size_t) w + (size_t) x] = (std::uint8_t) std::clamp ((int) v, 0, 255);
            }
        }
    });
    return result.release();
}
