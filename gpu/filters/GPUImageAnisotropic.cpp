/*
 * Smooths an image along directions computed on the CPU from a tensor field and handed to the
 * shader as byte textures. The multi-angle filter draws one pass per angle, alternating between
 * two textures, and currentPass tells the output methods which of them holds the result. The
 * single-pass filter draws once and leaves the turning to a start angle uniform. For both,
 * setTensorField comes before rendering because it builds the program; the multi-angle filter also
 * needs setSourcePixels, or its render ends without drawing.
 */
#include "gpu/filters/GPUImageAnisotropic.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuFailureLog.h"
#include "gpu/filters/FilterSources.h"
#include "gpu/filters/FilterTextures.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/raster/SxImageRgbaFloat.h"

#include <GLES2/gl2.h>

#include <cmath>

// Multiplies each tensor by the unit vector of the angle and scales the result to a length of
// about 1.1, stored as 64 byte steps per unit around 128. At 0 degrees a tensor with a = 1 and b =
// 0 gives (1, 0), so A becomes 1.1 x 64 + 128 = 198 and R stays 128.
SxRef<SxImageRgbaBytes> GPUImageAnisotropic::directionImageOf (const SxImageRgbaFloat& tensors, float degrees)
{
    // At least 1 x 1, so even an empty field yields an image that can be uploaded.
    SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (juce::jmax (tensors.width, 1), juce::jmax (tensors.height, 1)));
    if (tensors.pixels == nullptr)
        return image;
    const float theta = (float) ((double) degrees * juce::MathConstants<double>::pi / 180.0);
    const float c = std::cos (theta), s = std::sin (theta);
    // Truncates to a byte; a value that is not finite becomes 128, no step, since converting it to
    // int would be undefined.
    auto toByte = [] (float v) { return (uint8_t) juce::jlimit (0, 255, std::isfinite (v) ? (int) v : 128); };
    for (int i = 0, n = tensors.width * tensors.height; i < n; ++i)
    {
        const float* t = tensors.pixels[i].v;
        const float wx = c * t[1] + t[2] * s;
        const float wy = s * t[3] + t[2] * c;
        // The small constant keeps the length above zero, so a zero tensor ends at exactly 128 in
        // both bytes instead of dividing by zero.
        const double len = std::sqrt ((double) wx * wx + 1.0e-5 + (double) wy * wy);
        const float k = (float) (1.1 / len);
        image->pixels[i] = PackedArgb::fromArgb (toByte (k * wx * 64.0f + 128.0f), toByte (k * wy * 64.0f + 128.0f), 0, 0);
    }
    return image;
}

juce::String GPUImageAnisotropic::walkBoundText (float amplitude, float precision)
{
    // A bound that is no number (negative amplitude) or below one step walks one step.
    const float bound = std::sqrt (2.0f * amplitude) * precision;
    // Amplitude 8 with precision 2 gives sqrt(16) x 2 = 8 steps. An infinite bound also falls back
    // to 1, not to the cap of 1000.
    return filtersources::glslFloatText (std::isfinite (bound) ? juce::jlimit (1.0f, 1000.0f, bound) : 1.0f);
}

SxRef<SxImageRgbaBytes> GPUImageAnisotropic::directionImage (float degrees) const
{
    if (tensorField == nullptr)
        return sxAdopt (SxImageRgbaBytes::createBlank (1, 1));
    return directionImageOf (*tensorField, degrees);
}

void GPUImageAnisotropic::setTensorField (const SxImageRgbaFloat* tensors, float newAmplitude, float, float newAngleStep, float newPrecision)
{
    tensorField = tensors;
    amplitude = newAmplitude;
    angleStep = newAngleStep;
    precision = newPrecision;
    // A step of 30 degrees gives 12 passes and 50 gives 7, as the fraction is dropped. Zero,
    // negative or NaN steps give one pass, and tiny steps stop at 3600.
    const float count = 360.0f / newAngleStep;
    passCount = (std::isfinite (count) && count >= 1.0f) ? (int) juce::jmin (count, 3600.0f) : 1;
    // The walk bound is written into the shader text, so a change of amplitude or precision needs
    // a new program, not just a new uniform.
    initWithShaders (filtersources::file ("HighpPassthrough.vert"),
                     filtersources::withSwizzle (filtersources::file ("AnisotropicMultiAngle.frag")
                                                     .replace ("HARD_CODED_LENGTH", walkBoundText (amplitude, precision))));
    currentPass = 0;
}

void GPUImageAnisotropic::setSourcePixels (const uint8_t* pixels, int width, int height)
{
    sourcePixels = pixels;
    sourceWidth = width;
    sourceHeight = height;
}

void GPUImageAnisotropic::createOutputTexture()
{
    GPUImageOpenGLESContext::acquire();
    // Both textures use NEAREST, so reading one back does not blend neighbouring texels.
    outputTexture = filtertextures::createTexture (1, true);
    secondTexture = filtertextures::createTexture (1, true);
    glBindTexture (GL_TEXTURE_2D, 0);
    noteGlObjectsMade();
}

void GPUImageAnisotropic::createFilterFBO (GPUSize size)
{
    glActiveTexture (GL_TEXTURE1);
    // The single | runs both calls even if the first fails. With || the second framebuffer would
    // stay 0 and setSecondFilterFBO would rebuild the pair on its next call.
    framebufferFailed = ! filtertextures::createFramebufferForTexture (framebuffer, outputTexture, size)
                      | ! filtertextures::createFramebufferForTexture (secondFramebuffer, secondTexture, size);
    noteGlObjectsMade();
}

void GPUImageAnisotropic::destroyFilterFBO()
{
    GPUImageFilter::destroyFilterFBO();
    // The second framebuffer is private to this class, so it has to be released here besides the
    // base class's own clean-up.
    if (secondFramebuffer != 0 && glObjectsAreLive())
        filtertextures::deleteFramebuffer (secondFramebuffer);
    secondFramebuffer = 0;
}

void GPUImageAnisotropic::deleteOutputTexture()
{
    GPUImageOpenGLESContext::acquire();
    if (glObjectsAreLive())
    {
        filtertextures::deleteTexture (outputTexture);
        filtertextures::deleteTexture (secondTexture);
    }
    outputTexture = secondTexture = 0;
}

void GPUImageAnisotropic::setupFilterForSize (GPUSize size)
{
    if (program == nullptr || ! program->isLinked() || size.isEmpty())
        return;
    program->use();
    glUniform1f (program->uniformIndex ("texelWidth"), 1.0f / size.width);
    glUniform1f (program->uniformIndex ("texelHeight"), 1.0f / size.height);
}

void GPUImageAnisotropic::setSecondFilterFBO()
{
    const GPUSize size = framebufferSize();
    if (size.isEmpty())
        return;
    if (framebuffer == 0 || secondFramebuffer == 0)
    {
        // createFilterFBO generates both framebuffers, so a surviving one is destroyed first or
        // its name would be lost. The rebuild also reallocates both textures, which discards
        // earlier results.
        destroyFilterFBO();
        createFilterFBO (size);
        setupFilterForSize (size);
    }
    glBindFramebuffer (GL_FRAMEBUFFER, secondFramebuffer);
    glViewport (0, 0, size.pixelWidth(), size.pixelHeight());
}

void GPUImageAnisotropic::setOutputFBO()
{
    // After 12 passes currentPass is 12 and the last pass 11, which is odd and lies in the second
    // texture. Before a render it counts as pass 0, the first texture.
    const int lastPass = juce::jmax (currentPass, 1) - 1;
    if (lastPass % 2 == 1)
        setSecondFilterFBO();
    else
        setFilterFBO();
}

void GPUImageAnisotropic::passOutputTextureTo (GPUImageInput* target, int index)
{
    // Must use the same parity rule as setOutputFBO, or the target would get the texture of the
    // pass before the last.
    const int lastPass = juce::jmax (currentPass, 1) - 1;
    if (target != nullptr)
        target->setInputTexture (lastPass % 2 == 1 ? secondTexture : outputTexture, index);
}

void GPUImageAnisotropic::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    if (! beginQuadPass())
        return;
    // Reset before the early returns, so a frame that is not drawn still maps to the first
    // texture.
    currentPass = 0;
    if (! program->isLinked())
        return;   // reported when the program was built
    if (sourcePixels == nullptr || sourceWidth < 1 || sourceHeight < 1)
    {
        GpuFailureLog::report ("multi-angle smoothing was rendered without source pixels; its frame stays cleared");
        return;
    }

    program->use();
    applyUniforms();
    // Uploaded once and left bound on unit 3 for all passes; the units used inside the loop are 2
    // and 4.
    unsigned int sourceTexture3 = filtertextures::createTexture (3);
    filtertextures::uploadRgba (sourcePixels, sourceWidth, sourceHeight);
    glUniform1i (program->uniformIndex ("srcImageTexture"), 3);
    glUniform1f (program->uniformIndex ("totalPasses"), (float) passCount);
    // The same formula as the bound in the shader text but without its limits: a negative
    // amplitude gives 0 here and 1 there.
    glUniform1f (program->uniformIndex ("gauss_prec"), std::sqrt (juce::jmax (0.0f, 2.0f * amplitude)) * precision);
    const GPUSize size = framebufferSize();

    for (int pass = 0; pass < passCount; ++pass)
    {
        // Pass 0 binds no framebuffer in this loop and draws into the one current after
        // beginQuadPass.
        currentPass = pass;
        unsigned int input = texture;
        const float* coordinates = textureCoordinates;
        if (pass > 0)
        {
            // Odd passes read the first texture and write the second, even ones the reverse,
            // because sampling a texture while drawing into it is undefined in GL.
            if (pass % 2 == 1)
            {
                setSecondFilterFBO();
                input = outputTexture;
            }
            else
            {
                setFilterFBO();
                input = secondTexture;
            }
            // From the second pass on the input is this filter's own output, so the caller's
            // coordinates apply only once and a rotation is not repeated.
            coordinates = textureCoordinatesForRotation (0);
            // The target still holds the result from two passes earlier.
            glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
            glClear (GL_COLOR_BUFFER_BIT);
        }
        program->use();
        setupFilterForSize (size);
        glUniform1f (program->uniformIndex ("firstPass"), pass == 0 ? 1.0f : 0.0f);
        glActiveTexture (GL_TEXTURE2);
        glBindTexture (GL_TEXTURE_2D, input);
        glUniform1i (inputTextureUniform, 2);

        // With a step of 30 degrees, pass 3 uses 90 degrees, where the direction is (b, c). The
        // whole field is recomputed on the CPU for each pass.
        const auto directions = directionImage ((float) pass * angleStep);
        // createTexture leaves unit 4 active and the texture bound, which the upload on the next
        // line relies on.
        unsigned int directionTexture = filtertextures::createTexture (4);
        filtertextures::uploadRgba (directions->pixels, directions->width, directions->height);
        glUniform1i (program->uniformIndex ("tensorImageTexture"), 4);

        setClientQuadArrays (positionAttribute, vertices, textureCoordinateAttribute, coordinates);
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
        // Blocks until the GPU has finished this pass, before its direction texture is deleted.
        glFinish();
        filtertextures::deleteTexture (directionTexture);
    }
    // Set to the count, not the last index, because the output methods subtract one.
    currentPass = passCount;
    filtertextures::deleteTexture (sourceTexture3);
}

//==============================================================================
void GPUImageAnisotropicSinglePass::setTensorField (const SxImageRgbaFloat* tensors, float newAmplitude, float, float newPrecision,
                                                    float newStartAngle)
{
    tensorField = tensors;
    amplitude = newAmplitude;
    precision = newPrecision;
    startAngle = newStartAngle;
    // The unnamed step length is ignored; only amplitude and precision shape the walk bound.
    initWithShaders (filtersources::file ("HighpPassthrough.vert"),
                     filtersources::withSwizzle (filtersources::file ("AnisotropicSinglePass.frag")
                                                     .replace ("HARD_CODED_LENGTH", GPUImageAnisotropic::walkBoundText (amplitude, precision))));
}

void GPUImageAnisotropicSinglePass::createOutputTexture()
{
    GPUImageOpenGLESContext::acquire();
    outputTexture = filtertextures::createTexture (1, true);
    glBindTexture (GL_TEXTURE_2D, 0);
    noteGlObjectsMade();
}

void GPUImageAnisotropicSinglePass::setupFilterForSize (GPUSize size)
{
    if (program == nullptr || ! program->isLinked() || size.isEmpty())
        return;
    program->use();
    glUniform1f (program->uniformIndex ("texelWidth"), 1.0f / size.width);
    glUniform1f (program->uniformIndex ("texelHeight"), 1.0f / size.height);
}

void GPUImageAnisotropicSinglePass::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    if (! beginQuadPass())
        return;
    if (! program->isLinked())
        return;
    useProgramWithInput (texture);
    setupFilterForSize (framebufferSize());
    // At angle 0 the direction is the tensor's first column (a, b); startAngle reaches the shader
    // separately.
    const auto directions = tensorField != nullptr ? GPUImageAnisotropic::directionImageOf (*tensorField, 0.0f)
                                                   : sxAdopt (SxImageRgbaBytes::createBlank (1, 1));
    // 128 in both bytes is what directionImageOf writes for a zero tensor, so a missing field
    // means no step.
    if (tensorField == nullptr)
        directions->fill (PackedArgb::fromArgb (128, 128, 0, 0));
    unsigned int directionTexture = filtertextures::createTexture (3);
    filtertextures::uploadRgba (directions->pixels, directions->width, directions->height);
    glUniform1i (program->uniformIndex ("tensorImageTexture"), 3);
    glUniform1f (program->uniformIndex ("gauss_prec"), std::sqrt (juce::jmax (0.0f, 2.0f * amplitude)) * precision);
    glUniform1f (program->uniformIndex ("startAngle"), startAngle);
    setClientQuadArrays (positionAttribute, vertices, textureCoordinateAttribute, textureCoordinates);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
    filtertextures::deleteTexture (directionTexture);
}
