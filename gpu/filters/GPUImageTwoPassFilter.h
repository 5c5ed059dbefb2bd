#pragma once

#include "gpu/GPUImageFilter.h"

/** A filter of two stages, each with its own program and framebuffer: the first
    stage draws the input into the first framebuffer, the second draws the first
    stage's result (unrotated) into the second framebuffer, whose texture is the
    node's output. Each stage keeps its own name-keyed uniforms. */
class GPUImageTwoPassFilter : public GPUImageFilter
{
public:
    GPUImageTwoPassFilter() = default;
    ~GPUImageTwoPassFilter() override = default;

    /** Both stages with the common vertex stage and the two fragment sources. */
    void initWithFragmentShaders (const juce::String& firstFragment, const juce::String& secondFragment);

    //==============================================================================
    /** The first stage through the filter set-up, the second through
        secondProgramForShaders; looks up the second stage's attributes and texture. */
    virtual void initWithTwoStageShaders (const juce::String& firstVertex, const juce::String& firstFragment,
                                          const juce::String& secondVertex, const juce::String& secondFragment);

    /** The second program, cached under "secondProgram" + the filter name when the
        cache is in use. */
    virtual GLProgram* secondProgramForShaders (const juce::String& vertexSource, const juce::String& fragmentSource);

    /** Links the second program when it is not linked; true when linked. */
    virtual bool linkSecondProgram();

    /** Deletes the second program unless it is shared through the cache. */
    virtual void deleteSecondProgram();

    /** Sets an integer uniform of the second stage by name. */
    virtual void setSecondInteger (int value, const juce::String& name);
    /** Sets a float uniform of the second stage by name. */
    virtual void setSecondFloat (float value, const juce::String& name);
    /** Sets a vec2 uniform of the second stage by name. */
    virtual void setSecondVec2 (GPUSize value, const juce::String& name);
    /** Sends the second stage's stored uniforms to its program. */
    virtual void applySecondUniforms();

    //==============================================================================
    /** The filter release, then the second program. */
    void releaseResources() override;
    /** Both output textures (LINEAR, CLAMP_TO_EDGE). */
    void createOutputTexture() override;
    /** Both output textures. */
    void deleteOutputTexture() override;
    /** The first stage's framebuffer, then the second's at the same size. */
    void createFilterFBO (GPUSize size) override;
    /** Both framebuffers. */
    void destroyFilterFBO() override;
    /** Binds the second framebuffer (read-back reads the node's output). */
    void setOutputFBO() override;
    /** Hands the second stage's texture to the target. */
    void passOutputTextureTo (GPUImageInput* target, int index) override;
    /** First stage, then second stage. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;
    /** Both programs linked and both framebuffers complete. */
    bool isUsable() const override;

    /** The second stage's program; null before set-up. */
    GLProgram* getSecondProgram() const noexcept          { return secondProgram; }
    /** The node's output texture. */
    unsigned int getSecondOutputTexture() const noexcept  { return secondOutputTexture; }
    /** The second stage's stored float uniforms, in send order. */
    const std::vector<std::pair<juce::String, float>>& getSecondFloatUniforms() const noexcept { return secondFloatUniforms; }

protected:
    unsigned int secondOutputTexture = 0;
    GLProgram* secondProgram = nullptr;
    int secondPositionAttribute = 0;
    int secondTextureCoordinateAttribute = 0;
    int secondInputTextureUniform = -1;
    unsigned int secondFramebuffer = 0;
    bool secondFramebufferFailed = false;
    std::vector<std::pair<juce::String, int>> secondIntegerUniforms;
    std::vector<std::pair<juce::String, float>> secondFloatUniforms;
    std::vector<std::pair<juce::String, GPUSize>> secondVec2Uniforms;

    /** Runs the two-stage render repeatCount times (at least once); every run after
        the first reads the second stage's result unrotated. With waitEachRun the GPU
        is waited for after every repeated run. */
    void renderRepeated (const float* vertices, const float* textureCoordinates, unsigned int texture,
                         int repeatCount, bool waitEachRun);

    /** Sends a float to the uniform of both programs at once (each made current in turn). */
    void setFloatInBothPrograms (const juce::String& uniformName, float value);

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageTwoPassFilter)
};
