#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/** A plain grey picture the content drawings work in: one byte per pixel, rows
    top to bottom. */
struct GreyPixels
{
    int width = 0;                    ///< pixels across
    int height = 0;                   ///< rows
    std::vector<std::uint8_t> data;   ///< width x height values

    GreyPixels() = default;
    /** A picture of the size, every value 0. */
    GreyPixels (int w, int h) : width (w), height (h), data ((std::size_t) w * (std::size_t) h, 0) {}

    /** The value at (x, y); the caller keeps the point inside. */
    std::uint8_t at (int x, int y) const noexcept         { return data[(std::size_t) y * (std::size_t) width + (std::size_t) x]; }
    /** The value at (x, y) for writing. */
    std::uint8_t& at (int x, int y) noexcept              { return data[(std::size_t) y * (std::size_t) width + (std::size_t) x]; }
};

/** A plain colour picture: four straight (not premultiplied) bytes per pixel in
    the order R, G, B, A, rows top to bottom. */
struct RgbaPixels
{
    int width = 0;                    ///< pixels across
    int height = 0;                   ///< rows
    std::vector<std::uint8_t> data;   ///< width x height x 4 bytes

    RgbaPixels() = default;
    /** A picture of the size, every byte 0 (transparent black). */
    RgbaPixels (int w, int h) : width (w), height (h), data ((std::size_t) w * (std::size_t) h * 4, 0) {}

    /** The first byte (red) of pixel (x, y). */
    std::uint8_t* pixel (int x, int y) noexcept           { return data.data() + ((std::size_t) y * (std::size_t) width + (std::size_t) x) * 4; }
    /** The first byte (red) of pixel (x, y), read-only. */
    const std::uint8_t* pixel (int x, int y) const noexcept { return data.data() + ((std::size_t) y * (std::size_t) width + (std::size_t) x) * 4; }
};

/** The content drawings' own float grid, kept in a namespace apart from the
    image library's FloatField. */
namespace ContentPixels
{
/** A float field of the same layout, used while drawing (heights, coverage). */
struct FloatField
{
    int width = 0;                    ///< columns
    int height = 0;                   ///< rows
    std::vector<float> data;          ///< width x height values

    FloatField() = default;
    /** A field of the size, every value 0. */
    FloatField (int w, int h) : width (w), height (h), data ((std::size_t) w * (std::size_t) h, 0.0f) {}

    /** The value at (x, y). */
    float at (int x, int y) const noexcept                { return data[(std::size_t) y * (std::size_t) width + (std::size_t) x]; }
    /** The value at (x, y) for writing. */
    float& at (int x, int y) noexcept                     { return data[(std::size_t) y * (std::size_t) width + (std::size_t) x]; }
};
}
