// libFuzzer target over the readers of stored point lists, curves and strokes:
// the raw block layouts, their base-64 block text, and the nested-set layouts.
// Nested sets are built from the input's "key=value" lines and stored through
// the property set's own XML writer, so the target exercises our readers rather
// than the framework's XML parser (which has its own guard).
#include "core/formats/SxPropertySet.h"
#include "shading/StrokePointList.h"
#include "shading/SxBezierCurve.h"
#include "shading/SxStroke.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
    void readEverything (const SxPropertySet& set)
    {
        std::vector<StrokePoint> points;
        loadStrokePoints (points, set, "value");
        SxBezierCurve curve;
        curve.loadFromPropertySet (set, "value");
        SxStroke stroke;
        stroke.loadFromPropertySet (set, "value");

        std::vector<StrokePoint> flat;
        if (curve.anchors.size() <= 64)
            curve.flattenToPoints (flat, 4.0f);
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Raw blocks: whatever is read must be written back and read again unchanged.
    std::vector<StrokePoint> points;
    StrokePointList::decodeBlock (data, size, points);
    if (points.size() > size)
        std::abort();
    const auto block = StrokePointList::encodeBlock (points);
    std::vector<StrokePoint> again;
    StrokePointList::decodeBlock (block.getData(), block.getSize(), again);
    if (again.size() != points.size()
        || (! points.empty() && std::memcmp (again.data(), points.data(), points.size() * sizeof (StrokePoint)) != 0))
        std::abort();

    SxBezierCurve curve;
    curve.decodeBlock (data, size);
    if (curve.anchors.size() > size)
        std::abort();
    const auto curveBlock = curve.encodeBlock();
    SxBezierCurve curveAgain;
    curveAgain.decodeBlock (curveBlock.getData(), curveBlock.getSize());
    if (curveAgain.anchors.size() != curve.anchors.size() || curveAgain.closed != curve.closed)
        std::abort();

    // The input as the stored text of a value (base-64 block text or anything else
    // that is not markup), up to its first zero byte.
    const auto* text = reinterpret_cast<const char*> (data);
    const auto textLength = (int) strnlen (text, size);
    if (! juce::CharPointer_UTF8::isValidString (text, textLength))
        return 0;
    const auto value = juce::String::fromUTF8 (text, textLength);

    SxPropertySet set;
    if (! value.containsChar ('<'))
    {
        set.setString ("value", value);
        readEverything (set);
    }

    // The input's "key=value" lines as a nested set.
    SxPropertySet nested;
    for (const auto& line : juce::StringArray::fromLines (value))
        if (line.containsChar ('=') && ! line.containsChar ('<'))
            nested.setString (line.upToLastOccurrenceOf ("=", false, false), line.fromLastOccurrenceOf ("=", false, false));
    set.setChildSetValue ("value", nested);
    readEverything (set);
    return 0;
}
