/*
 * Equalises local histograms of a grey plane by writing the tone curve as a sine series in the
 * difference between a pixel's grey u and its neighbours' greys r. Because sin (w (u - r)) = sin
 * (w u) cos (w r) - cos (w u) sin (w r), a term needs just the local means of a cosine and a sine
 * field. Settings pass through computeSeriesCoefficients, applyAddbackAndWindows and
 * finaliseSeries in that order; runEqualisation then sums the terms in fixed point, a series value
 * of 1 being 16320. equalizeHistogramAdaptive runs this chain on a colour image, while
 * otsuBinarise is a separate threshold for alpha images.
 */
#include "imaging/equalisation/AdaptiveEqualisation.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/equalisation/EqualisationColourOutput.h"
#include "imaging/SxImageGray16.h"
#include "imaging/parallel/RowBands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace
{
    /** pi as the module's single-precision constant. */
    constexpr double piSingle = 3.1415927410125732;
    // Added to a coefficient before frexp so that zero gets the exponent -125 instead of 0. With
    // exponent 0 a zero add-back would win the comparison in setUpComponent and scale the series
    // mantissa away; with -125 a zero term's window shift becomes -22 + 125 = 103 and the
    // component is skipped.
    constexpr double tinyNormal = 1.1754943508222875e-38;

    //==============================================================================
    /** Nodes and weights of the n-point Gauss-Legendre rule on -1..1. */
    template <int n>
    struct GaussLegendre
    {
        std::array<double, n> nodes {}, weights {};

        // Finds the roots of the Legendre polynomial of degree n by Newton's method and takes the
        // weights from its derivative there.
        GaussLegendre()
        {
            for (int i = 0; i < n; ++i)
            {
                // The usual cosine estimate lies close enough for Newton to reach the i-th root
                // and not a neighbour: for n = 12 and i = 0 it gives cos (0.06 pi) = 0.982, and
                // the root is 0.9816.
                double x = std::cos (3.141592653589793 * (i + 0.75) / (n + 0.5));
                double derivative = 1.0;
                for (int iteration = 0; iteration < 100; ++iteration)
                {
                    double p0 = 1.0, p1 = x;
                    for (int k = 2; k <= n; ++k)
                    {
                        // Three-term recurrence; when the loop ends p1 holds the polynomial of
                        // degree n and p0 that of degree n - 1, which the derivative formula
                        // needs.
                        const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
                        p0 = p1;
                        p1 = p2;
                    }
                    derivative = n * (x * p1 - p0) / (x * x - 1.0);
                    const double step = p1 / derivative;
                    x -= step;
                    // The step may keep flickering in the last bit and never get this small, so
                    // the loop is also capped at 100 rounds.
                    if (std::abs (step) < 1e-16)
                        break;
                }
                nodes[(std::size_t) i] = x;
                weights[(std::size_t) i] = 2.0 / ((1.0 - x * x) * derivative * derivative);
            }
        }
    };

    /** integral over 0..1 of x^alpha sin(omega x): a power series on 0..h (h = 0.5 / omega,
        where it converges fast) and Gauss-Legendre panels of width h over the rest,
        where x^alpha is smooth. */
    double powerSineIntegral (double alpha, double omega)
    {
        static const GaussLegendre<12> rule;

        // For k = 1, omega is pi / 2 and h = 0.318; the rest of the interval then takes ceil
        // (2.14) = 3 panels. The cap at 1 keeps the series inside the interval when omega is
        // small.
        const double h = std::min (0.5 / omega, 1.0);
        double series = 0.0;
        double power = omega * h;   // (omega h)^(2n + 1) / (2n + 1)!
        for (int n = 0; n < 60; ++n)
        {
            // Integrating x^alpha x^(2n + 1) brings the divisor alpha + 2n + 2, so alpha must stay
            // above -2. The common factor h^(alpha + 1) is applied once after the loop.
            const double term = power / (alpha + 2.0 * n + 2.0);
            series += (n % 2 == 0 ? term : -term);
            if (term < 1e-20)
                break;
            power *= (omega * h) * (omega * h) / ((2.0 * n + 2.0) * (2.0 * n + 3.0));
        }
        double total = series * h * std::pow (h, alpha);

        // The small subtraction stops rounding noise from adding an empty panel when the rest is a
        // whole number of panels; with h = 1 there are none.
        const int panels = (int) std::ceil ((1.0 - h) / h - 1e-9);
        for (int p = 0; p < panels; ++p)
        {
            const double a = h + p * h, b = std::min (a + h, 1.0);
            const double mid = 0.5 * (a + b), half = 0.5 * (b - a);
            double sum = 0.0;
            for (std::size_t i = 0; i < rule.nodes.size(); ++i)
            {
                const double x = mid + half * rule.nodes[i];
                sum += rule.weights[i] * std::pow (x, alpha) * std::sin (omega * x);
            }
            total += sum * half;
        }
        return total;
    }

    // Rounds to the spacing single precision has near 1, so the error is absolute and not
    // relative: a coefficient of 1e-9 becomes exactly 0.
    double quantised (double value)
    {
        return 1.0 - (double) (float) (1.0 - value);
    }

    // Terms are numbered from 1, so index n must exist: the size is the next multiple of ten above
    // n (9 gives 10, 10 gives 20). Old contents are cleared.
    template <typename T>
    void resizeSeries (std::vector<T>& v, int n)
    {
        v.assign ((std::size_t) (10 * (n / 10) + 10), T {});
    }

    //==============================================================================
    /** The integer set-up of one component (cosine or sine) of a term: window,
        shifts and the field and mapping of every input grey. Standard precision
        reads 256-entry tables; wide precision (grey h + l / 256) builds each value
        from the angle tables of the high and the low byte by the angle-sum identity. */
    struct Component
    {
        bool isSine = false;
        bool wide = false;
        // For biased diffusion halfWidth is the number of sweeps and halfHeight is not used.
        int halfWidth = 0, halfHeight = 0;
        int rowShift = 0;             // right shift of the row sums
        int shift = 0;                // right shift of each contribution
        std::array<std::int32_t, 256> field {};
        std::array<std::int32_t, 256> mapping {};

        // Wide precision: cos and sin of w (h - o) and of w l / 256, and the scales.
        std::array<double, 256> highCos {}, highSin {}, lowCos {}, lowSin {};
        // The wide path computes with these three at each pixel; the standard path has them
        // already worked into the two tables.
        double fieldScale = 0.0, mapCoefficient = 0.0, mapAddback = 0.0;

        // Scaled cosine or sine of w (grey - offset) for a reference pixel. In standard precision
        // the low byte is ignored.
        std::int32_t fieldAt (int high, int low) const noexcept
        {
            if (! wide)
                return field[(std::size_t) high];
            const double trig = isSine ? highSin[(std::size_t) high] * lowCos[(std::size_t) low] + highCos[(std::size_t) high] * lowSin[(std::size_t) low]
                                       : highCos[(std::size_t) high] * lowCos[(std::size_t) low] - highSin[(std::size_t) high] * lowSin[(std::size_t) low];
            return (std::int32_t) (fieldScale * trig + 0.5);
        }

        // The factor that multiplies the filtered field, taken at the input pixel's grey: the sine
        // function for the cosine field, and add-back minus the cosine function for the sine
        // field. The minus sign comes from the angle-difference identity.
        std::int32_t mappingAt (int high, int low) const noexcept
        {
            if (! wide)
                return mapping[(std::size_t) high];
            const double sine = highSin[(std::size_t) high] * lowCos[(std::size_t) low] + highCos[(std::size_t) high] * lowSin[(std::size_t) low];
            const double cosine = highCos[(std::size_t) high] * lowCos[(std::size_t) low] - highSin[(std::size_t) high] * lowSin[(std::size_t) low];
            if (isSine)
                return (std::int32_t) (0.5 - (mapCoefficient * cosine - mapAddback));
            return (std::int32_t) (mapCoefficient * sine + 0.5);
        }
    };

    // Angle per grey step of term k. With a prescale of 1, term 1 gets pi / 510, so a grey
    // difference of 255 turns it by a quarter circle. The arithmetic stays in single precision.
    float termFrequency (const EqualisationSettings& s, int k)
    {
        return (float) (2 * k - 1) * (float) piSingle / 255.0f * s.prescale * 0.5f;
    }

    /** Fills the field and mapping tables of a component for the frequency. */
    void buildTables (const EqualisationSettings& s, float omega, double fieldScale, double m2, double m3, Component& c)
    {
        c.wide = s.wideInput;
        c.fieldScale = fieldScale;
        // Multiplying by 16320 undoes the division by 16320 in setUpComponent, which leaves
        // mantissas below 1 as mapping values that fit easily in 32 bits.
        c.mapCoefficient = m2 * 16320.0;
        c.mapAddback = m3 * 16320.0;
        for (int v = 0; v < 256; ++v)
        {
            const double angle = (double) omega * ((double) v - (double) s.inputOffset);
            const double lowAngle = (double) omega * (double) v / 256.0;
            c.highCos[(std::size_t) v] = std::cos (angle);
            c.highSin[(std::size_t) v] = std::sin (angle);
            c.lowCos[(std::size_t) v] = std::cos (lowAngle);
            c.lowSin[(std::size_t) v] = std::sin (lowAngle);
            const double trig = c.isSine ? std::sin (angle) : std::cos (angle);
            // The standard tables are filled in wide mode too, but fieldAt and mappingAt then read
            // only the angle tables.
            c.field[(std::size_t) v] = (std::int32_t) (fieldScale * trig + 0.5);
            if (c.isSine)
                c.mapping[(std::size_t) v] = (std::int32_t) (0.5 - (c.mapCoefficient * std::cos (angle) - c.mapAddback));
            else
                c.mapping[(std::size_t) v] = (std::int32_t) (c.mapCoefficient * std::sin (angle) + 0.5);
        }
    }

    /** How a component's field is held and filtered. */
    enum class FieldLayout
    {
        windowSums,   // 32-bit field, scale 255 x 2^23 / window area, running-sum box filter
        diffusion     // 16-bit field, scale 255 x 2^7, biased diffusion sweeps
    };

    /** Builds the tables of the cosine (isSine false) or sine component of term k;
        false when the component is skipped (its shift reaches 32). For diffusion the
        half-width is the component's sweep count. */
    bool setUpComponent (const EqualisationSettings& s, int k, bool isSine, FieldLayout layout, Component& c)
    {
        c.isSine = isSine;
        c.halfWidth = isSine ? s.sineHalfWidth[(std::size_t) k] : s.cosineHalfWidth[(std::size_t) k];
        c.halfHeight = isSine ? s.sineHalfHeight[(std::size_t) k] : s.cosineHalfHeight[(std::size_t) k];

        // The coefficients as mantissas m2 (series) and m3 (add-back, sine only) at one
        // exponent e, relative to the field's power-of-two unit.
        const double unit = layout == FieldLayout::diffusion ? 128.0 : 8388608.0;
        int e2 = 0, e3 = 0;
        // frexp splits the coefficient into a mantissa in 0.5..1 and a power of two; the mantissa
        // goes into the mapping table and the power into the final shift, so small coefficients
        // keep their precision. A coefficient of 1.2732 with the window unit gives 0.639 and
        // exponent -36.
        double m2 = std::frexp (s.seriesCoefficients[(std::size_t) k] / (unit * 16320.0) + tinyNormal, &e2);
        double m3 = 0.0;
        int e = e2;
        if (isSine)
        {
            m3 = std::frexp (s.addbackCoefficients[(std::size_t) k] / (unit * 16320.0) + tinyNormal, &e3);
            // Both mantissas must share one shift, so the larger exponent wins and the other
            // mantissa is scaled down. With e2 = -30 and e3 = -28, m2 is divided by 4 and e
            // becomes -28.
            if (e3 > e2)
            {
                m2 = std::ldexp (m2, e2 - e3);
                e = e3;
            }
            else
                m3 = std::ldexp (m3, e3 - e2);
        }

        if (layout == FieldLayout::diffusion)
        {
            // Chosen so that field times mapping, shifted, is 16320 times the coefficient. For
            // 1.2732 the exponent is -20 and the shift 14: 32640 * 0.639 * 16320 / 2^14 is about
            // 20780, as is 16320 * 1.2732.
            c.shift = -6 - e;
            c.rowShift = 0;
            buildTables (s, termFrequency (s, k), 32640.0, m2, m3, c);
            // Past this limit nothing is lost: the product stays below 2^30 in size, and with the
            // rounding term 2^31 added, a shift by 32 gives 0.
            return c.shift < 32;
        }

        const double area = (2.0 * c.halfWidth + 1.0) * (2.0 * c.halfHeight + 1.0);
        int e1 = 0;
        // The division by the window area is folded into the field's scale, so the filter itself
        // only adds and shifts.
        const double m1 = std::frexp (1.0 / area, &e1);
        const double s1 = m1 * 255.0 * 8388608.0;
        // The filter loses 16 bits before the mapping is applied, which makes this constant differ
        // from the diffusion one; the same coefficient still ends up with the same shift.
        c.shift = -22 - e;

        int g = 0;
        // g is the number of bits the field must give up so that a whole row sum stays within 32
        // bits. For a 5 x 5 window m1 = 0.64 and e1 = -4; 5 * 0.64 = 3.2 gives g = 2, and the row
        // shift of 4 - 2 = 2 takes care of the rest of the area.
        std::frexp ((2.0 * c.halfWidth + 1.0) * s1 / (255.0 * 8388608.0), &g);
        c.rowShift = std::max (-e1 - g, 0);
        buildTables (s, termFrequency (s, k), std::ldexp (s1, -g), m2, m3, c);
        return c.shift < 32;
    }

    /** What a band pass does with the filtered field of its components. */
    enum class BandOutput
    {
        accumulate,   // add each component's contribution to the output
        fieldMean     // store the (one) component's window mean >> 17: the filtered-field diagnostic
    };

    /** Box-filters the fields of one or two components that share a window (the
        cosine and sine halves of a term) over the rows firstRow .. endRow - 1 and adds
        each pixel's contributions to the output. The row sums of the rows the
        band's column windows reach (its rows and up to the half-height around them)
        go into the band's own scratch, so bands need no other band's rows. */
    template <bool wide>
    void accumulateComponentsInBand (const Component* const* parts, int partCount, const EqualisationInput& input,
                                     int firstRow, int endRow, std::vector<std::int32_t>& scratch,
                                     std::vector<std::int64_t>& columns, std::int32_t* output, BandOutput mode)
    {
        const int width = input.width, height = input.height;
        const std::uint8_t* high = input.high;
        const std::uint8_t* low = input.low;
        const std::uint8_t* referenceHigh = input.referenceHigh;
        const std::uint8_t* referenceLow = input.referenceLow;
        // Fields come from the reference planes and mappings from the input planes; swapping the
        // two would equalise the reference instead of the input.
        auto fieldOf = [&] (const Component& c, std::size_t i)
        {
            return wide ? c.fieldAt (referenceHigh[i], referenceLow[i]) : c.field[referenceHigh[i]];
        };
        auto mappingOf = [&] (const Component& c, std::size_t i)
        {
            return wide ? c.mappingAt (high[i], low[i]) : c.mapping[high[i]];
        };

        const int h = parts[0]->halfWidth, v = parts[0]->halfHeight;
        // Window centres are clamped so that the window stays inside the image, which needs 2v <
        // height as checkTermWindows ensures. With height 100, v = 10 and rows 0..24, the row sums
        // 0..34 are needed; rows 90..99 share the window centred on row 89.
        const int lowRow = std::clamp (firstRow, v, height - 1 - v) - v;
        const int highRow = std::clamp (endRow - 1, v, height - 1 - v) + v;   // inclusive
        const std::size_t bandRows = (std::size_t) (highRow - lowRow + 1);
        // The scratch may hold values from an earlier pass because the loops below overwrite it in
        // full, while the column sums are added to and must start at zero.
        scratch.resize (bandRows * (std::size_t) width * (std::size_t) partCount);
        columns.assign ((std::size_t) width * (std::size_t) partCount, 0);

        for (int p = 0; p < partCount; ++p)
        {
            const Component& c = *parts[p];
            std::int32_t* rows = scratch.data() + (std::size_t) p * bandRows * (std::size_t) width;
            for (int y = lowRow; y <= highRow; ++y)
            {
                const std::size_t in = (std::size_t) y * (std::size_t) width;
                std::int32_t* out = rows + (std::size_t) (y - lowRow) * (std::size_t) width;
                std::int64_t running = 0;
                // First full window, centred on column h; it relies on 2h < width.
                for (int x = 0; x <= 2 * h; ++x)
                    running += fieldOf (c, in + (std::size_t) x);
                out[h] = (std::int32_t) (running >> c.rowShift);
                for (int centre = h + 1; centre <= width - 1 - h; ++centre)
                {
                    // Moves the window one column right by adding the entering value and removing
                    // the leaving one, so the cost does not depend on the window width. The sum is
                    // kept unshifted so that shift errors do not build up along the row.
                    running += fieldOf (c, in + (std::size_t) (centre + h)) - fieldOf (c, in + (std::size_t) (centre - h - 1));
                    out[centre] = (std::int32_t) (running >> c.rowShift);
                }
                // Columns too near an edge for a full window take the result of the nearest column
                // that has one, as the clamped centres do for rows.
                for (int x = 0; x < h; ++x)
                    out[x] = out[h];
                for (int x = width - h; x < width; ++x)
                    out[x] = out[width - 1 - h];
            }
        }

        // Marks that no window has been summed yet; the band's first row builds its column sums
        // from scratch, later rows update them.
        int current = -1;
        for (int y = firstRow; y < endRow; ++y)
        {
            const int centre = std::clamp (y, v, height - 1 - v);
            for (int p = 0; p < partCount; ++p)
            {
                std::int64_t* column = columns.data() + (std::size_t) p * (std::size_t) width;
                const std::int32_t* rows = scratch.data() + (std::size_t) p * bandRows * (std::size_t) width;
                auto rowAt = [&] (int j) { return rows + (std::size_t) (j - lowRow) * (std::size_t) width; };
                if (current < 0)
                {
                    for (int j = centre - v; j <= centre + v; ++j)
                    {
                        const std::int32_t* r = rowAt (j);
                        for (int x = 0; x < width; ++x)
                            column[x] += r[x];
                    }
                }
                else if (centre != current)
                {
                    // The clamped centre moves by at most one row at a time, so one row enters and
                    // one leaves. Near the top and bottom edges it does not move and the sums are
                    // reused.
                    const std::int32_t* add = rowAt (centre + v);
                    const std::int32_t* sub = rowAt (centre - v - 1);
                    for (int x = 0; x < width; ++x)
                        column[x] += add[x] - sub[x];
                }
            }
            // Set only after the loop over the parts, so that the sine part sees the same previous
            // centre as the cosine part.
            current = centre;

            const std::size_t in = (std::size_t) y * (std::size_t) width;
            std::int32_t* acc = output + in;
            if (mode == BandOutput::fieldMean)
            {
                // The sums are the mean times 255 * 2^23, so this shift gives 16320 times the
                // mean, the same scale as the 16-bit diagnostic fields.
                for (int x = 0; x < width; ++x)
                    acc[x] = (std::int32_t) (columns[(std::size_t) x] >> 17);
                continue;
            }
            for (int p = 0; p < partCount; ++p)
            {
                const Component& c = *parts[p];
                const std::int64_t* column = columns.data() + (std::size_t) p * (std::size_t) width;
                if (c.shift > 0)
                {
                    // Half of the last dropped bit's weight, so that the shift rounds to nearest.
                    // A shift of zero or less multiplies by a power of two instead, which is also
                    // well defined for negative products.
                    const std::int64_t rounding = (std::int64_t) 1 << (c.shift - 1);
                    for (int x = 0; x < width; ++x)
                        acc[x] += (std::int32_t) (((column[x] >> 16) * mappingOf (c, in + (std::size_t) x) + rounding) >> c.shift);
                }
                else
                    for (int x = 0; x < width; ++x)
                        acc[x] += (std::int32_t) (((column[x] >> 16) * mappingOf (c, in + (std::size_t) x)) * ((std::int64_t) 1 << -c.shift));
            }
        }
    }

    // Picks the precision once per band instead of per pixel. The test on input.low must agree
    // with Component::wide, so runEqualisation passes a low plane only when wideInput is set.
    void filterBand (const Component* const* parts, int partCount, const EqualisationInput& input, int firstRow,
                     int endRow, std::vector<std::int32_t>& scratch, std::vector<std::int64_t>& columns,
                     std::int32_t* output, BandOutput mode)
    {
        if (input.low != nullptr)
            accumulateComponentsInBand<true> (parts, partCount, input, firstRow, endRow, scratch, columns, output, mode);
        else
            accumulateComponentsInBand<false> (parts, partCount, input, firstRow, endRow, scratch, columns, output, mode);
    }

    /** The components of one term, grouped into passes of components that share a window. */
    struct TermPasses
    {
        // The passes point at these two members, so an object must not be copied or moved once its
        // passes are filled.
        Component cosine, sine;
        std::vector<std::vector<const Component*>> passes;
    };

    /** The 16-bit field of a component: its table value at every reference pixel. */
    void fillNarrowField (const Component& c, const EqualisationInput& input, std::int16_t* field)
    {
        const int width = input.width;
        // A band writes only its own rows of the field, so bands need no locking. The narrowing to
        // 16 bits holds because the diffusion scale is 32640, below 32767.
        runRowBands (input.height, width, [&] (int firstRow, int endRow)
        {
            const std::size_t begin = (std::size_t) firstRow * (std::size_t) width, end = (std::size_t) endRow * (std::size_t) width;
            if (input.referenceLow != nullptr)
                for (std::size_t i = begin; i < end; ++i)
                    field[i] = (std::int16_t) c.fieldAt (input.referenceHigh[i], input.referenceLow[i]);
            else
                for (std::size_t i = begin; i < end; ++i)
                    field[i] = (std::int16_t) c.field[input.referenceHigh[i]];
        });
    }

    /** Adds every pixel's contribution (F M(u) + 2^(shift - 1)) >> shift of a 16-bit
        (diffused) field F to the accumulator, M looked up at the pixel's input grey. */
    void accumulateNarrowField (const Component& c, const std::int16_t* field, const EqualisationInput& input,
                                std::int32_t* accumulator)
    {
        const int width = input.width;
        runRowBands (input.height, width, [&] (int firstRow, int endRow)
        {
            const std::size_t begin = (std::size_t) firstRow * (std::size_t) width, end = (std::size_t) endRow * (std::size_t) width;
            // A negative shift turns into a gain, and the unused one of the two is neutral (shift
            // 0 or gain 1), so one formula serves both cases.
            const int shift = std::max (c.shift, 0);
            const std::int64_t rounding = shift > 0 ? (std::int64_t) 1 << (shift - 1) : 0;
            const std::int64_t gain = (std::int64_t) 1 << std::max (-c.shift, 0);
            for (std::size_t i = begin; i < end; ++i)
            {
                const std::int32_t mapping = input.low != nullptr ? c.mappingAt (input.high[i], input.low[i]) : c.mapping[input.high[i]];
                accumulator[i] += (std::int32_t) ((((std::int64_t) field[i] * mapping) * gain + rounding) >> shift);
            }
        });
    }
}

//==============================================================================
double powerLawCoefficient (double alpha, int k)
{
    // Terms start at 1; an earlier index gets this out-of-range value instead of an integral.
    if (k < 1)
        return -1000000.0;
    // Sine coefficient on 0..1 of (2x)^alpha, the curve evaluateEqualisationTarget returns. For
    // alpha = 0 and k = 1 the integral is 2 / pi and the result 4 / pi = 1.2732, the same as the
    // first coefficient of series kind 0.
    const double omega = (k - 0.5) * 3.141592653589793;
    return std::pow (2.0, alpha + 1.0) * powerSineIntegral (alpha, omega);
}

// First step of the chain: sizes the arrays, then fills the filter sizes, raw coefficients and
// term windows. Call it once per supplied series, since the pass-through is subtracted in place
// and a second call would subtract it again.
void computeSeriesCoefficients (EqualisationSettings& s)
{
    const int N = std::max (s.termCount, 0);
    // Coefficients and half-sizes the caller supplied are kept: their arrays only
    // grow to the series' length.
    const auto keepAndGrow = [N] (auto& v) { v.resize (std::max (v.size(), (std::size_t) (10 * (N / 10) + 10)), {}); };
    // Kind 1 means the caller has filled the coefficients; clearing them here would lose the
    // series.
    if (s.seriesKind == 1)
        keepAndGrow (s.seriesCoefficients);
    else
        resizeSeries (s.seriesCoefficients, N);
    resizeSeries (s.termWindows, N);
    resizeSeries (s.addbackCoefficients, N);
    const bool callerWindows = s.windowSource == 1;
    for (auto* v : { &s.cosineHalfWidth, &s.cosineHalfHeight, &s.sineHalfWidth, &s.sineHalfHeight })
        if (callerWindows)
            keepAndGrow (*v);
        else
            resizeSeries (*v, N);

    // Only the power-law series uses the exponent; zero makes evaluateEqualisationTarget a plain
    // sign function for the others.
    if (s.seriesKind != 2)
        s.heFactor = 0.0f;
    // A diagnostic run shows only term N, so checkTermWindows has to start at that term and not at
    // 1.
    s.firstTerm = s.diagnosticOutput != 0 ? N : 1;

    for (int k = 1; k <= N; ++k)
    {
        const auto i = (std::size_t) k;
        s.termWindows[i] = 1.0;
        // Biased diffusion takes the width as the sweep count of both components.
        if (! callerWindows)
        {
            // Integer halving makes the real window 2 * half + 1: sizes 40 and 41 both give a
            // half-width of 20 and a window of 41.
            s.cosineHalfWidth[i] = s.sineHalfWidth[i] = s.biasedDiffusion ? s.windowWidth : s.windowWidth / 2;
            s.cosineHalfHeight[i] = s.sineHalfHeight[i] = s.biasedDiffusion ? s.windowHeight : s.windowHeight / 2;
        }

        if (s.seriesKind == 0)
            s.seriesCoefficients[i] = (double) (1.2732395f / (float) (2 * k - 1));
        else if (s.seriesKind == 2)
            s.seriesCoefficients[i] = powerLawCoefficient ((double) s.heFactor, k);

        const double odd = 2.0 * k - 1.0;
        const double sign = (k % 2 == 1) ? 1.0 : -1.0;
        s.seriesCoefficients[i] -= sign * (double) s.passThrough * 16.0 / (piSingle * piSingle * odd * odd);

        // Tapers the high terms to reduce ringing. With N = 10 the first term is multiplied by
        // 0.994 and the last by 0.086.
        if (s.hammingWindow)
            s.termWindows[i] *= 0.54 + 0.46 * (double) std::cos ((float) (piSingle * odd / (2.0 * N)));
        // The constant equals (pi / 510)^2 / 2, so the exponent is minus half the square of the
        // term's frequency times the smoother width: the damping a Gaussian blur of that width
        // gives a sinusoid. It multiplies with the Hamming factor when both are on.
        if (s.gaussianWindow)
            s.termWindows[i] *= std::exp (-1.8972712322919827e-5 * (double) s.prescale * (double) s.prescale
                                          * (double) s.smootherWidth * (double) s.smootherWidth * odd * odd);
    }

    // Zero asks for the default, which is stricter for wide input because small terms still show
    // in the low byte.
    if (s.coefficientTolerance == 0.0f)
        s.coefficientTolerance = s.wideInput ? 0.00001f : 0.0025f;
}

// Second step. The add-back is taken from the coefficients before they are windowed, and whether
// it is windowed too is decided in finaliseSeries.
void applyAddbackAndWindows (EqualisationSettings& s)
{
    const int N = std::max (s.termCount, 0);
    for (int k = 1; k <= N; ++k)
    {
        const auto i = (std::size_t) k;
        const double odd = 2.0 * k - 1.0;
        const double sign = (k % 2 == 1) ? 1.0 : -1.0;
        if (s.addbackMode == 1)
            s.addbackCoefficients[i] = (double) s.addbackFactor * s.seriesCoefficients[i];
        else if (s.addbackMode == 2)
            s.addbackCoefficients[i] = (double) s.addbackFactor * sign * 16.0 / (piSingle * piSingle * odd * odd);
        else
            s.addbackCoefficients[i] = 0.0;
        // Must follow the add-back above, which in mode 1 reads the unwindowed coefficient. The
        // product is stored in place, so a second call would window twice.
        s.seriesCoefficients[i] *= s.termWindows[i];
    }
}

// Last step before a run: windows the add-back if asked, rounds the coefficients and counts the
// terms worth computing.
void finaliseSeries (EqualisationSettings& s)
{
    const int N = std::max (s.termCount, 0);
    // Diagnostic planes are grey, so a colour setting is raised to grey output; other settings
    // stay.
    if ((s.diagnosticOutput != 0 || s.clippingDiagnostic) && s.greyInputOutput == 0)
        s.greyInputOutput = 1;
    for (int k = 1; k <= N; ++k)
    {
        const auto i = (std::size_t) k;
        if (s.windowAddback)
            s.addbackCoefficients[i] *= s.termWindows[i];
        s.seriesCoefficients[i] = quantised (s.seriesCoefficients[i]);
        s.addbackCoefficients[i] = quantised (s.addbackCoefficients[i]);
    }

    // At least one term is kept when there are terms, even if the whole series stays below the
    // tolerance.
    s.activeTerms = N == 0 ? 0 : 1;
    double tail = 0.0;
    for (int k = N; k >= 1; --k)
    {
        const double c = s.seriesCoefficients[(std::size_t) k], a = s.addbackCoefficients[(std::size_t) k];
        // Sums the larger of the two magnitudes from the last term backwards and stops at the
        // first term that brings the sum up to the tolerance. With 0.5, 0.002, 0.001 and tolerance
        // 0.0025 the sums are 0.001 and 0.003, so two terms stay active.
        tail += std::abs (c) >= std::abs (a) ? std::abs (c) : std::abs (a);
        if (tail >= (double) s.coefficientTolerance)
        {
            s.activeTerms = k;
            break;
        }
    }

    // Done last because the report prints the active term count and the listing prints the rounded
    // coefficients.
    if (s.reportSettings)
    {
        const std::string text = equalisationSettingsReport (s) + equalisationTermListing (s);
        std::fputs (text.c_str(), stderr);
    }
}

std::string equalisationSettingsReport (const EqualisationSettings& s)
{
    std::string text;
    // Shared by the formatted lines of the report; snprintf cuts a longer line instead of writing
    // past the end.
    char line[160];
    auto add = [&] (const char* format, auto... values)
    {
        std::snprintf (line, sizeof (line), format, values...);
        text += line;
    };

    if (s.seriesKind == 2)
        add ("HE factor: %f.\n", (double) s.heFactor);
    text += s.greyInputOutput != 2 ? "Colour input; " : (s.wideInput ? "Two-byte gray input; " : "Gray input; ");
    text += s.wideOutput ? "two-byte gray output.\n" : (s.greyInputOutput != 0 ? "gray output.\n" : "colour output.\n");
    text += s.wideInput ? "Two-byte precision process.\n" : "Standard precision process.\n";
    if (s.gaussianWindow)
        add ("Gaussian smoother width: %f.\n", (double) s.smootherWidth);
    if (s.hammingWindow)
        text += "Hamming windowing of HE series.\n";
    if (s.separateReference)
        text += "Using separate histogram reference image.\n";
    if (s.windowSource == 1)
        text += "Filter dimensions from listfile.\n";
    if (s.seriesKind == 1)
        text += "HE series coefficients from listfile.\n";
    add ("Prescale: %f\tInput offset: %f.\n", (double) s.prescale, (double) s.inputOffset);
    if (s.passThrough > 0.0f)
        add ("Pass-thru, factor %f.\n", (double) s.passThrough);
    if (s.addbackMode == 1 || s.addbackMode == 2)
    {
        add (s.addbackMode == 1 ? "Addback: zero-input, factor %f, " : "Addback: local-mean, factor %f, ", (double) s.addbackFactor);
        text += s.windowAddback ? "coefficients windowed/blurred.\n" : "coefficients NOT windowed/blurred.\n";
    }
    add ("Coefficient tolerance %f; active terms %d.\n", (double) s.coefficientTolerance, s.activeTerms);
    // Codes 1 and 2 are the cosine field, 3 and 4 the sine field, and the even ones are filtered;
    // runDiagnosticTerm decodes them the same way. The clipping field is named only when none of
    // these applies.
    switch (s.diagnosticOutput)
    {
        case 3: text += "DIAGNOSTIC OUTPUT: Raw sine field.\n"; break;
        case 1: text += "DIAGNOSTIC OUTPUT: Raw cosine field.\n"; break;
        case 4: text += "DIAGNOSTIC OUTPUT: Filtered sine field.\n"; break;
        case 2: text += "DIAGNOSTIC OUTPUT: Filtered cosine field.\n"; break;
        default:
            if (s.clippingDiagnostic)
                text += "DIAGNOSTIC OUTPUT: Clipping field.\n";
    }
    text += s.biasedDiffusion ? "Biased diffusion filtering.\nTerm:  cos-d sin-d; series; addback.\n"
                              : "Window filtering.\nTerm:  cos-w cos-h sin-w sin-h; series; addback.\n";
    return text;
}

std::string equalisationTermListing (const EqualisationSettings& s)
{
    std::string text;
    char line[128];
    // Lists the terms up to termCount, including those finaliseSeries left inactive. The size test
    // keeps a termCount changed after sizing from reading past the array.
    for (int k = 1; k <= s.termCount && (std::size_t) k < s.seriesCoefficients.size(); ++k)
    {
        const auto i = (std::size_t) k;
        if (s.biasedDiffusion)
            std::snprintf (line, sizeof (line), "%5u: %5d %5d  %12.6g %12.6g\n", (unsigned) k, s.cosineHalfWidth[i],
                           s.sineHalfWidth[i], s.seriesCoefficients[i], s.addbackCoefficients[i]);
        else
            std::snprintf (line, sizeof (line), "%5u: %5d %5d %5d %5d  %12.6g %12.6g\n", (unsigned) k, s.cosineHalfWidth[i],
                           s.cosineHalfHeight[i], s.sineHalfWidth[i], s.sineHalfHeight[i], s.seriesCoefficients[i],
                           s.addbackCoefficients[i]);
        text += line;
    }
    return text;
}

// Appends one line per sample with x, the series value and the target value. Existing text in out
// is kept.
int listEqualisationSeries (const EqualisationSettings& s, float from, float to, int samples, std::string& out)
{
    const std::size_t sized = (std::size_t) (10 * (std::max (s.termCount, 0) / 10) + 10);
    // The array must have exactly the length computeSeriesCoefficients gives for this termCount,
    // 20 for 12 terms; otherwise 99 is returned and nothing is written.
    if (s.seriesCoefficients.size() != sized)
        return 99;
    char line[96];
    for (int i = 0; i < samples; ++i)
    {
        // Both ends are included: 5 samples from -1 to 1 give -1, -0.5, 0, 0.5 and 1. A single
        // sample takes the start and avoids dividing by zero.
        const float x = samples > 1 ? from + (to - from) * (float) i / (float) (samples - 1) : from;
        std::snprintf (line, sizeof (line), "%4g", (double) x);
        out += line;
        std::snprintf (line, sizeof (line), " %6g", (double) evaluateEqualisationSeries (s, x));
        out += line;
        std::snprintf (line, sizeof (line), " %6g\n", (double) evaluateEqualisationTarget (s, x));
        out += line;
    }
    return 0;
}

// Floating-point value of the tone curve at x, a grey difference divided by 255, with the
// pass-through line put back. It sums termCount terms and not just the active ones, so it can
// differ slightly from what runEqualisation computes.
float evaluateEqualisationSeries (const EqualisationSettings& s, float x)
{
    double sum = 2.0 * (double) s.passThrough * (double) x;
    for (int k = 1; k <= s.termCount && (std::size_t) k < s.seriesCoefficients.size(); ++k)
        sum += s.seriesCoefficients[(std::size_t) k] * std::sin ((k - 0.5) * piSingle * (double) x * (double) s.prescale);
    return (float) sum;
}

float evaluateEqualisationTarget (const EqualisationSettings& s, float x)
{
    // The curve is odd, so it is 0 here; pow would give 1 for an exponent of 0 and infinity for a
    // negative one.
    if (x == 0.0f)
        return 0.0f;
    const double magnitude = std::pow (std::abs (2.0 * (double) s.prescale * (double) x), (double) s.heFactor);
    return (float) (x > 0.0f ? magnitude : -magnitude);
}

// Returns the message of the first failed test, or an empty string when the windows fit. The box
// filter depends on this, since its first window and its clamped centres assume that a full window
// lies inside the image.
std::string checkTermWindows (const EqualisationSettings& s, int width, int height)
{
    char text[96];
    for (int k = std::max (s.firstTerm, 1); k <= s.termCount && (std::size_t) k < s.cosineHalfWidth.size(); ++k)
    {
        const auto i = (std::size_t) k;
        // A window of 2 * half + 1 must fit, so 2 * half has to be below the image size. The lower
        // limit rejects half-sizes 0 and 1, which makes 5 pixels the smallest window side.
        const struct { bool failed; const char* format; int size; } tests[] = {
            { 2 * s.sineHalfWidth[i] >= width, "Sine window width (%3d:%5d) too large for image.", s.sineHalfWidth[i] },
            { 2 * s.cosineHalfHeight[i] >= height, "Cosine window height (%3d:%5d) too large for image.", s.cosineHalfHeight[i] },
            { 2 * s.sineHalfHeight[i] >= height, "Sine window height (%3d:%5d) too large for image.", s.sineHalfHeight[i] },
            { 2 * s.cosineHalfWidth[i] >= width, "Cosine window width (%3d:%5d) too large for image.", s.cosineHalfWidth[i] },
            { 2 * s.sineHalfWidth[i] < 3, "Sine window width (%3d:%5d) too small.", s.sineHalfWidth[i] },
            { 2 * s.cosineHalfHeight[i] < 3, "Cosine window height (%3d:%5d) too small.", s.cosineHalfHeight[i] },
            { 2 * s.sineHalfHeight[i] < 3, "Sine window height (%3d:%5d) too small.", s.sineHalfHeight[i] },
            { 2 * s.cosineHalfWidth[i] < 3, "Cosine window width (%3d:%5d) too small.", s.cosineHalfWidth[i] },
        };
        for (const auto& t : tests)
            if (t.failed)
            {
                std::snprintf (text, sizeof (text), t.format, k, t.size);
                return text;
            }
    }
    return {};
}

// Weighted luminance per pixel, cut to a whole number: pure red gives 0.212671 * 255 = 54.2,
// stored as 54. Alpha plays no part.
std::vector<std::uint8_t> prepareLuminancePlane (const SxImageRgbaBytes& image)
{
    std::vector<std::uint8_t> plane (image.getPixelCount());
    for (std::size_t i = 0; i < plane.size(); ++i)
    {
        const std::uint32_t w = image.pixels[i];
        plane[i] = (std::uint8_t) (int) (0.212671 * PackedArgb::getRed (w) + 0.71516 * PackedArgb::getGreen (w)
                                         + 0.072169 * PackedArgb::getBlue (w));
    }
    return plane;
}

EqualisationPlanes prepareInputPlanes (const EqualisationSettings& s, const SxImageRgbaBytes& image)
{
    EqualisationPlanes planes;
    planes.width = image.width;
    planes.height = image.height;
    const std::size_t count = image.getPixelCount();
    planes.high.resize (count);
    if (s.wideInput)
        planes.low.resize (count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t w = image.pixels[i];
        if (s.greyInputOutput == 2)
        {
            // Grey input is read from the red channel alone; with wide input the low byte keeps
            // the zero from the resize.
            planes.high[i] = PackedArgb::getRed (w);
            continue;
        }
        const double Y = 0.212671 * PackedArgb::getRed (w) + 0.71516 * PackedArgb::getGreen (w)
                       + 0.072169 * PackedArgb::getBlue (w);
        if (s.wideInput)
        {
            // Keeps eight fractional bits: pure red has Y = 54.231, so 256 Y = 13883, split into
            // 54 and 59. The cap stops the high byte from wrapping.
            const int wideGrey = std::min ((int) (256.0 * Y), 65535);
            planes.high[i] = (std::uint8_t) (wideGrey >> 8);
            planes.low[i] = (std::uint8_t) (wideGrey & 255);
        }
        else
            planes.high[i] = (std::uint8_t) (int) Y;
    }
    return planes;
}

// Splits 16-bit greys into high and low bytes. An image with no values gets a width and height of
// 0, which runEqualisation refuses.
EqualisationPlanes splitGray16Planes (const SxImageGray16& image)
{
    EqualisationPlanes planes;
    const std::size_t count = image.getValueCount();
    planes.width = count > 0 ? image.width : 0;
    planes.height = count > 0 ? image.height : 0;
    planes.high.resize (count);
    planes.low.resize (count);
    for (std::size_t i = 0; i < count; ++i)
    {
        planes.high[i] = (std::uint8_t) (image.data[i] >> 8);
        planes.low[i] = (std::uint8_t) (image.data[i] & 255);
    }
    return planes;
}

bool runEqualisation (const EqualisationSettings& s, const std::uint8_t* luminance, int width, int height,
                      std::vector<std::int32_t>& accumulator)
{
    // This overload has no low plane, and the general one rejects wide input without it, so the
    // copy forces standard precision and leaves the caller's settings alone.
    EqualisationSettings standard = s;
    standard.wideInput = false;
    return runEqualisation (standard, EqualisationInput { luminance, nullptr, width, height }, accumulator);
}

// Smooths the field by repeated weighted averaging with its four neighbours, swapping the two
// buffers after each sweep. The result is in the field after an even number of sweeps and in the
// scratch after an odd one, so use the returned pointer. Both buffers are overwritten.
const std::int16_t* diffuseBiasedField (std::int16_t* field, std::int16_t* scratch, int width, int height,
                                        const std::uint8_t* firstBias, const std::uint8_t* secondBias, int sweeps)
{
    // Without interior pixels or sweeps there is nothing to do, and the scratch is left unwritten.
    if (width < 3 || height < 3 || sweeps < 1)
        return field;

    // The border keeps its values in both buffers.
    const std::size_t W = (std::size_t) width, last = (std::size_t) (height - 1) * W;
    // Sweeps write interior pixels only, and the buffers swap roles, so the scratch needs its own
    // copy of the border before the second sweep reads it.
    std::copy (field, field + W, scratch);
    std::copy (field + last, field + last + W, scratch + last);
    for (std::size_t row = W; row < last; row += W)
    {
        scratch[row] = field[row];
        scratch[row + W - 1] = field[row + W - 1];
    }

    std::int16_t* from = field;
    std::int16_t* to = scratch;
    for (int sweep = 0; sweep < sweeps; ++sweep)
    {
        // Bands are counted over the height - 2 interior rows, hence the + 1 on y. A sweep reads
        // one buffer and writes the other, so the order in which bands run does not matter.
        runRowBands (height - 2, width, [&] (int firstRow, int endRow)
        {
            for (int y = firstRow + 1; y <= endRow; ++y)
            {
                const std::size_t row = (std::size_t) y * W;
                const std::int16_t* above = from + row - W;
                const std::int16_t* centre = from + row;
                const std::int16_t* below = from + row + W;
                const std::uint8_t* a = firstBias + row;
                const std::uint8_t* b = secondBias + row;
                std::int16_t* out = to + row;
                // The weights add up to 1024 + 512 + 512 = 2048, which the shift by 11 divides
                // out, so a flat area keeps its value and results still fit 16 bits. The bias
                // splits 512 between opposite neighbours: a = 0 gives 1 to the right and 511 to
                // the left, a = 255 the reverse.
                for (int x = 1; x < width - 1; ++x)
                    out[x] = (std::int16_t) ((1024 * centre[x] + (2 * a[x] + 1) * centre[x + 1] + (511 - 2 * a[x]) * centre[x - 1]
                                              + (2 * b[x] + 1) * below[x] + (511 - 2 * b[x]) * above[x]) >> 11);
            }
        });
        std::swap (from, to);
    }
    return from;
}

namespace
{
    /** The diagnostic run: term N's raw, window-filtered or diffused cosine or sine
        field of the reference. */
    void runDiagnosticTerm (const EqualisationSettings& s, const EqualisationInput& input, std::vector<std::int32_t>& output)
    {
        const int N = s.termCount;
        // With no such term the output keeps the zeros runEqualisation put there.
        if (N < 1 || (std::size_t) N >= s.seriesCoefficients.size())
            return;
        const bool isSine = s.diagnosticOutput >= 3;
        const bool filtered = s.diagnosticOutput == 2 || s.diagnosticOutput == 4;
        Component c;

        // Raw fields take this path for both filter kinds, since they need no window. The result
        // of setUpComponent is not tested because only the field is shown, not the term's
        // contribution.
        if (! filtered || s.biasedDiffusion)
        {
            // The 16-bit field: scale 32640 without an area factor, shown as value >> 1.
            setUpComponent (s, N, isSine, FieldLayout::diffusion, c);
            std::vector<std::int16_t> field (output.size());
            fillNarrowField (c, input, field.data());
            const std::int16_t* shown = field.data();
            std::vector<std::int16_t> scratch;
            if (filtered)
            {
                scratch.resize (field.size());
                shown = diffuseBiasedField (field.data(), scratch.data(), input.width, input.height, input.firstBias,
                                            input.secondBias, c.halfWidth);
            }
            // Halving 32640 gives 16320 times the cosine or sine, the scale of the window-filtered
            // output.
            for (std::size_t i = 0; i < output.size(); ++i)
                output[i] = shown[i] >> 1;
            return;
        }

        setUpComponent (s, N, isSine, FieldLayout::windowSums, c);

        const Component* parts[] = { &c };
        runRowBands (input.height, input.width, [&] (int firstRow, int endRow)
        {
            std::vector<std::int32_t> scratch;
            std::vector<std::int64_t> columns;
            filterBand (parts, 1, input, firstRow, endRow, scratch, columns, output.data(), BandOutput::fieldMean);
        });
    }
}

bool runEqualisation (const EqualisationSettings& s, const EqualisationInput& input, std::vector<std::int32_t>& accumulator)
{
    // Cleared before the checks, so a refused run returns false with an empty accumulator and not
    // an old result.
    accumulator.clear();
    const int width = input.width, height = input.height;
    if (width < 1 || height < 1 || input.high == nullptr || (s.wideInput && input.low == nullptr))
        return false;
    if (s.separateReference && (input.referenceHigh == nullptr || (s.wideInput && input.referenceLow == nullptr)))
        return false;
    if (s.biasedDiffusion ? (input.firstBias == nullptr || input.secondBias == nullptr)
                          : ! checkTermWindows (s, width, height).empty())
        return false;

    // From here on the reference planes are the ones whose local means are taken.
    EqualisationInput in { input.high, s.wideInput ? input.low : nullptr, width, height };
    // Without a separate reference the input is its own reference. The low planes are dropped in
    // standard precision even if the caller gave them, because their presence selects the wide
    // path.
    in.referenceHigh = s.separateReference ? input.referenceHigh : in.high;
    in.referenceLow = s.separateReference ? (s.wideInput ? input.referenceLow : nullptr) : in.low;
    in.firstBias = input.firstBias;
    in.secondBias = input.secondBias;

    const std::size_t count = (std::size_t) width * (std::size_t) height;
    accumulator.assign (count, 0);

    // Diagnostics show the bare field, so they return before the pass-through and the series are
    // added.
    if (s.diagnosticOutput >= 1 && s.diagnosticOutput <= 4)
    {
        runDiagnosticTerm (s, in, accumulator);
        return true;
    }

    // The pass-through, with u on the 256-times scale (wide: high x 256 + low).
    const float beta = s.passThrough, gamma = s.addbackFactor, offset = s.inputOffset;
    // Centres the linear parts on zero. With pass-through 1 and no add-back, grey 0 gives -16320
    // and grey 255 gives 65280 / 2 - 16320 = 16320. The gamma part does the same for the
    // local-mean add-back, turning 128 (r - offset) into 128 r - 16320.
    const float C = (float) (int) (64.0f * (-(255.0f - 2.0f * offset) * gamma - 255.0f * beta));
    for (std::size_t i = 0; i < count; ++i)
    {
        const float u = (float) (in.high[i] * 256 + (in.low != nullptr ? in.low[i] : 0));
        accumulator[i] = (std::int32_t) (u * beta / 2.0f + C + (float) accumulator[i]);
    }

    // termCount may have been lowered after finaliseSeries counted the active terms, so the
    // smaller one is used.
    const int N = std::min (s.termCount, s.activeTerms);
    if (s.biasedDiffusion)
    {
        // Each component: its 16-bit field, diffused for its sweep count, then its contributions.
        std::vector<std::int16_t> field (count), scratch (count);
        Component c;
        for (int k = 1; k <= N; ++k)
            for (const bool isSine : { false, true })
            {
                if (! setUpComponent (s, k, isSine, FieldLayout::diffusion, c))
                    continue;
                fillNarrowField (c, in, field.data());
                // The result lies in one of the two shared buffers, so it has to be added to the
                // accumulator before the next component refills them.
                const std::int16_t* diffused = diffuseBiasedField (field.data(), scratch.data(), width, height,
                                                                   in.firstBias, in.secondBias, c.halfWidth);
                accumulateNarrowField (c, diffused, in, accumulator.data());
            }
        return true;
    }

    // Sized once and filled in place, because the passes hold pointers into their own elements and
    // a growing vector would move them.
    std::vector<TermPasses> terms ((std::size_t) std::max (N, 0));
    for (int k = 1; k <= N; ++k)
    {
        TermPasses& t = terms[(std::size_t) k - 1];
        const bool useCosine = setUpComponent (s, k, false, FieldLayout::windowSums, t.cosine);
        const bool useSine = setUpComponent (s, k, true, FieldLayout::windowSums, t.sine);
        // Halves with equal windows go through the filter together, so the column loop walks the
        // rows once; otherwise each gets its own pass. A component whose shift is too large is in
        // no pass.
        if (useCosine && useSine && t.sine.halfWidth == t.cosine.halfWidth && t.sine.halfHeight == t.cosine.halfHeight)
            t.passes.push_back ({ &t.cosine, &t.sine });
        else
        {
            if (useCosine)
                t.passes.push_back ({ &t.cosine });
            if (useSine)
                t.passes.push_back ({ &t.sine });
        }
    }

    // Every band runs all terms over its own rows: one set of worker threads per run.
    runRowBands (height, width, [&] (int firstRow, int endRow)
    {
        // One pair of buffers per band, reused from pass to pass so that memory is not allocated
        // for each term.
        std::vector<std::int32_t> scratch;
        std::vector<std::int64_t> columns;
        // A band adds only to its own output rows, and the contributions are integers, so the
        // split into bands does not change the result.
        for (const TermPasses& t : terms)
            for (const auto& pass : t.passes)
                filterBand (pass.data(), (int) pass.size(), in, firstRow, endRow, scratch, columns, accumulator.data(),
                            BandOutput::accumulate);
    });
    return true;
}

// Take these after finaliseSeries, which may raise greyInputOutput for a diagnostic run.
EqualisationOutputOptions equalisationOutputOptions (const EqualisationSettings& s)
{
    EqualisationOutputOptions options;
    options.greyInputOutput = s.greyInputOutput;
    options.wideOutput = s.wideOutput;
    options.clippingDiagnostic = s.clippingDiagnostic;
    options.colourMode = s.colourMode;
    return options;
}

// Runs the whole chain with one square window for a colour image. On unusable arguments or a
// refused run it returns without touching the destination.
void equalizeHistogramAdaptive (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float windowFactor,
                                float strength, float termFactor, float smoothing, float mix)
{
    const int W = destination.width, H = destination.height;
    if (destination.pixels == nullptr || source.pixels == nullptr || W < 1 || H < 1 || source.width != W
        || source.height != H)
        return;
    for (float v : { windowFactor, strength, termFactor, smoothing, mix })
        if (! std::isfinite (v))
            return;
    // The exponent 1 - strength has to stay above -1, so a strength of 2 or more is refused;
    // strength 0 gives exponent 1 and strength 1 gives 0.
    if (1.0f - strength <= -1.0f)
        return;

    // The window grows with the longer side: a factor of 1 gives 110 pixels at 1024 and 220 at
    // 2048.
    const float windowSize = (100.0f * windowFactor + 10.0f) * (float) std::max (W, H) / 1024.0f;
    // Keeps the conversion to int below in range; the negated comparison would also catch a NaN.
    if (! (windowSize > -1.0f) || windowSize > 1.0e8f)
        return;
    // Half of at most W - 1, doubled, is below W, so the width test in checkTermWindows passes.
    // The same side is used for the height, where a window that does not fit makes runEqualisation
    // refuse.
    const int window = std::min ((int) windowSize, W - 1);

    EqualisationSettings settings;
    settings.windowWidth = settings.windowHeight = window;
    // A factor of 1 gives 15 terms. The clamp is applied before the conversion, so negative or
    // huge factors cannot overflow the int; with 0 terms just the pass-through remains.
    settings.termCount = (int) std::clamp (15.0f * termFactor, 0.0f, 10000.0f);
    settings.heFactor = 1.0f - strength;
    // A mix of 1 leaves the series alone and a mix of 0 puts the full linear part of the input
    // grey back.
    settings.passThrough = 1.0f - mix;
    settings.smootherWidth = 100.0f * smoothing;
    // Zero makes computeSeriesCoefficients choose its default tolerance.
    settings.coefficientTolerance = 0.0f;
    settings.colourMode = 1;

    computeSeriesCoefficients (settings);
    applyAddbackAndWindows (settings);
    finaliseSeries (settings);

    const std::vector<std::uint8_t> luminance = prepareLuminancePlane (source);
    std::vector<std::int32_t> accumulator;
    if (! runEqualisation (settings, luminance.data(), W, H, accumulator))
        return;

    writeEqualisedImage (destination, source, accumulator.data(), settings.colourMode);
}

// Binarises by Otsu's method: tries each grey as the threshold and keeps the one that separates
// the two groups' means best, weighted by their sizes.
void otsuBinarise (SxImageAlphaByte& image)
{
    const std::size_t count = image.getPixelCount();
    if (count == 0)
        return;

    std::int64_t histogram[256] = {};
    std::int64_t total = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        ++histogram[image.pixels[i]];
        total += image.pixels[i];
    }

    std::int64_t below = 0, sum = 0;
    float best = 0.0f;
    int threshold = 0;
    for (int t = 0; t < 256; ++t)
    {
        below += histogram[t];
        sum += (std::int64_t) t * histogram[t];
        // Both groups need at least one pixel, or a mean would be divided by zero. Once no pixel
        // lies above t, higher thresholds cannot have one either.
        if (below == 0)
            continue;
        const std::int64_t above = (std::int64_t) count - below;
        if (above == 0)
            break;
        const float mean0 = (float) ((double) sum / (double) below);
        const float mean1 = (float) ((double) (total - sum) / (double) above);
        const float score = (float) ((double) below * (double) above * (double) (mean0 - mean1) * (double) (mean0 - mean1));
        // A strict comparison keeps the lowest of equal thresholds. Pixels 10 and 200 score 190 *
        // 190 = 36100 for t = 10 up to 199, so the threshold stays at 10. An image of one grey
        // never scores and keeps 0.
        if (score > best)
        {
            best = score;
            threshold = t;
        }
    }

    // The darker group, threshold included, becomes 255 and the brighter one 0, so the result is
    // inverted; in the example 10 turns into 255 and 200 into 0.
    for (std::size_t i = 0; i < count; ++i)
        image.pixels[i] = image.pixels[i] <= threshold ? 255 : 0;
}
