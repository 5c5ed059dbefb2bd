#pragma once

#include "shading/SxStroke.h"

#include <cstdint>
#include <vector>

class SxImageAlphaByte;

/** A painted colour stroke: an SxStroke that also keeps the colours of the
    colour-selection mask it was painted under, the colour variance in force when it
    ended and the brush diameter at every recorded point.

    strokeStyle: 0 paints with the stroke's colour, 1 erases, 2 paints with the
    photo's own colours.

    Stored as a nested set under a key: the SxStroke keys, then "count",
    "colorMaskColor<i>.red" / ".green" / ".blue" / ".alpha" for each mask colour,
    "hueVariance", and "brushDiameterList" (the framework's memory-block base-64
    text of an int32 count followed by that many float32 diameters, little-endian).
    A plain SxStroke's stored form loads too. A value: copies copy every list. */
class SxBrisaneStroke : public SxStroke
{
public:
    /** No points, opaque white, opacity 1, diameter 10, softness 1, style 0, empty lists. */
    SxBrisaneStroke() = default;

    /** Maps the stroke from an image of oldSize to one of newSize (x = width,
        y = height): points stretch per axis; the diameter and every listed diameter
        scale by the width ratio. */
    void rescale (const StrokePoint& newSize, const StrokePoint& oldSize) override;

    /** Writes the record as a nested set under the key. */
    void saveToPropertySet (SxPropertySet& set, const juce::String& key) const override;

    /** Reads the record from the nested set under the key; a missing key changes
        nothing. Without a stored diameter list, each point gets the stroke's diameter. */
    void loadFromPropertySet (const SxPropertySet& set, const juce::String& key) override;

    /** The colours of the colour-selection mask (words with alpha in byte 0). */
    std::vector<std::uint32_t> colorMaskColors;
    /** The colour variance when the stroke ended. */
    float hueVariance = 0.0f;
    /** The brush diameter in pixels at each recorded point. */
    std::vector<float> brushDiameterList;

    /** The memory-block text of a diameter list (count, then the floats). */
    static juce::String encodeDiameters (const std::vector<float>& diameters);
    /** Appends the diameters of a memory-block text: the stored count of them (none
        for a count of 0 or less); values past the end of the block read 0. The count
        is kept to kMaxDiameters. */
    static void decodeDiameters (const juce::String& text, std::vector<float>& diameters);

    /** The most diameters a stored list may bring (a guard against damaged counts). */
    static constexpr int kMaxDiameters = 1 << 20;
    /** The most mask colours a stored record may bring. */
    static constexpr int kMaxMaskColours = 1 << 16;
};

/** Draws a stroke into a coverage mask: its points resampled every diameter / 5,
    a round dab of the whole-pixel diameter (softness 0.2, opacity 0.75) at each;
    erase strokes (style 1) subtract the dab, the others add it at full strength.
    The stroke's colour, opacity, softness and per-point diameters do not matter. */
void drawStrokeCoverage (SxImageAlphaByte& mask, const SxBrisaneStroke& stroke);
