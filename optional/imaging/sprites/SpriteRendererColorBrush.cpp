/*
 * Draws brush dabs toned by a sepia strength that is fixed at construction. The base is set to
 * grain painting with an optional canvas, the shader text is built to match, and the strength is
 * sent along at each uniform set-up. The plain and the painted shader getters lead to the same
 * pair of texts.
 */
#include "optional/imaging/sprites/SpriteRendererColorBrush.h"

#include "gpu/SpriteShaderBlocks.h"
#include "optional/imaging/gpu/OptionalShaderFiles.h"

#include <GLES2/gl2.h>

SpriteRendererColorBrush::SpriteRendererColorBrush (const SpriteSheetList& sheetList, float strength,
                                                    const SxImageAlphaByte* canvasImage, float scale)
    : SpriteRenderer2ColorBrush (sheetList, SpritePaintSettings()
                                                .painting (SpritePaintSettings::Colour::grain)
                                                .withCanvas (canvasImage, scale)),
      sepiaStrength (strength)
{
}

juce::String SpriteRendererColorBrush::baseVertexShader() const
{
    // Without a canvas no canvas values are streamed: the texture strength reads 0.
    return SpriteShaderBlocks::paintedVertex();
}

juce::String SpriteRendererColorBrush::baseFragmentShader() const
{
    // The grain function is asked for in both cases; hasCanvas() only picks which form of it goes
    // in.
    return SpriteShaderBlocks::prelude() + SpriteShaderBlocks::canvasGrainFunction (hasCanvas())
         + optionalShaderFile ("Sprites/ColorBrushMain.glsl");
}

void SpriteRendererColorBrush::setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms)
{
    // The base's uniforms are set first; the strength follows only if there is a program to take
    // it.
    SpriteRenderer2ColorBrush::setupUniforms (target, fresh, uniforms);
    if (program != nullptr)
        glUniform1f (program->uniformIndex ("sepiaStrength"), sepiaStrength);
}
