/*
 * Turns a depth field into an 8-bit texture image and a shadow offset, then draws the incoming
 * frame through a kernel that uses both. A set-up call measures the range, fills the image, asks
 * the shading for the offset and builds the program last, because the build sends the offset as
 * uniforms. Each render uploads the stored image to a short-lived texture, so the image must last
 * between renders while the texture need not.
 */
#include "gpu/filters/GPUImageRenderShadowPaper.h"

#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ShaderText.h"
#include "gpu/filters/FilterSources.h"
#include "gpu/filters/FilterTextures.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/SxImageAlphaFloat.h"
#include "shading/SxShading.h"

#include <GLES2/gl2.h>

#include <cmath>

int GPUImageRenderShadowPaper::quantiseDepth (float d, float minimum, float step) noexcept
{
    // A flat field has no step: everything lies at the bottom.
    if (! (step > 0.0f))
        return 0;
    // With minimum 2 and step 0.02, a depth of 4.55 gives 127.5 and is stored as 127.
    const float v = (d - minimum) / step;
    // A quotient that is not finite becomes 0 before the cast, since converting it to int is
    // undefined; plus infinity therefore gives 0, not 255.
    return std::isfinite (v) ? (int) juce::jlimit (0.0f, 255.0f, v) : 0;
}

// Both fields share one minimum and step, so equal bytes in R and G mean equal depths to within a
// step. The second field is read at the same x and y without scaling, and where it does not reach,
// G stays 0.
void GPUImageRenderShadowPaper::fillDepthImage (const SxImageAlphaFloat& first, const SxImageAlphaFloat* second, float minimum, float step)
{
    // At least 1 x 1, so an empty field still yields an image to upload.
    depthImage = sxAdopt (SxImageRgbaBytes::createBlank (juce::jmax (first.width, 1), juce::jmax (first.height, 1)));
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x)
        {
            const auto r = (uint8_t) quantiseDepth (first.getRow (y)[x], minimum, step);
            uint8_t g = 0;
            if (second != nullptr && x < second->width && y < second->height)
                g = (uint8_t) quantiseDepth (second->getRow (y)[x], minimum, step);
            depthImage->pixels[(size_t) y * (size_t) depthImage->width + (size_t) x] = PackedArgb::fromArgb (0, r, g, 0);
        }
}

// Needs the displacement to be final: it is sent here only, not at each render.
void GPUImageRenderShadowPaper::buildProgram (const char* kernelFile, const juce::String& lengthText, float depthScaler)
{
    // The length is part of the shader text, not a uniform, so it has to be filled in before the
    // compile.
    initWithShaders (gpuImageVertexShaderText(),
                     filtersources::withSwizzle (filtersources::file (kernelFile).replace ("HARD_CODED_LENGTH", lengthText)));
    GPUImageOpenGLESContext::acquire();
    if (! program->isLinked())
        return;
    program->use();
    glUniform1f (program->uniformIndex ("minDepth"), 0.0f);
    glUniform1f (program->uniformIndex ("maxDepth"), 1.0f);
    glUniform1f (program->uniformIndex ("depthScaler"), depthScaler);
    glUniform1f (program->uniformIndex ("shadowDisplaceX"), displacement[0]);
    glUniform1f (program->uniformIndex ("shadowDisplaceY"), displacement[1]);
}

void GPUImageRenderShadowPaper::setDepthWithHeightFactor (const SxImageAlphaFloat& depth, const SxShading& shading, int lightIndex,
                                                          float heightFactor, const char* kernelFile)
{
    // The search starts from the opposite ends of -16384 .. 16384, so the field needs at least one
    // value and depths inside that span.
    float low = 16384.0f, high = -16384.0f;
    for (std::size_t i = 0, n = depth.getValueCount(); i < n; ++i)
    {
        low = juce::jmin (low, depth.data[i]);
        high = juce::jmax (high, depth.data[i]);
    }
    const float range = std::abs (high - low);
    // A field from 0.5 to 3.05 has range 2.55 and step 0.01, so 0.5 maps to 0 and 1.755 to 125.
    fillDepthImage (depth, nullptr, low, range / 255.0f);
    displacement = { 0.0f, 0.0f };
    shading.shadowOffset ((float) lightIndex, displacement, range * heightFactor);
    buildProgram (kernelFile, "0", 0.01f);
}

void GPUImageRenderShadowPaper::setDepth (const SxImageAlphaFloat& depth, const SxShading& shading, int lightIndex, float strength)
{
    setDepthWithHeightFactor (depth, shading, lightIndex, 0.1f * strength, "ShadowPaper.frag");
}

void GPUImageDropShadow::setDepth (const SxImageAlphaFloat& depth, const SxShading& shading, int lightIndex, float strength)
{
    // A 2048 x 1024 field gives 2 and a 512 x 512 field 0.5.
    const float sizeFactor = (float) juce::jmax (depth.width, depth.height) / 1024.0f;
    setDepthWithHeightFactor (depth, shading, lightIndex, 0.1f * strength * sizeFactor, "DropShadow.frag");
}

void GPUImageRenderShadowPaperDualDepth::setDepths (const SxImageAlphaFloat& depthA, const SxImageAlphaFloat& depthB,
                                                   const SxShading& shading, int lightIndex, float strength, float scale)
{
    // Only A is measured; depths of B outside A's range clamp to 0 or 255.
    const auto range = depthA.valueRange();
    const float span = std::abs (range[1] - range[0]);
    const float step = span / 255.0f;
    fillDepthImage (depthA, &depthB, range[0], step);
    displacement = { 0.0f, 0.0f };
    shading.shadowOffset ((float) lightIndex, displacement, span * 0.021568628f * strength * scale);

    // About 1 / 255; a flat field (no range) takes that value instead of dividing by zero.
    const float depthScaler = span > 0.0f ? step / span : 1.0f / 255.0f;
    // The quotient step / span is about 1 / 255 whatever the span, so the length text comes out at
    // about 255.
    buildProgram ("ShadowPaperDualDepth.frag", juce::String ((int) (1.0f / depthScaler)), depthScaler);
    if (program != nullptr && program->isLinked())
    {
        // Four depth steps, about 0.0157. No use() is needed, as buildProgram leaves a linked
        // program in use.
        glUniform1f (program->uniformIndex ("depthClosenessCheck"), depthScaler * 4.0f);
        glUniform1f (program->uniformIndex ("closenessAccuracy"), 3.0f);
    }
}

void GPUImageRenderShadowPaper::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    // Returning before the texture is created leaves nothing to delete on this path.
    if (readingBack || program == nullptr)
        return;
    GPUImageOpenGLESContext::acquire();
    unsigned int depthTexture = filtertextures::createTexture (4, true);
    if (depthImage != nullptr)
        filtertextures::uploadRgba (depthImage->pixels, depthImage->width, depthImage->height);
    if (program->isLinked())
    {
        program->use();
        // The sampler takes the unit number, not the texture name.
        glUniform1i (program->uniformIndex ("depthImageTexture"), 4);
    }
    // The depth texture has to stay bound during this draw, so it is deleted only afterwards.
    GPUImageFilter::renderQuad (vertices, textureCoordinates, texture);
    filtertextures::deleteTexture (depthTexture);
}

void GPUImageRenderShadowPaper::deleteOutputTexture()
{
    GPUImageOutput::deleteOutputTexture();
    // A later render uploads no depth until a set-up call fills the image again.
    depthImage.reset();
}
