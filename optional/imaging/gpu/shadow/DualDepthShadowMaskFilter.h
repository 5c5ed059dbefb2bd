#pragma once

#include "gpu/filters/GPUImageRenderShadowPaper.h"

/** The shadow filter of the two-map paper shadow: the shade a casting relief tile (A)
    throws onto a receiving one (B) for one light, as a grey mask in the red channel
    (the tile's input pixels are not read). Unlike its base it quantises both tiles by
    the whole casting field's range, so tiles of one field cast the same shadows as the
    field does at once. */
class DualDepthShadowMaskFilter : public GPUImageRenderShadowPaperDualDepth
{
public:
    DualDepthShadowMaskFilter() = default;
    ~DualDepthShadowMaskFilter() override = default;

    /** Quantises both tiles by the casting field's lowest value and range (A in byte R,
        B, read at A's columns and rows, in byte G; 0 where B is smaller), takes the
        displacement in pixels per depth step (a point of full height casts its shadow
        1 / depthScaler steps away) and builds the program, which is not shared. */
    void setup (const SxImageAlphaFloat& tileA, const SxImageAlphaFloat& tileB, float lowest, float range,
                std::array<float, 2> displacementPerStep);

    /** The depth step of a range (range / 255 over the range, about 1 / 255; 1 / 255 for a
        flat field). */
    static float depthScalerFor (float range) noexcept;
    /** The steps a ray takes: the integer part of 1 / depthScaler. */
    static int stepCountFor (float range) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE (DualDepthShadowMaskFilter)
};
