#pragma once

#include "core/geometry/StrokePoint.h"
#include "core/system/NumericConversions.h"

#include <cstdint>

class SxBrush;
class SxImageAlphaByte;
class SxImageRgbaBytes;

/** The rounded byte product a * b / 255 in integers:
    ((a b + 128) + ((a b + 128) >> 8)) >> 8. */
constexpr int mul255 (int a, int b) noexcept
{
    return NumericConversions::div255Round (a * b);
}

/** Composites the source colour word over the destination with a coverage of
    strength (0..255): c = mul255(source alpha, strength); 0 leaves the destination,
    255 copies the source whole, otherwise the straight-alpha over of the two. */
void blendPixelOverWithStrength (std::uint32_t& destination, std::uint32_t source, int strength) noexcept;

/** The three 256 x 256 paint-mixing tables of the wet brush, indexed [row][column]. */
struct PaintMixTables
{
    std::uint8_t multiply[256][256];  /**< round(j / 255 x i), half away from zero. */
    std::uint8_t unite[256][256];     /**< trunc((255 - i) x j / 255 + i): alpha of two layers. */
    std::uint8_t ratio[256][256];     /**< round(i / j x 255) limited to 255; column 0 holds 0. */
};

/** The process-wide tables, filled on the first call (safe from any thread). */
const PaintMixTables& buildPaintMixTables() noexcept;

/** Exchanges paint between the canvas and a dab-sized reservoir under one dab
    centred at the point: first picks canvas paint up into the reservoir (pickup
    strength), then deposits reservoir paint through the dab (deposit strength).
    The dab is the rotated mask for the angle (whole degrees, 0..359) when a table
    of 360 masks is given, else the brush's dab at scale 1. Strengths are 0..1;
    both 0 change nothing. */
void smudgeBrushDab (SxImageRgbaBytes& canvas, SxImageRgbaBytes& reservoir, const StrokePoint& centre,
                     SxBrush& brush, float depositStrength, float angle, float pickupStrength,
                     SxImageAlphaByte* const* rotatedDabs = nullptr);
