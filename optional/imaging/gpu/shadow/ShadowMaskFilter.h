#pragma once

#include "gpu/filters/GPUImageRenderShadowPaper.h"

/** The shadow filter of the height-field shadow renders: the shade a relief tile
    casts for one light, as a grey mask in the red channel (the tile's input pixels
    are not read). Unlike its base it quantises the tile by the whole field's range,
    so tiles of one field cast the same shadows as the field does at once. */
class ShadowMaskFilter : public GPUImageRenderShadowPaper
{
public:
    ShadowMaskFilter() = default;
    ~ShadowMaskFilter() override = default;

    /** Quantises the tile by the field's lowest value and range (0 .. 255 in byte R),
        takes the displacement in pixels and builds the program; groundOnly lets only
        the ground (the field's lowest parts) take shade. */
    void setup (const SxImageAlphaFloat& tile, float lowest, float range, std::array<float, 2> displacementPixels, bool groundOnly);

private:
    JUCE_DECLARE_NON_COPYABLE (ShadowMaskFilter)
};
