/*
 * Turns the image below the layer into an abraded copy in two phases. render prepares what depends
 * on the settings and the image size: the abrasion mask plus either a wear mask or the textures
 * and patches of the relief. getRenderedImage then lets compositeOutput repaint the stale
 * rectangle: it starts from the input, blends in the relief that lightRelief computes, and finally
 * lowers alpha where wearMask is set. The phases share these images as members, and a null or
 * wrongly sized one makes its step drop out, so a failed allocation costs a part of the effect.
 */
#include "finishing/abrasion/AbrasionEffect.h"

#include "layers/GlobalRenderLock.h"
#include "layers/LayerTool.h"

#include "core/formats/ContentBundle.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/tiled/GpuTiledOperations.h"
#include "shading/SxShading.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
    // Accepts null on either side and then answers false, so one call proves both that an image
    // exists and that it can share a pixel index with the other.
    template <typename Image>
    bool sameSize (const Image* a, const SxImageRgbaBytes* b) noexcept
    {
        return a != nullptr && b != nullptr && a->width == b->width && a->height == b->height;
    }

    // Rounded division by 255 for products of two bytes, without a divide: 128 * 255 = 32640 gives
    // (32768 + 128) >> 8 = 128.
    inline int div255 (int x) noexcept   { return (x + 128 + ((x + 128) >> 8)) >> 8; }

    /** Rounds to the nearest integer, halves away from zero. */
    inline int roundHalfAway (double v) noexcept   { return (int) std::round (v); }
}

//==============================================================================
float AbrasionEffect::reliefScale (const RenderRequest& request) const
{
    // A setting that is not finite counts as 0. The slider range 0..1 maps to 0.21..0.72, so the
    // tiles never shrink to nothing: 0.45 gives 0.4395, before the request scale and the factor of
    // the chosen texture.
    const float scale = std::isfinite (settings.textureScale) ? std::clamp (settings.textureScale, 0.0f, 1.0f) : 0.0f;
    return (scale * 0.51f + 0.21f) * request.scale * reliefTextureScale (settings.textureStyle);
}

float AbrasionEffect::reliefHeight() const
{
    // Depth 0 still leaves a height of 0.5, and the default 0.35 gives 2.6.
    return settings.textureDepth * 6.0f + 0.5f;
}

// Prepares masks and textures without writing the output. Lighting waits for compositeOutput,
// which knows the rectangle to paint.
void AbrasionEffect::render (const RenderRequest& request)
{
    Layer::render (request);
    freeReliefCaches();
    const ScopedLayerRender renderLock;
    const auto* input = request.belowImage;
    if (input == nullptr || input->width < 1 || input->height < 1)
        return;
    const int w = input->width, h = input->height;

    abrasionMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (w, h));
    if (abrasionMask != nullptr)
        buildAbrasionMask (*abrasionMask);
    // Both are cleared whichever style is active, so nothing from the other style survives a
    // switch: a leftover wearMask would still cut alpha in the relief style.
    wearMask.reset();
    litRelief.reset();

    if (settings.styleMode == 1)
        prepareTextureRelief (request);
    else
    {
        // The full slider reaches an amount of 0.2, which limits wear to roughly the darkest fifth
        // of the texture's pixels; a threshold of 0.5 gives 0.1, the darkest tenth.
        const float amount = std::isfinite (settings.threshold) ? std::clamp (settings.threshold, 0.0f, 1.0f) * 0.2f : 0.0f;
        wearMask = sxAdopt (buildWearMask (w, h, amount, settings.wearSeed, wearMaskParamsForWear()));
    }
    GPUImageOpenGLESContext::forceRelease();
}

SxImageRgbaBytes* AbrasionEffect::getRenderedImage (const RenderRequest& request)
{
    const auto* input = request.belowImage;
    if (input == nullptr)
        return outputImage.get();

    // Each style is judged by its own product. In the relief style a null wearMask is normal,
    // because rub-through is optional there, so it must not count as a missing cache.
    const bool styleCacheMissing = settings.styleMode == 1 ? ! sameSize (litRelief.get(), input) : wearMask == nullptr;
    const bool fits = ! styleCacheMissing && sameSize (outputImage.get(), input) && sameSize (abrasionMask.get(), input);
    PixelRect rect;
    auto* output = renderIfStale (request, fits, rect);
    // Rectangle edges are inclusive: right equal to left still means one column to paint.
    if (output != nullptr && rect.right >= rect.left && rect.bottom >= rect.top)
        compositeOutput (request, rect);

    // Full-size caches are not kept after a high-resolution render. This has to follow
    // compositeOutput, which reads them.
    if (request.highResolution != 0)
        dropEverything();
    return output;
}

void AbrasionEffect::dropEverything()
{
    freeReliefCaches();
    litRelief.reset();
    wearMask.reset();
    abrasionMask.reset();
    sharedLiveStrokeImage().reset();
    // This cache belongs to the process, not to the layer, so the next wear mask anywhere has to
    // compose its texture again.
    dropAbrasionTextureCache();
}

//==============================================================================
void AbrasionEffect::prepareTextureRelief (const RenderRequest& request)
{
    const auto* input = request.belowImage;
    const int w = input->width, h = input->height;
    // Allocated here but filled later by lightRelief. If this fails, getRenderedImage sees a
    // missing style cache.
    litRelief = sxAdopt (SxImageRgbaBytes::tryCreateBlank (w, h));
    if (litRelief == nullptr)
        return;

    reliefTexture = sxAdopt (ContentBundle::loadBundleAlphaImage (ReliefTextures::group, reliefTextureFileName (settings.textureStyle)));
    if (reliefTexture == nullptr || reliefTexture->pixels == nullptr || reliefTexture->width < 1 || reliefTexture->height < 1)
    {
        // Without a texture the variation and wear steps are skipped too, and lightRelief stops
        // after copying the input, so no relief appears.
        reliefTexture.reset();
        return;
    }
    // Flipped once, before planing, rubbing and lighting, so that the three work on the same
    // heights.
    reliefTexture->invert();

    const int textures = countAbrasionTextures();
    // The texture count matters because buildWearMask returns a blank mask, not null, when there
    // is nothing to compose. A blank variation mask would make the per-pixel path use the shallow
    // relief everywhere.
    if (settings.textureVariation > 0.0f && textures >= 1)
        variationMask = sxAdopt (buildWearMask (w, h, 1.0f, settings.textureReliefSeed, wearMaskParamsForVariation()));

    if (settings.wearDepth > 0.0f && textures >= 1)
        wornPatches = sxAdopt (buildReducedWearMask (w, h, settings.threshold, settings.wearSeed));

    SxRef<SxImageAlphaByte> rub;
    if (wornPatches != nullptr)
    {
        // The default wear depth of 0.6 passes 0.24 to the planing.
        planedTexture = sxAdopt (planeTexture (reliefTexture.get(), settings.wearDepth * 0.4f));
        if (planedTexture != nullptr && settings.rubThrough > 0.0f)
            rub = sxAdopt (buildRubMask (reliefTexture.get(), planedTexture.get(), w, h, reliefScale (request)));
    }

    // Rub-through makes paint vanish where a patch is worn and the rub mask is high. With E = 1
    // and depth 0.35 the factors are G = 1, H = 7 and I = 1.4, so a fully worn pixel with R = 32
    // gets 0.1255^1.4 * 7 = 0.383, stored as 98.
    if (wornPatches != nullptr && rub != nullptr && settings.rubThrough > 0.0f)
    {
        const float E = std::clamp (settings.rubThrough, 0.0f, 1.0f);
        const float depth = std::isfinite (settings.textureDepth) ? std::clamp (settings.textureDepth, 0.0f, 1.0f) : 0.0f;
        const float G = (depth - 0.35f) * 0.4f + 1.0f;
        const float H = 6.0f * E + 1.0f;
        const float I = 2.2f - 0.8f * E;
        wearMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (w, h));
        if (wearMask != nullptr)
        {
            const auto* N = wornPatches->pixels;
            const auto* R = rub->pixels;
            runRowBands (h, w, [&] (int r0, int r1)
            {
                for (size_t i = (size_t) r0 * (size_t) w; i < (size_t) r1 * (size_t) w; ++i)
                {
                    // Patch levels up to 64 lose no paint, which keeps the soft rims of the
                    // patches whole. Above that the 1.35 gain reaches full wear at level 206.
                    if (N[i] <= 64)
                        continue;
                    const float worn = std::min (1.0f, (float) (N[i] - 64) / 191.0f * 1.35f);
                    const float rubbed = std::min (1.0f, std::pow ((float) R[i] / 255.0f, I) * H);
                    wearMask->pixels[i] = (std::uint8_t) std::min (255, (int) (worn * rubbed * E * G * 255.0f + 0.5f));
                }
            });
        }
    }
    // Must come after the loop above, which reads high values as worn. From here on 0 means fully
    // worn and 255 untouched, the sense lightRelief expects.
    if (wornPatches != nullptr)
        wornPatches->invert();
}

// Measures what the lighting adds to or takes from a channel at each pixel, so that it can later
// be applied to small rectangles without the GPU. The result depends on the height map, the light
// and the size, not on the picture.
void AbrasionEffect::computeLightOffsets (int table, SxImageRgbaBytes& probe, const SxImageAlphaByte& heightMap, float height,
                                          float scale, const ReliefLightValues& light)
{
    // Green starts at 255 and can show darkening, red starts at 0 and can show lightening. Their
    // sum minus 255 is the signed change: red 40 with green 255 gives +40, red 0 with green 215
    // gives -40. The range -255..255 needs 16 bits.
    probe.fill (PackedArgb::fromArgb (255, 0, 255, 0));
    gpuBumpLight (probe, heightMap, scale, light.azimuth, light.elevation, height, light.lightAdjuster, light.shadowAdjuster);
    const size_t width = (size_t) probe.width, count = width * (size_t) probe.height;
    std::unique_ptr<std::int16_t[]> offsets (new (std::nothrow) std::int16_t[count]);
    // The count for this table is left as it was, which is how lightRelief and reliefChannelValue
    // notice that the offsets are missing.
    if (offsets == nullptr)
        return;
    auto* out = offsets.get();
    const auto* lit = probe.pixels;
    runRowBands (probe.height, probe.width, [&] (int firstRow, int endRow)
    {
        for (size_t i = (size_t) firstRow * width, end = (size_t) endRow * width; i < end; ++i)
            out[i] = (std::int16_t) (PackedArgb::getGreen (lit[i]) + PackedArgb::getRed (lit[i]) - 255);
    });
    lightOffsets[table] = std::move (offsets);
    lightOffsetCount[table] = count;
}

// Tables come in pairs: table holds the full height, table + 1 the quarter height. f mixes from
// the first (0) to the second (1): c = 100 with offsets 40 and 10 and f = 0.5 gives 140 and 110,
// so 125. The caller must have checked that the first table covers i; a missing second one falls
// back to the full height.
int AbrasionEffect::reliefChannelValue (int c, int table, size_t i, float f) const noexcept
{
    const int a = std::clamp (c + lightOffsets[table][i], 0, 255);
    if (variationMask == nullptr || lightOffsetCount[table + 1] <= i)
        return a;
    const int b = std::clamp (c + lightOffsets[table + 1][i], 0, 255);
    return roundHalfAway ((double) (b - a) * f + a);
}

// GPU counterpart of reliefChannelValue. The image must come in as a copy of the input, since it
// is lit in place; a second copy is lit at a quarter of the height and blended in through the
// variation mask.
void AbrasionEffect::lightImageWithVariation (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap,
                                              const SxImageRgbaBytes& input, float scale, float height,
                                              const ReliefLightValues& light)
{
    gpuBumpLight (image, heightMap, scale, light.azimuth, light.elevation, height, light.lightAdjuster, light.shadowAdjuster);
    if (variationMask == nullptr)
        return;
    SxRef<SxImageRgbaBytes> shallow (SxImageRgbaBytes::createCopyOf (input));
    gpuBumpLight (*shallow, heightMap, scale, light.azimuth, light.elevation, height * 0.25f, light.lightAdjuster, light.shadowAdjuster);
    gpuMaskBlend (image, *shallow, *variationMask, settings.textureVariation);
}

// Works in two ways: in the "after" stage it applies cached offsets to the requested rectangle on
// the CPU, otherwise it lights the whole image on the GPU. In both cases litRelief restarts from
// the input, as lighting an already lit image would add up.
void AbrasionEffect::lightRelief (const RenderRequest& request)
{
    const auto* input = request.belowImage;
    if (input == nullptr || ! sameSize (litRelief.get(), input))
        return;
    const bool after = getSubLayerStage() == stageAfter;
    PixelRect rect = request.region;
    // An unset region stands for the whole image.
    if (rect.isExactlyUnset())
        rect = input->getPixelRect();
    rect.clipTo (input->getPixelRect());
    if (after)
        litRelief->copyFrom (*input, rect, { rect.left, rect.top });
    else
        litRelief->copyPixelsFrom (*input);
    if (reliefTexture == nullptr)
        return;

    const ScopedLayerRender renderLock;
    const float scale = reliefScale (request);
    const float height = reliefHeight();
    const auto light = reliefLightValues (shading.get());
    const int w = input->width, h = input->height;
    const bool planed = wornPatches != nullptr && planedTexture != nullptr;

    if (after)
    {
        // Computed once and reused for later rectangles until the count is 0 again. Tables 0 and 1
        // hold the relief at full and quarter height, 2 and 3 the same for the planed texture.
        if (lightOffsetCount[0] == 0)
        {
            SxRef<SxImageRgbaBytes> probe (SxImageRgbaBytes::tryCreateBlank (w, h));
            if (probe != nullptr)
            {
                computeLightOffsets (0, *probe, *reliefTexture, height, scale, light);
                if (variationMask != nullptr)
                    computeLightOffsets (1, *probe, *reliefTexture, height * 0.25f, scale, light);
                if (planed)
                {
                    computeLightOffsets (2, *probe, *planedTexture, height, scale, light);
                    if (variationMask != nullptr)
                        computeLightOffsets (3, *probe, *planedTexture, height * 0.25f, scale, light);
                }
            }
            GPUImageOpenGLESContext::forceRelease();
        }
        // Without a complete base table the rectangle stays a plain copy of the input.
        if (lightOffsetCount[0] != (size_t) w * (size_t) h)
            return;
        // If the planed table is missing, the worn patches show the unplaned relief instead of
        // dropping the relief altogether.
        const bool usePlaned = planed && lightOffsetCount[2] == lightOffsetCount[0];
        const int x0 = (int) rect.left, x1 = (int) rect.right, y0 = (int) rect.top, y1 = (int) rect.bottom;
        if (x1 < x0 || y1 < y0)
            return;
        runRowBands (y1 - y0 + 1, x1 - x0 + 1, [&] (int r0, int r1)
        {
            for (int y = y0 + r0; y < y0 + r1; ++y)
                for (int x = x0; x <= x1; ++x)
                {
                    const size_t i = (size_t) y * (size_t) w + (size_t) x;
                    // Mask 0 gives f = 1, the shallow relief; mask 255 with a variation of 0.5
                    // gives f = 0.5, an even mix.
                    const float f = variationMask != nullptr ? 1.0f - (float) variationMask->pixels[i] / 255.0f * settings.textureVariation : 0.0f;
                    // Undoes the inversion made in prepareTextureRelief: e is 1 in a fully worn
                    // patch and 0 outside, where the planed lookup is skipped.
                    const float e = usePlaned ? 1.0f - (float) wornPatches->pixels[i] / 255.0f : 0.0f;
                    auto& p = litRelief->pixels[i];
                    const auto channel = [&] (int c)
                    {
                        const int base = reliefChannelValue (c, 0, i, f);
                        if (e > 0.0f)
                        {
                            const int flat = reliefChannelValue (c, 2, i, f);
                            return (std::uint8_t) std::clamp (roundHalfAway ((double) (flat - base) * e + base), 0, 255);
                        }
                        return (std::uint8_t) base;
                    };
                    p = PackedArgb::fromArgb (PackedArgb::getAlpha (p), channel (PackedArgb::getRed (p)),
                                              channel (PackedArgb::getGreen (p)), channel (PackedArgb::getBlue (p)));
                }
        });
        return;
    }

    lightImageWithVariation (*litRelief, *reliefTexture, *input, scale, height, light);
    if (planed)
    {
        SxRef<SxImageRgbaBytes> flat (SxImageRgbaBytes::createCopyOf (*input));
        lightImageWithVariation (*flat, *planedTexture, *input, scale, height, light);
        // Combines both reliefs through the inverted patches, at full strength because the patch
        // levels already carry the amount of wear.
        gpuMaskBlend (*litRelief, *flat, *wornPatches, 1.0f);
    }
    GPUImageOpenGLESContext::forceRelease();
}

//==============================================================================
void AbrasionEffect::compositeOutput (const RenderRequest& request, const PixelRect& region)
{
    auto* output = outputImage.get();
    const auto* input = request.belowImage;
    if (! sameSize (abrasionMask.get(), output) || ! sameSize (input, output))
        return;
    const int W = output->width, H = output->height;
    PixelRect rect = region;
    rect.clipTo (output->getPixelRect());
    // Edges are inclusive, so the last valid column is W - 1, and the row and column counts below
    // need + 1.
    const int x0 = std::max (0, (int) rect.left), x1 = std::min (W - 1, (int) rect.right);
    const int y0 = std::max (0, (int) rect.top), y1 = std::min (H - 1, (int) rect.bottom);
    if (x1 < x0 || y1 < y0)
        return;
    const PixelRect r { (float) x0, (float) y0, (float) x1, (float) y1 };
    // Each pass starts again from the input pixels. Painting over the previous output would blend
    // the relief twice and lower alpha further with every repaint.
    output->copyFrom (*input, r, { r.left, r.top });

    const auto* live = sharedLiveStrokeImage().get();
    // An unfinished brush stroke is shown only on screen renders and only if its image matches the
    // output, since both are read with the same index.
    const bool showLive = request.highResolution == 0 && brushPainter.isPainting() && sameSize (live, output);
    const bool paintOn = brushPainter.paintsOn();
    const float liveOpacity = brushPainter.liveOpacity();
    const float layerOpacity = opacity;
    const auto* M = abrasionMask->pixels;
    const auto maskAt = [&] (size_t i)
    {
        // The stroke is merged on the fly, so abrasionMask itself stays unchanged while painting.
        return showLive ? combineWithLiveStroke (M[i], live->pixels[i], paintOn, liveOpacity) : (int) M[i];
    };

    if (settings.styleMode == 1)
    {
        // Narrowing the region lets the "after" stage light just the rectangle that is blended
        // below.
        RenderRequest lit = request;
        lit.region = r;
        lightRelief (lit);
        if (! sameSize (litRelief.get(), output))
            return;
        // Previews use the stored mask even during a stroke; otherwise the stroke has to be merged
        // per pixel, which the image blend cannot do.
        if (! showLive || request.preview != 0)
            output->blendThroughMaskAmount (*litRelief, *abrasionMask, layerOpacity, r);
        else
        {
            runRowBands (y1 - y0 + 1, x1 - x0 + 1, [&] (int r0, int r1)
            {
                for (int y = y0 + r0; y < y0 + r1; ++y)
                    for (int x = x0; x <= x1; ++x)
                    {
                        const size_t i = (size_t) y * (size_t) W + (size_t) x;
                        const auto relief = litRelief->pixels[i];
                        // v is the relief's effective alpha and A what remains of the output's.
                        // Mask 128 at full opacity over opaque pixels gives v = 128 and A = 127,
                        // so channels 100 and 200 mix to (12700 + 25600) / 255 = 150. The skip at
                        // v = 0 also keeps v + A from being 0 in the division.
                        const int v = div255 ((int) ((float) maskAt (i) * layerOpacity) * PackedArgb::getAlpha (relief));
                        if (v == 0)
                            continue;
                        auto& o = output->pixels[i];
                        if (v >= 255)
                        {
                            o = relief;
                            continue;
                        }
                        const int A = div255 ((255 - v) * PackedArgb::getAlpha (o));
                        const float k = (float) (1.0 / (double) (v + A));
                        const auto mix = [&] (int oc, int rc) { return (std::uint8_t) (int) ((float) (A * oc + v * rc) * k); };
                        o = PackedArgb::fromArgb ((std::uint8_t) (v + A), mix (PackedArgb::getRed (o), PackedArgb::getRed (relief)),
                                                  mix (PackedArgb::getGreen (o), PackedArgb::getGreen (relief)),
                                                  mix (PackedArgb::getBlue (o), PackedArgb::getBlue (relief)));
                    }
            });
        }
    }

    // Runs for both styles: wearMask holds the wear itself in one and the rub-through in the
    // other. It has to follow the relief blend, which would otherwise raise the lowered alpha
    // again.
    if (! sameSize (wearMask.get(), output))
        return;
    const auto* wear = wearMask->pixels;
    runRowBands (y1 - y0 + 1, x1 - x0 + 1, [&] (int r0, int r1)
    {
        for (int y = y0 + r0; y < y0 + r1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                const size_t i = (size_t) y * (size_t) W + (size_t) x;
                if (wear[i] == 0)
                    continue;
                const float amount = (float) wear[i] / 255.0f * (float) maskAt (i) / 255.0f * layerOpacity;
                // Written as a negation so that a NaN amount is skipped as well.
                if (! (amount > 0.0f))
                    continue;
                auto& o = output->pixels[i];
                const int a = PackedArgb::getAlpha (o);
                // Only alpha is reduced, in proportion to the amount: alpha 200 with wear 128, a
                // full mask and full opacity loses 100 and ends at 100.
                o = PackedArgb::withAlpha (o, (std::uint8_t) (a - std::min (a, (int) ((float) a * amount + 0.5f))));
            }
    });
}
