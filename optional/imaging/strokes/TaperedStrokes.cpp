/*
 * Strokes are painted pixel by pixel on the CPU, in two layers. The scatter function walks the
 * density mask, compares a hashed random number with the mask value and builds a short segment for
 * each pixel that passes, with end points from the next four hash indexes. The segment function
 * then visits the box around that segment, works out how far each pixel lies from the axis and
 * beyond the ends, and lays the colour over with the resulting coverage. Strokes overlap in row
 * order, later ones over earlier ones, so changing the scan order changes the picture.
 */
#include "optional/imaging/strokes/TaperedStrokes.h"

#include "optional/imaging/strokes/CoverageCompositing.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** trunc(v) kept to lo..hi (v may be far outside or not a number). */
    int truncatedWithin (float v, int lo, int hi) noexcept
    {
        // The negated test also catches NaN, for which a comparison is false, and sends it to lo.
        // Both limits are tested before the cast because converting a float outside the range of
        // int is undefined.
        if (! (v > (float) lo))
            return lo;
        return v < (float) hi ? (int) v : hi;
    }

    float randomAt (std::uint32_t index) noexcept
    {
        return hashedRandomFloat ((std::int32_t) index, 0);
    }
}

void drawTaperedSegment (SxImageRgbaBytes& image, std::uint32_t colour, const TaperedSegment& g, float minimumRadius)
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1)
        return;

    const float dx = g.x1 - g.x0, dy = g.y1 - g.y0;
    const float L = std::sqrt (dx * dx + dy * dy);
    // Zero length would divide by zero below, and the negated test also turns away a NaN length.
    if (! (L > 0.0f) || ! std::isfinite (L))
        return;
    const float ux = dx / L, uy = dy / L;
    // Reciprocal radii make the cap distance reach 1 exactly one radius beyond an end. The fixed
    // 100 for tiny radii keeps a radius of 0 from dividing by zero.
    const float startCap = g.radius0 < 0.01f ? 100.0f : 1.0f / g.radius0;
    const float endCap = g.radius1 < 0.01f ? 100.0f : 1.0f / g.radius1;
    const float margin = std::max (minimumRadius, std::max (g.radius0, g.radius1));
    const int colourAlpha = PackedArgb::getAlpha (colour);

    const int left = truncatedWithin (std::min (g.x0, g.x1) - margin, 0, image.width - 1);
    const int right = truncatedWithin (std::max (g.x0, g.x1) + margin, 0, image.width - 1);
    const int top = truncatedWithin (std::min (g.y0, g.y1) - margin, 0, image.height - 1);
    const int bottom = truncatedWithin (std::max (g.y0, g.y1) + margin, 0, image.height - 1);
    // A box wholly beside the image (its truncated edges past the last or before the
    // first pixel) visits nothing.
    if (std::min (g.x0, g.x1) - margin >= (float) image.width || std::max (g.x0, g.x1) + margin <= -1.0f
        || std::min (g.y0, g.y1) - margin >= (float) image.height || std::max (g.y0, g.y1) + margin <= -1.0f)
        return;

    for (int y = top; y <= bottom; ++y)
    {
        std::uint32_t* row = image.pixels + (std::size_t) y * (std::size_t) image.width;
        for (int x = left; x <= right; ++x)
        {
            // The pixel is split into a distance along the axis, a, and a signed distance across
            // it, p. For a segment from (0, 0) to (10, 0), pixel (3, 2) gives a = 3 and p = 2.
            const float px = (float) x - g.x0, py = (float) y - g.y0;
            const float a = px * ux + py * uy;
            const float p = py * ux - px * uy;
            // The fraction is not clamped, so in the caps it falls below 0 or rises above 1 and
            // radius and opacity carry on along the same line.
            const float f = a / L;
            float R = g.radius0 + (g.radius1 - g.radius0) * f;
            float O = g.opacity0 + (g.opacity1 - g.opacity0) * f;
            if (R < minimumRadius)
            {
                O = O * R / minimumRadius;
                R = minimumRadius;
            }

            const float s = std::abs (p) / R;
            // Written as negations so that a NaN from a zero radius skips the pixel. An opacity
            // extrapolated to zero or below ends here too.
            if (! (s < 1.0f) || ! (O > 0.0f))
                continue;
            const float c = a < 0.0f ? a * startCap : (a > L ? (a - L) * endCap : 0.0f);
            const float rim = c * c + s * s;
            if (! (c < 1.0f) || ! (rim < 1.0f))
                continue;

            // With rim 0.25 and opacity 1 this is trunc(127.5) = 127; a colour alpha of 128 then
            // gives a final coverage of 63.
            const int X = truncatedWithin ((1.0f - std::sqrt (rim)) * 255.0f * O, 0, 255);
            if (X == 0)
                continue;
            const int Z = (int) ((float) X / 255.0f * (float) colourAlpha);
            if (Z <= 0)
                continue;
            layColourOver (row[x], colour, Z);
        }
    }
}

void scatterTaperedStrokes (SxImageRgbaBytes& target, const SxImageRgbaBytes* colourSource,
                            const SxImageAlphaByte& density, const TaperedScatterSpec& spec)
{
    const int W = target.width, H = target.height;
    if (target.pixels == nullptr || W < 1 || H < 1 || density.pixels == nullptr || density.width != W
        || density.height != H)
        return;

    // Chance of a stroke per pixel at full density: spacing 4 and scale 1 give 1/16, so about one
    // pixel in sixteen starts one.
    const float e = (1.0f / spec.spacing) * (1.0f / spec.spacing) / spec.scale;
    const float f = spec.length * spec.scale;
    const bool sampleColour = spec.colourFromSource && colourSource != nullptr && colourSource->pixels != nullptr
                              && colourSource->width > 0 && colourSource->height > 0;
    const bool sameSize = sampleColour && colourSource->width == W && colourSource->height == H;
    // Source pixels per target pixel. A source 200 wide under a target 400 wide gives 0.5, so x =
    // 399 samples column 199.
    const float h = sampleColour ? (float) colourSource->width / (float) W : 0.0f;
    const float g = sampleColour ? (float) colourSource->height / (float) H : 0.0f;

    std::uint32_t colour = spec.colour;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const int v = density.pixels[(std::size_t) y * (std::size_t) W + (std::size_t) x];
            if (v == 0)
                continue;
            // Unsigned arithmetic makes the index wrap in a very large image, where a signed one
            // would overflow.
            const auto i = (std::uint32_t) y * (std::uint32_t) W + (std::uint32_t) x;
            if (! (randomAt (i) < (float) v * e / 255.0f))
                continue;

            TaperedSegment segment;
            // The offset is centred on the pixel: a random value of 0.75 with f = 10 moves the end
            // by 2.5 pixels.
            segment.x0 = (float) x + (randomAt (i + 1) - 0.5f) * f;
            segment.y0 = (float) y + (randomAt (i + 3) - 0.5f) * f;
            segment.x1 = (float) x + (randomAt (i + 2) - 0.5f) * f;
            segment.y1 = (float) y + (randomAt (i + 4) - 0.5f) * f;
            segment.radius0 = segment.radius1 = spec.radius;
            segment.opacity0 = segment.opacity1 = 1.0f;

            if (sameSize)
                colour = colourSource->getPixel (x, y);
            else if (sampleColour)
                colour = colourSource->getPixel (truncatedWithin ((float) x * h, 0, colourSource->width - 1),
                                                 truncatedWithin ((float) y * g, 0, colourSource->height - 1));

            // The scale acts as minimum radius: radius 1.5 at scale 2 is drawn 2 wide from the
            // axis with opacity 0.75.
            drawTaperedSegment (target, colour, segment, spec.scale);
        }
}
