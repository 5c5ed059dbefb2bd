/*
 * Supplies the shader texts and dab stream layout for drawing relief over a base colour. Both
 * classes fill one GLSL template through depthOnlyText() and differ in the expression they put in:
 * a photo lookup or a constant grey. The constructor passes the photo and the light on to the
 * inherited painted renderer.
 */
#include "gpu/SpriteRendererDepthOnlyNormalBrush.h"

#include "gpu/ShaderFiles.h"
#include "gpu/SpriteShaderBlocks.h"

SpriteRendererDepthOnlyNormalBrush::SpriteRendererDepthOnlyNormalBrush (SxImageRgbaBytes* photo, const SpriteSheetList& sheets,
                                                                        float lightAzimuth, float lightElevation, float depth,
                                                                        uint32_t lightColour)
    : SpriteRenderer2ColorBrush (sheets, SpritePaintSettings()
                                             .painting (SpritePaintSettings::Colour::spill)
                                             .withCanvas (nullptr, 0.0f)
                                             .withPhoto (photo, 0.0f)
                                             .withLight (lightAzimuth, lightElevation, depth, lightColour))
{
}

juce::String SpriteRendererDepthOnlyNormalBrush::depthOnlyText (const char* baseColour)
{
    // The argument is pasted in as source text, so it must be a GLSL expression giving a vec3, as
    // both callers' are.
    return SpriteShaderBlocks::prelude() + shaderFile ("Sprite/DepthOnlyMain.glsl").replace ("DEPTH_ONLY_BASE", baseColour);
}

juce::String SpriteRendererDepthOnlyNormalBrush::vertexShader() const
{
    return SpriteShaderBlocks::paintedVertex();
}

SpriteRenderer::DabStreamLayout SpriteRendererDepthOnlyNormalBrush::dabStreamLayout() const
{
    DabStreamLayout layout;
    layout.options = true;
    return layout;
}

bool SpriteRendererDepthOnlyNormalBrush::readsPhotoAtTexelCentres() const
{
    // The grey subclass passes a null photo, which makes this false there.
    return origImage != nullptr;
}

juce::String SpriteRendererDepthOnlyNormalBrush::baseFragmentShader() const
{
    // gl_FragCoord lies at pixel centres, so the first column over a 100-wide photo reads at 0.5 /
    // 100 = 0.005, the centre of its first texel. The max() prevents a division by zero when the
    // resolution is 0.
    return depthOnlyText ("swizzleIn (texture2D (u_origImage, gl_FragCoord.xy / max (u_origImageTextureResolution, vec2 (1.0)))).rgb");
}

juce::String SpriteRendererDepthOnlyNormalBrush::fragmentShader() const
{
    return baseFragmentShader();
}

SpriteRendererDepthOnlyGrayNormalBrush::SpriteRendererDepthOnlyGrayNormalBrush (const SpriteSheetList& sheets, float lightAzimuth,
                                                                                float lightElevation, float depth, uint32_t lightColour)
    : SpriteRendererDepthOnlyNormalBrush (nullptr, sheets, lightAzimuth, lightElevation, depth, lightColour)
{
}

juce::String SpriteRendererDepthOnlyGrayNormalBrush::fragmentShader() const
{
    return depthOnlyText ("vec3 (0.5)");
}
