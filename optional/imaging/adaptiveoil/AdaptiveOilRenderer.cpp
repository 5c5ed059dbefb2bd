#include "optional/imaging/adaptiveoil/AdaptiveOilRenderer.h"

#include "optional/imaging/formflow/FormFlowGLState.h"
#include "optional/imaging/gpu/OptionalShaderFiles.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    float amountOr (float value, float fallback) noexcept
    {
        return std::clamp (std::isfinite (value) ? value : fallback, 0.0f, 1.0f);
    }
}

float adaptiveDepthGain (float follow, float bleed, float relief)
{
    const float f = std::isfinite (follow) ? follow : 0.0f;
    const float d = std::clamp ((std::clamp (2.0f * f, 0.0f, 1.0f) - 0.5f) * 2.0f, 0.0f, 1.0f);
    const float strength = std::max (amountOr (bleed, 0.0f), amountOr (relief, 0.0f));
    return 1.0f + 0.5625f * d * d * (3.0f - 2.0f * d) * strength;
}

//==============================================================================
AdaptiveOilRenderer::AdaptiveOilRenderer (const SpriteSheetList& sheetList, const SxImageAlphaByte* canvas,
                                          float canvasScale, SxImageRgbaBytes* photo, SpriteSheet* fadeSheet,
                                          SpriteSheet* normalSheet, float spill, float lightAzimuth,
                                          float lightElevation, float reliefDepthArgument, uint32_t lightColour)
    : SpriteRendererWetOilBrush (sheetList, canvas, canvasScale, photo, fadeSheet, normalSheet, spill, lightAzimuth,
                                 lightElevation, reliefDepthArgument, lightColour)
{
}

AdaptiveOilRenderer::~AdaptiveOilRenderer()
{
    const ScopedGLContext gl;
    releasePassTargets();
    deleteTextureName (sourceTexture);
    deleteTextureName (reliefGuide);
    adaptiveProgram.reset();
}

void AdaptiveOilRenderer::setAdaptiveParameters (SxImageRgbaBytes* flowImage, const AdaptiveOilSettings& s)
{
    setTensorField (flowImage, 0.0f);
    adaptive.bleed = amountOr (s.bleed, 0.0f);
    adaptive.reach = amountOr (s.reach, 0.0f);
    adaptive.protection = amountOr (s.protection, 1.0f);
    adaptive.tolerance = amountOr (s.tolerance, 0.45f);
    adaptive.passes = std::clamp (s.passes, 1, 8);
    forgetSettledResults();
}

//==============================================================================
juce::String AdaptiveOilRenderer::adaptiveFragmentSource() const
{
    return optionalFragmentSource ("AdaptiveOilSettle.frag");
}

bool AdaptiveOilRenderer::ensureAdaptiveProgram()
{
    if (adaptiveProgram != nullptr && adaptiveProgram->belongsToCurrentContext())
        return true;
    adaptiveProgram = std::make_unique<GLProgram> (optionalShaderFile ("TexelPassThrough.vert"), adaptiveFragmentSource());
    adaptiveProgram->addAttribute ("position");
    adaptiveProgram->addAttribute ("inputTextureCoordinate");
    if (adaptiveProgram->link())
        return true;
    adaptiveProgram.reset();
    return false;
}

bool AdaptiveOilRenderer::ensurePassTargets (int width, int height, int field)
{
    glActiveTexture (GL_TEXTURE0);
    if (width != targets.getWidth() || height != targets.getHeight())
        releasePassTargets();
    if (targets.ensure (width, height, field))
        return true;
    forgetSettledResults();
    return false;
}

void AdaptiveOilRenderer::releasePassTargets()
{
    targets.release();
    forgetSettledResults();
}

unsigned int AdaptiveOilRenderer::runAdaptivePasses (int width, int height, unsigned int input, int field, float amount)
{
    if (width <= 0 || height <= 0 || field < 0 || field >= FieldSettleTargets::fieldCount || ! hasTensorImage()
        || origImage == nullptr || origImage->pixels == nullptr || ! FieldSettleTargets::fitsTexture (origImage->width, origImage->height))
        return 0;

    const auto saved = FormFlowGLState::capture();
    unsigned int result = 0;
    if (ensureAdaptiveProgram())
    {
        uploadTensorTexture();
        if (sourceTexture == 0)
        {
            glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
            glActiveTexture (GL_TEXTURE2);
            glGenTextures (1, &sourceTexture);
            glBindTexture (GL_TEXTURE_2D, sourceTexture);
            setLinearClampSampling();
            glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, origImage->width, origImage->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                          origImage->pixels);
        }
        if (getTensorTexture() != 0 && sourceTexture != 0 && ensurePassTargets (width, height, field))
        {
            glDisable (GL_BLEND);
            glDisable (GL_SCISSOR_TEST);
            glDisable (GL_DITHER);
            glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glViewport (0, 0, width, height);

            GLProgram& p = *adaptiveProgram;
            p.use();
            const int position = p.attributeIndex ("position");
            const int texCoord = p.attributeIndex ("inputTextureCoordinate");
            const auto positionState = GLAttributeState::capture ((uint32_t) position);
            const auto texCoordState = GLAttributeState::capture ((uint32_t) texCoord);

            glActiveTexture (GL_TEXTURE1);
            glBindTexture (GL_TEXTURE_2D, colorTextureName);
            glActiveTexture (GL_TEXTURE2);
            glBindTexture (GL_TEXTURE_2D, sourceTexture);
            glActiveTexture (GL_TEXTURE3);
            glBindTexture (GL_TEXTURE_2D, getTensorTexture());
            glUniform1i (p.uniformIndex ("u_color"), 0);
            glUniform1i (p.uniformIndex ("u_paintGuide"), 1);
            glUniform1i (p.uniformIndex ("u_sourceGuide"), 2);
            glUniform1i (p.uniformIndex ("u_tensors"), 3);
            const float s = std::max (sizeScale, 0.1f);
            glUniform2f (p.uniformIndex ("u_texel"), 1.0f / (float) width, 1.0f / (float) height);
            glUniform2f (p.uniformIndex ("u_edgeStep"), s / (float) width, s / (float) height);
            glUniform1f (p.uniformIndex ("u_radius"), std::min ((adaptive.reach * 5.0f + 1.0f) * s, 64.0f));
            glUniform1f (p.uniformIndex ("u_amount"), amount);
            glUniform1f (p.uniformIndex ("u_fieldMode"), (float) field);
            glUniform1f (p.uniformIndex ("u_protection"), adaptive.protection);
            glUniform1f (p.uniformIndex ("u_tolerance"), adaptive.tolerance);

            result = targets.drawPasses (input, field, adaptive.passes, position, texCoord);
            (void) glGetError();
            positionState.restore();
            texCoordState.restore();
        }
    }
    saved.restore();
    return result;
}

//==============================================================================
float AdaptiveOilRenderer::reliefGuideValue (int x, int y) const
{
    if (origImage == nullptr || origImage->pixels == nullptr || x < 0 || y < 0 || x >= origImage->width
        || y >= origImage->height)
        return 0.0f;
    const int w = origImage->width, h = origImage->height;
    auto pixel = [&] (int px, int py) { return origImage->pixels[(size_t) py * (size_t) w + (size_t) px]; };
    const uint32_t centre = pixel (x, y);
    if ((float) PackedArgb::getAlpha (centre) / 255.0f <= 0.001f)
        return 0.0f;

    float largest = 0.0f;
    for (int dy = -2; dy <= 2; dy += 2)
        for (int dx = -2; dx <= 2; dx += 2)
        {
            const int nx = x + dx, ny = y + dy;
            if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h)
                continue;
            const uint32_t n = pixel (nx, ny);
            if ((float) PackedArgb::getAlpha (n) / 255.0f <= 0.001f)
                continue;
            const int d = std::max ({ std::abs ((int) PackedArgb::getRed (n) - (int) PackedArgb::getRed (centre)),
                                      std::abs ((int) PackedArgb::getGreen (n) - (int) PackedArgb::getGreen (centre)),
                                      std::abs ((int) PackedArgb::getBlue (n) - (int) PackedArgb::getBlue (centre)) });
            largest = std::max (largest, (float) d / 255.0f);
        }
    const float h01 = std::clamp ((largest - 0.02f) / 0.08f, 0.0f, 1.0f);
    return h01 * h01 * (3.0f - 2.0f * h01);
}

void AdaptiveOilRenderer::buildReliefGuide()
{
    if (reliefGuide != 0 || origImage == nullptr || origImage->pixels == nullptr
        || ! FieldSettleTargets::fitsTexture (origImage->width, origImage->height) || adaptiveDepthGain (followAmount, adaptive.bleed, reliefBlend) <= 1.0f)
        return;

    const int w = origImage->width, h = origImage->height;
    std::vector<uint8_t> bytes ((size_t) w * (size_t) h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto g = (uint8_t) (255.0f * reliefGuideValue (x, y) + 0.5f);
            std::fill_n (bytes.data() + ((size_t) y * (size_t) w + (size_t) x) * 4, 4, g);
        }

    const auto saved = FormFlowGLState::capture();
    (void) glGetError();
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glActiveTexture (GL_TEXTURE0);
    glGenTextures (1, &reliefGuide);
    glBindTexture (GL_TEXTURE_2D, reliefGuide);
    setLinearClampSampling();
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    if (glGetError() != GL_NO_ERROR)
        deleteTextureName (reliefGuide);
    saved.restore();
}

//==============================================================================
void AdaptiveOilRenderer::finishPasses (SxImageRgbaBytes* image, PixelRect&)
{
    const ScopedGLContext gl;
    buildReliefGuide();
    forgetSettledResults();
    const bool paintReady = hasColorTexture && colorTextureName != 0;
    if ((adaptive.bleed > 0.0f || reliefBlend > 0.0f) && hasTensorImage() && origImage != nullptr && paintReady
        && image != nullptr && image->width > 0 && image->height > 0)
    {
        const int w = image->width, h = image->height;
        std::array<unsigned int, 3> results { 0, 0, 0 };
        if (adaptive.bleed > 0.0f)
            results[0] = runAdaptivePasses (w, h, colorTextureName, 0, adaptive.bleed);
        if (reliefBlend > 0.0f && hasHeightBuffer && heightTextureName != 0)
            results[1] = runAdaptivePasses (w, h, heightTextureName, 1, std::min (reliefBlend, 1.0f));
        if (reliefBlend > 0.0f && hasReliefBuffer && reliefTextureName != 0 && hasReliefStrength())
            results[2] = runAdaptivePasses (w, h, reliefTextureName, 2, std::min (reliefBlend, 1.0f));
        settled = results;
    }
    PixelRect unset;
    SpriteRendererMultiColorDualPassSurfaceNormalBrush::finishPasses (image, unset);
}

unsigned int AdaptiveOilRenderer::getColorTexture() const
{
    return settled[0] != 0 ? settled[0] : SpriteRendererMultiColorDualPassSurfaceNormalBrush::getColorTexture();
}

unsigned int AdaptiveOilRenderer::getHeightTexture() const
{
    return settled[1] != 0 ? settled[1] : SpriteRendererMultiColorDualPassSurfaceNormalBrush::getHeightTexture();
}

unsigned int AdaptiveOilRenderer::getReliefTexture() const
{
    return settled[2] != 0 ? settled[2] : SpriteRendererMultiColorDualPassSurfaceNormalBrush::getReliefTexture();
}

float AdaptiveOilRenderer::reliefDepthGain() const
{
    return reliefGuide != 0 ? adaptiveDepthGain (followAmount, adaptive.bleed, reliefBlend) : 1.0f;
}

float AdaptiveOilRenderer::getCastShadowStrength() const
{
    const float g = reliefDepthGain();
    const float s = castShadowStrength;
    if (g <= 1.0f || depth <= 0.0f || s <= 0.001f)
        return s;
    return std::clamp ((1.0f + (g - 1.0f) * 0.4f * std::clamp (depth, 0.0f, 1.0f)) * s, 0.0f, 1.0f);
}

unsigned int AdaptiveOilRenderer::reliefGuideTexture (float, float, float)
{
    return reliefGuide;
}

void AdaptiveOilRenderer::releaseGLResources()
{
    releasePassTargets();
    deleteTextureName (reliefGuide);
    deleteTextureName (sourceTexture);
    SpriteRendererWetOilBrush::releaseGLResources();
}
