#pragma once

#include <vector>

/** A detection box in coordinates normalised to 0..1 of the analysed image
    (x to the right, y down) with its score. */
struct UnitBox
{
    float x0 = 0.0f;     /**< Left. */
    float y0 = 0.0f;     /**< Top. */
    float x1 = 0.0f;     /**< Right. */
    float y1 = 0.0f;     /**< Bottom. */
    float score = 0.0f;  /**< Detection score 0..1. */

    /** x1 - x0. */
    float width() const noexcept { return x1 - x0; }
    /** y1 - y0. */
    float height() const noexcept { return y1 - y0; }
    /** width x height. */
    float area() const noexcept { return width() * height(); }
};

/** All five values finite, 0 <= x0 < x1 <= 1, 0 <= y0 < y1 <= 1, 0 <= score <= 1. */
bool isValidUnitBox (const UnitBox& box) noexcept;

/** Intersection over union of two boxes (0 when the union is empty). */
float unitBoxOverlap (const UnitBox& a, const UnitBox& b) noexcept;

/** The overlap at which two boxes count as the same detection. */
inline constexpr float kSameBoxOverlap = 0.3f;

/** Merges a box into the list: the first box of the list whose overlap with it is
    at least 0.3 takes the new box when the new score is higher (otherwise the new
    box is dropped); with no such box the new one is appended. Invalid boxes are
    not checked here. */
void mergeUnitBox (std::vector<UnitBox>& boxes, const UnitBox& box);

/** The area covered by the union of the boxes (a sweep over the sorted x edges);
    0 for an empty list. */
float boxUnionArea (const std::vector<UnitBox>& boxes);
