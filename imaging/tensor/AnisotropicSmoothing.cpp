#include "imaging/tensor/AnisotropicSmoothing.h"

#include "core/geometry/PixelRect.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/PixelHelpers.h"
#include "imaging/SxImageGray16.h"
#include "imaging/TensorFields.h"
#include "imaging/cimg/CImgBridge.h"
#include "imaging/cimg/CImgInstances.h"
#include "imaging/parallel/RowBands.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
 #define VELMORIA_WALKS_AVX2 1
 #include <immintrin.h>
#endif

using cimg_library::CImg;

namespace
{
    /** Red, green and blue of the image as 8-bit planes. */
    CImg<unsigned char> rgbPlanesOf (const SxImageRgbaBytes& image)
    {
        CImg<unsigned char> planes ((unsigned) image.width, (unsigned) image.height, 1, 3);
        const std::size_t plane = (std::size_t) image.width * (std::size_t) image.height;
        unsigned char* r = planes.data();
        unsigned char* g = r + plane;
        unsigned char* b = g + plane;
        const std::size_t width = (std::size_t) image.width;
        runRowBands (image.height, image.width, [&] (int first, int end)
        {
            for (std::size_t i = (std::size_t) first * width, e = (std::size_t) end * width; i < e; ++i)
            {
                const std::uint32_t w = image.pixels[i];
                r[i] = PackedArgb::getRed (w);
                g[i] = PackedArgb::getGreen (w);
                b[i] = PackedArgb::getBlue (w);
            }
        });
        return planes;
    }

    /** Writes the three planes back into red, green and blue; alpha kept. */
    void writeRgbPlanes (SxImageRgbaBytes& image, const CImg<unsigned char>& planes)
    {
        const std::size_t plane = (std::size_t) image.width * (std::size_t) image.height;
        const unsigned char* r = planes.data();
        const unsigned char* g = r + plane;
        const unsigned char* b = g + plane;
        const std::size_t width = (std::size_t) image.width;
        runRowBands (image.height, image.width, [&] (int first, int end)
        {
            for (std::size_t i = (std::size_t) first * width, e = (std::size_t) end * width; i < e; ++i)
                image.pixels[i] = PackedArgb::fromArgb (PackedArgb::getAlpha (image.pixels[i]), r[i], g[i], b[i]);
        });
    }

    /** The grid index of each of n image positions for a grid of gridSize points. */
    std::vector<int> gridIndexes (int n, int gridSize)
    {
        std::vector<int> index ((std::size_t) n);
        const float ratio = (float) gridSize / (float) n;
        for (int i = 0; i < n; ++i)
            index[(std::size_t) i] = std::min ((int) ((float) i * ratio), gridSize - 1);
        return index;
    }

    /** The grid index of each of n image positions by the nearest-neighbour resize rule
        (i * gridSize / n in whole numbers), the rule of resizeFieldNearest. */
    std::vector<int> nearestGridIndexes (int n, int gridSize)
    {
        std::vector<int> index ((std::size_t) n);
        for (int i = 0; i < n; ++i)
            index[(std::size_t) i] = (int) ((std::uint64_t) i * (std::uint64_t) gridSize / (std::uint64_t) n);
        return index;
    }

    void resizeNearest (CImg<float>& image, int width, int height)
    {
        resizeFieldNearest (image, width, height);
    }

    /** The working size of (0, 0, width, height) fitted centred into (0, 0, side, side). */
    void fittedSize (int width, int height, float side, int& fw, int& fh)
    {
        PixelRect fitted (0.0f, 0.0f, (float) width, (float) height);
        fitted.fitCenteredInside (PixelRect (0.0f, 0.0f, side, side));
        fw = (int) (fitted.right - fitted.left + 1.0f);
        fh = (int) (fitted.bottom - fitted.top + 1.0f);
    }

    /** Diffusion tensors at the working size, scaled by m and brought back to width x height. */
    CImg<float> workingSizeTensors (const CImg<unsigned char>& planes, int width, int height, float sigmaBase,
                                    float alpha)
    {
        int fw = 0, fh = 0;
        tensorWorkingSize (width, height, fw, fh);
        CImg<float> field;
        resizeBytesToFloat (field, planes, fw, fh);
        diffusionTensorsInBands (field, 0.0f, 1.0f, alpha, sigmaBase + 1.0f);
        field *= (float) std::max (width, height) / 1024.0f;
        resizeNearest (field, width, height);
        return field;
    }

    /** The way the walks go (setTensorWalkPathForTesting). */
    std::atomic<TensorWalkPath> walkPath { TensorWalkPath::fastest };

    /** Walked lengths after 0 .. kWalkTable steps are looked up; a walk with more steps
        than that (kLongWalk) goes on from there counting its walked length itself. */
    constexpr int kWalkTable = 1024;
    constexpr std::int32_t kLongWalk = kWalkTable + 1;

    /** The length of the walks of a grid point whose step is (du, dv). */
    float walkLengthOf (float du, float dv, float e, float lengthScale)
    {
        return (float) std::sqrt ((double) (du * du + 1e-5f + dv * dv)) * e * lengthScale;
    }

    /** A walk's step budget as it starts: min (length / stepLength + 2, 1e7), a step
        too small to move the walked length on must still end the walk. */
    double stepBudget (float length, float stepLength)
    {
        return std::min ((double) length / (double) stepLength + 2.0, 1.0e7);
    }

    /** The walked length after each of 0 .. kWalkTable steps: stepLength added on
        from 0 in single precision, as a walk adds it. */
    std::vector<float> walkedLengths (float stepLength)
    {
        std::vector<float> walked ((std::size_t) kWalkTable + 1, 0.0f);
        for (std::size_t k = 1; k < walked.size(); ++k)
            walked[k] = walked[k - 1] + stepLength;
        return walked;
    }

    /** The steps a walk of the given length takes unless it leaves the image first, or
        kLongWalk when that is more than kWalkTable: it steps while its walked length
        (walkedAfter) stays below its length, at most ceil (stepBudget) times. None for
        a length that is not positive. */
    std::int32_t walkSteps (float length, float stepLength, const float* walkedAfter)
    {
        if (! (length > 0.0f))
            return 0;
        // The first k >= 1 whose walked length reaches the length, from a guess close by.
        const float guess = length / stepLength;
        std::int32_t steps = guess < (float) kWalkTable ? std::max ((std::int32_t) guess, 1) : kWalkTable;
        while (steps > 1 && ! (length > walkedAfter[steps - 1]))
            --steps;
        while (steps < kWalkTable && length > walkedAfter[steps])
            ++steps;
        if (steps == kWalkTable && length > walkedAfter[kWalkTable])
            steps = kLongWalk;
        // More steps than the budget allows when steps - 1 >= it.
        const double budget = stepBudget (length, stepLength);
        if ((double) (steps - 1) >= budget)
            steps = (std::int32_t) std::ceil (budget);
        return steps;
    }

    /** What the walks of one angle read and write. */
    struct WalkSetup
    {
        int W;
        const int* gridColumn;
        const std::size_t* gridRowStart;   // per image row: the index of its grid row's first point
        const std::uint16_t* codes;        // per grid point, with the eight lanes: the step's codes u | v << 8
                                           // (one more point allocated) ...
        const float* decode;               // ... a code's step being (code - 128) / 64 ...
        const float* directions;           // ... or else the step itself, x and y
        const std::int32_t* gridRowStart32; // gridRowStart, for the eight-lane walks
        const std::int32_t* stepCounts;    // per grid point: the steps of its walk (without a mask) ...
        const float* walkLengths;          // ... or its walk length, |direction| * sqrt(2 amplitude) * lengthScale
        const float* walkedAfter;          // the walked length after 0 .. kWalkTable steps
        float stepLength, angleCount, maxX, maxY, e, lengthScale;
        const SxImageAlphaByte* mask;
        const std::uint32_t* packed;       // the samples as they were: channel c in bits shift + 8 c
        int shift;
        unsigned char* out;                // the output planes, plane bytes apart ...
        std::size_t plane;
        std::uint32_t* outWords;           // ... or, when set, words laid out as the packed ones
        bool eightLanes;                   // walkRowAvx2 walks the rows (codes and gridRowStart32 set)
        bool gridByRatio;                  // the eight-lane walks compute grid points (ratioFor) ...
        float columnRatio, rowRatio;       // ... column min (trunc (x * columnRatio), tw - 1), row alike
        int tw, th;
    };

#if VELMORIA_WALKS_AVX2
    /** Whether the processor runs the eight-lane walks. */
    bool walksHaveAvx2()
    {
        static const bool has = __builtin_cpu_supports ("avx2") != 0;
        return has;
    }

    #define VELMORIA_AVX2_INLINE __attribute__ ((target ("avx2"), always_inline)) inline

    /** Eight neighbouring walks of one row going in step, as four walkRows lanes go. */
    template <int NC>
    struct WalkGroup
    {
        static constexpr int kLanes = 8;
        __m256i home, stepsLeft, samples, sums[NC];
        __m256 X, Y;
        int x0;
        bool anyLong;
        alignas (32) std::int32_t steps[kLanes];
        alignas (32) float length[kLanes];
    };

    /** Starts the walks of pixels x0 .. x0 + 7 of row y: their step counts (or masked
        lengths) as walkRows reads them. */
    template <int NC, bool sameGrid>
    VELMORIA_AVX2_INLINE void startWalkGroup (WalkGroup<NC>& w, const WalkSetup& s, int x0, int y, std::size_t gridRow)
    {
        const std::size_t row = (std::size_t) y * (std::size_t) s.W;
        w.x0 = x0;
        w.home = _mm256_add_epi32 (_mm256_set1_epi32 (x0), _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7));
        __m256i steps;
        if (s.mask == nullptr)
        {
            // The step counts of the eight grid points; a walk longer than the table
            // also needs its length.
            const __m256i column = sameGrid ? w.home : _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (s.gridColumn + x0));
            const __m256i g = _mm256_add_epi32 (_mm256_set1_epi32 ((int) gridRow), column);
            steps = _mm256_i32gather_epi32 (s.stepCounts, g, 4);
            w.anyLong = _mm256_movemask_epi8 (_mm256_cmpeq_epi32 (steps, _mm256_set1_epi32 (kLongWalk))) != 0;
            if (w.anyLong)
            {
                _mm256_store_si256 (reinterpret_cast<__m256i*> (w.steps), steps);
                for (int l = 0; l < WalkGroup<NC>::kLanes; ++l)
                {
                    const std::size_t at = gridRow + (sameGrid ? (std::size_t) (x0 + l) : (std::size_t) s.gridColumn[x0 + l]);
                    w.length[l] = w.steps[l] == kLongWalk
                                    ? walkLengthOf (s.decode[s.codes[at] & 0xff], s.decode[s.codes[at] >> 8], s.e, s.lengthScale)
                                    : 0.0f;
                }
            }
        }
        else
        {
            w.anyLong = false;
            for (int l = 0; l < WalkGroup<NC>::kLanes; ++l)
            {
                const int x = x0 + l;
                const std::size_t g = gridRow + (sameGrid ? (std::size_t) x : (std::size_t) s.gridColumn[x]);
                w.length[l] = ((float) s.mask->pixels[row + (std::size_t) x] / 255.0f) * s.walkLengths[g];
                w.steps[l] = walkSteps (w.length[l], s.stepLength, s.walkedAfter);
                w.anyLong |= w.steps[l] == kLongWalk;
            }
            steps = _mm256_load_si256 (reinterpret_cast<const __m256i*> (w.steps));
        }
        w.X = _mm256_cvtepi32_ps (w.home);
        w.Y = _mm256_set1_ps ((float) y);
        w.stepsLeft = _mm256_min_epi32 (steps, _mm256_set1_epi32 (kWalkTable));
        w.samples = _mm256_setzero_si256();
        for (int c = 0; c < NC; ++c)
            w.sums[c] = _mm256_setzero_si256();
    }

    /** One step of the group's walks that have steps left and are in the image; the
        others stand still. Returns whether a walk has steps left after it. */
    template <int NC, int kShift, bool sameGrid, bool byRatio>
    VELMORIA_AVX2_INLINE bool stepWalkGroup (WalkGroup<NC>& w, const WalkSetup& s, __m256 maxX, __m256 maxY, __m256i rowY)
    {
        const __m256 zero = _mm256_setzero_ps();
        const __m256i byteMask = _mm256_set1_epi32 (0xff), codeZero = _mm256_set1_epi32 (128);
        const __m256 inside = _mm256_and_ps (_mm256_and_ps (_mm256_cmp_ps (w.X, zero, _CMP_GE_OQ), _mm256_cmp_ps (w.X, maxX, _CMP_LE_OQ)),
                                             _mm256_and_ps (_mm256_cmp_ps (w.Y, zero, _CMP_GE_OQ), _mm256_cmp_ps (w.Y, maxY, _CMP_LE_OQ)));
        const __m256i go = _mm256_and_si256 (_mm256_cmpgt_epi32 (w.stepsLeft, _mm256_setzero_si256()), _mm256_castps_si256 (inside));
        const __m256 half = _mm256_set1_ps (0.5f);
        __m256i xi, yi, g;
        if (byRatio)
        {
            // The pixel's grid point from its column and row as whole floats: every
            // product, truncation and sum here is exact or checked (ratioFor).
            const __m256 xf = _mm256_blendv_ps (_mm256_cvtepi32_ps (w.home), _mm256_round_ps (_mm256_add_ps (w.X, half), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC),
                                                _mm256_castsi256_ps (go));
            const __m256 yf = _mm256_blendv_ps (_mm256_cvtepi32_ps (rowY), _mm256_round_ps (_mm256_add_ps (w.Y, half), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC),
                                                _mm256_castsi256_ps (go));
            const __m256 gx = _mm256_min_ps (_mm256_round_ps (_mm256_mul_ps (xf, _mm256_set1_ps (s.columnRatio)), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC),
                                             _mm256_set1_ps ((float) (s.tw - 1)));
            const __m256 gy = _mm256_min_ps (_mm256_round_ps (_mm256_mul_ps (yf, _mm256_set1_ps (s.rowRatio)), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC),
                                             _mm256_set1_ps ((float) (s.th - 1)));
            g = _mm256_cvttps_epi32 (_mm256_add_ps (_mm256_mul_ps (gy, _mm256_set1_ps ((float) s.tw)), gx));
            xi = _mm256_cvttps_epi32 (xf);
            yi = _mm256_cvttps_epi32 (yf);
        }
        else
        {
            xi = _mm256_blendv_epi8 (w.home, _mm256_cvttps_epi32 (_mm256_add_ps (w.X, half)), go);
            yi = _mm256_blendv_epi8 (rowY, _mm256_cvttps_epi32 (_mm256_add_ps (w.Y, half)), go);
        }
        const __m256i at = _mm256_add_epi32 (_mm256_mullo_epi32 (yi, _mm256_set1_epi32 (s.W)), xi);
        if (sameGrid)
            g = at;
        else if (! byRatio)
            g = _mm256_add_epi32 (_mm256_i32gather_epi32 (s.gridRowStart32, yi, 4), _mm256_i32gather_epi32 (s.gridColumn, xi, 4));
        const __m256i code = _mm256_i32gather_epi32 (reinterpret_cast<const int*> (s.codes), g, 2);
        const __m256i word = _mm256_and_si256 (_mm256_i32gather_epi32 (reinterpret_cast<const int*> (s.packed), at, 4), go);
        for (int c = 0; c < NC; ++c)
            w.sums[c] = _mm256_add_epi32 (w.sums[c], _mm256_and_si256 (_mm256_srli_epi32 (word, kShift + 8 * c), byteMask));
        w.samples = _mm256_sub_epi32 (w.samples, go);
        const __m256 sixtyFourth = _mm256_set1_ps (1.0f / 64.0f);
        const __m256 du = _mm256_mul_ps (_mm256_cvtepi32_ps (_mm256_sub_epi32 (_mm256_and_si256 (code, byteMask), codeZero)), sixtyFourth);
        const __m256 dv = _mm256_mul_ps (_mm256_cvtepi32_ps (_mm256_sub_epi32 (_mm256_and_si256 (_mm256_srli_epi32 (code, 8), byteMask),
                                                                               codeZero)),
                                         sixtyFourth);
        w.X = _mm256_blendv_ps (w.X, _mm256_add_ps (w.X, du), _mm256_castsi256_ps (go));
        w.Y = _mm256_blendv_ps (w.Y, _mm256_add_ps (w.Y, dv), _mm256_castsi256_ps (go));
        w.stepsLeft = _mm256_and_si256 (_mm256_sub_epi32 (w.stepsLeft, _mm256_set1_epi32 (1)), go);
        return _mm256_movemask_epi8 (_mm256_cmpgt_epi32 (w.stepsLeft, _mm256_setzero_si256())) != 0;
    }

    /** Ends the group's walks: walks longer than the table go on alone as in
        walkRows, then each pixel adds floor(mean / N) of each channel to its output. */
    template <int NC, int kShift, bool sameGrid>
    VELMORIA_AVX2_INLINE void finishWalkGroup (WalkGroup<NC>& w, const WalkSetup& s, int y)
    {
        constexpr int kLanes = WalkGroup<NC>::kLanes;
        const int W = s.W;
        const std::size_t row = (std::size_t) y * (std::size_t) W;
        if (w.anyLong)
        {
            alignas (32) float Xs[kLanes], Ys[kLanes];
            alignas (32) std::int32_t counts[kLanes], sumsOf[NC][kLanes];
            _mm256_store_ps (Xs, w.X);
            _mm256_store_ps (Ys, w.Y);
            _mm256_store_si256 (reinterpret_cast<__m256i*> (counts), w.samples);
            for (int c = 0; c < NC; ++c)
                _mm256_store_si256 (reinterpret_cast<__m256i*> (sumsOf[c]), w.sums[c]);
            for (int l = 0; l < kLanes; ++l)
            {
                if (w.steps[l] != kLongWalk || counts[l] != kWalkTable)
                    continue;
                const float length = w.length[l];
                float walked = s.walkedAfter[kWalkTable];
                double budget = stepBudget (length, s.stepLength) - (double) kWalkTable;
                while (length > walked && budget > 0.0 && Xs[l] >= 0.0f && Xs[l] <= s.maxX && Ys[l] >= 0.0f && Ys[l] <= s.maxY)
                {
                    const int xi = (int) (Xs[l] + 0.5f), yi = (int) (Ys[l] + 0.5f);
                    const std::uint32_t word = s.packed[(std::size_t) yi * (std::size_t) W + (std::size_t) xi];
                    for (int c = 0; c < NC; ++c)
                        sumsOf[c][l] += (int) ((word >> (kShift + 8 * c)) & 0xffu);
                    counts[l] += 1;
                    const std::size_t g = sameGrid ? (std::size_t) yi * (std::size_t) W + (std::size_t) xi
                                                   : s.gridRowStart[yi] + (std::size_t) s.gridColumn[xi];
                    Xs[l] += s.decode[s.codes[g] & 0xff];
                    Ys[l] += s.decode[s.codes[g] >> 8];
                    walked += s.stepLength;
                    budget -= 1.0;
                }
            }
            w.samples = _mm256_load_si256 (reinterpret_cast<const __m256i*> (counts));
            for (int c = 0; c < NC; ++c)
                w.sums[c] = _mm256_load_si256 (reinterpret_cast<const __m256i*> (sumsOf[c]));
        }

        // A pixel whose walk takes no sample counts itself. A value's clamp to 0 .. 255
        // before the truncation gives what walkRows gives.
        const __m256 zero = _mm256_setzero_ps(), top = _mm256_set1_ps (255.0f), angleCount = _mm256_set1_ps (s.angleCount);
        const __m256i byteMask = _mm256_set1_epi32 (0xff), one = _mm256_set1_epi32 (1);
        const std::size_t at = row + (std::size_t) w.x0;
        const __m256i own = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (s.packed + at));
        const __m256i none = _mm256_cmpeq_epi32 (w.samples, _mm256_setzero_si256());
        const __m256 count = _mm256_cvtepi32_ps (_mm256_blendv_epi8 (w.samples, one, none));
        __m256 mean[NC];
        for (int c = 0; c < NC; ++c)
        {
            const __m256i sum = _mm256_blendv_epi8 (w.sums[c], _mm256_and_si256 (_mm256_srli_epi32 (own, kShift + 8 * c), byteMask), none);
            mean[c] = _mm256_div_ps (_mm256_div_ps (_mm256_cvtepi32_ps (sum), count), angleCount);
        }
        if (s.outWords != nullptr)
        {
            __m256i* const out = reinterpret_cast<__m256i*> (s.outWords + at);
            __m256i word = _mm256_loadu_si256 (out);
            for (int c = 0; c < NC; ++c)
            {
                const int shift = kShift + 8 * c;
                const __m256 value = _mm256_add_ps (_mm256_cvtepi32_ps (_mm256_and_si256 (_mm256_srli_epi32 (word, shift), byteMask)),
                                                    mean[c]);
                const __m256i added = _mm256_cvttps_epi32 (_mm256_min_ps (_mm256_max_ps (value, zero), top));
                word = _mm256_or_si256 (_mm256_andnot_si256 (_mm256_slli_epi32 (byteMask, shift), word), _mm256_slli_epi32 (added, shift));
            }
            _mm256_storeu_si256 (out, word);
        }
        else
            for (int c = 0; c < NC; ++c)
            {
                unsigned char* const o = s.out + s.plane * (std::size_t) c + at;
                const __m256i old = _mm256_cvtepu8_epi32 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (o)));
                const __m256 value = _mm256_add_ps (_mm256_cvtepi32_ps (old), mean[c]);
                alignas (32) std::int32_t added[kLanes];
                _mm256_store_si256 (reinterpret_cast<__m256i*> (added), _mm256_cvttps_epi32 (_mm256_min_ps (_mm256_max_ps (value, zero), top)));
                for (int l = 0; l < kLanes; ++l)
                    o[l] = (unsigned char) added[l];
            }
    }

    /** The walks of row y for one angle, eight neighbouring pixels to a group, as
        walkRows walks them, from x = 0 while eight pixels are left; returns the first
        x not walked. Each lane does what a walkRows lane does, with the same single
        precision operations in the same order: a step's codes decode exactly to the
        direction walkRows reads ((code - 128) / 64 = (code - 128) * 2^-6). A step
        waits on the gathers of its direction, so kGroups groups go at once to keep
        the processor busy. Indexes are 32-bit (the caller checks the sizes). */
    template <int NC, int kShift, bool sameGrid, bool byRatio>
    __attribute__ ((target ("avx2"))) int walkRowAvx2 (const WalkSetup& s, int y)
    {
        constexpr int kLanes = WalkGroup<NC>::kLanes, kGroups = 4;
        const int W = s.W;
        const __m256 maxX = _mm256_set1_ps (s.maxX), maxY = _mm256_set1_ps (s.maxY);
        const __m256i rowY = _mm256_set1_epi32 (y);
        const std::size_t gridRow = sameGrid ? (std::size_t) y * (std::size_t) W : s.gridRowStart[y];

        WalkGroup<NC> groups[kGroups];
        int x0 = 0;
        for (; x0 + kGroups * kLanes <= W; x0 += kGroups * kLanes)
        {
            for (int k = 0; k < kGroups; ++k)
                startWalkGroup<NC, sameGrid> (groups[k], s, x0 + k * kLanes, y, gridRow);
            for (bool more = true; more;)
            {
                more = false;
                for (int k = 0; k < kGroups; ++k)
                    more |= stepWalkGroup<NC, kShift, sameGrid, byRatio> (groups[k], s, maxX, maxY, rowY);
            }
            for (int k = 0; k < kGroups; ++k)
                finishWalkGroup<NC, kShift, sameGrid> (groups[k], s, y);
        }
        for (; x0 + kLanes <= W; x0 += kLanes)
        {
            startWalkGroup<NC, sameGrid> (groups[0], s, x0, y, gridRow);
            while (stepWalkGroup<NC, kShift, sameGrid, byRatio> (groups[0], s, maxX, maxY, rowY))
                ;
            finishWalkGroup<NC, kShift, sameGrid> (groups[0], s, y);
        }
        return x0;
    }
#endif

    /** The walks of rows firstRow .. endRow - 1 for one angle: each pixel adds
        floor(mean of its walk's samples / N) to its output. NC is the channel count
        (1 to 4), kShift the bit where channel 0 sits in the words; sameGrid says the
        field has the image's size. Every step of a walk waits on the direction it
        reads, so kLanes neighbouring walks go in step with each other, without
        branches: a walk that has ended stands still (reading a pixel it has seen and
        adding nothing) until the last of its group ends. Each gives the samples it
        gives alone. A walk's steps are counted before it starts (walkSteps): only the
        image's edge can end it earlier. coded says the steps are read from their codes;
        with the eight lanes, walkRowAvx2 walks a row's groups of eight first and these
        lanes the rest. */
    template <int NC, int kShift, bool sameGrid, bool coded>
    void walkRows (const WalkSetup& s, int firstRow, int endRow)
    {
        constexpr int kLanes = 4;
        const int W = s.W;
        const int* const gridColumn = s.gridColumn;
        const std::size_t* const gridRowStart = s.gridRowStart;
        const std::uint16_t* const codes = s.codes;
        const float* const decode = s.decode;
        const float* const directions = s.directions;
        // The step of grid point g: from its codes or as stored.
        auto stepOf = [=] (std::size_t g, float& du, float& dv)
        {
            if (coded)
            {
                const std::uint16_t code = codes[g];
                du = decode[code & 0xff];
                dv = decode[code >> 8];
            }
            else
            {
                du = directions[2 * g];
                dv = directions[2 * g + 1];
            }
        };
        const std::uint32_t* const packed = s.packed;
        const float stepLength = s.stepLength, maxX = s.maxX, maxY = s.maxY;
        auto gridAt = [=] (int x, int y) -> std::size_t
        {
            if (sameGrid)
                return (std::size_t) y * (std::size_t) W + (std::size_t) x;
            return gridRowStart[y] + (std::size_t) gridColumn[x];
        };
        auto channelOf = [] (std::uint32_t word, int c) { return (int) ((word >> (kShift + 8 * c)) & 0xffu); };

        for (int y = firstRow; y < endRow; ++y)
        {
            const std::size_t row = (std::size_t) y * (std::size_t) W;
            int xStart = 0;
#if VELMORIA_WALKS_AVX2
            if (coded && s.eightLanes && ! sameGrid && s.gridByRatio)
                xStart = walkRowAvx2<NC, kShift, false, true> (s, y);
            else if (coded && s.eightLanes)
                xStart = walkRowAvx2<NC, kShift, sameGrid, false> (s, y);
#endif
            for (int x0 = xStart; x0 < W; x0 += kLanes)
            {
                const int lanes = std::min (kLanes, W - x0);
                float X[kLanes], Y[kLanes], length[kLanes];
                int sums[kLanes][NC], samples[kLanes], home[kLanes], stepsLeft[kLanes];
                bool longWalk[kLanes];
                for (int l = 0; l < kLanes; ++l)
                {
                    // Lanes past the row's end repeat its last pixel and walk nowhere.
                    const int x = std::min (x0 + l, W - 1);
                    home[l] = x;
                    X[l] = (float) x;
                    Y[l] = (float) y;
                    samples[l] = 0;
                    for (int c = 0; c < NC; ++c)
                        sums[l][c] = 0;
                    std::int32_t steps = 0;
                    length[l] = 0.0f;
                    if (l < lanes && s.mask == nullptr)
                    {
                        steps = s.stepCounts[gridAt (x, y)];
                        if (steps == kLongWalk)
                        {
                            float du, dv;
                            stepOf (gridAt (x, y), du, dv);
                            length[l] = walkLengthOf (du, dv, s.e, s.lengthScale);
                        }
                    }
                    else if (l < lanes)
                    {
                        length[l] = ((float) s.mask->pixels[row + (std::size_t) x] / 255.0f) * s.walkLengths[gridAt (x, y)];
                        steps = walkSteps (length[l], stepLength, s.walkedAfter);
                    }
                    longWalk[l] = steps == kLongWalk;
                    stepsLeft[l] = std::min (steps, (std::int32_t) kWalkTable);
                }

                for (;;)
                {
                    bool any = false;
#pragma GCC unroll 8
                    for (int l = 0; l < kLanes; ++l)
                    {
                        const bool go = (stepsLeft[l] > 0) & (X[l] >= 0.0f) & (X[l] <= maxX) & (Y[l] >= 0.0f)
                                      & (Y[l] <= maxY);
                        const int xi = go ? (int) (X[l] + 0.5f) : home[l];
                        const int yi = go ? (int) (Y[l] + 0.5f) : y;
                        const std::uint32_t word = packed[(std::size_t) yi * (std::size_t) W + (std::size_t) xi];
                        const int take = go ? 1 : 0;
                        for (int c = 0; c < NC; ++c)
                            sums[l][c] += channelOf (word, c) & -take;
                        samples[l] += take;
                        float du, dv;
                        stepOf (gridAt (xi, yi), du, dv);
                        const float movedX = X[l] + du, movedY = Y[l] + dv;
                        X[l] = go ? movedX : X[l];
                        Y[l] = go ? movedY : Y[l];
                        stepsLeft[l] = go ? stepsLeft[l] - 1 : 0;
                        any |= stepsLeft[l] > 0;
                    }
                    if (! any)
                        break;
                }

                // A walk longer than the table that is still in the image after it goes on
                // alone, as every walk went: while its walked length stays below its
                // length and its budget lasts.
                for (int l = 0; l < lanes; ++l)
                {
                    if (! longWalk[l] || samples[l] != kWalkTable)
                        continue;
                    float walked = s.walkedAfter[kWalkTable];
                    double budget = stepBudget (length[l], stepLength) - (double) kWalkTable;
                    while (length[l] > walked && budget > 0.0 && X[l] >= 0.0f && X[l] <= maxX && Y[l] >= 0.0f && Y[l] <= maxY)
                    {
                        const int xi = (int) (X[l] + 0.5f), yi = (int) (Y[l] + 0.5f);
                        const std::uint32_t word = packed[(std::size_t) yi * (std::size_t) W + (std::size_t) xi];
                        for (int c = 0; c < NC; ++c)
                            sums[l][c] += channelOf (word, c);
                        samples[l] += 1;
                        float du, dv;
                        stepOf (gridAt (xi, yi), du, dv);
                        X[l] += du;
                        Y[l] += dv;
                        walked += stepLength;
                        budget -= 1.0;
                    }
                }

                for (int l = 0; l < lanes; ++l)
                {
                    const std::size_t at = row + (std::size_t) (x0 + l);
                    if (samples[l] == 0)
                    {
                        // A pixel whose walk takes no sample counts itself.
                        for (int c = 0; c < NC; ++c)
                            sums[l][c] = channelOf (packed[at], c);
                        samples[l] = 1;
                    }
                    const auto added = [&] (int o, int c)
                    {
                        const float value = (float) o + (float) sums[l][c] / (float) samples[l] / s.angleCount;
                        return (unsigned) (value > 0.0f ? (value < 255.0f ? (int) value : 255) : 0);
                    };
                    if (s.outWords != nullptr)
                    {
                        std::uint32_t word = s.outWords[at];
                        for (int c = 0; c < NC; ++c)
                        {
                            const int shift = kShift + 8 * c;
                            word = (word & ~(0xffu << shift)) | (added (channelOf (word, c), c) << shift);
                        }
                        s.outWords[at] = word;
                    }
                    else
                        for (int c = 0; c < NC; ++c)
                        {
                            unsigned char& o = s.out[at + s.plane * (std::size_t) c];
                            o = (unsigned char) added (o, c);
                        }
                }
            }
        }
    }

    template <bool sameGrid, bool coded>
    void walkRowsFor (const WalkSetup& s, int channels, int firstRow, int endRow)
    {
        if (s.shift == 8 && channels == 3)
            return walkRows<3, 8, sameGrid, coded> (s, firstRow, endRow);
        switch (channels)
        {
            case 1: walkRows<1, 0, sameGrid, coded> (s, firstRow, endRow); break;
            case 2: walkRows<2, 0, sameGrid, coded> (s, firstRow, endRow); break;
            case 3: walkRows<3, 0, sameGrid, coded> (s, firstRow, endRow); break;
            default: walkRows<4, 0, sameGrid, coded> (s, firstRow, endRow); break;
        }
    }

    /** walkRowsFor with the setup's kind of field and steps. */
    void walkRowsOf (const WalkSetup& s, bool sameGrid, int channels, int firstRow, int endRow)
    {
        if (s.eightLanes)
            sameGrid ? walkRowsFor<true, true> (s, channels, firstRow, endRow) : walkRowsFor<false, true> (s, channels, firstRow, endRow);
        else
            sameGrid ? walkRowsFor<true, false> (s, channels, firstRow, endRow) : walkRowsFor<false, false> (s, channels, firstRow, endRow);
    }

    /** A smoothing's checked arguments: the image and field sizes, the angles and the
        walk length factor, the mask (dropped when its size differs) and the grid rule. */
    struct SmoothingPlan
    {
        int W = 0, H = 0, tw = 0, th = 0;
        const CImg<float>* tensors = nullptr;
        float theta0 = 0, angleStep = 0, angleCount = 0, stepLength = 0, e = 0, lengthScale = 0;
        const SxImageAlphaByte* mask = nullptr;
        TensorGridRule gridRule = TensorGridRule::scaled;
    };

    /** Checks the arguments of a smoothing of a W x H image; false when they leave it as it was. */
    bool planSmoothing (SmoothingPlan& p, int W, int H, const CImg<float>& tensors, float amplitude, float stepLength,
                        float angleStep, float lengthScale, const SxImageAlphaByte* mask, TensorGridRule gridRule)
    {
        if (W < 1 || H < 1 || tensors.is_empty() || tensors.spectrum() < 3)
            return false;
        if (! (angleStep >= 1.0f) || ! (stepLength > 0.0f) || ! std::isfinite (angleStep))
            return false;

        const long long wholeStep = angleStep < 1.0e9f ? (long long) angleStep : 1000000000LL;
        p.theta0 = (float) (360LL % wholeStep) * 0.5f;
        if (p.theta0 >= 360.0f)
            return false;
        p.angleStep = angleStep;
        p.angleCount = 360.0f / angleStep;

        if (mask != nullptr && (! isUsable (*mask) || mask->width != W || mask->height != H))
            mask = nullptr;

        p.e = std::sqrt (2.0f * amplitude);
        if (! std::isfinite (p.e * lengthScale))
            return false;

        p.W = W;
        p.H = H;
        p.tw = tensors.width();
        p.th = tensors.height();
        p.tensors = &tensors;
        p.stepLength = stepLength;
        p.lengthScale = lengthScale;
        p.mask = mask;
        p.gridRule = gridRule;
        return true;
    }

    /** A ratio r for which min (trunc ((float) i * r), gridSize - 1) in single precision
        is index[i] for every i, tried from gridSize / n up by a few units in the last
        place; false when none of them is (and when n is too large for its positions
        to be whole floats). */
    bool ratioFor (const std::vector<int>& index, int gridSize, float& ratio)
    {
        const std::size_t n = index.size();
        if (n == 0 || n >= ((std::size_t) 1 << 24) || gridSize < 1 || gridSize >= (1 << 24))
            return false;
        float r = (float) gridSize / (float) n;
        for (int attempt = 0; attempt < 8; ++attempt, r = std::nextafter (r, 2.0f * r))
        {
            std::size_t i = 0;
            for (; i < n; ++i)
            {
                const float at = std::min (std::trunc ((float) i * r), (float) (gridSize - 1));
                if ((int) at != index[i])
                    break;
            }
            if (i == n)
            {
                ratio = r;
                return true;
            }
        }
        return false;
    }

    /** Every angle's walks over the packed words (channels 1 to 4 from bit shift on),
        added into the output the setup names (cleared by the caller). */
    void runSmoothing (const SmoothingPlan& p, const std::uint32_t* packed, int shift, int channels,
                       unsigned char* outPlanes, std::uint32_t* outWords)
    {
        const int W = p.W, H = p.H, tw = p.tw, th = p.th;
        const std::size_t gridPoints = (std::size_t) tw * (std::size_t) th;
        const float* t11 = p.tensors->data();
        const float* t12 = t11 + gridPoints;
        const float* t22 = t12 + gridPoints;

        const std::vector<float> walkedAfter = walkedLengths (p.stepLength);
        const bool byResizeRule = p.gridRule == TensorGridRule::nearestResize;
        const std::vector<int> gridColumn = byResizeRule ? nearestGridIndexes (W, tw) : gridIndexes (W, tw);
        const std::vector<int> gridRow = byResizeRule ? nearestGridIndexes (H, th) : gridIndexes (H, th);

        float decode[256];
        for (int i = 0; i < 256; ++i)
            decode[i] = (float) (i - 128) / 64.0f;

        std::vector<std::size_t> gridRowStart ((std::size_t) H);
        for (std::size_t y = 0; y < gridRowStart.size(); ++y)
            gridRowStart[y] = (std::size_t) gridRow[y] * (std::size_t) tw;

        // The eight-lane walks index pixels and grid points in 32 bits and read a
        // step's codes as a 32-bit word: one code more than the points is allocated.
        bool eightLanes = false;
#if VELMORIA_WALKS_AVX2
        eightLanes = walkPath.load() != TensorWalkPath::fourLanes && walksHaveAvx2()
                     && (std::size_t) W * (std::size_t) H <= (std::size_t) INT32_MAX
                     && gridPoints + 1 <= (std::size_t) INT32_MAX;
#endif
        std::vector<std::int32_t> gridRowStart32;
        if (eightLanes)
            gridRowStart32.assign (gridRowStart.begin(), gridRowStart.end());
        float columnRatio = 0.0f, rowRatio = 0.0f;
        const bool gridByRatio = eightLanes && walkPath.load() != TensorWalkPath::eightLanesByTables
                                 && gridPoints < ((std::size_t) 1 << 24)
                                 && ratioFor (gridColumn, tw, columnRatio) && ratioFor (gridRow, th, rowRatio);
        const bool sameGrid = tw == W && th == H;

        std::vector<float> angles;
        for (float theta = p.theta0; theta < 360.0f; theta += p.angleStep)
            angles.push_back (theta);

        // The angles go a few at a time: each grid point's steps (as codes for the eight
        // lanes, which gather them, as floats for the others, which then need not decode
        // them) and step counts (without a mask) or walk lengths (with one) for all of
        // them first, then every row walked for each of them in turn, while the rows its
        // walks read are at hand. A pixel still adds the angles in order. At most 32 MB
        // of them (and 64 angles) at once.
        constexpr std::size_t kMostAngles = 64;
        const std::size_t perAngle = (eightLanes ? 2 * (gridPoints + 1) : 8 * gridPoints) + 4 * gridPoints;
        const std::size_t atOnce = std::max<std::size_t> (1, std::min ({ angles.size(), kMostAngles, ((std::size_t) 32 << 20) / perAngle }));
        std::unique_ptr<std::uint16_t[]> codes (eightLanes ? new std::uint16_t[atOnce * (gridPoints + 1)] : nullptr);
        std::unique_ptr<float[]> directions (eightLanes ? nullptr : new float[atOnce * 2 * gridPoints]);
        std::unique_ptr<std::int32_t[]> stepCounts (p.mask == nullptr ? new std::int32_t[atOnce * gridPoints] : nullptr);
        std::unique_ptr<float[]> walkLengths (p.mask != nullptr ? new float[atOnce * gridPoints] : nullptr);

        // Without a mask a grid point's step count follows from its two codes alone: on
        // a large field, counted once for each of the 65536 pairs.
        std::vector<std::int32_t> stepsOfCode;
        if (p.mask == nullptr && gridPoints * angles.size() >= ((std::size_t) 1 << 18))
        {
            stepsOfCode.resize ((std::size_t) 1 << 16);
            runRowBands (256, 256, [&] (int firstRow, int endRow)
            {
                for (int v = firstRow; v < endRow; ++v)
                    for (int u = 0; u < 256; ++u)
                        stepsOfCode[(std::size_t) (u | v << 8)] =
                            walkSteps (walkLengthOf (decode[u], decode[v], p.e, p.lengthScale), p.stepLength, walkedAfter.data());
            }, 4096);
        }

        std::vector<WalkSetup> setups;
        for (std::size_t a = 0; a < atOnce; ++a)
        {
            if (eightLanes)
                codes[a * (gridPoints + 1) + gridPoints] = 0;
            setups.push_back ({ W, gridColumn.data(), gridRowStart.data(), eightLanes ? codes.get() + a * (gridPoints + 1) : nullptr,
                                decode, eightLanes ? nullptr : directions.get() + a * 2 * gridPoints,
                                gridRowStart32.data(), stepCounts ? stepCounts.get() + a * gridPoints : nullptr,
                                walkLengths ? walkLengths.get() + a * gridPoints : nullptr, walkedAfter.data(),
                                p.stepLength, p.angleCount, (float) (W - 1), (float) (H - 1), p.e,
                                p.lengthScale, p.mask, packed, shift,
                                outPlanes, (std::size_t) W * (std::size_t) H, outWords, eightLanes,
                                gridByRatio, columnRatio, rowRatio, tw, th });
        }

        for (std::size_t first = 0; first < angles.size(); first += atOnce)
        {
            const std::size_t count = std::min (atOnce, angles.size() - first);
            float cs[kMostAngles], sn[kMostAngles];
            for (std::size_t a = 0; a < count; ++a)
            {
                const float r = (float) ((double) angles[first + a] * 3.141592653589793 / 180.0);
                cs[a] = std::cos (r);
                sn[a] = std::sin (r);
            }

            const auto rowLength = [count] (int width) { return (int) std::min<long long> ((long long) width * (long long) count, INT32_MAX); };
            runRowBands (th, rowLength (tw), [&] (int firstRow, int endRow)
            {
                const std::size_t end = (std::size_t) endRow * (std::size_t) tw;
                for (std::size_t a = 0; a < count; ++a)
                {
                    std::uint16_t* const code = eightLanes ? codes.get() + a * (gridPoints + 1) : nullptr;
                    float* const direction = eightLanes ? nullptr : directions.get() + a * 2 * gridPoints;
                    for (std::size_t i = (std::size_t) firstRow * (std::size_t) tw; i < end; ++i)
                    {
                        const float vx = t11[i] * cs[a] + t12[i] * sn[a];
                        const float vy = t12[i] * cs[a] + t22[i] * sn[a];
                        const float n = (float) std::sqrt ((double) (vx * vx + 1e-5f + vy * vy));
                        const float k = 1.1f / n;
                        const int u = (int) (64.0f * (k * vx) + 128.0f);
                        const int v = (int) (64.0f * (k * vy) + 128.0f);
                        const float du = decode[u & 0xff], dv = decode[v & 0xff];
                        if (eightLanes)
                            code[i] = (std::uint16_t) ((u & 0xff) | (v & 0xff) << 8);
                        else
                        {
                            direction[2 * i] = du;
                            direction[2 * i + 1] = dv;
                        }
                        if (! stepsOfCode.empty())
                            stepCounts[a * gridPoints + i] = stepsOfCode[(std::size_t) ((u & 0xff) | (v & 0xff) << 8)];
                        else
                        {
                            const float walkLength = walkLengthOf (du, dv, p.e, p.lengthScale);
                            if (p.mask == nullptr)
                                stepCounts[a * gridPoints + i] = walkSteps (walkLength, p.stepLength, walkedAfter.data());
                            else
                                walkLengths[a * gridPoints + i] = walkLength;
                        }
                    }
                }
            });

            runRowBands (H, rowLength (W), [&] (int firstRow, int endRow)
            {
                for (int y = firstRow; y < endRow; ++y)
                    for (std::size_t a = 0; a < count; ++a)
                        walkRowsOf (setups[a], sameGrid, channels, y, y + 1);
            });
        }
    }
}

//==============================================================================
void setTensorWalkPathForTesting (TensorWalkPath path)
{
    walkPath.store (path);
}

void smoothPlanesAlongTensorField (CImg<unsigned char>& planes, const CImg<float>& tensors, float amplitude,
                                   float stepLength, float angleStep, float lengthScale, const SxImageAlphaByte* mask,
                                   TensorGridRule gridRule)
{
    SmoothingPlan plan;
    if (planes.is_empty()
         || ! planSmoothing (plan, planes.width(), planes.height(), tensors, amplitude, stepLength, angleStep, lengthScale,
                             mask, gridRule))
        return;

    // A walk visits the same pixels whatever their values, so the channels go four at
    // a time: the samples come from the planes as they were, packed into one word per
    // pixel, and those planes are cleared to take the sums. Both are written in row
    // bands: left to one thread, zeroing and first touching these buffers costs as
    // much as a walk of one angle.
    const int W = plan.W, H = plan.H, C = planes.spectrum();
    const std::size_t plane = (std::size_t) W * (std::size_t) H;
    std::unique_ptr<std::uint32_t[]> packed (new std::uint32_t[plane]);
    for (int first = 0; first < C; first += 4)
    {
        const int channels = std::min (4, C - first);
        unsigned char* group = planes.data() + plane * (std::size_t) first;
        runRowBands (H, W, [&] (int firstRow, int endRow)
        {
            const std::size_t begin = (std::size_t) firstRow * (std::size_t) W, stop = (std::size_t) endRow * (std::size_t) W;
            std::fill (packed.get() + begin, packed.get() + stop, 0u);
            for (int c = 0; c < channels; ++c)
            {
                unsigned char* channel = group + plane * (std::size_t) c;
                for (std::size_t i = begin; i < stop; ++i)
                    packed[i] |= (std::uint32_t) channel[i] << (8 * c);
                std::memset (channel + begin, 0, stop - begin);
            }
        });
        runSmoothing (plan, packed.get(), 0, channels, group, nullptr);
    }
}

void smoothAnisotropic (SxImageRgbaBytes& image, float amplitude, float stepLength, float angleStep, float lengthScale,
                        const CImg<float>* tensors, const SxImageAlphaByte* mask, TensorGridRule gridRule)
{
    if (! isUsable (image))
        return;

    CImg<float> built;
    if (tensors == nullptr)
    {
        SxRef<SxImageAlphaByte> grey = sxAdopt (SxImageAlphaByte::createFromRgbaImage (image));
        makeEdgeTensorsFromAlpha (built, *grey);
        tensors = &built;
    }

    SmoothingPlan plan;
    if (! planSmoothing (plan, image.width, image.height, *tensors, amplitude, stepLength, angleStep, lengthScale, mask,
                         gridRule))
        return;

    // The walks read the words as they were and add into the image itself, its red,
    // green and blue cleared first (alpha kept): no planes to split off and join again.
    const std::size_t width = (std::size_t) image.width;
    std::unique_ptr<std::uint32_t[]> packed (new std::uint32_t[width * (std::size_t) image.height]);
    runRowBands (image.height, image.width, [&] (int first, int end)
    {
        for (std::size_t i = (std::size_t) first * width, e = (std::size_t) end * width; i < e; ++i)
        {
            packed[i] = image.pixels[i];
            image.pixels[i] &= 0xffu;
        }
    });
    runSmoothing (plan, packed.get(), 8, 3, nullptr, image.pixels);
}

void makeEdgeTensorsFromAlpha (CImg<float>& result, const SxImageAlphaByte& alpha)
{
    if (! isUsable (alpha))
    {
        result.assign();
        return;
    }
    const float scale = (float) std::max (alpha.width, alpha.height) * (1.0f / 1024.0f);
    CImg<float> values ((unsigned) alpha.width, (unsigned) alpha.height, 1, 1);
    std::copy (alpha.pixels, alpha.pixels + alpha.getPixelCount(), values.data());
    diffusionTensorsInBands (values, 0.0f, 1.0f, scale, 1.1f * scale);
    values.move_to (result);
}

//==============================================================================
void smoothAnisotropicCImg (SxImageRgbaBytes& image, float sigmaBase, float alpha, int passes)
{
    if (! isUsable (image) || ! std::isfinite (sigmaBase) || ! std::isfinite (alpha))
        return;

    CImg<unsigned char> planes = rgbPlanesOf (image);
    const CImg<float> field = workingSizeTensors (planes, image.width, image.height, sigmaBase, alpha);

    for (int pass = 0; pass < std::max (1, passes); ++pass)
        blurAnisotropicBytes (planes, field, 60.0f, 0.8f, 30.0f, 1.1f);

    writeRgbPlanes (image, planes);
}

void smoothAnisotropicCImg (SxImageAlphaByte& image, float sigmaBase, float alpha, int passes)
{
    if (! isUsable (image) || ! std::isfinite (sigmaBase) || ! std::isfinite (alpha))
        return;

    CImg<unsigned char> planes ((unsigned) image.width, (unsigned) image.height, 1, 1);
    std::copy (image.pixels, image.pixels + image.getPixelCount(), planes.data());
    const CImg<float> field = workingSizeTensors (planes, image.width, image.height, sigmaBase, alpha);

    for (int pass = 0; pass < std::max (1, passes); ++pass)
    {
        if (pass == 0)
            blurAnisotropicBytes (planes, field, 30.0f, 1.1f, 75.0f, 1.1f);
        else
            blurAnisotropicBytes (planes, field, 30.0f, 2.0f, 135.0f, 0.65f);
    }

    std::copy (planes.data(), planes.data() + image.getPixelCount(), image.pixels);
}

//==============================================================================
void diffuseRgbAlongTensors (SxImageRgbaBytes& image, float duration)
{
    if (! isUsable (image))
        return;

    SxRef<SxImageAlphaByte> grey = sxAdopt (SxImageAlphaByte::createFromRgbaImage (image));
    CImg<float> field;
    makeEdgeTensorsFromAlpha (field, *grey);

    for (int channel = 1; channel <= 3; ++channel)
    {
        image.copyChannelToAlpha (*grey, channel);
        diffuseAlphaAlongTensors (*grey, duration, &field);
        image.setChannelFromAlpha (*grey, channel);
    }
}

void diffuseAlphaAlongTensors (SxImageAlphaByte& alpha, float duration, const CImg<float>* tensors)
{
    if (! isUsable (alpha))
        return;

    const int W = alpha.width, H = alpha.height;
    CImg<float> built;
    if (tensors == nullptr || tensors->width() != W || tensors->height() != H || tensors->spectrum() < 3)
    {
        int fw = 0, fh = 0;
        fittedSize (W, H, 700.0f, fw, fh);
        CImg<float> values ((unsigned) W, (unsigned) H, 1, 1);
        std::copy (alpha.pixels, alpha.pixels + alpha.getPixelCount(), values.data());
        resizeNearest (values, fw, fh);
        diffusionTensorsInBands (values, 0.0f, 1.0f, 1.1f, 1.1f);
        values *= (float) W / (float) fw;
        resizeNearest (values, W, H);
        values.move_to (built);
        tensors = &built;
    }

    const double passesWanted = (double) duration * 12.0 * (double) std::max (W, H) / 1024.0;
    if (! (passesWanted > -1.0))
        return;
    const int passes = (int) std::min (passesWanted, 100000.0) + 1;

    SxImageGray16 values (alpha);
    std::uint16_t* I = values.data;
    const std::size_t plane = (std::size_t) W * (std::size_t) H;
    const float* t11 = tensors->data();
    const float* t12 = t11 + plane;
    const float* t22 = t12 + plane;

    for (int pass = 0; pass < passes; ++pass)
    {
        for (int y = 0; y < H; ++y)
        {
            const std::size_t up = (std::size_t) std::max (y - 1, 0) * (std::size_t) W;
            const std::size_t row = (std::size_t) y * (std::size_t) W;
            const std::size_t down = (std::size_t) std::min (y + 1, H - 1) * (std::size_t) W;
            for (int x = 0; x < W; ++x)
            {
                const std::size_t left = (std::size_t) std::max (x - 1, 0);
                const std::size_t right = (std::size_t) std::min (x + 1, W - 1);
                const int centre = I[row + (std::size_t) x];
                const float ixx = (float) (I[row + left] + I[row + right] - 2 * centre);
                const float iyy = (float) (I[up + (std::size_t) x] + I[down + (std::size_t) x] - 2 * centre);
                const float ixy = 0.25f * (float) (I[down + right] + I[up + left] - I[up + right] - I[down + left]);
                const std::size_t at = row + (std::size_t) x;
                const float v = (float) centre + 0.3f * (t11[at] * ixx + 2.0f * t12[at] * ixy + t22[at] * iyy);
                I[at] = (std::uint16_t) (v > 0.0f ? (v < 65535.0f ? (int) v : 65535) : 0);
            }
        }
    }

    for (std::size_t i = 0; i < plane; ++i)
        alpha.pixels[i] = (std::uint8_t) (I[i] >> 8);
}
