/*
 * Recolours a photo by finding the region each pixel belongs to and blending that region's shared
 * colour over the source. stylize rejects unfit input, chooses the region or the direct path and
 * turns exceptions into error text. On the region path an analysis feeds a grouping, the grouping
 * feeds one colour per region, and painting then looks up a region for every opaque pixel.
 * Analysis and grouping are held by shared pointers to const, so a later call can take them from
 * the previous output and repaint only.
 */
#include "finishing/stylize/StylizedRenderer.h"

#include "imaging/parallel/RowBands.h"

#include <cmath>
#include <limits>

namespace StylizedRenderer
{
namespace
{
    // The typed row pointers used later rely on these exact formats. The mask's size is not
    // compared with the image's, because painting resamples it.
    bool isValidInput (const cv::Mat& image, const cv::Mat& mask)
    {
        return ! image.empty() && image.dims == 2 && image.type() == CV_8UC4
               && (mask.empty() || (mask.dims == 2 && mask.type() == CV_8UC1));
    }

    std::uint8_t roundToByte (float v) noexcept
    {
        // In the default rounding mode halves go to the even number, so 127.5 becomes 128 and 2.5
        // becomes 2; values outside 0..255 are clamped.
        return cv::saturate_cast<std::uint8_t> (std::nearbyint (v));
    }

    std::vector<SamplePosition> sampleAxis (int length, int target)
    {
        // Computed once per axis, so the painting loop only indexes a table instead of repeating
        // the division for every pixel.
        std::vector<SamplePosition> axis ((size_t) length);
        for (int i = 0; i < length; ++i)
            axis[(size_t) i] = samplePosition (i, target, length);
        return axis;
    }

    /** Whether a previous grouping can serve this analysis at this count. */
    std::shared_ptr<const RegionColorGrouping::Result> reusableGrouping (const Output* previous, const Analysis* analysis,
                                                                         int count)
    {
        // The same Analysis object is required, not an equal one, because the grouping is indexed
        // by that analysis's region numbers.
        if (previous != nullptr && previous->analysis.get() == analysis && previous->grouping != nullptr
            && previous->grouping->colorCount == count)
            return previous->grouping;
        return nullptr;
    }

    Output renderRegions (const cv::Mat& input, const cv::Mat& mask, const Settings& settings, const Output* previous)
    {
        Output out;
        // Painting skips some pixels and never writes alpha, so the copy supplies those values
        // while the input stays unmodified for reading.
        out.image = input.clone();
        const int count = clampColorCount (settings.colorCount);

        // Analysis.
        std::shared_ptr<const Analysis> analysis;
        // Simplification, detailProtection, the mask and the pixels are not compared, so a change
        // in any of them takes effect only when the caller passes no previous output.
        if (previous != nullptr && previous->analysis != nullptr && previous->analysis->regionBased
            && previous->analysis->fullResolution == settings.fullResolution
            && (! settings.fullResolution
                || (previous->analysis->simplification.regionLabels.cols == input.cols
                    && previous->analysis->simplification.regionLabels.rows == input.rows)))
            analysis = previous->analysis;
        else
        {
            auto fresh = std::make_shared<Analysis>();
            fresh->fullResolution = settings.fullResolution;
            fresh->simplification = simplifyRegions (input, mask, { settings.simplification, settings.detailProtection,
                                                                    settings.fullResolution });
            if (! fresh->simplification.error.empty())
            {
                out.error = fresh->simplification.error;
                out.image.release();
                return out;
            }
            fresh->statistics = RegionColorGrouping::computeRegionStatistics (
                input, fresh->simplification.regionLabels, (int) fresh->simplification.regions.size(), {});
            analysis = fresh;
        }
        out.analysis = analysis;
        const Simplification& simplified = analysis->simplification;
        out.regionLabels = simplified.regionLabels.clone();
        out.regionCount = (std::int32_t) simplified.regions.size();

        // Grouping.
        out.grouping = reusableGrouping (previous, analysis.get(), count);
        if (out.grouping == nullptr)
            out.grouping = std::make_shared<const RegionColorGrouping::Result> (RegionColorGrouping::group (analysis->statistics, count));
        if (! out.grouping->error.empty())
        {
            // The analysis and labels stay in the output here; only the image is dropped to mark
            // the failure.
            out.error = out.grouping->error;
            out.image.release();
            return out;
        }
        // Without regions there is nothing to paint, and the result is the unchanged copy with no
        // error.
        if (out.regionCount == 0)
            return out;

        const RegionColors colours = buildRegionColors (settings.palette, settings.colorMode, settings.strength,
                                                        out.regionCount, *out.grouping, settings.variationSeed);
        out.regionColors = colours.colors;
        out.regionIsForeground.resize ((size_t) out.regionCount);
        for (int i = 0; i < out.regionCount; ++i)
            out.regionIsForeground[(size_t) i] = simplified.regions[(size_t) i].layer == 1 ? 1 : 0;

        // Painting.
        const cv::Mat& working = simplified.workingImage;
        // At equal sizes each pixel has its own label. Otherwise one working cell covers several
        // pixels or parts of them, and colour helps decide between neighbouring regions.
        const bool search = working.cols != input.cols || working.rows != input.rows;
        const bool hasMask = ! mask.empty();
        const auto workColumns = sampleAxis (input.cols, working.cols);
        const auto workRows = sampleAxis (input.rows, working.rows);
        // Without a mask a length of 1 keeps the sampling arithmetic valid; the entries are then
        // never read.
        const auto maskColumns = sampleAxis (input.cols, hasMask ? mask.cols : 1);
        const auto maskRows = sampleAxis (input.rows, hasMask ? mask.rows : 1);
        const std::vector<std::int32_t>& groupOf = out.grouping->groupOfSource;

        // Every row reads only the shared analysis and writes only its own output row.
        runRowBands (input.rows, input.cols, [&] (int firstRow, int endRow)
        {
            for (int y = firstRow; y < endRow; ++y)
            {
                const cv::Vec4b* in = input.ptr<cv::Vec4b> (y);
                cv::Vec4b* dst = out.image.ptr<cv::Vec4b> (y);
                for (int x = 0; x < input.cols; ++x)
                {
                    const cv::Vec4b p = in[x];
                    if (p[3] == 0)
                        continue;
                    const float m = hasMask ? sampleMask (mask, maskRows[(size_t) y], maskColumns[(size_t) x]) : 1.0f;
                    // The layer is a hard cut even where the blend is soft: a mask value halfway
                    // between 0 and 255 gives 127.5, rounds to 128 and counts as foreground.
                    const int layer = roundToByte (m * 255.0f) >= 128 ? 1 : 0;
                    const int region = analysis->lookupRegion (p, workColumns[(size_t) x], workRows[(size_t) y], search, layer);
                    // Pixels without a region, or whose region has no group, keep their source
                    // colour.
                    if (region < 0 || (size_t) region >= groupOf.size() || groupOf[(size_t) region] < 0)
                        continue;
                    // The strength comes from buildRegionColors, not directly from the settings.
                    // With strength 0.5 and mask 0.5 the weight is 0.25, so a source value of 200
                    // and a region value of 100 give 175.
                    const float w = colours.strength * (settings.maskWeightsBlend ? m : 1.0f);
                    const cv::Vec3b c = out.regionColors[(size_t) region];
                    for (int k = 0; k < 3; ++k)
                        dst[x][k] = roundToByte (((float) c[k] - (float) p[k]) * w + (float) p[k]);
                }
            }
        });
        return out;
    }
}

// Interpolates along the columns in two rows, then between the rows. Indices are not checked, so
// both samples must have been made for this mask's size. Row values 100 and 200 with a row
// fraction of 0.25 give 125 / 255.
float sampleMask (const cv::Mat& mask, const SamplePosition& row, const SamplePosition& column) noexcept
{
    const auto along = [&] (int r) {
        const std::uint8_t* m = mask.ptr<std::uint8_t> (r);
        return (float) m[column.i0] + ((float) m[column.i1] - (float) m[column.i0]) * column.fraction;
    };
    return (along (row.i1) * row.fraction + along (row.i0) * (1.0f - row.fraction)) / 255.0f;
}

int clampColorCount (int colorCount) noexcept
{
    // Requests for 100 and for 65 colours both become 65 and so ask for the same grouping.
    return std::max (8, std::min (colorCount, 65));
}

SamplePosition samplePosition (int a, int b, int c) noexcept
{
    // The half offsets line up pixel centres. Mapping 8 pixels onto 4, index 3 lands at 1.25:
    // neighbours 1 and 2, nearest 1, fraction 0.25. Index 0 gives -0.25 and is clamped to 0. Both
    // lengths must be at least 1.
    float p = ((float) a + 0.5f) * (float) b / (float) c - 0.5f;
    if (p > (float) (b - 1))
        p = (float) (b - 1);
    if (p < 0.0f)
        p = 0.0f;
    SamplePosition s;
    // The position is no longer negative here, so the truncating cast acts as a floor.
    s.i0 = (std::int32_t) p;
    s.i1 = std::min (s.i0 + 1, b - 1);
    s.nearest = std::min ((std::int32_t) (p + 0.5f), b - 1);
    s.fraction = p - (float) s.i0;
    s.position = p;
    return s;
}

// Takes the column sample before the row sample, the reverse of sampleMask. Both must be built for
// the label map's size. It changes nothing, so the row bands can share one analysis.
int Analysis::lookupRegion (const cv::Vec4b& pixel, const SamplePosition& columnSample, const SamplePosition& rowSample,
                            bool searchNeighbourhood, int layer) const
{
    const cv::Mat& labels = simplification.regionLabels;
    if (labels.empty() || pixel[3] == 0 || (layer != 0 && layer != 1))
        return -1;
    const int y = rowSample.nearest, x = columnSample.nearest;
    const auto regionLayer = [this] (int label) { return simplification.regions[(size_t) label].layer; };

    if (! searchNeighbourhood)
    {
        const int label = labels.at<std::int32_t> (y, x);
        // A label from the other layer is not accepted; the lookup then falls through to the
        // nearest-region map.
        if (label >= 0 && regionLayer (label) == layer)
            return label;
    }
    else
    {
        const cv::Mat& working = simplification.workingImage;
        // The window is cut at the borders, so a corner cell has four candidates.
        const int r0 = std::max (y - 1, 0), r1 = std::min (y + 1, labels.rows - 1);
        const int c0 = std::max (x - 1, 0), c1 = std::min (x + 1, labels.cols - 1);
        int winner = -1;
        double bestCost = std::numeric_limits<double>::max();
        for (int row = r0; row <= r1; ++row)
        {
            const std::int32_t* labelRow = labels.ptr<std::int32_t> (row);
            const cv::Vec3b* colourRow = working.ptr<cv::Vec3b> (row);
            // Distance is measured from the continuous position, not the nearest cell, so pixels
            // sharing a cell can still choose different neighbours.
            const double sy = (double) row - (double) rowSample.position;
            for (int column = c0; column <= c1; ++column)
            {
                const int label = labelRow[column];
                if (label < 0 || regionLayer (label) != layer)
                    continue;
                const cv::Vec3b w = colourRow[column];
                const double dr = (double) pixel[0] - w[0], dg = (double) pixel[1] - w[1], db = (double) pixel[2] - w[2];
                const double sx = (double) column - (double) columnSample.position;
                // One cell of distance weighs as much as a difference of about 26 in one channel.
                // A cell at the exact position but 30 off in one channel costs 900 and loses to a
                // perfect colour match one cell away, which costs 700.
                const double cost = dr * dr + dg * dg + db * db + 700.0 * (sy * sy + sx * sx);
                // The strict comparison keeps the first candidate in row order when costs are
                // equal.
                if (cost < bestCost)
                {
                    bestCost = cost;
                    winner = label;
                }
            }
        }
        if (winner >= 0)
            return winner;
    }

    // The layer check at the top also keeps this index within the two layers.
    const cv::Mat& nearest = simplification.nearestRegion[(size_t) layer];
    if (nearest.empty())
        return -1;
    return nearest.at<std::int32_t> (y, x);
}

Output stylize (const cv::Mat& image, const cv::Mat& mask, const Settings& settings, const Output* previous)
{
    // Rejected input leaves the error text empty too, so callers must test the image to detect
    // failure.
    if (! isValidInput (image, mask))
        return {};

    // OpenCV reports bad arguments and exhausted memory by throwing; the caller
    // gets a failed output with the error's text instead.
    try
    {
        if (! settings.simplificationEnabled)
            return renderDirectColors (image, mask, settings, previous);
        return renderRegions (image, mask, settings, previous);
    }
    catch (const std::exception& e)
    {
        Output failed;
        failed.error = e.what();
        // An exception with no text would otherwise look the same as rejected input.
        if (failed.error.empty())
            failed.error = "Stylizing failed.";
        return failed;
    }
}

Output stylizeWithDefaults (const cv::Mat& image, float simplification, float detailProtection, int colorCount,
                            float strength, int colorMode)
{
    Settings settings;
    settings.simplification = simplification;
    settings.detailProtection = detailProtection;
    settings.colorCount = colorCount;
    settings.strength = strength;
    settings.colorMode = colorMode;
    // The empty mask makes every pixel full foreground, so lookups ask for layer 1 only, and the
    // null previous output means each call analyses afresh.
    return stylize (image, cv::Mat(), settings, nullptr);
}
}
