#pragma once

#include "core/geometry/StrokePoint.h"
#include "core/geometry/SxEllipse.h"

#include <vector>

class SxPropertySet;

/** The focus (detail) ellipses of a painting effect as they are stored and rescaled.
    In memory they live in a 1000 x 1000 frame; stored, in document pixels. Ellipse 0
    uses the plain keys ("ellipseXValue", "ellipseYValue", "ellipseRadiusXValue",
    "ellipseRadiusYValue", "mOrientation"), ellipse n > 0 the same with n appended;
    "numberEllipses" holds the count. */
namespace FocusEllipses
{
    /** Writes the ellipses mapped to the document size (unmapped when it is 0). */
    void save (const std::vector<SxEllipse>& ellipses, SxPropertySet& set, int documentWidth, int documentHeight);

    /** Replaces the ellipses by the stored ones (at most 64): the first only when both
        its radii are non-zero; it comes back selected, the others not. */
    void load (std::vector<SxEllipse>& ellipses, const SxPropertySet& set, int documentWidth, int documentHeight);

    /** Maps the ellipses between two image sizes. */
    void rescale (std::vector<SxEllipse>& ellipses, const StrokePoint& from, const StrokePoint& to);
}
