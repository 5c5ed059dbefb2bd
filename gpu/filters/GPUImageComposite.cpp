/*
 * Blends the incoming image with a second one uploaded from memory. The init methods and setMode
 * differ only in the kernel they pass to initComposite. At render time renderQuad lets prepareDraw
 * open the pass, bind the base and upload the source, and draws only if that succeeds. The source
 * is kept as a bare pointer and read again at each render, so it must stay valid and be set before
 * setupFilterForSize.
 */
#include "gpu/filters/GPUImageComposite.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuFailureLog.h"
#include "gpu/filters/FilterSources.h"
#include "gpu/filters/FilterTextures.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <GLES2/gl2.h>

namespace
{
    void initComposite (GPUImageComposite& filter, const char* fragmentFile)
    {
        filter.initWithShaders (filtersources::file ("Composite.vert"), filtersources::withSwizzle (filtersources::file (fragmentFile)));
    }
}

void GPUImageComposite::init()                   { initComposite (*this, "CompositePlaceholder.frag"); }
void GPUImageOverlay::init()                     { initComposite (*this, "Overlay.frag"); }
void GPUImageOverlayMultiply::init()             { initComposite (*this, "OverlayMultiply.frag"); }
void GPUImageLightenMode::init()                 { initComposite (*this, "Lighten.frag"); }
void GPUImageVividLightColorBurn::init()         { initComposite (*this, "VividLightColorBurn.frag"); }

// This class has no init of its own: the inherited one loads the placeholder kernel, and mode 0
// puts the ramp kernel in its place.
void GPUImageLuminanceRampComposite::setMode (int mode)
{
    if (mode == 0)
        initComposite (*this, "LuminanceRamp.frag");
}

//==============================================================================
void GPUImageComposite::initWithShaders (const juce::String& vertexSource, const juce::String& fragmentSource)
{
    GPUImageFilter::initWithShaders (vertexSource, fragmentSource);
    sourceTextureUniform = program->uniformIndex ("srcImageTexture");
    // The member goes back to 1 at each set-up, so a caller's strength is set afterwards.
    strength = 1.0f;
}

void GPUImageComposite::setStrength (float value)
{
    strength = value;
    setFloat (value, "strength");
}

void GPUImageComposite::setSourceImage (const SxImageRgbaBytes* image)
{
    sourceImage = image;
    setFloat (image != nullptr ? (float) image->width : 0.0f, "srcWidth");
    setFloat (image != nullptr ? (float) image->height : 0.0f, "srcHeight");
}

void GPUImageComposite::setupFilterForSize (GPUSize)
{
    // The output size is ignored: the texel step is that of the source, so a source 200 pixels
    // wide gives 0.005. Leaving early also avoids a division by zero.
    if (program == nullptr || sourceImage == nullptr || sourceImage->width < 1 || sourceImage->height < 1)
        return;
    GPUImageOpenGLESContext::acquire();
    // glUniform1f writes to the program in use, so this must come before the two calls below.
    program->use();
    glUniform1f (program->uniformIndex ("texelWidth"), 1.0f / (float) sourceImage->width);
    glUniform1f (program->uniformIndex ("texelHeight"), 1.0f / (float) sourceImage->height);
}

void GPUImageComposite::deleteOutputTexture()
{
    GPUImageOutput::deleteOutputTexture();
    if (glObjectsAreLive())
        filtertextures::deleteTexture (sourceTexture2);
    // Cleared even when the GL objects are gone, so that the old name is not deleted again later,
    // when it could belong to another texture.
    sourceTexture2 = 0;
}

bool GPUImageComposite::prepareDraw (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    // The pass is opened before the other checks, so a filter that cannot draw still leaves a
    // prepared frame.
    if (! beginQuadPass())
        return false;
    if (! program->isLinked())
        return false;   // reported when the program was built
    if (sourceImage == nullptr || sourceImage->pixels == nullptr || sourceImage->width < 1 || sourceImage->height < 1)
    {
        GpuFailureLog::report (runtimeClassName() + " was rendered without a source image; its frame stays cleared");
        return false;
    }

    useProgramWithInput (texture, 0);
    setClientQuadArrays (positionAttribute, vertices, textureCoordinateAttribute, textureCoordinates);

    // The texture of the previous render is dropped here, so the filter holds at most one source
    // texture however often it renders.
    if (glObjectsAreLive())
        filtertextures::deleteTexture (sourceTexture2);
    sourceTexture2 = filtertextures::createTexture (3);
    glUniform1i (sourceTextureUniform, 3);
    // The upload takes no texture name and fills the one just created on unit 3, so no other
    // texture may be bound in between.
    filtertextures::uploadRgba (sourceImage->pixels, sourceImage->width, sourceImage->height);
    return true;
}

void GPUImageComposite::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    if (prepareDraw (vertices, textureCoordinates, texture))
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
}
