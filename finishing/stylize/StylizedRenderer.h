#pragma once

#include "finishing/stylize/RegionColorGrouping.h"
#include "finishing/stylize/RegionColorModes.h"
#include "finishing/stylize/RegionSimplification.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/* The stylized colour renderer: turns an 8-bit RGBA photo (bytes R, G, B, A,
   straight alpha) into flat areas of shared colour.

   The region path simplifies the photo into regions, measures each region's
   colour on the full-size photo, groups the regions into at most colorCount
   colours, colours the groups by the colour mode and paints every pixel with its
   region's colour blended over it by strength. The direct path groups the
   occupied cells of a 32 x 32 x 32 colour cube instead of regions.

   The analysis and the grouping are immutable once built and shared: passing the
   previous output back in reuses them when they fit, so a change of colour mode,
   seed, palette or strength only repaints. No state is kept between calls, no
   thread is started and no lock is taken. */
namespace StylizedRenderer
{
    /** What the caller asks for. */
    struct Settings
    {
        std::int32_t colorCount = 32;          /**< Shared colours; kept to 8..65. */
        bool simplificationEnabled = true;     /**< Region path when true, direct-colour path when false. */
        float simplification = 0.5f;           /**< 0..1: how strongly regions are smoothed and merged. */
        float detailProtection = 0.7f;         /**< 0..1: colour difference that keeps a small region apart. */
        std::int32_t variationSeed = 1;        /**< Seed of the colour shuffle; 1 means none. */
        std::vector<cv::Vec3b> palette;        /**< The user's palette (R, G, B), for colour mode 2. */
        std::int32_t colorMode = 0;            /**< Colour mode 0..6. */
        float strength = 1.0f;                 /**< 0..1 blend of the flat colour over the source pixel. */
        bool maskWeightsBlend = true;          /**< The blend is multiplied by the sampled mask value. */
        bool fullResolution = false;           /**< Analyse at full size instead of at most 1024 on the longer side. */
    };

    /** Index a of an axis of length c mapped onto an axis of length b. */
    struct SamplePosition
    {
        std::int32_t i0 = 0;       /**< Lower neighbour index. */
        std::int32_t i1 = 0;       /**< Upper neighbour index. */
        std::int32_t nearest = 0;  /**< Nearest index. */
        float fraction = 0.0f;     /**< position - i0. */
        float position = 0.0f;     /**< The clamped continuous position. */
    };

    /** The reusable, immutable analysis of one photo. */
    struct Analysis
    {
        bool regionBased = true;                   /**< Built by the region path. */
        bool fullResolution = false;               /**< The fullResolution setting it was built with. */
        std::vector<std::int32_t> colorCubeIndex;  /**< Direct path: 32768 cells to source entries, -1 for empty cells. */
        Simplification simplification;             /**< Region path: the simplified image and its regions. */
        RegionColorGrouping::Statistics statistics; /**< One record per source entry. */

        /** The region a pixel (bytes R, G, B, A) at the sampled working position
            belongs to in the layer (0 or 1): the label there, or with
            searchNeighbourhood the 3 x 3 neighbour of that layer nearest in colour
            and place (cost: squared colour distance + 700 x squared distance),
            else the layer's nearest-region map; -1 when there is none, the pixel
            is transparent or the layer is not 0 or 1. */
        int lookupRegion (const cv::Vec4b& pixel, const SamplePosition& columnSample,
                          const SamplePosition& rowSample, bool searchNeighbourhood, int layer) const;
    };

    /** The result of one call. */
    struct Output
    {
        cv::Mat image;                                         /**< 8-bit RGBA, the input's size; empty after a failure. */
        std::shared_ptr<const Analysis> analysis;              /**< The analysis used (null after an early failure). */
        cv::Mat regionLabels;                                  /**< Region path: copy of the region label map. */
        std::int32_t regionCount = 0;                          /**< Region path: number of regions. */
        std::vector<cv::Vec3b> regionColors;                   /**< Region path: output colour of each region. */
        std::vector<std::uint8_t> regionIsForeground;          /**< Region path: 1 for regions of layer 1. */
        std::shared_ptr<const RegionColorGrouping::Result> grouping; /**< The colour grouping used. */
        std::string error;                                     /**< Empty on success. */
    };

    /** Stylizes the image (8-bit RGBA) through the optional mask (8-bit, any size;
        255 is full foreground). previous, when given, is only read. An input that
        is not an 8-bit RGBA image, or a mask of another type, gives an output
        with no image and no message; an error raised inside gives an output with
        no image and the error's text. */
    Output stylize (const cv::Mat& image, const cv::Mat& mask, const Settings& settings, const Output* previous);

    /** stylize with the default settings but for the five given, no mask and no previous output. */
    Output stylizeWithDefaults (const cv::Mat& image, float simplification, float detailProtection, int colorCount,
                                float strength, int colorMode);

    /** Index a of an axis of length c on an axis of length b: p = (a + 0.5) b / c - 0.5
        in single precision, clamped to 0..b - 1. */
    SamplePosition samplePosition (int a, int b, int c) noexcept;

    /** The bilinear value of an 8-bit mask at the sampled row and column, / 255. */
    float sampleMask (const cv::Mat& mask, const SamplePosition& row, const SamplePosition& column) noexcept;

    /** The colour count kept to 8..65. */
    int clampColorCount (int colorCount) noexcept;

    /** The direct path's analysis: one statistics record per occupied colour-cube
        cell, in the raster order of the first pixel met. */
    std::shared_ptr<const Analysis> analyzeDirectColors (const cv::Mat& image);

    /** The direct-colour path of stylize (called after its input check). */
    Output renderDirectColors (const cv::Mat& image, const cv::Mat& mask, const Settings& settings, const Output* previous);

    /** The colour-cube cell of R, G, B: (R >> 3) 1024 + (G >> 3) 32 + (B >> 3). */
    inline int colorCubeCell (int r, int g, int b) noexcept { return (r >> 3) * 1024 + (g >> 3) * 32 + (b >> 3); }
}
