#include "imaging/SxImageAlphaFloat.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

SxImageAlphaFloat::SxImageAlphaFloat (int w, int h)
{
    if (w <= 0 || h <= 0)
        return;

    // calloc hands out zero pages lazily: a large field costs no clearing pass on
    // this thread, its pages are first touched by whoever writes them.
    data = static_cast<float*> (std::calloc ((std::size_t) w * (std::size_t) h, sizeof (float)));
    if (data == nullptr)
        throw std::bad_alloc();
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
        std::free (data);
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
            std::free (data);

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
