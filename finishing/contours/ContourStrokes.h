#pragma once

#include "finishing/contours/CenterlineTracing.h"

#include <cstdint>
#include <memory>
#include <vector>

/** The look of the painted contour strokes. */
struct ContourStrokeParams
{
    float outline = 0.0f;        ///< outline size 0..1: the marks' width
    float lostEdges = 0.0f;      ///< 0..1: marks fade where the photo is flat
    float brokenStrokes = 0.0f;  ///< 0..1: gaps along the lines
    float brushTexture = 0.0f;   ///< 0..1: from loaded pigment to dry bristle tracks
    float density = 0.0f;        ///< 0..1: closer marks
    std::uint32_t seed = 104729; ///< varies the marks
};

/** The bristle images a mark may carry (empty: every mark has the plain profile). */
using BristleTable = std::vector<std::unique_ptr<FloatField>>;

/** Draws the polylines (in the luminance field's coordinates) as tapered, slightly
    bent brush marks into a width x height coverage image (bytes, 0 = none): each
    polyline is cut into marks of hashed length, every mark into short pieces, and
    each output pixel keeps the strongest coverage drawn over it. Nothing is drawn
    for an empty field or no polylines. */
std::vector<std::uint8_t> renderContourStrokes (const std::vector<ContourPolyline>& polylines, const FloatField& luminance,
                                                int width, int height, const ContourStrokeParams& params,
                                                const BristleTable& bristles);
