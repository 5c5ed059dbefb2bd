/*
 * Stores, restores and rescales a painted stroke, and draws one as coverage. Saving writes the
 * shared and the added fields into one nested set; loading leaves the shared ones to SxStroke and
 * then reads the rest, with the diameter list packed into text by encodeDiameters and unpacked by
 * decodeDiameters.
 */
#include "optional/ui/strokes/SxBrisaneStroke.h"

#include "core/formats/SxPropertySet.h"
#include "core/geometry/PlaneGeometry.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "shading/DabPainting.h"
#include "shading/StrokePointList.h"

#include <algorithm>
#include <cstring>

void SxBrisaneStroke::rescale (const StrokePoint& newSize, const StrokePoint& oldSize)
{
    SxStroke::rescale (newSize, oldSize);
    // Going from 1000 to 500 wide gives 0.5, so a listed diameter of 40 becomes 20. The old width
    // must not be zero.
    const float ratio = newSize.x / oldSize.x;
    for (auto& d : brushDiameterList)
        d *= ratio;
}

void SxBrisaneStroke::saveToPropertySet (SxPropertySet& set, const juce::String& key) const
{
    SxPropertySet nested;
    saveStrokePoints (points, nested, "mLine");
    // The shared fields are written here by hand but read back by SxStroke::loadFromPropertySet,
    // so these keys must stay the ones it reads.
    nested.setInt ("mColor.red", PackedArgb::getRed (colour()));
    nested.setInt ("mColor.green", PackedArgb::getGreen (colour()));
    nested.setInt ("mColor.blue", PackedArgb::getBlue (colour()));
    nested.setInt ("mColor.alpha", PackedArgb::getAlpha (colour()));
    nested.setFloat ("mOpacity", opacity());
    nested.setFloat ("mDiameter", diameter());
    nested.setFloat ("mSoftness", softness());
    nested.setInt ("strokeStyle", strokeStyle);

    nested.setInt ("count", (int) colorMaskColors.size());
    for (size_t i = 0; i < colorMaskColors.size(); ++i)
    {
        // The second colour's red is stored as "colorMaskColor1.red"; loading rebuilds the same
        // names from "count".
        const auto prefix = "colorMaskColor" + juce::String ((int) i);
        const auto word = colorMaskColors[i];
        nested.setInt (prefix + ".red", PackedArgb::getRed (word));
        nested.setInt (prefix + ".green", PackedArgb::getGreen (word));
        nested.setInt (prefix + ".blue", PackedArgb::getBlue (word));
        nested.setInt (prefix + ".alpha", PackedArgb::getAlpha (word));
    }
    nested.setFloat ("hueVariance", hueVariance);
    nested.setString ("brushDiameterList", encodeDiameters (brushDiameterList));

    set.setChildSetValue (key, nested);
}

void SxBrisaneStroke::loadFromPropertySet (const SxPropertySet& set, const juce::String& key)
{
    const auto xml = set.getXmlValue (key);
    if (xml == nullptr)
        return;

    SxPropertySet nested;
    nested.readFromXml (*xml);

    // The fields this record shares with a plain stroke.
    SxStroke::loadFromPropertySet (set, key);
    hueVariance = (float) nested.getDoubleValue ("hueVariance", 0.0);

    colorMaskColors.clear();
    // A negative count becomes 0 and a huge one stops at kMaxMaskColours, which bounds the loop.
    const int count = juce::jlimit (0, kMaxMaskColours, nested.getIntValue ("count", 0));
    for (int i = 0; i < count; ++i)
    {
        const auto prefix = "colorMaskColor" + juce::String (i);
        // Only the low eight bits are kept: 300 reads as 44, and a missing channel as 0.
        const auto byte = [&nested, &prefix] (const char* channel) { return (std::uint8_t) (nested.getIntValue (prefix + channel, 0) & 0xff); };
        colorMaskColors.push_back (PackedArgb::fromArgb (byte (".alpha"), byte (".red"), byte (".green"), byte (".blue")));
    }

    // The fallback relies on the points and diameter loaded by SxStroke above: 12 points at
    // diameter 30 give twelve entries of 30. It covers absent or empty text only; text that fails
    // to decode leaves the list empty.
    brushDiameterList.clear();
    const auto text = nested.getValue ("brushDiameterList");
    if (text.isNotEmpty())
        decodeDiameters (text, brushDiameterList);
    else
        brushDiameterList.assign (points.size(), diameter());
}

//==============================================================================
juce::String SxBrisaneStroke::encodeDiameters (const std::vector<float>& diameters)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) diameters.size());   // the stream writes little-endian
    for (auto d : diameters)
        out.writeFloat (d);
    // Two diameters make 12 bytes, 4 for the count and 8 for the floats. This is JUCE's own
    // base-64 form, not interchangeable with the standard one.
    return out.getMemoryBlock().toBase64Encoding();
}

void SxBrisaneStroke::decodeDiameters (const juce::String& text, std::vector<float>& diameters)
{
    juce::MemoryBlock block;
    // Fewer than 4 bytes cannot hold the count, so the list is left as it was.
    if (! block.fromBase64Encoding (text) || block.getSize() < 4)
        return;

    // false makes the stream read the block in place, so the block must outlive it.
    juce::MemoryInputStream in (block, false);
    const int count = juce::jmin (in.readInt(), kMaxDiameters);
    for (int i = 0; i < count; ++i)
        diameters.push_back (in.getNumBytesRemaining() >= 4 ? in.readFloat() : 0.0f);
}

//==============================================================================
void drawStrokeCoverage (SxImageAlphaByte& mask, const SxBrisaneStroke& stroke)
{
    const float d = stroke.diameter();
    std::vector<StrokePoint> path = stroke.points, resampled;
    // Spacing uses the exact diameter but the brush a truncated one: 42.5 gives steps of 8.5 and a
    // brush of 42.
    resamplePolyline (path, resampled, d / 5.0f);

    SxBrush brush ((float) (int) d, 0.2f, 0.75f);
    for (const auto& p : resampled)
    {
        if (stroke.strokeStyle == 1)
            subtractBrushDab (mask, nullptr, p, brush, 1.0f);
        else
            addBrushDab (mask, nullptr, p, 255, brush, 1.0f);
    }
}
