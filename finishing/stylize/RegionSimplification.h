#pragma once

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/* Cutting a photo into flat regions for the stylized colour renderer: a reduced
   working copy (longer side at most 1024 unless full resolution is asked for),
   an edge-preserving smoothing, a small L*a*b* palette per layer (foreground and
   background, split by the optional mask), connected areas of one palette colour,
   small regions merged into their most similar neighbour, and per layer a map
   from every working pixel to a nearby region of that layer.

   L*a*b* values are OpenCV's 8-bit bytes read as floats: L = byte * 0.39215687,
   a = byte - 128, b = byte - 128; distances are squared Euclidean distances in
   single precision. */
namespace StylizedRenderer
{
    /** An L*a*b* colour. */
    struct LabColor
    {
        float L = 0.0f, a = 0.0f, b = 0.0f;  /**< The three components. */
    };

    /** One region of the simplified image. */
    struct Region
    {
        std::int32_t pixelCount = 0;  /**< Working pixels. */
        std::int32_t layer = 1;       /**< 1 foreground, 0 background. */
        float meanL = 0.0f;           /**< Mean L of the filtered pixels. */
        float meanA = 0.0f;           /**< Mean a. */
        float meanB = 0.0f;           /**< Mean b. */
    };

    /** Everything the simplification produces. */
    struct Simplification
    {
        cv::Mat workingImage;                   /**< 8-bit RGB, working size, uncovered pixels filled (not filtered). */
        cv::Mat filteredImage;                  /**< 8-bit RGB, the bilateral-filtered working image. */
        cv::Mat regionLabels;                   /**< int32 region id per working pixel, -1 for none. */
        cv::Mat mask;                           /**< The mask at working size; empty without a mask. */
        std::array<cv::Mat, 2> nearestRegion;   /**< Per layer (0 background, 1 foreground) a region of it for every pixel; empty when the layer has none. */
        std::vector<Region> regions;            /**< One entry per region id. */
        std::string error;                      /**< Empty on success. */
    };

    /** How strongly the image is simplified. */
    struct SimplifyOptions
    {
        float simplification = 0.5f;     /**< 0..1: smoothing and merging strength. */
        float detailProtection = 0.7f;   /**< 0..1: colour difference that keeps a small region apart. */
        bool fullResolution = false;     /**< Work at the input's own size. */
    };

    /** The working copy and its coverage (255 where the working pixel carries colour). */
    struct WorkingImage
    {
        cv::Mat image;      /**< 8-bit RGB. */
        cv::Mat coverage;   /**< 8-bit, 255 or 0. */
    };

    /** The whole simplification of an 8-bit RGBA image with an optional 8-bit mask of any size. */
    Simplification simplifyRegions (const cv::Mat& image, const cv::Mat& mask, const SimplifyOptions& options);

    /** The working image: the RGB part at full size (alpha-0 pixels black), or the
        alpha-weighted box average into at most 1024 on the longer side. */
    WorkingImage prepareWorkingImage (const cv::Mat& image, bool fullResolution);

    /** Gives every uncovered pixel connected to a covered one the colour of a
        covered pixel near it in breadth-first order; the coverage is not changed. */
    void fillUncoveredPixels (cv::Mat& workingImage, const cv::Mat& coverage);

    /** Up to maximumColours (1..64) L*a*b* colours of the area by sampled
        farthest-point seeding and k-means; empty for an empty area. */
    std::vector<LabColor> extractPalette (const cv::Mat& lab, const cv::Mat& area, int maximumColours);

    /** The index of the nearest colour (the first on ties); 0 for an empty list. */
    int nearestColorIndex (const LabColor& colour, const std::vector<LabColor>& list) noexcept;

    /** Regions and their label map from connected 4-neighbour areas of one palette index. */
    struct Labelling
    {
        std::vector<Region> regions;  /**< One per region id. */
        cv::Mat regionLabels;         /**< int32 region ids, -1 where the index map is -1. */
    };

    /** Labels the connected areas of the palette-index map (int32, -1 uncovered);
        a region's layer is 1 unless a mask is given and is below 128 at its seed. */
    Labelling labelConnectedRegions (const cv::Mat& paletteIndexMap, const cv::Mat& lab, const cv::Mat& mask);

    /** One pass merging regions smaller than the size limit into their most similar
        larger neighbour of the same layer; relabels the map in place and returns
        the new region list. */
    std::vector<Region> mergeSmallRegions (cv::Mat& regionLabels, const std::vector<Region>& regions,
                                           float simplification, float detailProtection);

    /** For every working pixel a region of the layer reached first by a
        breadth-first walk; an empty matrix when the layer has no region. */
    cv::Mat buildNearestRegionMap (const cv::Mat& regionLabels, const std::vector<Region>& regions, int layer);

    /** The value kept to 0..1, or the default when it is infinite or not a number. */
    float clampUnit (float value, float defaultValue) noexcept;
}
