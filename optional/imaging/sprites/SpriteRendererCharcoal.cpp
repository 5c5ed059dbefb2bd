/*
 * Draws charcoal dabs whose grain stays fixed to the target instead of moving with each dab. The
 * constructor sets the base up for spill painting and keeps the grain's anchor. For a tiled pass,
 * the start hook records the tile's corner, the uniform set-up adds it to the anchor, and the end
 * hook clears it. The corner therefore has to be recorded before the uniforms are set.
 */
#include "optional/imaging/sprites/SpriteRendererCharcoal.h"

#include "gpu/ShaderFiles.h"
#include "gpu/SpriteShaderBlocks.h"
#include "optional/imaging/gpu/OptionalShaderFiles.h"

#include <GLES2/gl2.h>

SpriteRendererCharcoal::SpriteRendererCharcoal (const SpriteSheetList& sheetList, const SxImageAlphaByte* canvasImage,
                                                float scale, const StrokePoint& offset, SxImageRgbaBytes* photo,
                                                float spillAmount)
    : SpriteRenderer2ColorBrush (sheetList, SpritePaintSettings()
                                                .painting (SpritePaintSettings::Colour::spill)
                                                .withCanvas (canvasImage, scale)
                                                .withPhoto (photo, spillAmount)
                                                .withLight (0.0f, 0.0f, 0.0f, 0xffffffffu)),
      canvasOffset (offset)
{
}

juce::String SpriteRendererCharcoal::vertexShader() const
{
    return SpriteShaderBlocks::paintedVertex();
}

juce::String SpriteRendererCharcoal::fragmentShader() const
{
    // Both fragment entry points give the same text, so a change to the charcoal shader is made
    // once, in baseFragmentShader.
    return baseFragmentShader();
}

juce::String SpriteRendererCharcoal::baseFragmentShader() const
{
    // Without a canvas there is no grain to read: the factor is 1.
    const juce::String grain = canvas != nullptr ? optionalShaderFile ("Sprites/CharcoalGrain.glsl")
                                                 : SpriteShaderBlocks::canvasGrainFunction (false);
    // The grain function comes from one of two sources but is present either way, so the closing
    // text can stay the same with and without a canvas.
    return SpriteShaderBlocks::prelude() + grain + SpriteShaderBlocks::spillFunction (spillIsActive())
         + shaderFile ("Sprite/MainOpening.glsl") + optionalShaderFile ("Sprites/CharcoalClosing.glsl");
}

void SpriteRendererCharcoal::setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms)
{
    SpriteRenderer2ColorBrush::setupUniforms (target, fresh, uniforms);
    // The uniform's place is looked up through program, so without one there is nothing to set.
    if (program == nullptr)
        return;
    // The framebuffer's pixel (0, 0) is the tile's top-left pixel of the target.
    glUniform2f (program->uniformIndex ("canvasOffset"), canvasOffset.x + tileLeft, canvasOffset.y + tileTop);
}

void SpriteRendererCharcoal::tilePassStarting (const SxImageRgbaBytes& target, const PixelRect& tile)
{
    SpriteRenderer2ColorBrush::tilePassStarting (target, tile);
    // With an anchor x of 10 and a tile starting at 256 the uniform becomes 266: framebuffer pixel
    // 5 then gives 271, the same sum as target pixel 261 with the plain anchor.
    tileLeft = tile.left;
    tileTop = tile.top;
}

void SpriteRendererCharcoal::tilePassEnded()
{
    SpriteRenderer2ColorBrush::tilePassEnded();
    // Back to 0, so that a later untiled pass uses the anchor alone and not the last tile's
    // corner.
    tileLeft = tileTop = 0.0f;
}
