/*
 * Casts shadows in three variants that share one path: a displacement is derived from a field's
 * value range, a tiled pass renders the shade at the field's size, the mask is fitted to the
 * destination, and a CPU loop composites the light's shadow colour through it. The two paper
 * variants put the shadow over the picture with layPaperShadow, while the drop shadow puts it
 * beneath with layUnderShadow, after raising the field from the picture's own alpha. The value
 * range is measured before tiles are cut, so neighbouring tiles share one scale. The shared
 * context is released after the last GPU step.
 */
#include "optional/imaging/gpu/shadow/HeightFieldShadows.h"

#include "optional/imaging/gpu/resize/GpuResize.h"
#include "optional/imaging/gpu/shadow/DualDepthShadowMaskFilter.h"
#include "optional/imaging/gpu/shadow/ShadowMaskFilter.h"
#include "optional/imaging/gpu/tiling/GpuTileEdgeRules.h"
#include "optional/imaging/gpu/tiling/GpuTiledPass.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/filters/GPUImageGaussianBlur.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/SxImageAlphaFloat.h"
#include "shading/SxShading.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace heightfieldshadows
{
    // Rounds a reach up to whole pixels, so 12.2 gives 13. Clamping before the cast keeps huge
    // values inside int, and a NaN or infinite reach counts as 0.
    int wholeReach (double value)
    {
        return std::isfinite (value) ? (int) std::clamp (std::ceil (value), 0.0, 1.0e5) : 0;
    }

    // The rectangle's right and bottom are inclusive, hence the + 1: left 10 and right 19 give 10
    // columns. Nothing is clipped here, so the rectangle must lie wholly inside the field.
    SxImageAlphaFloat cutField (const SxImageAlphaFloat& field, const PixelRect& rect)
    {
        const int x0 = (int) rect.left, y0 = (int) rect.top;
        SxImageAlphaFloat tile ((int) rect.right - x0 + 1, (int) rect.bottom - y0 + 1);
        for (int y = 0; y < tile.height; ++y)
            std::copy_n (field.getRow (y0 + y) + x0, tile.width, tile.getRow (y));
        return tile;
    }

    /** The field's values over the rectangle; where the field is smaller the tile holds 0. */
    SxImageAlphaFloat cutFieldOrZero (const SxImageAlphaFloat& field, const PixelRect& rect)
    {
        const int x0 = (int) rect.left, y0 = (int) rect.top;
        SxImageAlphaFloat tile ((int) rect.right - x0 + 1, (int) rect.bottom - y0 + 1);
        // Only the columns the field really has are copied: a field 100 wide cut from x0 = 90 into
        // a tile 20 wide copies 10, and a tile that starts past the field's right edge copies
        // none. The row loop stops at the field's last row in the same way.
        const int columns = std::clamp (field.width - x0, 0, tile.width);
        for (int y = 0; y < tile.height && y0 + y < field.height; ++y)
            std::copy_n (field.getRow (y0 + y) + x0, columns, tile.getRow (y));
        return tile;
    }

    /** Makes the set-up shadow filter of one tile (the tile rectangle with its margins). */
    using ShadowFilterMaker = std::function<std::unique_ptr<GPUImageOutput> (const PixelRect& outer)>;

    /** The shade mask (byte R) of a field of the size, tile by tile: each tile's shadow
        filter, then the blur when it has a radius. */
    SxRef<SxImageRgbaBytes> renderMask (int width, int height, double reach, float blurRadius, int leastMargin,
                                        const ShadowFilterMaker& makeShadowFilter)
    {
        SxRef<SxImageRgbaBytes> mask (SxImageRgbaBytes::createBlank (width, height));
        GpuTiledPassOptions options;
        options.source = GpuTileSource::imageItself;   // the mask starts blank; only the field is read
        // The margin covers the displacement, twice the blur radius and 2 pixels of slack for
        // each: reach 10 with blur 3 gives 10 + 2 + 6 + 2 = 20. A larger leastMargin wins. It has
        // to be set before the tile edge, which is fitted around it.
        options.margin = std::max (leastMargin, wholeReach (reach + 2.0 + 2.0 * std::max ((double) blurRadius, 0.0) + 2.0));
        options.tileEdge = gpuOperationTileEdge (GpuTileEdgeRule::t1, options.margin);
        runGpuTiledPass (*mask, options, [&] (GpuTile& tile, GpuTileChain& chain)
        {
            // The maker gets the outer rectangle, margin included, because the shade at a tile's
            // border depends on heights beyond it.
            chain.append (makeShadowFilter (tile.outer));
            if (blurRadius > 0.0f)
            {
                auto blur = std::make_unique<GPUImageGaussianBlur>();
                blur->setupWithSigma (blurRadius, 2, false);
                chain.append (std::move (blur));
            }
        });
        return mask;
    }

    /** The shade mask of the field for one displacement (byte R, the field's size). */
    SxRef<SxImageRgbaBytes> renderMask (const SxImageAlphaFloat& field, std::array<float, 2> displacement, bool groundOnly,
                                        float blurRadius, int leastMargin)
    {
        // Lowest value and span come from the whole field, not from each tile, so equal heights
        // quantise alike in all tiles.
        const auto range = field.valueRange();
        const float lowest = range[0], span = std::abs (range[1] - range[0]);
        // The larger component is enough because the margin is the same on both axes: a
        // displacement of (-12, 5) reaches 12. The maker below captures these locals by reference
        // and must not be kept beyond this call.
        const double reach = std::max (std::abs ((double) displacement[0]), std::abs ((double) displacement[1]));
        return renderMask (field.width, field.height, reach, blurRadius, leastMargin, [&] (const PixelRect& outer)
        {
            auto shadow = std::make_unique<ShadowMaskFilter>();
            shadow->setup (cutField (field, outer), lowest, span, displacement, groundOnly);
            return std::unique_ptr<GPUImageOutput> (std::move (shadow));
        });
    }

    // The alpha is narrowed to a byte, so callers must pass 0 .. 255.
    std::uint32_t withAlpha (std::uint32_t colour, int alpha)
    {
        return PackedArgb::withAlpha (colour, (std::uint8_t) alpha);
    }

    /** Lays `over` (alpha A) over `under` (alpha of coverage a): the rule of the drop shadow. */
    std::uint32_t layOver (std::uint32_t over, std::uint32_t under, int underAlpha)
    {
        // The alpha byte stored in `under` is ignored; underAlpha stands in for it. The two early
        // returns keep opaque pixels bit for bit and let fully transparent ones show the lower
        // colour alone.
        const int overAlpha = PackedArgb::getAlpha (over);
        if (overAlpha == 0)
            return withAlpha (under, underAlpha);
        if (overAlpha == 255)
            return over;
        // e is the part of the lower layer that still shows through. With overAlpha 128 and
        // underAlpha 255, e is 127 and the total 255; a channel of 200 over 0 then becomes 200 x
        // 128 / 255 = 100, truncated.
        const int e = mul255 (255 - overAlpha, underAlpha);
        const int total = overAlpha + e;
        if (total <= 0)
            return withAlpha (over, 0);
        const auto mix = [&] (int o, int u) { return (std::uint8_t) ((u * e + o * overAlpha) / total); };
        return PackedArgb::fromArgb ((std::uint8_t) total, mix (PackedArgb::getRed (over), PackedArgb::getRed (under)),
                                     mix (PackedArgb::getGreen (over), PackedArgb::getGreen (under)),
                                     mix (PackedArgb::getBlue (over), PackedArgb::getBlue (under)));
    }

    /** The mask brought to the size (resampled on the GPU when it differs). */
    void fitMask (SxImageRgbaBytes& mask, int width, int height)
    {
        if (mask.width != width || mask.height != height)
            resizeOnGpu (mask, { (float) width, (float) height }, 1);
    }
}

void layPaperShadow (SxImageRgbaBytes& destination, const SxImageRgbaBytes& mask, std::uint32_t shadowColour)
{
    const int s = PackedArgb::getAlpha (shadowColour);
    // Only the area common to both images is touched, so a smaller mask leaves the remaining
    // destination pixels as they were.
    const int width = std::min (destination.width, mask.width), height = std::min (destination.height, mask.height);
    for (int y = 0; y < height; ++y)
    {
        std::uint32_t* row = getImageRow (destination, y);
        const std::uint32_t* shade = getImageRow (mask, y);
        for (int x = 0; x < width; ++x)
        {
            // The coverage is truncated: mask 128 at strength 128 gives 64.25, so 64. Skipping 0
            // also keeps the division below valid, since from here on the total is at least 1.
            const int a = (int) ((float) PackedArgb::getRed (shade[x]) / 255.0f * (float) s);
            if (a <= 0)
                continue;
            if (a >= 255)
            {
                row[x] = shadowColour;
                continue;
            }
            const std::uint32_t p = row[x];
            // The shadow is the upper layer here. Coverage 64 over an opaque pixel leaves e = 191
            // and a total of 255, so a channel of 200 under a black shadow becomes 38200 / 255 =
            // 149, truncated.
            const int e = mul255 (255 - a, PackedArgb::getAlpha (p));
            const int total = a + e;
            const double inverse = 1.0 / (double) total;
            const auto mix = [&] (int d, int c) { return (std::uint8_t) (int) ((float) (d * e + c * a) * inverse); };
            row[x] = PackedArgb::fromArgb ((std::uint8_t) total, mix (PackedArgb::getRed (p), PackedArgb::getRed (shadowColour)),
                                           mix (PackedArgb::getGreen (p), PackedArgb::getGreen (shadowColour)),
                                           mix (PackedArgb::getBlue (p), PackedArgb::getBlue (shadowColour)));
        }
    }
}

// Here the target is the upper layer. A fully transparent pixel with mask 0 still takes the
// shadow's colour bytes, at alpha 0. Repeated calls on one target put each later shadow beneath
// the earlier ones.
void layUnderShadow (SxImageRgbaBytes& target, const SxImageRgbaBytes& mask, std::uint32_t shadowColour)
{
    const int s = PackedArgb::getAlpha (shadowColour);
    const int width = std::min (target.width, mask.width), height = std::min (target.height, mask.height);
    for (int y = 0; y < height; ++y)
    {
        std::uint32_t* row = getImageRow (target, y);
        const std::uint32_t* shade = getImageRow (mask, y);
        for (int x = 0; x < width; ++x)
            row[x] = heightfieldshadows::layOver (row[x], shadowColour, mul255 (PackedArgb::getRed (shade[x]), s));
    }
}

void gpuRenderPaperShadow (SxImageRgbaBytes& destination, const SxImageAlphaFloat& heightMap, const SxShading& shading,
                           int lightIndex, float displacementScale)
{
    // Returning here comes before the GPU work. The check for lights is also what makes the clamp
    // below valid, as it needs an upper bound of at least 0.
    if (destination.pixels == nullptr || heightMap.getValueCount() == 0 || shading.lights.empty())
        return;
    const int index = std::clamp (lightIndex, 0, (int) shading.lights.size() - 1);
    const SxLight& light = *shading.lights[(size_t) index];
    // The scale is 1 for a map whose longer side is 1024 and 2 for 2048. At scale 2 a shadow
    // radius of 8 blurs by 8 x 0.25 x 2 = 4, with a least margin of 80.
    const float docScale = (float) std::max (heightMap.width, heightMap.height) / 1024.0f;
    const auto range = heightMap.valueRange();

    std::array<float, 2> displacement { 0.0f, 0.0f };
    shading.shadowOffset ((float) index, displacement, std::abs (range[1] - range[0]) * 0.1f * displacementScale);
    auto mask = heightfieldshadows::renderMask (heightMap, displacement, false, light.shadowRadius * 0.25f * docScale,
                                                (int) (docScale * 40.0f));
    heightfieldshadows::fitMask (*mask, destination.width, destination.height);
    layPaperShadow (destination, *mask, SxShading::shadowColourOf (light));
    GPUImageOpenGLESContext::release();
}

void gpuRenderPaperShadowDualDepth (SxImageRgbaBytes& destination, const SxImageAlphaFloat& heightMapA,
                                     const SxImageAlphaFloat& heightMapB, const SxShading& shading, int lightIndex,
                                     float displacementScale)
{
    if (destination.pixels == nullptr || heightMapA.getValueCount() == 0 || shading.lights.empty())
        return;
    const int index = std::clamp (lightIndex, 0, (int) shading.lights.size() - 1);
    const SxLight& light = *shading.lights[(size_t) index];
    const float docScale = (float) std::max (heightMapA.width, heightMapA.height) / 1024.0f;
    const auto range = heightMapA.valueRange();
    // Map A alone supplies the lowest value and span, and both maps are quantised by them; a
    // separate range for B would make the two heights incomparable.
    const float lowest = range[0], span = std::abs (range[1] - range[0]);

    // The ray rises one depth step (1 / 255 of the range) for every step of this
    // displacement, so a point of full height reaches 255 of them: the margin's reach.
    std::array<float, 2> perStep { 0.0f, 0.0f };
    shading.shadowOffset ((float) index, perStep, span * 0.021568628f * displacementScale * docScale);
    std::array<float, 2> fullReach { 0.0f, 0.0f };
    // A second route to the full reach: 0.055 x 100 = 5.5 times the span, the same as 255 steps of
    // 0.021568628. It serves as the least margin, with 5 pixels added.
    shading.shadowOffset ((float) index, fullReach, span * 0.055f * displacementScale * docScale);
    const double partMargin = std::max (std::abs ((double) fullReach[0]), std::abs ((double) fullReach[1])) * 100.0 + 5.0;
    const double reach = std::max (std::abs ((double) perStep[0]), std::abs ((double) perStep[1]))
                         * (double) DualDepthShadowMaskFilter::stepCountFor (span);
    // Written as a negated comparison so that a NaN reach leaves the destination alone too, not
    // only a reach of 0.
    if (! (reach > 0.0))
        return;   // a shadow of no length (a flat casting relief, no displacement) shades nothing

    auto mask = heightfieldshadows::renderMask (heightMapA.width, heightMapA.height, reach, 0.0f,
                                                std::isfinite (partMargin) ? (int) std::min (partMargin, 1.0e5) : 0,
                                                [&] (const PixelRect& outer)
    {
        auto shadow = std::make_unique<DualDepthShadowMaskFilter>();
        // Tile rectangles follow A's size, so A can be cut without clipping, whereas B may end
        // earlier and is filled out with 0. Both tiles come out equally large.
        shadow->setup (heightfieldshadows::cutField (heightMapA, outer), heightfieldshadows::cutFieldOrZero (heightMapB, outer),
                       lowest, span, perStep);
        return std::unique_ptr<GPUImageOutput> (std::move (shadow));
    });
    heightfieldshadows::fitMask (*mask, destination.width, destination.height);
    layPaperShadow (destination, *mask, SxShading::shadowColourOf (light));
    GPUImageOpenGLESContext::release();
}

void gpuRenderDropShadow (SxImageRgbaBytes& destination, const SxImageAlphaFloat& heightMap, const SxShading& shading,
                          float displacementScale, float documentScale)
{
    if (destination.pixels == nullptr || heightMap.getValueCount() == 0 || shading.lights.empty())
        return;
    const float lowest = heightMap.valueRange()[0];
    const float sizeFactor = (float) std::max (heightMap.width, heightMap.height) / 1024.0f;
    // With several lights the shadows are gathered in a separate image. The loop reads the
    // destination's alpha again for each light, so a shadow written there early would be raised as
    // if it belonged to the picture.
    const bool gathering = shading.lights.size() > 1;
    SxRef<SxImageRgbaBytes> gathered;
    if (gathering)
        gathered = sxAdopt (SxImageRgbaBytes::createBlank (destination.width, destination.height));

    for (size_t index = 0; index < shading.lights.size(); ++index)
    {
        const SxLight& light = *shading.lights[index];

        // The field raised under the destination's opaque pixels (read at map coordinates).
        SxImageAlphaFloat raised = heightMap.clone();
        // The lift is in the field's own height units: a shadow height of 30 gives 30 / 15 x 3.5 =
        // 7.
        const float lift = light.shadowHeight / 15.0f * 3.5f;
        for (int y = 0; y < raised.height; ++y)
        {
            // Nearest-pixel lookup from map to destination: row 10 of a 1000-row map reads row 20
            // of a 2000-row destination.
            const int dy = std::min (y * destination.height / raised.height, destination.height - 1);
            const std::uint32_t* row = getImageRow (destination, dy);
            float* values = raised.getRow (y);
            for (int x = 0; x < raised.width; ++x)
            {
                const int dx = std::min (x * destination.width / raised.width, destination.width - 1);
                const float alpha = (float) PackedArgb::getAlpha (row[dx]) / 255.0f;
                // Alpha blends between the lifted height and the ground. With lift 7, height 2 and
                // lowest 0, an alpha of 0.5 gives 3.5 + 1 + 0 = 4.5, and an alpha of 0 gives
                // exactly the lowest value.
                values[x] = alpha * lift + alpha * values[x] + (1.0f - alpha) * lowest;
            }
        }

        // The range is taken again after raising, so the lift lengthens the shadow even where the
        // height map itself is flat.
        const auto range = raised.valueRange();
        std::array<float, 2> displacement { 0.0f, 0.0f };
        shading.shadowOffset ((float) index, displacement, std::abs (range[1] - range[0]) * 0.1f * displacementScale * sizeFactor);
        // The added 3 keeps the edge soft at a shadow radius of 0. Radius 10 at document scale 2
        // gives (8.5 + 3) x 2 = 23.
        const float blurRadius = (float) (((double) light.shadowRadius * 0.85 + 3.0) * (double) documentScale);
        auto mask = heightfieldshadows::renderMask (raised, displacement, true, blurRadius, (int) (documentScale * 40.0f));
        heightfieldshadows::fitMask (*mask, destination.width, destination.height);
        layUnderShadow (gathering ? *gathered : destination, *mask, SxShading::shadowColourOf (light));
    }

    // The destination goes over the gathered shadows only once all lights are done. The shared
    // pixel index relies on the gathered image having been created at the destination's size.
    if (gathering)
        for (std::size_t i = 0, n = destination.getPixelCount(); i < n; ++i)
            destination.pixels[i] = heightfieldshadows::layOver (destination.pixels[i], gathered->pixels[i],
                                                                 PackedArgb::getAlpha (gathered->pixels[i]));
    GPUImageOpenGLESContext::release();
}
