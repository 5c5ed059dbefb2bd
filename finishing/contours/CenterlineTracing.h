#pragma once

#include "imaging/fields/FloatField.h"

#include <memory>
#include <vector>

/** A point of a traced contour line, in the coordinates of the field it was traced in. */
struct ContourPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

/** One traced contour line. */
using ContourPolyline = std::vector<ContourPoint>;

/** The centre lines of a coverage field: the pixels above 0.1, thinned to one pixel
    (Zhang-Suen, at most 64 rounds), linked to their 8-neighbours (a diagonal only
    where both orthogonal pixels beside it are clear) and followed into chains,
    first from line ends and junctions, then around closed loops. Chains of at least
    4 points come back smoothed three times with (previous + 2 point + next) / 4;
    shorter ones are dropped. Iterative throughout: the work is bounded by the
    field's size. */
std::vector<ContourPolyline> traceCenterlines (const FloatField& field);

/** Ridges of the luminance gradient that lie away from the existing contours: 1 on
    the interior pixels whose smoothed-luminance gradient reaches the threshold
    (1 - density) x 0.09 + 0.008, is a maximum along its own direction and has no
    contour value above 0.1 within 4 pixels; 0 elsewhere. All 0 for a density not
    above 0 or a field with fewer than 3 rows. The result has the luminance field's
    size; the contour field is read at the same positions (0 outside it). */
std::unique_ptr<FloatField> findDetailContours (const FloatField& luminance, const FloatField& contours, float density);
