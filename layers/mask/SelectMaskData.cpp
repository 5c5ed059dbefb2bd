#include "layers/mask/SelectMaskData.h"

#include "core/formats/SxPropertySet.h"
#include "core/geometry/PlaneGeometry.h"
#include "core/raster/SxImageAlphaByte.h"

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
