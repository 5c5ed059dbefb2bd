/*
 * Gives a picture the look of a lit, textured surface. Each of the three reliefs checks the
 * picture, draws two texture numbers and a mix from the seed, loads both textures at the picture's
 * size, mixes the second into the first and passes the result as height image to one shared
 * lighting call. They differ in how the texture is fitted, whether the picture's own grey joins
 * the height, and the depth formula. Choosing the papers reseeds the shared random generator.
 */
#include "shading/pencil/PaperRelief.h"

#include "core/formats/ContentBundle.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/BoxBlur.h"
#include "imaging/GaussianUnsharp.h"
#include "shading/EmbossShading.h"

#include <algorithm>

namespace
{
    using AlphaRef = SxRef<SxImageAlphaByte>;

    struct PaperChoice
    {
        int first, second;
        float mix;
    };

    /** Two variant numbers 1..4 (the second drawn again once when equal) and a mix amount. */
    PaperChoice choosePapers (int seed)
    {
        seedSharedRandom (seed);
        PaperChoice choice;
        // A draw r from 0 up to but not including 1 gives trunc(4r + 1): 0.5 gives 3, 0.99 gives
        // 4.
        choice.first = (int) (sharedRandomFloat() * 4.0f + 1.0f);
        choice.second = (int) (sharedRandomFloat() * 4.0f + 1.0f);
        // There is one redraw only, so the numbers can still match, and the relief then mixes a
        // texture with itself. The redraw uses up a number, which moves the mix to the fourth
        // draw.
        if (choice.second == choice.first)
            choice.second = (int) (sharedRandomFloat() * 4.0f + 1.0f);
        choice.mix = sharedRandomFloat();
        return choice;
    }

    /** The texture's top-left fraction stretched over an image of the size, inverted;
        null when the entry is missing. */
    AlphaRef stretchedPaper (const juce::String& group, const juce::String& name, int width, int height, float fraction)
    {
        auto texture = sxAdopt (ContentBundle::loadBundleAlphaImage (group, name));
        if (texture == nullptr || texture->width <= 0 || texture->height <= 0)
            return {};
        const float f = std::clamp (fraction, 0.0f, 1.0f);
        auto paper = sxAdopt (SxImageAlphaByte::createBlank (width, height));
        // With fraction 0.5 a 512 x 512 texture gives only its top-left 256 x 256 pixels, so the
        // paper's structure appears twice as coarse as with fraction 1.
        paper->drawScaled (*texture, PixelRect (0, 0, (float) texture->width * f, (float) texture->height * f),
                           paper->getPixelRect(), 4);
        paper->invert();
        return paper;
    }

    /** The entry resized to the size (mode), inverted; null when missing. */
    AlphaRef resizedPaper (const juce::String& group, const juce::String& name, int width, int height, int mode)
    {
        auto texture = sxAdopt (ContentBundle::loadBundleAlphaImage (group, name));
        if (texture == nullptr || texture->width <= 0 || texture->height <= 0)
            return {};
        texture->resize (width, height, mode);
        texture->invert();
        return texture;
    }

    void light (SxImageRgbaBytes& image, const SxImageAlphaByte& height, float depth, float highlight)
    {
        lightFromHeight (image, height, nullptr, 1.0f, -45.0f, 55.0f, depth, 0.0f, highlight);
    }

    bool usable (const SxImageRgbaBytes& image) noexcept
    {
        return image.pixels != nullptr && image.width > 0 && image.height > 0;
    }
}

void applyPaperRelief (SxImageRgbaBytes& image, int seed, float strength, const juce::String& group,
                       const juce::String& prefix, float textureFraction)
{
    if (! usable (image))
        return;
    const auto choice = choosePapers (seed);
    auto first = stretchedPaper (group, prefix + juce::String (choice.first), image.width, image.height, textureFraction);
    auto second = stretchedPaper (group, prefix + juce::String (choice.second), image.width, image.height, textureFraction);
    // The picture is still untouched here, so a missing texture leaves no partial change.
    if (first == nullptr || second == nullptr)
        return;
    mixToward (*first, *second, choice.mix);
    // Strength 0 still lights with depth 10; strength 1 gives 55.
    light (image, *first, strength * 45.0f + 10.0f, 0.0f);
}

void applyGouacheRelief (SxImageRgbaBytes& image, int seed, float strength, float amount, const juce::String& group,
                         bool shouldMixTexture, float textureFraction)
{
    if (! usable (image))
        return;
    const auto choice = choosePapers (seed);
    auto first = stretchedPaper (group, "Gouche" + juce::String (choice.first), image.width, image.height, textureFraction);
    auto second = stretchedPaper (group, "Gouche" + juce::String (choice.second), image.width, image.height, textureFraction);
    if (first == nullptr || second == nullptr)
        return;
    mixToward (*first, *second, choice.mix);

    auto grey = sxAdopt (SxImageAlphaByte::createFromRgbaImage (image));
    grey->invert();
    auto sharpened = sxAdopt (grey->clone());
    // The last argument follows the longer side, 0.8 at 1024 pixels and 1.6 at 2048, so the
    // sharpening keeps its scale relative to the picture.
    unsharpMaskFrom (*sharpened, *grey, 2.2f, (float) std::max (image.width, image.height) / 1024.0f * 0.8f);
    // The paper takes part either way; the flag only picks the smaller share.
    mixToward (*sharpened, *first, shouldMixTexture ? 0.35f : 0.65f);
    // The amount scales the base 15 too: strength 1 and amount 0.5 give 30, and amount 0 gives
    // depth 0.
    light (image, *sharpened, (strength * 45.0f + 15.0f) * amount, 0.35f);
}

void applyRealismRelief (SxImageRgbaBytes& image, int seed, float strength, float amount, const juce::String& group)
{
    if (! usable (image))
        return;
    const auto choice = choosePapers (seed);
    auto first = resizedPaper (group, "Realism-" + juce::String (choice.first), image.width, image.height, 1);
    auto second = resizedPaper (group, "Realism-" + juce::String (choice.second), image.width, image.height, 1);
    if (first == nullptr || second == nullptr)
        return;
    mixToward (*first, *second, choice.mix);
    // No base is added here, so strength 0 gives depth 0.
    light (image, *first, strength * 50.0f * amount, 0.35f);
}
