/*
 * Cuts a picture to a mask with a hard or torn edge, lays a coloured band under it and can light
 * that band as a relief. applyMaskBevel folds the picture's alpha into the mask, derives a band
 * and an inner shape from it, and composites colour and picture through them onto the destination.
 * The band mask comes next, because the relief is lit through it on the finished composite. The
 * caller's mask is widened last, since the shapes are cut from its earlier values.
 */
#include "optional/imaging/bevel/MaskBevel.h"

#include "optional/imaging/bevel/SxBevelRip.h"
#include "optional/imaging/bevel/SxBevelStraight.h"
#include "optional/imaging/strokes/CoverageCompositing.h"

#include "core/formats/ContentBundle.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/BoxBlur.h"
#include "imaging/SxImageAlphaFloat.h"
#include "imaging/masks/MaskBevels.h"
#include "shading/HeightLighting.h"
#include "shading/SxMaterial.h"
#include "shading/SxShading.h"

#include <algorithm>
#include <optional>

namespace
{
    using AlphaRef = SxRef<SxImageAlphaByte>;
    using NumericConversions::div255Round;

    AlphaRef blankLike (const SxImageAlphaByte& image)
    {
        return sxAdopt (SxImageAlphaByte::createBlank (image.width, image.height));
    }

    /** The rip scale of a tear: (a roughness + b) x s x (E / 20) / 20 x 25. */
    float ripScaleOf (float roughnessWeight, float roughnessBase, const MaskBevelSpec& spec, float E)
    {
        // With roughness 0.5, scale 1 and size 0.5 the band of tornWithRelief has E = 16.5 and a
        // rip scale of 3 x 0.825 / 20 x 25, about 3.09.
        return (roughnessWeight * spec.roughness + roughnessBase) * spec.scale * (E / 20.0f) / 20.0f * 25.0f;
    }

    /** Cuts the band and the inner shape from the mask by the style; returns E, the
        style's bevel width before scaling. */
    float cutBandAndInnerShape (const SxImageAlphaByte& mask, const MaskBevelSpec& spec, SxImageAlphaByte& band,
                                SxImageAlphaByte& inner)
    {
        const float s = spec.scale;
        SxBevelStraight straight;
        switch (spec.style)
        {
            case MaskBevelStyle::tornWithRelief:
            {
                // At size 0.5 and scale 1, E is 16.5: the mask grows by 8 pixels, then the band is
                // torn over a ramp of 16 and the inner shape over one of 24. The longer inner ramp
                // is what leaves the band visible around the picture. Widths are truncated to
                // whole pixels.
                const float E = (spec.size * 0.9f + 0.1f) * 30.0f;
                const float W = s * E;
                AlphaRef edge = blankLike (mask);
                bevelAlphaMask (mask, *edge, (int) (W * 0.5f), true, &straight);

                const float rho = ripScaleOf (3.0f, 1.5f, spec, E);
                SxBevelRipOutside outside (spec.seed + 2, rho);
                bevelAlphaMask (*edge, band, (int) W, false, &outside);
                // The rip profiles answer only 0 or 1, so the blur supplies the partial coverage
                // along the tear.
                blurAlphaImage (band, band, 1.25f * s);

                SxBevelRipInside inside (spec.seed, rho);
                bevelAlphaMask (*edge, inner, (int) (1.5f * E * s), false, &inside);
                blurAlphaImage (inner, inner, s);
                return E;
            }
            case MaskBevelStyle::straight:
            {
                // Size 0.5 gives E = 10, so at scale 1 the picture is inset by 10 pixels and the
                // band colour fills that rim.
                const float E = (spec.size * 0.8f + 0.2f) * 10.0f + 4.0f;
                band.copyPixelsFrom (mask);
                bevelAlphaMask (mask, inner, (int) (s * E), false, &straight);
                return E;
            }
            case MaskBevelStyle::torn:
            {
                // Both shapes are torn from the same mask over the same width, so they differ by
                // noise seed, comparison and rip scale alone. At roughness 0.5 the scale factors
                // are 6 for the band and 7 for the inner shape; size 0.5 makes E 5.6 and the width
                // 5 at scale 1.
                const float E = (spec.size * 0.8f + 0.2f) * 6.0f + 2.0f;
                const int width = (int) (s * E);
                SxBevelRipOutside outside (spec.seed + 2, ripScaleOf (4.0f, 4.0f, spec, E));
                bevelAlphaMask (mask, band, width, false, &outside);
                blurAlphaImage (band, band, 0.75f * s);
                SxBevelRipInside inside (spec.seed, ripScaleOf (6.0f, 4.0f, spec, E));
                bevelAlphaMask (mask, inner, width, false, &inside);
                blurAlphaImage (inner, inner, 0.75f * s);
                return E;
            }
            case MaskBevelStyle::cutOut:
                // Equal shapes make band - inner 0 everywhere, so a caller's band mask comes out
                // empty.
                band.copyPixelsFrom (mask);
                inner.copyPixelsFrom (mask);
                return 0.0f;
        }
        return 0.0f;   // any other style: no band, no inner shape
    }

    /** The band colour through the band, then the picture through the inner shape. */
    void compositeOntoDestination (SxImageRgbaBytes& destination, const SxImageRgbaBytes& picture,
                                   const SxImageAlphaByte& band, const SxImageAlphaByte& inner, const MaskBevelSpec& spec)
    {
        const std::size_t count = destination.getPixelCount();
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::uint32_t p = picture.pixels[i];
            // Truncated, not rounded: inner 128 with picture alpha 200 gives 100.39 and so K =
            // 100.
            const int K = (int) ((float) inner.pixels[i] / 255.0f * (float) PackedArgb::getAlpha (p));
            if (spec.style == MaskBevelStyle::cutOut)
            {
                // Replaces the destination pixel instead of blending, so what was there is lost
                // even where K is 0.
                destination.pixels[i] = PackedArgb::withAlpha (p, (std::uint8_t) K);
                continue;
            }
            // The band has to go down first: the picture then covers it in proportion to K, and
            // the colour stays visible where K is below 255.
            layColourOver (destination.pixels[i], spec.bandColour, band.pixels[i]);
            // K reaches 255 only when the inner shape and the picture's alpha are both 255, so the
            // opaque pixel can be copied without blending.
            if (K >= 255)
                destination.pixels[i] = p;
            else
                layColourOver (destination.pixels[i], p, K);
        }
    }

    /** The torn band's relief: its blurred inner distance ramp as heights 0..1 times
        relief, then, with a shading, the destination lit from it. */
    void raiseAndLightBand (SxImageRgbaBytes& destination, const SxImageAlphaByte& band, const SxImageAlphaByte* bandMask,
                            SxImageAlphaFloat* callerField, SxShading* shading, const MaskBevelSpec& spec, float E)
    {
        // Declared at function level because the material and the renderer use the field until the
        // end of the call.
        std::optional<SxImageAlphaFloat> ownField;
        SxImageAlphaFloat* field = callerField;
        if (field == nullptr)
            field = &ownField.emplace (band.width, band.height);
        // Clears the whole field, since the loop below writes only the area it shares with the
        // ramp and a caller's field may be larger.
        std::fill_n (field->data, field->getValueCount(), 0.0f);

        AlphaRef ramp = blankLike (band);
        bevelAlphaMask (band, *ramp, (int) E, false, nullptr);
        boxBlurInto (*ramp, *ramp, 3.0f * spec.scale);
        const int w = std::min (field->width, ramp->width), h = std::min (field->height, ramp->height);
        for (int y = 0; y < h && field->data != nullptr; ++y)
        {
            float* heights = field->getRow (y);
            const std::uint8_t* values = ramp->pixels + (std::size_t) y * (std::size_t) ramp->width;
            for (int x = 0; x < w; ++x)
            {
                const float height = (float) values[x] / 255.0f;
                // A height of 0 is not multiplied, so it stays 0 even if relief is not finite.
                heights[x] = height > 0.0f ? height * spec.relief : height;
            }
        }

        // The heights are already in the caller's field here, so asking for the field without a
        // shading works.
        if (shading == nullptr || field->data == nullptr)
            return;

        // The material takes a plain pointer to this texture, so the reference must stay alive
        // until rendering is done.
        AlphaRef newsprint = sxAdopt (ContentBundle::loadBundleAlphaImage ("Generic_Shared_Content", "Newsprint_t"));
        SxMaterial material;
        material.texture = newsprint.get();
        material.tileTexture = true;
        material.textureScale = 0.35f;
        material.textureStrength = 0.1f * spec.textureStrength;
        material.reflectionMix = 0.0f;
        material.reflectionImage = nullptr;
        material.perspective = 0.0f;
        material.bindHeightField (field, spec.heightMaterialMode);
        material.scale = spec.scale;

        shading->prepareLights (&destination, &material, true);
        // Written into the caller's shading. A larger document scale gives a smaller depth: scale
        // 2 with depthScale 1 gives 0.1.
        shading->depth = 0.2f / spec.scale / shading->depthScale;
        renderLitImage (*shading, &destination, destination, bandMask, *field, material, 1.0f);
    }
}

void applyMaskBevel (SxImageRgbaBytes& destination, const SxImageRgbaBytes& picture, SxImageAlphaByte& mask,
                     const MaskBevelSpec& spec, SxImageAlphaFloat* heightField, SxImageAlphaByte* bandMask,
                     SxShading* shading)
{
    // The loops below use one index for all the images, so a size mismatch must end the call
    // before anything is written.
    auto fits = [&] (int w, int h, bool hasPixels) { return hasPixels && w == mask.width && h == mask.height; };
    if (mask.pixels == nullptr || mask.width < 1 || mask.height < 1
        || ! fits (destination.width, destination.height, destination.pixels != nullptr)
        || ! fits (picture.width, picture.height, picture.pixels != nullptr)
        || (bandMask != nullptr && ! fits (bandMask->width, bandMask->height, bandMask->pixels != nullptr)))
        return;

    const std::size_t count = mask.getPixelCount();
    // Done before the cut, so transparent parts of the picture shape the bevel like gaps in the
    // mask. A mask value of 128 under alpha 128 becomes 64.
    for (std::size_t i = 0; i < count; ++i)
        mask.pixels[i] = (std::uint8_t) div255Round (mask.pixels[i] * PackedArgb::getAlpha (picture.pixels[i]));

    AlphaRef band = blankLike (mask), inner = blankLike (mask);
    const float E = cutBandAndInnerShape (mask, spec, *band, *inner);

    compositeOntoDestination (destination, picture, *band, *inner, spec);

    if (bandMask != nullptr)
        for (std::size_t i = 0; i < count; ++i)
            bandMask->pixels[i] = (std::uint8_t) std::max ((int) band->pixels[i] - (int) inner->pixels[i], 0);

    if (spec.style == MaskBevelStyle::tornWithRelief)
        raiseAndLightBand (destination, *band, bandMask, heightField, shading, spec, E);

    // Cannot exceed 255: 128 with inner 128 gives 128 + 63 = 191, and either value at 255 gives
    // 255.
    for (std::size_t i = 0; i < count; ++i)
        mask.pixels[i] = (std::uint8_t) (mask.pixels[i] + (255 - mask.pixels[i]) * inner->pixels[i] / 255);
}
