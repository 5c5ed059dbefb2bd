/*
 * Computes textures pixel by pixel: grey maps of weaves, papers, fibres, wear and fades, and
 * colour pictures such as overlays, papers and brush thumbnails. Many of the grey ones take the
 * same path: fieldOf evaluates a mix of noise into a float field, depositPath may lay strokes on
 * it, and stretched or equalised turns it into bytes. canvasWeave is also the cloth beneath
 * primedCanvas, two of the overlays and the thumbnails. Calls share no changing state; small
 * offsets to the seed keep the layers of one picture from repeating each other.
 */
#include "content/TextureDrawing.h"

#include "content/ProceduralNoise.h"
#include "core/system/NumericConversions.h"

#include <algorithm>
#include <cmath>

namespace
{
    using namespace ProceduralNoise;

    constexpr float pi = 3.14159265358979f;

    // The % operator keeps the sign of i, so -1 with n = 8 gives -1 and needs the correction to 7.
    // n must be above 0; unlike the noise periods, 0 does not mean "no repeat" here.
    inline int wrapIndex (int i, int n) noexcept
    {
        const int m = i % n;
        return m < 0 ? m + n : m;
    }

    // Works for negative x too: -0.25 gives 0.75, so a repeating pattern does not mirror at zero.
    inline float fract (float x) noexcept    { return x - std::floor (x); }

    /** Fills a square field from a function of (u, v) in [0, 1). */
    template <typename Fn>
    ContentPixels::FloatField fieldOf (int width, int height, Fn&& fn)
    {
        // Samples are taken at pixel centres: a width of 4 gives u = 0.125, 0.375, 0.625 and
        // 0.875. The function also gets the whole-number x and y, for callers that look up tables
        // or hash single pixels.
        ContentPixels::FloatField f (width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                f.at (x, y) = fn (((float) x + 0.5f) / (float) width, ((float) y + 0.5f) / (float) height, x, y);
        return f;
    }

    /** Adds a soft line of the given width along a path, wrapping around the
        field's edges so the result still tiles. */
    void depositPath (ContentPixels::FloatField& f, float x, float y, float angle, float length, float curl,
                      float width, float amount, std::uint32_t seed)
    {
        // The line is a row of soft dabs 0.6 pixel apart. A length of 28 gives 46 of them; a very
        // short length still gives one, which the fade then reduces to nothing.
        const float step = 0.6f;
        const int steps = std::max (1, (int) (length / step));
        // The dab is cut off at 1.5 widths, which is the 2.25 tested below once squared, so this
        // box holds every pixel that can pass.
        const int r = (int) std::ceil (width * 1.5f);
        for (int i = 0; i < steps; ++i)
        {
            const float t = (float) i / (float) steps;
            // Noise centred on zero turns the heading a little at each step, so the path bends
            // smoothly. With a curl of 2 a step turns by at most 0.03 radians.
            angle += curl * (valueNoise (t * 4.0f, 0.5f, 0, 0, seed) - 0.5f) * 0.03f;
            x += std::cos (angle) * step;
            y += std::sin (angle) * step;
            const float fade = std::sin (pi * t);   // fibres thin out at both ends
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                {
                    const int px = (int) std::floor (x) + dx, py = (int) std::floor (y) + dy;
                    // The distance uses the unwrapped pixel; only the write is wrapped. A stroke
                    // that leaves on the right therefore continues on the left with its round
                    // profile intact.
                    const float ddx = (float) px + 0.5f - x, ddy = (float) py + 0.5f - y;
                    const float d2 = (ddx * ddx + ddy * ddy) / (width * width);
                    if (d2 > 2.25f)
                        continue;
                    auto& v = f.at (wrapIndex (px, f.width), wrapIndex (py, f.height));
                    // A wide line covers each pixel with more dabs, so dividing by the width keeps
                    // the total deposit from growing with it. A negative amount digs into the
                    // field.
                    v += amount * fade * std::exp (-d2 * 2.0f) * (step / std::max (width, 0.5f)) * 0.5f;
                }
        }
    }

    /** Which thread lies on top where warp i crosses weft j. */
    bool warpOnTop (WeavePattern pattern, int i, int j)
    {
        // Twill goes over two and under two, moved by one thread per row: in row 0 warps 0 and 1
        // lie on top and 2 and 3 below. Basket does the same in blocks of two by two. Both repeat
        // every four threads, so they close at the edges when the thread count is a multiple of
        // four; the plain default needs an even count.
        switch (pattern)
        {
            case WeavePattern::twill:   return ((i + j) & 3) < 2;
            case WeavePattern::basket:  return (((i >> 1) + (j >> 1)) & 1) == 0;
            default:                    return ((i + j) & 1) == 0;
        }
    }

    using NumericConversions::unitToByte;

    void setRgb (std::uint8_t* px, float r, float g, float b, float a = 1.0f)
    {
        px[0] = unitToByte (r); px[1] = unitToByte (g); px[2] = unitToByte (b); px[3] = unitToByte (a);
    }

    /** Bilinear read of a premultiplied colour and alpha from a picture (0 outside). */
    void samplePremultiplied (const RgbaPixels& p, float x, float y, float out[4])
    {
        // Pixel centres lie at half coordinates, hence the shift by 0.5: x = 0.5 reads column 0
        // alone. Colours are weighted by alpha, so the hidden colour of transparent neighbours
        // does not bleed in; the caller divides by out[3] to get the straight colour back.
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        const float fx = std::floor (x - 0.5f), fy = std::floor (y - 0.5f);
        const float tx = x - 0.5f - fx, ty = y - 0.5f - fy;
        for (int k = 0; k < 4; ++k)
        {
            // The low bit of k picks the column and the high bit the row of the four neighbours.
            // Those outside the picture add nothing, so its border fades out.
            const int sx = (int) fx + (k & 1), sy = (int) fy + (k >> 1);
            if (sx < 0 || sy < 0 || sx >= p.width || sy >= p.height)
                continue;
            const float w = ((k & 1) ? tx : 1.0f - tx) * ((k >> 1) ? ty : 1.0f - ty);
            const auto* s = p.pixel (sx, sy);
            const float a = s[3] / 255.0f;
            for (int c = 0; c < 3; ++c)
                out[c] += w * a * s[c] / 255.0f;
            out[3] += w * a;
        }
    }
}

namespace TextureDrawing
{
    // Maps the value at the low fraction to black and the one at the high fraction to white, so a
    // few extreme values cannot flatten the contrast of the rest. In a field of 1024 x 1024, a low
    // fraction of 0.003 passes over about 3145 values.
    GreyPixels stretched (const ContentPixels::FloatField& field, float lowFraction, float highFraction)
    {
        GreyPixels out (field.width, field.height);
        if (field.data.empty())
            return out;
        // A copy, because nth_element reorders its input and the pixels must keep their places.
        auto sorted = field.data;
        const size_t n = sorted.size();
        const size_t lowIndex = std::min (n - 1, (size_t) ((float) n * lowFraction));
        const size_t highIndex = std::min (n - 1, (size_t) ((float) n * highFraction));
        std::nth_element (sorted.begin(), sorted.begin() + (long) lowIndex, sorted.end());
        // Has to be read before the second nth_element, which may move this entry.
        const float lo = sorted[lowIndex];
        std::nth_element (sorted.begin(), sorted.begin() + (long) highIndex, sorted.end());
        const float hi = sorted[highIndex];
        // A flat field has no range to stretch; the zero factor turns it black and avoids dividing
        // by zero.
        const float k = hi > lo ? 1.0f / (hi - lo) : 0.0f;
        for (size_t i = 0; i < n; ++i)
            out.data[i] = unitToByte ((field.data[i] - lo) * k);
        return out;
    }

    // Replaces each value by its rank in the whole field, so the greys come out about equally
    // frequent whatever the shape of the input's distribution.
    GreyPixels equalised (const ContentPixels::FloatField& field)
    {
        GreyPixels out (field.width, field.height);
        if (field.data.empty())
            return out;
        const auto [minIt, maxIt] = std::minmax_element (field.data.begin(), field.data.end());
        // The lower limit on the span guards the divisions below. In a flat field all values then
        // land in bin 0 and get a rank of 0.5, a middle grey.
        const float lo = *minIt, span = std::max (1.0e-6f, *maxIt - lo);
        constexpr int bins = 8192;
        // Counts are stored one place up. After the running sum, entry b holds how many values lie
        // below bin b, and entry b + 1 includes the bin itself.
        std::vector<double> cumulative (bins + 1, 0.0);
        for (float v : field.data)
            cumulative[(size_t) std::min (bins - 1, (int) ((v - lo) / span * bins)) + 1] += 1.0;
        for (int b = 1; b <= bins; ++b)
            cumulative[(size_t) b] += cumulative[(size_t) b - 1];
        const double total = (double) field.data.size();
        for (size_t i = 0; i < field.data.size(); ++i)
        {
            // Must stay the same formula as in the counting loop. The largest value would give
            // 8192, hence the limit to the last bin.
            const int b = std::min (bins - 1, (int) ((field.data[i] - lo) / span * bins));
            // The middle of the bin's share of ranks: with 100 values, 20 below the bin and 10 in
            // it, the rank is (20 + 30) / 2 / 100 = 0.25.
            const double rank = (cumulative[(size_t) b] + cumulative[(size_t) b + 1]) * 0.5 / total;
            out.data[i] = unitToByte ((float) rank);
        }
        return out;
    }

    // Builds a height map of woven cloth. Random widths and heights per thread, a wobble table and
    // thickness tables are prepared first; then each pixel finds its nearest warp and weft, works
    // out how high each stands there and keeps the higher one. All tables wrap, so the cloth can
    // repeat.
    GreyPixels canvasWeave (const WeaveSpec& spec)
    {
        const int n = std::max (4, spec.threads);
        // Pixels per thread: a size of 1024 with 64 threads gives 16.
        const float spacing = (float) spec.size / (float) n;
        Random rng (spec.seed);
        std::vector<float> warpWidth ((size_t) n), warpAmp ((size_t) n), weftWidth ((size_t) n), weftAmp ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            // Widths are in units of the thread spacing, so 1 would fill it. An irregularity of
            // 0.25 varies them by up to 10 percent either way. Each thread takes four draws in
            // this order; another draw in between would change the threads after it.
            warpWidth[(size_t) i] = spec.threadWidth * (1.0f + spec.irregularity * 0.4f * rng.range (-1.0f, 1.0f));
            warpAmp[(size_t) i] = 1.0f + spec.irregularity * 0.35f * rng.range (-1.0f, 1.0f);
            weftWidth[(size_t) i] = spec.threadWidth * (1.0f + spec.irregularity * 0.4f * rng.range (-1.0f, 1.0f));
            weftAmp[(size_t) i] = 1.0f + spec.irregularity * 0.35f * rng.range (-1.0f, 1.0f);
        }
        // The height of a thread where it passes under another, against 1 where it passes over.
        const float low = 0.3f;
        // Priming softens the threads' edges (no cliff where a thread meets the ground)
        // and fills the gaps between them, so paint over it shows a weave rather than
        // a grid of pits.
        const float primed = std::min (1.0f, std::max (0.0f, spec.priming));
        // An exponent of 0.5 gives a round cross-section with steep sides; full priming raises it
        // to 1.2, above 1, where the slope runs out to zero at the edge.
        const float profileExponent = 0.5f + 0.7f * primed;
        const auto profile = [primed, profileExponent] (float t)
        {
            // Beyond the thread's half width t * t exceeds 1; the limit makes that height 0 and
            // keeps the root from a negative input.
            const float q = std::max (0.0f, 1.0f - t * t);
            return primed > 0.0f ? std::pow (q, profileExponent) : std::sqrt (q);
        };
        // Priming lifts the gaps towards 0.45: a ground of 0.2 with half priming becomes 0.325.
        const float ground = spec.ground + (0.45f - spec.ground) * primed;

        // The threads' wobble is slow: draw it on a coarse periodic grid and
        // interpolate. Thick and thin stretches depend on the thread and the
        // position along it only: one table per direction.
        const int step = 8, grid = std::max (1, spec.size / step);
        std::vector<float> wobbleX ((size_t) grid * (size_t) grid), wobbleY ((size_t) grid * (size_t) grid);
        for (int gy = 0; gy < grid; ++gy)
            for (int gx = 0; gx < grid; ++gx)
            {
                const float u = (float) gx / (float) grid, v = (float) gy / (float) grid;
                // With a spacing of 16 and an irregularity of 0.25 a thread strays by at most 2.8
                // pixels. Scaling by the spacing keeps the look the same at other thread counts.
                wobbleX[(size_t) (gy * grid + gx)] = (tiledFbm (u, v, 3, 3, 0.5f, spec.seed + 1) - 0.5f) * spacing * spec.irregularity * 1.4f;
                wobbleY[(size_t) (gy * grid + gx)] = (tiledFbm (u, v, 3, 3, 0.5f, spec.seed + 2) - 0.5f) * spacing * spec.irregularity * 1.4f;
            }
        auto wobbleAt = [&] (const std::vector<float>& table, int x, int y)
        {
            const float gxf = (float) x / (float) step, gyf = (float) y / (float) step;
            const int gx = (int) gxf, gy = (int) gyf;
            const float tx = gxf - (float) gx, ty = gyf - (float) gy;
            // Wrapping makes the last grid cell blend into the first, so threads meet at the
            // edges. The table spans grid * 8 pixels, which is the full size when that is a
            // multiple of 8.
            auto at = [&] (int i, int j) { return table[(size_t) (wrapIndex (j, grid) * grid + wrapIndex (i, grid))]; };
            const float top = at (gx, gy) + (at (gx + 1, gy) - at (gx, gy)) * tx;
            const float bottom = at (gx, gy + 1) + (at (gx + 1, gy + 1) - at (gx, gy + 1)) * tx;
            return top + (bottom - top) * ty;
        };
        // One row per thread, indexed by the position along it.
        std::vector<float> slubsWarp ((size_t) n * (size_t) spec.size), slubsWeft ((size_t) n * (size_t) spec.size);
        for (int t = 0; t < n; ++t)
            for (int k = 0; k < spec.size; ++k)
            {
                // The position runs from 0 to 12 with a period of 12, so a thread's thickness
                // closes on itself. The whole-number thread index falls exactly on a lattice row,
                // so each thread has its own sequence, unblended with its neighbour's.
                const float along = ((float) k + 0.5f) / (float) spec.size * 12.0f;
                slubsWarp[(size_t) t * (size_t) spec.size + (size_t) k] = 1.0f + spec.slubs * 1.6f * (valueNoise (along, (float) t, 12, 0, spec.seed + 3) - 0.5f);
                slubsWeft[(size_t) t * (size_t) spec.size + (size_t) k] = 1.0f + spec.slubs * 1.6f * (valueNoise (along, (float) t, 12, 0, spec.seed + 4) - 0.5f);
            }

        auto field = fieldOf (spec.size, spec.size, [&] (float u, float v, int x, int y)
        {
            const float dX = wobbleAt (wobbleX, x, y);
            const float dY = wobbleAt (wobbleY, x, y);
            // Coordinates in thread units. The whole part names the thread, and a and b are the
            // distances from its axis, from -0.5 to 0.5. Without wobble, x = 20 at a spacing of 16
            // gives 1.281: thread 1, a = -0.219.
            const float xi = ((float) x + 0.5f + dX) / spacing, yj = ((float) y + 0.5f + dY) / spacing;
            const int i0 = (int) std::floor (xi), j0 = (int) std::floor (yj);
            const float a = xi - (float) i0 - 0.5f, b = yj - (float) j0 - 0.5f;
            // The wobble can push a pixel past either edge, so indices are wrapped before they
            // reach the tables.
            const int i = wrapIndex (i0, n), j = wrapIndex (j0, n);
            // The neighbour on the side towards which the pixel leans; the heights blend towards
            // it.
            const int iNext = wrapIndex (i0 + (a < 0.0f ? -1 : 1), n), jNext = wrapIndex (j0 + (b < 0.0f ? -1 : 1), n);

            // Warp (running down): high where it passes over a weft, low under it.
            const float vj = warpOnTop (spec.pattern, i, j) ? 1.0f : low;
            const float vn = warpOnTop (spec.pattern, i, jNext) ? 1.0f : low;
            // The blend is 0 on the crossing's axis and one half at the border between two
            // crossings, so both sides arrive at the same height. Going from over to under, that
            // is (1 + 0.3) / 2 = 0.65.
            const float envWarp = vj + (vn - vj) * (0.5f - 0.5f * std::cos (pi * std::abs (b)));
            // A warp runs down, so its thickness is looked up by y; the weft below uses x.
            const float slubWarp = slubsWarp[(size_t) i * (size_t) spec.size + (size_t) y];
            const float hwWarp = 0.5f * warpWidth[(size_t) i] * slubWarp;
            const float pWarp = profile (a / hwWarp);
            const float hWarp = pWarp * envWarp * warpAmp[(size_t) i];

            // Weft (running across): the other way round.
            const float ui = warpOnTop (spec.pattern, i, j) ? low : 1.0f;
            const float un = warpOnTop (spec.pattern, iNext, j) ? low : 1.0f;
            const float envWeft = ui + (un - ui) * (0.5f - 0.5f * std::cos (pi * std::abs (a)));
            const float slubWeft = slubsWeft[(size_t) j * (size_t) spec.size + (size_t) x];
            const float hwWeft = 0.5f * weftWidth[(size_t) j] * slubWeft;
            const float pWeft = profile (b / hwWeft);
            const float hWeft = pWeft * envWeft * weftAmp[(size_t) j];

            // The ground is a floor: a thread that sinks below it disappears.
            float h = std::max (ground, std::max (hWarp, hWeft));
            if (h > ground)
            {
                // The fibres run along whichever thread is visible. With 64 threads a warp gets
                // 512 cells across and 16 down, which draws long thin streaks; the weft swaps the
                // two.
                const float fib = hWarp >= hWeft ? tiledFbm2 (u, v, n * 8, std::max (2, n / 4), 2, 0.5f, spec.seed + 5)
                                                 : tiledFbm2 (u, v, std::max (2, n / 4), n * 8, 2, 0.5f, spec.seed + 6);
                // The fibres fade in with the height and reach full strength at 0.25 above the
                // ground, so no step appears at the thread's edge.
                h += spec.fibre * 0.5f * (fib - 0.5f) * std::min (1.0f, (h - ground) * 4.0f);
            }
            else
                h += 0.05f * (tiledFbm (u, v, n, 2, 0.5f, spec.seed + 7) - 0.5f);

            if (spec.pattern == WeavePattern::crosshatch)
            {
                // Grooves along the diagonals where x + y is constant, one every half spacing: at
                // 16 pixels per thread, one for each 8 that x + y grows.
                const float d = fract (((float) x + (float) y) / (spacing * 0.5f));
                h -= 0.18f * std::exp (-((d - 0.5f) * (d - 0.5f)) / 0.01f);
            }
            return h;
        });
        // Heights carry no fixed range after all these terms; stretching brings them to full
        // contrast.
        return stretched (field, 0.003f, 0.997f);
    }

    GreyPixels paperGrain (int size, std::uint32_t seed)
    {
        auto field = fieldOf (size, size, [&] (float u, float v, int, int)
        {
            float f1, f2;
            tiledCells (u, v, 96, seed + 1, f1, f2);
            // Fine tooth, small pits and broad unevenness, from heavy to light. The cell distance
            // is 0 at a feature point, so each point becomes a dark pit.
            return 0.55f * tiledFbm (u, v, 32, 4, 0.6f, seed) + 0.3f * smoothstep (0.0f, 0.8f, f1) + 0.15f * tiledFbm (u, v, 4, 2, 0.5f, seed + 2);
        });
        return stretched (field, 0.005f, 0.995f);
    }

    GreyPixels newsprint (int size, std::uint32_t seed)
    {
        auto field = fieldOf (size, size, [&] (float u, float v, int, int)
        {
            const float mottle = tiledFbm (u, v, 6, 4, 0.55f, seed);
            const float grain = tiledFbm (u, v, 128, 2, 0.5f, seed + 1);
            // The weights need not sum to 1, since the stretch after the fibres sets the range.
            return 0.5f * mottle + 0.35f * grain;
        });
        Random rng (seed + 9);
        // The count follows the area, so the density stays the same at other sizes: 1165 fibres at
        // 1024.
        const int count = size * size / 900;
        // Somewhat under half the pulp shows light. About half of the fibres are dark and stronger
        // (-0.35), the others light (0.25); each has its own bend through its seed.
        for (int k = 0; k < count; ++k)
            depositPath (field, rng.range (0.0f, (float) size), rng.range (0.0f, (float) size), rng.range (0.0f, 2.0f * pi),
                         rng.range (6.0f, 28.0f), 2.0f, rng.range (0.5f, 1.0f), rng.next() < 0.5f ? -0.35f : 0.25f, seed + (std::uint32_t) k);
        // Cheap paper is mottled but not harsh: keep it in the upper middle greys.
        auto out = stretched (field, 0.005f, 0.995f);
        for (auto& v : out.data)
            v = (std::uint8_t) (64 + (v * 160) / 255);
        return out;
    }

    GreyPixels gouachePaper (int size, int variant, std::uint32_t seed)
    {
        static const int cellsOf[] = { 28, 40, 22, 56 };
        // Variants 1 to 4 pick the four entries in order, and the mask repeats them for higher
        // numbers. The counts are meant for 1024 pixels and scale with the size: variant 1 gives
        // 32 cells there. The added 4 keeps small sizes from reaching zero cells.
        const int cells = cellsOf[(variant - 1) & 3] * size / 1024 + 4;
        auto field = fieldOf (size, size, [&] (float u, float v, int, int)
        {
            float f1, f2;
            tiledCells (u, v, cells, seed, f1, f2);
            // A rounded grain that is highest at its feature point and reaches 0 at a distance of
            // about 0.91 cells.
            const float bump = smoothstep (0.0f, 1.0f, 1.0f - f1 * 1.1f);
            // The two distances are equal on the border between cells, so this is 0 there and
            // draws a narrow groove between the grains.
            const float ridge = smoothstep (0.0f, 0.25f, f2 - f1);
            return 0.5f * bump + 0.15f * ridge + 0.25f * tiledFbm (u, v, cells / 2, 3, 0.5f, seed + 1)
                   + 0.1f * tiledFbm (u, v, cells * 4, 2, 0.5f, seed + 2);
        });
        return stretched (field, 0.004f, 0.996f);
    }

    GreyPixels primedCanvas (int size, int variant, std::uint32_t seed)
    {
        WeaveSpec weave;
        weave.size = size;
        // Odd variants are coarse and even ones fine, while 1 and 2 have brush marks across and
        // higher ones marks down, so variants 1 to 4 give the four combinations.
        weave.threads = (variant & 1) ? 64 : 96;
        weave.irregularity = 0.25f;
        weave.slubs = 0.15f;
        weave.fibre = 0.2f;
        weave.ground = 0.2f;
        weave.seed = seed;
        const auto cloth = canvasWeave (weave);
        const bool acrossMarks = variant <= 2;
        auto field = fieldOf (size, size, [&] (float u, float v, int x, int y)
        {
            // Few cells along the stroke and many across it draw the long streaks of a wide brush.
            const float marks = acrossMarks ? tiledFbm2 (u, v, 2, 28, 4, 0.55f, seed + 1) : tiledFbm2 (u, v, 28, 2, 4, 0.55f, seed + 1);
            const float patches = tiledFbm (u, v, 3, 3, 0.5f, seed + 2);
            const float gesso = 0.6f * marks + 0.4f * patches;
            // Where patches is high the priming lies thick: the cloth's factor falls from 1.1 to
            // 0.6, so the weave shows less.
            return 0.55f * (float) cloth.at (x, y) / 255.0f * (1.1f - 0.5f * patches) + 0.45f * gesso;
        });
        return stretched (field, 0.004f, 0.996f);
    }

    GreyPixels fibres (int size, std::uint32_t seed)
    {
        ContentPixels::FloatField field (size, size);
        Random rng (seed);
        // One fibre per 600 pixels: 1747 at a size of 1024. They are longer and mostly wider than
        // those of newsprint.
        const int count = size * size / 600;
        for (int k = 0; k < count; ++k)
            depositPath (field, rng.range (0.0f, (float) size), rng.range (0.0f, (float) size), rng.range (0.0f, 2.0f * pi),
                         rng.range (20.0f, 90.0f), 4.0f, rng.range (0.6f, 1.6f), rng.range (0.3f, 1.0f), seed + (std::uint32_t) k);
        // Bright paper with dark fibres: 255 where no fibre lies.
        GreyPixels out (size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const float u = ((float) x + 0.5f) / (float) size, v = ((float) y + 0.5f) / (float) size;
                // Between 0.9 and 1, so bare paper has a faint mottle.
                const float paper = 0.9f + 0.1f * tiledFbm (u, v, 16, 3, 0.5f, seed + 1);
                // The exponential darkens without going below 0 however many fibres cross: a
                // deposit of 0.5 leaves about 14 percent of the paper's brightness. The result is
                // already within 0 to 1, so no stretch is needed.
                out.at (x, y) = unitToByte (paper * std::exp (-field.at (x, y) * 4.0f));
            }
        return out;
    }

    GreyPixels abrasion (int size, int variant, std::uint32_t seed)
    {
        ContentPixels::FloatField field;
        // Variants 1 to 8 select cases 0 to 7 and then repeat. The second modulo brings zero and
        // negative variants into range as well: 0 gives 7, the default case.
        switch (((variant - 1) % 8 + 8) % 8)
        {
            case 0:
                field = fieldOf (size, size, [&] (float u, float v, int, int) { return tiledFbm (u, v, 4, 6, 0.58f, seed); });
                break;
            case 1:
            {
                field = fieldOf (size, size, [&] (float u, float v, int, int) { return 0.6f * tiledFbm (u, v, 5, 5, 0.55f, seed); });
                // Scratches carved into soft clouds. Odd ones lie within half a radian of
                // horizontal, and even ones are turned by a further 1.3 radians, so two directions
                // cross. The minus sign on the amount makes them lower the field.
                Random rng (seed + 1);
                const int count = size / 3;
                for (int k = 0; k < count; ++k)
                    depositPath (field, rng.range (0.0f, (float) size), rng.range (0.0f, (float) size), rng.range (-0.5f, 0.5f) + (k & 1 ? 0.0f : 1.3f),
                                 rng.range (40.0f, (float) size * 0.5f), 0.6f, rng.range (0.5f, 1.2f), -rng.range (0.3f, 0.9f), seed + (std::uint32_t) k);
                break;
            }
            case 2:
                field = fieldOf (size, size, [&] (float u, float v, int, int)
                {
                    float f1, f2;
                    tiledCells (u, v, 14, seed, f1, f2);
                    float g1, g2;
                    tiledCells (u, v, 40, seed + 1, g1, g2);
                    // Two nets of cracks, one coarse and one fine: the difference of distances
                    // falls to 0 on cell borders and so leaves thin dark lines. The clouds vary
                    // the plates between them.
                    return 0.55f * smoothstep (0.0f, 0.12f, f2 - f1) + 0.2f * smoothstep (0.0f, 0.1f, g2 - g1) + 0.35f * tiledFbm (u, v, 4, 4, 0.5f, seed + 2);
                });
                break;
            case 3:
                field = fieldOf (size, size, [&] (float u, float v, int, int)
                {
                    const float n = tiledFbm (u, v, 3, 6, 0.6f, seed);
                    // Folding the noise at 0.5 turns its middle level into bright veins, and the
                    // power below 1 makes them narrow.
                    return 1.0f - std::pow (std::abs (2.0f * n - 1.0f), 0.6f) + 0.3f * tiledFbm (u, v, 24, 3, 0.5f, seed + 1);
                });
                break;
            case 4:
                field = fieldOf (size, size, [&] (float u, float v, int, int)
                {
                    float f1, f2;
                    tiledCells (u, v, 36, seed, f1, f2);
                    // Dark round spots at the feature points, fully dark within 0.05 of a cell and
                    // faded out at 0.5.
                    return 0.6f * smoothstep (0.05f, 0.5f, f1) + 0.4f * tiledFbm (u, v, 5, 5, 0.55f, seed + 1);
                });
                break;
            case 5:
                field = fieldOf (size, size, [&] (float u, float v, int x, int y)
                {
                    // Hashes the pixel itself, not a lattice cell, so about 2 percent of single
                    // pixels drop by 0.4 as specks.
                    const float speck = hashFloat (x, y, 3, seed) < 0.02f ? -0.4f : 0.0f;
                    return 0.5f * tiledFbm (u, v, 64, 3, 0.5f, seed) + 0.5f * tiledFbm (u, v, 4, 4, 0.5f, seed + 1) + speck;
                });
                break;
            case 6:
                field = fieldOf (size, size, [&] (float u, float v, int, int)
                {
                    // Two cells across and 24 down stretch the noise into horizontal streaks.
                    return 0.7f * tiledFbm2 (u, v, 2, 24, 5, 0.55f, seed) + 0.3f * tiledFbm (u, v, 4, 4, 0.5f, seed + 1);
                });
                break;
            default:
                field = fieldOf (size, size, [&] (float u, float v, int, int)
                {
                    float sum = 0.0f, w = 1.0f;
                    int cells = 3;
                    // Folds each octave before adding it, unlike the single fold of case 3, so
                    // veins branch at every scale from 3 to 96 cells. The sum is not normalised;
                    // the equalising below needs only the order of the values.
                    for (int o = 0; o < 6; ++o, w *= 0.5f, cells *= 2)
                        sum += w * (1.0f - std::abs (2.0f * valueNoise (u * (float) cells, v * (float) cells, cells, cells, seed + (std::uint32_t) o) - 1.0f));
                    return sum;
                });
                break;
        }
        // With evenly spread greys, a threshold at a given level uncovers about the same share of
        // the surface in each variant.
        return equalised (field);
    }

    // Three different masks share one picture: red fades down, green fades across, and blue is
    // cloud noise.
    RgbaPixels brushFade (int size, int variant, std::uint32_t seed)
    {
        Random rng (seed + (std::uint32_t) variant * 31u);
        // Drawn once before the loops, so the whole picture shares one edge position, softness and
        // streak strength.
        const float centre = rng.range (0.32f, 0.68f), width = rng.range (0.06f, 0.35f), amp = rng.range (0.08f, 0.3f);
        const float centre2 = rng.range (0.3f, 0.7f), width2 = rng.range (0.15f, 0.45f);
        // From 8 to 23 cells down against 2 across, so the streaks run horizontally.
        const int streakCells = 8 + rng.below (16);
        const std::uint32_t s = seed + (std::uint32_t) variant * 977u;
        RgbaPixels out (size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const float u = ((float) x + 0.5f) / (float) size, v = ((float) y + 0.5f) / (float) size;
                const float streak = tiledFbm2 (u, v, 2, streakCells, 3, 0.55f, s) - 0.5f;
                const float drift = (tiledFbm (u, v, 2, 2, 0.5f, s + 1) - 0.5f) * 0.2f;
                // Rises from 0 to 1 over centre - width to centre + width: with 0.5 and 0.2 it
                // starts at v = 0.3 and is full at 0.7. Streaks and drift shift v first, which
                // makes the edge ragged like a lifted brush.
                const float red = smoothstep (centre - width, centre + width, v + streak * amp * 2.0f + drift);
                const float green = smoothstep (centre2 - width2, centre2 + width2, u + streak * amp);
                const float blue = tiledFbm (u, v, 3, 4, 0.5f, s + 2);
                setRgb (out.pixel (x, y), red, green, blue);
            }
        return out;
    }

    GreyPixels greyFade (int size, int kind, int variant, std::uint32_t seed)
    {
        Random rng (seed + (std::uint32_t) variant * 131u + (std::uint32_t) kind * 7u);
        // All parameters are drawn for each kind, used or not. The kind enters this seed but not
        // the noise seed below, so the kinds of one variant share a noise seed.
        const float centre = rng.range (0.3f, 0.7f), width = rng.range (0.1f, 0.4f), amp = rng.range (0.1f, 0.3f);
        const bool reversed = rng.next() < 0.5f;
        const float contrast = rng.range (0.15f, 0.35f);
        const int cells = 10 + rng.below (20);
        const std::uint32_t s = seed + (std::uint32_t) variant * 613u;
        GreyPixels out (size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const float u = ((float) x + 0.5f) / (float) size, v = ((float) y + 0.5f) / (float) size;
                float value;
                // Kind 0 is a ragged edge across the picture, kind 1 streaks all over with a
                // slight vertical tilt, and any other kind soft clouds.
                if (kind == 0)
                {
                    const float streak = tiledFbm2 (u, v, 2, cells, 3, 0.55f, s) - 0.5f;
                    value = smoothstep (centre - width, centre + width, (reversed ? 1.0f - u : u) + streak * amp * 2.0f);
                }
                else if (kind == 1)
                {
                    const float streak = tiledFbm2 (u, v, 3, cells, 4, 0.55f, s);
                    // The tilt adds at most 0.2 at the top or bottom, so streaks thin out towards
                    // one side without vanishing there outright. A smaller contrast value gives a
                    // harder result: 0.15 squeezes the ramp into 0.35 to 0.65.
                    value = smoothstep (0.5f - contrast, 0.5f + contrast, streak + (v - 0.5f) * (reversed ? -0.4f : 0.4f));
                }
                else
                    value = smoothstep (0.5f - contrast, 0.5f + contrast, tiledFbm (u, v, 3, 5, 0.55f, s));
                out.at (x, y) = unitToByte (value);
            }
        return out;
    }

    RgbaPixels artisticOverlay (int size, int variant, std::uint32_t seed)
    {
        RgbaPixels out (size, size);
        // The same mapping as in abrasion: variants 1 to 8 become 0 to 7, and others wrap around.
        const int v8 = ((variant - 1) % 8 + 8) % 8;
        GreyPixels weave;
        // The cloth is made just for the two styles that read it, case 2 and the default, which 7
        // reaches. A further style that reads weave has to be added here too, or it finds an empty
        // picture.
        if (v8 == 2 || v8 == 7)
        {
            WeaveSpec spec;
            spec.size = size;
            spec.threads = v8 == 2 ? 96 : 128;
            spec.slubs = v8 == 7 ? 0.6f : 0.2f;
            spec.seed = seed;
            weave = canvasWeave (spec);
        }
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const float u = ((float) x + 0.5f) / (float) size, v = ((float) y + 0.5f) / (float) size;
                // Centred on zero, so the grain roughens the picture without changing its mean
                // brightness.
                const float grain = tiledFbm (u, v, 128, 2, 0.5f, seed + 9) - 0.5f;
                float l = 0.5f, r = 0.0f, b = 0.0f;   // luminance and warm / cool tints
                switch (v8)
                {
                    case 0:   // warm vellum
                        l = 0.47f + 0.12f * tiledFbm (u, v, 4, 5, 0.55f, seed) + 0.05f * grain;
                        r = 0.035f; b = -0.035f;
                        break;
                    case 1:   // craquelure
                    {
                        float f1, f2;
                        tiledCells (u, v, 18, seed, f1, f2);
                        // Within 0.06 of a cell border the value drops by up to 0.22, which draws
                        // the cracks.
                        l = 0.54f - 0.22f * (1.0f - smoothstep (0.0f, 0.06f, f2 - f1)) + 0.05f * tiledFbm (u, v, 6, 4, 0.5f, seed + 1) + 0.03f * grain;
                        r = 0.03f; b = -0.04f;
                        break;
                    }
                    case 2:   // canvas
                        l = 0.4f + 0.2f * (float) weave.at (x, y) / 255.0f + 0.03f * grain;
                        r = 0.01f; b = -0.01f;
                        break;
                    case 3:   // cool wash
                    {
                        const float c = tiledFbm (u, v, 3, 5, 0.55f, seed);
                        l = 0.44f + 0.14f * c + 0.03f * grain;
                        r = -0.03f; b = 0.04f * c;
                        break;
                    }
                    case 4:   // dry-brush streaks
                        l = 0.42f + 0.18f * tiledFbm2 (u, v, 3, 40, 4, 0.55f, seed) + 0.03f * grain;
                        r = 0.02f; b = -0.01f;
                        break;
                    case 5:   // aged vignette
                    {
                        const float dx = std::sin (pi * u), dy = std::sin (pi * v);
                        // The product of sines is 1 in the centre and nears 0 at the edges; the
                        // small power keeps the middle broad. Without noise the value goes from
                        // about 0.56 in the centre towards 0.36 at the border.
                        l = 0.36f + 0.2f * std::pow (dx * dy, 0.35f) + 0.06f * tiledFbm (u, v, 5, 4, 0.5f, seed) + 0.05f * grain;
                        r = 0.03f; b = -0.05f;
                        break;
                    }
                    case 6:   // watercolour blooms: pigment gathers along the edges of drying washes
                    {
                        const float wash = tiledFbm (u, v, 3, 5, 0.55f, seed);
                        // Each exponential peaks where the wash crosses one level, 0.5 or 0.62,
                        // and so traces its contour as a thin dark line; the second is fainter.
                        const float rim = std::exp (-((wash - 0.5f) * (wash - 0.5f)) / 0.0015f)
                                        + 0.6f * std::exp (-((wash - 0.62f) * (wash - 0.62f)) / 0.001f);
                        l = 0.5f + 0.1f * (wash - 0.5f) - 0.09f * rim + 0.02f * grain;
                        // Opposite signs move the tint between warm and cool, by at most 0.03 each
                        // way.
                        r = 0.03f * (tiledFbm (u, v, 2, 3, 0.5f, seed + 2) - 0.5f) * 2.0f; b = -r;
                        break;
                    }
                    default:  // linen
                        l = 0.43f + 0.15f * (float) weave.at (x, y) / 255.0f + 0.04f * tiledFbm (u, v, 4, 3, 0.5f, seed + 3);
                        r = 0.02f; b = -0.02f;
                        break;
                }
                // Green takes a fifth of the summed tints with the sign reversed, so equal and
                // opposite tints, such as 0.035 and -0.035, leave it at l.
                setRgb (out.pixel (x, y), l + r, l + (r + b) * -0.2f, l + b);
            }
        return out;
    }

    RgbaPixels scrapbookPaper (int width, int height, int variant, std::uint32_t seed)
    {
        struct Tint { float r, g, b, depth; };
        static const Tint tints[] = {
            { 0.96f, 0.95f, 0.92f, 0.05f },   // sketch paper
            { 0.95f, 0.91f, 0.82f, 0.06f },   // cream drawing paper
            { 0.68f, 0.68f, 0.66f, 0.08f },   // grey toned paper
            { 0.72f, 0.58f, 0.42f, 0.10f },   // kraft
            { 0.62f, 0.69f, 0.74f, 0.07f },   // blue-grey pastel paper
            { 0.97f, 0.97f, 0.95f, 0.09f },   // cold-pressed white
            { 0.90f, 0.83f, 0.66f, 0.14f },   // parchment
            { 0.14f, 0.14f, 0.15f, 0.06f }    // black paper
        };
        // Variants count from 0 here, not from 1, and the table repeats after eight.
        const auto& t = tints[((variant % 8) + 8) % 8];
        // The cell counts follow the format, which keeps mottles near 128 pixels in both
        // directions: 1280 x 768 gives 10 by 6.
        const int cx = std::max (2, width / 128), cy = std::max (2, height / 128);
        RgbaPixels out (width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const float u = ((float) x + 0.5f) / (float) width, v = ((float) y + 0.5f) / (float) height;
                const float mottle = tiledFbm2 (u, v, cx, cy, 5, 0.55f, seed) - 0.5f;
                // Thirty-two times finer than the mottle, so about 4 pixels per cell.
                const float grain = tiledFbm2 (u, v, cx * 32, cy * 32, 2, 0.5f, seed + 1) - 0.5f;
                float laid = 0.0f;
                // Fine laid lines about 6 pixels apart. The integer division gives a whole number
                // of waves, so the pattern closes at the bottom edge.
                if (variant == 4)
                    laid = 0.03f * std::cos (2.0f * pi * v * (float) (height / 6));
                float bump = 0.0f;
                if (variant == 5)
                {
                    float f1, f2;
                    tiledCells (u, v, std::max (8, width / 24), seed + 2, f1, f2);
                    // Highest at the feature points, which raises rounded bumps for the rough
                    // surface.
                    bump = 0.5f - f1;
                }
                // One factor for the three channels changes brightness and keeps the hue.
                // Multiplying also means that a dark paper varies less in absolute terms than a
                // light one.
                const float k = 1.0f + t.depth * (mottle * 1.2f + grain * 0.8f + bump * 0.8f) + laid;
                setRgb (out.pixel (x, y), t.r * k, t.g * k, t.b * k);
            }
        return out;
    }

    // Averages the block of source pixels beneath each output pixel. When enlarging, a block can
    // shrink to one pixel, which is then repeated without smoothing.
    RgbaPixels resampled (const RgbaPixels& picture, int width, int height)
    {
        RgbaPixels out (width, height);
        if (picture.width <= 0 || picture.height <= 0 || width <= 0 || height <= 0)
            return out;
        const float sx = (float) picture.width / (float) width, sy = (float) picture.height / (float) height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // From 100 to 30 pixels the ratio is 3.33, so output 1 covers source columns 3 to
                // 6. Pixels shared by two blocks count fully in both. The maximum guarantees at
                // least one column.
                const int x0 = (int) std::floor ((float) x * sx), x1 = std::max (x0 + 1, (int) std::ceil ((float) (x + 1) * sx));
                const int y0 = (int) std::floor ((float) y * sy), y1 = std::max (y0 + 1, (int) std::ceil ((float) (y + 1) * sy));
                float sum[3] = { 0, 0, 0 }, alpha = 0.0f;
                int n = 0;
                // The upper end is limited because rounding can carry the last block past the
                // picture.
                for (int yy = y0; yy < std::min (y1, picture.height); ++yy)
                    for (int xx = x0; xx < std::min (x1, picture.width); ++xx)
                    {
                        const auto* s = picture.pixel (xx, yy);
                        // Weighting by alpha keeps transparent pixels from tinting their
                        // neighbours: opaque red beside transparent black stays red at about half
                        // alpha.
                        const float a = (float) s[3] + 0.001f;   // fully transparent areas keep their colour
                        for (int c = 0; c < 3; ++c)
                            sum[c] += s[c] * a;
                        alpha += a;
                        ++n;
                    }
                auto* d = out.pixel (x, y);
                for (int c = 0; c < 3; ++c)
                    d[c] = NumericConversions::roundToByte (sum[c] / std::max (alpha, 1.0e-6f));
                // Alpha is a plain mean over the block, while the colours above are divided by the
                // summed alpha.
                d[3] = NumericConversions::roundToByte (n > 0 ? alpha / (float) n : 0.0f);
            }
        return out;
    }

    // Paints a light cloth and lays up to three frames of the sheet over it, one below the other,
    // each in its own pair of colours.
    RgbaPixels brushStyleThumbnail (const BrushSheet& sheet, int size, std::uint32_t seed)
    {
        struct Colour { float r, g, b; };
        static const Colour palette[][2] = {
            { { 0.78f, 0.26f, 0.16f }, { 0.95f, 0.66f, 0.25f } },
            { { 0.15f, 0.33f, 0.60f }, { 0.50f, 0.70f, 0.88f } },
            { { 0.22f, 0.46f, 0.26f }, { 0.76f, 0.80f, 0.36f } },
            { { 0.45f, 0.22f, 0.50f }, { 0.86f, 0.52f, 0.62f } }
        };
        RgbaPixels out (size, size);
        WeaveSpec ground;
        ground.size = size;
        // Clearing the low two bits makes the count a multiple of four, after which the weave
        // patterns repeat.
        ground.threads = std::max (8, size / 8) & ~3;
        // A whole number of pixels per thread: a size of 130 gives 16 threads of 8 pixels, so a
        // cloth of 128 that the loop below repeats to fill the rest.
        ground.size = ground.threads * (size / ground.threads);
        ground.seed = seed;
        const auto cloth = canvasWeave (ground);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                // From 0.9 to 0.96, so the weave stays faint behind the marks; the three factors
                // then warm the white.
                const float g = 0.9f + 0.06f * (float) cloth.at (x % cloth.width, y % cloth.height) / 255.0f;
                setRgb (out.pixel (x, y), g * 0.98f, g * 0.95f, g * 0.89f);
            }

        const int marks = std::min<int> (3, (int) sheet.frames.size());
        // An empty sheet has no marks; the maximum avoids dividing by zero, and the bare cloth is
        // returned.
        const float band = (float) size / (float) std::max (1, marks);
        for (int k = 0; k < marks; ++k)
        {
            const auto& f = sheet.frames[(size_t) k];
            // The seed picks the first pair and each band moves on by one, so the bands of one
            // picture differ in colour.
            const auto& pair = palette[(seed + (std::uint32_t) k) % 4];
            const float maxW = (float) size * 0.9f, maxH = band * 0.95f;
            // The smaller ratio fits the frame in both directions without distortion. At size 96
            // with three bands, a 200 x 100 frame gets min(0.432, 0.304) = 0.304 and becomes about
            // 61 x 30.
            const float scale = std::min (maxW / (float) f.width, maxH / (float) f.height);
            const float w = (float) f.width * scale, h = (float) f.height * scale;
            const float left = ((float) size - w) * 0.5f, top = band * (float) k + (band - h) * 0.5f;
            for (int y = (int) top; y < (int) std::ceil (top + h); ++y)
                for (int x = (int) left; x < (int) std::ceil (left + w); ++x)
                {
                    if (x < 0 || y < 0 || x >= size || y >= size)
                        continue;
                    float s[4];
                    // Goes backwards from the output pixel's centre to a point in the frame, then
                    // adds the frame's place in the sheet, so no output pixel is left out at any
                    // scale.
                    samplePremultiplied (sheet.colour, (float) f.x + ((float) x + 0.5f - left) / scale,
                                         (float) f.y + ((float) y + 0.5f - top) / scale, s);
                    // Nothing to paint here, and the next step divides by this alpha.
                    if (s[3] <= 0.0f)
                        continue;
                    // Undoes the premultiplication. Only the red channel serves as the tone: 1
                    // gives the first colour of the pair and 0 the second.
                    const float tone = s[0] / s[3];
                    auto* d = out.pixel (x, y);
                    const float cr = pair[1].r + (pair[0].r - pair[1].r) * tone;
                    const float cg = pair[1].g + (pair[0].g - pair[1].g) * tone;
                    const float cb = pair[1].b + (pair[0].b - pair[1].b) * tone;
                    // Blends the mark over the cloth by its alpha. The three results are computed
                    // from the old pixel before setRgb overwrites it.
                    setRgb (d, cr * s[3] + d[0] / 255.0f * (1.0f - s[3]),
                               cg * s[3] + d[1] / 255.0f * (1.0f - s[3]),
                               cb * s[3] + d[2] / 255.0f * (1.0f - s[3]));
                }
        }
        return out;
    }
}
