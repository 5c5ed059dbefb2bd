#pragma once

// The host's pixels as the program's images, and the painted result back in the
// host's layout. The layout (modes, interleaved planes, 16-bit samples where
// 32768 is full intensity, the selection mask) is the exchange files' own.

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "platform/host/ExchangeFiles.h"

#include <cstdint>
#include <vector>

namespace HostExchangeImage
{
    /** The host's image and its mask, both of the host image's size. */
    struct HostImage
    {
        SxRef<SxImageRgbaBytes> image;
        /** 255 outside the host's selection, 0 where it is fully selected; all 0
            when the host sent no selection. */
        SxRef<SxImageAlphaByte> mask;
    };

    /** Converts the pixel block (and the mask block or a fifth plane) into images.
        An image mode or plane count the layout does not know gives a transparent
        black image. Null images when the description is not valid. */
    HostImage fromHostPixels (const ExchangeFiles::OutgoingImage& exchange);

    /** The result in the host's layout: rows of the description's row bytes, the
        same mode and planes; the host mask (may be null) fills a fifth plane.
        The result must have the host image's size; otherwise the buffer is empty. */
    std::vector<uint8_t> toHostPixels (const SxImageRgbaBytes& result, const SxImageAlphaByte* hostMask,
                                       const ExchangeFiles::ImageDescription& description);

    /** A 16-bit host sample (0 .. 32768) as a byte, rounded: 32768 gives 255, and a
        byte taken to a sample and back is the same byte. */
    constexpr uint8_t byteFromHostSample (int sample) noexcept
    {
        const int v = (sample * 255 + 16384) / 32768;
        return (uint8_t) (v < 0 ? 0 : (v > 255 ? 255 : v));
    }

    /** A byte as a 16-bit host sample, rounded: 255 gives 32768. */
    constexpr int hostSampleFromByte (int value) noexcept
    {
        return (value * 32768 + 127) / 255;
    }
}
