/*
 * Adds extra textures to a multi-pass filter. Guides are registered once, after build has made the
 * program, and each render then binds them to their units, lets the base class draw, and deletes
 * the textures it uploaded itself.
 */
#include "optional/imaging/gpu/guide/GuideTexturePassFilter.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/filters/FilterTextures.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <GLES2/gl2.h>

void GuideTexturePassFilter::build (const juce::String& vertexSource, const juce::String& fragmentSource, int passes)
{
    initWithShadersAndPassCount (vertexSource, fragmentSource, passes);
    setVec2 ({ 0.0f, 0.0f }, "tileOffset");
}

void GuideTexturePassFilter::addGuideImage (int unit, const juce::String& samplerName, const SxImageRgbaBytes& image, bool nearest)
{
    Guide guide;
    guide.unit = unit;
    // The cast is needed because taking a reference changes the image's count; the filter itself
    // only reads the pixels.
    guide.image = sxRetain (const_cast<SxImageRgbaBytes*> (&image));
    guide.nearest = nearest;
    guides.push_back (std::move (guide));
    setInteger (unit, samplerName);
}

void GuideTexturePassFilter::addGuideTexture (int unit, const juce::String& samplerName, unsigned int texture)
{
    Guide guide;
    guide.unit = unit;
    // The image stays null here, which is how renderQuad tells a borrowed texture from one it must
    // upload.
    guide.texture = texture;
    guides.push_back (std::move (guide));
    setInteger (unit, samplerName);
}

void GuideTexturePassFilter::setTileOffset (float x, float y)
{
    setVec2 ({ x, y }, "tileOffset");
}

void GuideTexturePassFilter::renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture)
{
    if (readingBack || program == nullptr)
        return;
    const ScopedGLContext gl;
    std::vector<unsigned int> uploaded;
    for (const auto& guide : guides)
    {
        if (guide.image != nullptr)
        {
            // The upload names no texture and goes to the one just created, so these two calls
            // must stay together and in this order.
            uploaded.push_back (filtertextures::createTexture (guide.unit, guide.nearest));
            filtertextures::uploadRgba (guide.image->pixels, guide.image->width, guide.image->height);
        }
        else
        {
            glActiveTexture ((GLenum) (GL_TEXTURE0 + guide.unit));
            glBindTexture (GL_TEXTURE_2D, guide.texture);
        }
    }
    // The guides must stay bound until the base class has drawn, so deletion comes after this
    // call.
    GPUImageMultiPassTextureSamplingFilter::renderQuad (vertices, textureCoordinates, texture);
    for (auto& name : uploaded)
        filtertextures::deleteTexture (name);
    // The loop leaves the last guide's unit active; going back to unit 0 keeps later texture binds
    // from landing there.
    glActiveTexture (GL_TEXTURE0);
}
