#include "gpu/SpriteRenderer2ColorBrush.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteShaderBlocks.h"
#include "gpu/SpriteSheet.h"

#include <GLES2/gl2.h>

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

    const float zeroCoords[8] = {};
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
    GPUImageOpenGLESContext::acquire();
    deleteTextureName (fadeTexture);
    GPUImageOpenGLESContext::release();
}

juce::String SpriteRenderer2ColorBrush::vertexShader() const { return SpriteShaderBlocks::fadeVertex(); }

juce::String SpriteRenderer2ColorBrush::fragmentShader() const { return SpriteShaderBlocks::twoColourFragment(); }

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
            fadeTexture = makeTexture (3, image->width, image->height, image->pixels);
        }
        glActiveTexture (GL_TEXTURE3);
        glBindTexture (GL_TEXTURE_2D, fadeTexture);
        glUniform1i (program->uniformIndex ("u_fadeTextureID"), 3);
    }
    // Without a fade atlas the dabs are painted in colour 1.
    glUniform1i (program->uniformIndex ("u_hasFade"), hasFade ? 1 : 0);

    fade1Attribute = program->attributeIndex ("a_fade1_coords");
    fade2Attribute = program->attributeIndex ("a_fade2_coords");
    // Every array starts at valid coordinates, so a plain Sprite drawn first reads zeros.
    for (int attribute : { fade1Attribute, fade2Attribute })
        if (attribute >= 0)
        {
            glBindBuffer (GL_ARRAY_BUFFER, 0);
            glEnableVertexAttribArray ((GLuint) attribute);
            glVertexAttribPointer ((GLuint) attribute, 2, GL_FLOAT, GL_FALSE, 0, zeroCoords);
        }
}

void SpriteRenderer2ColorBrush::setupUniforms (SxImageRgbaBytes&, bool fresh, SpriteUniformTable&)
{
    setupSpill (fresh);
    setupFade (fresh);
}

void SpriteRenderer2ColorBrush::prepareDabBatch (SpriteList& list)
{
    if ((fade1Attribute < 0 && fade2Attribute < 0) || list.size() == 0)
        return;
    fadeCoordScratch.resize ((size_t) list.size() * 16);
    std::array<float, 8> last1 {}, last2 {};
    float* out = fadeCoordScratch.data();
    for (const auto& dab : list.sprites)
    {
        if (auto* d = dynamic_cast<Sprite3Color*> (dab.get()))
        {
            if (fadeSheet != nullptr)
            {
                frameTexCoords (*fadeSheet, d->fadeFrame1(), d->fade1TexCoords);
                frameTexCoords (*fadeSheet, d->fadeFrame2(), d->fade2TexCoords);
            }
            last1 = d->fade1TexCoords;
            last2 = d->fade2TexCoords;
        }
        // Per corner: fade 1 (u, v), fade 2 (u, v).
        for (int k = 0; k < 4; ++k)
        {
            *out++ = last1[(size_t) (2 * k)];
            *out++ = last1[(size_t) (2 * k + 1)];
            *out++ = last2[(size_t) (2 * k)];
            *out++ = last2[(size_t) (2 * k + 1)];
        }
    }
    streamArrayBuffer (fadeCoordBuffer, fadeCoordScratch);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

void SpriteRenderer2ColorBrush::bindDabRange (int firstDab)
{
    if (fadeCoordBuffer == 0)
        return;
    const size_t offset = (size_t) firstDab * 16 * sizeof (float);
    glBindBuffer (GL_ARRAY_BUFFER, fadeCoordBuffer);
    if (fade1Attribute >= 0)
        glVertexAttribPointer ((GLuint) fade1Attribute, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*> (offset));
    if (fade2Attribute >= 0)
        glVertexAttribPointer ((GLuint) fade2Attribute, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*> (offset + 8));
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

void SpriteRenderer2ColorBrush::beforeDab (Sprite& dab, const SpriteUniformTable& uniforms)
{
    // The fade coordinates of the whole list were uploaded before the loop.
    SpriteRendererTextured_Spill::beforeDab (dab, uniforms);
}

void SpriteRenderer2ColorBrush::releaseTextures (bool releaseAfter)
{
    if (releaseAfter)
    {
        deleteTextureName (canvasTexture);
        deleteTextureName (origTexture);
        deleteTextureName (fadeTexture);
    }
    for (int attribute : { fade1Attribute, fade2Attribute })
        if (attribute >= 0)
            glDisableVertexAttribArray ((GLuint) attribute);
    deleteBufferName (fadeCoordBuffer);
}

void SpriteRenderer2ColorBrush::releaseGLResources()
{
    deleteTextureName (fadeTexture);
    SpriteRendererTextured_Spill::releaseGLResources();
}
