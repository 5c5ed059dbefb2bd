/*
 * Compares paint with a photo and lights dabs through a bump, on top of the canvas grain.
 * setupSpill does the per-pass work: canvas first, then light uniforms, then the photo on unit 5.
 * When the target needs tiles and the photo exceeds the texture limit, render records the whole
 * photo, tilePassStarting resamples the part under each tile and points origImage at it, and
 * tilePassEnded puts the whole photo back. Because setupSpill, spillIsActive and
 * readsPhotoAtTexelCentres look at origImage, they work on the cut without knowing about tiles.
 */
#include "gpu/SpriteRendererTextured_Spill.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteShaderBlocks.h"
#include "gpu/SpriteSheet.h"
#include "shading/SxLight.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

namespace
{
    /** The two texels a linear read at texel coordinate t (texel centres at i + 0.5)
        blends, clamped to the edge, and the second one's weight. */
    struct TexelPair { int first, second; float weight; };
    // With size 4, t = 2.0 gives u = 1.5, so texels 1 and 2 are blended with weight 0.5. At the
    // edge, t = 0.2 gives u = -0.3 and i = -1; both indices clamp to 0, so the weight of 0.7 has
    // no effect.
    TexelPair linearTexels (float t, int size)
    {
        const float u = t - 0.5f;
        // floor is needed because a plain cast rounds towards zero: -0.3 would become 0 and leave
        // a negative weight.
        const float f = std::floor (u);
        const int i = (int) f;
        return { std::clamp (i, 0, size - 1), std::clamp (i + 1, 0, size - 1), u - f };
    }

    // Blends a with b and c with d by wx, then the two results by wy. The four bytes are treated
    // alike, so the channel order of the word does not matter.
    std::uint32_t mixTexels (std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, float wx, float wy)
    {
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            const float pa = (float) ((a >> shift) & 255u), pb = (float) ((b >> shift) & 255u);
            const float pc = (float) ((c >> shift) & 255u), pd = (float) ((d >> shift) & 255u);
            const float top = pa + (pb - pa) * wx, bottom = pc + (pd - pc) * wx;
            const float v = top + (bottom - top) * wy;
            // Adding 0.5 rounds to nearest: bytes 10 and 20 at wx 0.25 and wy 0 give 12.5, stored
            // as 13. The clamp keeps a result from spilling into the neighbouring byte.
            out |= (std::uint32_t) std::clamp ((int) (v + 0.5f), 0, 255) << shift;
        }
        return out;
    }
}

SpriteRendererTextured_Spill::SpriteRendererTextured_Spill (const SpriteSheetList& sheetList, const SxImageAlphaByte* canvasImage,
                                                            float scale, SxImageRgbaBytes* photo, float spillAmount,
                                                            float azimuth, float elevation, float bumpDepth, uint32_t colour)
    : SpriteRendererTextured (sheetList, canvasImage, scale),
      spill (spillAmount), lightAzimuth (azimuth), lightElevation (elevation), depth (bumpDepth), lightColour (colour),
      origImage (photo)
{
}

SpriteRendererTextured_Spill::~SpriteRendererTextured_Spill()
{
    // Only the texture is deleted here. The photo belongs to the caller, and the canvas is
    // released by the base destructor, which takes the context itself.
    const ScopedGLContext gl;
    deleteTextureName (origTexture);
}

juce::String SpriteRendererTextured_Spill::fragmentShader() const
{
    return canvas != nullptr ? SpriteShaderBlocks::spillFragment (paintedSteps()) : baseFragmentShader();
}

SpriteSheetList::Channels SpriteRendererTextured_Spill::brushChannels (bool colourMode) const
{
    // Compares with the text built from the current steps, since the spill text varies with them.
    // A subclass text that differs is passed to the textured renderer, which makes the same kind
    // of check against its own text.
    if (canvas == nullptr || fragmentShader() != SpriteShaderBlocks::spillFragment (paintedSteps()))
        return SpriteRendererTextured::brushChannels (colourMode);
    return colourMode ? SpriteSheetList::Channels::alphaOnly : SpriteSheetList::Channels::redAndAlpha;
}

bool SpriteRendererTextured_Spill::spillIsActive() const noexcept
{
    // Any non-zero spill counts, negative values included.
    return origImage != nullptr && origImage->pixels != nullptr && origImage->width > 0 && origImage->height > 0
        && spill != 0.0f;
}

SpriteShaderBlocks::Steps SpriteRendererTextured_Spill::paintedSteps() const
{
    SpriteShaderBlocks::Steps steps;
    steps.canvasGrain = canvas != nullptr;
    steps.spill = spillIsActive();
    steps.fade = false;
    steps.normalLight = false;
    return steps;
}

std::array<float, 3> SpriteRendererTextured_Spill::lightDirection() const
{
    const SxLight light (lightAzimuth - 0.7853981633974483f, -lightElevation, PackedArgb::fromArgb (255, 255, 255, 255));
    return light.direction();
}

void SpriteRendererTextured_Spill::setupSpill (bool fresh)
{
    // This returns early without a canvas, so the canvas uniforms are then left alone and the
    // strength location is looked up again further down.
    setupCanvas (fresh);
    if (program == nullptr)
        return;
    // Must come before the filter is chosen below, because readsPhotoAtTexelCentres reads
    // u_photoResolution back from the program.
    if (tilePhoto != nullptr && origImage == tilePhoto)
    {
        // The photo is the tile's own cut of it.
        glUniform2f (program->uniformIndex ("u_photoOrigin"), tileOrigin.x, tileOrigin.y);
        glUniform2f (program->uniformIndex ("u_photoResolution"), (float) tilePhoto->width, (float) tilePhoto->height);
    }
    const auto d = lightDirection();
    glUniform4f (program->uniformIndex ("lightColor"), PackedArgb::getRed (lightColour) / 255.0f,
                 PackedArgb::getGreen (lightColour) / 255.0f, PackedArgb::getBlue (lightColour) / 255.0f,
                 PackedArgb::getAlpha (lightColour) / 255.0f);
    glUniform3f (program->uniformIndex ("lightNormal"), d[0], d[1], d[2]);
    glUniform1f (program->uniformIndex ("u_depth"), std::clamp (depth, 0.0f, 1.0f));
    glUniform1f (program->uniformIndex ("lightAdjuster"), lightAdjuster);
    glUniform1f (program->uniformIndex ("shadowAdjuster"), shadowAdjuster);
    const SpriteSheet* first = sheets[0];
    const SxImageRgbaBytes* firstImage = first != nullptr ? first->getImage() : nullptr;
    // The size falls back to 1 by 1 when the first sheet has no picture, so the shader never
    // receives a zero resolution.
    glUniform2f (program->uniformIndex ("u_brush_tex_resolution"), firstImage != nullptr ? (float) firstImage->width : 1.0f,
                 firstImage != nullptr ? (float) firstImage->height : 1.0f);

    const bool hasPhoto = origImage != nullptr && origImage->pixels != nullptr && origImage->width > 0 && origImage->height > 0;
    if (hasPhoto && (fresh || origTexture == 0))
    {
        deleteTextureName (origTexture);
        origTexture = makeTexture (5, origImage->width, origImage->height, origImage->pixels);
    }
    if (hasPhoto)
    {
        glActiveTexture (GL_TEXTURE5);
        glBindTexture (GL_TEXTURE_2D, origTexture);
        // Chosen on each set-up, not just on upload, because the filter is stored with the texture
        // while the right choice depends on the resolution the program currently holds.
        const GLint filter = readsPhotoAtTexelCentres() ? GL_NEAREST : GL_LINEAR;
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glUniform1i (program->uniformIndex ("u_origImage"), 5);
        glUniform2f (program->uniformIndex ("u_origImageTextureResolution"), (float) origImage->width, (float) origImage->height);
    }
    // Without a canvas no canvas strength is streamed: it reads as 0, which keeps the grain
    // (and its texture unit) out of the pass.
    canvasStrengthLocation = program->uniformIndex ("u_canvasTextureStrength");
    // Without a photo there is nothing to compare with: the test is off.
    glUniform1f (program->uniformIndex ("u_spill"), hasPhoto ? spill : 0.0f);
}

bool SpriteRendererTextured_Spill::readsPhotoAtTexelCentres() const
{
    if (program == nullptr || origImage == nullptr)
        return false;
    // A negative location means the program does not have this uniform, so nothing is known about
    // where the reads fall and linear filtering stays.
    const int location = program->uniformIndex ("u_photoResolution");
    if (location < 0)
        return false;
    GLfloat resolution[2] = { 0.0f, 0.0f };
    // Asks GL for the value in force. An 800 by 600 photo covering 800 by 600 pixels passes and
    // gets nearest sampling; the same photo covering 1600 by 1200 does not.
    glGetUniformfv (program->programName(), location, resolution);
    return resolution[0] == (float) origImage->width && resolution[1] == (float) origImage->height;
}

void SpriteRendererTextured_Spill::setupUniforms (SxImageRgbaBytes&, bool fresh, SpriteUniformTable&)
{
    setupSpill (fresh);
}

void SpriteRendererTextured_Spill::releaseTextures (bool releaseAfter)
{
    if (releaseAfter)
    {
        deleteTextureName (canvasTexture);
        deleteTextureName (origTexture);
    }
}

void SpriteRendererTextured_Spill::releaseDabDrawResources()
{
    deleteTextureName (origTexture);
    SpriteRendererTextured::releaseDabDrawResources();
}

void SpriteRendererTextured_Spill::releaseGLResources()
{
    deleteTextureName (origTexture);
    SpriteRendererTextured::releaseGLResources();
}

void SpriteRendererTextured_Spill::render (SxImageRgbaBytes* target, SpriteList* list, SxImageRgbaBytes* startImage,
                                          const SpriteRenderOptions& options)
{
    const int edge = tileEdge();
    const bool tiled = target != nullptr && (target->width > edge || target->height > edge);
    // A photo the GL takes whole is read by every tile at the whole picture's
    // coordinates, as one pass reads it; each tile of a larger one gets the photo's
    // colours under its pixels, read as the one pass reads them.
    const bool photoFits = origImage != nullptr && origImage->width <= maxTextureSize && origImage->height <= maxTextureSize;
    // Cutting is only for a tiled target with a photo over the texture limit in width or height;
    // other cases go straight to the base render.
    if (! tiled || origImage == nullptr || origImage->pixels == nullptr || photoFits)
    {
        SpriteRenderer::render (target, list, startImage, options);
        return;
    }
    // A non-null constructedPhoto is what tells tilePassStarting to cut, so it is set only around
    // this render and cleared afterwards.
    constructedPhoto = origImage;
    cutPictureWidth = target->width;
    cutPictureHeight = target->height;
    SpriteRenderer::render (target, list, startImage, options);
    origImage = constructedPhoto;
    constructedPhoto = nullptr;
}

void SpriteRendererTextured_Spill::tilePassStarting (const SxImageRgbaBytes&, const PixelRect& tile)
{
    if (constructedPhoto == nullptr)
        return;
    // The tile's right and bottom are inclusive, hence the + 1: left 0 and right 511 make a width
    // of 512.
    const int w = (int) tile.right - (int) tile.left + 1, h = (int) tile.bottom - (int) tile.top + 1;
    tilePhoto = SxImageRgbaBytes::tryCreateUncleared (w, h);
    if (tilePhoto == nullptr)
        return;
    // One pass samples the photo linearly (clamped to its edge) at each pixel's centre
    // in the picture mapped onto the photo: the tile's photo holds those samples, one per
    // pixel, and is read at its texel centres.
    const SxImageRgbaBytes& photo = *constructedPhoto;
    // Photo texels per picture pixel. For a photo 8000 wide over a picture 4000 wide, kx is 2;
    // picture column 10 samples at 10.5 * 2 = 21, which blends texels 20 and 21 equally.
    const float kx = (float) photo.width / (float) cutPictureWidth, ky = (float) photo.height / (float) cutPictureHeight;
    const int left = (int) tile.left, top = (int) tile.top;
    SxImageRgbaBytes& cut = *tilePhoto;
    // Each row of the cut is computed from the photo alone and written once, so the bands do not
    // depend on one another.
    runRowBands (h, w, [&] (int first, int end)
    {
        for (int j = first; j < end; ++j)
        {
            // The tile's top is added so that sampling follows the place in the whole picture.
            // Starting from 0 in each tile would repeat the photo's corner.
            const auto ys = linearTexels (((float) (top + j) + 0.5f) * ky, photo.height);
            const std::uint32_t* upper = getImageRow (photo, ys.first);
            const std::uint32_t* lower = getImageRow (photo, ys.second);
            auto* row = getImageRow (cut, j);
            for (int i = 0; i < w; ++i)
            {
                const auto xs = linearTexels (((float) (left + i) + 0.5f) * kx, photo.width);
                row[i] = mixTexels (upper[xs.first], upper[xs.second], lower[xs.first], lower[xs.second], xs.weight, ys.weight);
            }
        }
    });
    // From here until tilePassEnded the photo is the cut, which setupSpill recognises by comparing
    // origImage with tilePhoto.
    origImage = tilePhoto;
}

void SpriteRendererTextured_Spill::tilePassEnded()
{
    if (tilePhoto == nullptr)
        return;
    // origImage is pointed back at the whole photo before the cut is released, so it never refers
    // to freed pixels.
    origImage = constructedPhoto;
    tilePhoto->release();
    tilePhoto = nullptr;
}
