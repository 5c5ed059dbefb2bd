/*
 * Draws lines, circles and framed rectangles into colour images and one-byte masks. Lines are
 * worked out in whole pixels and overwrite what is stored, without blending; one clipped routine
 * serves the thin lines of both image types, and the filled circle is built from such lines. The
 * circle outline and the filled circle share one octant walk that hands out offsets from the
 * centre. Framed rectangles go another way: the image is converted to a JUCE canvas, JUCE paints
 * on it, and the result is copied back once the painting context has ended.
 */
#include "core/raster/ImageDrawing.h"

#include "core/raster/JuceImageBridge.h"
#include "core/system/NumericConversions.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/raster/SxImageAlphaByte.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
    using NumericConversions::truncToInt;

    inline juce::Colour toJuceColour (std::uint32_t w) noexcept
    {
        return juce::Colour::fromRGBA (PackedArgb::getRed (w), PackedArgb::getGreen (w), PackedArgb::getBlue (w), PackedArgb::getAlpha (w));
    }

    /** Fills the rectangle and frames it lineThickness wide with the renderer. The
        renderer gets the rectangle's inclusive size; a rounded frame is drawn
        inside it. */
    void paintFramedRect (juce::Graphics& g, const PixelRect& rect, juce::Colour fill, juce::Colour frame,
                          float cornerSize, float lineThickness)
    {
        const float x = rect.left, y = rect.top;
        // Both edges belong to the rectangle, hence the + 1: left 2 and right 5 give a width of 4.
        const float w = (float) truncToInt ((double) (rect.right - rect.left + 1.0f));
        const float h = (float) truncToInt ((double) (rect.bottom - rect.top + 1.0f));
        const float t = lineThickness;
        if (cornerSize > 0.0f)
        {
            // A rounded stroke is centred on its path, so the path is inset by half the thickness.
            // With x = 10, w = 20 and t = 2 the path runs from 11 to 29 and the stroke covers 10
            // to 30.
            const juce::Rectangle<float> area (x + t / 2.0f, y + t / 2.0f, w - t, h - t);
            g.setColour (fill);
            g.fillRoundedRectangle (area, cornerSize);
            g.setColour (frame);
            g.drawRoundedRectangle (area, cornerSize, t);
        }
        else
        {
            // No inset here, because drawRect already keeps its frame inside the rectangle it is
            // given.
            const juce::Rectangle<float> area (x, y, w, h);
            g.setColour (fill);
            g.fillRect (area);
            g.setColour (frame);
            g.drawRect (area, t);
        }
    }
}

namespace
{
    /** Sets the pixels of the one-pixel line from p0 to p1 (ends truncated to whole
        pixels, one pixel a column or row along its longer axis) that fall inside the
        width × height pixels. */
    template <typename Pixel>
    void drawClippedLine (Pixel* pixels, int width, int height, juce::Point<float> p0, juce::Point<float> p1,
                          Pixel value) noexcept
    {
        if (pixels == nullptr || width <= 0 || height <= 0)
            return;

        const long long x0 = truncToInt (p0.x), y0 = truncToInt (p0.y);
        const long long x1 = truncToInt (p1.x), y1 = truncToInt (p1.y);

        if (x0 == x1 && y0 == y1)
        {
            // The test uses the untruncated position, since truncation goes towards zero: x = -0.5
            // would become column 0 and wrongly count as inside.
            if (p0.x >= 0.0f && p0.x < (float) width && p0.y >= 0.0f && p0.y < (float) height)
                pixels[(std::size_t) y0 * (std::size_t) width + (std::size_t) x0] = value;
            return;
        }

        // Walk only the part of the range that can land inside the image.
        const long long colFirst = std::max (std::min (x0, x1), 0LL);
        const long long colLast = std::min (std::max (x0, x1), (long long) width - 1);
        const long long rowFirst = std::max (std::min (y0, y1), 0LL);
        const long long rowLast = std::min (std::max (y0, y1), (long long) height - 1);
        const long long dx = x1 - x0, dy = y1 - y0;

        // Stepping along the longer axis leaves no gaps, and a tie goes to the columns. Coincident
        // ends have returned above, so the divisor in either branch cannot be zero.
        if (std::llabs (dx) < std::llabs (dy))
        {
            for (long long y = rowFirst; y <= rowLast; ++y)
            {
                // Each position is computed afresh from the start point, so beginning at the
                // clipped row gives the same pixels as walking the whole line. From (0, 0) to (2,
                // 5), row 3 gives 3 * 2 / 5 = column 1.
                const long long x = x0 + ((y - y0) * dx) / dy;
                if (x >= colFirst && x <= colLast)
                    pixels[(std::size_t) y * (std::size_t) width + (std::size_t) x] = value;
            }
        }
        else
        {
            for (long long x = colFirst; x <= colLast; ++x)
            {
                const long long y = y0 + ((x - x0) * dy) / dx;
                if (y >= rowFirst && y <= rowLast)
                    pixels[(std::size_t) y * (std::size_t) width + (std::size_t) x] = value;
            }
        }
    }
}

//==============================================================================
void SxImageRgbaBytes::drawLine (juce::Point<float> p0, juce::Point<float> p1, std::uint32_t colour) noexcept
{
    drawClippedLine (pixels, width, height, p0, p1, colour);
}

namespace
{
    /** Walks the midpoint circle in whole-number steps, calling
        step(u, v) for each octant step after the four axis points. */
    template <typename Step>
    void walkCircle (float radius, Step&& step)
    {
        long long n = truncToInt (radius);
        long long i = 0;
        long long e = truncToInt (1.0 - (double) radius);
        long long s = truncToInt (-2.0 * (double) radius);

        // Radius 3 starts with n = 3, e = -2 and s = -6, yields the steps (1, 3) and (2, 2), and
        // ends when i = 2 meets n = 2. A radius below 1 yields no step, leaving only what the
        // caller draws itself.
        while (i < n)
        {
            const long long j = i + 1;
            const bool wasNonNegative = e >= 0;
            if (wasNonNegative)
                --n;
            step ((float) j, (float) n);
            // Needs i and s as they were before this step, so both are advanced afterwards. In the
            // radius 3 example e goes from -2 to 1, then to 1 - 6 + 2 + 2 + 3 = 2.
            e = (wasNonNegative ? e + s + 2 : e) + 2 * i + 3;
            if (wasNonNegative)
                s += 2;
            i = j;
        }
    }
}

void SxImageRgbaBytes::drawCircle (juce::Point<float> centre, float radius, std::uint32_t colour) noexcept
{
    if (pixels == nullptr)
        return;

    const float cx = centre.x, cy = centre.y;
    // Every position is truncated; points outside the image are skipped.
    auto plot = [&] (float x, float y) { setPixel (colour, truncToInt (x), truncToInt (y)); };

    // The walk starts one step off the axes, so these four points have to be set separately.
    plot (cx, cy + radius);
    plot (cx, cy - radius);
    plot (cx + radius, cy);
    plot (cx - radius, cy);

    walkCircle (radius, [&] (float u, float v)
    {
        // Mirrors one octant step into all eight octants: four sign combinations, then the same
        // with u and v swapped.
        plot (cx + u, cy + v); plot (cx - u, cy + v); plot (cx + u, cy - v); plot (cx - u, cy - v);
        plot (cx + v, cy + u); plot (cx - v, cy + u); plot (cx + v, cy - u); plot (cx - v, cy - u);
    });
}

void SxImageRgbaBytes::fillCircle (juce::Point<float> centre, float radius, std::uint32_t colour) noexcept
{
    if (pixels == nullptr)
        return;

    const float cx = centre.x, cy = centre.y;
    drawLine ({ cx, cy - radius }, { cx, cy + radius }, colour);
    drawLine ({ cx - radius, cy }, { cx + radius, cy }, colour);

    // Each step gives four horizontal spans, two of half-width u and two of half-width v. Spans
    // may cover the same row more than once, which is harmless because a line stores the colour
    // instead of blending it.
    walkCircle (radius, [&] (float u, float v)
    {
        drawLine ({ cx - u, cy + v }, { cx + u, cy + v }, colour);
        drawLine ({ cx - u, cy - v }, { cx + u, cy - v }, colour);
        drawLine ({ cx - v, cy + u }, { cx + v, cy + u }, colour);
        drawLine ({ cx - v, cy - u }, { cx + v, cy - u }, colour);
    });
}

//==============================================================================
void drawRectangle (SxImageRgbaBytes& image, const PixelRect& rect, std::uint32_t fillColour,
                    std::uint32_t outlineColour, float cornerSize, float lineThickness)
{
    juce::Image canvas = toJuceImage (image);
    if (! canvas.isValid())
        return;

    {
        // The inner scope destroys the context before the canvas is read, as a renderer may
        // complete its drawing only then.
        juce::Graphics g (canvas);
        g.setOpacity (1.0f);
        paintFramedRect (g, rect, toJuceColour (fillColour), toJuceColour (outlineColour), cornerSize, lineThickness);
    }

    // Back to straight colours (the canvas is ARGB of the image's own size).
    image.copyFromJuceImage (canvas, image.getPixelRect());
}

//==============================================================================
void SxImageAlphaByte::drawLine (juce::Point<float> p0, juce::Point<float> p1, std::uint8_t value) noexcept
{
    drawClippedLine (pixels, width, height, p0, p1, value);
}

void SxImageAlphaByte::drawThickLine (juce::Point<float> from, juce::Point<float> to, std::uint8_t value,
                                      float lineWidth) noexcept
{
    // Only a width of exactly 1 takes the thin path; the pixel and size checks for it are made
    // inside the shared line routine.
    if (lineWidth == 1.0f)
    {
        drawLine (from, to, value);
        return;
    }
    if (pixels == nullptr || width <= 0 || height <= 0 || ! std::isfinite (lineWidth))
        return;

    long long x0 = truncToInt (from.x), y0 = truncToInt (from.y);
    const long long x1 = truncToInt (to.x), y1 = truncToInt (to.y);

    // A width beyond the image's extent reaches no further pixel of it; limiting it
    // keeps the cross-section walks short for absurd widths.
    const double widthLimit = 4.0 * ((double) width + (double) height) + 8.0;
    // Half the width plus half a pixel, the distance from the centre line at which drawing stops:
    // width 3 gives 2.
    const double wd = (std::min ((double) lineWidth, widthLimit) + 1.0) / 2.0;

    // Lines whose widened box misses the image touch nothing.
    const double reach = wd + 1.0;
    if ((double) std::max (x0, x1) + reach < 0.0 || (double) std::min (x0, x1) - reach >= (double) width
        || (double) std::max (y0, y1) + reach < 0.0 || (double) std::min (y0, y1) - reach >= (double) height)
        return;

    const long long dx = std::llabs (x1 - x0), sx = x0 < x1 ? 1 : -1;
    const long long dy = std::llabs (y1 - y0), sy = y0 < y1 ? 1 : -1;
    long long err = dx - dy;
    // The line's length, which turns the error terms into distances in pixels. Coincident ends
    // would make it 0 and plot would divide by it, so 1 stands in.
    const double ed = (dx + dy == 0) ? 1.0 : std::sqrt ((double) dx * (double) dx + (double) dy * (double) dy);

    // Intensity 255 is the rasteriser's "fully outside the line".
    auto plot = [this, value, ed, wd] (long long x, long long y, double e)
    {
        // The intensity only decides whether the pixel is written; value is stored whole, so edges
        // are hard. With wd = 2, a distance of 1.5 gives 127 and is drawn, while a distance of 2
        // gives 255 and is skipped.
        const int intensity = (int) std::max (0.0, (std::abs (e) / ed - wd + 1.0) * 255.0);
        if (intensity != 255 && x >= 0 && y >= 0 && x < width && y < height)
            pixels[(std::size_t) y * (std::size_t) width + (std::size_t) x] = value;
    };

    for (;;)
    {
        plot (x0, y0, (double) (err - dx + dy));
        long long e2 = err;
        // Remembers the column before the x step below, because the sideways walk further down
        // must start from this pixel's own column.
        const long long x2 = x0;

        if (2 * e2 >= -dx)
        {
            long long y2 = y0;
            // Widens the line vertically from the current pixel until the distance reaches wd.
            // Unless the line is flatter than 45 degrees, the walk also stops at the end row y1,
            // so widening does not run past the end.
            for (e2 += dy; (double) e2 < ed * wd && (y1 != y2 || dx > dy); e2 += dx)
            {
                y2 += sy;
                plot (x0, y2, (double) e2);
            }
            if (x0 == x1)
                break;
            // Restores the error the loop above has changed, before err itself moves on; the y
            // test must judge the same pixel as the x test did.
            e2 = err;
            err -= dy;
            x0 += sx;
        }
        if (2 * e2 <= dy)
        {
            long long xs = x2;
            // The horizontal counterpart, limited by the end column x1 unless the line is steeper
            // than 45 degrees.
            for (e2 = dx - e2; (double) e2 < ed * wd && (x1 != xs || dx < dy); e2 += dy)
            {
                xs += sx;
                plot (xs, y0, (double) e2);
            }
            // The walk ends when a step is due along an axis that has already reached its end.
            if (y0 == y1)
                break;
            err += dx;
            y0 += sy;
        }
    }
}

void SxImageAlphaByte::drawFramedRect (const PixelRect& rect, std::uint8_t fillValue, std::uint8_t frameValue,
                                       float cornerRadius, float lineThickness)
{
    juce::Image canvas = toJuceImage();
    if (! canvas.isValid())
        return;

    {
        juce::Graphics g (canvas);
        // Mask values travel as opaque greys, so a fill of 0 overwrites the mask just as 255 does.
        // Partly covered pixels on a rounded edge get a mixture of old and new values.
        paintFramedRect (g, rect, juce::Colour::fromRGB (fillValue, fillValue, fillValue),
                         juce::Colour::fromRGB (frameValue, frameValue, frameValue), cornerRadius, lineThickness);
    }

    // The whole mask is read back, not just the rectangle. Red alone is enough because the three
    // channels of a grey are equal.
    const juce::Image::BitmapData data (canvas, juce::Image::BitmapData::readOnly);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            pixels[(std::size_t) row * (std::size_t) width + (std::size_t) col] = data.getPixelColour (col, row).getRed();
}
