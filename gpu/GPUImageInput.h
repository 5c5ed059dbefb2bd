#pragma once

/** A size in the filter graph: width and height as floats, compared as floats,
    turned into GL integers by truncation. */
struct GPUSize
{
    float width = 0.0f;   ///< width in pixels
    float height = 0.0f;  ///< height in pixels

    /** Exact comparison of both floats. */
    bool operator== (const GPUSize& other) const noexcept { return width == other.width && height == other.height; }

    /** Negation of ==. */
    bool operator!= (const GPUSize& other) const noexcept { return ! operator== (other); }

    /** Width truncated to an integer. */
    int pixelWidth() const noexcept  { return (int) width; }

    /** Height truncated to an integer. */
    int pixelHeight() const noexcept { return (int) height; }

    /** True when either truncated side is below 1. */
    bool isEmpty() const noexcept    { return pixelWidth() < 1 || pixelHeight() < 1; }
};

/** A receiver in the filter graph: it is handed a source's texture, the size of the
    frame and a request to process it. As a base every operation does nothing. */
class GPUImageInput
{
public:
    /** Frees memory only; GL objects go with releaseResources of the node. */
    virtual ~GPUImageInput() = default;

    /** Renders the frame whose texture and size were handed in. */
    virtual void processFrame() {}

    /** Receives the source's texture for the given input. */
    virtual void setInputTexture (unsigned int texture, int inputIndex) {}

    /** The input index the next source is connected to. */
    virtual int nextFreeInputIndex() { return 0; }

    /** Receives the size of the frame that arrives at the given input. */
    virtual void setInputSize (GPUSize size, int inputIndex) {}

    /** Receives the rotation mode (0..5) of the given input. */
    virtual void setInputRotation (int mode, int inputIndex) {}

    /** The largest output size the node wants; (0, 0) for no limit. */
    virtual GPUSize maxOutputSize() { return {}; }

    /** Told when a chain has finished processing. */
    virtual void finishProcessing() {}

    /** True when a source should skip this node when passing frames on. */
    virtual bool ignoresUpdates() { return false; }
};
