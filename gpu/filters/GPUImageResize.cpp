/*
 * Draws the caller's pixels, not the arriving frame, into the output. setSource only stores its
 * arguments, so it has to come before setupFilterForSize, which derives the scale and sends the
 * uniforms from them. Each render then uploads the pixels afresh and draws one quad.
 */
#include "gpu/filters/GPUImageResize.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/filters/FilterSources.h"
#include "gpu/filters/FilterTextures.h"

#include <GLES2/gl2.h>

void GPUImageResize::init()
{
    initWithShaders (filtersources::file ("HighpPassthrough.vert"), filtersources::withSwizzle (filtersources::file ("Resize.frag")));
}

// Only the pointer is kept, so the pixels must stay alive and in place until the last render.
void GPUImageResize::setSource (const uint8_t* pixels, int width, int height, int type)
{
    sourcePixels = pixels;
    sourceWidth = width;
    sourceHeight = height;
    resizeType = type;
}

void GPUImageResize::setupFilterForSize (GPUSize size)
{
    // A 1000 pixel wide source drawn 500 wide gives 0.5. It is set before the early return, so
    // samplesNearest() follows the new size even without a linked program.
    scale = sourceWidth > 0 ? size.width / (float) sourceWidth : 1.0f;
    if (program == nullptr || ! program->isLinked() || sourceWidth < 1 || sourceHeight < 1)
        return;
    GPUImageOpenGLESContext::acquire();
    program->use();
    glUniform1f (program->uniformIndex ("texelWidth"), 1.0f / (float) sourceWidth);
    glUniform1f (program->uniformIndex ("texelHeight"), 1.0f / (float) sourceHeight);
    glUniform1f (program->uniformIndex ("srcWidth"), (float) sourceWidth);
    glUniform1f (program->uniformIndex ("srcHeight"), (float) sourceHeight);
    glUniform1f (program->uniformIndex ("scale"), scale);
    glUniform1i (program->uniformIndex ("resizeType"), resizeType);
}

void GPUImageResize::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    if (! beginQuadPass())
        return;
    if (! program->isLinked() || sourcePixels == nullptr || sourceWidth < 1 || sourceHeight < 1)
        return;

    useProgramWithInput (texture);
    // The texture of the previous render is released here, so at most one is held between renders.
    if (glObjectsAreLive())
        filtertextures::deleteTexture (sourceTexture3);
    sourceTexture3 = filtertextures::createTexture (3, samplesNearest());
    filtertextures::uploadRgba (sourcePixels, sourceWidth, sourceHeight);
    glUniform1i (program->uniformIndex ("srcImageTexture"), 3);
    setClientQuadArrays (positionAttribute, vertices, textureCoordinateAttribute, textureCoordinates);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
}

void GPUImageResize::deleteOutputTexture()
{
    GPUImageOutput::deleteOutputTexture();
    if (glObjectsAreLive())
        filtertextures::deleteTexture (sourceTexture3);
    // Cleared even when the GL objects are gone, so no stale name is kept.
    sourceTexture3 = 0;
}
