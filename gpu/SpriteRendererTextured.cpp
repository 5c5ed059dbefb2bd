/*
 * Draws dabs whose alpha is modulated by a repeatable canvas grain, and hands over to the base
 * renderer's behaviour when there is no canvas. The constructor clones the canvas, setupCanvas
 * turns the clone into a texture on unit 2, and writeDabValues gives each dab its strength and
 * optional random grain offset. In a tiled render the offsets are drawn once in
 * tiledRenderStarting, reused by the passes of the tiles and dropped in tiledRenderEnded, so a dab
 * crossing a tile border keeps the same grain on both sides.
 */
#include "gpu/SpriteRendererTextured.h"

#include "core/system/SharedRandom.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteShaderBlocks.h"
#include "gpu/SpriteList.h"

#include <GLES2/gl2.h>

SpriteRendererTextured::SpriteRendererTextured (const SpriteSheetList& sheetList, const SxImageAlphaByte* canvasImage,
                                                float scale)
    : SpriteRenderer (sheetList), canvasScale (scale)
{
    // An empty or pixelless canvas is treated like null, so the other methods need only test the
    // canvas pointer.
    if (canvasImage != nullptr && canvasImage->width > 0 && canvasImage->height > 0 && canvasImage->pixels != nullptr)
    {
        canvas = canvasImage->clone();
        canvasWidth = canvas->width;
        canvasHeight = canvas->height;
    }
}

SpriteRendererTextured::~SpriteRendererTextured()
{
    {
        // The inner scope gives the GL context back before the canvas copy is released, which
        // needs no GL.
        const ScopedGLContext gl;
        deleteTextureName (canvasTexture);
    }
    if (canvas != nullptr)
        canvas->release();
}

juce::String SpriteRendererTextured::vertexShader() const
{
    return canvas != nullptr ? SpriteShaderBlocks::paintedVertex() : baseVertexShader();
}

juce::String SpriteRendererTextured::fragmentShader() const
{
    return canvas != nullptr ? SpriteShaderBlocks::canvasFragment() : baseFragmentShader();
}

SpriteSheetList::Channels SpriteRendererTextured::brushChannels (bool colourMode) const
{
    // fragmentShader is virtual, so this compares the text actually in use. A subclass with
    // another text falls through to the base answer instead of inheriting channels chosen for the
    // canvas text.
    if (canvas == nullptr || fragmentShader() != SpriteShaderBlocks::canvasFragment())
        return SpriteRenderer::brushChannels (colourMode);
    return colourMode ? SpriteSheetList::Channels::alphaOnly : SpriteSheetList::Channels::redAndAlpha;
}

void SpriteRendererTextured::setupCanvas (bool fresh)
{
    if (canvas == nullptr || program == nullptr)
        return;
    if (fresh || canvasTexture == 0)
    {
        deleteTextureName (canvasTexture);
        // The texts read the grain from red alone: the canvas bytes themselves serve.
        canvasTexture = makeLuminanceTexture (2, canvasWidth, canvasHeight, canvas->pixels);
    }
    glActiveTexture (GL_TEXTURE2);
    glBindTexture (GL_TEXTURE_2D, canvasTexture);
    glUniform1i (program->uniformIndex ("u_canvasTexture"), 2);
    glUniform2f (program->uniformIndex ("u_canvasTextureResolution"), (float) canvasWidth, (float) canvasHeight);
    glUniform1f (program->uniformIndex ("u_canvasTextureScale"), canvasScale);
    // Looked up again at each set-up because a uniform location belongs to one program.
    canvasStrengthLocation = program->uniformIndex ("u_canvasTextureStrength");
}

void SpriteRendererTextured::setupUniforms (SxImageRgbaBytes&, bool fresh, SpriteUniformTable&)
{
    setupCanvas (fresh);
}

SpriteRenderer::DabStreamLayout SpriteRendererTextured::dabStreamLayout() const
{
    DabStreamLayout layout;
    layout.canvas = canvas != nullptr;
    return layout;
}

void SpriteRendererTextured::writeDabValues (Sprite& dab, DabValues& values)
{
    if (canvas == nullptr)
        return;
    values.canvasStrength = dab.canvasStrength();
    // The modulo restarts the list for each tile. With 3 dabs and 2 tiles the counter runs 0 to 5
    // and picks offsets 0, 1, 2, 0, 1, 2, so the second dab gets offset 1 both times. Skipping a
    // dab in one pass would shift the offsets of those after it.
    if (randomCanvasOffset && ! tiledCanvasOffsets.empty())
    {
        // Each tile's pass makes the values of the whole list in list order.
        const auto& offset = tiledCanvasOffsets[nextTiledCanvasOffset++ % tiledCanvasOffsets.size()];
        values.canvasOffset[0] = offset[0];
        values.canvasOffset[1] = offset[1];
    }
    else if (randomCanvasOffset)
    {
        // Two separate statements fix the order of the draws, x before y, matching
        // tiledRenderStarting. A draw of 0.25 on a target 800 wide gives an offset of 200.
        const float r1 = sharedRandomFloat();
        const float r2 = sharedRandomFloat();
        values.canvasOffset[0] = r1 * wholeTargetSize.x;
        values.canvasOffset[1] = r2 * wholeTargetSize.y;
    }
}

void SpriteRendererTextured::tiledRenderStarting (SpriteList& list)
{
    tiledCanvasOffsets.clear();
    nextTiledCanvasOffset = 0;
    if (canvas == nullptr || ! randomCanvasOffset)
        return;
    tiledCanvasOffsets.resize ((size_t) list.size());
    for (auto& offset : tiledCanvasOffsets)
    {
        const float r1 = sharedRandomFloat();
        const float r2 = sharedRandomFloat();
        offset = { r1 * wholeTargetSize.x, r2 * wholeTargetSize.y };
    }
}

void SpriteRendererTextured::tiledRenderEnded()
{
    // An empty list is what sends writeDabValues back to drawing a new offset per dab.
    tiledCanvasOffsets.clear();
    nextTiledCanvasOffset = 0;
}

void SpriteRendererTextured::releaseTextures (bool releaseAfter)
{
    if (releaseAfter)
        deleteTextureName (canvasTexture);
}

void SpriteRendererTextured::releaseGLResources()
{
    deleteTextureName (canvasTexture);
    SpriteRenderer::releaseGLResources();
}
