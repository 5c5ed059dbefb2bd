/*
 * Holds a displacement (dx, dy) for each pixel, changes it with brush dabs laid along strokes, and
 * warps an image by reading it at the displaced positions. A stroke is resampled into closely
 * spaced points, and each dab alters the field as the dabs before it left it, so the order of
 * strokes matters. The vectors point from an output pixel to the place it is read from, which is
 * why pushing subtracts the movement.
 */
#include "imaging/masks/DisplacementField.h"

#include "core/geometry/PlaneGeometry.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <cmath>

DisplacementField::DisplacementField (int w, int h)
{
    // Without a positive size the data stays empty, and applyDab then returns at once.
    if (w > 0 && h > 0)
    {
        width = w;
        height = h;
        data.assign ((std::size_t) w * (std::size_t) h * 2, 0.0f);
    }
}

void DisplacementField::getDisplacement (int x, int y, float& dx, float& dy) const noexcept
{
    // The unsigned casts turn negative coordinates into huge ones, so one comparison per axis
    // covers both ends.
    if ((unsigned) x < (unsigned) width && (unsigned) y < (unsigned) height)
    {
        const std::size_t at = ((std::size_t) y * (std::size_t) width + (std::size_t) x) * 2;
        dx = data[at];
        dy = data[at + 1];
        return;
    }
    dx = dy = 0.0f;
}

void DisplacementField::applyStrokes (const std::vector<WarpStroke>& strokes)
{
    for (const auto& stroke : strokes)
        applyStroke (stroke);
}

void DisplacementField::applyStroke (const WarpStroke& stroke)
{
    // The negated comparison also rejects a NaN size.
    if (stroke.points.empty() || ! (stroke.size >= 1.0f) || stroke.size > 1.0e5f)
        return;

    SxBrush brush ((float) (int) stroke.size, 1.0f, stroke.strength);
    brush.buildImage();
    SxImageAlphaByte* dab = brush.getScaledImage (1.0f);
    if (dab == nullptr || dab->pixels == nullptr)
        return;

    if (stroke.points.size() == 1)
    {
        // With one point the previous position is the point itself, so mode 1 changes nothing here
        // while the other modes still act.
        applyDab (stroke.points[0], stroke.points[0], 1.0f, brush, stroke.mode);
        return;
    }

    std::vector<StrokePoint> path = stroke.points, resampled;
    // The step is a fifth of the dab's width, 10 for a dab 50 wide, so that neighbouring dabs
    // overlap.
    resamplePolyline (path, resampled, (float) dab->width / 5.0f);
    for (std::size_t i = 0; i < resampled.size(); ++i)
        applyDab (resampled[i], resampled[i == 0 ? 0 : i - 1], 1.0f, brush, stroke.mode);
}

void DisplacementField::applyDab (const StrokePoint& c, const StrokePoint& p, float s, SxBrush& brush, int mode)
{
    if (mode < 0 || mode > 5 || data.empty())
        return;
    SxImageAlphaByte* dab = brush.getScaledImage (1.0f);
    if (dab == nullptr || dab->pixels == nullptr)
        return;

    float k = s;
    // At s = 1, which applyStroke passes, k is 0.5, 0.5, 0.9 and 1.1 for modes 0 to 3, and 1 for
    // modes 4 and 5.
    switch (mode)
    {
        case 0: k = 1.0f - 0.5f * s; break;
        case 1: k = 0.5f * s; break;
        case 2: k = 1.0f - 0.1f * s; break;
        case 3: k = 1.0f + 0.1f * s; break;
        default: break;
    }

    const int w = dab->width, h = dab->height;
    const float hw = (float) w * 0.5f, hh = (float) h * 0.5f;
    const int left = (int) std::floor (c.x - hw), top = (int) std::floor (c.y - hh);

    for (int j = 0; j < h; ++j)
    {
        const int y = top + j;
        if (y < 0 || y >= height)
            continue;
        for (int i = 0; i < w; ++i)
        {
            const int x = left + i;
            if (x < 0 || x >= width)
                continue;
            const int alpha = dab->pixels[(std::size_t) j * (std::size_t) w + (std::size_t) i];
            if (alpha == 0)
                continue;

            float* d = data.data() + ((std::size_t) y * (std::size_t) width + (std::size_t) x) * 2;
            const float dx = d[0], dy = d[1];
            float nx = dx, ny = dy;
            switch (mode)
            {
                case 0: nx = k * dx; ny = k * dy; break;
                // A move of 8 to the right lowers dx by 4 at full alpha, so the pixel shows what
                // lay 4 to its left and the picture follows the stroke.
                case 1: nx = dx - (c.x - p.x) * k; ny = dy - (c.y - p.y) * k; break;
                case 2:
                // In mode 2 a pixel 20 right of the centre gets dx - 2 and reads nearer the
                // centre, which enlarges the picture; mode 3 does the reverse.
                case 3: nx = dx + (k - 1.0f) * ((float) x - c.x); ny = dy + (k - 1.0f) * ((float) y - c.y); break;
                default:
                {
                    const float u = ((float) x - c.x) / hw, v = ((float) y - c.y) / hh;
                    const float r = std::sqrt (u * u + v * v);
                    const float turn = (r + 1.0f) * (r + 1.0f) * 0.1f * k;
                    // The angle is measured from the v axis, so sin gives x and cos gives y below.
                    // With no turn those terms cancel and the vector stays as it was. The turn
                    // grows from 0.1 k at the centre to 0.4 k at r = 1.
                    const float theta = std::atan2 (u, v) + (mode == 4 ? -turn : turn);
                    nx = dx + std::sin (theta) * r * hw + c.x - (float) x;
                    ny = dy + std::cos (theta) * r * hh + c.y - (float) y;
                    break;
                }
            }
            // The dab's alpha fades the change in, from the old vector to the new one.
            const float a = (float) alpha / 255.0f;
            d[0] = (1.0f - a) * dx + a * nx;
            d[1] = (1.0f - a) * dy + a * ny;
        }
    }
}

void warpByField (SxImageRgbaBytes& image, const SxImageRgbaBytes& source, const DisplacementField& field, float strength,
                  std::optional<PixelRect> rect)
{
    if (image.pixels == nullptr || source.pixels == nullptr)
        return;

    SxRef<SxImageRgbaBytes> copy;
    const SxImageRgbaBytes* src = &source;
    if (&source == &image)
    {
        // Pixels are written while others are still to be read, so warping an image onto itself
        // needs a copy.
        copy = sxAdopt (source.clone());
        src = copy.get();
    }

    // A rectangle wholly outside the image covers no pixel (clipTo would collapse it onto the edge).
    const bool whole = ! rect.has_value() || rect->isUnset();
    const PixelSpan span = PixelSpan::covered (whole ? image.getPixelRect() : *rect, image.width, image.height);

    for (int y = span.y0; y <= span.y1; ++y)
        for (int x = span.x0; x <= span.x1; ++x)
        {
            float dx = 0.0f, dy = 0.0f;
            field.getDisplacement (x, y, dx, dy);
            const float u = (float) x + strength * dx, v = (float) y + strength * dy;
            // This unwarped pixel stays when the displaced position falls outside the image or is
            // NaN.
            std::uint32_t out = src->getPixel (x, y);
            if (u >= 0.0f && u < (float) image.width && v >= 0.0f && v < (float) image.height)
                src->sample (out, u, v, 1);
            image.pixels[(std::size_t) y * (std::size_t) image.width + (std::size_t) x] = out;
        }
}
