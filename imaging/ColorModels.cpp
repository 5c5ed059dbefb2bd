/*
 * Converts integer colours between RGB and the HSV, HSL and CMYK models, overwriting the reference
 * arguments with the result. Hue is in degrees; the other channels are meant to run from 0 to 255
 * and are not clamped, so callers must pass them in range. The HSL conversions round by adding one
 * half and truncating, while the HSV pair and rgbLightness round half away from zero.
 */
#include "imaging/ColorModels.h"
#include "core/system/NumericConversions.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** Half away from zero, as an int. */
    using NumericConversions::roundToInt;

    /** int(x + 0.5): adds one half, then truncates toward zero. */
    inline int addHalfTruncate (double x) noexcept { return (int) (x + 0.5); }
}

void rgbToHsvInt (int& r, int& g, int& b) noexcept
{
    // (255, 128, 0) has s = 1 and h = 128 * 60 / 255 = 30.1, giving (30, 255, 255). Black skips
    // the division by mx and greys skip the one by diff; both end with hue and saturation 0.
    const int mx = std::max ({ r, g, b });
    const int mn = std::min ({ r, g, b });

    float h = 0.0f, s = 0.0f;
    if (mx != 0)
    {
        s = (float) (mx - mn) / (float) mx;
        if (s != 0.0f)
        {
            const double diff = (double) (mx - mn);
            if (r == mx)
                h = (float) ((g - b) * 60 / diff);
            else if (g == mx)
                h = (float) ((b - r) * 60 / diff + 120.0);
            else
                h = (float) ((r - g) * 60 / diff + 240.0);

            if (h < 0.0f)
                h += 360.0f;
            else if (h > 360.0f)
                h -= 360.0f;
        }
    }

    int hue = roundToInt (h);
    // Rounding can reach 360: (255, 0, 1) has h = 359.76. Folding it keeps the hue in 0..359.
    if (hue == 360)
        hue = 0;

    r = hue;
    g = roundToInt ((double) s * 255.0);
    b = mx;
}

void hsvToRgbInt (int& hueToRed, int& satToGreen, int& valToBlue) noexcept
{
    const int sat = satToGreen, val = valToBlue;
    if (sat == 0)
    {
        hueToRed = satToGreen = valToBlue = val;
        return;
    }

    double h = hueToRed == 360 ? 0.0 : (double) hueToRed;
    const int sector = (int) std::floor (h / 60.0);
    // With a nonzero saturation, a hue outside 0..360 leaves all three arguments as they were.
    if (sector < 0 || sector > 5)
        return;

    // f is the position within the 60-degree sector. Hue 30 with saturation and value 255 has f =
    // 0.5 and T = 127.5, giving (255, 128, 0).
    const double v = val / 255.0, s = sat / 255.0, f = h / 60.0 - sector;
    const double V = v * 255.0;
    const double P = (1.0 - s) * v * 255.0;
    const double Q = (1.0 - f * s) * v * 255.0;
    const double T = (1.0 - (1.0 - f) * s) * v * 255.0;

    double rr = 0, gg = 0, bb = 0;
    switch (sector)
    {
        case 0:  rr = V; gg = T; bb = P; break;
        case 1:  rr = Q; gg = V; bb = P; break;
        case 2:  rr = P; gg = V; bb = T; break;
        case 3:  rr = P; gg = Q; bb = V; break;
        case 4:  rr = T; gg = P; bb = V; break;
        default: rr = V; gg = P; bb = Q; break;
    }

    hueToRed = roundToInt (rr);
    satToGreen = roundToInt (gg);
    valToBlue = roundToInt (bb);
}

int rgbToHslInt (int& r, int& g, int& b) noexcept
{
    const int mx = std::max ({ r, g, b });
    const int mn = std::min ({ r, g, b });
    const double l = (mx + mn) * 0.5;

    double h = 0.0, s = 0.0;
    if (mx != mn)
    {
        const double diff = (double) (mx - mn);
        // For byte channels the second divisor is at least 2, reached with 255 and 254, so it
        // cannot be zero here.
        s = l < 128.0 ? diff * 255.0 / (double) (mx + mn)
                      : diff * 255.0 / (double) (511 - mn - mx);

        if (r == mx)
            h = (g - b) / diff;
        else if (g == mx)
            h = (b - r) / diff + 2.0;
        else
            h = (r - g) / diff + 4.0;

        h *= 60.0;
        if (h < 0.0)
            h += 360.0;
        else if (h > 360.0)
            h -= 360.0;
    }

    // The hue is not folded after rounding: (255, 0, 1) gives 360, which hslToRgbInt turns into
    // the same colour as 0.
    r = addHalfTruncate (h);
    g = addHalfTruncate (s);
    b = addHalfTruncate (l);
    return b;
}

int hslHueToChannel (double m1, double m2, double hue) noexcept
{
    // One turn is enough for the -120..480 that hslToRgbInt passes for hues of 0..360.
    if (hue > 360.0)
        hue -= 360.0;
    else if (hue < 0.0)
        hue += 360.0;

    double v;
    if (hue < 60.0)
        v = m1 + (m2 - m1) * hue / 60.0;
    else if (hue < 180.0)
        v = m2;
    else if (hue < 240.0)
        v = m1 + (m2 - m1) * (240.0 - hue) / 60.0;
    else
        v = m1;

    return addHalfTruncate (v * 255.0);
}

void hslToRgbInt (int& hueToRed, int& satToGreen, int& lightToBlue) noexcept
{
    const int hue = hueToRed, sat = satToGreen, light = lightToBlue;
    if (sat == 0)
    {
        hueToRed = satToGreen = lightToBlue = light;
        return;
    }

    const double L = light, S = sat;
    const double m2 = L < 128.0 ? (S + 255.0) * L / 65025.0
                                : (L + S - L * S / 255.0) / 255.0;
    const double m1 = L / 127.5 - m2;

    // Red and blue read the same curve a third of a turn to either side of green. Hue 30,
    // saturation 255 and lightness 128 give (255, 128, 1).
    hueToRed = hslHueToChannel (m1, m2, hue + 120.0);
    satToGreen = hslHueToChannel (m1, m2, (double) hue);
    lightToBlue = hslHueToChannel (m1, m2, hue - 120.0);
}

int rgbLightness (int red, int green, int blue) noexcept
{
    const int mx = std::max ({ red, green, blue });
    const int mn = std::min ({ red, green, blue });
    return roundToInt ((mx + mn) / 2.0);
}

int cmykToRgbInt (int& c, int& m, int& y, int k) noexcept
{
    if (k != 0)
    {
        // With c = 100 and k = 128 the ink becomes 50 + 128 = 178, so red is 77. For byte inputs
        // the sum cannot pass 255.
        c = (((256 - k) * c) >> 8) + k;
        m = (((256 - k) * m) >> 8) + k;
        y = (((256 - k) * y) >> 8) + k;
    }
    c = 255 - c;
    m = 255 - m;
    y = 255 - y;
    return m;
}

void rgbToCmykInt (int& r, int& g, int& b, int& percentageToBlack) noexcept
{
    int c = 255 - r, m = 255 - g, y = 255 - b;
    int k = 0;

    if (percentageToBlack != 0)
    {
        const int p = std::clamp (percentageToBlack, 0, 100);
        // (100, 150, 200) at 100 percent has inks 155, 105 and 55, so grey is 55. What remains is
        // stretched by 256 / 201 to 127, 63 and 0, which undoes the scaling in cmykToRgbInt up to
        // truncation.
        const int grey = std::min ({ c, m, y }) * p / 100;
        if (grey < 256)   // always so for inks of 0..255; guards the division
        {
            c = ((c - grey) * 256) / (256 - grey);
            m = ((m - grey) * 256) / (256 - grey);
            y = ((y - grey) * 256) / (256 - grey);
            k = grey;
        }
    }

    r = c;
    g = m;
    b = y;
    percentageToBlack = k;
}
