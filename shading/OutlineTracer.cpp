/*
 * Turns an 8-bit mask into outlines with potrace, then hands them out as Bezier curves or fills
 * them into another mask. The three entry points run the same chain: makeBitmap thresholds the
 * mask into packed bits, trace yields a potrace state that frees itself, and a loop over its path
 * list converts path after path. If the bitmap or the trace fails, they return with the output
 * untouched. A bitmap serves one successful trace, which drops its words.
 */
#include "shading/OutlineTracer.h"

#include "core/geometry/PlaneGeometry.h"
#include "core/raster/SxImageAlphaByte.h"

#include <potracelib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
    constexpr int kWordBits = (int) (8 * sizeof (potrace_word));

    /** A potrace bitmap whose words we own. */
    struct Bitmap
    {
        potrace_bitmap_t bm {};
        std::unique_ptr<potrace_word[]> words;

        bool allocate (int w, int h)
        {
            if (w <= 0 || h <= 0)
                return false;
            bm.w = w;
            bm.h = h;
            // Words per row, rounded up: with 64-bit words a width of 70 takes 2. The words start
            // zeroed because set only turns bits on.
            bm.dy = (w + kWordBits - 1) / kWordBits;
            words.reset (new (std::nothrow) potrace_word[(size_t) bm.dy * (size_t) h]());
            bm.map = words.get();
            return words != nullptr;
        }

        void set (int x, int y) noexcept
        {
            // potrace takes the highest bit of a word as the leftmost pixel: with 64-bit words x =
            // 70 is bit 57 of word 1. The cast must precede the shift, which would overflow a
            // plain int. The position is not checked here.
            bm.map[(size_t) y * (size_t) bm.dy + (size_t) (x / kWordBits)]
                |= (potrace_word) 1 << (kWordBits - 1 - (x % kWordBits));
        }
    };

    /** Fills the bitmap from the mask; interiorOnly leaves the frame unset in band mode. */
    bool makeBitmap (Bitmap& bitmap, const SxImageAlphaByte& mask, int lo, int hi, bool interiorOnly)
    {
        if (mask.pixels == nullptr || ! bitmap.allocate (mask.width, mask.height))
            return false;

        const int w = mask.width, h = mask.height;
        // lo = -1 selects a fixed threshold instead: values from 76 up are set, and hi and
        // interiorOnly have no effect. In band mode lo and hi are both inclusive.
        const bool band = lo != -1;
        const int x0 = band && interiorOnly ? 1 : 0, x1 = band && interiorOnly ? w - 1 : w;
        const int y0 = band && interiorOnly ? 1 : 0, y1 = band && interiorOnly ? h - 1 : h;

        for (int y = y0; y < y1; ++y)
        {
            const std::uint8_t* row = mask.pixels + (size_t) y * (size_t) w;
            for (int x = x0; x < x1; ++x)
            {
                const int v = row[x];
                if (band ? (v >= lo && v <= hi) : v >= 76)
                    bitmap.set (x, y);
            }
        }
        return true;
    }

    using ParamPtr = std::unique_ptr<potrace_param_t, decltype (&potrace_param_free)>;
    using StatePtr = std::unique_ptr<potrace_state_t, decltype (&potrace_state_free)>;

    /** Traces the bitmap; null (after the message) on failure. */
    StatePtr trace (Bitmap& bitmap, int turdsize, double alphamax)
    {
        ParamPtr params (potrace_param_default(), &potrace_param_free);
        if (params == nullptr)
        {
            std::fprintf (stderr, "Error allocating parameters: %s\n", std::strerror (errno));
            return StatePtr (nullptr, &potrace_state_free);
        }
        params->turdsize = turdsize;
        params->alphamax = alphamax;

        StatePtr state (potrace_trace (params.get(), &bitmap.bm), &potrace_state_free);
        if (state == nullptr || state->status != POTRACE_STATUS_OK)
        {
            std::fprintf (stderr, "Error tracing bitmap: %s\n", std::strerror (errno));
            return StatePtr (nullptr, &potrace_state_free);
        }
        // The state holds its own paths, so the pixels can go now. bm.map keeps the old address,
        // so this bitmap must not be set or traced again.
        bitmap.words.reset();
        return state;
    }

    StrokePoint toPoint (const potrace_dpoint_t& p) noexcept
    {
        StrokePoint s;
        s.x = (float) p.x;
        s.y = (float) p.y;
        return s;
    }

    BezierAnchor anchorAt (const StrokePoint& p) noexcept { return { p, p, p }; }

    /** The end-point anchoring of the closed forms. */
    void loadClosedAnchors (SxBezierCurve& curve, const potrace_curve_t& c)
    {
        std::vector<StrokePoint> collected;
        collected.reserve ((size_t) c.n * 3);
        for (int i = 0; i < c.n; ++i)
        {
            const auto* p = c.c[i];
            if (c.tag[i] == POTRACE_CURVETO)
            {
                collected.push_back (toPoint (p[0]));
                collected.push_back (toPoint (p[2]));
                collected.push_back (toPoint (p[1]));
            }
            else
            {
                // A corner has no p[0] in use, so its end point fills that slot too.
                collected.push_back (toPoint (p[2]));
                collected.push_back (toPoint (p[2]));
                collected.push_back (toPoint (p[1]));
            }
        }
        if (collected.empty())
            return;

        // Regroups the triples around the end points. For curves A and B, A0 A2 A1 B0 B2 B1
        // becomes (A2, A1, B0) and (B2, B1, A0): an end point, the handle before it and the handle
        // after it, wrapping round at the last. The rotation needs the non-empty list ensured
        // above.
        std::rotate (collected.begin(), collected.begin() + 1, collected.end());
        for (size_t i = 0; i + 2 < collected.size(); i += 3)
            curve.anchors.push_back ({ collected[i], collected[i + 1], collected[i + 2] });
    }
}

void traceAlphaToBezierCurves (std::vector<SxBezierCurve>& curves, const SxImageAlphaByte& mask,
                               int turdsize, int lo, int hi, float alphamax)
{
    Bitmap bitmap;
    if (! makeBitmap (bitmap, mask, lo, hi, false))
        return;

    const auto state = trace (bitmap, turdsize, (double) alphamax);
    if (state == nullptr)
        return;

    for (const potrace_path_t* path = state->plist; path != nullptr; path = path->next)
    {
        const auto& c = path->curve;
        SxBezierCurve curve;
        curve.closed = false;
        curve.positivePath = path->sign == '+';

        if (c.n > 0)
        {
            // A potrace path is cyclic: segment 0 starts where the last one ends. Four corners
            // give 1 + 4 x 2 = 9 anchors, the first and last at the same place although closed is
            // false.
            curve.anchors.push_back (anchorAt (toPoint (c.c[c.n - 1][2])));
            for (int i = 0; i < c.n; ++i)
            {
                const auto* p = c.c[i];
                if (c.tag[i] == POTRACE_CORNER)
                {
                    curve.anchors.push_back (anchorAt (toPoint (p[1])));
                    curve.anchors.push_back (anchorAt (toPoint (p[2])));
                }
                else if (c.tag[i] == POTRACE_CURVETO)
                {
                    curve.anchors.push_back ({ toPoint (p[1]), toPoint (p[0]), toPoint (p[2]) });
                }
            }
        }
        curves.push_back (std::move (curve));
    }
}

void traceAlphaToClosedCurves (std::vector<SxBezierCurve>& curves, const SxImageAlphaByte& mask,
                               int turdsize, int lo, int hi)
{
    Bitmap bitmap;
    if (! makeBitmap (bitmap, mask, lo, hi, false))
        return;

    const auto state = trace (bitmap, turdsize, 1.0);
    if (state == nullptr)
        return;

    for (const potrace_path_t* path = state->plist; path != nullptr; path = path->next)
    {
        SxBezierCurve curve;
        curve.closed = true;
        curve.positivePath = path->sign == '+';
        loadClosedAnchors (curve, path->curve);
        curves.push_back (std::move (curve));
    }
}

void traceAndFillOutlines (const SxImageAlphaByte& source, SxImageAlphaByte& target,
                           int turdsize, int lo, int hi, float smoothing)
{
    // The source is read only here, before the first fill, so it may be the same image as the
    // target.
    Bitmap bitmap;
    if (! makeBitmap (bitmap, source, lo, hi, true))
        return;

    const auto state = trace (bitmap, turdsize, 1.0);
    if (state == nullptr)
        return;

    SxBezierCurve curve;
    std::vector<StrokePoint> polygon;
    for (const potrace_path_t* path = state->plist; path != nullptr; path = path->next)
    {
        loadClosedAnchors (curve, path->curve);
        curve.smoothHandles (smoothing);
        polygon.clear();
        curve.flattenToPoints (polygon, 100.0f);
        // potrace lists an outline before the holes in it, so a '-' path writes 0 over what its
        // outline has filled. The target is not cleared first.
        if (! polygon.empty())
            fillPolygon (polygon, target, path->sign == '+' ? 255 : 0);
        // loadClosedAnchors appends, so without this the next path would start with the anchors of
        // this one.
        curve.anchors.clear();
    }
}
