/*
 * Moves focus ellipses between the effect's memory and a property set. Saving and loading share
 * the key scheme and convert in opposite directions, so a change to a key or to the frame must be
 * made for both. Document sizes of zero or less switch the conversion off.
 */
#include "layers/effect/kit/FocusEllipses.h"

#include "core/formats/SxPropertySet.h"

#include <cmath>

namespace
{
    const StrokePoint kEllipseFrame { 1000.0f, 1000.0f };
    constexpr int kMostEllipses = 64;

    /** Ellipse keys: the plain names for ellipse 0, the index appended after that. */
    juce::String ellipseKey (const char* base, int index)
    {
        // Index 0 gives "ellipseXValue" and index 2 gives "ellipseXValue2".
        return index == 0 ? juce::String (base) : juce::String (base) + juce::String (index);
    }

    float readFinite (const SxPropertySet& set, const juce::String& key)
    {
        // Missing, infinite and NaN values all end up as 0, which keeps them out of the geometry.
        const double v = set.getDoubleValue (key, 0.0);
        return std::isfinite (v) ? (float) v : 0.0f;
    }
}

void FocusEllipses::save (const std::vector<SxEllipse>& ellipses, SxPropertySet& set, int documentWidth, int documentHeight)
{
    const bool mapped = documentWidth > 0 && documentHeight > 0;
    StrokePoint doc;
    doc.x = (float) documentWidth;
    doc.y = (float) documentHeight;
    int index = 0;
    // The loop takes copies, so the mapping leaves the caller's ellipses in their own frame.
    for (auto e : ellipses)
    {
        if (mapped)
            e.mapBetweenSizes (kEllipseFrame, doc, 1);
        set.setFloat (ellipseKey ("ellipseXValue", index), e.center.x);
        set.setFloat (ellipseKey ("ellipseYValue", index), e.center.y);
        set.setFloat (ellipseKey ("ellipseRadiusXValue", index), e.radii.x);
        set.setFloat (ellipseKey ("ellipseRadiusYValue", index), e.radii.y);
        set.setFloat (ellipseKey ("mOrientation", index), (float) e.rotation);
        if (index == 0)
            set.setInt ("numberEllipses", (int) ellipses.size());
        ++index;
    }
}

void FocusEllipses::load (std::vector<SxEllipse>& ellipses, const SxPropertySet& set, int documentWidth, int documentHeight)
{
    ellipses.clear();
    StrokePoint doc;
    doc.x = (float) documentWidth;
    doc.y = (float) documentHeight;
    auto readEllipse = [&] (int index, bool selected)
    {
        SxEllipse e;
        e.center.x = readFinite (set, ellipseKey ("ellipseXValue", index));
        e.center.y = readFinite (set, ellipseKey ("ellipseYValue", index));
        e.radii.x = readFinite (set, ellipseKey ("ellipseRadiusXValue", index));
        e.radii.y = readFinite (set, ellipseKey ("ellipseRadiusYValue", index));
        e.rotation = readFinite (set, ellipseKey ("mOrientation", index));
        e.inner = 0.0;
        e.selected = selected;
        if (documentWidth > 0 && documentHeight > 0)
            e.mapBetweenSizes (doc, kEllipseFrame, 1);
        // The rotation was assigned directly, so the values derived from it are refreshed before
        // the ellipse is returned.
        e.updateTrig();
        return e;
    };
    auto first = readEllipse (0, true);
    // A set without stored ellipses reads radii of 0 and so adds none.
    if (first.radii.x != 0.0f && first.radii.y != 0.0f)
        ellipses.push_back (first);
    // The count includes ellipse 0, so a count of 3 reads indices 1 and 2 here. The limit bounds
    // the loop when the stored number is huge or negative.
    const int count = juce::jlimit (0, kMostEllipses, set.getIntValue ("numberEllipses", 0));
    for (int i = 1; i < count; ++i)
        ellipses.push_back (readEllipse (i, false));
}

void FocusEllipses::rescale (std::vector<SxEllipse>& ellipses, const StrokePoint& from, const StrokePoint& to)
{
    for (auto& e : ellipses)
    {
        e.updateTrig();
        e.mapBetweenSizes (to, from, 1);
    }
}
