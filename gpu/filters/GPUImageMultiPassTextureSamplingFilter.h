#pragma once

#include "gpu/filters/GPUImageTextureSamplingFilter.h"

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

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageMultiPassTextureSamplingFilter)
};
