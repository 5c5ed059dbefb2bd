#pragma once

#include <cstddef>
#include <cstdint>

class SxImageAlphaByte;

/** A one-channel 16-bit image: width x height values, row-major, stride = width,
    owned by the image. Made from an alpha image as v * 256 + 255. Movable, not
    copyable. */
class SxImageGray16
{
public:
    /** Width 0, height 0, no data. */
    SxImageGray16() noexcept = default;

    /** A zero-filled image of width x height (an empty image for sizes below 1). */
    SxImageGray16 (int width, int height);

    /** An image of the alpha image's size; every value v becomes v * 256 + 255
        (0 gives 255, 255 gives 65535). */
    explicit SxImageGray16 (const SxImageAlphaByte& alpha);

    /** Frees the data. */
    ~SxImageGray16();

    /** Takes over the other's data; the other becomes empty. */
    SxImageGray16 (SxImageGray16&& other) noexcept;

    /** Frees this image's data, then takes over the other's. */
    SxImageGray16& operator= (SxImageGray16&& other) noexcept;

    SxImageGray16 (const SxImageGray16&) = delete;
    SxImageGray16& operator= (const SxImageGray16&) = delete;

    /** Number of values, width x height (0 for an empty image). */
    std::size_t getValueCount() const noexcept
    {
        return data != nullptr && width > 0 && height > 0 ? (std::size_t) width * (std::size_t) height : 0;
    }

    std::uint16_t* data = nullptr;  /**< width x height values, row-major (null when empty). */
    int width = 0;                  /**< Width in values. */
    int height = 0;                 /**< Height in values. */
};
