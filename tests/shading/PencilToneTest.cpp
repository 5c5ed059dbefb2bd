/*
 * Tests the pencil tone, which turns a grey image into an amount of graphite, against a second
 * computation built from its separate steps. That reference divides the grey by its blurred self,
 * inverts it, adjusts contrast, optionally blurs and finally applies the mask, and the bytes must
 * match exactly. Further tests cover flat areas, the RGBA forms, unequal sizes and settings that
 * are not numbers. The small fixtures are made from formulas, so each run sees the same input.
 */
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/BoxBlur.h"
#include "imaging/ToneAdjustments.h"
#include "imaging/masks/EdgeMasks.h"
#include "shading/pencil/PencilTone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

using PackedArgb::fromArgb;

namespace
{
    using AlphaRef = SxRef<SxImageAlphaByte>;

    std::vector<std::uint8_t> bytesOf (const SxImageAlphaByte& image)
    {
        return std::vector<std::uint8_t> (image.pixels, image.pixels + image.getPixelCount());
    }

    /** A grey ground with a dark cross and a few darker specks. */
    AlphaRef greyFixture (int w, int h)
    {
        auto image = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // The ground runs from 150 to 209. The cross is three pixels wide, and the specks
                // are set after it, so they cut through the cross as well as the ground.
                int v = 150 + (x * 7 + y * 3) % 60;
                if (std::abs (x - w / 2) < 2 || std::abs (y - h / 3) < 2)
                    v = 40;
                if ((x * 31 + y * 17) % 97 == 0)
                    v = 0;
                image->pixels[y * w + x] = (std::uint8_t) v;
            }
        return image;
    }

    /** A mask that falls from 255 at the left to 0 at the right. */
    AlphaRef rampMask (int w, int h)
    {
        auto mask = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                mask->pixels[y * w + x] = (std::uint8_t) (255 - x * 255 / (w - 1));
        return mask;
    }

    /** The tone made step by step from its parts. */
    std::vector<std::uint8_t> referenceTone (const SxImageAlphaByte& grey, const SxImageAlphaByte* mask,
                                             const PencilToneSettings& s)
    {
        auto tone = sxAdopt (SxImageAlphaByte::createBlank (grey.width, grey.height));
        divideByBlurredAlpha (grey, *tone, s.radius, s.level);
        // The quotient is bright where the grey equals its surroundings. Inverting it makes dark
        // lines the high values, which the later steps treat as more graphite.
        for (std::size_t i = 0; i < tone->getPixelCount(); ++i)
            tone->pixels[i] = (std::uint8_t) (255 - tone->pixels[i]);
        brightnessContrastAlpha (*tone, *tone, 0.4f, 0.985f);
        if (s.blurRadius > 0.0f)
        {
            // The blur reads one image and writes another, so it needs a second buffer of the same
            // size, which then takes the place of the tone.
            auto blurred = sxAdopt (tone->clone());
            blurAlphaImage (*tone, *blurred, s.blurRadius);
            tone = std::move (blurred);
        }
        auto bytes = bytesOf (*tone);
        // The mask comes last, after the blur, so its edges stay sharp. Results are cut rather
        // than rounded: a mask of 201 on a tone of 100 gives 78.8 and is stored as 78. Dividing
        // before multiplying also matters, because another order could round differently and
        // change a byte.
        if (mask != nullptr)
            for (std::size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = (std::uint8_t) ((float) mask->pixels[i] / 255.0f * (float) bytes[i]);
        return bytes;
    }
}

TEST (PencilTone, MatchesItsStepsForEachSetting)
{
    auto grey = greyFixture (48, 36);
    auto mask = rampMask (48, 36);
    struct Case { float radius, blurRadius, level; bool masked; };
    // The cases vary the radius and level with the blur on and off and with and without the mask,
    // so each optional step is both taken and skipped.
    const Case cases[] = {
        { 4.0f, 0.0f, 0.5f, false },
        { 10.0f, 0.0f, 0.9f, false },
        { 6.0f, 2.5f, 0.3f, false },
        { 6.0f, 4.0f, 0.5f, true },
        { 1.5f, 0.0f, 0.1f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "radius " << c.radius << " blur " << c.blurRadius << " level " << c.level);
        PencilToneSettings s;
        s.radius = c.radius;
        s.blurRadius = c.blurRadius;
        s.level = c.level;
        const SxImageAlphaByte* m = c.masked ? mask.get() : nullptr;
        auto target = sxAdopt (SxImageAlphaByte::createBlank (48, 36));
        pencilToneAlpha (*grey, *target, m, s);
        EXPECT_EQ (bytesOf (*target), referenceTone (*grey, m, s));

        // The strength changes nothing; the source may be the target.
        s.strength = 0.0f;
        // Source and target are the same image here, so a step that overwrote a grey value still
        // needed by its neighbours would show as a difference.
        auto inPlace = sxAdopt (grey->clone());
        pencilToneAlpha (*inPlace, *inPlace, m, s);
        EXPECT_EQ (bytesOf (*inPlace), bytesOf (*target));
    }
}

TEST (PencilTone, FlatAreasAndDarkLines)
{
    // A flat grey divides to 1 everywhere: the tone is one value, the lifted black.
    auto flat = sxAdopt (SxImageAlphaByte::createBlank (20, 20));
    flat->fill (180);
    auto tone = sxAdopt (SxImageAlphaByte::createBlank (20, 20));
    pencilToneAlpha (*flat, *tone, nullptr, {});
    // A blank pixel is 0, so this gives the value to which the contrast step lifts black. The flat
    // image must show it at all 20 x 20 = 400 pixels.
    auto black = sxAdopt (SxImageAlphaByte::createBlank (1, 1));
    brightnessContrastAlpha (*black, *black, 0.4f, 0.985f);
    EXPECT_EQ (bytesOf (*tone), std::vector<std::uint8_t> (400, black->pixels[0]));

    // A dark line on it comes out as more graphite than the ground.
    for (int y = 0; y < 20; ++y)
        flat->pixels[y * 20 + 10] = 30;
    pencilToneAlpha (*flat, *tone, nullptr, {});
    // Both pixels are in row 5, one on the line in column 10 and one well away from it in column
    // 2.
    EXPECT_GT (tone->pixels[5 * 20 + 10], tone->pixels[5 * 20 + 2]);

    // A mask of 128 keeps trunc(128 / 255 * value).
    auto half = sxAdopt (SxImageAlphaByte::createBlank (20, 20));
    half->fill (128);
    auto masked = sxAdopt (SxImageAlphaByte::createBlank (20, 20));
    pencilToneAlpha (*flat, *masked, half.get(), {});
    // The expected value comes from the unmasked tone of the same lined image. A tone of 200 would
    // give 100.4 and be stored as 100.
    for (std::size_t i = 0; i < 400; ++i)
        ASSERT_EQ (masked->pixels[i], (int) (128.0f / 255.0f * (float) tone->pixels[i]));
}

TEST (PencilTone, RgbaFormsUseTheGreyOfTheSource)
{
    auto source = sxAdopt (SxImageRgbaBytes::createBlank (30, 24));
    auto grey = sxAdopt (SxImageAlphaByte::createBlank (30, 24));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x)
        {
            const int r = 60 + x * 6, g = 200 - y * 5, b = (x * y) % 250;
            // Alpha varies with x but takes no part in the grey, so the comparisons below fail if
            // it is weighed in. The grey is the plain mean cut to a whole number: at (1, 0) it is
            // (66 + 200 + 0) / 3 = 88.
            source->setPixel (fromArgb ((std::uint8_t) (x * 8), (std::uint8_t) r, (std::uint8_t) g, (std::uint8_t) b), x, y);
            grey->pixels[y * 30 + x] = (std::uint8_t) ((r + g + b) / 3);
        }
    PencilToneSettings s;
    s.radius = 5.0f;
    s.blurRadius = 1.5f;
    auto expected = sxAdopt (SxImageAlphaByte::createBlank (30, 24));
    pencilToneAlpha (*grey, *expected, nullptr, s);

    auto alphaTarget = sxAdopt (SxImageAlphaByte::createBlank (30, 24));
    pencilToneToAlpha (*source, *alphaTarget, nullptr, s);
    EXPECT_EQ (bytesOf (*alphaTarget), bytesOf (*expected));

    auto rgbaTarget = sxAdopt (SxImageRgbaBytes::createBlank (30, 24));
    pencilToneRgba (*source, *rgbaTarget, nullptr, s);
    for (std::size_t i = 0; i < rgbaTarget->getPixelCount(); ++i)
    {
        const std::uint8_t v = expected->pixels[i];
        // The result is opaque whatever the alpha of the source pixel was.
        ASSERT_EQ (rgbaTarget->pixels[i], fromArgb (255, v, v, v)) << "pixel " << i;
    }
}

TEST (PencilTone, UnequalSizesAndOddValuesLeaveTheTargetDefined)
{
    auto grey = greyFixture (16, 12);
    auto rgba = sxAdopt (SxImageRgbaBytes::createBlank (16, 12));
    rgba->fill (fromArgb (255, 90, 120, 150));

    // A target or mask of another size leaves the target as it was.
    auto smaller = sxAdopt (SxImageAlphaByte::createBlank (10, 12));
    // The fills of 7 and 9 and the word used for the RGBA target are markers: any write into a
    // refused target would replace them.
    smaller->fill (7);
    pencilToneAlpha (*grey, *smaller, nullptr, {});
    pencilToneToAlpha (*rgba, *smaller, nullptr, {});
    EXPECT_EQ (bytesOf (*smaller), std::vector<std::uint8_t> (120, 7));
    auto target = sxAdopt (SxImageAlphaByte::createBlank (16, 12));
    target->fill (9);
    // Here the 10 x 12 image acts as the mask, so a mask of the wrong size has to stop the work
    // even though source and target agree.
    pencilToneAlpha (*grey, *target, smaller.get(), {});
    EXPECT_EQ (bytesOf (*target), std::vector<std::uint8_t> (192, 9));
    auto rgbaSmaller = sxAdopt (SxImageRgbaBytes::createBlank (16, 11));
    rgbaSmaller->fill (0x12345678u);
    pencilToneRgba (*rgba, *rgbaSmaller, nullptr, {});
    EXPECT_EQ (rgbaSmaller->getPixel (3, 3), 0x12345678u);

    // Values that are not numbers still give a full, repeatable result.
    PencilToneSettings odd;
    odd.radius = std::nanf ("");
    odd.blurRadius = std::nanf ("");
    odd.level = std::nanf ("");
    odd.strength = std::nanf ("");
    // The target still holds 9 everywhere, while the second one starts blank. Equal results
    // therefore also show that each pixel was written, since one left alone would be 9 in the
    // first and 0 in the second.
    pencilToneAlpha (*grey, *target, nullptr, odd);
    auto again = sxAdopt (SxImageAlphaByte::createBlank (16, 12));
    pencilToneAlpha (*grey, *again, nullptr, odd);
    EXPECT_EQ (bytesOf (*target), bytesOf (*again));
}
