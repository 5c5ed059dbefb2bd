#include "gpu/SpriteRenderer2ColorBrush.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteShaderBlocks.h"
#include "gpu/SpriteSheet.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

namespace
{
    // Texture coordinates of a frame of the sheet in corner order; false when the sheet
    // has no picture or no such frame.
    bool frameTexCoords (const SpriteSheet& sheet, int i, std::array<float, 8>& out)
    {
        const SxImageRgbaBytes* image = sheet.getImage();
        if (image == nullptr || image->width < 1 || image->height < 1 || ! juce::isPositiveAndBelow (i, sheet.getNumFrames()))
            return false;
        const SpriteFrame& f = sheet.frame (i);
        const float W = (float) image->width, H = (float) image->height;
        out = { f.x0 / W, f.y0 / H, f.x1 / W, f.y0 / H, f.x1 / W, f.y1 / H, f.x0 / W, f.y1 / H };
        return true;
    }
}

SpriteRenderer2ColorBrush::SpriteRenderer2ColorBrush (const SpriteSheetList& sheetList, const SxImageAlphaByte* canvasImage,
                                                      float scale, SxImageRgbaBytes* photo, SpriteSheet* fade,
                                                      float spillAmount, float azimuth, float elevation, float bumpDepth,
                                                      uint32_t colour)
    : SpriteRendererTextured_Spill (sheetList, canvasImage, scale, photo, spillAmount, azimuth, elevation, bumpDepth, colour),
      fadeSheet (fade)
{
}

SpriteRenderer2ColorBrush::~SpriteRenderer2ColorBrush()
{
    const ScopedGLContext gl;
    deleteTextureName (fadeTexture);
}

juce::String SpriteRenderer2ColorBrush::vertexShader() const { return SpriteShaderBlocks::paintedVertex(); }

juce::String SpriteRenderer2ColorBrush::fragmentShader() const { return SpriteShaderBlocks::twoColourFragment (paintedSteps()); }

SpriteShaderBlocks::Steps SpriteRenderer2ColorBrush::paintedSteps() const
{
    auto steps = SpriteRendererTextured_Spill::paintedSteps();
    const SxImageRgbaBytes* image = fadeSheet != nullptr ? fadeSheet->getImage() : nullptr;
    steps.fade = image != nullptr && image->pixels != nullptr && image->width > 0 && image->height > 0;
    return steps;
}

SpriteSheetList::Channels SpriteRenderer2ColorBrush::brushChannels (bool colourMode) const
{
    if (fragmentShader() != SpriteShaderBlocks::twoColourFragment (paintedSteps()))
        return SpriteRendererTextured_Spill::brushChannels (colourMode);
    return colourMode ? SpriteSheetList::Channels::alphaOnly : SpriteSheetList::Channels::redAndAlpha;
}

void SpriteRenderer2ColorBrush::bindAttributes (GLProgram& p)
{
    p.addAttribute ("a_fade1_coords");
    p.addAttribute ("a_fade2_coords");
}

void SpriteRenderer2ColorBrush::setupFade (bool fresh)
{
    if (program == nullptr)
        return;
    const SxImageRgbaBytes* image = fadeSheet != nullptr ? fadeSheet->getImage() : nullptr;
    const bool hasFade = image != nullptr && image->pixels != nullptr && image->width > 0 && image->height > 0;
    if (hasFade)
    {
        if (fresh || fadeTexture == 0)
        {
            deleteTextureName (fadeTexture);
            // The text reads the fade from red alone, the first byte of each pixel as
            // uploaded: those bytes make a texture of a quarter of the size.
            std::vector<std::uint8_t> red ((size_t) image->width * (size_t) image->height);
            const auto* bytes = reinterpret_cast<const std::uint8_t*> (image->pixels);
            for (size_t i = 0; i < red.size(); ++i)
                red[i] = bytes[i * 4];
            fadeTexture = makeLuminanceTexture (3, image->width, image->height, red.data());
        }
        glActiveTexture (GL_TEXTURE3);
        glBindTexture (GL_TEXTURE_2D, fadeTexture);
        glUniform1i (program->uniformIndex ("u_fadeTextureID"), 3);
    }
    // Without a fade atlas the dabs are painted in colour 1.
    glUniform1i (program->uniformIndex ("u_hasFade"), hasFade ? 1 : 0);

    fade1Attribute = program->attributeIndex ("a_fade1_coords");
    fade2Attribute = program->attributeIndex ("a_fade2_coords");
}

void SpriteRenderer2ColorBrush::setupUniforms (SxImageRgbaBytes&, bool fresh, SpriteUniformTable&)
{
    setupSpill (fresh);
    setupFade (fresh);
}

bool SpriteRenderer2ColorBrush::trimsDabQuads() const
{
    // Its text drops the fragments where the brush's alpha is 0 (grey and colour alike);
    // a subclass drawing a text of its own keeps its whole quads.
    return fragmentShader() == SpriteShaderBlocks::twoColourFragment (paintedSteps());
}

SpriteRenderer::DabStreamLayout SpriteRenderer2ColorBrush::dabStreamLayout() const
{
    DabStreamLayout layout;
    layout.colour2 = true;
    layout.canvas = canvas != nullptr;
    layout.fade = true;
    return layout;
}

void SpriteRenderer2ColorBrush::prepareDabBatch (SpriteList&)
{
    // A plain Sprite drawn before any Sprite3Color reads zeros.
    lastFade1.fill (0.0f);
}

void SpriteRenderer2ColorBrush::writeDabValues (Sprite& dab, DabValues& values)
{
    SpriteRendererTextured::writeDabValues (dab, values);
    if (auto* d = dynamic_cast<Sprite3Color*> (&dab))
    {
        if (fadeSheet != nullptr)
        {
            frameTexCoords (*fadeSheet, d->fadeFrame1(), d->fade1TexCoords);
            frameTexCoords (*fadeSheet, d->fadeFrame2(), d->fade2TexCoords);
        }
        lastFade1 = d->fade1TexCoords;
    }
    values.fade1 = lastFade1;
}

void SpriteRenderer2ColorBrush::releaseTextures (bool releaseAfter)
{
    if (releaseAfter)
    {
        deleteTextureName (canvasTexture);
        deleteTextureName (origTexture);
        deleteTextureName (fadeTexture);
    }
}

void SpriteRenderer2ColorBrush::releaseGLResources()
{
    deleteTextureName (fadeTexture);
    SpriteRendererTextured_Spill::releaseGLResources();
}
