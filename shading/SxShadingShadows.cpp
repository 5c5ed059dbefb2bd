/*
 * Casts shadows from a height field in two ways. The ray marchers start at each pixel, climb
 * towards a light until the ray meets the relief, record hits as marks of 255 and lay them over
 * the image in the light's shadow colour. The drop-shadow path works the other way round: it
 * pushes the covered pixels of a shape away from the light by their heights, blurs the result and
 * puts it behind the image. Both take shadow length and angle from one shared formula, so their
 * directions agree. The shading and the field are only read; the image is changed in place.
 */
#include "shading/SxShading.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SystemHelpers.h"
#include "imaging/BoxBlur.h"
#include "imaging/SxImageAlphaFloat.h"

#include <cmath>

namespace
{
    /** x / 255 with rounding of a product. */
    inline int mul255 (int a, int b) noexcept
    {
        // Exact at the ends: 255 times x gives x, so full coverage changes nothing. In between,
        // 200 * 100 = 20000 gives 78, the rounded value of 78.43, without a division.
        const int v = a * b;
        return (v + ((v + 128) >> 8) + 128) >> 8;
    }

    /** The length factor and the azimuth angle of a light's shadow. */
    void shadowDirection (const SxLight& light, double& len, double& phi) noexcept
    {
        // The effective elevation runs from lo to the upper modifier. With a lower modifier of at
        // most 0.35, an upper one of 1 and elevation 0, e is 0.35 and len is tan(58.5 degrees),
        // about 1.63; at elevation 1 the shadow has no length. The azimuth counts in full turns,
        // so 0.25 points along positive y.
        const double lo = std::max ((double) light.lightElevationLowerModifier, 0.35);
        const double e = lo + ((double) light.lightElevationUpperModifier - lo) * (double) light.elevation;
        len = std::min (std::tan ((1.0 - e) * 3.141592 * 0.5), 10.0);
        phi = (double) light.azimuth * 2.0 * 3.141592;
    }

    /** The field rectangle and the image rectangle a shadow-paper call works on. */
    bool workRects (const SxImageRgbaBytes& image, const SxImageAlphaFloat& field, const PixelRect* rect,
                    PixelRect& fieldRect, PixelRect& imageRect)
    {
        if (rect == nullptr)
        {
            fieldRect = PixelRect::ofSize (field.width, field.height);
            imageRect = PixelRect::ofSize (image.width, image.height);
            return true;
        }
        const float m = (float) image.width / (float) field.width;
        fieldRect = { (float) (int) std::max (rect->left, 0.0f), (float) (int) std::max (rect->top, 0.0f),
                      (float) (int) std::min (rect->right, (float) field.width - 1.0f),
                      (float) (int) std::min (rect->bottom, (float) field.height - 1.0f) };
        if (fieldRect.right < fieldRect.left || fieldRect.bottom < fieldRect.top)
            return false;
        // Rectangles include their right and bottom edges, hence the + 1 and - 1: with m = 2,
        // field columns 10 to 19 become image columns 20 to 39. With a whole factor, bands that
        // touch in the field also touch in the image without overlapping, which lets two threads
        // write at once.
        imageRect = { (float) (int) (fieldRect.left * m), (float) (int) (fieldRect.top * m),
                      (float) (int) std::min ((fieldRect.right + 1.0f) * m - 1.0f, (float) image.width - 1.0f),
                      (float) (int) std::min ((fieldRect.bottom + 1.0f) * m - 1.0f, (float) image.height - 1.0f) };
        return imageRect.right >= imageRect.left && imageRect.bottom >= imageRect.top;
    }

    /** Lays the marks (covering the image rectangle, scaled when their size differs)
        over the image in the shadow colour, through the mask. */
    void compositeMarks (SxImageRgbaBytes& image, const SxImageAlphaByte* mask, const SxImageAlphaByte& marks,
                         const PixelRect& imageRect, std::uint32_t shadow)
    {
        const int iw = (int) imageRect.right - (int) imageRect.left + 1, ih = (int) imageRect.bottom - (int) imageRect.top + 1;
        SxRef<SxImageAlphaByte> scaled;
        const SxImageAlphaByte* m = &marks;
        // After this step the marks are exactly iw wide, which the index below relies on when it
        // uses iw as the row length.
        if (marks.width != iw || marks.height != ih)
        {
            scaled = sxAdopt (SxImageAlphaByte::createBlank (iw, ih));
            scaled->drawScaled (marks, PixelRect::ofSize (marks.width, marks.height), PixelRect::ofSize (iw, ih), 3);
            m = scaled.get();
        }
        const int s = PackedArgb::getAlpha (shadow);
        for (int y = 0; y < ih; ++y)
            for (int x = 0; x < iw; ++x)
            {
                const int ix = x + (int) imageRect.left, iy = y + (int) imageRect.top;
                if (! image.isInside (ix, iy))
                    continue;
                // No mask lets the shadow through in full, but a given mask that has no pixels or
                // does not reach this position blocks it. The mask is read at image coordinates,
                // the marks relative to imageRect.
                const int maskValue = (mask != nullptr && mask->pixels != nullptr && ix < mask->width && iy < mask->height)
                                          ? mask->pixels[(size_t) iy * (size_t) mask->width + (size_t) ix] : (mask != nullptr ? 0 : 255);
                const int w = mul255 (m->pixels[(size_t) y * (size_t) iw + (size_t) x], maskValue);
                // A mark of 255, a mask value of 128 and a shadow alpha of 127 give w = 128 and k
                // = 63.
                const int k = (int) ((float) w / 255.0f * (float) s);
                SxShading::putShadowOver (image.pixels[(size_t) iy * (size_t) image.width + (size_t) ix], shadow, k);
            }
    }

    /** One band of the threaded shadow paper. */
    class ShadowPaperThread : public juce::Thread
    {
    public:
        // Keeps references and pointers instead of copies, so the objects behind them must outlive
        // the thread. The band is held by value because run passes its address on.
        ShadowPaperThread (const SxShading& s, SxImageRgbaBytes& im, const SxImageAlphaByte* mk, const SxImageAlphaFloat& f,
                           const SxImageAlphaFloat& b, float a, PixelRect r)
            : juce::Thread ("ShadowPaperThread"), shading (s), image (im), mask (mk), field (f), baseMap (b), amount (a), band (r) {}
        // JUCE waits without limit for a negative timeout, so the members are not destroyed while
        // run still uses them.
        ~ShadowPaperThread() override { stopThread (-1); }
        void run() override { shading.renderShadowPaper (image, mask, field, baseMap, amount, &band); }

    private:
        const SxShading& shading;
        SxImageRgbaBytes& image;
        const SxImageAlphaByte* mask;
        const SxImageAlphaFloat& field;
        const SxImageAlphaFloat& baseMap;
        float amount;
        PixelRect band;
    };
}

//==============================================================================
void SxShading::compositeShadowMarks (SxImageRgbaBytes& image, const SxImageAlphaByte* mask, const SxImageAlphaByte& marks,
                                      const PixelRect& imageRect, std::uint32_t shadow)
{
    if (image.pixels != nullptr && marks.pixels != nullptr)
        compositeMarks (image, mask, marks, imageRect, shadow);
}

std::uint32_t SxShading::shadowColourOf (const SxLight& light) noexcept
{
    // Clamped before the narrowing cast, which would wrap: a strength of 1.25 gives 318, stored as
    // 255 and not as 62.
    const int s = juce::jlimit (0, 255, (int) (light.shadowStrength * 255.0f));
    return PackedArgb::withAlpha (light.shadowColor, (std::uint8_t) s);
}

void SxShading::putShadowOver (std::uint32_t& pixel, std::uint32_t shadow, int k) noexcept
{
    if (k <= 0)
        return;
    // Full coverage replaces the pixel with the shadow word, its alpha included. compositeMarks
    // reaches 255 only with an opaque shadow, because its k cannot exceed the shadow's alpha.
    if (k >= 255)
    {
        pixel = shadow;
        return;
    }
    // q is the share of the pixel that stays visible. With k = 128 over an opaque pixel, q is 127
    // and total 255, so black over red 200 leaves 99. Over a transparent pixel q is 0 and the
    // result is the shadow colour with alpha k. k is at least 1 here, so total cannot be zero.
    const int q = mul255 (255 - k, PackedArgb::getAlpha (pixel));
    const int total = k + q;
    auto mix = [&] (int s, int p) { return (std::uint8_t) ((k * s + q * p) / total); };
    pixel = PackedArgb::fromArgb ((std::uint8_t) std::min (total, 255),
                                  mix (PackedArgb::getRed (shadow), PackedArgb::getRed (pixel)),
                                  mix (PackedArgb::getGreen (shadow), PackedArgb::getGreen (pixel)),
                                  mix (PackedArgb::getBlue (shadow), PackedArgb::getBlue (pixel)));
}

void SxShading::shadowOffset (float lightIndex, std::array<float, 2>& v, float height) const
{
    if (! std::isfinite (lightIndex) || lightIndex < 0.0f || (std::size_t) lightIndex >= lights.size())
        return;
    double len = 0.0, phi = 0.0;
    shadowDirection (*lights[(std::size_t) lightIndex], len, phi);
    // The old v is subtracted, not added, so repeating the call with the same arguments turns the
    // displacement back into (0, 0).
    v[0] = (float) (std::cos (phi) * len * (double) height) - v[0];
    v[1] = (float) (std::sin (phi) * len * (double) height) - v[1];
}

void SxShading::subtractShadowOffset (float lightIndex, std::array<float, 2>& v, float height) const
{
    if (! std::isfinite (lightIndex) || lightIndex < 0.0f || (std::size_t) lightIndex >= lights.size())
        return;
    double len = 0.0, phi = 0.0;
    shadowDirection (*lights[(std::size_t) lightIndex], len, phi);
    // Starting from (0, 0), this gives the negative of what shadowOffset gives. That is the way a
    // shadow falls, while the ray marchers walk the positive way, towards the light.
    v[0] -= (float) (std::cos (phi) * len * (double) height);
    v[1] -= (float) (std::sin (phi) * len * (double) height);
}

void SxShading::shadowBounds (PixelRect& out, PixelRect& in, const SxImageAlphaFloat& field, float scale, float heightAmount) const
{
    // Without values there is nothing to clip against, so both rectangles come back unset, the
    // caller's own input included.
    if (field.getValueCount() == 0)
    {
        out = in = PixelRect::unset();
        return;
    }
    in = { std::max (in.left, 0.0f), std::max (in.top, 0.0f), std::min (in.right, (float) field.width - 1.0f),
           std::min (in.bottom, (float) field.height - 1.0f) };
    out = in;
    if (in.right < in.left || in.bottom < in.top)
        return;

    for (const auto& light : lights)
    {
        double len = 0.0, phi = 0.0;
        shadowDirection (*light, len, phi);
        const double c = std::cos (phi), s = std::sin (phi);
        // bx and by shift the whole shape; kx and ky are the further shift per unit of height.
        // With len 1, azimuth 0, shadowHeight 5 and scale, heightAmount and depthScale all 1, a
        // point of height 0.5 lands 5 + 5 = 10 pixels to the left.
        const double bx = light->shadowHeight * scale * len * c, by = light->shadowHeight * scale * len * s;
        const double kx = heightAmount * 10.0 * depthScale * len * c, ky = heightAmount * 10.0 * depthScale * len * s;

        PixelRect box = in;
        for (int y = (int) in.top; y <= (int) in.bottom; ++y)
            for (int x = (int) in.left; x <= (int) in.right; ++x)
            {
                const float* row = field.getRow (y);
                // The heights above and to the left are projected from the same pixel, so the box
                // also takes in the shadow of a height step between neighbours. In the first row
                // or column the index stays at 0 and repeats the pixel's own height.
                const float heights[3] = { row[x], field.getRow (std::max (y - 1, 0))[x], row[std::max (x - 1, 0)] };
                for (float hh : heights)
                {
                    const double px = x - bx - hh * kx, py = y - by - hh * ky;
                    box.left = std::min (box.left, (float) (int) px);
                    box.top = std::min (box.top, (float) (int) py);
                    box.right = std::max (box.right, (float) ((int) px + 1));
                    box.bottom = std::max (box.bottom, (float) ((int) py + 1));
                }
            }
        const bool allZero = box.left == 0.0f && box.top == 0.0f && box.right == 0.0f && box.bottom == 0.0f;
        if (! allZero)
        {
            // Leaves room for the blur: radius 10 at scale 1 gives 11.5 * 1.125 + 4 = 16.9, cut to
            // 16. castShadows widens its box by the same formula, so the two have to be changed
            // together.
            const float grow = (float) (int) ((light->shadowRadius * 0.85f + 3.0f) * scale * 1.125f + 4.0f);
            box = { box.left - grow, box.top - grow, box.right + grow, box.bottom + grow };
        }
        out = { std::min (out.left, box.left), std::min (out.top, box.top), std::max (out.right, box.right), std::max (out.bottom, box.bottom) };
    }
    out = { std::max (out.left, 0.0f), std::max (out.top, 0.0f), std::min (out.right, (float) field.width - 1.0f),
            std::min (out.bottom, (float) field.height - 1.0f) };
}

void SxShading::renderShadowPaper (SxImageRgbaBytes& image, const SxImageAlphaByte* mask, const SxImageAlphaFloat& field,
                                   const SxImageAlphaFloat& baseMap, float amount, const PixelRect* rect) const
{
    // The base map is read at field coordinates, so it has to be at least as large as the field.
    if (image.pixels == nullptr || field.getValueCount() == 0 || baseMap.width < field.width || baseMap.height < field.height)
        return;
    PixelRect fieldRect, imageRect;
    if (! workRects (image, field, rect, fieldRect, imageRect))
        return;

    const auto range = field.valueRange();
    const float lo = range[0], hi = range[1];
    const float g = std::abs (hi - lo);
    const float r = g / 255.0f;
    const float t = 2.0f * r;
    // Lets the displacement grow with the field, so the same relief at twice the size throws a
    // shadow twice as long in pixels.
    const float fs = (float) std::max (field.width, field.height) / 1024.0f;
    const int fw = (int) fieldRect.right - (int) fieldRect.left + 1, fh = (int) fieldRect.bottom - (int) fieldRect.top + 1;
    // A level far away from the quantised heights, so that the first test of a ray, made before it
    // has moved, does not report contact.
    const float outside = -65535.0f * 255.0f;

    for (std::size_t li = 0; li < lights.size(); ++li)
    {
        std::array<float, 2> d { 0.0f, 0.0f };
        shadowOffset ((float) li, d, g * 0.021568628f * amount * fs);
        const float length = std::hypot (d[0], d[1]);
        if (! (length > 0.0f))
            continue;   // no displacement: the light casts nothing here
        // A ray normally moves by d and climbs by r in one step. With a displacement below one
        // pixel it would sample the same cell repeatedly, so the step is stretched to one pixel
        // and the rise by the same factor, which keeps the slope. The tolerance stays at two
        // rises. With a height range of 1 and length 0.8, the rise is 1.25 r, T is 2 and U is 7.
        const bool shortStep = length < 1.0f;
        const float sx = shortStep ? d[0] / length : d[0], sy = shortStep ? d[1] / length : d[1];
        const float rise = shortStep ? r / length : r;
        const float tolerance = shortStep ? 2.0f * r / length : t;
        const int T = (int) (tolerance * 255.0f), U = (int) (tolerance * 3.0f * 255.0f);
        const int lowQ = (int) (lo * 255.0f);

        SxRef<SxImageAlphaByte> marks (SxImageAlphaByte::createBlank (fw, fh));
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x)
            {
                const int fx = x + (int) fieldRect.left, fy = y + (int) fieldRect.top;
                float z = field.getRow (fy)[fx];
                const int Z0 = (int) (z * 255.0f);
                const int N0 = (int) (baseMap.getRow (fy)[fx] * 255.0f);
                float px = (float) fx, py = (float) fy;
                float ht = outside, bt = outside;
                int Q = Z0;
                bool contact = false;
                for (;;)
                {
                    Q = (int) (z * 255.0f);
                    // Contact means that the ray is within T levels of the relief or the base map
                    // at its position, whether above or below. It ends the march only when the ray
                    // is more than U levels away from both the pixel's height and its base height;
                    // otherwise a pixel would be shadowed by the slope it lies on.
                    contact = std::abs ((float) Q - ht) <= (float) T || std::abs ((float) Q - bt) <= (float) T;
                    if (contact && std::abs (Q - Z0) > U && std::abs (Q - N0) > U)
                        break;
                    // Above hi nothing is left to block the ray, and the negated comparison also
                    // stops on NaN. A step covers about one pixel or more, so the ray leaves the
                    // field in the end even where the rise is too small to change z.
                    if (! (z < hi) || px < 0.0f || py < 0.0f || px >= (float) field.width || py >= (float) field.height)
                        break;
                    px += sx;
                    py += sy;
                    z += rise;
                    if (px >= 0.0f && py >= 0.0f && px < (float) field.width && py < (float) field.height)
                    {
                        ht = (float) (int) (field.getRow ((int) py)[(int) px] * 255.0f);
                        bt = (float) (int) (baseMap.getRow ((int) py)[(int) px] * 255.0f);
                    }
                }
                // Tested again because the loop also ends at the top or the edge, possibly with
                // contact set by a surface too close to the starting height. Hits within T levels
                // of the field's lowest value are dropped here as well.
                if (contact && std::abs (Q - lowQ) > T && std::abs (Q - Z0) > U && std::abs (Q - N0) > U)
                    marks->pixels[(size_t) y * (size_t) fw + (size_t) x] = 255;
            }
        // Each light is laid down before the next one is marched. The march reads only the field
        // and the base map, so shadows already in the image do not influence it.
        compositeMarks (image, mask, *marks, imageRect, shadowColourOf (*lights[li]));
    }
}

void SxShading::renderShadowPaperThreaded (SxImageRgbaBytes& image, const SxImageAlphaByte* mask, const SxImageAlphaFloat& field,
                                           const SxImageAlphaFloat& baseMap, float amount) const
{
    // Two rows are the least that gives both bands something to do.
    if (getCachedCpuCount() < 2 || field.height < 2)
    {
        renderShadowPaper (image, mask, field, baseMap, amount, nullptr);
        return;
    }
    // With 5 rows, half is 2: the worker takes rows 0 and 1, the caller rows 2 to 4.
    const int half = field.height / 2;
    ShadowPaperThread upper (*this, image, mask, field, baseMap, amount,
                             PixelRect (0.0f, 0.0f, (float) field.width - 1.0f, (float) half - 1.0f));
    // From here on both threads write to the image, each in its own rows, and both read the
    // lights, the field and the maps. None of these may be changed elsewhere until the wait below
    // has returned.
    upper.startThread();
    const PixelRect lower (0.0f, (float) half, (float) field.width - 1.0f, (float) field.height - 1.0f);
    renderShadowPaper (image, mask, field, baseMap, amount, &lower);
    // The image is complete only when the worker's half is done, so the method must not return
    // earlier.
    upper.waitForThreadToExit (-1);
}

void SxShading::marchShadowsBanded (SxImageRgbaBytes& image, const SxImageAlphaByte* mask, const SxImageAlphaFloat& field, float amount) const
{
    if (image.pixels == nullptr || field.getValueCount() == 0)
        return;
    const auto range = field.valueRange();
    const float lo = range[0], hi = range[1];
    const float g = std::abs (hi - lo);
    const float fs = (float) std::max (field.width, field.height) / 1024.0f;
    const PixelRect imageRect = PixelRect::ofSize (image.width, image.height);

    for (std::size_t li = 0; li < lights.size(); ++li)
    {
        std::array<float, 2> d { 0.0f, 0.0f };
        shadowOffset ((float) li, d, g * 0.025490196f * amount * fs);
        const float length = std::hypot (d[0], d[1]);
        if (! (length > 0.0f))
            continue;
        // The step is half a pixel whatever the length, and the rise is cut in proportion, so the
        // slope stays that of the displacement. With a height range of 1 and length 4, the
        // tolerance of two rises is 0.25 levels, so T is 0 and band is 1: contact needs equal
        // levels, and a hit must lie at least 2 levels from the start.
        const float sx = d[0] / length * 0.5f, sy = d[1] / length * 0.5f;
        const float rise = (g / 255.0f) * 0.5f / length;
        const int T = (int) ((g / 255.0f) * (0.5f / length) * 2.0f * 255.0f);
        const int band = (int) (5.0f * (g / 255.0f) * (0.5f / length) * 2.0f * 255.0f);
        const int lowQ = (int) (lo * 255.0f);

        // The marks have the field's size; compositeMarks scales them when the image differs.
        SxRef<SxImageAlphaByte> marks (SxImageAlphaByte::createBlank (field.width, field.height));
        for (int y = 0; y < field.height; ++y)
            for (int x = 0; x < field.width; ++x)
            {
                float z = field.getRow (y)[x];
                const int Z0 = (int) (z * 255.0f);
                float px = (float) x, py = (float) y, ht = -65535.0f * 255.0f;
                int Q = Z0;
                bool contact = false;
                for (;;)
                {
                    Q = (int) (z * 255.0f);
                    // Only the field itself can be hit here, as this march has no base map to
                    // compare with.
                    contact = std::abs ((float) Q - ht) <= (float) T;
                    if (contact && std::abs (Q - Z0) > band)
                        break;
                    if (! (z < hi) || px < 0.0f || py < 0.0f || px >= (float) field.width || py >= (float) field.height)
                        break;
                    px += sx;
                    py += sy;
                    z += rise;
                    if (px >= 0.0f && py >= 0.0f && px < (float) field.width && py < (float) field.height)
                        ht = (float) (int) (field.getRow ((int) py)[(int) px] * 255.0f);
                }
                // A ray that stopped at the top or the edge may still have contact set, so the
                // distance from the start is checked once more, together with the distance from
                // the lowest level.
                if (contact && std::abs (Q - lowQ) > T && std::abs (Q - Z0) > band)
                    marks->pixels[(size_t) y * (size_t) field.width + (size_t) x] = 255;
            }
        compositeMarks (image, mask, *marks, imageRect, shadowColourOf (*lights[li]));
    }
}

//==============================================================================
namespace
{
    /** The image pixel (alpha ia) in front of a shadow pixel of colour and alpha k. */
    std::uint32_t pixelOverShadow (std::uint32_t pixel, int ia, std::uint32_t shadow, int k) noexcept
    {
        // Without image coverage the shadow stands alone with alpha k, so k = 0 makes the pixel
        // fully transparent.
        if (ia <= 0)
            return PackedArgb::withAlpha (shadow, (std::uint8_t) juce::jlimit (0, 255, k));
        if (ia >= 255)
            return PackedArgb::withAlpha (pixel, 255);
        // The shadow shows only through the uncovered share of the pixel. ia = 128 and k = 100
        // give q = 50 and total 178, so white in front of black becomes 183. ia is at least 1
        // here, which keeps the divisor above zero.
        const int q = mul255 (255 - ia, k);
        const int total = ia + q;
        auto mix = [&] (int sc, int pc) { return (std::uint8_t) ((q * sc + ia * pc) / total); };
        return PackedArgb::fromArgb ((std::uint8_t) std::min (total, 255), mix (PackedArgb::getRed (shadow), PackedArgb::getRed (pixel)),
                                     mix (PackedArgb::getGreen (shadow), PackedArgb::getGreen (pixel)),
                                     mix (PackedArgb::getBlue (shadow), PackedArgb::getBlue (pixel)));
    }

    // A rectangle wholly outside comes back with right below left or bottom below top, so callers
    // test the result with isEmptyRect before they use it.
    PixelRect clipTo (const PixelRect& r, int w, int h) noexcept
    {
        return { std::max (r.left, 0.0f), std::max (r.top, 0.0f), std::min (r.right, (float) w - 1.0f), std::min (r.bottom, (float) h - 1.0f) };
    }

    bool isEmptyRect (const PixelRect& r) noexcept { return r.right < r.left || r.bottom < r.top; }
    bool isAllZero (const PixelRect& r) noexcept { return r.left == 0.0f && r.top == 0.0f && r.right == 0.0f && r.bottom == 0.0f; }
}

void SxShading::castShadowsOnImage (SxImageRgbaBytes& image, const SxImageAlphaFloat& field, const PixelRect* rect, float scale,
                                    float heightAmount) const
{
    castShadows (image, nullptr, field, rect, scale, heightAmount, true);
}

void SxShading::castShadows (SxImageRgbaBytes& image, const SxImageAlphaByte* givenMask, const SxImageAlphaFloat& field,
                             const PixelRect* rect, float a, float b, bool supersample) const
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1 || lights.empty())
        return;
    PixelRect area = clipTo (rect != nullptr ? *rect : PixelRect::ofSize (image.width, image.height), image.width, image.height);
    if (isEmptyRect (area))
        return;
    area = { (float) (int) area.left, (float) (int) area.top, (float) (int) area.right, (float) (int) area.bottom };

    SxRef<SxImageAlphaByte> ownMask;
    const SxImageAlphaByte* mask = givenMask;
    if (mask == nullptr)
    {
        // The shape has to be a snapshot, because the compositing below changes the image's alpha.
        // ownMask keeps it alive for as long as mask points to it.
        ownMask = sxAdopt (SxImageAlphaByte::createBlank (image.width, image.height));
        for (size_t i = 0, n = image.getPixelCount(); i < n; ++i)
            ownMask->pixels[i] = PackedArgb::getAlpha (image.pixels[i]);
        mask = ownMask.get();
    }
    const int mw = mask->width, mh = mask->height;
    auto maskAt = [&] (int x, int y) -> int
    {
        return (x >= 0 && y >= 0 && x < mw && y < mh) ? mask->pixels[(size_t) y * (size_t) mw + (size_t) x] : 0;
    };
    auto heightAt = [&] (int x, int y) -> float
    {
        // Where the field does not reach, the shape counts as height 0 and is shifted by the
        // light's shadowHeight alone.
        return (x >= 0 && y >= 0 && x < field.width && y < field.height) ? field.getRow (y)[x] : 0.0f;
    };

    float smallestBlur = 1000.0f;
    for (const auto& light : lights)
        smallestBlur = std::min (smallestBlur, (light->shadowRadius * 0.85f + 3.0f) * a);
    // f is the number of grid cells per mask pixel along each axis. The least blurred light
    // decides for all of them: at a = 1, radius 4 gives a blur of 6.4 and f = 3, while radius 5
    // gives 7.25 and f = 1.
    int f = a > 2.0f ? 2 : 3;
    if (smallestBlur > 7.0f || ! supersample)
        f = 1;

    // Several lights are first merged into one shadow layer, which then goes behind the image
    // once. Written straight to the image, the first shadow would count as part of the pixel and
    // the next one would slip behind it.
    const bool severalLights = lights.size() >= 2;
    const int aw = (int) area.right - (int) area.left + 1, ah = (int) area.bottom - (int) area.top + 1;
    SxRef<SxImageRgbaBytes> accumulation;
    if (severalLights)
        accumulation = sxAdopt (SxImageRgbaBytes::createBlank (aw, ah));
    PixelRect allLights;   // unset

    const float perHeight = b * 10.0f * (a * 0.35f);
    for (const auto& light : lights)
    {
        const std::uint32_t shadow = shadowColourOf (*light);
        const int s = PackedArgb::getAlpha (shadow);
        const float blur = (light->shadowRadius * 0.85f + 3.0f) * a;
        double len = 0.0, phi = 0.0;
        shadowDirection (*light, len, phi);
        const float cx = (float) std::cos (phi), cy = (float) std::sin (phi);
        // Both shifts are in grid cells, hence the factor f. With a = b = 1, len 1 and f = 1, a
        // height of 0.5 adds 3.5 * 0.5 = 1.75 cells to the shift from shadowHeight.
        const float ax = (float) (len * a * light->shadowHeight * f) * cx, ay = (float) (len * a * light->shadowHeight * f) * cy;
        const float px = (float) (perHeight * len * f) * cx, py = (float) (perHeight * len * f) * cy;

        const int gw = mw * f, gh = mh * f;
        SxRef<SxImageAlphaByte> g (SxImageAlphaByte::createBlank (std::max (gw, 1), std::max (gh, 1)));
        PixelRect scaled (area.left * f, area.top * f, area.right * f, area.bottom * f);
        PixelRect region;
        if (isAllZero (scaled))
            region = PixelRect::ofSize (gw, gh);
        else
        {
            // Parts of the shape outside the area can still throw a shadow into it, so a margin
            // around it is projected too. A blur of 11.5 at f = 1 gives 31.5 * 3 = 94.5, cut to 94
            // cells.
            const float grow = (float) (int) ((blur + 20.0f) * 3.0f * (float) f);
            region = clipTo ({ scaled.left - grow, scaled.top - grow, scaled.right + grow, scaled.bottom + grow }, gw, gh);
        }

        PixelRect reach;   // unset
        for (int Y = (int) region.top; Y <= (int) region.bottom; ++Y)
            for (int X = (int) region.left; X <= (int) region.right; ++X)
            {
                const int mx = X / f, my = Y / f;
                const int v = maskAt (mx, my);
                if (v == 0)
                    continue;
                const float h = heightAt (mx, my);
                // These are one mask pixel up and to the left, held at 0 at the edge. Where such a
                // neighbour lies outside the shape, the pixel's own height stands in, so a height
                // that is not part of the shape cannot stretch the shadow.
                const int upRow = std::max ((int) ((float) Y / f - 1.0f), 0), leftColumn = std::max ((int) ((float) X / f - 1.0f), 0);
                const float hU = maskAt (mx, upRow) != 0 ? heightAt (mx, upRow) : h;
                const float hUL = maskAt (leftColumn, upRow) != 0 ? heightAt (leftColumn, upRow) : h;
                float minX = 1.0e9f, maxX = -1.0e9f, minY = 1.0e9f, maxY = -1.0e9f;
                for (float k : { hUL, hU, h })
                {
                    // The whole span between the three landing points is filled, which closes the
                    // gap that a height step would tear open. With X = 20, ax = 0 and px = 8,
                    // heights of 0.25 and 0.5 land at 18 and 16, so columns 16 to 18 are filled.
                    const float qx = (float) X - ax - k * px, qy = (float) Y - ay - k * py;
                    minX = std::min (minX, qx); maxX = std::max (maxX, qx);
                    minY = std::min (minY, qy); maxY = std::max (maxY, qy);
                }
                const int left = juce::jlimit (0, gw - 1, (int) minX), top = juce::jlimit (0, gh - 1, (int) minY);
                const int right = juce::jlimit (0, gw, (int) maxX + 1), bottom = juce::jlimit (0, gh, (int) maxY + 1);
                for (int yy = top; yy < bottom; ++yy)
                    for (int xx = left; xx < right; ++xx)
                    {
                        uint8_t& cell = g->pixels[(size_t) yy * (size_t) gw + (size_t) xx];
                        // The larger value wins, so parts of the shape that land on the same cell
                        // do not add up to a denser shadow.
                        cell = (uint8_t) std::max ((int) cell, v);
                    }
                if (right > left && bottom > top)
                    reach = reach == PixelRect::unset() ? PixelRect ((float) left, (float) top, (float) right - 1.0f, (float) bottom - 1.0f)
                                                        : PixelRect (std::min (reach.left, (float) left), std::min (reach.top, (float) top),
                                                                     std::max (reach.right, (float) right - 1.0f), std::max (reach.bottom, (float) bottom - 1.0f));
            }
        // No cell was filled, so this light has nothing to blur or composite.
        if (reach == PixelRect::unset())
            continue;

        // Back to the mask's size, widened by the blur, clipped to the image and the rectangle.
        PixelRect box (reach.left / f, reach.top / f, reach.right / f, reach.bottom / f);
        SxRef<SxImageAlphaByte> shadowMask;
        // The grid goes back to the mask's size before blurring, because blur is measured in mask
        // pixels. At f = 1 it already has that size and is moved out, so g must not be used after
        // this point.
        if (f > 1)
        {
            shadowMask = sxAdopt (SxImageAlphaByte::createBlank (mw, mh));
            shadowMask->drawScaled (*g, PixelRect::ofSize (gw, gh), PixelRect::ofSize (mw, mh), 3);
        }
        else
            shadowMask = std::move (g);
        if (! isAllZero (box))
        {
            const float grow = (float) (int) (blur * 1.125f + 4.0f);
            box = { box.left - grow, box.top - grow, box.right + grow, box.bottom + grow };
        }
        box = clipTo (box, image.width, image.height);
        // Staying inside area keeps the offsets into the accumulation layer, which is only aw by
        // ah pixels, within range.
        box = { std::max (box.left, area.left), std::max (box.top, area.top), std::min (box.right, area.right), std::min (box.bottom, area.bottom) };
        if (isEmptyRect (box))
            continue;
        box = { (float) (int) box.left, (float) (int) box.top, (float) (int) box.right, (float) (int) box.bottom };
        // Collects where the lights may have left a shadow, so that the final pass visits only
        // that part.
        allLights = allLights == PixelRect::unset() ? box
                                                    : PixelRect (std::min (allLights.left, box.left), std::min (allLights.top, box.top),
                                                                 std::max (allLights.right, box.right), std::max (allLights.bottom, box.bottom));
        SxRef<SxImageAlphaByte> blurred (SxImageAlphaByte::createBlank (mw, mh));
        blurAlphaImage (*shadowMask, *blurred, blur);

        for (int y = (int) box.top; y <= (int) box.bottom; ++y)
            for (int x = (int) box.left; x <= (int) box.right; ++x)
            {
                const int m = maskAt (x, y);
                // A fully covered pixel hides the shadow behind it and stays as it is.
                if (m == 255)
                    continue;
                const int gv = (x < mw && y < mh) ? blurred->pixels[(size_t) y * (size_t) mw + (size_t) x] : 0;
                const int k = mul255 (gv, s);
                if (! severalLights)
                {
                    std::uint32_t& pixel = image.pixels[(size_t) y * (size_t) image.width + (size_t) x];
                    int ia = PackedArgb::getAlpha (pixel);
                    // Without a given mask, m is already the pixel's own alpha, and multiplying
                    // would count it twice: 128 would become 64. With one, a pixel that the mask
                    // leaves out counts as uncovered and is replaced by the shadow.
                    if (givenMask != nullptr)
                        ia = mul255 (m, ia);
                    pixel = pixelOverShadow (pixel, ia, shadow, k);
                }
                else
                {
                    std::uint32_t& acc = accumulation->pixels[(size_t) (y - (int) area.top) * (size_t) aw + (size_t) (x - (int) area.left)];
                    if (k <= 0)
                        continue;
                    if (k >= 255)
                    {
                        acc = PackedArgb::withAlpha (shadow, 255);
                        continue;
                    }
                    // Later lights lie in front of earlier ones. Two shadows with k = 100 give q =
                    // 61 and a combined alpha of 161, not 200.
                    const int q = mul255 (255 - k, PackedArgb::getAlpha (acc));
                    const int total = k + q;
                    auto mix = [&] (int ac, int sc) { return (std::uint8_t) ((q * ac + k * sc) / total); };
                    acc = PackedArgb::fromArgb ((std::uint8_t) std::min (total, 255), mix (PackedArgb::getRed (acc), PackedArgb::getRed (shadow)),
                                                mix (PackedArgb::getGreen (acc), PackedArgb::getGreen (shadow)),
                                                mix (PackedArgb::getBlue (acc), PackedArgb::getBlue (shadow)));
                }
            }
    }

    // Puts the merged layer behind the image under the same coverage rules as a single light.
    // Where acc has alpha 0, a partly covered pixel keeps its colour and takes ia as its alpha.
    if (severalLights && allLights != PixelRect::unset())
        for (int y = (int) allLights.top; y <= (int) allLights.bottom; ++y)
            for (int x = (int) allLights.left; x <= (int) allLights.right; ++x)
            {
                const int m = maskAt (x, y);
                if (m == 255)
                    continue;
                const std::uint32_t acc = accumulation->pixels[(size_t) (y - (int) area.top) * (size_t) aw + (size_t) (x - (int) area.left)];
                std::uint32_t& pixel = image.pixels[(size_t) y * (size_t) image.width + (size_t) x];
                int ia = PackedArgb::getAlpha (pixel);
                if (givenMask != nullptr)
                    ia = mul255 (m, ia);
                if (ia <= 0)
                    pixel = acc;
                else
                    pixel = pixelOverShadow (pixel, ia, acc, PackedArgb::getAlpha (acc));
            }
}
