/*
 * Draws dabs through the two-colour renderer's machinery with its own fragment text, stream layout
 * and per-dab values, which have to agree with one another. Set-up is cut down to the spill part.
 */
#include "gpu/SpriteRendererMultiColorBrush.h"

#include "gpu/SpriteShaderBlocks.h"

SpriteRendererMultiColorBrush::SpriteRendererMultiColorBrush (const SpriteSheetList& sheetList, const SxImageAlphaByte* canvasImage,
                                                              float scale, SxImageRgbaBytes* photo, SpriteSheet* fade,
                                                              float spillAmount, float azimuth, float elevation,
                                                              float bumpDepth, uint32_t colour)
    : SpriteRenderer2ColorBrush (sheetList, canvasImage, scale, photo, fade, spillAmount, azimuth, elevation, bumpDepth, colour)
{
}

juce::String SpriteRendererMultiColorBrush::fragmentShader() const
{
    return SpriteShaderBlocks::multiColourFragment (0.25f, false, paintedSteps());
}

void SpriteRendererMultiColorBrush::setupUniforms (SxImageRgbaBytes&, bool fresh, SpriteUniformTable&)
{
    setupSpill (fresh);
}

SpriteRenderer::DabStreamLayout SpriteRendererMultiColorBrush::dabStreamLayout() const
{
    DabStreamLayout layout;
    layout.colour2 = true;
    // The stream carries canvas values only when there is a canvas, while colour 2 is sent either
    // way.
    layout.canvas = canvas != nullptr;
    return layout;
}

void SpriteRendererMultiColorBrush::writeDabValues (Sprite& dab, DabValues& values)
{
    // Names the textured class outright to step over the two-colour renderer's version, since the
    // layout above asks for no fade coordinates.
    SpriteRendererTextured::writeDabValues (dab, values);
}

void SpriteRendererMultiColorBrush::releaseTextures (bool releaseAfter)
{
    // Without release after, both textures stay alive for a later pass.
    if (releaseAfter)
    {
        deleteTextureName (canvasTexture);
        deleteTextureName (origTexture);
    }
}
