/*
 * Assembles the fragment shader for dabs lit through normals held in the brush sheet, and widens
 * the dab stream to feed it. The constructor only passes its arguments on to the two-colour base,
 * whose canvas and fade sheet then decide which shader text is handed out. The shader and the
 * stream layout belong together: the light's strength reaches the shader as a dab option.
 */
#include "optional/imaging/sprites/SpriteRenderer2NormalBrush.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/ShaderFiles.h"
#include "gpu/SpriteShaderBlocks.h"
#include "gpu/SpriteSheet.h"
#include "optional/imaging/gpu/OptionalShaderFiles.h"

SpriteRenderer2NormalBrush::SpriteRenderer2NormalBrush (const SpriteSheetList& sheetList, const SxImageAlphaByte* canvasImage,
                                                        float scale, SxImageRgbaBytes* photo, SpriteSheet* fade,
                                                        float spillAmount, float azimuth, float elevation, float bumpDepth,
                                                        uint32_t colour)
    : SpriteRenderer2ColorBrush (sheetList, canvasImage, scale, photo, fade, spillAmount, azimuth, elevation, bumpDepth, colour)
{
}

juce::String SpriteRenderer2NormalBrush::fragmentShader() const
{
    // Steps that cannot change a pixel (no canvas, no photo, no fade picture) are left out.
    const auto steps = paintedSteps();
    // GLSL needs a function declared before its use, so the grain, spill and fade pieces stand
    // ahead of the main function. One of the two fade texts is included in either case.
    return SpriteShaderBlocks::prelude() + SpriteShaderBlocks::canvasGrainFunction (steps.canvasGrain)
         + SpriteShaderBlocks::spillFunction (steps.spill)
         + shaderFile (steps.fade ? "Sprite/Fade.glsl" : "Sprite/NoFade.glsl")
         + shaderFile ("Sprite/MainOpening.glsl") + optionalShaderFile ("Sprites/NormalBrushClosing.glsl");
}

juce::String SpriteRenderer2NormalBrush::baseFragmentShader() const
{
    const SxImageRgbaBytes* fadeImage = fadeSheet != nullptr ? fadeSheet->getImage() : nullptr;
    // Both must be there: a canvas with a fade sheet that has no image still gets the plain text.
    if (canvas != nullptr && fadeImage != nullptr)
        return fragmentShader();
    return SpriteRenderer::baseFragmentShader();
}

SpriteRenderer::DabStreamLayout SpriteRenderer2NormalBrush::dabStreamLayout() const
{
    auto layout = SpriteRenderer2ColorBrush::dabStreamLayout();
    // Only this flag is changed, so whatever the two-colour layout streams stays in place.
    layout.options = true;
    return layout;
}
