/*
 * Builds tiny exchange images by hand, turns them into the program's picture and mask with
 * fromHostPixels and writes them back with toHostPixels, checking the values in both directions.
 * exchangeOf supplies the input and also the expected output, so both share one layout of
 * interleaved samples followed by row padding. Further cases cover a separate mask block placed by
 * its rectangle, a mask block of the wrong length, and a result whose size differs from the
 * description.
 */
#include "app/shell/host/HostExchangeImage.h"

#include "core/raster/PackedArgb.h"

#include <gtest/gtest.h>

using namespace ExchangeFiles;

namespace
{
    /** A one-pixel-wide, two-row exchange image with the given samples per pixel. */
    OutgoingImage exchangeOf (int mode, const std::vector<int>& pixel0, const std::vector<int>& pixel1)
    {
        OutgoingImage e;
        ImageDescription& d = e.description;
        // Modes from 10 up take two bytes per sample, low byte first. The plane count becomes
        // hiPlane as the index of the last plane, so three samples per pixel give 2.
        const int planes = (int) pixel0.size(), sample = mode >= 10 ? 2 : 1;
        d.imageMode = mode;
        d.hiPlane = planes - 1;
        d.right = 1;
        d.bottom = 2;
        // Three padding bytes end each row, so code that took the rows as tightly packed would
        // read the second one from the wrong place. The 0x5A fill makes padding copied from the
        // input show up in the result.
        d.rowBytes = planes * sample + 3;
        e.pixels.assign ((size_t) d.rowBytes * 2, 0x5A);
        int row = 0;
        for (const auto* px : { &pixel0, &pixel1 })
        {
            for (int p = 0; p < planes; ++p)
            {
                uint8_t* s = e.pixels.data() + (size_t) (row * d.rowBytes + p * sample);
                s[0] = (uint8_t) (*px)[(size_t) p];
                if (sample == 2)
                    s[1] = (uint8_t) ((*px)[(size_t) p] >> 8);
            }
            ++row;
        }
        return e;
    }
}

// Each mode and plane row: what the program reads, and what it writes back for the
// same pixels (row padding stays 0, never the host's stale bytes).
TEST (HostExchangeImageTest, EveryModeAndPlaneRowReadsAndWritesBack)
{
    struct Case
    {
        int mode;
        std::vector<int> p0, p1;
        uint32_t argb0, argb1;
        int mask0, mask1;                 // the program's mask (255 = unselected)
        std::vector<int> back0, back1;    // what goes back to the host
    };
    // The fifth plane is the host's selection and comes out inverted: 40 gives mask 215. In modes
    // 10 and 11 full scale is 32768, so 16384 reads as byte 128 and goes back as 16448 (128 *
    // 32768 / 255), which is why back0 can differ from p0.
    const Case cases[] = {
        { 1, { 77 }, { 0 }, 0xff4d4d4d, 0xff000000, 0, 0, { 77 }, { 0 } },
        { 1, { 90, 128 }, { 255, 0 }, 0x805a5a5a, 0x00ffffff, 0, 0, { 90, 128 }, { 255, 0 } },
        { 3, { 10, 20, 30 }, { 1, 2, 3 }, 0xff0a141e, 0xff010203, 0, 0, { 10, 20, 30 }, { 1, 2, 3 } },
        { 3, { 10, 20, 30, 200 }, { 9, 9, 9, 0 }, 0xc80a141e, 0x00090909, 0, 0, { 10, 20, 30, 200 }, { 9, 9, 9, 0 } },
        { 3, { 10, 20, 30, 200, 40 }, { 1, 1, 1, 255, 255 }, 0xc80a141e, 0xff010101, 215, 0,
          { 10, 20, 30, 200, 40 }, { 1, 1, 1, 255, 255 } },
        { 10, { 32768 }, { 0 }, 0xffffffff, 0xff000000, 0, 0, { 32768 }, { 0 } },
        { 10, { 16384, 32768 }, { 0, 0 }, 0xff808080, 0x00000000, 0, 0, { 16448, 32768 }, { 0, 0 } },
        { 11, { 32768, 0, 16384 }, { 0, 0, 0 }, 0xffff0080, 0xff000000, 0, 0, { 32768, 0, 16448 }, { 0, 0, 0 } },
        { 11, { 0, 32768, 0, 32768 }, { 0, 0, 0, 0 }, 0xff00ff00, 0x00000000, 0, 0, { 0, 32768, 0, 32768 }, { 0, 0, 0, 0 } },
        { 11, { 0, 0, 0, 32768, 0 }, { 0, 0, 0, 32768, 32768 }, 0xff000000, 0xff000000, 255, 0,
          { 0, 0, 0, 32768, 0 }, { 0, 0, 0, 32768, 32768 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode) + " planes " + std::to_string (c.p0.size()));
        const OutgoingImage e = exchangeOf (c.mode, c.p0, c.p1);
        const HostExchangeImage::HostImage host = HostExchangeImage::fromHostPixels (e);
        ASSERT_NE (host.image, nullptr);
        auto argb = [] (uint32_t w) { return PackedArgb::fromArgb ((uint8_t) (w >> 24), (uint8_t) (w >> 16), (uint8_t) (w >> 8), (uint8_t) w); };
        EXPECT_EQ (host.image->pixels[0], argb (c.argb0));
        EXPECT_EQ (host.image->pixels[1], argb (c.argb1));
        EXPECT_EQ (host.mask->pixels[0], c.mask0);
        EXPECT_EQ (host.mask->pixels[1], c.mask1);

        const std::vector<uint8_t> back = HostExchangeImage::toHostPixels (*host.image, host.mask.get(), e.description);
        const OutgoingImage expected = exchangeOf (c.mode, c.back0, c.back1);
        std::vector<uint8_t> expectedBytes = expected.pixels;
        // Clears the 0x5A bytes after the samples. In mode 11 with five planes these are bytes 10
        // to 12 of each 13-byte row.
        for (int row = 0; row < 2; ++row)
            for (int k = (int) (c.p0.size() * (c.mode >= 10 ? 2 : 1)); k < e.description.rowBytes; ++k)
                expectedBytes[(size_t) (row * e.description.rowBytes + k)] = 0;
        EXPECT_EQ (back, expectedBytes);
    }
}

TEST (HostExchangeImageTest, SelectionLandsAtItsRectangleAndIsInverted)
{
    OutgoingImage e = exchangeOf (3, { 1, 2, 3 }, { 4, 5, 6 });
    ImageDescription& d = e.description;
    d.right = 1;
    d.haveMask = 1;
    // Right and bottom are exclusive, so the rectangle covers only the second pixel. One row of
    // maskRowBytes 4 needs exactly four bytes, of which just the first is a sample.
    d.maskLeft = 0; d.maskTop = 1; d.maskRight = 1; d.maskBottom = 2; d.maskRowBytes = 4;
    e.mask = { 200, 0xEE, 0xEE, 0xEE };
    const HostExchangeImage::HostImage host = HostExchangeImage::fromHostPixels (e);
    ASSERT_NE (host.mask, nullptr);
    EXPECT_EQ (host.mask->pixels[0], 255);       // outside the selection
    EXPECT_EQ (host.mask->pixels[1], 255 - 200);

    // A mask block that does not match its rectangle is refused, never read past.
    e.mask.pop_back();
    // Three bytes are left where four are needed, and the whole image is refused, not only its
    // mask.
    EXPECT_EQ (HostExchangeImage::fromHostPixels (e).image, nullptr);
}

TEST (HostExchangeImageTest, ResultOfAnotherSizeGivesNoBuffer)
{
    // The description says 1 x 2 pixels and the result has 2 x 2. The empty vector is the failure
    // signal, so a caller has to test for it before writing.
    const OutgoingImage e = exchangeOf (3, { 1, 2, 3 }, { 4, 5, 6 });
    SxRef<SxImageRgbaBytes> wrong = sxAdopt (SxImageRgbaBytes::createBlank (2, 2));
    EXPECT_TRUE (HostExchangeImage::toHostPixels (*wrong, nullptr, e.description).empty());
}
