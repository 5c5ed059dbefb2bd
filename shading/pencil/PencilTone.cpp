/*
 * Turns a grey or RGBA photo into an eight-bit pencil tone. The public functions check pixels and
 * sizes first, then rely on toneOf, which builds the tone in an image of its own; RGBA sources are
 * reduced to grey on the way. The target is written last, in one step, so a rejected input leaves
 * it untouched. No state outlives a call.
 */
#include "shading/pencil/PencilTone.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/BoxBlur.h"
#include "imaging/PixelHelpers.h"
#include "imaging/ToneAdjustments.h"
#include "imaging/masks/EdgeMasks.h"

namespace
{
    using AlphaRef = SxRef<SxImageAlphaByte>;

    // No mask passes, since toneOf then skips the fade. A given mask must match exactly because it
    // is read by the tone's flat pixel index.
    bool maskFits (const SxImageAlphaByte* mask, int width, int height) noexcept
    {
        return mask == nullptr || (isUsable (*mask) && mask->width == width && mask->height == height);
    }

    /** The tone of a grey image into a new image of its size. */
    AlphaRef toneOf (const SxImageAlphaByte& grey, const SxImageAlphaByte* mask, const PencilToneSettings& settings)
    {
        AlphaRef tone = sxAdopt (SxImageAlphaByte::createBlank (grey.width, grey.height));
        divideByBlurredAlpha (grey, *tone, settings.radius, settings.level);
        tone->invert();
        brightnessContrastAlpha (*tone, *tone, 0.4f, 0.985f);

        // Softening comes before the mask, so the blur can't spread strokes back into masked-out
        // areas.
        if (settings.blurRadius > 0.0f)
            blurAlphaImage (*tone, *tone, settings.blurRadius);

        if (mask != nullptr)
        {
            const std::size_t n = tone->getPixelCount();
            // The cast truncates: mask 128 over tone 200 gives 100.39, stored as 100. Mask 0
            // clears the pixel.
            for (std::size_t i = 0; i < n; ++i)
                tone->pixels[i] = (std::uint8_t) ((float) mask->pixels[i] / 255.0f * (float) tone->pixels[i]);
        }
        return tone;
    }

    /** The tone of the RGBA source's grey, or null when the source, the target or the
        mask is unusable or of another size. */
    template <typename Target>
    AlphaRef toneOfRgba (const SxImageRgbaBytes& source, const Target& target, const SxImageAlphaByte* mask,
                         const PencilToneSettings& settings)
    {
        if (! isUsable (source) || ! isUsable (target) || ! sameSize (source, target)
            || ! maskFits (mask, target.width, target.height))
            return {};

        AlphaRef grey = sxAdopt (SxImageAlphaByte::createFromRgbaImage (source));
        return toneOf (*grey, mask, settings);
    }
}

//==============================================================================
void pencilToneAlpha (const SxImageAlphaByte& source, SxImageAlphaByte& target, const SxImageAlphaByte* mask,
                      const PencilToneSettings& settings)
{
    if (! isUsable (source) || ! isUsable (target) || ! sameSize (source, target)
        || ! maskFits (mask, target.width, target.height))
        return;

    // The temporary tone lives until the copy is done. As it was built apart from both images,
    // source and target may be one.
    target.copyPixelsFrom (*toneOf (source, mask, settings));
}

void pencilToneRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, const SxImageAlphaByte* mask,
                     const PencilToneSettings& settings)
{
    if (AlphaRef tone = toneOfRgba (source, target, mask, settings))
        target.setFromAlpha (*tone);
}

void pencilToneToAlpha (const SxImageRgbaBytes& source, SxImageAlphaByte& target, const SxImageAlphaByte* mask,
                        const PencilToneSettings& settings)
{
    if (AlphaRef tone = toneOfRgba (source, target, mask, settings))
        target.copyPixelsFrom (*tone);
}
