/*
 * Splits an RGBA image into flat colour regions and merges the small ones. simplifyRegions drives
 * the steps in a fixed order: scale and record coverage, fill uncovered pixels, smooth, extract
 * one palette per mask side, index each covered pixel, label connected areas, merge, and map
 * pixels to their nearest region. Label -1 marks uncovered pixels throughout, and other labels
 * index the current region list, so labels and list must change together. Most steps walk matrices
 * by flat index and therefore need continuous storage.
 */
#include "finishing/stylize/RegionSimplification.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace StylizedRenderer
{
namespace
{
    const char* const kBadInput = "Region simplification requires an RGBA image and an optional byte mask.";

    constexpr int kMaxWorkingSide = 1024;
    constexpr float kLabLScale = 0.39215687f;
    constexpr int kMaxSamples = 4096;
    constexpr int kMaxPaletteColours = 64;

    LabColor labOf (const cv::Vec3b& v) noexcept
    {
        return { (float) v[0] * kLabLScale, (float) v[1] - 128.0f, (float) v[2] - 128.0f };
    }

    // This is the squared distance, without the root, so thresholds compared with it must be
    // squared too.
    float distance (const LabColor& p, const LabColor& q) noexcept
    {
        const float dl = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
        return dl * dl + da * da + db * db;
    }

    /** The flat indexes of the four neighbours of pixel i in the order left,
        right, up, down (matrices made here are continuous). */
    template <typename Visit>
    void forEachNeighbour (int i, int w, int h, Visit&& visit)
    {
        // The column tests stop a step from wrapping into the next row: with w = 4, pixel 4 has x
        // = 0 and does not visit pixel 3.
        const int x = i % w, y = i / w;
        if (x > 0) visit (i - 1);
        if (x + 1 < w) visit (i + 1);
        if (y > 0) visit (i - w);
        if (y + 1 < h) visit (i + w);
    }

    std::uint8_t roundToByte (double v) noexcept
    {
        return cv::saturate_cast<std::uint8_t> (std::nearbyint (v));
    }

    /** Working images above this many pixels remember nearest palette colours. */
    constexpr std::int64_t kRememberNearestFrom = 1 << 16;
}

/** nearestColorIndex of L*a*b* bytes against one palette, optionally remembered
    in a direct-mapped cache keyed by the byte triple (filtered images repeat
    their colours, mostly close together). */
class NearestColourTable
{
public:
    // Holds a reference to the palette, which must outlive the table and stay unchanged, or
    // remembered indexes go stale. Without slots, indexOf searches the palette each time.
    NearestColourTable (const std::vector<LabColor>& p, bool remember) : palette (p)
    {
        if (remember && ! palette.empty())
            slots.assign (kSlots, Slot());
    }

    int indexOf (const cv::Vec3b& lab)
    {
        if (slots.empty())
            return nearestColorIndex (labOf (lab), palette);
        const std::uint32_t key = ((std::uint32_t) lab[0] << 16) | ((std::uint32_t) lab[1] << 8) | lab[2];
        // Multiplicative hashing: bits 16 to 31 of the wrapped product choose the slot.
        Slot& slot = slots[((key * 2654435761u) >> 16) & (kSlots - 1)];
        // A different triple in the same slot is simply replaced. Collisions cost a new search but
        // cannot return another colour's index, because the full key is compared.
        if (slot.key != key)
        {
            slot.key = key;
            slot.index = nearestColorIndex (labOf (lab), palette);
        }
        return slot.index;
    }

private:
    struct Slot
    {
        std::uint32_t key = 0xffffffffu;  // no byte triple has this key
        std::int32_t index = 0;
    };
    // Must be a power of two for the mask in indexOf, and more than 65536 slots would go unused
    // because the shift leaves 16 bits.
    static constexpr std::size_t kSlots = (std::size_t) 1 << 16;
    const std::vector<LabColor>& palette;
    std::vector<Slot> slots;
};

float clampUnit (float value, float defaultValue) noexcept
{
    if (! std::isfinite (value))
        return defaultValue;
    return std::min (1.0f, std::max (0.0f, value));
}

// Produces RGB plus a coverage map that is 255 where the source had any alpha. At full resolution
// pixels are copied; otherwise each output cell averages its block of source pixels.
WorkingImage prepareWorkingImage (const cv::Mat& image, bool fullResolution)
{
    WorkingImage out;
    const int W = image.cols, H = image.rows;
    if (fullResolution)
    {
        out.image.create (H, W, CV_8UC3);
        out.coverage.create (H, W, CV_8UC1);
        for (int y = 0; y < H; ++y)
        {
            const cv::Vec4b* in = image.ptr<cv::Vec4b> (y);
            cv::Vec3b* rgb = out.image.ptr<cv::Vec3b> (y);
            std::uint8_t* cov = out.coverage.ptr<std::uint8_t> (y);
            for (int x = 0; x < W; ++x)
            {
                const bool visible = in[x][3] != 0;
                // Alpha acts as a yes or no here: a pixel with alpha 1 keeps its full colour.
                rgb[x] = visible ? cv::Vec3b (in[x][0], in[x][1], in[x][2]) : cv::Vec3b (0, 0, 0);
                cov[x] = visible ? 255 : 0;
            }
        }
        return out;
    }

    // Only shrinks: 4096 x 2048 has scale 0.25 and becomes 1024 x 512, while smaller images keep
    // scale 1. The lower bound of 1 keeps a very thin image, such as 5000 x 1, from losing its
    // short side.
    const double scale = std::min ((double) kMaxWorkingSide / (double) std::max (W, H), 1.0);
    const int w = std::max (1, (int) std::round (W * scale));
    const int h = std::max (1, (int) std::round (H * scale));
    out.image = cv::Mat::zeros (h, w, CV_8UC3);
    out.coverage = cv::Mat::zeros (h, w, CV_8UC1);

    // Source column x lies in cell c when c W / w <= x <= (c + 1) W / w - 1.
    std::vector<int> cellOfColumn ((size_t) W, -1);
    for (int c = 0; c < w; ++c)
    {
        // Consecutive cells meet without gap or overlap, as each starts right after the previous
        // end. For W = 10 and w = 4 they cover columns 0-1, 2-4, 5-6 and 7-9.
        const std::int64_t x0 = (std::int64_t) c * W / w, x1 = ((std::int64_t) c + 1) * W / w - 1;
        for (std::int64_t x = x0; x <= x1; ++x)
            cellOfColumn[(size_t) x] = c;
    }

    // Integer sums are exact, so they equal the double-precision sums.
    std::vector<std::int64_t> sums ((size_t) w * 4);
    for (int r = 0; r < h; ++r)
    {
        // The sums serve one output row at a time, four per cell: alpha, then red, green and blue
        // weighted by alpha.
        std::fill (sums.begin(), sums.end(), 0);
        const std::int64_t y0 = (std::int64_t) r * H / h, y1 = ((std::int64_t) r + 1) * H / h - 1;
        for (std::int64_t y = y0; y <= y1; ++y)
        {
            const cv::Vec4b* in = image.ptr<cv::Vec4b> ((int) y);
            for (int x = 0; x < W; ++x)
            {
                const int c = cellOfColumn[(size_t) x];
                if (c < 0 || in[x][3] == 0)
                    continue;
                const std::int64_t a = in[x][3];
                std::int64_t* s = &sums[(size_t) c * 4];
                // Weighting by alpha keeps faint pixels from dominating: red 200 at alpha 255 with
                // red 100 at alpha 51 gives 56100 / 306, rounded to 183.
                s[0] += a;
                s[1] += a * in[x][0];
                s[2] += a * in[x][1];
                s[3] += a * in[x][2];
            }
        }
        cv::Vec3b* rgb = out.image.ptr<cv::Vec3b> (r);
        std::uint8_t* cov = out.coverage.ptr<std::uint8_t> (r);
        for (int c = 0; c < w; ++c)
        {
            const std::int64_t* s = &sums[(size_t) c * 4];
            // A fully transparent cell stays black and uncovered, as the matrices were created,
            // and the division by zero is avoided.
            if (s[0] <= 0)
                continue;
            const double A = (double) s[0];
            rgb[c] = cv::Vec3b (roundToByte ((double) s[1] / A), roundToByte ((double) s[2] / A), roundToByte ((double) s[3] / A));
            cov[c] = 255;
        }
    }
    return out;
}

// Breadth-first fill from all covered pixels at once, so each uncovered pixel takes the colour of
// a covered one that is fewest horizontal and vertical steps away. With nothing covered the image
// stays unchanged.
void fillUncoveredPixels (cv::Mat& workingImage, const cv::Mat& coverage)
{
    const int w = workingImage.cols, h = workingImage.rows;
    CV_Assert (workingImage.isContinuous() && coverage.size() == workingImage.size() && coverage.type() == CV_8UC1);
    // The fill marks pixels in a copy, because the caller still needs the true coverage to choose
    // palette samples and labels.
    cv::Mat coveredCopy = coverage.clone();
    std::uint8_t* covered = coveredCopy.ptr<std::uint8_t>();
    cv::Vec3b* colours = workingImage.ptr<cv::Vec3b>();
    std::vector<int> queue;
    queue.reserve ((size_t) w * (size_t) h);
    for (int i = 0; i < w * h; ++i)
        if (covered[i] != 0)
            queue.push_back (i);
    for (size_t head = 0; head < queue.size(); ++head)
    {
        const int i = queue[head];
        forEachNeighbour (i, w, h, [&] (int n) {
            if (covered[n] != 0)
                return;
            // Marking on entry rather than on removal lets each pixel join the queue once, so the
            // reserved w * h entries suffice.
            covered[n] = 255;
            colours[n] = colours[i];
            queue.push_back (n);
        });
    }
}

// Ties keep the lower index. An empty list also returns 0, which is then no valid index, so
// callers must make sure the list has entries.
int nearestColorIndex (const LabColor& colour, const std::vector<LabColor>& list) noexcept
{
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < list.size(); ++i)
    {
        const float d = distance (colour, list[i]);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = (int) i;
        }
    }
    return best;
}

// Samples the pixels where area is non-zero, spreads starting centres by farthest-point seeding
// and refines them with k-means. The palette may be smaller than asked for, and is empty when the
// area is.
std::vector<LabColor> extractPalette (const cv::Mat& lab, const cv::Mat& area, int maximumColours)
{
    std::vector<LabColor> samples;
    samples.reserve (kMaxSamples + 2);
    // Chooses a grid that yields about 4096 samples: 1024 x 1024 gives step 16, phase 8 and 64 x
    // 64 points.
    const int step = std::max (1, (int) std::ceil (std::sqrt ((double) lab.cols * (double) lab.rows / 4096.0)));
    const int phase = step / 2;
    bool any = false;
    LabColor darkest, brightest;
    for (int y = 0; y < lab.rows; ++y)
    {
        const cv::Vec3b* row = lab.ptr<cv::Vec3b> (y);
        const std::uint8_t* inside = area.ptr<std::uint8_t> (y);
        for (int x = 0; x < lab.cols; ++x)
        {
            if (inside[x] == 0)
                continue;
            const LabColor c = labOf (row[x]);
            if (! any)
            {
                darkest = brightest = c;
                any = true;
            }
            // The extremes come from every pixel inside the area, not just the grid, so small dark
            // or bright details still reach the palette.
            if (c.L < darkest.L)
                darkest = c;
            if (c.L > brightest.L)
                brightest = c;
            if (y % step == phase && x % step == phase && (int) samples.size() < kMaxSamples)
                samples.push_back (c);
        }
    }
    if (! any)
        return {};
    // Also guarantees samples for an area that the grid misses altogether, so the mean below never
    // divides by zero.
    samples.push_back (darkest);
    samples.push_back (brightest);

    const int k = std::max (1, std::min (maximumColours, kMaxPaletteColours));
    std::vector<LabColor> centres;
    {
        double l = 0.0, a = 0.0, b = 0.0;
        for (const auto& s : samples)
        {
            l += s.L;
            a += s.a;
            b += s.b;
        }
        const double n = (double) samples.size();
        // The first centre is the mean of the samples, so it need not be a colour of the image.
        centres.push_back ({ (float) (l / n), (float) (a / n), (float) (b / n) });
    }

    // Farthest-point seeding.
    std::vector<float> nearest (samples.size(), std::numeric_limits<float>::max());
    while ((int) centres.size() < k && k > 1)
    {
        // This reference points into centres and is valid only until the push_back that ends the
        // round, which may reallocate.
        const LabColor& added = centres.back();
        int farthest = 0;
        float farthestDistance = -1.0f;
        for (size_t i = 0; i < samples.size(); ++i)
        {
            // Only the newest centre can lower a sample's distance, so one pass per centre is
            // enough.
            nearest[i] = std::min (nearest[i], distance (samples[i], added));
            if (nearest[i] > farthestDistance)
            {
                farthestDistance = nearest[i];
                farthest = (int) i;
            }
        }
        // Every sample is now within one L*a*b* unit of a centre. This ends the seeding early on
        // flat images and avoids near-duplicate centres.
        if (farthestDistance < 1.0f)
            break;
        centres.push_back (samples[(size_t) farthest]);
    }

    // k-means.
    std::vector<double> sums (centres.size() * 4);
    for (int iteration = 0; iteration < 8; ++iteration)
    {
        std::fill (sums.begin(), sums.end(), 0.0);
        for (const auto& s : samples)
        {
            const int c = nearestColorIndex (s, centres);
            sums[(size_t) c * 4] += 1.0;
            sums[(size_t) c * 4 + 1] += s.L;
            sums[(size_t) c * 4 + 2] += s.a;
            sums[(size_t) c * 4 + 3] += s.b;
        }
        float movement = 0.0f;
        for (size_t c = 0; c < centres.size(); ++c)
        {
            const double n = sums[c * 4];
            // A centre that attracted no sample keeps its place instead of dividing by zero.
            if (n <= 0.0)
                continue;
            const LabColor moved { (float) (sums[c * 4 + 1] / n), (float) (sums[c * 4 + 2] / n), (float) (sums[c * 4 + 3] / n) };
            movement += distance (moved, centres[c]);
            centres[c] = moved;
        }
        // Movement is the sum of squared shifts over all centres; below this, further rounds would
        // hardly change the palette.
        if (movement < 0.01f)
            break;
    }
    return centres;
}

// Flood-fills each connected area of equal palette index and gives it the next id, in the order in
// which a row-by-row scan first meets the areas. The id is also the position in the region list.
Labelling labelConnectedRegions (const cv::Mat& paletteIndexMap, const cv::Mat& lab, const cv::Mat& mask)
{
    const int w = paletteIndexMap.cols, h = paletteIndexMap.rows;
    CV_Assert (paletteIndexMap.isContinuous() && lab.isContinuous() && (mask.empty() || mask.isContinuous()));
    Labelling out;
    out.regionLabels = cv::Mat (h, w, CV_32SC1, cv::Scalar (-1));
    std::int32_t* labels = out.regionLabels.ptr<std::int32_t>();
    const std::int32_t* indexes = paletteIndexMap.ptr<std::int32_t>();
    const cv::Vec3b* colours = lab.ptr<cv::Vec3b>();
    const std::uint8_t* maskValues = mask.empty() ? nullptr : mask.ptr<std::uint8_t>();
    std::vector<int> queue;
    queue.reserve ((size_t) w * (size_t) h);
    for (int seed = 0; seed < w * h; ++seed)
    {
        const int index = indexes[seed];
        // Negative indexes are uncovered pixels and keep label -1.
        if (index < 0 || labels[seed] >= 0)
            continue;

        const int id = (int) out.regions.size();
        Region region;
        // The first pixel decides the layer for the whole region. That holds because
        // simplifyRegions gives the two mask sides separate index ranges, so an area cannot cross
        // the 128 threshold.
        region.layer = (maskValues == nullptr || maskValues[seed] >= 128) ? 1 : 0;
        double l = 0.0, a = 0.0, b = 0.0;
        queue.clear();
        queue.push_back (seed);
        labels[seed] = id;
        for (size_t head = 0; head < queue.size(); ++head)
        {
            const int i = queue[head];
            const LabColor c = labOf (colours[i]);
            ++region.pixelCount;
            l += c.L;
            a += c.a;
            b += c.b;
            forEachNeighbour (i, w, h, [&] (int n) {
                if (labels[n] < 0 && indexes[n] == index)
                {
                    // Labelled when queued, so that a pixel reached from two neighbours is counted
                    // once.
                    labels[n] = id;
                    queue.push_back (n);
                }
            });
        }
        const float inverse = 1.0f / (float) region.pixelCount;
        region.meanL = (float) l * inverse;
        region.meanA = (float) a * inverse;
        region.meanB = (float) b * inverse;
        out.regions.push_back (region);
    }
    return out;
}

// Lets each small region join the touching region of its layer with the closest mean colour,
// follows chains of joins to one end, then renumbers. The labels are rewritten in place to match
// the returned list, so the old list no longer fits them.
std::vector<Region> mergeSmallRegions (cv::Mat& regionLabels, const std::vector<Region>& regions, float s, float p)
{
    const int w = regionLabels.cols, h = regionLabels.rows;
    const float pixels = (float) ((std::int64_t) w * (std::int64_t) h);
    // The truncated product is negative or zero, so the limit is at least 2. With s = 0.5 and 1024
    // x 1024 pixels it is 2 + 27 = 29; with s = 0 only single-pixel regions may join another.
    const int limit = 2 - (int) ((s * -110.0f * s) * pixels * (1.0f / 1048576.0f));
    const size_t n = regions.size();

    std::vector<float> best (n, std::numeric_limits<float>::max());
    std::vector<int> target (n, -1);
    const auto examine = [&] (int u, int v) {
        const Region& ru = regions[(size_t) u];
        const Region& rv = regions[(size_t) v];
        if (ru.pixelCount >= limit || rv.layer != ru.layer || rv.pixelCount < ru.pixelCount)
            return;
        // Joins lead to a larger region or, at equal size, to a lower id. This strict order rules
        // out cycles, without which findEnd could loop forever. Of two 5-pixel regions 3 and 7,
        // only 7 may join 3.
        if (! (rv.pixelCount > ru.pixelCount || v < u))
            return;
        const LabColor mu { ru.meanL, ru.meanA, ru.meanB }, mv { rv.meanL, rv.meanA, rv.meanB };
        const float d = distance (mu, mv);
        if (d < best[(size_t) u])
        {
            best[(size_t) u] = d;
            target[(size_t) u] = v;
        }
    };
    for (int y = 0; y < h; ++y)
    {
        const std::int32_t* row = regionLabels.ptr<std::int32_t> (y);
        const std::int32_t* below = y + 1 < h ? regionLabels.ptr<std::int32_t> (y + 1) : nullptr;
        for (int x = 0; x < w; ++x)
        {
            const int i = row[x];
            if (i < 0)
                continue;
            // Looking right and down meets each touching pair of pixels once; both directions are
            // examined because either region may be the small one.
            if (x + 1 < w && row[x + 1] >= 0 && row[x + 1] != i)
            {
                examine (i, row[x + 1]);
                examine (row[x + 1], i);
            }
            if (below != nullptr && below[x] >= 0 && below[x] != i)
            {
                examine (i, below[x]);
                examine (below[x], i);
            }
        }
    }

    // Joins, followed to their ends with path compression.
    const float reach = 55.0f - 43.0f * p;
    std::vector<int> parent (n);
    std::iota (parent.begin(), parent.end(), 0);
    // The reach is squared to match the squared distances in best. With p = 0.7 it is 24.9, so
    // joins need best below about 620; p = 1 shrinks it to 12, and p = 0 lifts the colour limit
    // entirely.
    for (size_t u = 0; u < n; ++u)
        if (target[u] >= 0 && (p == 0.0f || reach * reach > best[u]))
            parent[u] = target[u];
    // The first loop finds the region that is its own parent; the second points every region on
    // the way straight at it, which shortens later searches.
    const auto findEnd = [&parent] (int u) {
        int end = u;
        while (parent[(size_t) end] != end)
            end = parent[(size_t) end];
        while (parent[(size_t) u] != end)
        {
            const int next = parent[(size_t) u];
            parent[(size_t) u] = end;
            u = next;
        }
        return end;
    };

    // newId is indexed by the end region of a chain, newIdOfOld by any old region; the latter
    // translates the label map.
    std::vector<int> newId (n, -1), newIdOfOld (n, -1);
    std::vector<Region> merged;
    std::vector<double> sums;
    for (size_t u = 0; u < n; ++u)
    {
        const int end = findEnd ((int) u);
        if (newId[(size_t) end] < 0)
        {
            newId[(size_t) end] = (int) merged.size();
            // The count starts at 0 because the end region adds its own pixels when the loop
            // reaches it. Its layer fits the whole chain, as joins stay within a layer.
            merged.push_back (Region { 0, regions[(size_t) end].layer, 0.0f, 0.0f, 0.0f });
            sums.insert (sums.end(), { 0.0, 0.0, 0.0 });
        }
        const int id = newId[(size_t) end];
        newIdOfOld[u] = id;
        const Region& r = regions[u];
        merged[(size_t) id].pixelCount += r.pixelCount;
        // Means are weighted by size: 10 pixels at L 50 and 30 at L 70 give 2600 / 40 = 65.
        sums[(size_t) id * 3] += (double) r.meanL * r.pixelCount;
        sums[(size_t) id * 3 + 1] += (double) r.meanA * r.pixelCount;
        sums[(size_t) id * 3 + 2] += (double) r.meanB * r.pixelCount;
    }
    for (size_t id = 0; id < merged.size(); ++id)
        if (merged[id].pixelCount > 0)
        {
            const double count = merged[id].pixelCount;
            merged[id].meanL = (float) (sums[id * 3] / count);
            merged[id].meanA = (float) (sums[id * 3 + 1] / count);
            merged[id].meanB = (float) (sums[id * 3 + 2] / count);
        }

    // Runs last, since the border scan above needs the old ids. Uncovered pixels keep -1.
    for (int y = 0; y < h; ++y)
    {
        std::int32_t* row = regionLabels.ptr<std::int32_t> (y);
        for (int x = 0; x < w; ++x)
            if (row[x] >= 0)
                row[x] = newIdOfOld[(size_t) row[x]];
    }
    return merged;
}

// Gives every pixel, including uncovered ones and those of the other layer, the label of a region
// in this layer that is fewest 4-neighbour steps away. Pixels of the layer keep their own label.
cv::Mat buildNearestRegionMap (const cv::Mat& regionLabels, const std::vector<Region>& regions, int layer)
{
    const int w = regionLabels.cols, h = regionLabels.rows;
    CV_Assert (regionLabels.isContinuous());
    cv::Mat map (h, w, CV_32SC1, cv::Scalar (-1));
    const std::int32_t* labels = regionLabels.ptr<std::int32_t>();
    std::int32_t* nearest = map.ptr<std::int32_t>();
    std::vector<int> queue;
    for (int i = 0; i < w * h; ++i)
        if (labels[i] >= 0 && regions[(size_t) labels[i]].layer == layer)
        {
            nearest[i] = labels[i];
            queue.push_back (i);
        }
    // With no region in the layer there is nothing to spread, so an empty matrix stands for that
    // instead of a map full of -1.
    if (queue.empty())
        return cv::Mat();
    for (size_t head = 0; head < queue.size(); ++head)
    {
        const int i = queue[head];
        forEachNeighbour (i, w, h, [&] (int n) {
            if (nearest[n] < 0)
            {
                nearest[n] = nearest[i];
                queue.push_back (n);
            }
        });
    }
    return map;
}

// Returns early with error set when the input types do not fit, or with empty regions and labels
// of -1 when no pixel is visible. The mask is optional; without it everything belongs to layer 1.
Simplification simplifyRegions (const cv::Mat& image, const cv::Mat& mask, const SimplifyOptions& options)
{
    Simplification out;
    if (image.empty() || image.dims != 2 || image.type() != CV_8UC4
        || (! mask.empty() && (mask.dims != 2 || mask.type() != CV_8UC1)))
    {
        out.error = kBadInput;
        return out;
    }

    WorkingImage working = prepareWorkingImage (image, options.fullResolution);
    // Assigning a matrix shares its pixels, so the fill below changes working.image as well.
    out.workingImage = working.image;
    const int w = working.image.cols, h = working.image.rows;
    out.regionLabels = cv::Mat (h, w, CV_32SC1, cv::Scalar (-1));
    // Linear scaling blends mask edges into values between the originals, so later steps split the
    // sides at 128.
    if (! mask.empty())
        cv::resize (mask, out.mask, cv::Size (w, h), 0.0, 0.0, cv::INTER_LINEAR);
    if (cv::countNonZero (working.coverage) == 0)
        return out;

    // Must precede the filter, which would otherwise mix the black of uncovered pixels into the
    // visible edges.
    fillUncoveredPixels (out.workingImage, working.coverage);

    const float s = clampUnit (options.simplification, 0.5f);
    const float p = clampUnit (options.detailProtection, 0.7f);
    // The diameter is always odd: 3 for s = 0, 5 for 0.5 and 9 for 1. More detail protection
    // lowers the colour sigma: s = 0.5 and p = 0.7 give 0.65 * 30 + 12 = 31.5.
    const int diameter = 3 + 2 * (int) (3.0f * s);
    const double sigmaColour = (1.0 - 0.5 * (double) p) * 60.0 * (double) s + 12.0;
    const double sigmaSpace = 5.0 * (double) s + 1.0;
    cv::bilateralFilter (out.workingImage, out.filteredImage, diameter, sigmaColour, sigmaSpace, cv::BORDER_REPLICATE);
    if (s > 0.6f)
    {
        // bilateralFilter cannot work in place, so the second pass needs its own output.
        cv::Mat again;
        cv::bilateralFilter (out.filteredImage, again, diameter, sigmaColour, sigmaSpace, cv::BORDER_REPLICATE);
        out.filteredImage = again;
    }

    cv::Mat lab;
    cv::cvtColor (out.filteredImage, lab, cv::COLOR_RGB2Lab);

    cv::Mat foregroundArea, backgroundArea;
    if (out.mask.empty())
        foregroundArea = working.coverage;
    else
    {
        cv::Mat high, low;
        // The split at 128 must match the tests in the indexing loop below and in
        // labelConnectedRegions, or pixels would be matched with the wrong side's palette.
        cv::compare (out.mask, 128, high, cv::CMP_GE);
        cv::compare (out.mask, 128, low, cv::CMP_LT);
        cv::bitwise_and (working.coverage, high, foregroundArea);
        cv::bitwise_and (working.coverage, low, backgroundArea);
    }
    const std::vector<LabColor> foreground = extractPalette (lab, foregroundArea, kMaxPaletteColours);
    const std::vector<LabColor> background = out.mask.empty() ? std::vector<LabColor>()
                                                              : extractPalette (lab, backgroundArea, kMaxPaletteColours);

    // Nearest palette colours are remembered per L*a*b* byte triple on large
    // images, where the same filtered colour recurs many times.
    const bool remember = (std::int64_t) w * h > kRememberNearestFrom;
    NearestColourTable foregroundNearest (foreground, remember), backgroundNearest (background, remember);
    // Background indexes start after the foreground ones: with 40 foreground colours, background
    // colour 3 is stored as 43. Equal colours on both sides of the mask thus stay separate
    // regions.
    const int backgroundOffset = (int) foreground.size();
    cv::Mat indexMap (h, w, CV_32SC1, cv::Scalar (-1));
    for (int y = 0; y < h; ++y)
    {
        const cv::Vec3b* lb = lab.ptr<cv::Vec3b> (y);
        const std::uint8_t* cov = working.coverage.ptr<std::uint8_t> (y);
        const std::uint8_t* m = out.mask.empty() ? nullptr : out.mask.ptr<std::uint8_t> (y);
        std::int32_t* index = indexMap.ptr<std::int32_t> (y);
        for (int x = 0; x < w; ++x)
        {
            if (cov[x] == 0)
                continue;
            // A covered pixel on one side means that side's palette had at least two samples, so
            // the index found is valid.
            if (m == nullptr || m[x] >= 128)
                index[x] = foregroundNearest.indexOf (lb[x]);
            else
                index[x] = backgroundOffset + backgroundNearest.indexOf (lb[x]);
        }
    }

    Labelling labelled = labelConnectedRegions (indexMap, lab, out.mask);
    out.regionLabels = labelled.regionLabels;
    out.regions = mergeSmallRegions (out.regionLabels, labelled.regions, s, p);
    // Built after the merge so that the maps hold the final ids; the array position is the layer
    // number.
    out.nearestRegion[1] = buildNearestRegionMap (out.regionLabels, out.regions, 1);
    out.nearestRegion[0] = buildNearestRegionMap (out.regionLabels, out.regions, 0);
    return out;
}
}
