#pragma once

#include "effects/impressionism/Impressionism.h"

/** "Velmoria Pro 2 Depth": Impressionism with a relief of its own. The depth strokes
    come from their own generator (larger dabs, opaque inside the mask, brightness and
    a drawn second option handed to the relief) and the relief is flatter: both
    renderers get the bristle depth unscaled. Everything else, keys included, is
    Impressionism's. */
class ImpressionismWithDepth : public Impressionism
{
public:
    /** Impressionism's construction under this row, then its reset (which randomizes). */
    ImpressionismWithDepth();
    /** Impressionism's row with "Velmoria Pro 2 Depth" and depth factor 1. */
    static ImpressionismTraits traitsRow();

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<ImpressionismWithDepth>(); }

    /** The depth strokes: one dab per cell of a grid laid at the density over the
        canvas (over the working image, scaled up, in a high-resolution render), sized
        from mBrushSize and mVariation, turned along the stroke-angle field, opaque
        where the mask byte exceeds 199; the bristle factor is not used (the dabs take
        bristleStrength). The list is shuffled. */
    void paintDepthStrokePass (SpriteList& list, const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet,
                               float sizeFactor, float densityFactor, float bristleFactor,
                               const RenderRequest& request) override;

    /** The detail knife sheet "Velmo_2_Palette_Detail" with its atlas text, density 2
        and size 0.75; no picture when the atlas text is missing. */
    StyleBrushSheet loadDetailSheet (const RenderRequest& request) const;

private:
    JUCE_DECLARE_NON_COPYABLE (ImpressionismWithDepth)
};
