/*
 * Splits an image into connected superpixels and can paint their borders or fill them with random
 * colours. Both public entry points go through segment, which fills the Lab planes, derives the
 * edge map from them, lays seeds, moves each to a calmer pixel, clusters and finally renumbers the
 * labels into connected segments. The order matters: the planes and the size are members that the
 * later steps index without checking, so convertToLab has to run before edges or seeds are
 * computed. The contour functions are static and need only a label array.
 */
#include "optional/imaging/analysis/segmentation/SLIC.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"
#include "core/system/SharedRandom.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
    /** The eight neighbours in the order the perturbation and the contours visit them. */
    constexpr int kAround[8][2] = { { -1, 0 }, { -1, -1 }, { 0, -1 }, { 1, -1 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { -1, 1 } };
    /** Left, up, right, down. */
    constexpr int kFour[4][2] = { { -1, 0 }, { 0, -1 }, { 1, 0 }, { 0, 1 } };

    /** A channel byte made linear: c / 12.92 up to 0.04045, else ((c + 0.055) / 1.055)^2.4. */
    const std::vector<double>& linearTable()
    {
        // Built once, on the first call; the language makes that initialisation thread-safe, so
        // bands converting pixels at the same time can share the table.
        static const std::vector<double> table = []
        {
            std::vector<double> t (256);
            for (int v = 0; v < 256; ++v)
            {
                const double c = (double) v / 255.0;
                t[(std::size_t) v] = c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
            }
            return t;
        }();
        return table;
    }

    // The two branches meet at the threshold, where both give about 0.2069, so there is no jump in
    // dark colours. At t = 0 the straight part gives 16 / 116, which makes L exactly 116 * 16 /
    // 116 - 16 = 0 for black.
    double labCurve (double t) noexcept
    {
        return t > 0.008856 ? std::cbrt (t) : (903.3 * t + 16.0) / 116.0;
    }

    void wordToLab (std::uint32_t p, double& l, double& a, double& b) noexcept
    {
        SLIC::rgbToLab (PackedArgb::getRed (p), PackedArgb::getGreen (p), PackedArgb::getBlue (p), l, a, b);
    }
}

//==============================================================================
void SLIC::rgbToXyz (int red, int green, int blue, double& x, double& y, double& z) noexcept
{
    // The mask keeps the index inside the 256 entries: an argument of 256 reads entry 0 and -1
    // reads entry 255.
    const auto& lin = linearTable();
    const double r = lin[(std::size_t) (red & 0xff)], g = lin[(std::size_t) (green & 0xff)], b = lin[(std::size_t) (blue & 0xff)];
    x = r * 0.4124564 + g * 0.3575761 + b * 0.1804375;
    y = r * 0.2126729 + g * 0.7151522 + b * 0.0721750;
    z = r * 0.0193339 + g * 0.1191920 + b * 0.9503041;
}

void SLIC::rgbToLab (int red, int green, int blue, double& l, double& a, double& b) noexcept
{
    double x = 0, y = 0, z = 0;
    rgbToXyz (red, green, blue, x, y, z);
    // Dividing by the white point brings x and z to about 1 for white, as y already is, so the
    // three curve values nearly agree: 255, 255, 255 gives L near 100 with a and b near 0, and so
    // do greys with a lower L.
    const double fx = labCurve (x / 0.950456), fy = labCurve (y), fz = labCurve (z / 1.088754);
    l = 116.0 * fy - 16.0;
    a = 500.0 * (fx - fy);
    b = 200.0 * (fy - fz);
}

// Negative sizes become 0, so the loops of convertFramesToLab do nothing. The width and height are
// the same members that segment sets, and the Lab planes are not resized here, so the edge and
// seed functions need planes filled for the size in force.
void SLIC::setFrameGeometry (int frameWidth, int frameHeight, int frameCount) noexcept
{
    width = std::max (frameWidth, 0);
    height = std::max (frameHeight, 0);
    depth = std::max (frameCount, 0);
}

// Writes only to the caller's tables and leaves the member planes alone. Each of the depth entries
// in the four pointer arrays must lead to at least width x height elements.
void SLIC::convertFramesToLab (const std::uint32_t* const* frames, double* const* lTables, double* const* aTables,
                               double* const* bTables) const
{
    const std::size_t n = (std::size_t) width * (std::size_t) height;
    for (int d = 0; d < depth; ++d)
        for (std::size_t i = 0; i < n; ++i)
            wordToLab (frames[d][i], lTables[d][i], aTables[d][i], bTables[d][i]);
}

void SLIC::convertToLab (const std::uint32_t* pixels)
{
    const std::size_t n = (std::size_t) width * (std::size_t) height;
    // The planes get their full size before the bands start, so a band only writes elements of its
    // own rows and no vector is reallocated under another band.
    planeL.assign (n, 0.0);
    planeA.assign (n, 0.0);
    planeB.assign (n, 0.0);
    runRowBands (height, width, [&] (int firstRow, int endRow)
    {
        for (std::size_t i = (std::size_t) firstRow * (std::size_t) width, end = (std::size_t) endRow * (std::size_t) width; i < end; ++i)
            wordToLab (pixels[i], planeL[i], planeA[i], planeB[i]);
    });
}

// The value is the squared Lab difference between left and right plus that between up and down.
// Pixels of the outer rows and columns lack a neighbour and keep 0, so an image under 3 pixels
// wide or high gives a map of zeros.
std::vector<double> SLIC::detectLabEdges() const
{
    std::vector<double> edges ((std::size_t) width * (std::size_t) height, 0.0);
    runRowBands (height, width, [&] (int firstRow, int endRow)
    {
        for (int y = std::max (firstRow, 1); y < std::min (endRow, height - 1); ++y)
            for (int x = 1; x < width - 1; ++x)
            {
                const std::size_t i = (std::size_t) y * (std::size_t) width + (std::size_t) x;
                const std::size_t up = i - (std::size_t) width, down = i + (std::size_t) width;
                const double dx = (planeL[i - 1] - planeL[i + 1]) * (planeL[i - 1] - planeL[i + 1])
                                + (planeA[i - 1] - planeA[i + 1]) * (planeA[i - 1] - planeA[i + 1])
                                + (planeB[i - 1] - planeB[i + 1]) * (planeB[i - 1] - planeB[i + 1]);
                const double dy = (planeL[up] - planeL[down]) * (planeL[up] - planeL[down])
                                + (planeA[up] - planeA[down]) * (planeA[up] - planeA[down])
                                + (planeB[up] - planeB[down]) * (planeB[up] - planeB[down]);
                edges[i] = dx + dy;
            }
    });
    return edges;
}

//==============================================================================
void SLIC::addSeed (Seeds& seeds, int x, int y) const
{
    // The clamp needs width and height of at least 1, which both seed functions check first. It
    // also brings a seed back inside when half a large step exceeds the image: width 10 and step
    // 100 give x = 50, stored as 9.
    x = std::clamp (x, 0, width - 1);
    y = std::clamp (y, 0, height - 1);
    const std::size_t i = (std::size_t) y * (std::size_t) width + (std::size_t) x;
    seeds.l.push_back (planeL[i]);
    seeds.a.push_back (planeA[i]);
    seeds.b.push_back (planeB[i]);
    seeds.x.push_back (x);
    seeds.y.push_back (y);
}

SLIC::Seeds SLIC::seedsForStepSize (int step) const
{
    Seeds seeds;
    if (width < 1 || height < 1)
        return seeds;
    step = std::max (step, 1);
    // The rounded number of columns rarely fills the width exactly, so the shift spreads the rest
    // over them. Width 100 and step 30 give 3 columns and a shift of 3.33, hence x = 15, 48 and
    // 81; width 50 gives 2 columns and a shift of -5, hence 15 and 40.
    const int columns = std::max (1, (int) ((double) width / step + 0.5));
    const int rows = std::max (1, (int) ((double) height / step + 0.5));
    const double xShift = (double) (width - step * columns) / columns;
    const double yShift = (double) (height - step * rows) / rows;
    const int offset = step / 2;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            addSeed (seeds, i * step + (int) (i * xShift) + offset, j * step + (int) (j * yShift) + offset);
    return seeds;
}

SLIC::Seeds SLIC::seedsForSuperpixelCount (int count) const
{
    Seeds seeds;
    if (width < 1 || height < 1)
        return seeds;
    const double pixels = (double) width * (double) height;
    // Holding the count between 1 and the pixel count keeps the division valid and the step at 1
    // or more, so both endless loops below advance and reach their break.
    count = (int) std::clamp ((double) count, 1.0, pixels);
    const double step = std::sqrt (pixels / count);
    const int offset = (int) (step * 0.5);
    for (int r = 0;; ++r)
    {
        const int y = (int) (r * step + offset);
        if (y > height - 1)
            break;
        for (int c = 0;; ++c)
        {
            // Odd rows start at twice the offset, which staggers the grid. For 100 x 100 pixels
            // and a count of 100 the step is 10 and the offset 5: even rows hold x = 5 to 95, ten
            // seeds, odd rows x = 10 to 90, nine seeds, so 95 seeds result and not 100.
            const int x = (int) (c * step + (offset << (r & 1)));
            if (x > width - 1)
                break;
            addSeed (seeds, x, y);
        }
    }
    return seeds;
}

// Moves each seed to the lowest edge value among its pixel and the eight around it. This has to
// come before clusterPixels, since the positions are still whole pixels here and become fractional
// means there.
void SLIC::perturbSeeds (Seeds& seeds, const std::vector<double>& edges) const
{
    for (std::size_t n = 0; n < seeds.size(); ++n)
    {
        const int ox = (int) seeds.x[n], oy = (int) seeds.y[n];
        int bestX = ox, bestY = oy;
        double best = edges[(std::size_t) oy * (std::size_t) width + (std::size_t) ox];
        for (const auto& o : kAround)
        {
            const int x = ox + o[0], y = oy + o[1];
            if (x < 0 || x >= width || y < 0 || y >= height)
                continue;
            const double e = edges[(std::size_t) y * (std::size_t) width + (std::size_t) x];
            // The strict comparison keeps the seed in place on a tie, and otherwise the first of
            // equal neighbours. Because border pixels have the value 0, a seed one pixel from the
            // border moves onto it unless its own value is 0 too.
            if (e < best)
            {
                best = e;
                bestX = x;
                bestY = y;
            }
        }
        if (bestX != ox || bestY != oy)
        {
            const std::size_t i = (std::size_t) bestY * (std::size_t) width + (std::size_t) bestX;
            seeds.l[n] = planeL[i];
            seeds.a[n] = planeA[i];
            seeds.b[n] = planeB[i];
            seeds.x[n] = bestX;
            seeds.y[n] = bestY;
        }
    }
}

// Alternates between assigning pixels to the nearest seed in reach and moving each seed to the
// mean of its pixels. Labels must come in as -1, because a pixel outside all windows is not
// written and the sums below skip negative labels. The step has to be at least 1, as its square is
// a divisor.
void SLIC::clusterPixels (Seeds& seeds, int* labels, int step, int iterations) const
{
    const std::size_t n = (std::size_t) width * (std::size_t) height;
    // Small steps get a wider reach so that neighbouring windows overlap more: step 6 searches 9
    // pixels to each side, step 10 searches 10.
    const int window = step < 10 ? (int) (step * 1.5) : step;
    const double spatialWeight = 1.0 / ((double) step * (double) step);
    // Colour scale of each seed in squared Lab units. It starts at 100 and is only ever raised, so
    // colour differences weigh the same or less in later iterations.
    std::vector<double> maxLab (seeds.size(), 100.0);
    std::vector<double> distances (n), labDistances (n, 0.0);

    for (int iteration = 0; iteration < iterations; ++iteration)
    {
        // Distances start afresh because the seeds have moved, while labels stay: a pixel that no
        // window reaches this time keeps its seed from the iteration before.
        std::fill (distances.begin(), distances.end(), DBL_MAX);

        // Each band visits every seed in order over its own rows, so every pixel sees
        // the seeds in the same order as one pass over the whole image would.
        runRowBands (height, width * 4, [&] (int firstRow, int endRow)
        {
            for (std::size_t s = 0; s < seeds.size(); ++s)
            {
                const double sx = seeds.x[s], sy = seeds.y[s];
                // Cutting the window to the band's rows means a band writes only its own pixels,
                // while seeds and maxLab are just read until the bands are done. The end values
                // are exclusive.
                const int y1 = std::max ((int) std::max (0.0, sy - window), firstRow);
                const int y2 = std::min ((int) std::min ((double) height, sy + window), endRow);
                const int x1 = (int) std::max (0.0, sx - window);
                const int x2 = (int) std::min ((double) width, sx + window);
                for (int y = y1; y < y2; ++y)
                    for (int x = x1; x < x2; ++x)
                    {
                        const std::size_t i = (std::size_t) y * (std::size_t) width + (std::size_t) x;
                        const double dl = planeL[i] - seeds.l[s], da = planeA[i] - seeds.a[s], db = planeB[i] - seeds.b[s];
                        const double dLab = dl * dl + da * da + db * db;
                        const double dXY = (x - sx) * (x - sx) + (y - sy) * (y - sy);
                        labDistances[i] = dLab;
                        // Both terms are relative, colour to the seed's scale and position to the
                        // squared step. With scale 100 and step 20, a squared colour distance of
                        // 25 and a squared pixel distance of 100 give 0.25 + 0.25 = 0.5.
                        const double d = dLab / maxLab[s] + dXY * spatialWeight;
                        // On equal distances the seed with the lower index keeps the pixel.
                        if (d < distances[i])
                        {
                            distances[i] = d;
                            labels[i] = (int) s;
                        }
                    }
            }
        });

        for (std::size_t i = 0; i < n; ++i)
            if (labels[i] >= 0)
                maxLab[(std::size_t) labels[i]] = std::max (maxLab[(std::size_t) labels[i]], labDistances[i]);

        std::vector<double> sl (seeds.size(), 0.0), sa (seeds.size(), 0.0), sb (seeds.size(), 0.0),
                            sx (seeds.size(), 0.0), sy (seeds.size(), 0.0), count (seeds.size(), 0.0);
        for (std::size_t i = 0; i < n; ++i)
        {
            const int k = labels[i];
            if (k < 0)
                continue;
            sl[(std::size_t) k] += planeL[i];
            sa[(std::size_t) k] += planeA[i];
            sb[(std::size_t) k] += planeB[i];
            sx[(std::size_t) k] += (double) (i % (std::size_t) width);
            sy[(std::size_t) k] += (double) (i / (std::size_t) width);
            count[(std::size_t) k] += 1.0;
        }
        for (std::size_t k = 0; k < seeds.size(); ++k)
        {
            // A seed without pixels divides its zero sums by 1, which gives zeros instead of NaN
            // values that would spoil later comparisons.
            const double c = count[k] > 0.0 ? count[k] : 1.0;
            seeds.l[k] = sl[k] / c;
            seeds.a[k] = sa[k] / c;
            seeds.b[k] = sb[k] / c;
            seeds.x[k] = sx[k] / c;
            seeds.y[k] = sy[k] / c;
        }
    }
}

// Flood fills each segment in scan order, with newLabels doubling as the visited map. It is reset
// to -1 while labels is still being read, so the two arrays must not overlap.
void SLIC::enforceLabelConnectivity (const int* labels, int* newLabels, int& numLabels, int k) const
{
    const std::size_t n = (std::size_t) width * (std::size_t) height;
    // The product is taken in long long to avoid overflow. For 100 x 100 pixels and k = 100 the
    // limit is 25: a segment of 25 pixels is absorbed, one of 26 keeps its own label.
    const int limit = (int) (((long long) width * height / std::max (k, 1)) / 4);
    std::fill (newLabels, newLabels + n, -1);
    std::vector<int> xs, ys;
    xs.reserve (n);
    ys.reserve (n);
    int label = 0, adjacent = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::size_t start = (std::size_t) y * (std::size_t) width + (std::size_t) x;
            if (newLabels[start] >= 0)
                continue;
            newLabels[start] = label;
            // Any start except the image's first pixel has a left or upper neighbour that the scan
            // has already labelled, so adjacent is set anew there. Right and lower neighbours can
            // have labels too, from earlier segments that reached further down.
            for (const auto& o : kFour)
            {
                const int nx = x + o[0], ny = y + o[1];
                if (nx >= 0 && nx < width && ny >= 0 && ny < height)
                {
                    const int l = newLabels[(std::size_t) ny * (std::size_t) width + (std::size_t) nx];
                    if (l >= 0)
                        adjacent = l;
                }
            }
            xs.assign (1, x);
            ys.assign (1, y);
            // The coordinate lists serve as the queue and as the record of the segment. They grow
            // during the loop, hence the index and the size read anew each time.
            for (std::size_t c = 0; c < xs.size(); ++c)
                for (const auto& o : kFour)
                {
                    const int nx = xs[c] + o[0], ny = ys[c] + o[1];
                    if (nx < 0 || nx >= width || ny < 0 || ny >= height)
                        continue;
                    const std::size_t i = (std::size_t) ny * (std::size_t) width + (std::size_t) nx;
                    // Old labels are only compared for equality, so pixels still at -1 after
                    // clustering form segments like the rest and come out with a label of 0 or
                    // more.
                    if (newLabels[i] < 0 && labels[i] == labels[start])
                    {
                        xs.push_back (nx);
                        ys.push_back (ny);
                        newLabels[i] = label;
                    }
                }
            if ((long long) xs.size() <= limit)
            {
                for (std::size_t c = 0; c < xs.size(); ++c)
                    newLabels[(std::size_t) ys[c] * (std::size_t) width + (std::size_t) xs[c]] = adjacent;
                // Together with the increment below this leaves the number unchanged, so the next
                // segment reuses it and the final labels have no gaps.
                --label;
            }
            ++label;
        }
    // Every label given is below max(label, 1): a fragment takes an earlier label or
    // the starting 0, so numLabels counts at least that 0.
    numLabels = n > 0 ? std::max (label, 1) : 0;
}

// Common path of both entry points, where value is a seed count if byCount is set and a grid step
// otherwise. An empty image returns before labels or planes are touched.
void SLIC::segment (const std::uint32_t* pixels, int w, int h, int* labels, int& numLabels, bool byCount, int value)
{
    width = std::max (w, 0);
    height = std::max (h, 0);
    const std::size_t n = (std::size_t) width * (std::size_t) height;
    numLabels = 0;
    if (n == 0)
        return;
    std::fill (labels, labels + n, -1);
    convertToLab (pixels);
    const auto edges = detectLabEdges();

    int step = 0, k = 0;
    Seeds seeds;
    if (byCount)
    {
        const int count = (int) std::clamp ((double) value, 1.0, (double) n);
        seeds = seedsForSuperpixelCount (count);
        // The search step is far larger than the grid step: 100 x 100 pixels and a count of 100
        // give 5 * (int) (10 + 2) = 60, which also lowers the weight of position to 1 / 3600.
        step = 5 * (int) (std::sqrt ((double) n / count) + 2.0);
        k = count;
    }
    else
    {
        step = std::max (value, 1);
        seeds = seedsForStepSize (step);
        // Nominal number of superpixels, needed for the fragment limit. 100 x 100 pixels and step
        // 30 give 11; a step whose square exceeds the pixel count would give 0 and is raised to 1.
        k = std::max (1, (int) ((double) n / ((double) step * (double) step)));
    }
    perturbSeeds (seeds, edges);
    clusterPixels (seeds, labels, step, byCount ? 5 : 10);

    // The connected labels need their own array, as the fill still compares the clustered ones.
    std::vector<int> newLabels (n);
    enforceLabelConnectivity (labels, newLabels.data(), numLabels, k);
    std::copy (newLabels.begin(), newLabels.end(), labels);
}

void SLIC::segmentForStepSize (const std::uint32_t* pixels, int w, int h, int* labels, int& numLabels, int step)
{
    segment (pixels, w, h, labels, numLabels, false, step);
}

void SLIC::segmentForSuperpixelCount (const std::uint32_t* pixels, int w, int h, int* labels, int& numLabels, int count)
{
    segment (pixels, w, h, labels, numLabels, true, count);
}

//==============================================================================
void SLIC::drawContours (std::uint32_t* pixels, const int* labels, int w, int h, std::uint32_t colour)
{
    std::vector<bool> marked ((std::size_t) std::max (w, 0) * (std::size_t) std::max (h, 0), false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const std::size_t i = (std::size_t) y * (std::size_t) w + (std::size_t) x;
            int count = 0;
            for (const auto& o : kAround)
            {
                const int nx = x + o[0], ny = y + o[1];
                if (nx < 0 || nx >= w || ny < 0 || ny >= h)
                    continue;
                const std::size_t j = (std::size_t) ny * (std::size_t) w + (std::size_t) nx;
                // Leaving out marked neighbours keeps lines thin. On a straight vertical border
                // the left column is marked first, and each pixel to its right then finds only the
                // lower left neighbour unmarked, a count of 1, so it stays as it is.
                if (! marked[j] && labels[j] != labels[i])
                    ++count;
            }
            if (count > 1)
            {
                pixels[i] = colour;
                marked[i] = true;
            }
        }
}

void SLIC::drawContoursTwoColors (std::uint32_t* pixels, const int* labels, int w, int h)
{
    std::vector<bool> marked ((std::size_t) std::max (w, 0) * (std::size_t) std::max (h, 0), false);
    std::vector<std::size_t> contour;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const std::size_t i = (std::size_t) y * (std::size_t) w + (std::size_t) x;
            int count = 0;
            for (const auto& o : kAround)
            {
                const int nx = x + o[0], ny = y + o[1];
                // Marked neighbours count here, so both sides of a straight border are marked and
                // the line is two pixels wide.
                if (nx >= 0 && nx < w && ny >= 0 && ny < h && labels[(std::size_t) ny * (std::size_t) w + (std::size_t) nx] != labels[i])
                    ++count;
            }
            if (count > 1)
            {
                contour.push_back (i);
                marked[i] = true;
            }
        }
    // This needs the complete marks of the first pass; otherwise a 0 could land on a pixel that
    // belongs to the contour.
    for (const std::size_t i : contour)
    {
        pixels[i] = 0xFFFFFFu;
        const int x = (int) (i % (std::size_t) w), y = (int) (i / (std::size_t) w);
        for (const auto& o : kAround)
        {
            const int nx = x + o[0], ny = y + o[1];
            if (nx < 0 || nx >= w || ny < 0 || ny >= h)
                continue;
            const std::size_t j = (std::size_t) ny * (std::size_t) w + (std::size_t) nx;
            if (! marked[j])
                pixels[j] = 0u;
        }
    }
}

void slicRandomColorSuperpixels (SLIC& slic, SxImageRgbaBytes& image, int count)
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1)
        return;
    std::vector<int> labels (image.getPixelCount());
    int numLabels = 0;
    slic.segmentForSuperpixelCount (image.pixels, image.width, image.height, labels.data(), numLabels, count);
    // One colour per label. The labels run from 0 to numLabels - 1, so they index this vector
    // directly.
    std::vector<std::uint32_t> colours ((std::size_t) numLabels);
    for (auto& c : colours)
    {
        // Separate statements fix the order of the three draws, which would be unspecified if they
        // were arguments of one call.
        const auto red = (std::uint8_t) (int) (systemRandomFloat() * 255.0f);
        const auto green = (std::uint8_t) (int) (systemRandomFloat() * 255.0f);
        const auto blue = (std::uint8_t) (int) (systemRandomFloat() * 255.0f);
        c = PackedArgb::fromArgb (255, red, green, blue);
    }
    for (std::size_t i = 0; i < labels.size(); ++i)
        image.pixels[i] = colours[(std::size_t) labels[i]];
}
