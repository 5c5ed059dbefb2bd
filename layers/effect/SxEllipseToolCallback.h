#pragma once

#include "core/geometry/SxEllipse.h"

#include <vector>

/** The callback of the focus-ellipse tool: the layer keeps the ellipses the tool edits. */
class SxEllipseToolCallback
{
public:
    /** Nothing is owned. */
    virtual ~SxEllipseToolCallback() = default;

    /** The tool changed the ellipses. */
    virtual void ellipsesChanged() = 0;

    /** The ellipse list the tool edits (owned by the layer). */
    virtual std::vector<SxEllipse>& getEllipses() = 0;
};
