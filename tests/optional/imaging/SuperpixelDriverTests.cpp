/*
 * Runs the superpixel drivers on sample photos and checks properties that must hold for whatever
 * segmentation comes out, rather than stored reference pictures. The posterizing tests hand
 * recordFinishing to the driver; it notes its findings in the file-level seen, which each test
 * resets before the call and reads afterwards. The last test computes labels itself and uses them
 * to judge two separate recolouring calls, so it depends on all three calls segmenting a photo
 * alike.
 */
#include "AnalysisTestImages.h"

#include "optional/imaging/analysis/segmentation/LabelGridTools.h"
#include "optional/imaging/analysis/segmentation/RuntimeRandom.h"
#include "optional/imaging/analysis/segmentation/SuperpixelDrivers.h"
#include "tests/gpu/GpuTestSupport.h"

#include <gtest/gtest.h>

using namespace analysis_test;

namespace
{
    using SuperpixelDriverTests = GlTest;

    /** What the finishing callback saw. */
    struct Seen
    {
        int calls = 0, width = 0, height = 0;
        std::size_t colours = 0;
    };
    // Shared by the tests because recordFinishing is a plain function with no object to write to;
    // without a reset, calls would add up across runs.
    Seen seen;

    void recordFinishing (SxImageRgbaBytes& image)
    {
        ++seen.calls;
        seen.width = image.width;
        seen.height = image.height;
        seen.colours = distinctColours (image).size();
    }
}

TEST_F (SuperpixelDriverTests, WithoutPaletteTheMeanPictureKeepsAlphaAndTheCallersPalette)
{
    // Sizes 0 and 1 both count as having no palette, so the caller's two entries must survive
    // either.
    for (int paletteSize : { 0, 1 })
    {
        auto source = naturePhoto ("Garden.jpg", 120);
        ASSERT_NE (source, nullptr);
        // Alpha cycles through 0 to 250 (pixel 251 is back at 0), so lost or shifted alpha shows
        // up in the comparison below.
        for (std::size_t i = 0; i < source->getPixelCount(); ++i)
            source->pixels[i] = PackedArgb::withAlpha (source->pixels[i], (std::uint8_t) (i % 251));
        const SxRef<SxImageRgbaBytes> before (source->clone());
        std::vector<std::uint32_t> palette { rgb (1, 2, 3), rgb (4, 5, 6) };
        SxRef<SxImageRgbaBytes> result;
        seen = {};
        // The fraction of the target size is dropped: 40.9 gives 40 rows, where rounding would
        // give 41.
        posterizeBySuperpixels (*source, result, 60.0f, 40.9f, palette, 40, paletteSize, recordFinishing);
        ASSERT_NE (result, nullptr);
        EXPECT_EQ (result->width, 60);
        EXPECT_EQ (result->height, 40);
        EXPECT_EQ (palette, (std::vector<std::uint32_t> { rgb (1, 2, 3), rgb (4, 5, 6) }));
        EXPECT_TRUE (source->equals (*before));
        EXPECT_EQ (seen.calls, 1);
        // The callback gets the picture at the source's size, not at the 60 x 40 of the result.
        EXPECT_EQ (seen.width, source->width);
        EXPECT_EQ (seen.height, source->height);
        // 40 superpixels are requested; the limit of 60 leaves room for a segmentation that yields
        // somewhat more.
        EXPECT_LE (seen.colours, 60u) << "one colour per superpixel";

        SxRef<SxImageRgbaBytes> full;
        // A target of 0 x 0 keeps the source's size, which lets alpha be compared pixel by pixel;
        // the callback may be null.
        posterizeBySuperpixels (*source, full, 0.0f, 0.0f, palette, 40, paletteSize, nullptr);
        ASSERT_EQ (full->width, source->width);
        for (std::size_t i = 0; i < full->getPixelCount(); ++i)
            ASSERT_EQ (PackedArgb::getAlpha (full->pixels[i]), PackedArgb::getAlpha (source->pixels[i])) << i;
    }
}

TEST_F (SuperpixelDriverTests, WithPaletteEveryPixelCarriesItsPaletteIndex)
{
    const auto source = naturePhoto ("LadyBird.jpg", 120);
    ASSERT_NE (source, nullptr);
    std::vector<std::uint32_t> palette;
    SxRef<SxImageRgbaBytes> result;
    seen = {};
    posterizeBySuperpixels (*source, result, (float) source->width, (float) source->height, palette, 50, 6, recordFinishing);
    ASSERT_GE (palette.size(), 3u);
    // Six requested colours plus the added white make at most seven.
    ASSERT_LE (palette.size(), 7u);
    EXPECT_NE (std::find (palette.begin(), palette.end(), 0xffffffffu), palette.end()) << "opaque white is added";
    // Neighbours of equal brightness pass, since only a brighter successor breaks the order.
    for (std::size_t i = 1; i < palette.size(); ++i)
        EXPECT_FALSE (isBrighterColour (palette[i], palette[i - 1])) << "brightest first, at " << i;
    EXPECT_GT (seen.colours, palette.size()) << "the callback sees the mean colours before the snapping";

    for (std::size_t i = 0; i < result->getPixelCount(); ++i)
    {
        const std::uint32_t p = result->pixels[i];
        // Alpha stores the index plus one: 1 means entry 0, and an alpha of 0 would give -1 and
        // fail.
        const int index = PackedArgb::getAlpha (p) - 1;
        ASSERT_GE (index, 0);
        ASSERT_LT (index, (int) palette.size());
        // Alpha holds the index here, so both sides are made opaque to compare red, green and blue
        // alone.
        ASSERT_EQ (PackedArgb::withAlpha (p, 255), PackedArgb::withAlpha (palette[(std::size_t) index], 255)) << i;
    }
}

TEST_F (SuperpixelDriverTests, LabelsCoverEveryPixelAndRecolouringsFollowThem)
{
    for (const char* name : samplePhotoNames())
        for (int superpixels : { 0, 1, 25, 400, 1000000 })
        {
            const auto photo = naturePhoto (name, 100);
            ASSERT_NE (photo, nullptr);
            auto labels = superpixelLabels (*photo, superpixels);
            ASSERT_EQ (labels.size(), photo->getPixelCount());
            for (const auto l : labels)
                ASSERT_GE (l, 0) << name;
            // Counted before renumbering, to give an independent expectation: 25 distinct labels
            // must become 0 to 24.
            const int distinct = countDistinctLabels (labels.data(), photo->height, photo->width);
            renumberLabels (labels.data(), photo->height, photo->width);
            EXPECT_EQ (*std::max_element (labels.begin(), labels.end()), distinct - 1) << "labels contiguous after renumbering";

            auto means = SxRef<SxImageRgbaBytes> (photo->clone());
            fillSuperpixelsWithMeanColours (*means, superpixels, 2, 5, 1, 0.1f, 0.25f);
            // Fewer colours than labels is fine, as two superpixels can share a mean.
            EXPECT_LE (distinctColours (*means).size(), (std::size_t) distinct);

            auto randomly = SxRef<SxImageRgbaBytes> (photo->clone());
            seedRuntimeRandom (3);
            fillSuperpixelsWithRandomColours (*randomly, superpixels, 2, 5, 1, 0.1f, 0.25f);
            // Same superpixels (same settings as the driver's): one colour per label.
            std::map<std::int32_t, std::uint32_t> colourOf;
            for (std::size_t i = 0; i < labels.size(); ++i)
            {
                // emplace inserts only for a label not met before, so a label's first pixel sets
                // the colour that its later pixels must match.
                const auto [it, added] = colourOf.emplace (labels[i], randomly->pixels[i]);
                ASSERT_EQ (it->second, randomly->pixels[i]) << name << " at " << i;
                ASSERT_EQ (PackedArgb::getAlpha (randomly->pixels[i]), PackedArgb::getAlpha (photo->pixels[i]));
            }
        }
}
