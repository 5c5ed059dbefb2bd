#include "imaging/SxImageGray16.h"

#include "core/raster/SxImageAlphaByte.h"

#include <utility>

SxImageGray16::SxImageGray16 (int w, int h)
{
    if (w <= 0 || h <= 0)
        return;

    data = new std::uint16_t[(std::size_t) w * (std::size_t) h]();
    width = w;
    height = h;
}

SxImageGray16::SxImageGray16 (const SxImageAlphaByte& alpha)
    : SxImageGray16 (alpha.pixels != nullptr ? alpha.width : 0, alpha.pixels != nullptr ? alpha.height : 0)
{
    const std::size_t n = getValueCount();
    for (std::size_t i = 0; i < n; ++i)
        data[i] = (std::uint16_t) (alpha.pixels[i] * 256 + 255);
}

SxImageGray16::~SxImageGray16()
{
    delete[] data;
}

SxImageGray16::SxImageGray16 (SxImageGray16&& other) noexcept
    : data (std::exchange (other.data, nullptr)),
      width (std::exchange (other.width, 0)),
      height (std::exchange (other.height, 0))
{
}

SxImageGray16& SxImageGray16::operator= (SxImageGray16&& other) noexcept
{
    if (this != &other)
    {
        delete[] data;
        data = std::exchange (other.data, nullptr);
        width = std::exchange (other.width, 0);
        height = std::exchange (other.height, 0);
    }
    return *this;
}
