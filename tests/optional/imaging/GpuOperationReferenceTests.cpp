#include "GpuOperationSupport.h"

#include "optional/imaging/gpu/blur/BlurOperations.h"
#include "optional/imaging/gpu/flow/AnisotropicBlurOperations.h"
#include "optional/imaging/gpu/resize/GpuResize.h"
#include "optional/imaging/gpu/sharpen/SharpenOperations.h"
#include "optional/imaging/gpu/tone/ToneOperations.h"

#include "gpu/filters/GPUImageBoxBlur.h"
#include "gpu/tiled/GpuTiledOperations.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaFloat.h"

#include <juce_events/juce_events.h>

#include <array>
#include <vector>

/* The GPU operations against small CPU references, where the arithmetic is known:
   resampling, the box kernel, the colour lookup, and the cases that must leave an
   image as it was; each in one tile and in many. */
namespace
{
    using gpuoptest::makePicture;

    /** The image's bytes as floats, four a pixel (A, R, G, B). */
    struct FloatImage
    {
        int w = 0, h = 0;
        std::vector<float> v;
        float& at (int x, int y, int c) { return v[((size_t) y * (size_t) w + (size_t) x) * 4 + (size_t) c]; }
        float at (int x, int y, int c) const { return v[((size_t) y * (size_t) w + (size_t) x) * 4 + (size_t) c]; }

        static FloatImage of (const SxImageRgbaBytes& image)
        {
            FloatImage f { image.width, image.height, std::vector<float> ((size_t) image.width * (size_t) image.height * 4) };
            for (int y = 0; y < f.h; ++y)
                for (int x = 0; x < f.w; ++x)
                {
                    const auto p = image.getPixel (x, y);
                    const float bytes[] = { (float) PackedArgb::getAlpha (p), (float) PackedArgb::getRed (p),
                                            (float) PackedArgb::getGreen (p), (float) PackedArgb::getBlue (p) };
                    for (int c = 0; c < 4; ++c)
                        f.at (x, y, c) = bytes[c];
                }
            return f;
        }

        /** Linear sample of channel c at a position in pixel units (centres at whole
            numbers), clamped to the edge as CLAMP_TO_EDGE samples. */
        float sample (float x, float y, int c) const
        {
            x = std::clamp (x, 0.0f, (float) w - 1.0f);
            y = std::clamp (y, 0.0f, (float) h - 1.0f);
            const int x0 = (int) std::floor (x), y0 = (int) std::floor (y);
            const int x1 = std::min (x0 + 1, w - 1), y1 = std::min (y0 + 1, h - 1);
            const float fx = x - (float) x0, fy = y - (float) y0;
            return (at (x0, y0, c) * (1 - fx) + at (x1, y0, c) * fx) * (1 - fy) + (at (x0, y1, c) * (1 - fx) + at (x1, y1, c) * fx) * fy;
        }

        /** Each value rounded to a byte, as a framebuffer stores it. */
        void quantise() { for (auto& x : v) x = std::round (std::clamp (x, 0.0f, 255.0f)); }
    };

    int largestDifferenceFrom (const SxImageRgbaBytes& image, const FloatImage& reference)
    {
        int worst = 0;
        const auto got = FloatImage::of (image);
        for (size_t i = 0; i < got.v.size(); ++i)
            worst = std::max (worst, (int) std::lround (std::abs (got.v[i] - reference.v[i])));
        return worst;
    }

    /** Runs the operation on a copy in one tile and in tiles of the edge. */
    std::array<SxRef<SxImageRgbaBytes>, 2> runWholeAndTiled (const SxImageRgbaBytes& picture, int tileEdge,
                                                             const std::function<void (SxImageRgbaBytes&)>& operation)
    {
        std::array<SxRef<SxImageRgbaBytes>, 2> out { SxRef<SxImageRgbaBytes> (picture.clone()), SxRef<SxImageRgbaBytes> (picture.clone()) };
        operation (*out[0]);
        setTiledOperationTileEdgeForTesting (tileEdge);
        operation (*out[1]);
        setTiledOperationTileEdgeForTesting (0);
        return out;
    }
}

TEST_F (GpuOperationTest, ResizeSamplesAsItsDefinitionSays)
{
    const auto picture = makePicture (64, 48);
    const auto source = FloatImage::of (*picture);

    struct Case { const char* name; float scale; int type; int tileEdge; int tolerance; };
    const Case cases[] = {
        { "same size", 1.0f, 1, 24, 0 },
        { "doubled, blocky", 2.0f, 2, 48, 0 },
        { "doubled, bilinear", 2.0f, 1, 48, 2 },
        { "halved", 0.5f, 1, 24, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int w = (int) (64 * c.scale), h = (int) (48 * c.scale);
        FloatImage reference { w, h, std::vector<float> ((size_t) w * (size_t) h * 4) };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int ch = 0; ch < 4; ++ch)
                {
                    // Result pixel centres mapped into the source, sampled there.
                    const float sx = ((float) x + 0.5f) / c.scale - 0.5f, sy = ((float) y + 0.5f) / c.scale - 0.5f;
                    reference.at (x, y, ch) = c.type == 2 ? source.at (x / 2, y / 2, ch) : source.sample (sx, sy, ch);
                }

        const auto results = runWholeAndTiled (*picture, c.tileEdge, [&] (SxImageRgbaBytes& im)
        {
            const juce::String id = im.id;
            resizeOnGpu (im, { 64.0f * c.scale, 48.0f * c.scale }, c.type);
            EXPECT_EQ (im.id, id) << "the image keeps its identity";
        });
        for (const auto& result : results)
        {
            ASSERT_EQ (result->width, w);
            ASSERT_EQ (result->height, h);
            EXPECT_LE (largestDifferenceFrom (*result, reference), c.tolerance);
        }
    }

    SxRef<SxImageRgbaBytes> untouched (picture->clone());
    resizeOnGpu (*untouched, { 0.0f, 10.0f }, 1);
    EXPECT_TRUE (untouched->equals (*picture)) << "a target without pixels leaves the image";
}

TEST_F (GpuOperationTest, BoxBlurFollowsItsKernel)
{
    const auto picture = makePicture (37, 29);

    struct Case { float radius, spacing; int passes; };
    for (const Case c : { Case { 5.0f, 1.0f, 1 }, Case { 3.0f, 1.5f, 2 }, Case { 0.5f, 2.0f, 1 } })
    {
        SCOPED_TRACE ("radius " + juce::String (c.radius) + ", spacing " + juce::String (c.spacing) + ", passes " + juce::String (c.passes));
        // The kernel: a centre of weight 0.5 and pairs of taps (2i + 1.5) x spacing out,
        // the outer pair weighted by the part of the radius it covers; vertical, then
        // horizontal, each pass stored in bytes.
        const float radius = c.radius < 1.0f ? c.radius * c.spacing : c.radius;
        const auto kernel = GPUImageBoxBlur::kernelForRadius (radius);
        auto reference = FloatImage::of (*picture);
        for (int pass = 0; pass < c.passes; ++pass)
            for (int vertical : { 1, 0 })
            {
                FloatImage next = reference;
                for (int y = 0; y < reference.h; ++y)
                    for (int x = 0; x < reference.w; ++x)
                        for (int ch = 0; ch < 4; ++ch)
                        {
                            float sum = 0.5f * reference.at (x, y, ch);
                            for (int i = 0; i < kernel.pairCount; ++i)
                            {
                                const float weight = i < kernel.pairCount - 1 ? 1.0f : kernel.outerWeight;
                                const float d = (2.0f * (float) i + 1.5f) * c.spacing;
                                sum += weight * (reference.sample (x - d * (1 - vertical), y - d * vertical, ch)
                                               + reference.sample (x + d * (1 - vertical), y + d * vertical, ch));
                            }
                            next.at (x, y, ch) = sum / kernel.totalWeight;
                        }
                next.quantise();
                reference = next;
            }

        for (const auto& result : runWholeAndTiled (*picture, 12, [&] (SxImageRgbaBytes& im) { gpuBoxBlur (im, c.radius, c.spacing, c.passes); }))
            EXPECT_LE (largestDifferenceFrom (*result, reference), 2);
    }
}

TEST_F (GpuOperationTest, ColourLookupMapsThroughTheTableAndMixesByStrength)
{
    // Tables laid out as the lookup reads them: square floor(blue x 63), red along x,
    // green along y, each colour at the centre of its cell.
    const auto makeTable = [] (bool inverting)
    {
        SxRef<SxImageRgbaBytes> table (SxImageRgbaBytes::createBlank (512, 512));
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
            {
                auto level = [inverting] (int step) { const auto v = (uint8_t) std::lround (step * 255.0 / 63.0); return inverting ? (uint8_t) (255 - v) : v; };
                table->setPixel (PackedArgb::fromArgb (255, level (x % 64), level (y % 64), level ((y / 64) * 8 + x / 64)), x, y);
            }
        return table;
    };
    const auto identity = makeTable (false), inverting = makeTable (true);
    const auto picture = makePicture (45, 33);

    struct Case { const char* name; const SxImageRgbaBytes* table; float strength; int tolerance; };
    const Case cases[] = {
        { "identity table", identity.get(), 1.0f, 3 },
        { "inverting table", inverting.get(), 1.0f, 3 },
        { "inverting table, half strength", inverting.get(), 0.5f, 2 },
        { "strength 0", inverting.get(), 0.0f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto reference = FloatImage::of (*picture);
        for (int y = 0; y < reference.h; ++y)
            for (int x = 0; x < reference.w; ++x)
                for (int ch = 1; ch < 4; ++ch)
                {
                    const float v = reference.at (x, y, ch);
                    const float looked = c.table == inverting.get() ? 255.0f - v : v;
                    reference.at (x, y, ch) = v + (looked - v) * c.strength;
                }
        for (const auto& result : runWholeAndTiled (*picture, 16, [&] (SxImageRgbaBytes& im) { applyColorLookupOnGpu (im, *c.table, c.strength); }))
            EXPECT_LE (largestDifferenceFrom (*result, reference), c.tolerance);
    }

    SxRef<SxImageRgbaBytes> untouched (picture->clone());
    SxRef<SxImageRgbaBytes> wrongSize (SxImageRgbaBytes::createBlank (64, 64));
    applyColorLookupOnGpu (*untouched, *wrongSize, 1.0f);
    EXPECT_TRUE (untouched->equals (*picture)) << "a table of another size is not read";
}

TEST_F (GpuOperationTest, LocalContrastPushesEveryPixelAwayFromItsBlurredEighth)
{
    // The reference made as the operation makes it (an eighth-size copy, blurred); then
    // c + (c - blurred) x intensity, the copy sampled bilinearly at the pixel's place,
    // alpha kept.
    const auto picture = makePicture (64, 48);
    const float blurSize = 24.0f, intensity = 0.7f;
    SxRef<SxImageRgbaBytes> small (picture->clone());
    resizeOnGpu (*small, { 8.0f, 6.0f }, 1);
    gpuGaussianBlurRgba (*small, blurSize * 0.3125f, false);
    const auto blurred = FloatImage::of (*small);

    auto reference = FloatImage::of (*picture);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            for (int ch = 1; ch < 4; ++ch)
            {
                const float c = reference.at (x, y, ch);
                const float b = blurred.sample (((float) x + 0.5f) / 8.0f - 0.5f, ((float) y + 0.5f) / 8.0f - 0.5f, ch);
                reference.at (x, y, ch) = std::clamp (c + (c - b) * intensity, 0.0f, 255.0f);
            }

    SxRef<SxImageRgbaBytes> image (picture->clone());
    gpuLocalContrast (*image, blurSize, intensity);
    EXPECT_LE (largestDifferenceFrom (*image, reference), 2);
}

TEST_F (GpuOperationTest, OperationsThatMustLeaveTheImageAsItWas)
{
    const auto picture = makePicture (41, 29);
    struct Case { const char* name; std::function<void (SxImageRgbaBytes&)> run; int tolerance; };
    const Case cases[] = {
        { "local contrast of intensity 0", [] (SxImageRgbaBytes& im) { gpuLocalContrast (im, 30.0f, 0.0f); }, 0 },
        { "unsharp mask of intensity 0", [] (SxImageRgbaBytes& im) { gpuUnsharpMask (im, 3.0f, 0.0f); }, 0 },
        { "anisotropic blur of amplitude 0", [] (SxImageRgbaBytes& im) { gpuBlurAnisotropic (im, 0.0f, 1.0f, 30.0f, 1.0f, nullptr, nullptr); }, 0 },
        { "pass-through copy", [] (SxImageRgbaBytes& im) { gpuPassThroughCopy (im); }, 0 },
    };
    // The pass-through copy holds the message thread's lock: this thread is that thread
    // (a message manager made here is deleted here; one made before is left as it was).
    const bool hadMessageManager = juce::MessageManager::getInstanceWithoutCreating() != nullptr;
    juce::MessageManager::getInstance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const auto& result : runWholeAndTiled (*picture, 16, c.run))
            EXPECT_LE (gpuoptest::largestDifference (*result, *picture), c.tolerance);
    }
    if (! hadMessageManager)
        juce::MessageManager::deleteInstance();

    // A flat image has no local contrast to raise, whatever the intensity.
    const auto flat = makeUniformImage (40, 24, PackedArgb::fromArgb (255, 90, 140, 200));
    SxRef<SxImageRgbaBytes> raised (flat->clone());
    gpuLocalContrast (*raised, 20.0f, 3.0f);
    EXPECT_LE (gpuoptest::largestDifference (*raised, *flat), 1);
}

TEST_F (GpuOperationTest, SharpeningsRaiseContrastAcrossAnEdgeWhereTheyShould)
{
    // A dark left half and a light right half in a colour, opaque.
    const int w = 48, h = 24;
    SxRef<SxImageRgbaBytes> step (SxImageRgbaBytes::createBlank (w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            step->setPixel (x < w / 2 ? PackedArgb::fromArgb (255, 70, 60, 40) : PackedArgb::fromArgb (255, 200, 170, 120), x, y);
    const auto brightness = [] (std::uint32_t p) { return PackedArgb::getRed (p) + PackedArgb::getGreen (p) + PackedArgb::getBlue (p); };

    struct Case { const char* name; std::function<void (SxImageRgbaBytes&)> run; bool local; };
    const Case cases[] = {
        { "unsharp mask", [] (SxImageRgbaBytes& im) { gpuUnsharpMask (im, 3.0f, 1.5f); }, true },
        { "lightness unsharp mask", [] (SxImageRgbaBytes& im) { gpuUnsharpMaskLab (im, 3.0f, 1.5f, 0.0f, 0.0f); }, true },
        // The eighth-size reference of so small an image is blurred across all of it.
        { "local contrast", [] (SxImageRgbaBytes& im) { gpuLocalContrast (im, 8.0f, 1.0f); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxRef<SxImageRgbaBytes> image (step->clone());
        c.run (*image);
        EXPECT_LT (brightness (image->getPixel (w / 2 - 1, h / 2)), brightness (step->getPixel (w / 2 - 1, h / 2)) - 6) << "dark side darker";
        EXPECT_GT (brightness (image->getPixel (w / 2, h / 2)), brightness (step->getPixel (w / 2, h / 2)) + 6) << "light side lighter";
        if (c.local)
            EXPECT_EQ (image->getPixel (2, 2), step->getPixel (2, 2)) << "far from the edge nothing changes";
    }

    // Sharpening only lightness keeps the colour axes: Lab's a and b stay where they were
    // (while the colours stay inside what RGB can show).
    SxRef<SxImageRgbaBytes> lightnessOnly (step->clone()), originalLab (step->clone());
    gpuUnsharpMaskLab (*lightnessOnly, 3.0f, 0.4f, 0.0f, 0.0f);
    gpuRgbToLab (*lightnessOnly);
    gpuRgbToLab (*originalLab);
    for (int x = w / 2 - 3; x < w / 2 + 3; ++x)
    {
        const auto got = lightnessOnly->getPixel (x, h / 2), was = originalLab->getPixel (x, h / 2);
        EXPECT_NEAR (PackedArgb::getGreen (got), PackedArgb::getGreen (was), 3) << "a at " << x;
        EXPECT_NEAR (PackedArgb::getBlue (got), PackedArgb::getBlue (was), 3) << "b at " << x;
    }
}

TEST_F (GpuOperationTest, AnisotropicBlurReadsTheMaskAsItsSourceAlpha)
{
    const auto picture = makePicture (40, 30, true);

    // A mask of zeros gives the walks no length: each pixel averages only itself (four
    // angles, each adding its quarter through a byte framebuffer).
    SxRef<SxImageAlphaByte> zeros (SxImageAlphaByte::createBlank (40, 30));
    for (const auto& result : runWholeAndTiled (*picture, 16, [&] (SxImageRgbaBytes& im)
                                                { gpuBlurAnisotropic (im, 20.0f, 1.0f, 90.0f, 1.0f, nullptr, zeros.get()); }))
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
            {
                const auto got = result->getPixel (x, y), was = picture->getPixel (x, y);
                ASSERT_NEAR (PackedArgb::getRed (got), PackedArgb::getRed (was), 2) << x << "," << y;
                ASSERT_NEAR (PackedArgb::getBlue (got), PackedArgb::getBlue (was), 2) << x << "," << y;
            }

    // One tile of the tile form: only that tile's interior changes.
    SxRef<SxImageAlphaByte> full (SxImageAlphaByte::createBlank (40, 30));
    full->fill (255);
    SxRef<SxImageRgbaFloat> tensors (SxImageRgbaFloat::createBlank (40, 30));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
        {
            FloatPixel p;
            p.v[1] = 1.0f;   // flow along x
            tensors->setPixel (p, x, y);
        }
    SxRef<SxImageRgbaBytes> image (picture->clone());
    const int column = 1, row = 0;
    gpuBlurAnisotropicTile (*image, 20.0f, 1.0f, 90.0f, 1.0f, 0.0f, *tensors, *full, column, row, 16);
    int changedInside = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const bool inside = x >= 16 && x < 32 && y < 16;
            const bool changed = image->getPixel (x, y) != picture->getPixel (x, y);
            if (! inside)
                ASSERT_FALSE (changed) << "outside the tile at " << x << "," << y;
            changedInside += changed ? 1 : 0;
        }
    EXPECT_GT (changedInside, 16 * 16 / 2);
}
