#pragma once

#include "core/raster/PackedArgb.h"

#include <cstdint>

class SxPropertySet;

/** The look of an aged-paint layer (floats 0..1 unless stated). */
struct AgedPaintSettings
{
    int crackStyle = 0;                ///< 0 linear (cracks follow direction), 1 angled (random fracture angles)
    float spacing = 0.5f;              ///< distance between crack seeds
    float branching = 0.5f;            ///< crack length against branch frequency ("Branch Length")
    float irregularity = 0.5f;         ///< wobble, jitter and depth noise
    float alignment = 0.5f;            ///< angled style: consistency of the angles; narrows the seed jitter
    float paintSensitivity = 0.5f;     ///< how much dark paint reduces the crack depth
    float depth = 0.5f;                ///< carving depth ("Crack Strength")
    float shadowColorStrength = 0.2f;  ///< crack colour coverage: alpha = int (value x 55)
    std::uint32_t shadowColor = PackedArgb::fromArgb (255, 255, 255, 255); ///< crack colour word
    float variation = 0.0f;            ///< pattern seed (x 1000)
    float direction = 1.5707963267948966f; ///< radians; the linear style's crack direction
};

/** Writes "crackStyle", the seven strengths, "shadowColorStrength", the colour's four
    int keys ("shadowColor.red", ".green", ".blue", ".alpha"), "variation" and
    "direction", in that order. */
void saveAgedPaintSettings (const AgedPaintSettings& settings, SxPropertySet& set);

/** Reads them back; a missing key (or one that is no finite number) reads 0, the
    colour channels 0 each (transparent black). Values are not clamped: the crack
    generation keeps any value within its bounds. */
void loadAgedPaintSettings (AgedPaintSettings& settings, const SxPropertySet& set);

/** A random look: the style int (2 r), then spacing, branching, irregularity,
    alignment, paint sensitivity, depth and colour strength each 0.2 + 0.5 r, then
    the variation r, drawn in that order from the process-wide generator. The
    colour and the direction are kept. */
void randomizeAgedPaintSettings (AgedPaintSettings& settings);
