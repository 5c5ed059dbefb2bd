#pragma once

#include "core/raster/PackedArgb.h"
#include "core/geometry/StrokePoint.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;
class SxPropertySet;

/** One painted stroke: a point path with colour, opacity, diameter, softness and
    a paint (0) or erase (1) style. A value: copies copy the point list.

    Stored as a nested set under a key with "mLine" (point-list value),
    "mColor.red", "mColor.green", "mColor.blue", "mColor.alpha", "mOpacity",
    "mDiameter", "mSoftness" and "strokeStyle". */
class SxStroke
{
public:
    /** No points, opaque white, opacity 1, diameter 10, softness 1, paint style. */
    SxStroke() = default;

    /** The points with the colour and opacity; diameter 10, softness 1, paint style. */
    SxStroke (std::vector<StrokePoint> points, std::uint32_t colour, float opacity);

    /** Frees the point list. */
    virtual ~SxStroke() = default;

    /** Deep copy. */
    SxStroke (const SxStroke&) = default;
    /** Deep copy. */
    SxStroke& operator= (const SxStroke&) = default;
    /** Takes over the other's points. */
    SxStroke (SxStroke&&) noexcept = default;
    /** Takes over the other's points. */
    SxStroke& operator= (SxStroke&&) noexcept = default;

    /** Maps the stroke from an image of oldSize to one of newSize (x = width,
        y = height): positions stretch per axis, the diameter by the width ratio. */
    virtual void rescale (const StrokePoint& newSize, const StrokePoint& oldSize);

    /** Writes the stroke as a nested set under the key. */
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& key) const;

    /** Reads the stroke from the nested set under the key; a missing key or a value
        that is not XML changes nothing. Missing keys inside take colour 255 per
        channel, opacity 1, diameter 50, softness 1 and style 0. */
    virtual void loadFromPropertySet (const SxPropertySet& set, const juce::String& key);

    /** Sets the colour word (bytes alpha, red, green, blue). */
    void setColour (std::uint32_t c) noexcept { mColour = c; }
    /** The colour word. */
    std::uint32_t colour() const noexcept { return mColour; }
    /** Sets the opacity (0..1; the alpha painter also takes values above 1 as 0..255). */
    void setOpacity (float o) noexcept { mOpacity = o; }
    /** The opacity. */
    float opacity() const noexcept { return mOpacity; }
    /** Sets the brush diameter in pixels. */
    void setDiameter (float d) noexcept { mDiameter = d; }
    /** The brush diameter in pixels. */
    float diameter() const noexcept { return mDiameter; }
    /** Sets the brush softness 0..1. */
    void setSoftness (float s) noexcept { mSoftness = s; }
    /** The brush softness. */
    float softness() const noexcept { return mSoftness; }

    /** The stroke's path in drawing order. */
    std::vector<StrokePoint> points;
    /** 0 paints (adds), 1 erases (subtracts). */
    std::int32_t strokeStyle = 0;

private:
    std::uint32_t mColour = 0xFFFFFFFFu;
    float mOpacity = 1.0f;
    float mDiameter = 10.0f;
    float mSoftness = 1.0f;
};

/** Reorders the list with the image library's shared generator seeded with the
    seed (swapping stroke i with a drawn index k <= n - 2, for i = 0 .. n - 2).
    Returns the number of swaps made, n - 1 (0 for fewer than two strokes). */
int shuffleStrokes (std::vector<SxStroke>& strokes, int seed);

/** Sets each stroke's colour to the image pixel under its middle point (index
    trunc(m / 2), position clamped into the image). Strokes without points and an
    empty image leave the colours alone. */
void colourStrokesFromImage (const SxImageRgbaBytes& image, std::vector<SxStroke>& strokes);
