/*
 * Turns equalised accumulator values into pixels, either by recolouring the source or as plain
 * grey. For colour, equalisedColour derives the luminance, settles grey and near-black pixels at
 * once, and sends the rest through xyzMethod or chromaMethod before an optional blend of dark
 * pixels towards grey. xyzMethod relies on fitChromaticityToGamut when a pixel gets lighter, as
 * only then can a channel pass 255. The two image writers loop over the pixels, and the one taking
 * options hands over to the other when grey output is off. No state is kept between pixels or
 * calls.
 */
#include "imaging/equalisation/EqualisationColourOutput.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/SxImageGray16.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float whiteX = 0.3128f, whiteY = 0.329f;

    int clampByte (int v) noexcept { return v < 0 ? 0 : (v > 255 ? 255 : v); }

    /** trunc(v + 0.5) kept to 0..255. */
    int roundedByte (double v) noexcept
    {
        const double r = v + 0.5;
        return r > 0.0 ? (r < 255.0 ? (int) r : 255) : 0;
    }

    void xyzMethod (int R, int G, int B, int L, int mode, int& outR, int& outG, int& outB) noexcept
    {
        // X, Y and Z are truncated to integers, so Y can be 0 for very dark colours.
        // equalisedColour filters those out beforehand, which is what allows the divisions by Y
        // and y in the lightening branch.
        const int X = (int) (0.392453 * R + 0.37758 * G + 0.180423 * B);
        const int Y = (int) (0.212671 * R + 0.71516 * G + 0.072169 * B);
        const int Z = (int) (0.009334 * R + 0.119193 * G + 0.950227 * B);

        double Xn = 0.0, Yn = 0.0, Zn = 0.0;
        if (L > Y)
        {
            const float sum = (float) (X + Y + Z);
            float x = (float) X / sum, y = (float) Y / sum;
            // Modes 0 and 1 let the fit change x and y; modes 2 and 3 let it lower L instead. L is
            // this method's own copy, so a lowered value reaches Xn, Yn and Zn but not the N that
            // the caller uses later for its dark blend.
            const int moved = fitChromaticityToGamut (x, y, L, mode == 0 || mode == 1);
            if (moved != 0)
            {
                // The chromaticity has moved, so the source's X and Z no longer apply and both are
                // rebuilt from x, y and L.
                Xn = (double) (int) ((float) L * x / y);
                Zn = (double) (int) ((1.0f - x - y) * (float) L / y);
                Yn = L;
            }
            else
            {
                // With the chromaticity unchanged, X and Z simply scale by L / Y. The product is
                // taken in 64 bits because L is not limited to 255 here and could overflow an int.
                Xn = (double) ((long long) X * L / Y);
                Zn = (double) ((long long) Z * L / Y);
                Yn = L;
            }
        }
        else
        {
            // L is unclamped and can be negative for a very low accumulator; holding it at 0 makes
            // all three values 0 and the pixel black.
            const int Ln = std::max (L, 0);
            Xn = Y != 0 ? (double) ((long long) X * Ln / Y) : 0.0;
            Zn = Y != 0 ? (double) ((long long) Z * Ln / Y) : 0.0;
            Yn = Ln;
        }

        outR = roundedByte (3.240479 * Xn - 1.53715 * Yn - 0.498535 * Zn);
        outG = roundedByte (-0.969256 * Xn + 1.876992 * Yn + 0.041556 * Zn);
        outB = roundedByte (0.055648 * Xn - 0.204043 * Yn + 1.057311 * Zn);
    }

    // Adds the source's offsets from its own luminance o, scaled by C, to the new luminance N. For
    // (200, 100, 50), o is 117 and the offsets are 83, -17 and -67. With N = 200, C = 3685 / 9247,
    // about 0.40, which gives (233, 193, 173).
    void chromaMethod (int R, int G, int B, int N, int mode, int& outR, int& outG, int& outB) noexcept
    {
        const int o = (int) (0.212671 * R + 0.71516 * G + 0.072169 * B);
        const int dR = R - o, dG = G - o, dB = B - o;
        // C compares the room for chroma at N with the room at o. At N = 0 or 255 there is none,
        // so C is 0 and the result is pure black or white. The added 1 keeps the divisor above
        // zero when o is 0.
        const int dMax = std::max ({ dR, dG, dB }), dMin = std::min ({ dR, dG, dB });
        const double C = (double) std::min (N * dMax, (255 - N) * std::abs (dMin))
                       / (double) (std::min (o * dMax, (255 - o) * std::abs (dMin)) + 1);
        double r = dR * C + N, g = dG * C + N, b = dB * C + N;
        if (mode == 7 || mode == 8)
        {
            // Three squarings give the eighth power of the mean brightness, so only bright pixels
            // move noticeably towards N: a mean of 0.8 gives a weight of about 0.17, a mean of 0.5
            // about 0.004.
            double w = (double) (R + G + B) / 765.0;
            w *= w;
            w *= w;
            w *= w;
            const float wf = (float) w;
            r = (double) (int) r * (1.0f - wf) + N * wf;
            g = (double) (int) g * (1.0f - wf) + N * wf;
            b = (double) (int) b * (1.0f - wf) + N * wf;
        }
        outR = clampByte ((int) r);
        outG = clampByte ((int) g);
        outB = clampByte ((int) b);
    }
}

int fitChromaticityToGamut (float& x, float& y, int& L, bool allowDesaturation) noexcept
{
    const float z = 1.0f - x - y;
    // Lines through the white point split the chromaticity plane into three sectors, and the
    // sector holding (x, y) names the one channel taken as the limit. The other two are not
    // tested.
    enum { red, green, blue } channel;
    if (y > whiteY)
        channel = (x > whiteX && (x - whiteX) * 0.176247f / 0.106519f > y - whiteY) ? red : green;
    else
        channel = ((y - whiteY) * 0.008146f / -0.174805f > x - whiteX) ? blue : red;

    // row is the chosen channel's value per unit of luminance, so 255 / row is the largest
    // luminance it can show. With row = 2, m is 127: a request for L = 200 either drops to 127 or,
    // with desaturation, returns 73.
    const float xy = x / y, zy = z / y;
    float row = 0.0f;
    switch (channel)
    {
        case red:   row = 3.240479f * xy - 1.53715f - 0.498535f * zy; break;
        case green: row = 1.876992f - 0.969256f * xy + 0.041556f * zy; break;
        case blue:  row = 0.055648f * xy - 0.204043f + 1.057311f * zy; break;
    }
    const float limit = 255.0f / row;
    // The bounds are applied before the cast because converting an out-of-range float to int is
    // undefined; a row near zero gives a huge or infinite limit.
    const int m = limit > 2.0e9f ? 2000000000 : (limit < -2.0e9f ? -2000000000 : (int) limit);

    if (m >= L)
        return 0;
    if (! allowDesaturation)
    {
        L = m;
        return 0;
    }
    if (L >= 255)
    {
        const int incoming = L;
        x = whiteX;
        y = whiteY;
        L = 255;
        return incoming - m;
    }
    // The slope k below divides by whiteY - y, so this case has to leave first.
    if (y == whiteY)
    {
        // Level with the white point there is no line to walk along: the colour goes to white at L.
        x = whiteX;
        y = whiteY;
        return L - m;
    }

    // k is the change in x per unit of y on the line to the white point, and t is the row value at
    // which the channel is exactly 255 at this L. Each case solves row = t along that line for y,
    // so L itself stays as requested.
    const float k = (whiteX - x) / (whiteY - y);
    const float t = 255.0f / (float) L;
    float yNew = y;
    switch (channel)
    {
        case red:   yNew = (3.739014f * x - 3.739014f * k * y - 0.498535f) / (t - 3.739014f * k + 1.53715f - 0.498535f); break;
        case green: yNew = (1.010812f * k * y - 1.010812f * x + 0.041556f) / (t + 1.010812f * k - 1.876992f + 0.041556f); break;
        case blue:  yNew = (1.001663f * k * y - 1.001663f * x + 1.057311f) / (t + 1.001663f * k + 0.204043f + 1.057311f); break;
    }
    x = x + k * (yNew - y);
    y = yNew;
    return L - m;
}

std::uint32_t equalisedColour (int R, int G, int B, int accumulator, int colourMode, std::uint8_t alpha) noexcept
{
    // An accumulator of 0 gives 127 and 16320 gives 255. xyzMethod receives the unclamped L, while
    // chromaMethod and the blends use N.
    const int L = (accumulator + 16320) / 128;
    const int N = clampByte (L);

    int r = R, g = G, b = B;
    // Y truncates to 0 only when R is at most 4, G at most 1 and B at most 13. The near-black
    // limits contain all of those colours, so narrowing them could bring a division by zero into
    // xyzMethod.
    const bool grey = colourMode == 4 || (R == G && G == B)
                   || (R < 5.20209854658134 && G < 1.898288494882264 && B < 14.356364921226566);
    if (grey)
        r = g = b = N;
    else
    {
        if (colourMode >= 0 && colourMode <= 3)
            xyzMethod (R, G, B, L, colourMode, r, g, b);
        else if (colourMode >= 5 && colourMode <= 8)
            chromaMethod (R, G, B, N, colourMode, r, g, b);

        const int M = std::max ({ R, G, B });
        if ((colourMode == 1 || colourMode == 3 || colourMode == 6 || colourMode == 8) && M < 127)
        {
            // The weight is the cube of the distance from 255: M = 51 gives 0.8 cubed, about 0.51,
            // so roughly half of the result is N.
            float w = (float) (255 - M) / 255.0f;
            w = w * w * w;
            r = clampByte ((int) ((float) r * (1.0f - w) + (float) N * w));
            g = clampByte ((int) ((float) g * (1.0f - w) + (float) N * w));
            b = clampByte ((int) ((float) b * (1.0f - w) + (float) N * w));
        }
    }
    return PackedArgb::fromArgb (alpha, (std::uint8_t) r, (std::uint8_t) g, (std::uint8_t) b);
}

void writeEqualisedImage (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const std::int32_t* accumulator,
                          int colourMode) noexcept
{
    for (std::size_t i = 0; i < destination.getPixelCount(); ++i)
    {
        // The source pixel is read before the destination is written, which lets both be one
        // image. Alpha comes from the destination, not from the source.
        const std::uint32_t s = source.pixels[i];
        destination.pixels[i] = equalisedColour (PackedArgb::getRed (s), PackedArgb::getGreen (s), PackedArgb::getBlue (s),
                                                 accumulator[i], colourMode,
                                                 PackedArgb::getAlpha (destination.pixels[i]));
    }
}

int equalisedGrey (int a) noexcept
{
    // The limits are tested before the sum, so extreme values cannot overflow. 16447 still gives
    // 32767 >> 7 = 255, and 16448 would be the first to give 256.
    return a < -16320 ? 0 : (a >= 16448 ? 255 : (a + 16320) >> 7);
}

int equalisedWideGrey (int a) noexcept
{
    // Halving the step of equalisedGrey's scale this way makes the high byte of the result equal
    // equalisedGrey for the same value; the top in-range input, 16447, gives 65534.
    return a < -16320 ? 0 : (a >= 16448 ? 65535 : 2 * a + 32640);
}

int equalisationClipping (int a) noexcept
{
    return a < -16320 ? 0 : (a >= 16448 ? 255 : 128);
}

void writeEqualisedImage (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const std::int32_t* accumulator,
                          const EqualisationOutputOptions& options, SxImageGray16* wideGrey) noexcept
{
    if (options.greyInputOutput == 0)
    {
        writeEqualisedImage (destination, source, accumulator, options.colourMode);
        return;
    }

    const std::size_t count = destination.getPixelCount();
    // An absent or wrongly sized wideGrey only suppresses the 16-bit values; the destination still
    // receives their high bytes. The source's pixels are not read on this grey path.
    const bool fillWide = options.wideOutput && wideGrey != nullptr && wideGrey->data != nullptr
                          && wideGrey->width == destination.width && wideGrey->height == destination.height;
    for (std::size_t i = 0; i < count; ++i)
    {
        int grey = 0;
        if (options.wideOutput)
        {
            const int wide = equalisedWideGrey (accumulator[i]);
            if (fillWide)
                wideGrey->data[i] = (std::uint16_t) wide;
            grey = wide >> 8;
        }
        else
            grey = options.clippingDiagnostic ? equalisationClipping (accumulator[i]) : equalisedGrey (accumulator[i]);
        destination.pixels[i] = PackedArgb::fromArgb (PackedArgb::getAlpha (destination.pixels[i]), (std::uint8_t) grey,
                                                      (std::uint8_t) grey, (std::uint8_t) grey);
    }
}
