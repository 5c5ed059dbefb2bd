#pragma once

#include "core/geometry/PixelRect.h"
#include "core/system/SxSmartPtr.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class GPUImageOutput;
class SxImageRgbaBytes;

/** The filter nodes of one tile, first to last, each the target of the one before.
    The chain owns them; when it goes, every node's GL resources are released and the
    nodes deleted. */
class GpuTileChain
{
public:
    GpuTileChain() = default;
    /** Releases and deletes every node. */
    ~GpuTileChain();

    /** Appends the node as the target of the last one and returns it. Set the node up
        first: connecting hands it the last node's output texture, which a filter group
        passes on only to the members its set-up made (and a group without members
        drops a target). */
    template <typename Node>
    Node& append (std::unique_ptr<Node> node)
    {
        Node& added = *node;
        appendNode (std::move (node));
        return added;
    }

    /** The first node, or null for an empty chain. */
    GPUImageOutput* first() const noexcept { return nodes.empty() ? nullptr : nodes.front().get(); }
    /** The last node (whose pixels are read back), or null for an empty chain. */
    GPUImageOutput* last() const noexcept  { return nodes.empty() ? nullptr : nodes.back().get(); }

private:
    std::vector<std::unique_ptr<GPUImageOutput>> nodes;
    void appendNode (std::unique_ptr<GPUImageOutput> node);

    GpuTileChain (const GpuTileChain&) = delete;
    GpuTileChain& operator= (const GpuTileChain&) = delete;
};

/** Where a tiled pass cuts its tiles from. */
enum class GpuTileSource
{
    cloneOfImage,   ///< an unprocessed copy of the image, so margins never hold processed pixels
    imageItself,    ///< the image as it is being written (earlier tiles show in later margins)
    otherImage      ///< another image of the same size (the image is only written)
};

/** How a tiled pass cuts the image. */
struct GpuTiledPassOptions
{
    int tileEdge = 0;                              ///< square tile edge; below 1 no tiles
    int margin = 0;                                ///< pixels grown on each side (clamped to the image)
    GpuTileSource source = GpuTileSource::cloneOfImage;
    const SxImageRgbaBytes* otherSource = nullptr; ///< for GpuTileSource::otherImage
    int onlyColumn = -1, onlyRow = -1;             ///< when both are set, only that tile is processed
};

/** One tile of a pass, as the chain builder sees it. */
struct GpuTile
{
    int column = 0, row = 0;
    PixelRect outer;                               ///< tile with margins, inside the image (inclusive)
    PixelRect margins;                             ///< pixels of margin on the left, top, right, bottom
    bool isWholeImage = false;                     ///< one tile covers the image: nothing was copied
    const SxImageRgbaBytes* pixels = nullptr;      ///< the outer rectangle's source pixels
    const SxImageRgbaBytes* upload = nullptr;      ///< what the chain receives (pixels unless the builder
                                                   ///< points it at an image of the same size it keeps alive)
};

/** Builds the chain of one tile; it may leave the chain empty to skip the tile. */
using GpuTileChainBuilder = std::function<void (GpuTile& tile, GpuTileChain& chain)>;

/** The tiled GPU pass: the image is cut into tiles (columns from the left, each top
    to bottom), each grown by the margin; every tile is uploaded through a new raw-data
    input into the chain the builder makes for it, the last node is read back and only
    the tile's interior is written into the image. A single tile goes up without a
    copy. The shared GL context is released once at the end (the nodes acquire it
    themselves). Nothing happens for an image without pixels. */
void runGpuTiledPass (SxImageRgbaBytes& image, const GpuTiledPassOptions& options, const GpuTileChainBuilder& buildChain);

/** The rectangle of tile (column, row) of a companion image (a guide or tensor field
    laid over the image at its own resolution) cut with its own edge and margin, kept
    inside the companion; at least one pixel. */
PixelRect companionTileRect (int width, int height, int edge, int column, int row, int margin);

/** A new image holding the rectangle of the source. */
SxRef<SxImageRgbaBytes> cutImageRect (const SxImageRgbaBytes& source, const PixelRect& rect);
