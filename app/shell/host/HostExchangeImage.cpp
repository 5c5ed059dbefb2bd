/*
 * Translates between the host's interleaved samples and the program's packed pixels, one function
 * for each direction. Both check the sizes against the description first, because the loops then
 * index without further checks. The small helpers hide whether a sample takes one byte or two. The
 * mask changes sense on the way: the host stores 255 for selected, the program 255 for outside, so
 * it is inverted coming in and again going out.
 */
#include "app/shell/host/HostExchangeImage.h"

#include "core/raster/PackedArgb.h"

#include <algorithm>

namespace HostExchangeImage
{
    namespace
    {
        // The index counts samples, not bytes. Two-byte samples are read low byte first, whatever
        // the machine's own order.
        int sampleAt (const uint8_t* p, int index, int bytesPerSample) noexcept
        {
            return bytesPerSample == 1 ? p[index] : (p[2 * index] | (p[2 * index + 1] << 8));
        }

        uint8_t byteAt (const uint8_t* p, int index, int bytesPerSample) noexcept
        {
            // A 16-bit sample of 16384, half intensity, gives 128.
            return bytesPerSample == 1 ? p[index] : byteFromHostSample (sampleAt (p, index, 2));
        }

        void putSample (uint8_t* p, int index, int bytesPerSample, int byteValue) noexcept
        {
            if (bytesPerSample == 1)
                p[index] = (uint8_t) byteValue;
            else
            {
                // 128 becomes 16448, stored as the bytes 64 and 64; reading that back gives 128
                // again.
                const int v = hostSampleFromByte (byteValue);
                p[2 * index] = (uint8_t) v;
                p[2 * index + 1] = (uint8_t) (v >> 8);
            }
        }
    }

    HostImage fromHostPixels (const ExchangeFiles::OutgoingImage& exchange)
    {
        const ExchangeFiles::ImageDescription& d = exchange.description;
        HostImage out;
        // A block that is shorter or longer than the description promises leaves both references
        // null, which the caller takes as failure.
        if (! d.isValid() || (int64_t) exchange.pixels.size() != d.pixelBlockBytes()
            || (int64_t) exchange.mask.size() != d.maskBlockBytes())
            return out;

        const int width = d.width(), height = d.height(), planes = d.planes();
        const int sample = d.bytesPerSample();
        const bool grey = d.imageMode == 1 || d.imageMode == 10;
        out.image = sxAdopt (SxImageRgbaBytes::createBlank (width, height));
        out.mask = sxAdopt (SxImageAlphaByte::createBlank (width, height));
        SxImageRgbaBytes& image = *out.image;
        SxImageAlphaByte& mask = *out.mask;

        for (int y = 0; y < height; ++y)
        {
            // Rows step by the description's row bytes, not by width times sample size, so bytes
            // after a row's last pixel are skipped.
            const uint8_t* row = exchange.pixels.data() + (size_t) y * (size_t) d.rowBytes;
            uint32_t* dst = image.pixels + (size_t) y * (size_t) width;
            uint8_t* maskRow = mask.pixels + (size_t) y * (size_t) width;
            for (int x = 0; x < width; ++x)
            {
                const uint8_t* p = row + (size_t) x * (size_t) (planes * sample);
                if (grey)
                {
                    const uint8_t v = byteAt (p, 0, sample);
                    // Without an alpha plane the pixel is opaque.
                    const uint8_t a = planes == 2 ? byteAt (p, 1, sample) : 255;
                    dst[x] = PackedArgb::fromArgb (a, v, v, v);
                }
                else
                {
                    const uint8_t a = planes >= 4 ? byteAt (p, 3, sample) : 255;
                    dst[x] = PackedArgb::fromArgb (a, byteAt (p, 0, sample), byteAt (p, 1, sample), byteAt (p, 2, sample));
                    if (planes == 5)
                        maskRow[x] = byteAt (p, 4, sample);
                }
            }
        }
        // The fifth plane was copied in the host's sense, so it is turned round once after the
        // loop.
        if (! grey && planes == 5)
            mask.invert();

        // A mask block replaces whatever the fifth plane gave. With width 4, maskLeft 1, maskRight
        // 3 and the bytes 255 and 200, a row becomes 0 255 200 0 and, inverted, 255 0 55 255. The
        // mask block has one byte for a pixel even when the image has 16-bit samples.
        if (d.haveMask == 1)
        {
            // The block covers the selection's rectangle; the rest is unselected.
            mask.clear();
            const int maskWidth = d.maskRight - d.maskLeft;
            for (int y = d.maskTop; y < d.maskBottom; ++y)
            {
                const uint8_t* src = exchange.mask.data() + (size_t) (y - d.maskTop) * (size_t) d.maskRowBytes;
                std::copy (src, src + maskWidth, mask.pixels + (size_t) y * (size_t) width + (size_t) d.maskLeft);
            }
            mask.invert();
        }
        return out;
    }

    std::vector<uint8_t> toHostPixels (const SxImageRgbaBytes& result, const SxImageAlphaByte* hostMask,
                                       const ExchangeFiles::ImageDescription& d)
    {
        if (! d.isValid() || result.width != d.width() || result.height != d.height())
            return {};
        // A mask of another size is ignored as if there were none, so it can't be read out of
        // bounds.
        const bool maskFits = hostMask != nullptr && hostMask->width == result.width && hostMask->height == result.height;

        // Starting from zeros leaves any bytes after a row's last pixel at 0.
        std::vector<uint8_t> out ((size_t) d.pixelBlockBytes(), 0);
        const int planes = d.planes(), sample = d.bytesPerSample();
        const bool grey = d.imageMode == 1 || d.imageMode == 10;

        for (int y = 0; y < result.height; ++y)
        {
            uint8_t* row = out.data() + (size_t) y * (size_t) d.rowBytes;
            const uint32_t* src = result.pixels + (size_t) y * (size_t) result.width;
            for (int x = 0; x < result.width; ++x)
            {
                const uint32_t w = src[x];
                const int a = PackedArgb::getAlpha (w), r = PackedArgb::getRed (w);
                const int g = PackedArgb::getGreen (w), b = PackedArgb::getBlue (w);
                uint8_t* p = row + (size_t) x * (size_t) (planes * sample);
                if (grey)
                {
                    // An 8-bit grey image without transparency shows the pixel over black.
                    const int level = (d.imageMode == 1 && planes == 1)
                                        ? (r * a / 255 + g * a / 255 + b * a / 255) / 3
                                        : (r + g + b) / 3;
                    // For red 200, green 100, blue 0 and alpha 128, the level is (100 + 50 + 0) /
                    // 3 = 50 over black, and 100 otherwise.
                    putSample (p, 0, sample, level);
                    if (planes == 2)
                        putSample (p, 1, sample, a);
                }
                else
                {
                    // With three planes there is nowhere to put alpha, so in this mode it is
                    // worked into the colours. With four or five planes the colours go out
                    // unscaled beside their alpha.
                    const bool overBlack = d.imageMode == 3 && planes == 3;
                    putSample (p, 0, sample, overBlack ? r * a / 255 : r);
                    putSample (p, 1, sample, overBlack ? g * a / 255 : g);
                    putSample (p, 2, sample, overBlack ? b * a / 255 : b);
                    if (planes >= 4)
                        putSample (p, 3, sample, a);
                    // Undoes the inversion made on the way in; without a usable mask the whole
                    // image counts as selected.
                    if (planes == 5)
                        putSample (p, 4, sample, maskFits ? 255 - hostMask->pixels[(size_t) y * (size_t) result.width + (size_t) x] : 255);
                }
            }
        }
        return out;
    }
}
