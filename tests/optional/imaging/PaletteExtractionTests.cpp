/*
 * Checks palette extraction, quantisation to a limited number of colours, and remapping to a given
 * palette. Synthetic images with known colours allow exact expectations, while sample photos are
 * tested for rules that hold whatever colours are chosen: alpha survives, pixels match palette
 * entries, and sizes stay within the count. Palettes are mostly compared as sets, because their
 * order matters only where sorting was asked for. Quantising and remapping change the image in
 * place, so tests that need the old pixels clone them beforehand.
 */
#include "AnalysisTestImages.h"

#include "core/raster/SxImageAlphaByte.h"
#include "optional/imaging/analysis/palette/PaletteExtraction.h"

#include <gtest/gtest.h>

using namespace analysis_test;

namespace
{
    /** A w x h image of four colour quarters (left/right by x, top/bottom by y). */
    SxRef<SxImageRgbaBytes> quarters (int w, int h, const std::vector<std::uint32_t>& colours)
    {
        // The vertical half adds 0 or 2 and the horizontal half 0 or 1, so colours needs four
        // entries. In an 8 x 6 image, pixel (5, 1) takes colours[1]. With odd sizes the extra row
        // and column go to the bottom and right: 499 splits into 249 and 250.
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel (colours[(std::size_t) ((y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1))], x, y);
        return image;
    }

    /** Columns alternating black (even) and white (odd). */
    SxRef<SxImageRgbaBytes> stripes (int w, int h)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel (x % 2 == 0 ? rgb (0, 0, 0) : rgb (255, 255, 255), x, y);
        return image;
    }

    // Loses order and duplicates, so a test that cares about repeated entries must also compare
    // the palette's size.
    std::set<std::uint32_t> asSet (const std::vector<std::uint32_t>& palette)
    {
        return { palette.begin(), palette.end() };
    }

    // An empty palette also counts as opaque, so callers check size or contents separately.
    bool isOpaque (const std::vector<std::uint32_t>& palette)
    {
        return std::all_of (palette.begin(), palette.end(), [] (std::uint32_t c) { return PackedArgb::getAlpha (c) == 255; });
    }
}

TEST (PaletteExtractionTests, FewColoursComeBackExactlyAndTheImageIsUntouched)
{
    const std::vector<std::uint32_t> colours { rgb (200, 30, 40), rgb (10, 120, 250), rgb (90, 90, 90), rgb (250, 240, 20) };
    struct Case { int w, h; const char* what; };
    for (const Case c : { Case { 8, 6, "small" }, Case { 1, 1, "one pixel" }, Case { 499, 499, "just below the copy size" } })
    {
        // One pixel cannot be split into quarters: 1 / 2 is 0, which would always select
        // colours[3]. A plain filled image is used for that case.
        const auto image = c.w == 1 ? filledImage (1, 1, colours[0]) : quarters (c.w, c.h, colours);
        const SxRef<SxImageRgbaBytes> before (image->clone());
        const auto palette = extractImagePalette (*image, 16, false);
        EXPECT_TRUE (image->equals (*before)) << c.what;
        EXPECT_TRUE (isOpaque (palette)) << c.what;
        const auto expected = c.w == 1 ? std::set<std::uint32_t> { colours[0] } : asSet (colours);
        EXPECT_EQ (asSet (palette), expected) << c.what;
        // A colour returned twice would vanish in the set comparison above and shows up only in
        // the size.
        EXPECT_EQ (palette.size(), expected.size()) << c.what;
    }
}

TEST (PaletteExtractionTests, SortedPaletteAscendsBySumOfChannels)
{
    const auto photo = naturePhoto ("Garden.jpg", 200);
    ASSERT_NE (photo, nullptr);
    const auto palette = extractImagePalette (*photo, 12, true);
    // Guards the loop below, which would pass without comparing anything if the palette had fewer
    // than two entries.
    ASSERT_GE (palette.size(), 8u);
    for (std::size_t i = 1; i < palette.size(); ++i)
    {
        const auto sum = [] (std::uint32_t c) { return PackedArgb::getRed (c) + PackedArgb::getGreen (c) + PackedArgb::getBlue (c); };
        EXPECT_LE (sum (palette[i - 1]), sum (palette[i])) << i;
    }
    // Sorting may change only the order, so both calls must choose the same colours.
    EXPECT_EQ (asSet (palette), asSet (extractImagePalette (*photo, 12, false)));
}

TEST (PaletteExtractionTests, LargeImagesAreSampledFromAStretchedCopy)
{
    // Nearest-neighbour drawing of 500 columns into 250 keeps every other column, so
    // one of the two stripe colours never reaches the palette; at 499 columns the
    // whole image is used.
    EXPECT_EQ (extractImagePalette (*stripes (499, 10), 8, false).size(), 2u);
    EXPECT_EQ (extractImagePalette (*stripes (500, 10), 8, false).size(), 1u);

    // A small image quantised from a large palette source uses the source at its own
    // size: black and white exactly, with no greys of a downscale.
    const auto small = filledImage (20, 20, rgb (100, 100, 100));
    // The palette comes from the stripes while the pixels being changed belong to small. Its
    // uniform grey has to end up as a single colour even though the palette offers two.
    const auto palette = quantizeImageColorsFromSource (*small, 8, false, *stripes (500, 10));
    EXPECT_EQ (asSet (palette), (std::set<std::uint32_t> { rgb (0, 0, 0), rgb (255, 255, 255) }));
    EXPECT_EQ (distinctColours (*small).size(), 1u);
}

TEST (PaletteExtractionTests, QuantizedPixelsKeepAlphaAndTakeTheirIndexedPaletteColour)
{
    for (const char* name : samplePhotoNames())
        for (bool dither : { false, true })
        {
            auto photo = naturePhoto (name, 160);
            ASSERT_NE (photo, nullptr) << name;
            // Since 7 and 256 share no factor, i * 7 % 256 runs through all 256 alpha values
            // before repeating, including 0 and 255.
            for (std::size_t i = 0; i < photo->getPixelCount(); ++i)
                photo->pixels[i] = PackedArgb::withAlpha (photo->pixels[i], (std::uint8_t) (i * 7 % 256));
            const SxRef<SxImageRgbaBytes> before (photo->clone());
            // Three columns wider than the photo, so code that used the photo's width as the row
            // step of the index image would put indices in the wrong place from the second row on.
            SxRef<SxImageAlphaByte> indices (SxImageAlphaByte::createBlank (photo->width + 3, photo->height));
            const auto palette = quantizeImageColors (*photo, 6, dither, indices.get());
            ASSERT_GE (palette.size(), 2u);
            ASSERT_LE (palette.size(), 6u);
            EXPECT_TRUE (isOpaque (palette));
            for (int y = 0; y < photo->height; ++y)
                for (int x = 0; x < photo->width; ++x)
                {
                    const std::uint32_t p = photo->getPixel (x, y);
                    ASSERT_EQ (PackedArgb::getAlpha (p), PackedArgb::getAlpha (before->getPixel (x, y)));
                    const int index = indices->pixels[y * indices->width + x];
                    ASSERT_LT (index, (int) palette.size());
                    // Palette entries are opaque while the pixel keeps its own alpha, so alpha is
                    // set to 255 before the two are compared.
                    ASSERT_EQ (PackedArgb::withAlpha (p, 255), palette[(std::size_t) index]) << name << " " << x << "," << y;
                }
            for (int y = 0; y < photo->height; ++y)
                for (int x = photo->width; x < indices->width; ++x)
                    ASSERT_EQ (indices->pixels[y * indices->width + x], 0) << "beyond the image's columns";
        }
}

TEST (PaletteExtractionTests, OneColourImagesAndOddCountsStayDefined)
{
    // Counts outside 2 .. 256 act as the nearest of them.
    struct Case { int w, h, count, alpha; };
    // Counts 0 and 1 act as 2, and 1000 acts as 256. The 600 x 600 case is above the size at which
    // a reduced copy is sampled. In each case one colour must give one opaque entry, and dithering
    // must not disturb the pixels or their alpha.
    for (const Case c : { Case { 1, 1, 2, 77 }, Case { 1, 1, 0, 77 }, Case { 7, 3, 1, 77 }, Case { 7, 3, 1000, 77 },
                          Case { 600, 600, 16, 255 } })
    {
        const auto image = filledImage (c.w, c.h, rgb (33, 66, 99, c.alpha));
        const auto palette = quantizeImageColors (*image, c.count, true, nullptr);
        EXPECT_EQ (palette, (std::vector<std::uint32_t> { rgb (33, 66, 99) })) << c.w << "x" << c.h << " count " << c.count;
        EXPECT_TRUE (image->equals (*filledImage (c.w, c.h, rgb (33, 66, 99, c.alpha))));
    }
    // An image without pixels gives an empty palette rather than a made-up colour.
    const SxRef<SxImageRgbaBytes> empty (SxImageRgbaBytes::createEmpty());
    EXPECT_TRUE (extractImagePalette (*empty, 8, true).empty());
    EXPECT_TRUE (quantizeImageColors (*empty, 8, false, nullptr).empty());
}

TEST (PaletteExtractionTests, AlphaImageRampKeepsAtMostTheCountOfLevels)
{
    for (int count : { 2, 3, 5 })
    {
        SxRef<SxImageAlphaByte> ramp (SxImageAlphaByte::createBlank (256, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 256; ++x)
                ramp->pixels[y * 256 + x] = (std::uint8_t) x;
        quantizeAlphaImage (*ramp, count, false);
        std::set<int> levels (ramp->pixels, ramp->pixels + 256 * 4);
        EXPECT_LE ((int) levels.size(), count);
        // The lower bound rules out a ramp flattened to one value, which would satisfy the limit
        // on levels.
        EXPECT_GE ((int) levels.size(), 2);
        EXPECT_LT (ramp->pixels[0], ramp->pixels[255]) << "the ramp still rises";
    }
}

TEST (PaletteExtractionTests, RemapUsesExactlyTheCallersColours)
{
    const std::vector<std::vector<std::uint32_t>> palettes {
        { rgb (0, 0, 0), rgb (255, 255, 255) },
        { rgb (200, 30, 40), rgb (10, 120, 250), rgb (90, 90, 90) },
        { rgb (17, 130, 60) },
    };
    for (const auto& palette : palettes)
        for (bool dither : { false, true })
        {
            auto photo = naturePhoto ("LadyBird.jpg", 120);
            ASSERT_NE (photo, nullptr);
            // Gives at least one pixel a partial alpha of 40, so the alpha comparison below is not
            // limited to opaque pixels.
            photo->setPixel (rgb (250, 250, 250, 40), 0, 0);
            const SxRef<SxImageRgbaBytes> before (photo->clone());
            remapImageToPalette (*photo, palette, dither);
            const auto allowed = asSet (palette);
            for (std::size_t i = 0; i < photo->getPixelCount(); ++i)
            {
                // The pixel's alpha is replaced by 255 for the lookup because the caller's colours
                // are opaque. This must hold with dithering too, which may mix palette colours
                // across neighbours but not create new ones.
                ASSERT_EQ (allowed.count (PackedArgb::withAlpha (photo->pixels[i], 255)), 1u) << i;
                ASSERT_EQ (PackedArgb::getAlpha (photo->pixels[i]), PackedArgb::getAlpha (before->pixels[i])) << i;
            }
            // With a single colour the membership check above already settles the result. For
            // larger palettes this rules out a remap that sends the whole photo to one allowed
            // colour.
            if (palette.size() > 1)
                EXPECT_EQ (distinctColours (*photo).size(), palette.size()) << "every colour is used on a photo";
        }
}
