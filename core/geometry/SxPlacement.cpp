/*
 * Places a rectangle, moves it along with a reference rectangle, and converts it to and from
 * stored numbers. Centre, size and orientation are the source values, while the corners and the
 * canvas-to-unit mapping are derived from them. Creating, following and loading therefore end with
 * updateCorners(). Mapping between sizes changes the source values only, so the caller has to
 * refresh afterwards.
 */
#include "core/geometry/SxPlacement.h"

#include "core/formats/SxPropertySet.h"

#include <algorithm>

namespace
{
    const StrokePoint referenceFrame { 1000.0f, 1000.0f };
}

void SxPlacement::createFromCentreScale (const StrokePoint& centre, const StrokePoint& size, double newOrientation)
{
    center = centre;
    scale = size;
    orientation = newOrientation;
    isSelected = false;
    updateCorners();
}

void SxPlacement::updateCorners()
{
    SxTransform::updateCorners();
}

void SxPlacement::mapBetweenSizes (const StrokePoint& newSize, const StrokePoint& oldSize, int mode)
{
    // The copies keep both sizes fixed during the mapping even when the caller passes this
    // placement's own centre or scale by reference.
    const StrokePoint n = newSize, o = oldSize;
    SxTransform::mapBetweenSizes (n, o, mode);
}

void SxPlacement::followReference (SxTransform newReference, SxTransform oldReference)
{
    // The old reference sizes are divisors and must not be 0. When the reference grows from 200 to
    // 300 wide, a placement 40 wide becomes 60 wide.
    scale.x = scale.x * newReference.scale.x / oldReference.scale.x;
    scale.y = scale.y * newReference.scale.y / oldReference.scale.y;

    float x = center.x, y = center.y;
    // The first call reads the old reference's cached mapping and the second reads the new
    // reference's corners; neither is refreshed here, so both must be current on entry.
    oldReference.canvasToUnit (x, y);
    newReference.unitToCanvas (x, y);
    center.x = x;
    center.y = y;

    orientation = orientation + newReference.orientation - oldReference.orientation;
    updateCorners();
}

void SxPlacement::saveToPropertySet (SxPropertySet& set, const juce::String& key, const StrokePoint& imageSize, int mode) const
{
    SxTransform scratch (center, orientation, scale);
    if (mode == 1)
        scratch.mapBetweenSizes (referenceFrame, imageSize, 1);

    // Values mapped to the reference frame come back through the inverse mapping a
    // float step or so away: six significant digits keep their text the same when a
    // loaded placement is saved again.
    SxPropertySet nested;
    const auto store = [&nested, mode] (const char* name, float value)
    {
        if (mode == 1)
            nested.setString (name, SxPropertySet::formatFloat (value));
        else
            nested.setFloat (name, value);
    };
    nested.setFloat ("origImageSize.x", imageSize.x);
    nested.setFloat ("origImageSize.y", imageSize.y);
    store ("transform.center.x", scratch.center.x);
    store ("transform.center.y", scratch.center.y);
    store ("transform.scale.x", scratch.scale.x);
    store ("transform.scale.y", scratch.scale.y);
    store ("transform.orientation", (float) scratch.orientation);
    nested.setInt ("isSelected", isSelected ? 1 : 0);
    set.setChildSetValue (key, nested);
}

void SxPlacement::loadFromPropertySet (const SxPropertySet& set, const juce::String& key, const StrokePoint& imageSize, int mode)
{
    SxPropertySet nested;
    if (const auto xml = set.getXmlValue (key))
        nested.readFromXml (*xml);

    double cx = nested.getDoubleValue ("transform.center.x", 0.0);
    double cy = nested.getDoubleValue ("transform.center.y", 0.0);
    double width = nested.getDoubleValue ("transform.scale.x", 0.0);
    double height = nested.getDoubleValue ("transform.scale.y", 0.0);
    const double storedOrientation = nested.getDoubleValue ("transform.orientation", 0.0);
    const float origW = (float) nested.getDoubleValue ("origImageSize.x", 0.0);
    const float origH = (float) nested.getDoubleValue ("origImageSize.y", 0.0);
    isSelected = nested.getIntValue ("isSelected", 0) != 0;

    if (mode == 1 || origW == 0.0f || origH == 0.0f)
    {
        SxTransform scratch (StrokePoint { (float) cx, (float) cy }, storedOrientation, StrokePoint { (float) width, (float) height });
        scratch.mapBetweenSizes (imageSize, referenceFrame, mode);
        cx = scratch.center.x;
        cy = scratch.center.y;
        width = scratch.scale.x;
        height = scratch.scale.y;
    }
    else
    {
        // The stored image is fitted whole and centred, so one factor serves both axes. From 200 x
        // 100 into 400 x 400 the factor is min(2, 4) = 2 and the fitted height is 200, leaving 100
        // pixels above: a centre of (100, 50) lands at (200, 200).
        const float r = std::min (imageSize.x / origW, imageSize.y / origH);
        width = r * width;
        height = r * height;
        cx = ((double) imageSize.x - (double) r * origW) * 0.5 + r * cx;
        cy = ((double) imageSize.y - (double) r * origH) * 0.5 + r * cy;
    }

    center = StrokePoint { (float) cx, (float) cy };
    scale = StrokePoint { (float) width, (float) height };
    orientation = storedOrientation;
    updateCorners();
}
