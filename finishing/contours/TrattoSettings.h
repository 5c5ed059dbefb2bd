#pragma once

#include "core/raster/PackedArgb.h"

#include <cstdint>

class SxPropertySet;

/** The seed a new pen-contour layer and a load in ink style take. */
constexpr int kDefaultContourSeed = 104729;

/** The settings of a pen-contour layer (floats 0..1 unless stated). */
struct TrattoSettings
{
    int edgeType = 6;                 ///< extraction 0..6 (another value: the edge-strength extraction)
    std::uint32_t strokeColor = PackedArgb::fromArgb (255, 0, 0, 0); ///< colour word of the ink
    float opacity = 1.0f;             ///< stroke opacity ("opacity")
    float detail = 0.5f;              ///< edge-strength and sketch detail (types 1, 5)
    float radius = 0.5f;              ///< blur radius of types 2 and 3
    float extraDetail = 0.5f;         ///< sharpening of type 2
    float whitePoint = 0.3f;          ///< threshold sensitivity of type 3
    float thickness = 0.5f;           ///< line weight of type 4
    float blobRemoval = 0.5f;         ///< smoothness of type 5
    float smoothing = 0.5f;           ///< line-art detail of type 6
    float outlineSize = 0.5f;         ///< line-art width of type 6
    float tensorSmoothing = 0.3f;     ///< line-art flow smoothing of type 6
    float lostEdges = 0.3f;           ///< weak boundaries fade out
    int pigmentMode = 2;              ///< painted strokes: 0 paint colour, 1 tinted paint, 2 solid colour
    float brokenStrokes = 0.0f;       ///< painted strokes: gaps (never loaded)
    float brushTexture = 0.0f;        ///< painted strokes: dry bristle tracks
    float strokeDensity = 0.0f;       ///< painted strokes: extra detail marks
    int contourSeed = kDefaultContourSeed; ///< painted strokes: mark variation, 1..1000001
};

/** Writes the contour keys; the painted-stroke keys ("pigmentMode", "brokenStrokes",
    "brushTexture", "strokeDensity", "contourSeed") are written in the painted-stroke
    style and removed from the set in the ink style. */
void saveTrattoSettings (const TrattoSettings& settings, SxPropertySet& set, bool paintedStrokes);

/** Reads the keys written by saveTrattoSettings. Missing keys and values that are
    no finite numbers take the load defaults (0 for every contour value; the edge
    type as read, 0 when missing), "lostEdges" is kept to 0..1, the broken strokes
    always read 0. In the ink style the painted-stroke values take fixed values
    (solid colour, no texture, no density, the default seed). */
void loadTrattoSettings (TrattoSettings& settings, const SxPropertySet& set, bool paintedStrokes);

/** A random look: edge type 6, tensor smoothing 0.3, pigment solid, no broken
    strokes or texture, the default seed; detail, radius, extra detail, white point,
    thickness, blob removal, smoothing, outline size and lost edges drawn in that
    order from the process-wide generator. */
void randomizeTrattoSettings (TrattoSettings& settings);

/** One of the painted-stroke looks by number (2, 3, any other). */
void applyContourPreset (TrattoSettings& settings, int number);
