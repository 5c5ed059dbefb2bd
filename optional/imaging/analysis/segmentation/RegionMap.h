#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class SxImageRgbaBytes;

/* Colour regions of a label image (a segmentation stored as an RGBA image in which
   every region has its own colour): each region's pixels, its mean colour in a
   second image, and the regions that touch it (eight-neighbourhood), with merges
   that keep the adjacency consistent, snapping of means to a palette and painting.

   Region key of a pixel of colour value c = red * 65536 + green * 256 + blue: c + 1,
   except pure white, whose key is that of (254, 254, 254), 16711423. Keys run from 1
   to 16777215 and are never 0. Only red, green and blue take part in comparisons;
   images are read as 0 outside them. */

/** A position of a region. */
struct RegionPoint
{
    std::int32_t x = 0, y = 0;
    bool operator== (const RegionPoint& other) const noexcept { return x == other.x && y == other.y; }
};

/** Buffers from the C allocator carried by a region; each is released with free(). */
class RegionAttachments
{
public:
    RegionAttachments() = default;
    ~RegionAttachments();
    RegionAttachments (const RegionAttachments&) = delete;
    RegionAttachments& operator= (const RegionAttachments&) = delete;

    /** Takes over a buffer from malloc(). */
    void add (void* buffer) { buffers.push_back (buffer); }
    std::size_t size() const noexcept { return buffers.size(); }

private:
    std::vector<void*> buffers;
};

//==============================================================================
/** One region: its key, its pixels in the order added, its mean colour (set by
    RegionMap::computeMeans) and what other code carries along with it. */
class ColourRegion
{
public:
    ColourRegion() = default;
    explicit ColourRegion (std::int32_t keyIn) : key (keyIn) {}
    ColourRegion (const ColourRegion&) = delete;
    ColourRegion& operator= (const ColourRegion&) = delete;

    float meanRed = 0.0f, meanGreen = 0.0f, meanBlue = 0.0f;
    std::int32_t key = 0;
    std::vector<RegionPoint> pixels;
    /** Lists a merge appends to the keeper's. */
    std::vector<float> valueListA, valueListB;
    std::unique_ptr<RegionAttachments> attachments;

    void addPixel (std::int32_t x, std::int32_t y) { pixels.push_back ({ x, y }); }

    /** The bounding box of the pixels (the region must have at least one). */
    void bounds (int& x, int& y, int& width, int& height) const noexcept;
};

/** The bounding box of a list of at least one position. */
void pointListBounds (int& x, int& y, int& width, int& height, const std::vector<RegionPoint>& points) noexcept;

/** (min(a, b), max(a, b)). */
inline std::pair<std::int32_t, std::int32_t> orderedPair (std::int32_t a, std::int32_t b) noexcept
{
    return a < b ? std::make_pair (a, b) : std::make_pair (b, a);
}

/** More pixels first; equal counts, the smaller key first. */
bool isLargerRegion (const ColourRegion& a, const ColourRegion& b) noexcept;

/** The higher perceived brightness of the mean colour first. */
bool isBrighterRegion (const ColourRegion& a, const ColourRegion& b) noexcept;

/** The region key of a colour value red * 65536 + green * 256 + blue. */
constexpr std::int32_t regionKeyOf (std::int32_t colourValue) noexcept
{
    return colourValue == 16777215 ? 16711423 : colourValue + 1;
}

//==============================================================================
/** The regions of a label image by key, their keys and their adjacency lists
    (ascending, no repeats). Used by one thread. */
class RegionMap
{
public:
    RegionMap() = default;
    RegionMap (const RegionMap&) = delete;
    RegionMap& operator= (const RegionMap&) = delete;

    std::unordered_map<std::int32_t, std::unique_ptr<ColourRegion>> regions;
    /** Ascending after building; later in the order an operation leaves them. */
    std::vector<std::int32_t> keys;
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> adjacency;

    /** The region of the key, or null. */
    ColourRegion* findRegion (std::int32_t key) const;

    /** A copy of the key's adjacency list (empty when it has none). */
    std::vector<std::int32_t> neighboursOf (std::int32_t key) const;

    /** Stores the list, sorted ascending, as the key's adjacency list. */
    void setNeighbours (std::int32_t key, std::vector<std::int32_t> list);

    /** Merges the region with fewer pixels into the other (on equal counts b's region
        is absorbed), keeping keys and adjacency in step. Two different keys with regions. */
    void mergeRegions (std::pair<std::int32_t, std::int32_t> keyPair);

    /** Merges touching regions that are uniformly of one colour in the image. */
    void mergeUniformNeighbours (const SxImageRgbaBytes& colourImage);

    /** True when all pixels of the key's region have the colour of its first pixel. */
    bool isRegionUniform (const SxImageRgbaBytes& colourImage, std::int32_t key) const;

    /** False when the key has no region, else true when all its pixels have the colour
        of region's first pixel. */
    bool regionMatchesColourOf (const SxImageRgbaBytes& colourImage, const ColourRegion& region, std::int32_t key) const;

    /** True when every listed pixel's colour value equals colourValue. */
    static bool pixelsHaveColour (const SxImageRgbaBytes& colourImage, std::int32_t colourValue,
                                  const std::vector<RegionPoint>& points);

    /** Orders keys by isLargerRegion. */
    void sortKeysBySize();

    /** Every region's mean colour in the image. */
    void computeMeans (const SxImageRgbaBytes& colourImage);

    /** Every region's mean becomes the nearest palette colour (the first of equal
        distances); an empty palette changes nothing. */
    void snapToPalette (const std::vector<std::uint32_t>& palette);

    /** With merge, the regions whose mean is exactly a palette colour become one
        region per colour (keys in palette order; others disappear; adjacency is left
        as it was). With paint, every region's pixels are written into the target,
        opaque, in its mean colour. */
    void mergeAndPaint (SxImageRgbaBytes& target, const std::vector<std::uint32_t>& palette, bool paint, bool merge);
};

/** Fills an empty map from the label image, rewriting each pixel's red, green and
    blue to its key (alpha kept), then builds the adjacency. Returns true. */
bool buildRegionMap (SxImageRgbaBytes& labelImage, RegionMap& map);

/** The adjacency lists from a label image already rewritten to keys. Returns true. */
bool buildRegionAdjacency (const SxImageRgbaBytes& labelImage, RegionMap& map);

/** The whole chain: the map of the label image, the target cleared, the runtime
    generator seeded, then (with a palette) means from the colour image, snapped to
    the palette, merged and painted as asked. Returns the map. */
RegionMap& buildPaletteRegions (RegionMap& map, SxImageRgbaBytes& target, const SxImageRgbaBytes& colourImage,
                                SxImageRgbaBytes& labelImage, const std::vector<std::uint32_t>& palette, bool paint,
                                bool merge, int seed);

/** buildPaletteRegions with the images in the order colour, label, target. */
RegionMap& buildPaletteRegionsFrom (RegionMap& map, const SxImageRgbaBytes& colourImage, SxImageRgbaBytes& labelImage,
                                    SxImageRgbaBytes& target, const std::vector<std::uint32_t>& palette, bool paint,
                                    bool merge, int seed);
