/*
 * Runs shader programs over an image and writes the results back in place. gpuLocalContrast pairs
 * each tile with the matching cut of a small blurred copy, applyColorLookupOnGpu keeps a table
 * texture bound while gpuRunTiled works through the tiles, and gpuPassThroughCopy sends the image
 * up in one piece. Textures and source buffers that the programs read have to stay alive until the
 * tiles using them have been drawn.
 */
#include "optional/imaging/gpu/tone/ToneOperations.h"

#include "optional/imaging/gpu/GpuOperationHelpers.h"
#include "optional/imaging/gpu/OptionalShaderFiles.h"
#include "optional/imaging/gpu/resize/GpuResize.h"
#include "optional/imaging/gpu/tiling/GpuTileEdgeRules.h"
#include "optional/imaging/gpu/tiling/GpuTiledPass.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GPUImageRawDataInput.h"
#include "gpu/ShaderText.h"
#include "gpu/TileRects.h"
#include "gpu/filters/FilterSources.h"
#include "gpu/filters/GPUImageContrast.h"
#include "gpu/filters/GPUImageTextureSamplingFilter.h"
#include "gpu/tiled/GpuTiledOperations.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <juce_events/juce_events.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <memory>

namespace toneoperations
{
    bool hasPixels (const SxImageRgbaBytes& image)
    {
        return image.pixels != nullptr && image.width > 0 && image.height > 0;
    }

    /** The rectangle of tile (column, row) of the edge, without margin, kept inside a
        width x height image. */
    PixelRect plainTileRect (int width, int height, int edge, int column, int row)
    {
        return companionTileRect (width, height, edge, column, row, 0);
    }
}

void gpuLocalContrast (SxImageRgbaBytes& image, float blurSize, float intensity)
{
    if (! toneoperations::hasPixels (image))
        return;

    // The blurred reference at an eighth of the size (never below one pixel).
    SxRef<SxImageRgbaBytes> small (image.clone());
    // A 1000 x 6 image becomes 125 x 1, as the height of 0.75 is raised to one pixel.
    resizeOnGpu (*small, { std::max ((float) image.width * 0.125f, 1.0f), std::max ((float) image.height * 0.125f, 1.0f) }, 1);
    // The factor 0.125 carries the blur over to the small copy's scale. A blurSize of 16 gives 5
    // pixels here, which span 40 pixels of the full image.
    gpuGaussianBlurRgba (*small, blurSize * 0.125f * 2.5f, false);

    GpuTiledPassOptions options;
    options.source = GpuTileSource::imageItself;
    options.tileEdge = gpuOperationTileEdge (GpuTileEdgeRule::t2, 0);
    // Dividing the edge by eight as well lets the same column and row pick the same area in both
    // images: an edge of 2000 pairs with 250.
    const int smallEdge = std::max ((int) ((float) options.tileEdge * 0.125f), 1);

    // Declared outside the builder so that the pixels handed to setSource outlive the builder's
    // return, while the pass runs the chain. The next tile replaces them only after the previous
    // chain is gone.
    SxRef<SxImageRgbaBytes> smallTile;
    runGpuTiledPass (image, options, [&] (GpuTile& tile, GpuTileChain& chain)
    {
        smallTile = cutImageRect (*small, toneoperations::plainTileRect (small->width, small->height, smallEdge, tile.column, tile.row));
        auto node = std::make_unique<GPUImageContrast>();
        node->init();
        node->setSource (reinterpret_cast<const uint8_t*> (smallTile->pixels), smallTile->width, smallTile->height);
        node->setIntensity (intensity);
        chain.append (std::move (node));
    });
}

void applyColorLookupOnGpu (SxImageRgbaBytes& image, const SxImageRgbaBytes& lookupTable, float strength)
{
    if (! toneoperations::hasPixels (image) || lookupTable.pixels == nullptr || lookupTable.width != 512 || lookupTable.height != 512)
        return;

    GPUImageTextureSamplingFilter lookup;
    lookup.initWithShaders (gpuImageVertexShaderText(), filtersources::withSwizzle (optionalShaderFile ("ColorLookup.frag")));
    lookup.setFloat (strength, "strength");

    // The table stays bound on unit 3 while the tiles pass.
    GPUImageRawDataInput table;
    table.uploadBytes (reinterpret_cast<const uint8_t*> (lookupTable.pixels), { 512.0f, 512.0f });
    {
        // The braces end the context scope as soon as the binding is done, before the tiles are
        // run.
        const ScopedGLContext gl;
        glActiveTexture (GL_TEXTURE3);
        glBindTexture (GL_TEXTURE_2D, table.getOutputTexture());
    }
    // The sampler takes the number of the texture unit, 3 for GL_TEXTURE3, and not the texture's
    // own name.
    lookup.setInteger (3, "inputImageTexture2");

    gpuRunTiled (image, lookup, lookup, 0.0f, 2000);

    {
        const ScopedGLContext gl;
        // The table is unbound before its texture is released. Unit 0 is made active again because
        // glBindTexture acts on whichever unit is active, and later calls would otherwise land on
        // unit 3.
        glActiveTexture (GL_TEXTURE3);
        glBindTexture (GL_TEXTURE_2D, 0);
        glActiveTexture (GL_TEXTURE0);
    }
    // The filter and the table give up their GL objects before the shared context is released.
    lookup.releaseResources();
    table.releaseResources();
    GPUImageOpenGLESContext::release();
}

void gpuPassThroughCopy (SxImageRgbaBytes& image)
{
    // Declared first and so destroyed last: the lock is still held while input and node are torn
    // down.
    const juce::MessageManagerLock messageThreadLock;
    // There is no tiling here, so the longer side alone decides whether the image fits one
    // texture.
    if (! toneoperations::hasPixels (image) || ! gpuSupportsTextureSize (std::max (image.width, image.height)))
        return;

    GPUImageRawDataInput input;
    input.uploadBytes (reinterpret_cast<const uint8_t*> (image.pixels), { (float) image.width, (float) image.height });
    // The filter class only carries the program here; its shader is replaced by the pass-through
    // one and no contrast value is set.
    GPUImageContrastFilter node;
    node.initWithShaders (gpuImageVertexShaderText(), filtersources::withSwizzle (optionalShaderFile ("PassThroughCopy.frag")));
    input.addTarget (&node);
    input.processData();

    int rowBytes = 0;
    // rowBytes is the stride of the buffer, which need not equal four times the width. A failed
    // read leaves the image untouched.
    if (const uint8_t* pixels = node.readPixels (rowBytes))
        copyRowsFromBuffer (image, pixels, rowBytes);
    node.releasePixels();
    input.removeAllTargets();
    input.releaseResources();
    node.releaseResources();
}
