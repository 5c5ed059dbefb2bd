#pragma once

#include "gpu/filters/GPUImageMultiPassTextureSamplingFilter.h"

#include "core/system/SxSmartPtr.h"

#include <vector>

class SxImageRgbaBytes;

/** A multi-pass texture-sampling filter that reads companion textures besides its
    input: guide images it uploads at every render onto their own texture units (and
    deletes after the draw), and textures made elsewhere that it only binds. Its
    uniform "tileOffset" places the tile in the whole image (pixels of the tile's
    top-left corner), so programs that draw from the absolute position (noise,
    per-pixel random offsets) give the same pixels in any tiling. */
class GuideTexturePassFilter : public GPUImageMultiPassTextureSamplingFilter
{
public:
    GuideTexturePassFilter() = default;
    ~GuideTexturePassFilter() override = default;

    /** Builds the program (vertex and fragment text) with the pass count and sets
        "tileOffset" to (0, 0). */
    void build (const juce::String& vertexSource, const juce::String& fragmentSource, int passes);

    /** Uploads the image onto the unit at every render and sets the sampler uniform
        to the unit. The filter keeps a reference to the image. */
    void addGuideImage (int unit, const juce::String& samplerName, const SxImageRgbaBytes& image, bool nearest = false);

    /** Binds a texture made elsewhere (not owned, not deleted) onto the unit at every
        render and sets the sampler uniform to the unit. */
    void addGuideTexture (int unit, const juce::String& samplerName, unsigned int texture);

    /** Sets "tileOffset" to the tile's top-left pixel in the whole image. */
    void setTileOffset (float x, float y);

    /** Binds the guides, then every pass of the base; uploaded guides are deleted after. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;

private:
    struct Guide
    {
        int unit = 0;
        SxRef<SxImageRgbaBytes> image;   ///< uploaded at every render, or null
        unsigned int texture = 0;        ///< bound as it is when there is no image
        bool nearest = false;
    };
    std::vector<Guide> guides;

    JUCE_DECLARE_NON_COPYABLE (GuideTexturePassFilter)
};
