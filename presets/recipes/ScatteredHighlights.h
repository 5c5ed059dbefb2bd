#pragma once

#include "core/geometry/PixelRect.h"
#include "presets/recipes/AutoPaintPlanner.h"
#include "presets/recipes/RecipeEffectFactory.h"
#include "presets/recipes/RecipeRandom.h"

#include <vector>

class Layer;
class SxImageRgbaBytes;

/** One scattered highlight: where it goes (fractions of the image's width and
    height, in [0, 1)) and its size factor. */
struct ScatterPoint
{
    float x = 0.0f;
    float y = 0.0f;
    float size = 1.0f;
};

/** The dab size of the highlights in pixels: 4 % of the image's geometric mean side,
    or more when the base layer paints larger strokes (baseStrokeSize, 0 for none). */
float scatterDabSize (int width, int height, float baseStrokeSize);

/** Scatters highlight points over the image: about 40 to 125 seeds (fewer where
    the photo is busy), spaced apart by a jittered distance, some with a small
    cluster around them, none inside a face (the rectangles in image pixels, each
    widened by 6 % of the image). A point's size factor is larger where the photo
    is calm: 0.75..1.25 with a dab size, 0.35..0.9 without. At most 8000 tries.
    Every draw comes from random (the process-wide generator when empty). */
std::vector<ScatterPoint> scatterHighlightPoints (const SxImageRgbaBytes& source, const std::vector<PixelRect>& faces,
                                                  float dabSize, const RecipeRandom& random = {});

/** The scattered-highlight step of an automatic painting, on the stack as built so
    far. Without a source or for the Fine Detail style it does nothing; otherwise it
    draws once, and only with a 5 % draw, for a General, Landscape or Still Life
    photo without faces or pets and no pointillism layer above the canvas, adds a
    Bokeh Impasto layer whose only dabs are the scattered points, coloured from the
    photo. Returns that layer (owned by the stack), or null when none was added. */
Layer* addScatteredHighlights (const RecipeLayerTarget& target, const AutoPaintInputs& inputs,
                               const SxImageRgbaBytes* source, Layer* baseLayer, const RecipeRandom& random = {});
