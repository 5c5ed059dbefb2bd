#pragma once

#include "gpu/filters/GPUImageComposite.h"

class SxImageAlphaByte;

/** Blends the source over the base through a grey mask (texture unit 4): mask 1
    keeps the base, mask 0 shows the source; strength scales the mask. The mask is
    not owned; it is turned into an opaque grey image and uploaded at every render. */
class GPUImageMaskBlend : public GPUImageComposite
{
public:
    GPUImageMaskBlend() = default;
    ~GPUImageMaskBlend() override = default;

    /** The mask-blend kernel. */
    void init() override;
    /** Keeps the mask. */
    virtual void setMask (const SxImageAlphaByte* newMask)   { mask = newMask; }

    /** The composite's draw with the mask on unit 4. Without a mask the frame stays
        cleared (reported once). */
    void renderQuad (const float* vertices, const float* textureCoordinates, unsigned int texture) override;
    /** Output, source and mask textures. */
    void deleteOutputTexture() override;

private:
    const SxImageAlphaByte* mask = nullptr;
    unsigned int maskTexture = 0;

    JUCE_DECLARE_NON_COPYABLE (GPUImageMaskBlend)
};
