#include "layers/mask/SelectMaskData.h"

#include "core/formats/SxPropertySet.h"
#include "core/geometry/PlaneGeometry.h"
#include "core/raster/SxImageAlphaByte.h"

#include <algorithm>

namespace
{
    constexpr float kCurveFlattenSteps = 100.0f;

    /** The most strokes or curves a stored mask is read with. A listed entry that
        is missing still reads as a default one, so a count from a damaged or
        hostile file must not decide the work alone: it is also limited by the
        keys the set actually holds. */
    constexpr int kMaxStoredEntries = 1 << 16;

    int storedCount (const SxPropertySet& set, const char* key)
    {
        return juce::jmin (kMaxStoredEntries, set.getStoredCount (key));
    }
}

void SelectMaskData::clear()
{
    strokes.clear();
    curves.clear();
}

void SelectMaskData::rescale (const StrokePoint& toSize, const StrokePoint& fromSize)
{
    for (auto& stroke : strokes)
        stroke.rescale (toSize, fromSize);

    for (auto& curve : curves)
        for (auto& anchor : curve.anchors)
        {
            scaleBetweenSizes (anchor.anchor, toSize, fromSize, 1);
            scaleBetweenSizes (anchor.handle1, toSize, fromSize, 1);
            scaleBetweenSizes (anchor.handle2, toSize, fromSize, 1);
        }
}

void SelectMaskData::save (SxPropertySet& set, const juce::String& key) const
{
    SxPropertySet nested;
    nested.setInt ("StrokeCount", (int) strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i)
        strokes[i].saveToPropertySet (nested, "Stroke" + juce::String ((int) i));
    nested.setInt ("CurveCount", (int) curves.size());
    for (size_t i = 0; i < curves.size(); ++i)
        curves[i].saveToPropertySet (nested, "Curve" + juce::String ((int) i));
    set.setChildSetValue (key, nested);
}

void SelectMaskData::load (const SxPropertySet& set, const juce::String& key)
{
    clear();
    const auto xml = set.getXmlValue (key);
    if (xml == nullptr)
        return;

    SxPropertySet nested;
    nested.readFromXml (*xml);

    const int strokeCount = storedCount (nested, "StrokeCount");
    for (int i = 0; i < strokeCount; ++i)
    {
        SxStroke stroke;
        stroke.loadFromPropertySet (nested, "Stroke" + juce::String (i));
        strokes.push_back (std::move (stroke));
    }

    const int curveCount = storedCount (nested, "CurveCount");
    for (int i = 0; i < curveCount; ++i)
    {
        SxBezierCurve curve;
        curve.closed = false;
        curve.positivePath = true;
        curve.loadFromPropertySet (nested, "Curve" + juce::String (i));
        curves.push_back (std::move (curve));
    }
}

void fillMaskCurves (const std::vector<SxBezierCurve>& curves, SxImageAlphaByte& mask)
{
    std::vector<StrokePoint> outline;
    for (const auto& curve : curves)
    {
        outline.clear();
        curve.flattenToPoints (outline, kCurveFlattenSteps);
        if (! outline.empty())
            fillPolygon (outline, mask, curve.positivePath ? 255 : 0);
    }
}

namespace
{
    /** A closed filled rectangle from (left, top) to (right, bottom), corners clockwise. */
    SxBezierCurve groundRectangle (float left, float top, float right, float bottom)
    {
        SxBezierCurve ground;
        ground.closed = true;
        ground.positivePath = true;
        for (const auto& corner : { StrokePoint { left, top }, StrokePoint { right, top },
                                    StrokePoint { right, bottom }, StrokePoint { left, bottom } })
            ground.anchors.push_back ({ corner, corner, corner });
        return ground;
    }

    /** Whether the curve is such a rectangle (straight sides, any scale) and covers
        every pixel of a width x height document when filled. */
    bool coversDocument (const SxBezierCurve& curve, float width, float height)
    {
        if (! curve.closed || curve.anchors.size() != 4)
            return false;
        const auto same = [] (const StrokePoint& a, const StrokePoint& b) { return a.x == b.x && a.y == b.y; };
        for (const auto& a : curve.anchors)
            if (! same (a.anchor, a.handle1) || ! same (a.anchor, a.handle2))
                return false;
        const auto& p = curve.anchors;
        const bool rectangle = p[0].anchor.y == p[1].anchor.y && p[1].anchor.x == p[2].anchor.x
                                && p[2].anchor.y == p[3].anchor.y && p[3].anchor.x == p[0].anchor.x;
        if (! rectangle)
            return false;
        // The scan fill leaves out the pixels on the left and right edges and the bottom row.
        const float left = std::min (p[0].anchor.x, p[1].anchor.x), right = std::max (p[0].anchor.x, p[1].anchor.x);
        const float top = std::min (p[0].anchor.y, p[2].anchor.y), bottom = std::max (p[0].anchor.y, p[2].anchor.y);
        return left <= -1.0f && top <= 0.0f && right >= width && bottom >= height;
    }
}

void invertMaskCurves (std::vector<SxBezierCurve>& curves, float width, float height)
{
    // Filled into a cleared mask, the flipped outlines give the complement only over a
    // full ground: the ground goes first, or a ground already first goes.
    for (auto& curve : curves)
        curve.positivePath = ! curve.positivePath;
    const float w = std::max (width, 1.0f), h = std::max (height, 1.0f);
    if (! curves.empty() && ! curves.front().positivePath && coversDocument (curves.front(), w, h))
        curves.erase (curves.begin());
    else
        curves.insert (curves.begin(), groundRectangle (-w, -h, 2.0f * w, 2.0f * h));
}

void destroySelectMaskList (std::vector<SelectMaskData>& list)
{
    list.clear();
}

void destroySelectMaskList (std::vector<SxStroke>& list)
{
    list.clear();
}

void rescaleStrokeList (std::vector<StrokePoint>& points, const StrokePoint& toSize, const StrokePoint& fromSize, int mode)
{
    for (auto& p : points)
        scaleBetweenSizes (p, toSize, fromSize, mode);
}
