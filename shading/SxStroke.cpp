/*
 * Scales, stores and restores a painted stroke, and runs two passes over stroke lists: a seeded
 * shuffle and a colour pick from an image. Saving and loading go through a nested property set and
 * depend on both sides using the same key names. The list passes work in place on the caller's
 * vector, and the shuffle also reseeds the shared random generator.
 */
#include "shading/SxStroke.h"

#include "core/formats/SxPropertySet.h"
#include "core/geometry/PlaneGeometry.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "imaging/PixelHelpers.h"
#include "shading/StrokePointList.h"
#include "core/system/NumericConversions.h"

#include <algorithm>

namespace
{
    using NumericConversions::truncToIntWithin;
}

SxStroke::SxStroke (std::vector<StrokePoint> p, std::uint32_t c, float o)
    : points (std::move (p)), mColour (c), mOpacity (o)
{
}

void SxStroke::rescale (const StrokePoint& newSize, const StrokePoint& oldSize)
{
    for (auto& p : points)
        scaleBetweenSizes (p, newSize, oldSize, 1);

    // Only the width ratio counts, so going from 1000 x 800 to 2000 x 800 turns diameter 10 into
    // 20. oldSize.x must not be zero.
    mDiameter = mDiameter * newSize.x / oldSize.x;
}

void SxStroke::saveToPropertySet (SxPropertySet& set, const juce::String& key) const
{
    SxPropertySet nested;
    saveStrokePoints (points, nested, "mLine");
    nested.setInt ("mColor.red", PackedArgb::getRed (mColour));
    nested.setInt ("mColor.green", PackedArgb::getGreen (mColour));
    nested.setInt ("mColor.blue", PackedArgb::getBlue (mColour));
    nested.setInt ("mColor.alpha", PackedArgb::getAlpha (mColour));
    nested.setFloat ("mOpacity", mOpacity);
    nested.setFloat ("mDiameter", mDiameter);
    nested.setFloat ("mSoftness", mSoftness);
    nested.setInt ("strokeStyle", strokeStyle);
    set.setChildSetValue (key, nested);
}

void SxStroke::loadFromPropertySet (const SxPropertySet& set, const juce::String& key)
{
    const auto xml = set.getXmlValue (key);
    if (xml == nullptr)
        return;

    SxPropertySet nested;
    nested.readFromXml (*xml);

    loadStrokePoints (points, nested, "mLine");
    // The mask keeps the low byte, so a stored 256 reads as 0; a missing channel reads as 255.
    const auto byte = [&nested] (const char* name) { return (std::uint8_t) (nested.getIntValue (name, 255) & 0xff); };
    mColour = PackedArgb::fromArgb (byte ("mColor.alpha"), byte ("mColor.red"), byte ("mColor.green"), byte ("mColor.blue"));
    mOpacity = (float) nested.getDoubleValue ("mOpacity", 1.0);
    mDiameter = (float) nested.getDoubleValue ("mDiameter", 50.0);
    mSoftness = (float) nested.getDoubleValue ("mSoftness", 1.0);
    strokeStyle = nested.getIntValue ("strokeStyle", 0);
}

int shuffleStrokes (std::vector<SxStroke>& strokes, int seed)
{
    // Runs before the size check, so the shared generator is reseeded even for a list of one.
    seedSharedRandom (seed);
    const int n = (int) strokes.size();
    if (n < 2)
        return 0;

    for (int i = 0; i < n - 1; ++i)
    {
        const float r = sharedRandomFloat();
        // With n = 5, r = 0.5 gives trunc(1.5) = 1 and r = 0.1 gives trunc(-0.5) = 0. Each step
        // draws one number whether or not it swaps.
        const int k = std::max (0, (int) (r * (float) n - 1.0f));
        if (k != i)
            std::swap (strokes[(size_t) i], strokes[(size_t) k]);
    }
    // Counts steps, including those where k equalled i and nothing moved.
    return n - 1;
}

void colourStrokesFromImage (const SxImageRgbaBytes& image, std::vector<SxStroke>& strokes)
{
    if (! isUsable (image))
        return;

    for (auto& s : strokes)
    {
        if (s.points.empty())
            continue;
        const auto& p = s.points[s.points.size() / 2];
        const int x = truncToIntWithin (p.x, 0, image.width - 1);
        const int y = truncToIntWithin (p.y, 0, image.height - 1);
        s.setColour (image.getPixel (x, y));
    }
}
