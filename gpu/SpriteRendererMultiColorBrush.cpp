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
    return SpriteShaderBlocks::multiColourFragment (0.25f, false, false);
}

void SpriteRendererMultiColorBrush::setupUniforms (SxImageRgbaBytes&, bool fresh, SpriteUniformTable&)
{
    setupSpill (fresh);
}

void SpriteRendererMultiColorBrush::beforeDab (Sprite& dab, const SpriteUniformTable& uniforms)
{
    SpriteRendererTextured_Spill::beforeDab (dab, uniforms);
}

void SpriteRendererMultiColorBrush::releaseTextures (bool releaseAfter)
{
    if (releaseAfter)
    {
        deleteTextureName (canvasTexture);
        deleteTextureName (origTexture);
    }
}
