/*
 * Keeps brush-on and brush-off strokes as point lists and turns them into an 8-bit mask.
 * applyManualMaskStrokes replays them in order over a mask the caller has filled, while
 * mergeLiveStroke blends one freshly painted stroke with the same arithmetic. Order matters, since
 * a removal affects only what earlier strokes left. The other methods store, load, resize and
 * invert the list without touching mask pixels.
 */
#include "layers/effect/ManualMaskStroke.h"

#include "core/formats/SxPropertySet.h"
#include "core/geometry/PlaneGeometry.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SxSmartPtr.h"
#include "shading/DabPainting.h"
#include "shading/StrokePointList.h"

#include <juce_core/juce_core.h>

#include <cmath>

void applyManualMaskStrokes (SxImageAlphaByte& mask, const std::vector<ManualMaskStroke>& strokes)
{
    const int W = mask.width, H = mask.height;
    if (strokes.empty() || mask.pixels == nullptr)
        return;
    // One stroke's dabs gather here at full value and its opacity is applied once afterwards, so
    // overlapping dabs do not each apply it again.
    SxRef<SxImageAlphaByte> scratch (SxImageAlphaByte::tryCreateBlank (W, H));
    if (scratch == nullptr)
        return;

    for (const auto& stroke : strokes)
    {
        SxBrush brush ((float) (int) stroke.brushSize, 1.0f, 1.0f);
        PixelRect box;
        for (const auto& p : stroke.points)
        {
            addBrushDab (*scratch, nullptr, p, 255, brush, 1.0f);
            // Half the brush plus a margin of 3: a size of 20 reaches 13 pixels each way. The box
            // has to cover the dabs, because only pixels inside it are blended and reset.
            const float grow = stroke.brushSize * 0.5f + 3.0f;
            box.includePoint (p.x - grow, p.y - grow);
            box.includePoint (p.x + grow, p.y + grow);
        }
        if (stroke.points.empty())
            box = scratch->getPixelRect();
        box.clipTo (scratch->getPixelRect());
        const auto span = PixelSpan::covered (box, W, H);
        for (int y = span.y0; y <= span.y1; ++y)
            for (int x = span.x0; x <= span.x1; ++x)
            {
                const size_t i = (size_t) y * (size_t) W + (size_t) x;
                int t = (int) ((float) scratch->pixels[i] * stroke.brushOpacity);
                t = juce::jlimit (0, 255, t);
                const int m = mask.pixels[i];
                // At opacity 0.5 a full dab gives t = 127. Removing takes a mask value of 200 to
                // 100; adding takes 100 to 177. Both stay within 0 to 255.
                if (stroke.shouldRemove)
                    mask.pixels[i] = (std::uint8_t) (int) ((float) (255 - t) / 255.0f * (float) m);
                else
                    mask.pixels[i] = (std::uint8_t) (m + (255 - m) * t / 255);
                // Emptied for the next stroke, which uses the same scratch image.
                scratch->pixels[i] = 0;
            }
    }
}

//==============================================================================
namespace
{
    // A stored NaN or infinity is replaced by the fallback, so it cannot reach the brush
    // arithmetic.
    float readFinite (const SxPropertySet& set, const juce::String& key, float fallback)
    {
        const double v = set.getDoubleValue (key, fallback);
        return std::isfinite (v) ? (float) v : fallback;
    }
}

void ManualMaskEdits::save (const std::vector<ManualMaskStroke>& strokes, SxPropertySet& set)
{
    set.setInt ("pointMaskListCount", (int) strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i)
    {
        const auto& stroke = strokes[i];
        const juce::String n ((int) i);
        saveStrokePoints (stroke.points, set, "pointList" + n);
        set.setInt ("shouldRemove" + n, stroke.shouldRemove ? 1 : 0);
        set.setFloat ("brushSize" + n, stroke.brushSize);
        set.setFloat ("brushOpacity" + n, stroke.brushOpacity);
    }
}

void ManualMaskEdits::load (std::vector<ManualMaskStroke>& strokes, const SxPropertySet& set,
                            const StrokePoint& storedSize, const StrokePoint& workingSize)
{
    strokes.clear();
    const bool mapSizes = storedSize.x > 0.0f && storedSize.y > 0.0f && workingSize.x > 0.0f && workingSize.y > 0.0f;
    // The stored count is only an upper limit: reading ends at the first index with neither points
    // nor a brush size.
    const int count = set.getStoredCount ("pointMaskListCount");
    for (int i = 0; i < count; ++i)
    {
        const juce::String n (i);
        const auto pointsKey = "pointList" + n;
        if (! set.containsKey (pointsKey) && ! set.containsKey ("brushSize" + n))
            break;   // a count larger than the strokes present
        ManualMaskStroke stroke;
        loadStrokePoints (stroke.points, set, pointsKey);
        stroke.brushSize = readFinite (set, "brushSize" + n, 0.0f);
        stroke.brushOpacity = readFinite (set, "brushOpacity" + n, 0.5f);
        stroke.shouldRemove = set.getIntValue ("shouldRemove" + n, 0) != 0;
        strokes.push_back (std::move (stroke));
    }
    // Without two positive sizes the strokes stay in their stored coordinates.
    if (mapSizes)
        rescale (strokes, storedSize, workingSize);
}

void ManualMaskEdits::rescale (std::vector<ManualMaskStroke>& strokes, const StrokePoint& from, const StrokePoint& to)
{
    for (auto& stroke : strokes)
    {
        // A brush has one size, so it follows the width alone. from.x must not be zero; the
        // callers shown check this first.
        stroke.brushSize *= to.x / from.x;
        for (auto& p : stroke.points)
            scaleBetweenSizes (p, to, from, 1);
    }
}

void ManualMaskEdits::invert (std::vector<ManualMaskStroke>& strokes, bool& initialFill)
{
    // Fill and flags must flip together to give the opposite mask. With t = 127, removing from 200
    // gives 100, and adding to the opposite 55 gives 154, the complement but for rounding.
    initialFill = ! initialFill;
    for (auto& stroke : strokes)
        stroke.shouldRemove = ! stroke.shouldRemove;
}

void ManualMaskEdits::mergeLiveStroke (SxImageAlphaByte& mask, SxImageAlphaByte& live, float strokeOpacity, bool adding)
{
    // Images of different sizes are left as they are, since one index walks both.
    if (live.width != mask.width || live.height != mask.height || live.pixels == nullptr || mask.pixels == nullptr)
        return;
    for (size_t i = 0, n = (size_t) live.width * (size_t) live.height; i < n; ++i)
    {
        const int l = juce::jlimit (0, 255, (int) ((float) live.pixels[i] * strokeOpacity));
        const int m = mask.pixels[i];
        mask.pixels[i] = adding ? (std::uint8_t) (m + (255 - m) * l / 255)
                                : (std::uint8_t) (int) ((float) (255 - l) / 255.0f * (float) m);
    }
    // Empties the live mask so that this stroke cannot be merged a second time.
    live.clear();
}
