#pragma once

#include "gpu/GPUImageInput.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;

/** A source in the filter graph: it owns one output texture and a list of targets,
    each connected at an input index.

    Destruction frees memory only: GL objects go with releaseResources(), which the
    owner calls before deleting the node. removeTarget() is the one operation that
    destroys another node (it releases and deletes the removed target). */
class GPUImageOutput : public GPUImageInput
{
public:
    /** Every field zero, null or empty. */
    GPUImageOutput() = default;

    /** Frees the target lists; never deletes GL objects or targets. */
    ~GPUImageOutput() override = default;

    /** Creates the output texture when there is none; concrete filters load their shaders here. */
    virtual void init();

    /** Forgets the targets and deletes the output texture. */
    virtual void releaseResources();

    /** Generates the output texture (LINEAR, CLAMP_TO_EDGE, no storage yet) on unit 0. */
    virtual void createOutputTexture();

    /** Hands the output texture to the target at the index. */
    virtual void passOutputTextureTo (GPUImageInput* target, int index);

    /** Connects a target at an input index; a target already connected is ignored. */
    virtual void addTargetAtIndex (GPUImageInput* target, int index);

    /** Connects a target at its next free input index. */
    virtual void addTarget (GPUImageInput* target);

    /** Disconnects the target, releases its resources and deletes it. */
    virtual void removeTarget (GPUImageInput* target);

    /** Forgets every target without telling or deleting them. */
    virtual void removeAllTargets();

    /** Deletes the output texture when there is one. */
    virtual void deleteOutputTexture();

    /** Records a forced processing size; (0, 0) clears it. */
    virtual void forceProcessingAtSize (GPUSize size);

    /** Records a forced maximum size; (0, 0) clears it. */
    virtual void forceMaximumSize (GPUSize size);

    /** Reads the node's framebuffer into the process-wide read-back buffer; null here. */
    virtual const uint8_t* readPixels (int& outRowBytes);

    /** Frees the process-wide read-back buffer. */
    virtual void releasePixels();

    /** Reads the node's framebuffer into the image; false here. */
    virtual bool readPixelsIntoImage (SxImageRgbaBytes* image);

    /** The output texture name; 0 when there is none. */
    unsigned int getOutputTexture() const noexcept     { return outputTexture; }

    /** The size of the frame that arrives. */
    GPUSize getInputSize() const noexcept              { return inputSize; }

    /** Number of connected targets. */
    int getNumTargets() const noexcept                 { return (int) targets.size(); }

    /** Target i (null outside the range). */
    GPUImageInput* getTarget (int i) const noexcept;

    /** The input index target i was connected at (-1 outside the range). */
    int getTargetIndex (int i) const noexcept;

    /** The target skipped when frames are passed on; null by default. */
    GPUImageInput* getTargetToIgnore() const noexcept  { return targetToIgnore; }

    /** Makes the node skip the target when it passes frames on (null: skip none). */
    void setTargetToIgnore (GPUImageInput* target) noexcept { targetToIgnore = target; }

    /** True after a force operation with a non-zero size. */
    bool hasForcedSize() const noexcept                { return forcedSize; }

    /** False when the GL objects of this node were made under a context that has
        since been lost: their names are dead and must not be deleted (they could
        name new objects now). */
    bool glObjectsAreLive() const;

protected:
    std::vector<GPUImageInput*> targets;
    std::vector<int> targetIndices;
    unsigned int outputTexture = 0;
    GPUSize inputSize;
    GPUSize forcedMaximumSize;
    bool forcedSize = false;
    bool ignoresUpdatesFlag = false;
    GPUImageInput* targetToIgnore = nullptr;
    unsigned int glGeneration = 0;   ///< context generation the node's GL objects belong to

    /** Notes that GL objects are being made under the current context. */
    void noteGlObjectsMade();

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageOutput)
};
