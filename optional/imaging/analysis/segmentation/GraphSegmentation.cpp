/*
 * Turns an RGBA image or RGB plane into regions of similar colour and paints each region with one
 * colour. An image is copied into an RgbPlane, smoothed and turned into a list of pixel-pair
 * edges, which segmentGraph sorts in place and merges into a SegmentForest; segmentRegions then
 * absorbs small regions using that same sorted list. The public functions differ in the colour
 * they give a root, and paintByRoot spreads it to the region's pixels before writeBack restores it
 * into the image. Vertex numbers index the forest, the colour tables and the planes alike, so they
 * must all come from the same width and height.
 */
#include "optional/imaging/analysis/segmentation/GraphSegmentation.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"
#include "core/system/SharedRandom.h"
#include "imaging/cimg/CImgOperations.h"
#include "optional/imaging/analysis/segmentation/RuntimeRandom.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <limits>

namespace
{
    /** One pass of the even convolution along the rows of source, written transposed
        into target (height x width). */
    void convolveTransposed (const FloatPlane& source, FloatPlane& target, const std::vector<float>& mask)
    {
        // Row y of source becomes column y of target, so bands with different rows never write the
        // same element. Calling this twice brings the plane back to its original orientation.
        const int w = source.width, h = source.height;
        const int length = (int) mask.size();
        runRowBands (h, w * length, [&] (int firstRow, int endRow)
        {
            for (int y = firstRow; y < endRow; ++y)
                for (int x = 0; x < w; ++x)
                {
                    float sum = mask[0] * source.at (x, y);
                    // The mask holds one half of a symmetric kernel, so its centre counts once and
                    // each further weight serves both sides. Positions past the border are
                    // clamped: with w = 4, x = 1 and i = 3 the left sample is column 0 and the
                    // right one column 3.
                    for (int i = 1; i < length; ++i)
                        sum += mask[(std::size_t) i] * (source.at (std::max (x - i, 0), y) + source.at (std::min (x + i, w - 1), y));
                    target.at (y, x) = sum;
                }
        });
    }

    // Euclidean distance between two vertices over the three smoothed channels. Channel values
    // stay within 0 to 255, so the result runs from 0 to about 441.7, which is the scale on which
    // k has to be chosen.
    float colourDistance (const FloatPlane* planes, std::size_t a, std::size_t b) noexcept
    {
        float sum = 0.0f;
        for (int c = 0; c < 3; ++c)
        {
            const float d = planes[c].values[a] - planes[c].values[b];
            sum += d * d;
        }
        return std::sqrt (sum);
    }

    /** An edge array made without clearing. */
    struct EdgeList
    {
        std::unique_ptr<GraphEdge[]> edges;
        std::size_t size = 0;
        GraphEdge* begin() const noexcept { return edges.get(); }
        GraphEdge* end() const noexcept { return edges.get() + size; }
    };

    // Plain new leaves the weights and vertex numbers indeterminate, where std::make_unique would
    // clear them. Whoever asks for a list must therefore write every element before reading it.
    EdgeList makeEdgeList (std::size_t size)
    {
        return { std::unique_ptr<GraphEdge[]> (new GraphEdge[size]), size };
    }

    /** The edges of the smoothed planes: per pixel in row order, to the right, below,
        below-right and above-right neighbours that exist. */
    EdgeList buildEdges (const FloatPlane* planes)
    {
        const int w = planes[0].width, h = planes[0].height;
        // Each row's edges start where the previous rows' end, so bands fill their rows alone.
        std::vector<std::size_t> rowStart ((std::size_t) h + 1, 0);
        for (int y = 0; y < h; ++y)
        {
            // The counts here must match the neighbour tests in the fill loop below, or rows would
            // overlap or leave unwritten edges. For w = 3 and h = 2, row 0 has 2 + 3 + 2 = 7 edges
            // and row 1 has 2 + 2 = 4, giving row starts 0, 7 and 11.
            const std::size_t right = (std::size_t) std::max (w - 1, 0);
            std::size_t n = right;
            if (y < h - 1)
                n += (std::size_t) w + right;
            if (y > 0)
                n += right;
            rowStart[(std::size_t) y + 1] = rowStart[(std::size_t) y] + n;
        }
        EdgeList edges = makeEdgeList (rowStart.back());
        runRowBands (h, w * 4, [&] (int firstRow, int endRow)
        {
            for (int y = firstRow; y < endRow; ++y)
            {
                GraphEdge* out = edges.begin() + rowStart[(std::size_t) y];
                for (int x = 0; x < w; ++x)
                {
                    // Four directions are enough to link all eight neighbours once: a pixel's
                    // left, upper, upper-left and lower-left links are added by the pixel on the
                    // other end.
                    const int v = y * w + x;
                    const auto add = [&] (int other)
                    {
                        *out++ = GraphEdge { colourDistance (planes, (std::size_t) v, (std::size_t) other), v, other };
                    };
                    if (x < w - 1)
                        add (v + 1);
                    if (y < h - 1)
                        add (v + w);
                    if (x < w - 1 && y < h - 1)
                        add (v + w + 1);
                    if (x < w - 1 && y > 0)
                        add (v - w + 1);
                }
            }
        });
        return edges;
    }

    /** Steps shared by every segmentation: smoothing, graph, merging and the
        small-region pass. */
    std::unique_ptr<SegmentForest> segmentRegions (const RgbPlane& plane, float sigma, float k, int minSize, int& componentCount)
    {
        const int w = plane.width, h = plane.height;
        // Declared outside the block so that the edges outlive the smoothed planes, whose memory
        // is released before the forest is built.
        EdgeList edges;
        {
            FloatPlane smoothed[3] = { FloatPlane (0, 0), FloatPlane (0, 0), FloatPlane (0, 0) };
            for (int c = 0; c < 3; ++c)
            {
                FloatPlane channel (w, h);
                for (std::size_t i = 0, n = channel.values.size(); i < n; ++i)
                    channel.values[i] = (float) plane.pixels[i * 3 + (std::size_t) c];
                smoothed[c] = smoothPlane (channel, sigma);
            }
            edges = buildEdges (smoothed);
        }

        // This call leaves the edges sorted by weight, and the loop below depends on it: a small
        // region joins across its lightest remaining edge first.
        auto forest = segmentGraph (w * h, (int) edges.size, edges.begin(), k);
        for (const auto& e : edges)
        {
            // Sizes are valid at roots only, hence the two finds. With minSize 20, regions of 5
            // and 300 pixels join, while 20 and 300 stay apart. Sizes only grow, so after one pass
            // no region is below minSize unless it is the whole image; a minSize of 1 or less
            // joins nothing.
            const int a = forest->find (e.a), b = forest->find (e.b);
            if (a != b && (forest->size (a) < minSize || forest->size (b) < minSize))
                forest->join (a, b);
        }
        componentCount = forest->setCount();
        return forest;
    }

    /** One colour word per vertex, three runtime draws each (red, green, blue low bytes). */
    std::vector<std::uint32_t> randomColourTable (std::size_t n)
    {
        std::vector<std::uint32_t> table (n);
        for (auto& c : table)
        {
            // Separate statements fix the draw order as red, green, blue; inside one argument list
            // the order of the calls would be unspecified.
            const auto red = (std::uint8_t) nextRuntimeRandom();
            const auto green = (std::uint8_t) nextRuntimeRandom();
            const auto blue = (std::uint8_t) nextRuntimeRandom();
            c = PackedArgb::fromArgb (0, red, green, blue);
        }
        return table;
    }

    // Copies the colour channels and drops alpha, treating negative dimensions as 0. Pixels are
    // read by one running index, so the image's rows must lie back to back.
    RgbPlane planeOf (const SxImageRgbaBytes& image)
    {
        RgbPlane plane (std::max (image.width, 0), std::max (image.height, 0));
        for (std::size_t i = 0, n = (std::size_t) plane.width * (std::size_t) plane.height; i < n; ++i)
        {
            const std::uint32_t p = image.pixels[i];
            plane.pixels[i * 3] = PackedArgb::getRed (p);
            plane.pixels[i * 3 + 1] = PackedArgb::getGreen (p);
            plane.pixels[i * 3 + 2] = PackedArgb::getBlue (p);
        }
        return plane;
    }

    // The plane must have the size planeOf gave it for this image. Alpha is taken from the pixel
    // being replaced, since the plane has none.
    void writeBack (const RgbPlane& plane, SxImageRgbaBytes& image)
    {
        for (std::size_t i = 0, n = (std::size_t) plane.width * (std::size_t) plane.height; i < n; ++i)
            image.pixels[i] = PackedArgb::fromArgb (PackedArgb::getAlpha (image.pixels[i]), plane.pixels[i * 3],
                                                    plane.pixels[i * 3 + 1], plane.pixels[i * 3 + 2]);
    }

    /** Every pixel of a new plane takes table[root of its vertex]. */
    RgbPlane paintByRoot (SegmentForest& forest, int w, int h, const std::vector<std::uint32_t>& table)
    {
        RgbPlane out (w, h);
        for (int v = 0, n = w * h; v < n; ++v)
        {
            // The table needs an entry for every vertex because any vertex may be a root, although
            // the entries of non-roots are not read.
            const std::uint32_t c = table[(std::size_t) forest.find (v)];
            out.pixels[(std::size_t) v * 3] = PackedArgb::getRed (c);
            out.pixels[(std::size_t) v * 3 + 1] = PackedArgb::getGreen (c);
            out.pixels[(std::size_t) v * 3 + 2] = PackedArgb::getBlue (c);
        }
        return out;
    }

    /** Orders edges by weight (an object, so that the sort can inline it). */
    struct Lighter
    {
        bool operator() (const GraphEdge& a, const GraphEdge& b) const noexcept { return a.weight < b.weight; }
    };

    /** Sorts by weight in a fixed number of chunks on the band workers, then merges
        them pairwise, so equal weights end in an order that depends only on the input,
        not on the number of processors. */
    void sortByWeight (GraphEdge* edges, std::size_t count)
    {
        // std::sort may leave equal weights in any order, and that order depends on where the
        // array is cut. A constant chunk count, not one taken from the processor count, keeps the
        // segmentation the same on every machine.
        constexpr int kChunks = 8;
        if (count < ((std::size_t) 1 << 16))
        {
            std::sort (edges, edges + count, Lighter());
            return;
        }
        std::size_t bounds[kChunks + 1];
        // Multiplying before dividing spreads the remainder and makes the last bound equal count.
        // For 65537 edges the first chunk ends at 8192 and the last runs from 57344 to 65537, so
        // it holds one more.
        for (int c = 0; c <= kChunks; ++c)
            bounds[c] = count * (std::size_t) c / kChunks;
        const int chunkLength = (int) std::min<std::size_t> (count / kChunks, (std::size_t) INT32_MAX);
        runRowBands (kChunks, chunkLength, [&] (int first, int end)
        {
            for (int c = first; c < end; ++c)
                std::sort (edges + bounds[c], edges + bounds[c + 1], Lighter());
        }, 1);

        // std::merge cannot write over its own input, so passes alternate between the caller's
        // array and this one.
        EdgeList spare = makeEdgeList (count);
        GraphEdge* from = edges;
        GraphEdge* to = spare.begin();
        // Width counts chunks in an already sorted run: 1, 2, then 4, which gives 4, 2 and 1 pairs
        // to merge.
        for (int width = 1; width < kChunks; width *= 2)
        {
            const int pairs = kChunks / (2 * width);
            runRowBands (pairs, (int) std::min<std::size_t> (count / (std::size_t) pairs, (std::size_t) INT32_MAX), [&] (int first, int end)
            {
                for (int p = first; p < end; ++p)
                {
                    // For width 2 and p = 1 this merges chunks 4 and 5 with chunks 6 and 7. Each
                    // pair writes just its own span of the target, so pairs can run side by side,
                    // and on equal weights std::merge takes the left run first.
                    const int left = p * 2 * width, middle = left + width, right = std::min (left + 2 * width, kChunks);
                    std::merge (from + bounds[left], from + bounds[middle], from + bounds[middle], from + bounds[right],
                                to + bounds[left], Lighter());
                }
            }, 1);
            std::swap (from, to);
        }
        // Three passes swap the buffers three times, so the sorted edges end in the spare array
        // and must be copied back to the caller's.
        if (from != edges)
            std::copy (from, from + count, edges);
    }

    // Makes a float size fit an int: 49.9 becomes 49, and values beyond two billion are clamped
    // because casting them would be undefined. Infinity and NaN give 0, which turns the
    // small-region pass off.
    int truncatedSize (float minSize) noexcept
    {
        if (! std::isfinite (minSize))
            return 0;
        return (int) std::clamp (minSize, -2.0e9f, 2.0e9f);
    }
}

//==============================================================================
SegmentForest::SegmentForest (int elementCount) : elements ((std::size_t) std::max (elementCount, 0)), sets (std::max (elementCount, 0))
{
    // An element that is its own parent is a root; find relies on this to stop.
    for (std::size_t i = 0; i < elements.size(); ++i)
        elements[i].parent = (int) i;
}

// Only x itself is linked straight to the root; elements passed on the way keep their parents. In
// the chain 4 to 3 to 2 to 1, find (4) makes 1 the parent of 4 and leaves 3 under 2. Union by rank
// keeps such chains short, so lookups stay cheap.
int SegmentForest::find (int x) noexcept
{
    int y = x;
    while (y != elements[(std::size_t) y].parent)
        y = elements[(std::size_t) y].parent;
    elements[(std::size_t) x].parent = y;
    return y;
}

// Both arguments must be roots and must differ: joining a root to itself would double its size and
// lower the set count wrongly. Colours are not combined, so they are to be set after the last
// join.
void SegmentForest::join (int x, int y) noexcept
{
    auto& ex = elements[(std::size_t) x];
    auto& ey = elements[(std::size_t) y];
    // Hanging the lower-ranked tree under the higher one keeps the depth unchanged. On equal ranks
    // y becomes the root and its rank rises by one, so callers cannot assume which argument
    // survives.
    if (ex.rank > ey.rank)
    {
        ey.parent = x;
        ex.size += ey.size;
    }
    else
    {
        ex.parent = y;
        ey.size += ex.size;
        if (ex.rank == ey.rank)
            ++ey.rank;
    }
    --sets;
}

std::unique_ptr<SegmentForest> segmentGraph (int vertexCount, int edgeCount, GraphEdge* edges, float k)
{
    sortByWeight (edges, (std::size_t) std::max (edgeCount, 0));
    auto forest = std::make_unique<SegmentForest> (vertexCount);
    // A single pixel has no inner edge, so its threshold is k / 1. Entries are kept up to date at
    // roots only.
    std::vector<float> threshold ((std::size_t) std::max (vertexCount, 0), k);
    for (int i = 0; i < edgeCount; ++i)
    {
        const GraphEdge& e = edges[i];
        int a = forest->find (e.a);
        const int b = forest->find (e.b);
        if (a != b && e.weight <= threshold[(std::size_t) a] && e.weight <= threshold[(std::size_t) b])
        {
            forest->join (a, b);
            // Either root may have survived the join, so it is looked up again before its
            // threshold is set.
            a = forest->find (a);
            // Edges arrive in ascending order, so this weight is the heaviest used inside the
            // merged region. With k = 300 and weight 10, a region of 2 pixels gets 10 + 150 = 160
            // and one of 100 pixels gets 13: small regions merge easily, large ones need a close
            // match. A larger k therefore favours larger regions.
            threshold[(std::size_t) a] = e.weight + k / (float) forest->size (a);
        }
    }
    return forest;
}

FloatPlane smoothPlane (const FloatPlane& plane, float sigma)
{
    // The floor avoids dividing by zero. A sigma of 0 gives a mask of 2 weights whose second
    // underflows to 0, so the plane comes back unchanged.
    const float s = std::max (sigma, 0.01f);
    // The mask reaches four sigmas to each side: sigma 0.8 gives ceil (3.2) + 1 = 5 weights, for
    // offsets 0 to 4.
    const int length = (int) std::ceil (s * 4.0f) + 1;
    std::vector<float> mask ((std::size_t) length);
    for (int i = 0; i < length; ++i)
        mask[(std::size_t) i] = std::exp (-0.5f * ((float) i / s) * ((float) i / s));
    // Off-centre weights count twice because the convolution applies them on both sides. Dividing
    // by this total keeps a flat area at its own value.
    float total = std::fabs (mask[0]);
    for (int i = 1; i < length; ++i)
        total += 2.0f * std::fabs (mask[(std::size_t) i]);
    for (auto& m : mask)
        m /= total;

    // A Gaussian separates into a row pass and a column pass. The intermediate plane has width and
    // height exchanged, and the second pass turns it back.
    FloatPlane transposed (plane.height, plane.width), result (plane.width, plane.height);
    convolveTransposed (plane, transposed, mask);
    convolveTransposed (transposed, result, mask);
    return result;
}

std::unique_ptr<SegmentForest> segmentRgbPlaneToForest (const RgbPlane& plane, float sigma, float k, int minSize,
                                                        int& componentCount, bool randomColours)
{
    auto forest = segmentRegions (plane, sigma, k, minSize, componentCount);
    const int n = plane.width * plane.height;

    if (randomColours)
    {
        // The table covers every vertex, so the number of random draws depends on the pixel count
        // and not on how many regions were found.
        const auto table = randomColourTable ((std::size_t) n);
        // Only roots get a colour. The low byte is alpha and keeps the forest's initial 0, whereas
        // the mean colours below are opaque.
        for (int v = 0; v < n; ++v)
            if (forest->find (v) == v)
                forest->setColour (v, (forest->colour (v) & 0xffu) | (table[(std::size_t) v] & 0xffffff00u));
        return forest;
    }

    // 64-bit sums are needed because a 32-bit one could overflow in a bright region of about 8.4
    // million pixels.
    struct Sum { std::int64_t red = 0, green = 0, blue = 0, count = 0; };
    std::vector<Sum> sums ((std::size_t) n);
    for (int v = 0; v < n; ++v)
    {
        auto& s = sums[(std::size_t) forest->find (v)];
        s.red += plane.pixels[(std::size_t) v * 3];
        s.green += plane.pixels[(std::size_t) v * 3 + 1];
        s.blue += plane.pixels[(std::size_t) v * 3 + 2];
        ++s.count;
    }
    // Sums were collected under roots, so a count above 0 marks exactly the roots and also guards
    // the division. Means round down: values 10, 11 and 11 give 32 / 3 = 10.
    for (int v = 0; v < n; ++v)
        if (sums[(std::size_t) v].count > 0)
        {
            const auto& s = sums[(std::size_t) v];
            forest->setColour (v, PackedArgb::fromArgb (255, (std::uint8_t) (s.red / s.count), (std::uint8_t) (s.green / s.count),
                                                        (std::uint8_t) (s.blue / s.count)));
        }
    return forest;
}

RgbPlane segmentRgbPlaneColored (const RgbPlane& plane, float sigma, float k, int minSize, int& componentCount,
                                 bool randomColours)
{
    auto forest = segmentRgbPlaneToForest (plane, sigma, k, minSize, componentCount, randomColours);
    const int n = plane.width * plane.height;
    std::vector<std::uint32_t> table;
    if (randomColours)
        table = randomColourTable ((std::size_t) n);
    else
    {
        table.resize ((std::size_t) n);
        // Vertices that are not roots still hold colour 0 here, which does no harm because
        // paintByRoot looks up roots only.
        for (int v = 0; v < n; ++v)
            table[(std::size_t) v] = forest->colour (v);
    }
    return paintByRoot (*forest, plane.width, plane.height, table);
}

RgbPlane segmentRgbPlanePaletteColored (const RgbPlane& plane, float sigma, float k, int minSize, int& componentCount,
                                        const std::vector<std::uint32_t>& palette)
{
    auto forest = segmentRegions (plane, sigma, k, minSize, componentCount);
    // The segmentation has already run, so componentCount is filled in even when there is no
    // palette to paint with.
    if (palette.empty())
        return plane;
    const int n = plane.width * plane.height;
    std::vector<std::uint32_t> table ((std::size_t) n);
    // One shared draw is made per vertex, not per region, so the generator advances by the pixel
    // count. Different regions can receive the same entry.
    for (auto& c : table)
    {
        // With 4 colours a draw of 0.6 gives floor (2.4) = 2. The min below covers a product that
        // reaches palette.size().
        const auto index = (std::size_t) std::floor (sharedRandomFloat() * (float) palette.size());
        c = palette[std::min (index, palette.size() - 1)];
    }
    return paintByRoot (*forest, plane.width, plane.height, table);
}

//==============================================================================
std::unique_ptr<SegmentForest> graphSegmentImageForest (const SxImageRgbaBytes& image, float sigma, float k, float minSize)
{
    int components = 0;
    // The component count is dropped here; a caller can read it from the forest's setCount.
    return segmentRgbPlaneToForest (planeOf (image), sigma, k, truncatedSize (minSize), components, false);
}

void graphSegmentImageMeanColors (SxImageRgbaBytes& image, float sigma, float k, float minSize)
{
    int components = 0;
    writeBack (segmentRgbPlaneColored (planeOf (image), sigma, k, truncatedSize (minSize), components, false), image);
}

void graphSegmentImagePaletteColors (SxImageRgbaBytes& image, float sigma, float k, float minSize,
                                     const std::vector<std::uint32_t>& palette)
{
    int components = 0;
    // With an empty palette the plane comes back as copied, so the image keeps its colours.
    writeBack (segmentRgbPlanePaletteColored (planeOf (image), sigma, k, truncatedSize (minSize), components, palette), image);
}

void watershedSegmentAllMinima (SxImageRgbaBytes& image, float blur)
{
    // The middle argument is fixed at 10, leaving just the blur to the caller.
    watershedSegment (image, 10.0f, blur);
}
