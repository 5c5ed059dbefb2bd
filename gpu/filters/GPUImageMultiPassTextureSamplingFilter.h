#pragma once

#include "gpu/filters/GPUImageTextureSamplingFilter.h"

#include <vector>

/** A texture-sampling filter that runs its shader several times, ping-ponging
    between two framebuffers of the same size: pass 0 reads the input into the
    first, odd passes read the first into the second, even passes the second into
    the first. "filterPass" receives the pass index.

    The result of the last pass is what targets receive and what read-back reads:
    the first texture after an odd number of passes, the second after an even one. */
class GPUImageMultiPassTextureSamplingFilter : public GPUImageTextureSamplingFilter
{
public:
    GPUImageMultiPassTextureSamplingFilter() = default;
    ~GPUImageMultiPassTextureSamplingFilter() override = default;

    /** The texture-sampling set-up, the pass count, pass 0 and the location of "filterPass". */
    virtual void initWithShadersAndPassCount (const juce::String& vertexSource, const juce::String& fragmentSource, int count);

    /** Creates both framebuffers when either is missing, binds the second one and sets the viewport. */
    virtual void setSecondFilterFBO();

    /** Stores the pass count. */
    virtual void setPassCount (int count)             { passCount = count; }

    /** A rectangle of the framebuffer in pixels (x, y from its first column and row). */
    struct PassRect { int x = 0, y = 0, width = 0, height = 0; };

    /** Limits each pass to rectangles: regions[p] lists where pass p draws (an empty
        list: nowhere; a pass past the list: everywhere). Without regions, the default,
        every pass draws the whole frame. A pixel a pass does not draw keeps the cleared
        value, so a caller leaves out only pixels that neither a later pass nor the
        result reads. The pixels drawn are the ones the whole frame would give there. */
    void setPassRegions (std::vector<std::vector<PassRect>> regions) { passRegions = std::move (regions); }

    //==============================================================================
    /** Two textures, LINEAR and CLAMP_TO_EDGE, on unit 1. */
    void createOutputTexture() override;
    /** One framebuffer per texture. */
    void createFilterFBO (GPUSize size) override;
    /** Both framebuffers. */
    void destroyFilterFBO() override;
    /** Both textures. */
    void deleteOutputTexture() override;
    /** Binds the framebuffer that holds the last pass's result. */
    void setOutputFBO() override;
    /** Every pass, then the last result goes to the targets. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;
    /** Hands the texture holding the last pass's result to the target. */
    void passOutputTextureTo (GPUImageInput* target, int index) override;
    /** Re-hands the result texture to every target, then the base's. */
    void updateTargets() override;
    /** Linked program and complete framebuffers. */
    bool isUsable() const override;

    /** The pass count. */
    int getPassCount() const noexcept                 { return passCount; }
    /** The pass the render reached (the pass count after a render). */
    int getCurrentPass() const noexcept               { return currentPass; }
    /** The second ping-pong texture. */
    unsigned int getSecondTexture() const noexcept    { return secondTexture; }
    /** The texture holding the last pass's result. */
    unsigned int resultTexture() const noexcept;

protected:
    int filterPassUniform = -1;
    unsigned int secondTexture = 0;
    unsigned int secondFramebuffer = 0;
    int currentPass = 0;
    int passCount = 1;
    bool secondFramebufferFailed = false;

    /** Sends the stored texel size again (the program may be shared). */
    void sendTexelSize();

    /** Draws the bound quad for the pass: over the whole frame, or in its regions only. */
    void drawPassQuad (int pass);

    std::vector<std::vector<PassRect>> passRegions;

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageMultiPassTextureSamplingFilter)
};
