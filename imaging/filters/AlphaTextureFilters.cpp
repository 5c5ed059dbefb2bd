/*
 * Reshapes the tones of one-channel images in place, by a fixed curve or a fibre texture, and
 * extracts mid-sized detail as the difference of two blurs. applyFibreTexture runs darkPeakCurve
 * first, because its texture step treats 128, the curve's resting level, as neutral.
 */
#include "imaging/filters/AlphaTextureFilters.h"

#include "core/formats/ContentBundle.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/GaussianBlurs.h"

#include <algorithm>
#include <cmath>

void darkPeakCurve (SxImageAlphaByte& image) noexcept
{
    std::uint8_t table[256];
    for (int i = 0; i < 256; ++i)
    {
        // The two ramps meet at 193 for input 20: input 10 gives 96, 19 gives 183 and 35 gives
        // 160.
        if (i < 20)
            table[i] = (std::uint8_t) (int) ((float) i / 20.0f * 193.0f);
        else if (i < 50)
            table[i] = (std::uint8_t) (int) ((1.0f - (float) (i - 20) / 30.0f) * 65.0f + 128.0f);
        else
            table[i] = 128;
    }
    for (std::size_t i = 0; i < image.getPixelCount(); ++i)
        image.pixels[i] = table[image.pixels[i]];
}

void applyFibreTexture (SxImageAlphaByte& image, const juce::String& group, float strength)
{
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0)
        return;
    // Loaded before the curve runs, since the curve changes the image in place and could not be
    // undone if the texture were missing.
    auto fibres = sxAdopt (ContentBundle::loadBundleAlphaImage (group, "Fibers"));
    if (fibres == nullptr)
        return;
    // Gives the texture the image's size, so one index serves both below.
    fibres->resize (image.width, image.height, 1);

    darkPeakCurve (image);
    for (std::size_t i = 0; i < image.getPixelCount(); ++i)
    {
        const int v = image.pixels[i], t = fibres->pixels[i];
        // With t = 200, a value of 100 darkens to 78 and 160 rises to 178; exactly 128 passes
        // through whatever the texture holds.
        int out = v;
        if (v < 128)
            out = (t * v) >> 8;
        else if (v > 128)
            out = 128 + (int) ((float) (v - 128) / 128.0f * (float) t);   // bright fibres can pass 255: held
        if (strength != 1.0f)
            out = (int) std::clamp ((float) out * strength, 0.0f, 255.0f);
        image.pixels[i] = (std::uint8_t) std::clamp (out, 0, 255);
    }
}

void bandPassAlpha (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius)
{
    if (source.pixels == nullptr || target.pixels == nullptr || source.width != target.width || source.height != target.height)
        return;
    const float r = std::isfinite (radius) ? std::clamp (radius, -100.0f, 100.0f) : 0.0f;
    // Both blurs work on clones, so the source is untouched and may also be the target.
    auto wide = sxAdopt (source.clone());
    // Radius 3 compares blurs of 5 and 3. From 20 upwards both are held at 20, so the difference
    // is zero everywhere.
    gaussianBlur (*wide, std::clamp ((int) (r + 2.0f), 1, 20));
    auto narrow = sxAdopt (source.clone());
    gaussianBlur (*narrow, std::clamp ((int) r, 1, 20));

    int largest = 0;
    for (std::size_t i = 0; i < target.getPixelCount(); ++i)
    {
        const int v = std::max (0, narrow->pixels[i] - wide->pixels[i]);
        target.pixels[i] = (std::uint8_t) v;
        largest = std::max (largest, v);
    }
    if (largest > 0)
    {
        // A largest difference of 51 gives k = 5; an all-zero result skips this division.
        const float k = 255.0f / (float) largest;
        for (std::size_t i = 0; i < target.getPixelCount(); ++i)
            target.pixels[i] = (std::uint8_t) (int) ((float) target.pixels[i] * k);
    }
}
