#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class SxImageRgbaBytes;

/* Graph-based segmentation (Felzenszwalb and Huttenlocher): pixels are vertices,
   each joined to its right, lower, lower-right and upper-right neighbour by an
   edge weighted with the colour distance after a Gaussian smoothing; a
   disjoint-set forest merges regions in order of increasing edge weight while the
   edge is no heavier than both regions' adaptive thresholds (k / size above their
   heaviest inner edge), then regions smaller than minSize join a neighbour.
   Random colours come from the runtime generator (each value's low byte) and
   palette choices from the shared generator. */

/** width x height pixels of red, green, blue bytes, rows back to back. */
struct RgbPlane
{
    RgbPlane (int w, int h) : width (w), height (h), pixels ((std::size_t) w * (std::size_t) h * 3, 0) {}
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t* row (int y) noexcept { return pixels.data() + (std::size_t) y * (std::size_t) width * 3; }
    const std::uint8_t* row (int y) const noexcept { return pixels.data() + (std::size_t) y * (std::size_t) width * 3; }
};

/** width x height floats, rows back to back. */
struct FloatPlane
{
    FloatPlane (int w, int h) : width (w), height (h), values ((std::size_t) w * (std::size_t) h, 0.0f) {}
    int width = 0, height = 0;
    std::vector<float> values;
    float& at (int x, int y) noexcept { return values[(std::size_t) y * (std::size_t) width + (std::size_t) x]; }
    float at (int x, int y) const noexcept { return values[(std::size_t) y * (std::size_t) width + (std::size_t) x]; }
};

/** An edge between vertices a and b (numbers y * width + x). A plain record: arrays
    of millions of them are made without clearing, each edge written once. */
struct GraphEdge
{
    float weight;
    int a, b;
};

/** The disjoint-set forest over the vertices, with a colour word per region (alpha,
    red, green, blue; meaningful at a root). */
class SegmentForest
{
public:
    /** n single-element sets: rank 0, size 1, parent itself, colour 0. */
    explicit SegmentForest (int elementCount);
    SegmentForest (const SegmentForest&) = delete;
    SegmentForest& operator= (const SegmentForest&) = delete;

    /** The root of x's set; afterwards x's parent is that root. */
    int find (int x) noexcept;

    /** Union by rank of two different roots. */
    void join (int x, int y) noexcept;

    int size (int root) const noexcept { return elements[(std::size_t) root].size; }
    int setCount() const noexcept { return sets; }
    int elementCount() const noexcept { return (int) elements.size(); }
    std::uint32_t colour (int root) const noexcept { return elements[(std::size_t) root].colour; }
    void setColour (int root, std::uint32_t word) noexcept { elements[(std::size_t) root].colour = word; }
    int rank (int x) const noexcept { return elements[(std::size_t) x].rank; }
    int parent (int x) const noexcept { return elements[(std::size_t) x].parent; }

private:
    struct Element
    {
        int rank = 0, parent = 0, size = 1;
        std::uint32_t colour = 0;
    };
    std::vector<Element> elements;
    int sets = 0;
};

/** Sorts the edges by ascending weight (in place; equal weights in an order that
    depends only on the input) and merges them into a new forest. */
std::unique_ptr<SegmentForest> segmentGraph (int vertexCount, int edgeCount, GraphEdge* edges, float k);

/** The plane smoothed by a Gaussian of sigma (at least 0.01), edges repeated. */
FloatPlane smoothPlane (const FloatPlane& plane, float sigma);

/** The segmentation's forest, with random region colours or opaque mean colours of
    the unsmoothed plane; componentCount receives the number of regions. */
std::unique_ptr<SegmentForest> segmentRgbPlaneToForest (const RgbPlane& plane, float sigma, float k, int minSize,
                                                        int& componentCount, bool randomColours);

/** A plane in which every pixel has its region's colour (random or mean). */
RgbPlane segmentRgbPlaneColored (const RgbPlane& plane, float sigma, float k, int minSize, int& componentCount,
                                 bool randomColours);

/** A plane in which every region has a colour drawn from the palette (colour words;
    an empty palette gives a copy of the plane). */
RgbPlane segmentRgbPlanePaletteColored (const RgbPlane& plane, float sigma, float k, int minSize, int& componentCount,
                                        const std::vector<std::uint32_t>& palette);

/** The forest of the image's red, green and blue, with mean colours; minSize is truncated. */
std::unique_ptr<SegmentForest> graphSegmentImageForest (const SxImageRgbaBytes& image, float sigma, float k, float minSize);

/** Every pixel's red, green and blue become its region's mean colour; alpha kept. */
void graphSegmentImageMeanColors (SxImageRgbaBytes& image, float sigma, float k, float minSize);

/** Every pixel's red, green and blue become its region's palette colour; alpha kept. */
void graphSegmentImagePaletteColors (SxImageRgbaBytes& image, float sigma, float k, float minSize,
                                     const std::vector<std::uint32_t>& palette);

/** Watershed regions seeded at every strict local minimum of the grey image. */
void watershedSegmentAllMinima (SxImageRgbaBytes& image, float blur);
