#pragma once

#include "gpu/GPUImageFilter.h"

/** A filter with two inputs: input 0 arrives as usual (texture unit 2), input 1 is
    bound on unit 3 as "inputImageTexture2" with its own rotation, read through the
    varying "textureCoordinate2". Only input 0 drives the frame size. */
class GPUImageTwoInputFilter : public GPUImageFilter
{
public:
    GPUImageTwoInputFilter() = default;
    ~GPUImageTwoInputFilter() override = default;

    /** The two-input vertex stage with the fragment. */
    void initWithFragmentShader (const juce::String& fragmentSource) override;
    /** The filter set-up, then the second coordinate attribute and texture uniform. */
    void initWithShaders (const juce::String& vertexSource, const juce::String& fragmentSource) override;
    /** The base's two attributes and "inputTextureCoordinate2" (index 2). */
    void bindAttributes() override;

    /** 1 once the first texture has arrived, else 0. */
    int nextFreeInputIndex() override                { return hasFirstTexture ? 1 : 0; }
    /** Index 0 is the first texture, any other the second. */
    void setInputTexture (unsigned int texture, int inputIndex) override;
    /** Only index 0 counts; a zero size there forgets the first texture. */
    void setInputSize (GPUSize size, int inputIndex) override;
    /** Index 0 sets the first rotation, any other the second. */
    void setInputRotation (int mode, int inputIndex) override;
    /** Modes 1, 2 and 5 exchange width and height. */
    GPUSize rotatedSize (GPUSize size, int inputIndex) override;
    /** The base's draw plus the second texture on unit 3. */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;

    /** The second input's texture. */
    unsigned int getSecondTexture() const noexcept   { return secondTexture; }
    /** The second input's rotation mode. */
    int getSecondRotationMode() const noexcept       { return secondRotationMode; }

protected:
    int secondTextureCoordinateAttribute = -1;
    int secondInputTextureUniform = -1;
    unsigned int secondTexture = 0;
    int secondRotationMode = 0;
    bool hasFirstTexture = false;

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageTwoInputFilter)
};
