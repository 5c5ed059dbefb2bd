#include "layers/effect/ManualMaskStroke.h"

#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SxSmartPtr.h"
#include "shading/DabPainting.h"

#include <juce_core/juce_core.h>

void applyManualMaskStrokes (SxImageAlphaByte& mask, const std::vector<ManualMaskStroke>& strokes)
{
    const int W = mask.width, H = mask.height;
    if (strokes.empty() || mask.pixels == nullptr)
        return;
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
                if (stroke.shouldRemove)
                    mask.pixels[i] = (std::uint8_t) (int) ((float) (255 - t) / 255.0f * (float) m);
                else
                    mask.pixels[i] = (std::uint8_t) (m + (255 - m) * t / 255);
                scratch->pixels[i] = 0;
            }
    }
}
