#pragma once

#include "gpu/SpriteRenderer2ColorBrush.h"

/** A two-colour renderer whose dabs are lit through a surface normal read from the
    brush sheet itself (red and green carry the normal's x and y): colour 1 is mixed
    toward colour 2 by half the fade frame's red, grain and spill apply as in the
    two-colour renderer, then each dab is lit with the light of the spill base,
    scaled by the dab's second option value. Everything else (fade coordinates, canvas,
    photo, passes) is the two-colour renderer's. */
class SpriteRenderer2NormalBrush : public SpriteRenderer2ColorBrush
{
public:
    /** The arguments of SpriteRenderer2ColorBrush, which takes over the fade sheet. */
    SpriteRenderer2NormalBrush (const SpriteSheetList& sheets, const SxImageAlphaByte* canvas, float canvasScale,
                                SxImageRgbaBytes* photo, SpriteSheet* fadeSheet, float spill, float lightAzimuth,
                                float lightElevation, float depth, uint32_t lightColour);
    /** Nothing of its own to free. */
    ~SpriteRenderer2NormalBrush() override = default;

    /** The normal-lit text when there is a canvas and the fade sheet has a picture,
        else the plain dab text. */
    juce::String baseFragmentShader() const override;
    /** The normal-lit text, always. */
    juce::String fragmentShader() const override;

protected:
    /** The two-colour layout with the dab's options, whose second value is the light's strength. */
    DabStreamLayout dabStreamLayout() const override;
};
