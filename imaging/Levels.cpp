#include "imaging/Levels.h"

#include "core/raster/SxImageAlphaByte.h"
#include "imaging/PixelHelpers.h"

#include <algorithm>
#include <cmath>

std::array<std::uint8_t, 256> makeLevelsTable (int black, int white, float gammaControl, float amount) noexcept
{
    const float g = gammaControl > 0.5f ? (gammaControl - 0.49f) * 15.0f + 1.0f : gammaControl + 0.5f;
    const double span = (double) white / 255.0 - (double) black / 255.0;

    std::array<std::uint8_t, 256> table {};
    // A value that is not a number (a gamma or amount out of range) keeps the
    // level it came from; any other is bounded before it becomes an integer (the
    // table clamps it to 0..255 below).
    const auto toLevel = [] (float value, int fallback) noexcept
    {
        return std::isfinite (value) ? (int) std::clamp (value, -65536.0f, 65536.0f) : fallback;
    };
    for (int i = 0; i < 256; ++i)
    {
        int v;
        if (i >= white)
            v = 255;
        else if (i <= black)
            v = 0;
        else
        {
            // black < i < white, so span is positive here.
            v = std::clamp ((int) ((double) (i - black) / span), 0, 255);
            if (g != 0.0f)
                v = toLevel (std::pow ((float) v / 255.0f, g) * 255.0f, v);
        }
        if (amount != 1.0f)
            v = toLevel ((float) v * amount + (float) i * (1.0f - amount), v);
        table[(size_t) i] = (std::uint8_t) std::clamp (v, 0, 255);
    }
    return table;
}

void levelsAlpha (SxImageAlphaByte& image, int black, int white, float gammaControl, float amount,
                  std::optional<PixelRect> rect) noexcept
{
    if (! isUsable (image))
        return;

    const auto table = makeLevelsTable (black, white, gammaControl, amount);
    const auto span = rect ? PixelSpan::covered (*rect, image.width, image.height)
                           : PixelSpan { 0, 0, image.width - 1, image.height - 1 };
    if (span.isEmpty())
        return;

    for (int y = span.y0; y <= span.y1; ++y)
    {
        std::uint8_t* row = image.pixels + (size_t) y * (size_t) image.width;
        for (int x = span.x0; x <= span.x1; ++x)
            if (row[x] != 0)
                row[x] = table[row[x]];
    }
}
