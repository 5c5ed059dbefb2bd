#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class SxImageAlphaByte;

/** A map of blob labels over an image: one signed 16-bit label per pixel, 0 for
    unlabelled; labels are given in discovery order from 1. */
class BlobLabelMap
{
public:
    /** A cleared map of the size (negative sizes count as 0). */
    BlobLabelMap (int width, int height);

    /** Sets every label to 0. */
    void clear() noexcept;

    /** The label at (x, y); no bounds check. */
    std::int16_t& at (int x, int y) noexcept { return labels[(std::size_t) y * (std::size_t) width + (std::size_t) x]; }

    /** The label at (x, y); no bounds check. */
    std::int16_t at (int x, int y) const noexcept { return labels[(std::size_t) y * (std::size_t) width + (std::size_t) x]; }

    const int width;    /**< Columns. */
    const int height;   /**< Rows. */

private:
    std::unique_ptr<std::int16_t[]> labels;

    BlobLabelMap (const BlobLabelMap&) = delete;
    BlobLabelMap& operator= (const BlobLabelMap&) = delete;
};

/** The most blobs the finder collects in one call. */
constexpr int kMaxBlobCount = 1000;

/** Labels the blob of pixels at or above the threshold that holds the seed (the
    seed must qualify for anything to happen) with the label, by scanline filling
    without recursion, and returns its bounds in bounds (inclusive). */
void floodLabel (const SxImageAlphaByte& image, BlobLabelMap& labels, std::uint8_t threshold, PixelRect& bounds,
                 int seedX, int seedY, std::int16_t label);

/** Fills the blob of source values at or above t around the seed into the target,
    non-zero target values counting as visited; each filled value v becomes
    w = trunc((v - t) / (255 - t) * 255), stored as w + 1 unless it is 255. */
void floodFillRescaled (const SxImageAlphaByte& source, SxImageAlphaByte& target, std::uint8_t threshold,
                        PixelRect& bounds, int seedX, int seedY);

/** How findBlobs reports what it finds. */
enum class BlobSearch
{
    labelEachBlob,   /**< One rectangle and seed point per connected blob (at most kMaxBlobCount). */
    boundAll         /**< One rectangle around every qualifying pixel of the region. */
};

/** Finds the blobs of values at or above the threshold in the region (whole image
    when none; clipped to it), appending rectangles and seed points. A given label
    map is cleared first and receives the labels; a map of another size than the
    image is left alone and a private one used. */
void findBlobs (const SxImageAlphaByte& image, BlobLabelMap* labels, std::vector<PixelRect>& rectangles,
                std::vector<StrokePoint>& seeds, std::uint8_t threshold, BlobSearch search,
                std::optional<PixelRect> region = std::nullopt);

/** Reduces the mask to values 0 and 255 (inverting it when it is full everywhere)
    with 1 to maxBlobs blobs, median-filtering once when there are too many. Returns
    true and replaces the image when that works; false leaves the image unchanged. */
bool cleanMaskToBlobLimit (SxImageAlphaByte& image, int maxBlobs);
