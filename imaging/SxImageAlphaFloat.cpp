#include "imaging/SxImageAlphaFloat.h"

#include <algorithm>
#include <utility>

SxImageAlphaFloat::SxImageAlphaFloat (int w, int h)
{
    if (w <= 0 || h <= 0)
        return;

    data = new float[(std::size_t) w * (std::size_t) h]();
    width = w;
    height = h;
    ownsData = true;
}

SxImageAlphaFloat SxImageAlphaFloat::wrap (float* buffer, int w, int h) noexcept
{
    SxImageAlphaFloat image;
    image.data = buffer;
    image.width = w;
    image.height = h;
    image.ownsData = false;
    return image;
}

SxImageAlphaFloat::~SxImageAlphaFloat()
{
    if (ownsData)
        delete[] data;
}

SxImageAlphaFloat::SxImageAlphaFloat (SxImageAlphaFloat&& other) noexcept
    : data (std::exchange (other.data, nullptr)),
      width (std::exchange (other.width, 0)),
      height (std::exchange (other.height, 0)),
      ownsData (std::exchange (other.ownsData, false))
{
}

SxImageAlphaFloat& SxImageAlphaFloat::operator= (SxImageAlphaFloat&& other) noexcept
{
    if (this != &other)
    {
        if (ownsData)
            delete[] data;

        data = std::exchange (other.data, nullptr);
        width = std::exchange (other.width, 0);
        height = std::exchange (other.height, 0);
        ownsData = std::exchange (other.ownsData, false);
    }
    return *this;
}

SxImageAlphaFloat SxImageAlphaFloat::clone() const
{
    SxImageAlphaFloat copy (width, height);
    if (const auto n = getValueCount())
        std::copy (data, data + n, copy.data);
    return copy;
}

std::array<float, 3> SxImageAlphaFloat::valueRange() const noexcept
{
    float low = 65535.0f, high = -65535.0f;
    for (std::size_t i = 0, n = getValueCount(); i < n; ++i)
    {
        low = std::min (low, data[i]);
        high = std::max (high, data[i]);
    }
    return { low, high, 1.0f };
}
