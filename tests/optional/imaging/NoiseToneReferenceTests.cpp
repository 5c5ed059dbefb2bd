/*
 * Compares generated noise, tone masks, Lab conversion and layer composites with values computed
 * separately on the CPU. For composites, packed pixels become doubles, pass through a formula
 * written out here, and are rounded back to a packed word that the operation's output must match
 * within two levels. The other tests use lookup tables, hand-worked constants, or properties such
 * as repeatability and untouched alpha. The operations work in place, so each test clones its
 * picture first and keeps the original as the reference. The tile edge is a setting shared between
 * tests and has to be put back to 0 after use.
 */
#include "DormantOperationSupport.h"

#include "optional/imaging/gpu/composite/CompositeOperations.h"
#include "optional/imaging/gpu/noise/NoiseOperations.h"
#include "optional/imaging/gpu/tone/ToneMasks.h"

#include "gpu/RoughenNoise.h"

#include <array>
#include <set>

/* The noise, composite and tone pieces against what they are defined to give: the
   two-thread roughen against one call, the octave weights and permutation texels,
   the tone tables' worked values and masks against a CPU reference, the composite
   formulas computed on the CPU. */
namespace noisetonetest
{
    /** The composite formulas on logical r, g, b, a in 0..1 (base b, source s, strength k). */
    using Rgba = std::array<double, 4>;

    // Channel order is r, g, b, a, so index 3 is alpha in every formula below. A byte of 51
    // becomes 0.2.
    Rgba logical (uint32_t w)
    {
        return { PackedArgb::getRed (w) / 255.0, PackedArgb::getGreen (w) / 255.0, PackedArgb::getBlue (w) / 255.0, PackedArgb::getAlpha (w) / 255.0 };
    }

    // The strength enters twice: once to mix the overlay result with the base, and again to mix in
    // that result multiplied by the source. With b = 0.25, s = 0.5 and k = 1, the overlay gives
    // 0.25 and the output is 0.125. With k = 0 the base comes back unchanged.
    Rgba overlayMultiply (const Rgba& b, const Rgba& s, double k)
    {
        Rgba v {}, out {};
        for (int c = 0; c < 3; ++c)
            v[c] = (b[c] < 0.5 ? 2 * b[c] * s[c] : 1 - 2 * (1 - s[c]) * (1 - b[c])) * k + b[c] * (1 - k);
        // Alpha skips the overlay step, so the loop below gives b[3] * (1 - k + s[3] * k). An
        // opaque base under a transparent source at k = 0.7 ends with alpha 0.3.
        v[3] = b[3];
        for (int c = 0; c < 4; ++c)
            out[c] = b[c] * (1 - k) + v[c] * s[c] * k;
        return out;
    }

    // Strength darkens the source before the maximum is taken, and the share left over by source
    // alpha goes to the unscaled source, not to the base. With b = 0.6, s = 0.5, k = 0.8 and
    // source alpha 0.5 the result is 0.6 * 0.5 + 0.5 * 0.5 = 0.55.
    Rgba lighten (const Rgba& b, const Rgba& s, double k)
    {
        Rgba out {};
        for (int c = 0; c < 3; ++c)
            out[c] = std::max (b[c], s[c] * k) * s[3] + s[c] * (1 - s[3]);
        out[3] = s[3];
        return out;
    }

    // The mean of the base channels picks a place on a ramp from black through the source colour
    // to white. At l = 0.25 a channel is half the source, at 0.75 it is 0.5 + s / 2, and both
    // branches meet at the plain source colour at 0.5.
    Rgba colorize (const Rgba& b, const Rgba& s, double k)
    {
        const double l = (b[0] + b[1] + b[2]) / 3;
        Rgba col {}, out {};
        for (int c = 0; c < 4; ++c)
        {
            const double black = c == 3 ? 1.0 : 0.0;
            col[c] = l <= 0.5 ? black * (1 - 2 * l) + s[c] * 2 * l : 1.0 * (2 * l - 1) + s[c] * (2 - 2 * l);
        }
        col[3] = s[3];
        for (int c = 0; c < 4; ++c)
            out[c] = b[c] * (1 - s[3] * k) + col[c] * s[3] * k;
        // This sum can pass 1: an opaque base with source alpha 0.25 gives 1.75, which toWord
        // brings down to 255.
        out[3] = b[3] + 1 - s[3];
        return out;
    }

    uint32_t toWord (const Rgba& v)
    {
        // Clamping has to come before the cast, because a formula may leave 0..1 and a value above
        // 255 would wrap in a byte. 0.5 gives 127.5 and rounds to 128.
        const auto byte = [] (double x) { return (uint8_t) std::lround (std::clamp (x, 0.0, 1.0) * 255.0); };
        return PackedArgb::fromArgb (byte (v[3]), byte (v[0]), byte (v[1]), byte (v[2]));
    }
}

TEST (NoiseGenerators, RoughenInTwoHalvesEqualsOneCallOverTheWholeImage)
{
    // A height of 1 cannot give both halves a row, and 7 and 65 do not divide evenly, so the seam
    // between the halves is tried at awkward places.
    const std::pair<int, int> sizes[] = { { 40, 1 }, { 33, 2 }, { 17, 7 }, { 64, 65 } };
    for (const auto& [w, h] : sizes)
    {
        SCOPED_TRACE (std::to_string (w) + " x " + std::to_string (h));
        SxRef<SxImageAlphaByte> whole (SxImageAlphaByte::createBlank (w, h));
        generateRoughenRows (*whole, 12.0f, 1.0f, 5, 0.0f, 0.0f);
        // The second run repeats the same input to show that the result does not depend on how the
        // two threads happen to be scheduled.
        for (int run = 0; run < 2; ++run)
        {
            SxRef<SxImageAlphaByte> halves (SxImageAlphaByte::createBlank (w, h));
            roughenInTwoHalves (*halves, 12.0f, 1.0f, 5);
            ASSERT_TRUE (std::equal (whole->pixels, whole->pixels + whole->getPixelCount(), halves->pixels)) << "run " << run;
        }
    }
    // A texture, not a flat fill: the test above would pass for any constant.
    SxRef<SxImageAlphaByte> sample (SxImageAlphaByte::createBlank (64, 64));
    roughenInTwoHalves (*sample, 12.0f, 1.0f, 5);
    EXPECT_GT (std::set<uint8_t> (sample->pixels, sample->pixels + sample->getPixelCount()).size(), 20u);
}

TEST (NoiseGenerators, OctaveWeightsAndPermutationTexelsFollowTheirDefinition)
{
    const auto atZero = noiseWeights (0.0f);
    double sum = 0.0;
    for (float w : atZero)
        sum += w;
    EXPECT_NEAR (sum, 1.0, 1e-6);
    // The powers of 0.55 from 0 to 6 add up to about 2.188, so normalised weights start at about
    // 0.457 and each is 0.55 times the one before.
    EXPECT_NEAR (atZero[0], 1.0 / 2.18837, 1e-4);
    EXPECT_NEAR (atZero[1] / atZero[0], 0.55, 1e-6);
    // The argument is about -1.833, where 0.55 + 0.3 * argument reaches 0. The first octave then
    // carries all the weight and the last one none.
    const auto atMZero = noiseWeights (-0.55f / 0.3f);   // m = 0
    EXPECT_NEAR (atMZero[0], 1.0f, 1e-5);
    EXPECT_NEAR (atMZero[6], 0.0f, 1e-5);

    const auto& p = noisePermutationTable();
    EXPECT_EQ (std::vector<int> (p.begin(), p.begin() + 6), (std::vector<int> { 151, 160, 137, 91, 90, 15 }));
    // The set drops duplicates, so 256 members mean that no entry repeats.
    EXPECT_EQ (std::set<int> (p.begin(), p.end()).size(), 256u) << "not a permutation of 0..255";

    const auto texels = noisePermutationTexels();
    for (const auto& [j, i] : { std::pair<int, int> { 0, 0 }, { 5, 3 }, { 255, 255 }, { 17, 200 } })
    {
        // Texels are stored row by row with i as the row and four bytes each. For j = 5, i = 3 the
        // offset is (3 * 256 + 5) * 4 = 3092, and since p[3] is 91 the fourth byte must be p[96].
        // The modulo wraps sums past 255.
        const uint8_t* t = texels.data() + ((size_t) i * 256 + (size_t) j) * 4;
        const int v = p[(size_t) ((j + p[(size_t) i]) % 256)];
        EXPECT_EQ (t[3], v);
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE (t[c] == 0 || t[c] == 64 || t[c] == 128);
        // 64 is the zero level, with 0 and 128 equally far on either side of it, so every texel
        // must hold exactly one 64 among its first three bytes.
        EXPECT_EQ ((t[0] == 64) + (t[1] == 64) + (t[2] == 64), 1) << "a gradient has one zero component";
    }
}

TEST_F (GpuOperationTest, NoisePermutationTextureIsMadeOnce)
{
    // Getting the same handle again shows that the texture is kept between calls and not rebuilt
    // by each user.
    const unsigned int first = gpuNoisePermutationTexture();
    EXPECT_NE (first, 0u);
    EXPECT_EQ (gpuNoisePermutationTexture(), first);
}

TEST (ToneMasks, TablesGiveTheirWorkedValues)
{
    struct Case { int kind; float amount; int index; int value; };
    // Amount 0 still leaves a band 26 levels wide. Kind 0 falls from 255 at index 0 to 0 at 26, so
    // index 25 holds 255 * (1 - 25 / 26) = 9.8, cut to 9. Kind 1 peaks at 128 and reaches 0 at 102
    // and 154; kind 2 rises from 229 to 255.
    const Case cases[] = {
        { 0, 0.0f, 0, 255 }, { 0, 0.0f, 25, 9 }, { 0, 0.0f, 26, 0 }, { 0, 0.0f, 255, 0 },
        { 1, 0.0f, 128, 255 }, { 1, 0.0f, 102, 0 }, { 1, 0.0f, 154, 0 }, { 1, 0.0f, 101, 0 }, { 1, 0.0f, 127, 235 },
        { 2, 0.0f, 229, 0 }, { 2, 0.0f, 255, 255 }, { 2, 0.0f, 0, 0 },
        { 0, -1.0f, 0, 0 },   // a band of no width: all 0
        { 2, -1.0f, 255, 0 },   // 255 - a below 0
    };
    for (const auto& c : cases)
    {
        std::array<uint8_t, 256> table {};
        ASSERT_TRUE (toneMaskTable (c.kind, c.amount, table));
        EXPECT_EQ (table[(size_t) c.index], c.value) << "kind " << c.kind << " amount " << c.amount << " index " << c.index;
    }
    std::array<uint8_t, 256> table {};
    EXPECT_FALSE (toneMaskTable (3, 0.5f, table));

    // Green counts with weight 0.691 under the square root, so pure green has a darkness of about
    // 0.169. Black gives 1 even when fully transparent, and white gives 0.
    EXPECT_NEAR (perceivedDarkness (PackedArgb::fromArgb (255, 0, 255, 0)), 1.0 - std::sqrt (0.691), 1e-6);
    EXPECT_FLOAT_EQ (perceivedDarkness (PackedArgb::fromArgb (0, 0, 0, 0)), 1.0f);
    EXPECT_NEAR (perceivedDarkness (PackedArgb::fromArgb (255, 255, 255, 255)), 0.0f, 1e-6);
}

TEST_F (GpuOperationTest, LightnessToneMasksMatchTheirTableOverTheLabLightness)
{
    const auto photo = gpuoptest::makePicture (45, 33, true);
    SxRef<SxImageRgbaBytes> lab (photo->clone());
    // The conversion overwrites its image, so it runs on a clone and the mask call still gets the
    // RGB photo. Lightness is read from the red byte of the result.
    gpuRgbToLab (*lab);
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE ("kind " + std::to_string (kind));
        SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::createBlank (40, 30));   // smaller than the photo
        mask->fill (77);
        lightnessToneMask (*photo, *mask, 0.6f, kind);
        std::array<uint8_t, 256> table {};
        const bool known = toneMaskTable (kind, 0.6f, table);
        // Mask pixel (x, y) must belong to photo pixel (x, y): the smaller mask covers the top
        // left part and the photo is not scaled to fit. Kind 3 has no table, so the mask has to
        // keep its fill of 77.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ (mask->pixels[(size_t) y * 40 + (size_t) x], known ? table[PackedArgb::getRed (lab->getPixel (x, y))] : 77)
                    << x << "," << y;
    }
}

TEST_F (GpuOperationTest, LabToRgbInvertsTheLabEncoding)
{
    const auto photo = gpuoptest::makePicture (45, 33, true);
    SxRef<SxImageRgbaBytes> image (photo->clone());
    gpuRgbToLab (*image);
    // Without this check, two conversions that both did nothing would pass the round trip below.
    ASSERT_GT (gpuoptest::largestDifference (*image, *photo), 20);
    gpuLabToRgb (*image);
    // Eight bits of Lab hold about 2.5 levels of L a step and whole units of a and b:
    // colours come back close on average; dark saturated ones lose most.
    double total = 0.0;
    for (size_t i = 0; i < photo->getPixelCount(); ++i)
        total += maxByteDifference (image->pixels[i], photo->pixels[i]);
    EXPECT_LE (total / (double) photo->getPixelCount(), 3.0);
    EXPECT_LE (gpuoptest::largestDifference (*image, *photo), 24);
}

TEST_F (GpuOperationTest, CompositesFollowTheirFormulas)
{
    using namespace noisetonetest;
    const auto base = gpuoptest::makePicture (23, 19);
    // Source channels kept off 0 and 1 and alpha varied, transparent in one column.
    SxRef<SxImageRgbaBytes> source (SxImageRgbaBytes::createBlank (23, 19));
    // All channels stay within a byte at this size: red runs 30 to 228, green 200 down to 74, blue
    // 40 to 240, and alpha 60 to 204 outside the transparent column 3.
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 23; ++x)
            source->setPixel (PackedArgb::fromArgb ((uint8_t) (x == 3 ? 0 : 60 + 8 * y), (uint8_t) (30 + 9 * x), (uint8_t) (200 - 7 * y),
                                                    (uint8_t) (40 + 5 * (x + y))), x, y);
    struct Case
    {
        const char* name;
        std::function<void (SxImageRgbaBytes&)> run;
        std::function<Rgba (const Rgba&, const Rgba&)> formula;
    };
    // Strength 0 and the undefined colorize variant are paired with a formula that returns the
    // base, so both must leave the target as it was.
    const Case cases[] = {
        { "overlay multiply", [&] (SxImageRgbaBytes& t) { gpuOverlayMultiplyComposite (t, *source, 0.7f); },
          [] (const Rgba& b, const Rgba& s) { return overlayMultiply (b, s, 0.7); } },
        { "overlay multiply, strength 0", [&] (SxImageRgbaBytes& t) { gpuOverlayMultiplyComposite (t, *source, 0.0f); },
          [] (const Rgba& b, const Rgba&) { return b; } },
        { "lighten", [&] (SxImageRgbaBytes& t) { gpuLightenComposite (t, *source, 0.8f); },
          [] (const Rgba& b, const Rgba& s) { return lighten (b, s, 0.8); } },
        { "colorize", [&] (SxImageRgbaBytes& t) { gpuColorizeComposite (t, *source, 0, 0.9f); },
          [] (const Rgba& b, const Rgba& s) { return colorize (b, s, 0.9); } },
        { "colorize, undefined variant", [&] (SxImageRgbaBytes& t) { gpuColorizeComposite (t, *source, 1, 0.9f); },
          [] (const Rgba& b, const Rgba&) { return b; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Neither 23 nor 19 is a multiple of 7, so the tiled pass also meets partial tiles at the
        // right and bottom edges.
        for (const int tileEdge : { 0, 7 })
        {
            setTiledOperationTileEdgeForTesting (tileEdge);
            SxRef<SxImageRgbaBytes> target (base->clone());
            c.run (*target);
            // The reset comes before the assertions, because a failing ASSERT leaves the test at
            // once and would carry the tile edge over into later tests.
            setTiledOperationTileEdgeForTesting (0);
            for (int y = 0; y < 19; ++y)
                for (int x = 0; x < 23; ++x)
                {
                    // The expected value is taken from base, since target has already been
                    // overwritten by the operation.
                    const auto expected = toWord (c.formula (logical (base->getPixel (x, y)), logical (source->getPixel (x, y))));
                    ASSERT_LE (maxByteDifference (target->getPixel (x, y), expected), 2) << x << "," << y << " tiles of " << tileEdge;
                }
        }
    }
}

TEST_F (GpuOperationTest, NoiseIsATextureThatTheSeedMovesAndStrengthZeroLeavesOut)
{
    const auto noiseOf = [] (float seed, float roughness)
    {
        SxRef<SxImageAlphaByte> noise (SxImageAlphaByte::createBlank (96, 64));
        gpuNoiseAlphaImage (*noise, 2.0f, roughness, seed);
        return noise;
    };
    const auto equal = [] (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
    {
        return std::equal (a.pixels, a.pixels + a.getPixelCount(), b.pixels);
    };
    const auto noise = noiseOf (1.0f, 0.5f);
    const std::set<uint8_t> levels (noise->pixels, noise->pixels + noise->getPixelCount());
    EXPECT_GT (levels.size(), 40u) << "a flat fill is no noise";
    double mean = 0.0;
    for (size_t i = 0; i < noise->getPixelCount(); ++i)
        mean += noise->pixels[i];
    EXPECT_NEAR (mean / (double) noise->getPixelCount(), 128.0, 30.0) << "noise lies around the middle";
    EXPECT_TRUE (equal (*noise, *noiseOf (1.0f, 0.5f)));
    EXPECT_FALSE (equal (*noise, *noiseOf (2.0f, 0.5f))) << "another seed, the same noise";
    EXPECT_FALSE (equal (*noise, *noiseOf (1.0f, 1.0f))) << "another roughness, the same noise";

    const auto picture = gpuoptest::makePicture (40, 30);
    for (const auto& pattern : { gpuApplyNoisePattern1, gpuApplyNoisePattern2 })
    {
        SxRef<SxImageRgbaBytes> image (picture->clone());
        pattern (*image, 2.0f, 0.0f, 0.5f, 1.0f);
        EXPECT_TRUE (image->equals (*picture)) << "strength 0 changed the image";
        // The same image can be used again here only because strength 0 has just been shown to
        // leave it equal to the picture.
        pattern (*image, 2.0f, 0.8f, 0.5f, 1.0f);
        int alphaChanges = 0;
        for (size_t i = 0; i < image->getPixelCount(); ++i)
            alphaChanges += PackedArgb::getAlpha (image->pixels[i]) != PackedArgb::getAlpha (picture->pixels[i]);
        EXPECT_EQ (alphaChanges, 0) << "the pattern touched alpha";
        EXPECT_FALSE (image->equals (*picture));
    }
}
