/*
 * Runs multi-pass smoothing guided by an orientation image that is uploaded for each render and
 * deleted afterwards. setTensorImage must come first, since it builds the program and looks up the
 * sampler that bindTensorTexture points at unit 4. Edge flow changes the shader and pass count but
 * shares the render path.
 */
#include "gpu/filters/GPUImageAnisotropicSmooth.h"

#include "gpu/GLProgram.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ShaderText.h"
#include "gpu/filters/FilterSources.h"
#include "gpu/filters/FilterTextures.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <GLES2/gl2.h>

juce::String GPUImageAnisotropicSmooth::fragmentTextFor (const char* file, float length, float docScale)
{
    // Length and scale become constants in the shader text, so new values need another
    // setTensorImage call.
    const juce::String body = filtersources::file (file).replace ("HARD_CODED_LENGTH", filtersources::wholeLengthText (length));
    return filtersources::withColourSpace (body).replace ("DOC_SCALE", filtersources::twoDecimalsText (docScale));
}

void GPUImageAnisotropicSmooth::setTensorImage (const SxImageRgbaBytes* tensor, float length, float docScale)
{
    tensorImage = tensor;
    initWithShaders (gpuImageVertexShaderText(), fragmentTextFor ("AnisotropicSmooth.frag", length, docScale));
    tensorTextureUniform = program->uniformIndex ("tensorImageTexture");
}

// The caller owns the returned texture and must delete it after drawing.
unsigned int GPUImageAnisotropicSmooth::bindTensorTexture()
{
    const unsigned int texture = filtertextures::createTexture (4);
    if (program != nullptr && program->isLinked())
    {
        program->use();
        glUniform1i (tensorTextureUniform, 4);
    }
    if (tensorImage != nullptr && tensorImage->pixels != nullptr && tensorImage->width > 0 && tensorImage->height > 0)
    {
        filtertextures::uploadRgba (tensorImage->pixels, tensorImage->width, tensorImage->height);
    }
    else
    {
        // A single texel of zero bytes keeps the sampler on a complete texture when there is no
        // usable image.
        const std::uint32_t noFlow = 0;
        filtertextures::uploadRgba (&noFlow, 1, 1);
    }
    return texture;
}

void GPUImageAnisotropicSmooth::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    // Leaves before a texture is created, so nothing needs deleting.
    if (readingBack)
        return;
    GPUImageOpenGLESContext::acquire();
    unsigned int tensorTexture = bindTensorTexture();
    GPUImageMultiPassTextureSamplingFilter::renderQuad (vertices, textureCoordinates, texture);
    glActiveTexture (GL_TEXTURE4);
    glBindTexture (GL_TEXTURE_2D, 0);
    filtertextures::deleteTexture (tensorTexture);
}

void GPUImageEdgeFlow::setTensorImage (const SxImageRgbaBytes* tensor, float length, int passes, float docScale)
{
    tensorImage = tensor;
    initWithShadersAndPassCount (gpuImageVertexShaderText(), fragmentTextFor ("EdgeFlow.frag", length, docScale), passes);
    // Looked up again because uniform locations belong to one linked program.
    tensorTextureUniform = program->uniformIndex ("tensorImageTexture");
}
