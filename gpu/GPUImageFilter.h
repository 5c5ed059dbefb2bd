#pragma once

#include "gpu/GPUImageOutput.h"

#include <juce_core/juce_core.h>

#include <array>
#include <utility>

class GLProgram;

/** A filter-graph node that runs one shader program over a full-screen quad, from
    the texture it receives (on texture unit 2) into its own framebuffer, and hands
    its output texture on to its targets.

    Lifecycle: construct, choose program sharing (setUseProgramCache, setFilterName,
    setCheckFragmentSource), init (or initWithFragmentShader / initWithShaders),
    connect, process frames, releaseResources, delete. Uniform values are held by
    name and sent before every draw.

    Failures are not silent: a program that does not link and a framebuffer that is
    not complete are reported through GpuFailureLog, and isUsable() says whether the
    filter can produce pixels. */
class GPUImageFilter : public GPUImageOutput
{
public:
    /** Every field zero, null, false or empty. */
    GPUImageFilter() = default;

    /** Frees memory only (see GPUImageOutput). */
    ~GPUImageFilter() override = default;

    //==============================================================================
    /** Draws the quad from the source texture, waits for the GPU, passes the frame on. */
    void processFrame() override;

    /** Stores the source texture (the index is ignored). */
    void setInputTexture (unsigned int texture, int inputIndex) override;

    /** 0. */
    int nextFreeInputIndex() override                  { return 0; }

    /** Takes a new frame size and rebuilds the framebuffer; ignored while reading back
        or when the size is unchanged. */
    void setInputSize (GPUSize size, int inputIndex) override;

    /** Stores the rotation mode of the input. */
    void setInputRotation (int mode, int inputIndex) override;

    /** (0, 0). */
    GPUSize maxOutputSize() override                   { return {}; }

    /** Passes the call on to every target. */
    void finishProcessing() override;

    /** False. */
    bool ignoresUpdates() override                     { return false; }

    //==============================================================================
    /** Forgets the targets and deletes the output texture, the framebuffer and the
        program (a cached program stays in the cache). */
    void releaseResources() override;

    /** (0, 0) clears the forced size; any other size becomes the input size. */
    void forceProcessingAtSize (GPUSize size) override;

    /** (0, 0) clears the forced size; any other size is recorded as the maximum. */
    void forceMaximumSize (GPUSize size) override;

    /** Reads the framebuffer into the process-wide read-back buffer (rows bottom-up as
        GL stores them, which is image row order here); pair with releasePixels(). */
    const uint8_t* readPixels (int& outRowBytes) override;

    /** Frees the read-back buffer and ends the read-back. */
    void releasePixels() override;

    /** Reads the framebuffer into the image: framebuffer row y becomes image row y;
        an image smaller or larger than the framebuffer receives the common part. */
    bool readPixelsIntoImage (SxImageRgbaBytes* image) override;

    /** Reads the framebuffer into a caller's pixel buffer of the given size (row bytes
        width * 4), clipped to the common part as readPixelsIntoImage does. */
    bool readPixelsIntoBuffer (uint8_t* pixels, int width, int height);

    //==============================================================================
    /** Builds the program from the common vertex shader and the fragment source. */
    virtual void initWithFragmentShader (const juce::String& fragmentSource);

    /** Builds (or takes from the cache) and links the program and looks up the
        standard attributes and the input texture uniform. */
    virtual void initWithShaders (const juce::String& vertexSource, const juce::String& fragmentSource);

    /** The program for the two sources, through the program cache when enabled. */
    virtual GLProgram* programForShaders (const juce::String& vertexSource, const juce::String& fragmentSource);

    /** Links the program when it is not linked yet; true when linked. */
    virtual bool link();

    /** Deletes the program unless it is shared through the cache. */
    virtual void deleteProgram();

    /** Binds "position" (0) and "inputTextureCoordinate" (1). */
    virtual void bindAttributes();

    /** Computes size-dependent uniforms; nothing here. */
    virtual void setupFilterForSize (GPUSize size);

    /** The size as seen after the input's rotation; unchanged here. */
    virtual GPUSize rotatedSize (GPUSize size, int inputIndex);

    /** The point (0..1) mapped by a rotation mode (see the rotation table). */
    virtual std::pair<float, float> rotatedPoint (std::pair<float, float> point, int mode);

    /** Destroys the framebuffer and sets it up again at the input size. */
    virtual void resetFramebuffer();

    /** The size of the framebuffer: the input size. */
    virtual GPUSize framebufferSize();

    /** Creates the framebuffer with the output texture as colour attachment. */
    virtual void createFilterFBO (GPUSize size);

    /** Deletes the framebuffer. */
    virtual void destroyFilterFBO();

    /** Creates the framebuffer if needed, binds it and sets the viewport. */
    virtual void setFilterFBO();

    /** Binds the framebuffer that read-back reads. */
    virtual void setOutputFBO();

    /** Adopts a framebuffer and texture made elsewhere; returns 0. */
    virtual int setExternalFramebuffer (unsigned int framebuffer, unsigned int texture, GPUSize size);

    /** Draws a triangle strip of four vertices with the texture on unit 2. */
    virtual void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture);

    /** Hands the output size to every target and lets it process the frame. */
    virtual void updateTargets();

    /** The size of the frame this node outputs: the input size. */
    virtual GPUSize outputFrameSize();

    /** The colour the framebuffer is cleared to before each draw. */
    virtual void setBackgroundColor (float r, float g, float b, float a);

    /** Sets an integer uniform by name (sent before every draw). */
    virtual void setInteger (int value, const juce::String& name);

    /** Sets a float uniform by name (sent before every draw). */
    virtual void setFloat (float value, const juce::String& name);

    /** Sets a vec2 uniform by name from a size (sent before every draw). */
    virtual void setVec2 (GPUSize value, const juce::String& name);

    /** Sends every stored uniform to the program, in the order they were set. */
    virtual void applyUniforms();

    //==============================================================================
    /** Shares the program through the process-wide cache. */
    void setUseProgramCache (bool shouldUse) noexcept           { useProgramCache = shouldUse; }

    /** The cache key; when empty the class name is used. */
    void setFilterName (const juce::String& name)               { filterName = name; }

    /** Rebuilds a cached program whose fragment source differs from the requested one. */
    void setCheckFragmentSource (bool shouldCheck) noexcept     { checkFragmentSource = shouldCheck; }

    /** The cache key (the class name once a program was requested). */
    const juce::String& getFilterName() const noexcept          { return filterName; }

    /** The filter's program; null before init. */
    GLProgram* getProgram() const noexcept                      { return program; }

    /** The framebuffer name; 0 when there is none. */
    unsigned int getFramebuffer() const noexcept                { return framebuffer; }

    /** The texture received from the source. */
    unsigned int getSourceTexture() const noexcept              { return sourceTexture; }

    /** True between readPixels and releasePixels. */
    bool isReadingBack() const noexcept                         { return readingBack; }

    /** True when the program linked and the framebuffer (if made) is complete. */
    virtual bool isUsable() const;

    /** The stored float uniforms, in send order (name, value). */
    const std::vector<std::pair<juce::String, float>>& getFloatUniforms() const noexcept { return floatUniforms; }

    /** The run-time class name of the object, without namespaces. */
    juce::String runtimeClassName() const;

    /** The quad's four vertices, (-1, -1), (1, -1), (-1, 1), (1, 1). */
    static const float* standardQuadVertices() noexcept;

    /** The texture coordinates of a rotation mode (0..5; others give mode 0). */
    static const float* textureCoordinatesForRotation (int mode) noexcept;

protected:
    /** Starts a draw into this filter's framebuffer: binds and clears it.
        Returns false, touching nothing, while reading back or without a program.
    */
    bool beginQuadPass();

    /** Makes the program current, sends the stored uniforms and binds the texture
        to the given unit as the input image.
    */
    void useProgramWithInput (unsigned int texture, int unit = 2);

    /** Returns the shared program stored under keyPrefix + the filter's name when the
        cache is on (and its fragment source still matches if that is checked), else
        builds one and stores it. A program found in the cache is made current if useCached.
    */
    GLProgram* cachedOrNewProgram (const juce::String& keyPrefix, const juce::String& vertexSource,
                                   const juce::String& fragmentSource, bool useCached);

    /** Links p when it is not linked yet; true when linked, false for none. */
    static bool linkIfNeeded (GLProgram* p);

    /** Deletes p and forgets it, unless programs are shared through the cache (which
        owns them then). */
    void deleteUnlessCached (GLProgram*& p);

    unsigned int sourceTexture = 0;
    unsigned int framebuffer = 0;
    GLProgram* program = nullptr;
    int positionAttribute = 0;
    int textureCoordinateAttribute = 0;
    int inputTextureUniform = 0;
    std::array<float, 4> backgroundColor {};
    int rotationMode = 0;
    bool readingBack = false;
    bool useProgramCache = false;
    juce::String filterName;
    bool checkFragmentSource = false;
    bool framebufferFailed = false;
    std::vector<std::pair<juce::String, int>> integerUniforms;
    std::vector<std::pair<juce::String, float>> floatUniforms;
    std::vector<std::pair<juce::String, GPUSize>> vec2Uniforms;

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageFilter)
};
