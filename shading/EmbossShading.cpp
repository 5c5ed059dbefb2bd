/*
 * Turns 8-bit height images into light and shade on other images. The heights are first tiled to
 * the size of the image they act on, then each pixel's normal is taken from height differences
 * around it and set against the light direction. shadeFromHeight stores the result as a grey
 * shade, which applyShadeOffset can add to colours later, while lightFromHeight lights the colours
 * directly through embossLightPixel. embossImageFromTexture goes its own way, with integer sums, a
 * different window and its own light vector. No state is kept between calls, and row bands write
 * separate rows while sharing their inputs read-only.
 */
#include "shading/EmbossShading.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/BlendMath.h"
#include "imaging/parallel/RowBands.h"
#include "shading/SxLight.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

using blendmath::clampByte;

namespace
{
    using Vec3 = std::array<float, 3>;

    bool hasPixels (const SxImageAlphaByte& i) noexcept { return i.pixels != nullptr && i.width > 0 && i.height > 0; }
    bool hasPixels (const SxImageRgbaBytes& i) noexcept { return i.pixels != nullptr && i.width > 0 && i.height > 0; }

    // Lets AlphaRef hand its image back through release() instead of delete, so the early returns
    // in the functions below need no cleanup of their own.
    struct Released
    {
        void operator() (SxImageAlphaByte* i) const noexcept { if (i != nullptr) i->release(); }
    };
    using AlphaRef = std::unique_ptr<SxImageAlphaByte, Released>;

    /** The height image at the target's size: the image itself, or a tiled copy when
        its size differs or the scale is not 1 (held in `owned`). */
    const SxImageAlphaByte* heightsAtSize (const SxImageAlphaByte& height, float scale, int w, int h, AlphaRef& owned)
    {
        // The result is borrowed here: it is the caller's own image and `owned` is not touched.
        // The scale is compared exactly, so 1.0001 already takes the tiled copy.
        if (height.width == w && height.height == h && scale == 1.0f)
            return &height;
        // The copy belongs to `owned`, so the caller must keep that alive for as long as it reads
        // through the returned pointer.
        owned.reset (SxImageAlphaByte::tryCreateBlank (w, h));
        if (owned == nullptr)
            return nullptr;
        // A scale that is not positive and finite makes this call return without writing, and the
        // new image then keeps the content it was created with.
        tileScaledAlphaImage (*owned, height, scale);
        return owned.get();
    }

    /** The tile's size at the scale, in whole pixels of the heights heightsAtSize tiles
        from it (as tileScaledAlphaImage pre-scales it below half scale, rounded above),
        or false when they are the height image itself. */
    bool tileSizeAt (const SxImageAlphaByte& height, float scale, int w, int h, int& periodX, int& periodY)
    {
        // The first part must stay the same test as in heightsAtSize, and the scale tests the same
        // as in tileScaledAlphaImage, since the period describes the image those two produce.
        if ((height.width == w && height.height == h && scale == 1.0f) || ! (scale > 0.0f) || ! std::isfinite (scale))
            return false;
        if (scale < 0.5f)
        {
            // Truncates exactly as tileScaledAlphaImage does for its reduced tile, so the period
            // is the tile's real width: 101 pixels at 0.25 give 25.25 and so 25.
            periodX = std::max ((int) ((float) height.width * scale), 1);
            periodY = std::max ((int) ((float) height.height * scale), 1);
        }
        else
        {
            // From half scale up the true period is width x scale, which need not be whole. 64 at
            // 1.5 gives 96, but 65 at 1.5 gives 97.5 and is rounded to 98, so the result is only a
            // candidate that repeatsExactly has to confirm.
            periodX = std::max ((int) std::lround ((double) height.width * (double) scale), 1);
            periodY = std::max ((int) std::lround ((double) height.height * (double) scale), 1);
        }
        return true;
    }

    /** True when every row of the image equals the row periodY above it and every
        pixel the one periodX to its left, byte for byte. */
    bool repeatsExactly (const SxImageAlphaByte& image, int periodX, int periodY)
    {
        const int W = image.width, H = image.height;
        const auto row = [&] (int y) { return image.pixels + (size_t) y * (size_t) W; };
        // Rows are compared with the row one period up, so a match carries down from the first
        // period to the whole image. Both periods must be at least 1, which tileSizeAt ensures.
        for (int y = periodY; y < H; ++y)
            if (std::memcmp (row (y), row (y - periodY), (size_t) W) != 0)
                return false;
        // Once the rows are known to repeat, only the first period of them needs the sideways
        // check. Comparing a row with itself shifted by periodX covers all its columns in one
        // call. A period as large as the image leaves nothing to compare and counts as repeating.
        for (int y = 0; y < std::min (periodY, H); ++y)
            if (periodX < W && std::memcmp (row (y) + periodX, row (y), (size_t) (W - periodX)) != 0)
                return false;
        return true;
    }

    /** The unit normal of the height gradient at (x, y). */
    Vec3 gradientNormal (const SxImageAlphaByte& hm, int x, int y, float nz) noexcept
    {
        const int W = hm.width, H = hm.height;
        // The window is centred vertically, and the first and last rows stand in for the missing
        // rows outside the image.
        const int up = std::max (y - 1, 0), down = std::min (y + 1, H - 1);
        const int k = W - 1 - x;
        // The far column shrinks near the right edge. With W = 10, x = 6 reads column 8, x = 7
        // also reads column 8, and x = 8 and 9 read themselves, so gx is 0 in the last two
        // columns.
        const int far = k > 2 ? x + 2 : (k == 2 ? x + 1 : x);
        const int middle = k > 1 ? x + 1 : x;
        const std::uint8_t* ru = hm.pixels + (size_t) up * (size_t) W;
        const std::uint8_t* ry = hm.pixels + (size_t) y * (size_t) W;
        const std::uint8_t* rd = hm.pixels + (size_t) down * (size_t) W;

        // Near column minus far column, so gx is positive where the heights fall to the right and
        // the normal leans downhill. Three bytes a side keep it within -765 to 765.
        const float gx = (float) (ru[x] + ry[x] + rd[x]) - (float) (ru[far] + ry[far] + rd[far]);
        const float gy = (float) (ru[x] + ru[middle] + ru[far]) - (float) (rd[x] + rd[middle] + rd[far]);
        // On flat ground gx and gy are 0, len equals nz and the normal is (0, 0, 1). The nz from
        // normalZ is what keeps the division away from zero there.
        const float len = std::sqrt (gx * gx + gy * gy + nz * nz);
        return { gx / len, gy / len, nz / len };
    }

    /** The shade of a unit normal under the light L: 128 + (n . L - Lz) x 127 as a byte. */
    std::uint8_t shadeOfNormal (const Vec3& n, const Vec3& L) noexcept
    {
        const float d = n[0] * L[0] + n[1] * L[1] + n[2] * L[2];
        // Subtracting Lz makes flat ground come out at 128 for any light. With Lz = 0.5, a normal
        // facing the light has d = 1 and gives 128 + 63.5, truncated to 191.
        return (std::uint8_t) clampByte (128.0f + (d - L[2]) * 127.0f);
    }

    /** shadeOfNormal (gradientNormal (hm, x, y, nz), L) for x = x0 to x1 of row y, into
        out[x]. Away from the last three columns the gradient's window is the same shape
        everywhere: there four pixels at a time go through the very operations of the
        pixel-by-pixel form, in its order (sums of bytes, then single-precision products,
        sums, a square root and quotients), so each gives the same byte. */
    void shadeRowSpan (const SxImageAlphaByte& hm, int y, int x0, int x1, float nz, const Vec3& L, std::uint8_t* out) noexcept
    {
        // x is shared by both loops: the vector loop leaves it at the first pixel it did not shade
        // and the last loop carries on from there. Without SSE2 the last loop does the whole span.
        int x = x0;
#if defined (__SSE2__)
        const int W = hm.width, H = hm.height;
        // The rows are clamped as in gradientNormal, so the first and last rows can go through the
        // vector loop too.
        const std::uint8_t* ru = hm.pixels + (size_t) std::max (y - 1, 0) * (size_t) W;
        const std::uint8_t* ry = hm.pixels + (size_t) y * (size_t) W;
        const std::uint8_t* rd = hm.pixels + (size_t) std::min (y + 1, H - 1) * (size_t) W;
        const __m128i zero = _mm_setzero_si128();
        // Four bytes from p as four 32-bit lanes.
        const auto load4 = [zero] (const std::uint8_t* p)
        {
            std::int32_t word;
            // Copying through memcpy allows any address, since p moves by single bytes and is
            // seldom aligned for a 32-bit read.
            std::memcpy (&word, p, 4);
            return _mm_unpacklo_epi16 (_mm_unpacklo_epi8 (_mm_cvtsi32_si128 (word), zero), zero);
        };
        // nz squared is added last, after gx and gy squared, as in gradientNormal. Another order
        // of additions could round differently and change a byte.
        const __m128 nzSquared = _mm_set1_ps (nz * nz), nzVector = _mm_set1_ps (nz);
        const __m128 lx = _mm_set1_ps (L[0]), ly = _mm_set1_ps (L[1]), lz = _mm_set1_ps (L[2]);
        const __m128 half = _mm_set1_ps (128.0f), scale = _mm_set1_ps (127.0f), top = _mm_set1_ps (255.0f);
        // The window of pixel x reaches x + 2, whole while x <= W - 4; the four loaded
        // bytes of x + 2 reach x + 5.
        const int lastWhole = std::min (x1, W - 4);
        // The first test keeps the fourth lane on a whole window, the second keeps the read that
        // starts at x + 2 inside the row. With W = 12 and a full span, lastWhole is 8: the loop
        // runs for x = 0 and 4, and columns 8 to 11 are left for the last loop.
        for (; x + 3 <= lastWhole && x + 5 < W; x += 4)
        {
            const __m128i u0 = load4 (ru + x), u1 = load4 (ru + x + 1), u2 = load4 (ru + x + 2);
            // The middle byte of the centre row is not loaded, because neither difference uses it.
            const __m128i y0 = load4 (ry + x), y2 = load4 (ry + x + 2);
            const __m128i d0 = load4 (rd + x), d1 = load4 (rd + x + 1), d2 = load4 (rd + x + 2);
            const __m128i nearColumn = _mm_add_epi32 (_mm_add_epi32 (u0, y0), d0);
            const __m128i farColumn = _mm_add_epi32 (_mm_add_epi32 (u2, y2), d2);
            const __m128i upRow = _mm_add_epi32 (_mm_add_epi32 (u0, u1), u2);
            const __m128i downRow = _mm_add_epi32 (_mm_add_epi32 (d0, d1), d2);
            const __m128 gx = _mm_sub_ps (_mm_cvtepi32_ps (nearColumn), _mm_cvtepi32_ps (farColumn));
            const __m128 gy = _mm_sub_ps (_mm_cvtepi32_ps (upRow), _mm_cvtepi32_ps (downRow));
            const __m128 len = _mm_sqrt_ps (_mm_add_ps (_mm_add_ps (_mm_mul_ps (gx, gx), _mm_mul_ps (gy, gy)), nzSquared));
            const __m128 n0 = _mm_div_ps (gx, len), n1 = _mm_div_ps (gy, len), n2 = _mm_div_ps (nzVector, len);
            const __m128 d = _mm_add_ps (_mm_add_ps (_mm_mul_ps (n0, lx), _mm_mul_ps (n1, ly)), _mm_mul_ps (n2, lz));
            const __m128 v = _mm_add_ps (half, _mm_mul_ps (_mm_sub_ps (d, lz), scale));
            // clampByte: 0 at or below 0, 255 at or above 255, truncated between.
            const __m128i bytes = _mm_cvttps_epi32 (_mm_min_ps (_mm_max_ps (v, _mm_setzero_ps()), top));
            // The lanes already lie in 0 to 255, so the saturating packs change no value. They
            // only bring the four results together, in order, in the lowest 32 bits.
            const __m128i packed = _mm_packus_epi16 (_mm_packs_epi32 (bytes, zero), zero);
            const std::int32_t word = _mm_cvtsi128_si32 (packed);
            std::memcpy (out + x, &word, 4);
        }
#endif
        // Handles the narrowed windows at the right edge and what is left over from the groups of
        // four. A change to gradientNormal or shadeOfNormal must be made in the vector loop as
        // well, or pixels of one row would follow different formulas.
        for (; x <= x1; ++x)
            out[x] = shadeOfNormal (gradientNormal (hm, x, y, nz), L);
    }

    float normalZ (int w, int h, float depth) noexcept
    {
        // The floor of 0.001 keeps the divisor positive for a zero or negative depth, where nz
        // becomes 2,550,000 and the normals are practically upright. A 1024-pixel image at depth
        // 10 has t = 4 and nz = 637.5, so more depth means steeper normals.
        const float t = std::max (((float) std::max (w, h) / 1024.0f + 1.0f) * 0.5f * depth * 0.4f, 0.001f);
        return 2550.0f / t;
    }

    PixelSpan clippedSpan (const PixelRect* rect, int w, int h) noexcept
    {
        // No rectangle means the whole image. The span's ends are inclusive, which is why callers
        // add 1 to get counts of rows and columns.
        PixelRect r = rect != nullptr ? *rect : PixelRect::ofSize (w, h);
        r.clipTo (PixelRect::ofSize (w, h));
        return PixelSpan::covered (r, w, h);
    }
}

SxLight embossLightFromDegrees (float azimuthDegrees, float elevationDegrees)
{
    // An azimuth of 135 degrees becomes the fraction 0.125, and so does an elevation of 45
    // degrees, because only the azimuth is shifted by 90.
    SxLight light ((azimuthDegrees - 90.0f) / 360.0f, elevationDegrees / 360.0f, PackedArgb::fromArgb (255, 255, 255, 255));
    light.lightStrength = 0.5f;
    light.lightElevationLowerModifier = 0.0f;
    light.lightElevationUpperModifier = 1.0f;
    // Stored after the fields above are set, so that the cached direction is the one of the
    // finished light.
    light.cachedDirection = light.direction();
    return light;
}

void tileScaledAlphaImage (SxImageAlphaByte& target, const SxImageAlphaByte& source, float s, float ox, float oy)
{
    // The negated comparison also turns away a NaN scale. Beyond this point the sizes are at least
    // 1 and s can be divided by.
    if (! hasPixels (target) || ! hasPixels (source) || ! (s > 0.0f) || ! std::isfinite (s))
        return;

    // Below half size, adjacent target pixels lie more than two source pixels apart, and the
    // four-byte blend further down would pass over source columns. One reduced tile is drawn
    // instead, and its bytes are repeated without blending.
    if (s < 0.5f)
    {
        // At least one pixel is kept, so the remainders below never divide by zero: 3 pixels at
        // 0.1 would otherwise truncate to 0. tileSizeAt repeats this formula and must change with
        // it.
        const int tw = std::max ((int) ((float) source.width * s), 1);
        const int th = std::max ((int) ((float) source.height * s), 1);
        AlphaRef temp (SxImageAlphaByte::tryCreateBlank (tw, th));
        if (temp == nullptr)
            return;
        temp->drawScaled (source, PixelRect::ofSize (source.width, source.height), PixelRect::ofSize (tw, th), 1);

        // The tile column of each target column is the same on every row.
        std::vector<int> columns ((size_t) target.width);
        for (int x = 0; x < target.width; ++x)
        {
            // fmod keeps the sign of its first argument, so a negative remainder is moved up by
            // one tile. With ox = -3 and a tile of 10, column 0 gives -3 and then 7.
            double fx = std::fmod ((double) x + ox, (double) tw);
            if (fx < 0.0)
                fx += tw;
            // The clamp matters when a tiny negative remainder plus tw rounds to tw itself, which
            // would be one past the tile's last column.
            columns[(size_t) x] = std::clamp ((int) fx, 0, tw - 1);
        }
        // The bands share the column table and the tile for reading only, and each writes just its
        // rows from first up to, but not including, end.
        runRowBands (target.height, target.width, [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                double fy = std::fmod ((double) y + oy, (double) th);
                if (fy < 0.0)
                    fy += th;
                const int ty = std::clamp ((int) fy, 0, th - 1);
                std::uint8_t* row = target.pixels + (size_t) y * (size_t) target.width;
                const std::uint8_t* tileRow = temp->pixels + (size_t) ty * (size_t) tw;
                for (int x = 0; x < target.width; ++x)
                    row[x] = tileRow[columns[(size_t) x]];
            }
        });
        return;
    }

    // Each pixel is source.sampleAt (column position, row position, 1), the bilinear
    // blend of four bytes: the positions' clamped whole parts, their neighbours and
    // their fractions in 256ths are worked out once per column and once per row.
    struct Tap
    {
        // At the last pixel second equals first, so the blend never reads beyond the source. The
        // weight is the share of second and runs from 0 to 255.
        int first, second, weight;
    };
    const auto tapAt = [] (float position, int size)
    {
        const int last = size - 1;
        // Written so that NaN falls to 0 along with negative positions. A position past the last
        // pixel is held there and not blended with the first pixel of the next repeat.
        const float clamped = ! (position > 0.0f) ? 0.0f : (position > (float) last ? (float) last : position);
        const int first = (int) clamped;
        // For a size of 4, position 2.75 gives pixels 2 and 3 with weight 192, while 3.6 is held
        // at 3 and gives pixel 3 twice with weight 0.
        return Tap { first, first < last ? first + 1 : first, (int) ((clamped - (float) first) * 256.0f) };
    };
    std::vector<Tap> columns ((size_t) target.width);
    // Dividing by s turns a target column into a source position. At s = 2 with a source 4 wide,
    // column 5 reads 2.5 and column 9 reads 4.5, wrapped to 0.5.
    for (int x = 0; x < target.width; ++x)
        columns[(size_t) x] = tapAt ((float) std::fmod (((double) x + ox) / s, (double) source.width), source.width);
    runRowBands (target.height, target.width, [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
        {
            const Tap r = tapAt ((float) std::fmod (((double) y + oy) / s, (double) source.height), source.height);
            const std::uint8_t* upper = source.pixels + (size_t) r.first * (size_t) source.width;
            const std::uint8_t* lower = source.pixels + (size_t) r.second * (size_t) source.width;
            std::uint8_t* row = target.pixels + (size_t) y * (size_t) target.width;
            for (int x = 0; x < target.width; ++x)
            {
                const Tap& c = columns[(size_t) x];
                // The weights add up to 256 and 127 is added before the shift, so 10 and 20 at
                // weight 128 give 3967 >> 8 = 15. The largest sum, 255 x 256 + 127, still shifts
                // down to 255.
                const int top = ((upper[c.first] * (256 - c.weight) + upper[c.second] * c.weight + 127) >> 8) & 0xff;
                const int bottom = ((lower[c.first] * (256 - c.weight) + lower[c.second] * c.weight + 127) >> 8) & 0xff;
                // The vertical blend works on the two bytes already rounded across. Blending down
                // first, or rounding once at the end, could give a different byte.
                row[x] = (std::uint8_t) ((top * (256 - r.weight) + bottom * r.weight + 127) >> 8);
            }
        }
    });
}

void shadeFromHeight (SxImageAlphaByte& shade, const SxImageAlphaByte& height, float scale,
                      float azimuthDegrees, float elevationDegrees, float depth, const PixelRect* rect)
{
    if (! hasPixels (shade) || ! hasPixels (height))
        return;
    const auto L = embossLightFromDegrees (azimuthDegrees, elevationDegrees).direction();
    // Taken from the size of the whole shade image, not of the rectangle, so shading a part gives
    // the same bytes as shading everything.
    const float nz = normalZ (shade.width, shade.height, depth);
    const auto shadeOf = [&] (const Vec3& n) { return shadeOfNormal (n, L); };

    const int W = shade.width, H = shade.height;
    // Declared before hm and kept to the end of the function, because hm may point into the image
    // it holds.
    AlphaRef owned;
    const auto* hm = heightsAtSize (height, scale, W, H, owned);
    if (hm == nullptr)
        return;

    int periodX = 0, periodY = 0;
    // The order of the tests matters: tileSizeAt fills in the periods that repeatsExactly reads. A
    // call with a rectangle goes to the direct path below.
    if (rect == nullptr && tileSizeAt (height, scale, W, H, periodX, periodY) && repeatsExactly (*hm, periodX, periodY))
    {
        // Heights repeating every periodX columns and periodY rows give shades that
        // repeat too wherever the gradient's window lies whole inside the image: away
        // from the first and last rows and the last three columns. Those and one
        // period are worked out; every other pixel is a copy of its twin there.
        const int lastCopiedColumn = W - 4, lastCopiedRow = H - 2;
        const auto shadeRow = [&] (int y)
        {
            std::uint8_t* row = shade.pixels + (size_t) y * (size_t) W;
            // Runs from left to right because a copied pixel reads one that was written earlier in
            // the same row. With W = 100 and periodX = 32, columns 0 to 31 are worked out, 32 to
            // 96 copied and 97 to 99 worked out again.
            for (int x = 0; x < W; ++x)
                row[x] = x >= periodX && x <= lastCopiedColumn ? row[x - periodX] : shadeOf (gradientNormal (*hm, x, y, nz));
        };
        // Row 0 cannot serve as a twin, since its window is clamped at the top. The source rows
        // for copying are therefore 1 to periodY.
        const int workedRows = std::min (H, periodY + 1);   // row 0 and a whole period after it
        runRowBands (workedRows, W, [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
                shadeRow (y);
        });
        // The last row's window is clamped at the bottom, so it is worked out separately unless
        // the pass above already reached it.
        if (H - 1 >= workedRows)
            shadeRow (H - 1);
        // Reads rows finished by the first pass, so the two cannot be merged. With H = 100 and
        // periodY = 30, rows 0 to 30 are worked out, these bands copy rows 31 to 98, and row 99
        // has been done above. The count is held at 0 when nothing remains.
        runRowBands (std::max (lastCopiedRow - workedRows + 1, 0), W, [&] (int first, int end)
        {
            for (int y = workedRows + first; y < workedRows + end; ++y)
            {
                // Maps a row to its equal among rows 1 to periodY: with a period of 30, row 60
                // copies row 30 and row 61 copies row 1.
                const int twin = (y - 1) % periodY + 1;
                std::copy_n (shade.pixels + (size_t) twin * (size_t) W, (size_t) W, shade.pixels + (size_t) y * (size_t) W);
            }
        });
        return;
    }

    const auto span = clippedSpan (rect, W, H);

    // Each shade pixel reads the heights only: bands of rows give the same result.
    runRowBands (span.y1 - span.y0 + 1, span.x1 - span.x0 + 1, [&] (int first, int end)
    {
        for (int y = span.y0 + first; y < span.y0 + end; ++y)
            shadeRowSpan (*hm, y, span.x0, span.x1, nz, L, shade.pixels + (size_t) y * (size_t) W);
    });
}

void applyShadeOffset (SxImageRgbaBytes& image, const SxImageAlphaByte& shade, float amount, const PixelRect* rect)
{
    if (! hasPixels (image) || ! hasPixels (shade))
        return;
    // Clipping to the smaller width and height keeps the same x and y valid in both images, whose
    // row lengths may differ.
    const auto span = clippedSpan (rect, std::min (image.width, shade.width), std::min (image.height, shade.height));

    runRowBands (span.y1 - span.y0 + 1, span.x1 - span.x0 + 1, [&] (int first, int end)
    {
        for (int y = span.y0 + first; y < span.y0 + end; ++y)
        {
            std::uint32_t* row = getImageRow (image, y);
            const std::uint8_t* s = shade.pixels + (size_t) y * (size_t) shade.width;
            int x = span.x0;
#if defined (__SSE2__)
            // Four pixels at a time, through the operations of the pixel-by-pixel form
            // below: the offset in single precision, added to each colour byte, clamped
            // and truncated. The alpha lane gains 0, which gives its byte back.
            const __m128i zero = _mm_setzero_si128();
            const __m128 shadeMiddle = _mm_set1_ps (127.0f), amountVector = _mm_set1_ps (amount), two = _mm_set1_ps (2.0f);
            // _mm_set_epi32 lists the highest lane first, so the zero lands in lane 0, the lowest
            // byte of the pixel, where alpha is stored.
            const __m128 top = _mm_set1_ps (255.0f), colourLanes = _mm_castsi128_ps (_mm_set_epi32 (-1, -1, -1, 0));
            const auto lit = [&] (__m128i channels, __m128 offset)
            {
                const __m128 v = _mm_add_ps (_mm_cvtepi32_ps (channels), _mm_and_ps (offset, colourLanes));
                return _mm_cvttps_epi32 (_mm_min_ps (_mm_max_ps (v, _mm_setzero_ps()), top));
            };
            for (; x + 3 <= span.x1; x += 4)
            {
                std::int32_t shadeBytes;
                std::memcpy (&shadeBytes, s + x, 4);
                const __m128i shades = _mm_unpacklo_epi16 (_mm_unpacklo_epi8 (_mm_cvtsi32_si128 (shadeBytes), zero), zero);
                const __m128 e = _mm_mul_ps (_mm_mul_ps (_mm_sub_ps (_mm_cvtepi32_ps (shades), shadeMiddle), amountVector), two);
                const __m128i pixels = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (row + x));
                const __m128i low = _mm_unpacklo_epi8 (pixels, zero), high = _mm_unpackhi_epi8 (pixels, zero);
                // Each shuffle spreads one pixel's offset over its four channels, so lane i of e
                // belongs to pixel x + i.
                const __m128i p0 = lit (_mm_unpacklo_epi16 (low, zero), _mm_shuffle_ps (e, e, _MM_SHUFFLE (0, 0, 0, 0)));
                const __m128i p1 = lit (_mm_unpackhi_epi16 (low, zero), _mm_shuffle_ps (e, e, _MM_SHUFFLE (1, 1, 1, 1)));
                const __m128i p2 = lit (_mm_unpacklo_epi16 (high, zero), _mm_shuffle_ps (e, e, _MM_SHUFFLE (2, 2, 2, 2)));
                const __m128i p3 = lit (_mm_unpackhi_epi16 (high, zero), _mm_shuffle_ps (e, e, _MM_SHUFFLE (3, 3, 3, 3)));
                // Packing p0 to p3 in this order restores the pixel order. The unaligned load and
                // store are needed because a span may start at any column.
                _mm_storeu_si128 (reinterpret_cast<__m128i*> (row + x),
                                  _mm_packus_epi16 (_mm_packs_epi32 (p0, p1), _mm_packs_epi32 (p2, p3)));
            }
#endif
            for (; x <= span.x1; ++x)
            {
                // A shade of 191 at amount 0.5 adds 64 to each colour, so 200 becomes 264 and is
                // held at 255. The factors are multiplied in the same order as in the vector loop.
                const float e = ((float) s[x] - 127.0f) * amount * 2.0f;
                const std::uint32_t p = row[x];
                row[x] = PackedArgb::fromArgb (PackedArgb::getAlpha (p),
                                               (std::uint8_t) clampByte (PackedArgb::getRed (p) + e),
                                               (std::uint8_t) clampByte (PackedArgb::getGreen (p) + e),
                                               (std::uint8_t) clampByte (PackedArgb::getBlue (p) + e));
            }
        }
    });
}

void embossLightPixel (std::uint32_t& pixel, const Vec3& n, float a, const SxLight& light, float o, float k)
{
    const auto L = light.direction();
    const float len = std::sqrt (n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // The normal may have any length because the product is divided by it. A zero normal gives h =
    // 0 and is lit as a surface edge-on to the light.
    const float h = len > 0.0f ? (n[0] * L[0] + n[1] * L[1] + n[2] * L[2]) / len : 0.0f;
    const float lz = L[2];
    const float off = o * 255.0f;

    const auto lit = [&] (int c, int lc) -> std::uint8_t
    {
        double v;
        // h equal to lz, which is flat ground, goes to the other branch with a difference of 0, so
        // only the offset changes the pixel.
        if (h > lz)
        {
            const float u = h - lz;
            v = (float) c + off + (float) lc * u * a;
            // The highlight grows with the square of u. For white light, u = 0.25 and a = 1, the
            // plain term adds 63.75, and k = 1 adds 0.0625 x 16 x 255 = 255 more, which saturates
            // the channel.
            if (k > 0.0f)
                v += (double) lc * ((double) u * u * 16.0 * k) * a;
        }
        else
            v = (float) c + off - (float) lc * (lz - h) * a;
        return (std::uint8_t) clampByte (v);
    };

    const std::uint32_t c = light.lightColor;
    pixel = PackedArgb::fromArgb (PackedArgb::getAlpha (pixel),
                                  lit (PackedArgb::getRed (pixel), PackedArgb::getRed (c)),
                                  lit (PackedArgb::getGreen (pixel), PackedArgb::getGreen (c)),
                                  lit (PackedArgb::getBlue (pixel), PackedArgb::getBlue (c)));
}

void lightFromHeight (SxImageRgbaBytes& image, const SxImageAlphaByte& height, const SxImageAlphaByte* mask,
                      float scale, float azimuthDegrees, float elevationDegrees, float depth, float offset,
                      float highlight, const PixelRect* rect)
{
    if (! hasPixels (image) || ! hasPixels (height))
        return;
    AlphaRef owned;
    const auto* hm = heightsAtSize (height, scale, image.width, image.height, owned);
    if (hm == nullptr)
        return;

    const auto light = embossLightFromDegrees (azimuthDegrees, elevationDegrees);
    // As in shadeFromHeight, the size is that of the whole image, so the result does not depend on
    // the rectangle.
    const float nz = normalZ (image.width, image.height, depth);
    // The rectangle is clipped to the image: the gradient reads only inside it.
    const auto span = clippedSpan (rect, image.width, image.height);

    for (int y = span.y0; y <= span.y1; ++y)
    {
        std::uint32_t* row = getImageRow (image, y);
        for (int x = span.x0; x <= span.x1; ++x)
        {
            float amount = 1.0f;
            // Pixels without a mask value are lit in full. A value of 51 lowers the amount to 0.8
            // and 255 to 0, but the amount scales the light terms only, so embossLightPixel still
            // adds the offset.
            if (mask != nullptr && mask->isInside (x, y))
                amount = 1.0f - (float) mask->pixels[(size_t) y * (size_t) mask->width + (size_t) x] / 255.0f;
            embossLightPixel (row[x], gradientNormal (*hm, x, y, nz), amount, light, offset, highlight);
        }
    }
}

void embossImageFromTexture (SxImageRgbaBytes& image, const SxImageAlphaByte& texture, float textureScale,
                             float azimuthDegrees, float elevationDegrees, float depth, float darkLevel)
{
    const int W = image.width, H = image.height;
    // The window below reaches two rows down and one column to each side, so at least four rows
    // and three columns are needed to have an inner pixel.
    if (! hasPixels (image) || ! hasPixels (texture) || H - 2 <= 1 || W < 3)
        return;

    AlphaRef tex (SxImageAlphaByte::tryCreateBlank (W, H));
    if (tex == nullptr)
        return;
    tileScaledAlphaImage (*tex, texture, textureScale);

    const double az = azimuthDegrees * juce::MathConstants<double>::pi / 180.0;
    const double el = elevationDegrees * juce::MathConstants<double>::pi / 180.0;
    // The light in fixed point: 255.9 with truncation maps 1.0 to 255, and an elevation of 30
    // degrees gives lz = 127. The azimuth is used as given, without the 90 degree shift of
    // embossLightFromDegrees.
    const auto lx = (std::int64_t) (std::cos (az) * std::cos (el) * 255.9);
    const auto ly = (std::int64_t) (std::sin (az) * std::cos (el) * 255.9);
    const auto lz = (std::int64_t) (std::sin (el) * 255.9);
    // The floor on D limits gz to 1,785,000, so its square fits easily in 64 bits. A 1024-pixel
    // image at depth 10 has D = 10 and gz = 178.
    const double D = std::max ((double) std::max (W, H) / 1024.0 * depth, 0.001);
    const auto gz = (std::int64_t) std::min (1785.0 / D, 1.0e9);
    const std::int64_t K = gz * gz;
    const double sinEl = std::sin (el);
    const double divisor = sinEl * 255.0;

    const auto t = [&] (int x, int y) { return (std::int64_t) tex->pixels[(size_t) y * (size_t) W + (size_t) x]; };

    // The bounds keep y + 2 and x + 1 inside the texture. Row 0, the last two rows and the first
    // and last columns keep their colours.
    for (int y = 1; y <= H - 3; ++y)
    {
        std::uint32_t* row = getImageRow (image, y);
        for (int x = 1; x <= W - 2; ++x)
        {
            // This window is centred on the column and starts at the pixel's own row, unlike the
            // one in gradientNormal. gy is also taken the other way round, lower row minus upper
            // row.
            const std::int64_t gx = (t (x - 1, y) + t (x - 1, y + 1) + t (x - 1, y + 2))
                                  - (t (x + 1, y) + t (x + 1, y + 1) + t (x + 1, y + 2));
            const std::int64_t gy = (t (x - 1, y + 2) + t (x, y + 2) + t (x + 1, y + 2))
                                  - (t (x - 1, y) + t (x, y) + t (x + 1, y));
            int U;
            // Flat ground takes lz directly, the value the full formula is built to give there. It
            // also keeps the root below above zero when a large depth has truncated gz to 0.
            if (gx == 0 && gy == 0)
                U = (int) (lz & 0xff);
            else
            {
                const std::int64_t V = gx * lx + gy * ly + gz * lz;
                // A surface turned away from the light gets a fixed level. The sine cancels in the
                // division below, so a darkLevel of 51 leaves about a fifth of the colour.
                if (V < 0)
                    U = (int) (darkLevel * sinEl);
                else
                    U = (int) ((std::int64_t) ((double) V / std::sqrt ((double) (gx * gx + gy * gy + K))) & 0xff);
            }

            const std::uint32_t p = row[x];
            // Dividing by the flat shade leaves level areas almost unchanged: at 30 degrees a
            // channel of 200 becomes 200 x 127 / 127.5, truncated to 199. Slopes facing the light
            // can exceed 255 and are clamped.
            const auto scaled = [&] (int c) { return (std::uint8_t) clampByte ((double) (c * U) / divisor); };
            row[x] = PackedArgb::fromArgb (PackedArgb::getAlpha (p), scaled (PackedArgb::getRed (p)),
                                           scaled (PackedArgb::getGreen (p)), scaled (PackedArgb::getBlue (p)));
        }
    }
}
