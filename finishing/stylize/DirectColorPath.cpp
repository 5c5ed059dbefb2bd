/*
 * Recolours an RGBA image through a table that leads from colour cells to statistics entries.
 * analyzeDirectColors fills the table and measures one entry per occupied cell;
 * RegionColorGrouping::group then merges the entries into a small palette, and buildRegionColors
 * supplies a target colour per entry. renderDirectColors looks up the cell of each visible pixel
 * and blends the pixel toward that target. A previous Output can lend its analysis and grouping,
 * so a render that changes just the strength or the palette repeats neither step.
 */
#include "finishing/stylize/StylizedRenderer.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <limits>

// The direct-colour path: every pixel is recoloured by the group of its colour's
// cell in a 32 x 32 x 32 colour cube, not by the group of a region.
namespace StylizedRenderer
{
namespace
{
    constexpr int kCubeCells = 32768;
    // 100 / 255, which turns an 8-bit L into 0..100: byte 255 gives 100, byte 51 gives 20.
    constexpr double kLabLScale = 0.39215687;

    void convertRow (const cv::Mat& image, int y, cv::Mat& rgb, cv::Mat& lab)
    {
        cv::cvtColor (image.row (y), rgb, cv::COLOR_RGBA2RGB);
        cv::cvtColor (rgb, lab, cv::COLOR_RGB2Lab);
    }

    std::uint8_t roundToByte (float v) noexcept
    {
        // In the default rounding mode halves go to the even number, so 2.5 gives 2 and 3.5 gives
        // 4; the cast then clamps to 0..255.
        return cv::saturate_cast<std::uint8_t> (std::nearbyint (v));
    }
}

std::shared_ptr<const Analysis> analyzeDirectColors (const cv::Mat& image)
{
    auto analysis = std::make_shared<Analysis>();
    analysis->regionBased = false;
    // -1 marks a cell in which no visible pixel has been found; other values are indices into
    // entries, numbered in order of first appearance.
    analysis->colorCubeIndex.assign (kCubeCells, -1);
    auto& entries = analysis->statistics.entries;

    cv::Mat rgb, lab;
    for (int y = 0; y < image.rows; ++y)
    {
        convertRow (image, y, rgb, lab);
        const cv::Vec4b* px = image.ptr<cv::Vec4b> (y);
        const cv::Vec3b* lb = lab.ptr<cv::Vec3b> (0);
        for (int x = 0; x < image.cols; ++x)
        {
            if (px[x][3] == 0)
                continue;
            const double L = lb[x][0] * kLabLScale, a = lb[x][1] - 128.0, b = lb[x][2] - 128.0;
            std::int32_t& entry = analysis->colorCubeIndex[(size_t) colorCubeCell (px[x][0], px[x][1], px[x][2])];
            if (entry < 0)
            {
                entry = (std::int32_t) entries.size();
                RegionColorGrouping::RegionStats s;
                // The first visible pixel of the cell, in row order, stays its representative;
                // unlike computeRegionStatistics, no second pass looks for the one nearest the
                // mean.
                s.representative = cv::Vec3b (px[x][0], px[x][1], px[x][2]);
                s.representativeL = L;
                s.representativeA = a;
                s.representativeB = b;
                entries.push_back (s);
            }
            // Looked up again by index because push_back may have moved the vector's storage.
            RegionColorGrouping::RegionStats& s = entries[(size_t) entry];
            const double w = px[x][3] / 255.0;
            s.weight += w;
            s.meanL += w * L;
            s.meanA += w * a;
            s.meanB += w * b;
        }
    }
    for (auto& s : entries)
    {
        // The weight cannot be 0 here: an entry exists only after a pixel with alpha of at least 1
        // has added 1 / 255 or more.
        s.meanL /= s.weight;
        s.meanA /= s.weight;
        s.meanB /= s.weight;
    }
    return analysis;
}

Output renderDirectColors (const cv::Mat& image, const cv::Mat& mask, const Settings& settings, const Output* previous)
{
    Output out;
    out.image = image.clone();

    // The image is not compared with the one analysed earlier, so a reused table can lack cells
    // that this image occupies; the pixel loop below fills those in.
    if (previous != nullptr && previous->analysis != nullptr && ! previous->analysis->regionBased)
        out.analysis = previous->analysis;
    else
        out.analysis = analyzeDirectColors (image);
    const Analysis& analysis = *out.analysis;

    const int count = clampColorCount (settings.colorCount);
    // A grouping holds indices into the entries of one analysis, so it is reused only with that
    // same analysis object and the same clamped count.
    if (previous != nullptr && previous->analysis == out.analysis && previous->grouping != nullptr
        && previous->grouping->colorCount == count)
        out.grouping = previous->grouping;
    else
        out.grouping = std::make_shared<const RegionColorGrouping::Result> (RegionColorGrouping::group (analysis.statistics, count));
    const RegionColorGrouping::Result& grouping = *out.grouping;

    if (! grouping.error.empty())
    {
        out.error = grouping.error;
        out.image.release();
        return out;
    }
    // No visible pixel was analysed, so the unchanged copy is the result.
    if (grouping.palette.empty())
        return out;

    const int entryCount = (int) analysis.statistics.entries.size();
    const RegionColors colours = buildRegionColors (settings.palette, settings.colorMode, settings.strength, entryCount,
                                                    grouping, settings.variationSeed);

    // A private copy, because the analysis is shared and constant while the pixel loop writes its
    // fallback choices into the table.
    std::vector<std::int32_t> cube = analysis.colorCubeIndex;
    std::vector<cv::Vec3f> paletteLab;
    {
        // Wraps the palette's own bytes as a one-row image without copying; the const_cast holds
        // because the matrix is only read.
        cv::Mat rgb (1, (int) grouping.palette.size(), CV_8UC3, const_cast<cv::Vec3b*> (grouping.palette.data()));
        cv::Mat lab;
        cv::cvtColor (rgb, lab, cv::COLOR_RGB2Lab);
        for (int i = 0; i < lab.cols; ++i)
        {
            const cv::Vec3b v = lab.at<cv::Vec3b> (0, i);
            paletteLab.emplace_back ((float) (v[0] * kLabLScale), (float) v[1] - 128.0f, (float) v[2] - 128.0f);
        }
    }

    const bool weighByMask = ! mask.empty() && settings.maskWeightsBlend;
    std::vector<SamplePosition> maskColumns, maskRows;
    if (weighByMask)
    {
        // Positions depend on the column or the row alone, so they are worked out once here and
        // not again per pixel.
        for (int x = 0; x < image.cols; ++x)
            maskColumns.push_back (samplePosition (x, mask.cols, image.cols));
        for (int y = 0; y < image.rows; ++y)
            maskRows.push_back (samplePosition (y, mask.rows, image.rows));
    }

    cv::Mat rgb, lab;
    for (int y = 0; y < image.rows; ++y)
    {
        convertRow (image, y, rgb, lab);
        const cv::Vec4b* px = image.ptr<cv::Vec4b> (y);
        const cv::Vec3b* lb = lab.ptr<cv::Vec3b> (0);
        cv::Vec4b* dst = out.image.ptr<cv::Vec4b> (y);
        for (int x = 0; x < image.cols; ++x)
        {
            const cv::Vec4b p = px[x];
            if (p[3] == 0)
                continue;
            // A reference, so the fallback's choice is stored and later pixels of the same cell
            // reuse it without a search.
            std::int32_t& entry = cube[(size_t) colorCubeCell (p[0], p[1], p[2])];
            if (entry < 0 || entry >= entryCount)
            {
                // A colour the analysis never saw: the first member of the nearest palette colour.
                const cv::Vec3f c ((float) (lb[x][0] * kLabLScale), (float) lb[x][1] - 128.0f, (float) lb[x][2] - 128.0f);
                size_t nearest = 0;
                float best = std::numeric_limits<float>::max();
                for (size_t g = 0; g < paletteLab.size(); ++g)
                {
                    const cv::Vec3f d = c - paletteLab[g];
                    const float distance = d.dot (d);
                    if (distance < best)
                    {
                        best = distance;
                        nearest = g;
                    }
                }
                // Target colours are stored per entry, not per group, so a member has to stand in
                // for the group; a group without members leaves the pixel as it was.
                entry = grouping.membersOfGroup[nearest].empty() ? -1 : grouping.membersOfGroup[nearest].front();
                if (entry < 0)
                    continue;
            }

            float w = colours.strength;
            if (weighByMask)
                w *= sampleMask (mask, maskRows[(size_t) y], maskColumns[(size_t) x]);
            const cv::Vec3b colour = colours.colors[(size_t) entry];
            // Alpha is left out of the blend. With w = 0.25, a channel of 100 and a target of 200
            // give 125.
            for (int k = 0; k < 3; ++k)
                dst[x][k] = roundToByte (((float) colour[k] - (float) p[k]) * w + (float) p[k]);
        }
    }
    return out;
}
}
