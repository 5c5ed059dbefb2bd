/*
 * Measures source entries in Lab and merges them into a small palette of colours taken from real
 * pixels. computeRegionStatistics turns an image and its label map into one entry per label; group
 * accepts those or entries built elsewhere, places centres, refines them by alternating reassign
 * with weighted means, and turns the centres into palette colours. An entry's index is its
 * identity throughout: assignments, groupOfSource and membersOfGroup refer to it. Weight 0 marks
 * an entry without visible pixels, which takes no part in the grouping, and an error text in the
 * statistics is passed on to the result.
 */
#include "finishing/stylize/RegionColorGrouping.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <limits>
#include <map>

namespace RegionColorGrouping
{
namespace
{
    const char* const kInvalidInput = "Invalid source image, labels or partition count.";
    const char* const kLabelsOutOfRange = "Region labels are outside the declared range.";
    const char* const kBadColorCount = "Color count must be between 1 and 256.";
    const char* const kNotFinite = "Region statistics must be finite with nonnegative weights.";
    const char* const kTooFewColors = "Color count is smaller than the number of populated partitions.";

    constexpr double kLabScale = 100.0 / 255.0;
    // Start value for searches of a minimum; any ordinary distance is below it.
    constexpr double kMaxDistance = std::numeric_limits<double>::max();

    double distance (double l1, double a1, double b1, double l2, double a2, double b2) noexcept
    {
        const double dl = l1 - l2, da = a1 - a2, db = b1 - b2;
        // The root is never taken. Comparisons come out the same without it, but thresholds have
        // to be squared as well.
        return dl * dl + da * da + db * db;
    }

    double distanceToMean (const RegionStats& s, const Centre& c) noexcept
    {
        return distance (s.meanL, s.meanA, s.meanB, c.L, c.a, c.b);
    }

    bool isFinite (double v) noexcept { return std::isfinite (v); }

    /** Converts row y of an RGBA image into RGB and 8-bit L*a*b* rows. */
    void convertRow (const cv::Mat& image, int y, cv::Mat& rgb, cv::Mat& lab)
    {
        cv::cvtColor (image.row (y), rgb, cv::COLOR_RGBA2RGB);
        cv::cvtColor (rgb, lab, cv::COLOR_RGB2Lab);
    }

    /** Image column or row i read from a label axis of the given length:
        ((2 i + 1) * labelLength) / (2 * imageLength) in 64-bit integers. */
    std::vector<int> labelAxis (int imageLength, int labelLength)
    {
        std::vector<int> axis ((size_t) imageLength);
        // Samples at pixel centres. An image length of 6 over 4 labels gives 0, 1, 1, 2, 3, 3. The
        // result stays below labelLength because (2 i + 1) is less than 2 * imageLength, and the
        // 64-bit products keep large sizes from overflowing.
        for (int i = 0; i < imageLength; ++i)
            axis[(size_t) i] = (int) (((2 * (std::int64_t) i + 1) * (std::int64_t) labelLength) / (2 * (std::int64_t) imageLength));
        return axis;
    }

    /** Calls visit (label, pixel, Lab value) for every pixel of the image with a label
        (the label map read through labelAxis) and some alpha, row by row, top first. */
    template <typename Visit>
    void forEachLabelledPixel (const cv::Mat& image, const cv::Mat& labels, Visit&& visit)
    {
        const std::vector<int> columnOf = labelAxis (image.cols, labels.cols);
        const std::vector<int> rowOf = labelAxis (image.rows, labels.rows);
        cv::Mat rgb, lab;
        for (int y = 0; y < image.rows; ++y)
        {
            convertRow (image, y, rgb, lab);
            const cv::Vec4b* px = image.ptr<cv::Vec4b> (y);
            const cv::Vec3b* lb = lab.ptr<cv::Vec3b> (0);
            const std::int32_t* labelRow = labels.ptr<std::int32_t> (rowOf[(size_t) y]);
            for (int x = 0; x < image.cols; ++x)
            {
                const int label = labelRow[columnOf[(size_t) x]];
                // Skips pixels without a region (-1) and fully transparent ones, so visitors can
                // use the label as an index and count on a weight above 0.
                if (label >= 0 && px[x][3] != 0)
                    visit (label, px[x], lb[x]);
            }
        }
    }
}

Statistics computeRegionStatistics (const cv::Mat& image, const cv::Mat& labels, int count,
                                    const std::vector<std::int32_t>& partitions)
{
    Statistics stats;
    // The label map may be smaller than the image but not larger on either axis, and there cannot
    // be more regions than label cells. A count of 0 is accepted and gives no entries.
    if (image.empty() || image.dims != 2 || image.type() != CV_8UC4 || labels.empty() || labels.dims != 2
        || labels.type() != CV_32SC1 || image.cols < labels.cols || image.rows < labels.rows || count < 0
        || (std::int64_t) labels.cols * (std::int64_t) labels.rows < (std::int64_t) count
        || (! partitions.empty() && partitions.size() != (size_t) count))
    {
        stats.error = kInvalidInput;
        return stats;
    }

    // The whole map is checked before anything is accumulated, because the passes below index
    // entries and best directly by label.
    for (int y = 0; y < labels.rows; ++y)
    {
        const std::int32_t* row = labels.ptr<std::int32_t> (y);
        for (int x = 0; x < labels.cols; ++x)
            if (row[x] < -1 || row[x] >= count)
            {
                stats.error = kLabelsOutOfRange;
                return stats;
            }
    }

    // The label is the index of its entry. A region with no visible pixel keeps weight 0 and its
    // default values.
    stats.entries.resize ((size_t) count);
    if (! partitions.empty())
        for (int i = 0; i < count; ++i)
            stats.entries[(size_t) i].partition = partitions[(size_t) i];

    // First pass: weights and weighted sums.
    forEachLabelledPixel (image, labels, [&] (int label, const cv::Vec4b& pixel, const cv::Vec3b& lab)
    {
        RegionStats& s = stats.entries[(size_t) label];
        const double w = pixel[3] / 255.0;
        s.weight += w;
        s.meanL += w * (lab[0] * kLabScale);
        s.meanA += w * (lab[1] - 128.0);
        s.meanB += w * (lab[2] - 128.0);
    });

    for (auto& s : stats.entries)
        if (s.weight > 0.0)
        {
            s.meanL /= s.weight;
            s.meanA /= s.weight;
            s.meanB /= s.weight;
        }

    // Second pass: the first pixel nearest each entry's mean represents it.
    std::vector<double> best ((size_t) count, kMaxDistance);
    // A pass of its own, since the means are not final until all pixels have been added. It visits
    // pixels in the same order as the first.
    forEachLabelledPixel (image, labels, [&] (int label, const cv::Vec4b& pixel, const cv::Vec3b& lab)
    {
        RegionStats& s = stats.entries[(size_t) label];
        const double l = lab[0] * kLabScale, a = lab[1] - 128.0, b = lab[2] - 128.0;
        const double d = distance (l, a, b, s.meanL, s.meanA, s.meanB);
        // The strict comparison keeps the earliest pixel among equally near ones.
        if (d < best[(size_t) label])
        {
            best[(size_t) label] = d;
            s.representative = cv::Vec3b (pixel[0], pixel[1], pixel[2]);
            s.representativeL = l;
            s.representativeA = a;
            s.representativeB = b;
        }
    });
    return stats;
}

// Expects one assignment per entry. The return value is what lets group end its iterations early.
bool reassign (const Statistics& statistics, const std::vector<Centre>& centres, std::vector<std::int32_t>& assignment)
{
    bool changed = false;
    const auto& entries = statistics.entries;
    for (size_t e = 0; e < entries.size(); ++e)
    {
        const RegionStats& s = entries[e];
        // An entry skipped here keeps the -1 that group starts it with, and the later loops leave
        // it out.
        if (s.weight == 0.0)
            continue;
        int nearest = -1;
        double bestDistance = kMaxDistance;
        for (size_t c = 0; c < centres.size(); ++c)
        {
            if (centres[c].partition != s.partition)
                continue;
            const double d = distanceToMean (s, centres[c]);
            // The test for nearest < 0 accepts the first centre of the partition whatever its
            // distance.
            if (nearest < 0 || d < bestDistance)
            {
                nearest = (int) c;
                bestDistance = d;
            }
        }
        if (assignment[e] != nearest)
        {
            assignment[e] = nearest;
            changed = true;
        }
    }
    return changed;
}

Result group (const Statistics& statistics, int colorCount)
{
    Result result;
    // Set before any check, so that a failed result also carries the count it was made for;
    // renderDirectColors compares this value when it decides whether to reuse a grouping.
    result.colorCount = colorCount;
    if (! statistics.error.empty())
    {
        result.error = statistics.error;
        return result;
    }
    if (colorCount < 1 || colorCount > 256)
    {
        result.error = kBadColorCount;
        return result;
    }

    const auto& entries = statistics.entries;
    const size_t n = entries.size();
    result.groupOfSource.assign (n, -1);

    // Validation and the heaviest entry of every populated partition.
    std::map<std::int32_t, size_t> heaviest;
    for (size_t e = 0; e < n; ++e)
    {
        const RegionStats& s = entries[e];
        // Testing the sum of squares catches NaN and infinity in any of the three values, and also
        // finite values whose squares overflow: 1e200 is rejected.
        if (! isFinite (s.weight) || s.weight < 0.0
            || ! isFinite (s.meanL * s.meanL + s.meanA * s.meanA + s.meanB * s.meanB)
            || ! isFinite (s.representativeL * s.representativeL + s.representativeA * s.representativeA
                           + s.representativeB * s.representativeB))
        {
            result.error = kNotFinite;
            return result;
        }
        if (s.weight == 0.0)
            continue;
        auto it = heaviest.find (s.partition);
        if (it == heaviest.end())
            heaviest.emplace (s.partition, e);
        else if (s.weight > entries[it->second].weight)
            it->second = e;
    }
    // Entries never join a centre of another partition, so each populated partition needs one of
    // its own: three partitions cannot be served with two colours.
    if ((size_t) colorCount < heaviest.size())
    {
        result.error = kTooFewColors;
        return result;
    }

    std::vector<Centre> centres;
    // The map iterates by ascending partition number, which makes the order of the first centres
    // independent of the order of the entries.
    for (const auto& [partition, e] : heaviest)
        centres.push_back ({ entries[e].meanL, entries[e].meanA, entries[e].meanB, partition });
    // No entry has weight. This counts as success, with an empty palette and -1 for every source.
    if (centres.empty())
        return result;

    // Farthest-point additions.
    std::vector<double> nearest (n, kMaxDistance);
    // Number of centres already folded into nearest. Each round compares entries with the newly
    // added centres only, as nearest keeps the minimum over the earlier ones.
    size_t seen = 0;
    for (;;)
    {
        for (size_t e = 0; e < n; ++e)
            for (size_t c = seen; c < centres.size(); ++c)
                if (centres[c].partition == entries[e].partition)
                    nearest[e] = std::min (nearest[e], distanceToMean (entries[e], centres[c]));
        seen = centres.size();
        if ((int) centres.size() >= colorCount)
            break;

        int farthest = -1;
        // A squared distance, so entries within 0.001 of a centre add no new one. The palette can
        // therefore stay below colorCount when there are few distinct colours.
        double farthestDistance = 1e-6;
        for (size_t e = 0; e < n; ++e)
            if (entries[e].weight != 0.0 && nearest[e] > farthestDistance)
            {
                farthest = (int) e;
                farthestDistance = nearest[e];
            }
        if (farthest < 0)
            break;
        const RegionStats& s = entries[(size_t) farthest];
        centres.push_back ({ s.meanL, s.meanA, s.meanB, s.partition });
    }

    // Weighted k-means, then one more assignment.
    std::vector<std::int32_t> assignment (n, -1);
    for (int iteration = 0; iteration < 12; ++iteration)
    {
        // All assignments start at -1, so the first call reports a change and the centres are
        // moved at least once. No change means that they already sit on the means of their
        // members.
        if (! reassign (statistics, centres, assignment))
            break;
        // Four running sums per centre: weight, then weighted L, a and b.
        std::vector<double> sums (centres.size() * 4, 0.0);
        for (size_t e = 0; e < n; ++e)
        {
            const int c = assignment[e];
            if (c < 0 || entries[e].weight == 0.0)
                continue;
            const double w = entries[e].weight;
            sums[(size_t) c * 4] += w;
            sums[(size_t) c * 4 + 1] += w * entries[e].meanL;
            sums[(size_t) c * 4 + 2] += w * entries[e].meanA;
            sums[(size_t) c * 4 + 3] += w * entries[e].meanB;
        }
        for (size_t c = 0; c < centres.size(); ++c)
            if (sums[c * 4] > 0.0)
            {
                centres[c].L = sums[c * 4 + 1] / sums[c * 4];
                centres[c].a = sums[c * 4 + 2] / sums[c * 4];
                centres[c].b = sums[c * 4 + 3] / sums[c * 4];
            }
    }
    // Needed when the loop used up its 12 rounds, as the centres moved after the last assignment.
    // After an early break it changes nothing.
    reassign (statistics, centres, assignment);

    // Each centre's colour: its member whose representative lies nearest to it.
    std::vector<int> representativeOf (centres.size(), -1);
    std::vector<double> representativeDistance (centres.size(), kMaxDistance);
    for (size_t e = 0; e < n; ++e)
    {
        const int c = assignment[e];
        if (c < 0 || entries[e].weight == 0.0)
            continue;
        const RegionStats& s = entries[e];
        // Measured from the representative rather than the mean, because the representative's
        // bytes are what goes into the palette.
        const double d = distance (s.representativeL, s.representativeA, s.representativeB,
                                   centres[(size_t) c].L, centres[(size_t) c].a, centres[(size_t) c].b);
        if (representativeOf[(size_t) c] < 0 || d < representativeDistance[(size_t) c])
        {
            representativeOf[(size_t) c] = (int) e;
            representativeDistance[(size_t) c] = d;
        }
    }

    // One palette entry per (partition, colour).
    std::map<std::pair<std::int32_t, std::int32_t>, int> paletteIndexOf;
    std::vector<int> paletteOfCentre (centres.size(), -1);
    for (size_t c = 0; c < centres.size(); ++c)
    {
        // A centre without members gets no palette colour.
        if (representativeOf[c] < 0)
            continue;
        const cv::Vec3b colour = entries[(size_t) representativeOf[c]].representative;
        // Packs the three bytes into one number that is unique per colour: (255, 24, 32) becomes
        // 16717856.
        const std::pair<std::int32_t, std::int32_t> key { centres[c].partition, colour[0] * 65536 + colour[1] * 256 + colour[2] };
        auto it = paletteIndexOf.find (key);
        if (it == paletteIndexOf.end())
        {
            // Centres of one partition that chose the same colour share one palette entry, while
            // the same colour in two partitions gets two. The three vectors grow together, so one
            // index is valid in all of them.
            it = paletteIndexOf.emplace (key, (int) result.palette.size()).first;
            result.palette.push_back (colour);
            result.partitionOfGroup.push_back (centres[c].partition);
            result.membersOfGroup.emplace_back();
        }
        paletteOfCentre[c] = it->second;
    }

    // Walking the entries in ascending order keeps each member list sorted, so its front is the
    // lowest index; renderDirectColors takes that member for colours it has no entry for.
    for (size_t e = 0; e < n; ++e)
    {
        const int c = assignment[e];
        if (c < 0 || entries[e].weight == 0.0 || paletteOfCentre[(size_t) c] < 0)
            continue;
        const int g = paletteOfCentre[(size_t) c];
        result.groupOfSource[e] = g;
        result.membersOfGroup[(size_t) g].push_back ((std::int32_t) e);
    }
    return result;
}
}
