#pragma once

#include <array>

#include <cstddef>

/** A one-channel float image, the working image of the float filters and the
    height fields: width x height floats, row-major, stride = width.

    The record frees its array only when ownsData is set; an image made over a
    caller's array (wrap()) leaves that array alone. Movable, not copyable: use
    clone() for a copy. */
class SxImageAlphaFloat
{
public:
    /** Width 0, height 0, no data. */
    SxImageAlphaFloat() noexcept = default;

    /** A zero-filled owned image of width x height (an empty image for sizes below 1).
        Throws std::bad_alloc when the memory can't be had. */
    SxImageAlphaFloat (int width, int height);

    /** An image over the caller's array of width x height floats; never frees it. */
    static SxImageAlphaFloat wrap (float* data, int width, int height) noexcept;

    /** Frees the data when the image owns it. */
    ~SxImageAlphaFloat();

    /** Takes over the other's data and flag; the other becomes empty. */
    SxImageAlphaFloat (SxImageAlphaFloat&& other) noexcept;

    /** Frees this image's owned data, then takes over the other's. */
    SxImageAlphaFloat& operator= (SxImageAlphaFloat&& other) noexcept;

    SxImageAlphaFloat (const SxImageAlphaFloat&) = delete;
    SxImageAlphaFloat& operator= (const SxImageAlphaFloat&) = delete;

    /** A new image of the same size holding a copy of the values, owning its data. */
    SxImageAlphaFloat clone() const;

    /** The smallest and largest value and 1.0; (65535, -65535, 1) for an empty image. */
    std::array<float, 3> valueRange() const noexcept;

    /** Number of values, width x height (0 for an empty image). */
    std::size_t getValueCount() const noexcept
    {
        return data != nullptr && width > 0 && height > 0 ? (std::size_t) width * (std::size_t) height : 0;
    }

    /** Address of the first value of row y (unchecked). */
    float* getRow (int y) noexcept { return data + (std::size_t) y * (std::size_t) width; }

    /** Address of the first value of row y (unchecked). */
    const float* getRow (int y) const noexcept { return data + (std::size_t) y * (std::size_t) width; }

    float* data = nullptr;  /**< width x height values, row-major (null when empty). */
    int width = 0;          /**< Width in values. */
    int height = 0;         /**< Height in values. */
    bool ownsData = false;  /**< True when the image frees data when destroyed. */
};
