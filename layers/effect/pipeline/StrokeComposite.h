#pragma once

#include "core/geometry/PixelRect.h"

#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/** The composite steps of a painting that follow laying its strokes over the layers
    below: the recipe blend shared with the recipe layers above, and the selective mask's
    post pass. Both work in place on the output, over the region. */
class StrokeComposite
{
public:
    /** A recipe layer above that shares the blend: where its strokes fall and its weight. */
    struct Coverage
    {
        const SxImageAlphaByte* image = nullptr;  ///< 255 where the layer paints (the output's size)
        float weight = 1.0f;                      ///< its opacity over the blend, 0..1
    };

    /** The recipe-blend composite: the painted output over the layers below at the blend's
        share, less what the layers above cover (the last one first), times the opacity. */
    static void blendUnderRecipeLayers (SxImageRgbaBytes& output, const SxImageRgbaBytes& below, const PixelRect& region,
                                        float blend, float opacity, const std::vector<Coverage>& above);

    /** Restores the layers below outside the mask, mixing by the mask inside its edge
        (output, below and mask of the same size). */
    static void restoreOutsideMask (SxImageRgbaBytes& output, const SxImageRgbaBytes& below, const SxImageAlphaByte& mask,
                                    const PixelRect& region);
};
