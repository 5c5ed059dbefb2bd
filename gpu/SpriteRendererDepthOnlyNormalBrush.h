#pragma once

#include "gpu/SpriteRenderer2ColorBrush.h"

/** Draws dabs as light and shade only: each dab's atlas texel is a surface normal
    lit by one light over the photo under it. No canvas, no spill. */
class SpriteRendererDepthOnlyNormalBrush : public SpriteRenderer2ColorBrush
{
public:
    /** The painted renderer in the spill mode without canvas or spill, over the photo (kept by pointer). */
    SpriteRendererDepthOnlyNormalBrush (SxImageRgbaBytes* photo, const SpriteSheetList& sheets, float lightAzimuth,
                                        float lightElevation, float depth, uint32_t lightColour);

    /** The painted-dab vertex text (it passes on the dab's opacity and options). */
    juce::String vertexShader() const override;
    /** The depth-only text over the photo. */
    juce::String baseFragmentShader() const override;
    /** The depth-only text over the photo. */
    juce::String fragmentShader() const override;

    /** The depth-only text with the base colour expression. */
    static juce::String depthOnlyText (const char* baseColour);

protected:
    /** The plain stream and the dab's options (the second one scales the relief). */
    DabStreamLayout dabStreamLayout() const override;
    /** True with a photo: the depth-only text reads it at gl_FragCoord / its own size. */
    bool readsPhotoAtTexelCentres() const override;
};

/** The depth-only renderer over flat mid grey instead of a photo: the relief layer of
    painted strokes. */
class SpriteRendererDepthOnlyGrayNormalBrush : public SpriteRendererDepthOnlyNormalBrush
{
public:
    /** No photo, no canvas, no spill; the light's colour word is A, R, G, B. */
    SpriteRendererDepthOnlyGrayNormalBrush (const SpriteSheetList& sheets, float lightAzimuth, float lightElevation,
                                            float depth, uint32_t lightColour);

    /** The depth-only text over mid grey. */
    juce::String fragmentShader() const override;
};
