/*
 * Holds two separate filters. GPUImageContrast sharpens against a second image: its setters store
 * and record values, setupFilterForSize sends them, and renderQuad uploads the bytes again for
 * each draw. GPUImageContrastFilter needs one uniform, which setContrast sends directly.
 */
#include "gpu/filters/GPUImageContrast.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ShaderText.h"
#include "gpu/filters/FilterSources.h"
#include "gpu/filters/FilterTextures.h"

#include <GLES2/gl2.h>

void GPUImageContrast::init()
{
    initWithShaders (filtersources::file ("Composite.vert"), filtersources::withSwizzle (filtersources::file ("SharpenAgainstImage.frag")));
    program->addAttribute ("srcTextureCoordinate");
}

void GPUImageContrast::setSource (const uint8_t* pixels, int width, int height)
{
    // Only the pointer is kept, so the bytes must stay valid and unmoved until the last render
    // that uses them.
    sourcePixels = pixels;
    sourceWidth = width;
    sourceHeight = height;
    setFloat ((float) width, "srcWidth");
    setFloat ((float) height, "srcHeight");
}

void GPUImageContrast::setIntensity (float value)
{
    intensity = value;
    setFloat (value, "intensity");
}

void GPUImageContrast::setupFilterForSize (GPUSize)
{
    if (program == nullptr || ! program->isLinked())
        return;
    GPUImageOpenGLESContext::acquire();
    program->use();
    // The step belongs to the second image, not to the output: 400 pixels give 0.0025. A size of 0
    // gives a step of 0 instead of a division by zero.
    glUniform1f (program->uniformIndex ("texelWidth"), sourceWidth > 0 ? 1.0f / (float) sourceWidth : 0.0f);
    glUniform1f (program->uniformIndex ("texelHeight"), sourceHeight > 0 ? 1.0f / (float) sourceHeight : 0.0f);
    glUniform1f (program->uniformIndex ("srcWidth"), (float) sourceWidth);
    glUniform1f (program->uniformIndex ("srcHeight"), (float) sourceHeight);
    glUniform1f (program->uniformIndex ("intensity"), intensity);
}

void GPUImageContrast::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    if (! beginQuadPass())
        return;
    // Checked after the pass has been opened, so the frame is prepared even when nothing is drawn.
    if (! program->isLinked() || sourcePixels == nullptr || sourceWidth < 1 || sourceHeight < 1)
        return;

    useProgramWithInput (texture);
    setClientQuadArrays (positionAttribute, vertices, textureCoordinateAttribute, textureCoordinates);
    if (glObjectsAreLive())
        filtertextures::deleteTexture (secondImageTexture);
    // The order matters: the previous texture is released, a new one is created on unit 3, and the
    // upload then fills it before the draw samples it.
    secondImageTexture = filtertextures::createTexture (3);
    glUniform1i (program->uniformIndex ("srcImageTexture"), 3);
    filtertextures::uploadRgba (sourcePixels, sourceWidth, sourceHeight);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
}

void GPUImageContrast::deleteOutputTexture()
{
    GPUImageOutput::deleteOutputTexture();
    if (glObjectsAreLive())
        filtertextures::deleteTexture (secondImageTexture);
    secondImageTexture = 0;
}

//==============================================================================
void GPUImageContrastFilter::init()
{
    initWithFragmentShader (filtersources::withSwizzle (filtersources::file ("Contrast.frag")));
    // Follows the kernel because setContrast writes to the linked program. It also resets the
    // contrast at each init; at 2, a channel of 0.75 becomes 1.0 and one of 0.25 becomes 0.
    setContrast (2.0f);
}

void GPUImageContrastFilter::setContrast (float value)
{
    // Stored before the program check, so getContrast returns the new value even when there is no
    // linked program to send it to.
    contrast = value;
    GPUImageOpenGLESContext::acquire();
    if (program == nullptr || ! program->isLinked())
        return;
    program->use();
    glUniform1f (program->uniformIndex ("contrast"), value);
}
