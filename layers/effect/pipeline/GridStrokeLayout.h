#pragma once

#include "core/geometry/SxEllipse.h"

#include <functional>
#include <vector>

class SpriteList;
class SpriteSheet;
class SxImageAlphaByte;
class SxImageRgbaBytes;

/** The stroke generation of the painting-effect base: a jittered grid of two-colour
    dabs over the whole picture that follow the photo's stroke directions, kept where
    the fill mask is 200 or more, then finer detail dabs inside the focus ellipses. The
    grid is seeded from the look's seed (+0 for the grid, +100 for the detail), so the
    same look and photo lay the same dabs. */
class GridStrokeLayout
{
public:
    /** The look values the layout reads. */
    struct Look
    {
        float brushSize = 0.25f;         ///< stroke size 0..1
        int brushStyle = 1;              ///< styles 9 and 10 lay larger strokes; from 3 on the detail is scaled too
        float seed = 0.0f;               ///< stroke seed (rounded)
        float variation = 0.125f;        ///< dab size variation
        float detailBrushSize = 0.15f;   ///< dab size inside the focus ellipses
    };

    /** What a render hands the layout. */
    struct Inputs
    {
        int width = 0, height = 0;                 ///< the stroke picture's size
        const SxImageRgbaBytes* colourSource = nullptr; ///< the colours the dabs sample
        const SpriteSheet* sheet = nullptr;        ///< the brush sheet
        const SxImageAlphaByte* fillMask = nullptr; ///< where grid dabs are kept; null lays no grid
        const std::vector<SxEllipse>* focusEllipses = nullptr; ///< the detail ellipses (none in previews)
        float sizeFactor = 1.0f, densityFactor = 1.0f, bristleFactor = 1.0f; ///< the brush style's factors
        float strokeScale = 1.0f;                  ///< the render's stroke scale
        bool preview = false;                      ///< a preview lays no detail dabs
    };

    /** The style's say in the layout: the stroke size for a size, the stroke angle for
        a field angle (either may be empty: unchanged). */
    struct StyleSteps
    {
        std::function<float (float)> mapStrokeSize;
        std::function<float (float)> adjustStrokeAngle;
    };

    /** Appends the grid's dabs, shuffled, and then the detail dabs, shuffled, to the list. */
    static void generate (SpriteList& list, const Inputs& inputs, const Look& look, const StyleSteps& style);
};
