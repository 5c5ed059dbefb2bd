#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>
#include <vector>

/* Colour statistics of source entries (regions of a simplified image, or occupied
   cells of a colour cube) and their grouping into a small set of shared colours.

   Colours are compared in CIE L*a*b* as OpenCV's 8-bit conversion gives it:
   L = byte * 100 / 255, a = byte - 128, b = byte - 128; every distance is the
   squared Euclidean distance of two such triples in double precision. Colours
   travel as byte triples R, G, B. Failures are reported in the records' error
   text; nothing here throws on its own. */
namespace RegionColorGrouping
{
    /** The colour measure of one source entry. */
    struct RegionStats
    {
        double weight = 0.0;                  /**< Sum of alpha / 255 over the entry's pixels. */
        double meanL = 0.0;                   /**< Alpha-weighted mean L. */
        double meanA = 0.0;                   /**< Alpha-weighted mean a. */
        double meanB = 0.0;                   /**< Alpha-weighted mean b. */
        cv::Vec3b representative { 0, 0, 0 }; /**< R, G, B of one real pixel of the entry. */
        double representativeL = 0.0;         /**< L of that pixel. */
        double representativeA = 0.0;         /**< a of that pixel. */
        double representativeB = 0.0;         /**< b of that pixel. */
        std::int32_t partition = 0;           /**< Entries group only within their partition. */
    };

    /** One RegionStats per source entry, and an error text (empty on success). */
    struct Statistics
    {
        std::vector<RegionStats> entries;  /**< In source order. */
        std::string error;                 /**< Empty on success. */
    };

    /** A grouping centre. */
    struct Centre
    {
        double L = 0.0, a = 0.0, b = 0.0;  /**< Position in L*a*b*. */
        std::int32_t partition = 0;        /**< The partition it serves. */
    };

    /** The shared, constant outcome of a grouping. */
    struct Result
    {
        std::vector<cv::Vec3b> palette;                     /**< The shared colours, unique per (partition, colour). */
        std::vector<std::int32_t> groupOfSource;            /**< Palette index per entry; -1 for an entry of weight 0. */
        std::vector<std::vector<std::int32_t>> membersOfGroup; /**< Entries of each palette colour, ascending. */
        std::vector<std::int32_t> partitionOfGroup;         /**< Partition of each palette colour. */
        std::int32_t colorCount = 0;                        /**< The colour count it was made for. */
        std::string error;                                  /**< Empty on success. */
    };

    /** Measures every region of the label map on the full-size RGBA image: the
        alpha-weighted mean L*a*b* and the representative (the first pixel nearest
        that mean). Labels (int32, -1 for none, at most the image's size) are read
        by nearest centre-aligned sampling. partitions is empty or has one entry
        per region. */
    Statistics computeRegionStatistics (const cv::Mat& image, const cv::Mat& labels, int count,
                                        const std::vector<std::int32_t>& partitions);

    /** Groups the weighted entries into at most colorCount colours per the whole
        set: one centre per populated partition at its heaviest entry, farthest-point
        additions, up to 12 weighted k-means iterations and a final reassignment;
        each centre's colour is its member nearest to it by representative. */
    Result group (const Statistics& statistics, int colorCount);

    /** Assigns every entry of non-zero weight to its nearest centre of its own
        partition (the first on ties; -1 when the partition has none); entries of
        weight 0 keep their value. Returns true when any assignment changed. */
    bool reassign (const Statistics& statistics, const std::vector<Centre>& centres, std::vector<std::int32_t>& assignment);
}
