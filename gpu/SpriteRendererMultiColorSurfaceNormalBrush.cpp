/*
 * Adds a normal-map light to multi-colour dabs. paintedSteps and setupNormals apply the same test
 * to the normal sheet's picture, so the shader steps and the u_hasNormals uniform agree on whether
 * the light is on. When a pass is prepared, setupUniforms runs the inherited spill set-up and then
 * binds the normal picture to unit 6, uploading it if the pass is fresh or no texture exists yet.
 * The texture name and its owned flag change together, so a release deletes only a texture made
 * here.
 */
#include "gpu/SpriteRendererMultiColorSurfaceNormalBrush.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteShaderBlocks.h"
#include "gpu/SpriteSheet.h"

#include <GLES2/gl2.h>

SpriteRendererMultiColorSurfaceNormalBrush::SpriteRendererMultiColorSurfaceNormalBrush (
    const SpriteSheetList& sheetList, const SxImageAlphaByte* canvasImage, float scale, SxImageRgbaBytes* photo,
    SpriteSheet* fade, SpriteSheet* normals, float spillAmount, float azimuth, float elevation, float bumpDepth,
    uint32_t colour)
    : SpriteRendererMultiColorBrush (sheetList, canvasImage, scale, photo, fade, spillAmount, azimuth, elevation, bumpDepth, colour),
      normalSheet (normals), noNormalSheet (normals == nullptr)
{
}

SpriteRendererMultiColorSurfaceNormalBrush::~SpriteRendererMultiColorSurfaceNormalBrush()
{
    // The GL context must be held while the texture name is deleted. The normal sheet goes later,
    // when its unique_ptr member is destroyed after this body.
    const ScopedGLContext gl;
    releaseNormalTexture();
}

juce::String SpriteRendererMultiColorSurfaceNormalBrush::fragmentShader() const
{
    return SpriteShaderBlocks::multiColourFragment (0.25f, false, paintedSteps());
}

SpriteShaderBlocks::Steps SpriteRendererMultiColorSurfaceNormalBrush::paintedSteps() const
{
    auto steps = SpriteRendererMultiColorBrush::paintedSteps();
    const SxImageRgbaBytes* image = normalSheet != nullptr ? normalSheet->getImage() : nullptr;
    // A sheet with a missing or zero-sized picture counts as no normals. fragmentShader passes
    // these steps on, so the text it asks for follows the picture.
    steps.normalLight = image != nullptr && image->pixels != nullptr && image->width > 0 && image->height > 0;
    return steps;
}

SpriteRenderer::DabStreamLayout SpriteRendererMultiColorSurfaceNormalBrush::dabStreamLayout() const
{
    auto layout = SpriteRendererMultiColorBrush::dabStreamLayout();
    // Set even without a normal sheet, so the options part of the layout does not depend on the
    // picture.
    layout.options = true;
    return layout;
}

void SpriteRendererMultiColorSurfaceNormalBrush::releaseNormalTexture()
{
    if (normalTextureOwned)
        deleteTextureName (normalTexture);
    normalTexture = 0;
    normalTextureOwned = false;
}

void SpriteRendererMultiColorSurfaceNormalBrush::setupNormals (bool fresh)
{
    const SxImageRgbaBytes* image = normalSheet != nullptr ? normalSheet->getImage() : nullptr;
    const bool hasNormals = image != nullptr && image->pixels != nullptr && image->width > 0 && image->height > 0;
    // Without normal frames the normal-map light is off (it would read whatever unit 6 holds).
    if (program != nullptr)
        glUniform1i (program->uniformIndex ("u_hasNormals"), hasNormals ? 1 : 0);
    if (! hasNormals || program == nullptr)
    {
        if (normalSheet == nullptr)
        {
            normalTexture = 0;
            normalTextureOwned = false;
        }
        return;
    }
    if (fresh || normalTexture == 0)
    {
        // The old name has to be deleted before it is overwritten, or its texture could no longer
        // be freed.
        releaseNormalTexture();
        normalTexture = makeTexture (6, image->width, image->height, image->pixels);
        normalTextureOwned = true;
    }
    glActiveTexture (GL_TEXTURE6);
    glBindTexture (GL_TEXTURE_2D, normalTexture);
    glUniform1i (program->uniformIndex ("u_normalTexture"), 6);
}

void SpriteRendererMultiColorSurfaceNormalBrush::setupUniforms (SxImageRgbaBytes&, bool fresh, SpriteUniformTable&)
{
    // The spill set-up uses unit 2 for the canvas and unit 5 for the photo, so the normals on unit
    // 6 disturb neither.
    setupSpill (fresh);
    setupNormals (fresh);
}

void SpriteRendererMultiColorSurfaceNormalBrush::releaseTextures (bool releaseAfter)
{
    if (releaseAfter)
    {
        deleteTextureName (canvasTexture);
        deleteTextureName (origTexture);
        releaseNormalTexture();
    }
}

void SpriteRendererMultiColorSurfaceNormalBrush::releaseGLResources()
{
    releaseNormalTexture();
    SpriteRenderer2ColorBrush::releaseGLResources();
}
