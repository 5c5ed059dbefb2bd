#pragma once

#include "core/geometry/StrokePoint.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class SxPropertySet;

/** The stored point-list value: a byte block in base-64 block text holding
    int32 258, int32 count, then six float32 per point (x, y, pressure,
    orientation, tiltX, tiltY), all little-endian.

    Readers also take the two older layouts: a nested set with "Count" and the
    keys "Item=%dValueX" / "Item=%dValueY", and a block without the version word
    (int32 count, then count pairs of float32 x, y). Points of the older layouts
    get pressure 1 and zero pen values. A stored count never makes a reader
    produce more records than start inside the block. */
namespace StrokePointList
{
    /** The version word of the current block layout. */
    inline constexpr std::int32_t kVersion = 258;

    /** The block of the current layout for the points. */
    juce::MemoryBlock encodeBlock (const std::vector<StrokePoint>& points);

    /** Appends the points of a block of either binary layout: the current one when
        the first int32 is 258, else the version-less pairs. A count of 0 or less
        adds nothing; records beyond the block's end are not read, and a record cut
        short by the end reads 0 for its missing numbers. */
    void decodeBlock (const void* data, std::size_t size, std::vector<StrokePoint>& points);
}

/** Empties the list, then reads the point-list value under the key in any of its
    three layouts. A missing or empty value, or text that is neither XML nor base-64
    block text, leaves the list empty. */
void loadStrokePoints (std::vector<StrokePoint>& points, const SxPropertySet& set, const juce::String& key);

/** Writes the points as the point-list value (current layout) under the key. */
void saveStrokePoints (const std::vector<StrokePoint>& points, SxPropertySet& set, const juce::String& key);
