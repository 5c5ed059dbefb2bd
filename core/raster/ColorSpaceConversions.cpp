/*
 * Converts single colours between RGB and other colour models, taking three floats by value and
 * writing three through references, so a caller may pass the same variables as input and output.
 * The CIE models and the cone space meet at XYZ, and throughXyz chains two conversions there to
 * give the direct sRGB forms. The luma/chroma models are plain matrices run by multiply, some with
 * an offset added or removed around it. HSV and HSL share one hue calculation and one sector
 * table, while HSI does its own trigonometry. Nothing is kept between calls, and the constants are
 * read-only.
 */
#include "core/raster/ColorSpaceConversions.h"

#include <algorithm>
#include <cmath>

namespace
{
// D65 white and its L*u*v* chromaticity.
const double whiteX = 0.950456;
// White Y is 1, so it has no constant and the Lab code uses Y undivided.
const double whiteZ = 1.088754;
// Follows from the white above: 4 * 0.950456 / (0.950456 + 15 + 3 * 1.088754) = 3.801824 /
// 19.216718 = 0.19784, and whiteV is 9 / 19.216718 = 0.46834. A change of white has to change all
// four values together.
const double whiteU = 0.19783940212891712;
const double whiteV = 0.46834220078579497;
const double pi = 3.14159265358979323846;

// CIE 1976 transfer curve and its inverse, in double.
double cieF (double t)
{
    // The straight part replaces the cube root near zero, where its slope would grow without
    // limit, and also takes negative t. Both parts give 0.2068966 at the threshold, so the curve
    // has no step.
    return t >= 0.0088564516790356311 ? std::cbrt (t) : 7.7870370370370372 * t + 0.13793103448275862;
}

double cieFInverse (double s)
{
    // The breakpoint is the value cieF reaches at its own threshold, and 0.1284185 is 1 /
    // 7.787037. Changing a constant in one function without the other breaks the round trip.
    return s >= 0.20689655172413793 ? s * s * s : (s - 0.13793103448275862) * 0.12841854934601665;
}

// The Lab curve as the sRGB path runs it: single-precision cube root, linear part in double.
float labF (float t)
{
    // Comparing in double keeps the threshold at full precision. Negative values fall to the
    // linear part, so the power below never sees a negative base, which would give NaN.
    if ((double) t >= 0.0088564516790356311)
        return std::pow (t, 0.33333334f);
    return (float) (7.7870370370370372 * (double) t + 0.13793103448275862);
}

float srgbLinearise (float c)
{
    // The linear part covers dark and negative values, the power the rest: 0.5 becomes (0.555 /
    // 1.055) ^ 2.4, about 0.214. The threshold divided by 12.92 is 0.0031307, the one srgbEncode
    // uses for the way back.
    const double d = c;
    return (float) (d <= 0.040448236277107599 ? d / 12.92 : std::pow ((d + 0.055) / 1.055, 2.4));
}

float srgbEncode (float c)
{
    // Values at or below the threshold, negative ones included, stay linear so that the power gets
    // a positive base.
    if ((double) c <= 0.0031306684425005883)
        return (float) (12.92 * (double) c);
    // The power runs in single precision with 1 / 2.4 as its exponent, and only the scale and
    // offset are in double; 0.214 comes back as about 0.5.
    return (float) (1.055 * (double) std::pow (c, 0.41666666f) - 0.055);
}

// The six hue sectors shared by the HSV and HSL forms: chroma c, lowest channel m.
void hueSectorsToRgb (float& R, float& G, float& B, float H, float c, float m)
{
    // Wraps the hue into one turn and counts it in sixths. For H = -30 the floor is -1, giving 330
    // and h = 5.5.
    const float h = (H - std::floor (H / 360.0f) * 360.0f) / 60.0f;
    const float top = c + m;
    // An infinite or NaN hue gives black. The test has to come before the switch, because
    // converting such a value to int is undefined.
    if (! std::isfinite (h))
    {
        R = G = B = 0.0f;
        return;
    }
    // The middle channel rises and falls in alternate sectors. For h = 5.5 the inner term is 5.5 -
    // 4 - 1 = 0.5, so x lies halfway between m and top.
    const float x = c * (1.0f - std::fabs (h - 2.0f * std::floor (h / 2.0f) - 1.0f)) + m;
    switch ((int) h)
    {
        case 0:  R = top; G = x;   B = m;   break;
        case 1:  R = x;   G = top; B = m;   break;
        case 2:  R = m;   G = top; B = x;   break;
        case 3:  R = m;   G = x;   B = top; break;
        case 4:  R = x;   G = m;   B = top; break;
        case 5:  R = top; G = m;   B = x;   break;
        default: R = G = B = 0.0f;          break;
    }
}

// Hue of the HSV and HSL forms (degrees); 0 for a grey.
float hexconeHue (float R, float G, float B, float mx, float d)
{
    // Needs d above 0, as each branch divides by it; both callers return early for greys. Ties go
    // to the earlier test, so yellow (1, 1, 0) counts as red-led and gives 1 * 60 = 60. The added
    // 6 keeps hues just below red positive: (1, 0, 0.5) gives -0.5 + 6 = 5.5, or 330 degrees.
    float h;
    if (mx == R)
        h = (G - B) / d + (G < B ? 6.0f : 0.0f);
    else if (mx == G)
        h = (B - R) / d + 2.0f;
    else
        h = (R - G) / d + 4.0f;
    return 60.0f * h;
}

// The rows of a 3 × 3 matrix times (x, y, z), summed left to right in double and
// each rounded to float.
using Matrix3 = double[3][3];

// The inputs are doubles so that a caller can remove an offset without first rounding to float, as
// yCbCrToRgb and jpegYCbCrToRgb do.
void multiply (const Matrix3& m, float& first, float& second, float& third, double x, double y, double z)
{
    first = (float) (m[0][0] * x + m[0][1] * y + m[0][2] * z);
    second = (float) (m[1][0] * x + m[1][1] * y + m[1][2] * z);
    third = (float) (m[2][0] * x + m[2][1] * y + m[2][2] * z);
}

// Full-range Y'PbPr to RGB, shared by the plain and the JFIF (offset) forms.
constexpr Matrix3 yPbPrToRgbMatrix { {  0.9999999999991468, -1.2188941887145875e-6, 1.401999588656144 },
                                     {  0.9999997591050251, -0.34413567816504304,  -0.7141364933164679 },
                                     {  1.0000012404000462,  1.772000066072304,     2.1453384174593273e-6 } };

// A conversion that writes three values from three.
using Conversion = void (*) (float&, float&, float&, float, float, float);

// Two conversions one after the other, through the XYZ values between them.
template <Conversion toXyz, Conversion fromXyz>
void throughXyz (float& first, float& second, float& third, float a, float b, float c)
{
    // The middle values are floats, so the result equals calling the two public conversions in
    // turn.
    float X, Y, Z;
    toXyz (X, Y, Z, a, b, c);
    fromXyz (first, second, third, X, Y, Z);
}
} // namespace

//==============================================================================
void srgbToXyz (float& X, float& Y, float& Z, float R, float G, float B)
{
    // The matrix holds for linear light, hence the decoding of each channel first. A row's sum is
    // what R = G = B = 1 gives: about 0.9505, 1.0000 and 1.0890.
    static constexpr Matrix3 m { { 0.41239558896741424,  0.35758343076371479, 0.18049264738170157 },
                                 { 0.21258623078559555,  0.71517030370341084, 0.072200498643336233 },
                                 { 0.019297215491746945, 0.11918386458084854, 0.9504971251315798 } };
    multiply (m, X, Y, Z, srgbLinearise (R), srgbLinearise (G), srgbLinearise (B));
}

void xyzToLab (float& L, float& a, float& b, float X, float Y, float Z)
{
    // Dividing by the white makes the three ratios equal for a neutral colour, and then a and b
    // below come out as 0.
    const float xr = (float) ((double) X / whiteX);
    const float zr = (float) ((double) Z / whiteZ);
    const float fx = labF (xr), fy = labF (Y), fz = labF (zr);
    // Y = 0 gives fy = 0.137931 and L = 0, Y = 1 gives 100, and Y = 0.18 gives about 49.5.
    L = 116.0f * fy - 16.0f;
    a = (fx - fy) * 500.0f;
    b = (fy - fz) * 200.0f;
}

void xyzToSrgb (float& R, float& G, float& B, float X, float Y, float Z)
{
    // These coefficients are rounded to four decimals, so a trip through srgbToXyz and back is
    // close but not bit-exact.
    static constexpr Matrix3 m { {  3.2406, -1.5372, -0.4986 },
                                 { -0.9689,  1.8758,  0.0415 },
                                 {  0.0557, -0.2040,  1.0570 } };
    float r, g, b;
    multiply (m, r, g, b, X, Y, Z);
    const float lowest = std::min ({ r, g, b });
    // Subtracting the lowest value brings it to 0 and keeps the differences: (-0.1, 0.4, 0.2)
    // becomes (0, 0.5, 0.3). This has to happen in linear light, before encoding. There is no
    // upper limit, so results above 1 are possible.
    if (lowest < 0.0f)
    {
        r -= lowest;
        g -= lowest;
        b -= lowest;
    }
    R = srgbEncode (r);
    G = srgbEncode (g);
    B = srgbEncode (b);
}

void labToXyz (float& X, float& Y, float& Z, float L, float a, float b)
{
    // Undoes the three formulas of xyzToLab, lightness first because the other two are offsets
    // from fy. L = 100 with a = b = 0 gives 1 for all three, and so the white itself.
    const float fy = (L + 16.0f) / 116.0f;
    const float fx = fy + a / 500.0f;
    const float fz = fy - b / 200.0f;
    X = (float) (whiteX * cieFInverse (fx));
    Y = (float) cieFInverse (fy);
    Z = (float) (whiteZ * cieFInverse (fz));
}

void xyzToLuv (float& L, float& u, float& v, float X, float Y, float Z)
{
    const double x = X, y = Y, z = Z;
    const double d = x + 15.0 * y + 3.0 * z;
    // Black has d = 0, and the guard avoids 0 / 0. The chromaticity chosen there hardly matters,
    // as l is about 0 and scales both u and v.
    const double up = d > 0.0 ? 4.0 * x / d : 0.0;
    const double vp = d > 0.0 ? 9.0 * y / d : 0.0;
    const double l = 116.0 * cieF (y) - 16.0;
    L = (float) l;
    // Measuring from the white's chromaticity makes u and v 0 for a colour with the white's
    // proportions, whatever its lightness.
    u = (float) (13.0 * l * (up - whiteU));
    v = (float) (13.0 * l * (vp - whiteV));
}

void luvToXyz (float& X, float& Y, float& Z, float L, float u, float v)
{
    const double y = cieFInverse (((double) L + 16.0) / 116.0);
    double us = u, vs = v;
    // At L = 0 the division is skipped. y is then about 0 and scales X and Z, so the result is
    // still black.
    if (L != 0.0f)
    {
        us /= L;
        vs /= L;
    }
    const double up = us / 13.0 + whiteU;
    const double vp = vs / 13.0 + whiteV;
    // Solves the two chromaticity formulas of xyzToLuv for X and Z. The denominator there equals
    // 9y / vp, which gives X directly and Z after taking off X and 15y and dividing by 3.
    X = (float) (y * 9.0 * up / (4.0 * vp));
    Y = (float) y;
    Z = (float) (y * ((3.0 - 0.75 * up) / vp - 5.0));
}

void xyzToLch (float& L, float& C, float& h, float X, float Y, float Z)
{
    float a, b;
    xyzToLab (L, a, b, X, Y, Z);
    C = std::sqrt (a * a + b * b);
    double angle = std::atan2 ((double) b, (double) a) * 180.0 / pi;
    // atan2 answers in -180 to 180, so the lower half is moved up a turn: a = 0, b = -10 gives -90
    // and then 270.
    if (angle < 0.0)
        angle += 360.0;
    h = (float) angle;
}

void lchToXyz (float& X, float& Y, float& Z, float L, float C, float h)
{
    // Any angle works here, as sine and cosine repeat each turn: C = 10, h = 270 gives a near 0
    // and b = -10.
    const double radians = (double) h * pi / 180.0;
    const float a = (float) ((double) C * std::cos (radians));
    const float b = (float) ((double) C * std::sin (radians));
    labToXyz (X, Y, Z, L, a, b);
}

void xyzToCat02Lms (float& L, float& M, float& S, float X, float Y, float Z)
{
    // Each row sums to 1, so X = Y = Z = 1 maps to L = M = S = 1. The matrix in cat02LmsToXyz is
    // the inverse and has to change with this one.
    static constexpr Matrix3 m { {  0.7328, 0.4296, -0.1624 },
                                 { -0.7036, 1.6975,  0.0061 },
                                 {  0.0030, 0.0136,  0.9834 } };
    multiply (m, L, M, S, X, Y, Z);
}

void cat02LmsToXyz (float& X, float& Y, float& Z, float L, float M, float S)
{
    static constexpr Matrix3 m { {  1.096123820835514, -0.278869000218287, 0.182745179382773 },
                                 {  0.454369041975359,  0.473533154307412, 0.072097803717229 },
                                 { -0.009627608738429, -0.005698031216113, 1.015325639954543 } };
    multiply (m, X, Y, Z, L, M, S);
}

//==============================================================================
void srgbToLab (float& L, float& a, float& b, float R, float G, float B)      { throughXyz<srgbToXyz, xyzToLab> (L, a, b, R, G, B); }
// Lightness here comes from the double-precision cieF, while the Lab and LCh routes use labF, so
// the last digits of L can differ between them.
void srgbToLuv (float& L, float& u, float& v, float R, float G, float B)      { throughXyz<srgbToXyz, xyzToLuv> (L, u, v, R, G, B); }
void srgbToLch (float& L, float& C, float& h, float R, float G, float B)      { throughXyz<srgbToXyz, xyzToLch> (L, C, h, R, G, B); }
void srgbToCat02Lms (float& L, float& M, float& S, float R, float G, float B) { throughXyz<srgbToXyz, xyzToCat02Lms> (L, M, S, R, G, B); }
// This and the three below end in xyzToSrgb, so colours with a negative linear channel are lifted
// there.
void labToSrgb (float& R, float& G, float& B, float L, float a, float b)      { throughXyz<labToXyz, xyzToSrgb> (R, G, B, L, a, b); }
void luvToSrgb (float& R, float& G, float& B, float L, float u, float v)      { throughXyz<luvToXyz, xyzToSrgb> (R, G, B, L, u, v); }
void lchToSrgb (float& R, float& G, float& B, float L, float C, float h)      { throughXyz<lchToXyz, xyzToSrgb> (R, G, B, L, C, h); }
void cat02LmsToSrgb (float& R, float& G, float& B, float L, float M, float S) { throughXyz<cat02LmsToXyz, xyzToSrgb> (R, G, B, L, M, S); }

//==============================================================================
void rgbToYuv (float& Y, float& U, float& V, float R, float G, float B)
{
    // The first row sums to 1 and the other two to 0, so a grey keeps its value as Y and has U = V
    // = 0.
    static constexpr Matrix3 m { {  0.299,  0.587,  0.114 },
                                 { -0.147, -0.289,  0.436 },
                                 {  0.615, -0.515, -0.100 } };
    multiply (m, Y, U, V, R, G, B);
}

void yuvToRgb (float& R, float& G, float& B, float Y, float U, float V)
{
    // The column of ones adds Y equally to all channels, so zero chroma returns a grey.
    static constexpr Matrix3 m { { 1.0, -0.00003945707070708279,  1.139827967171717 },
                                 { 1.0, -0.39461016414141414,    -0.5805003156565657 },
                                 { 1.0,  2.0319996843434343,     -0.0004813762626262513 } };
    multiply (m, R, G, B, Y, U, V);
}

void rgbToYCbCr (float& Y, float& Cb, float& Cr, float R, float G, float B)
{
    const double r = R, g = G, b = B;
    // RGB of 0 to 1 goes in and byte-scale numbers come out, as unrounded floats. The weights sum
    // to 219, so white gives 16 + 219 = 235, and the chroma weights sum to 0, which leaves greys
    // at 128.
    Y = (float) (16.0 + 65.481 * r + 128.553 * g + 24.966 * b);
    Cb = (float) (128.0 - 37.797 * r - 74.203 * g + 112.0 * b);
    Cr = (float) (128.0 + 112.0 * r - 93.786 * g - 18.214 * b);
}

void yCbCrToRgb (float& R, float& G, float& B, float Y, float Cb, float Cr)
{
    static constexpr Matrix3 m { { 1.0,  1.1808799897946416e-9,   0.006258928969943936 },
                                 { 1.0, -0.0015363236860449021,  -0.003188110949655707 },
                                 { 1.0,  0.007910716233554741,    1.1977497040190077e-8 } };
    // Offsets come off in double before the matrix. The factor is 1 / 219, so Y = 235 gives 1; the
    // chroma scale is already in the matrix, where Cr = 240 adds 112 * 0.0062589 = 0.701 to R.
    multiply (m, R, G, B, ((double) Y - 16.0) * 0.004566210045662101, (double) Cb - 128.0, (double) Cr - 128.0);
}

void rgbToYPbPr (float& Y, float& Pb, float& Pr, float R, float G, float B)
{
    static constexpr Matrix3 m { {  0.299,     0.587,     0.114 },
                                 { -0.1687367, -0.331264,  0.5 },
                                 {  0.5,      -0.418688, -0.081312 } };
    multiply (m, Y, Pb, Pr, R, G, B);
}

void yPbPrToRgb (float& R, float& G, float& B, float Y, float Pb, float Pr)
{
    multiply (yPbPrToRgbMatrix, R, G, B, Y, Pb, Pr);
}

void rgbToJpegYCbCr (float& Y, float& Cb, float& Cr, float R, float G, float B)
{
    // The half added afterwards moves chroma from -0.5 to 0.5 into 0 to 1, with greys at 0.5.
    rgbToYPbPr (Y, Cb, Cr, R, G, B);
    Cb += 0.5f;
    Cr += 0.5f;
}

void jpegYCbCrToRgb (float& R, float& G, float& B, float Y, float Cb, float Cr)
{
    // Goes to the shared matrix directly, since yPbPrToRgb takes floats and would round the
    // shifted chroma first.
    multiply (yPbPrToRgbMatrix, R, G, B, Y, (double) Cb - 0.5, (double) Cr - 0.5);
}

void rgbToYDbDr (float& Y, float& Db, float& Dr, float R, float G, float B)
{
    // Dr has a negative red weight, so pure red gives -1.333. The inverse matches this with a
    // negative Dr weight in its R row.
    static constexpr Matrix3 m { {  0.299, 0.587, 0.114 },
                                 { -0.450, -0.883, 1.333 },
                                 { -1.333, 1.116, 0.217 } };
    multiply (m, Y, Db, Dr, R, G, B);
}

void yDbDrToRgb (float& R, float& G, float& B, float Y, float Db, float Dr)
{
    static constexpr Matrix3 m { { 1.0,  9.2303716147657e-5,   -0.5259126306618653 },
                                 { 1.0, -0.12913289889050927,   0.26789932820759876 },
                                 { 1.0,  0.6646790599789548,   -7.9202543533108e-5 } };
    multiply (m, R, G, B, Y, Db, Dr);
}

void rgbToYiq (float& Y, float& I, float& Q, float R, float G, float B)
{
    static constexpr Matrix3 m { { 0.299,     0.587,     0.114 },
                                 { 0.595716, -0.274453, -0.321263 },
                                 { 0.211456, -0.522591,  0.311135 } };
    multiply (m, Y, I, Q, R, G, B);
}

void yiqToRgb (float& R, float& G, float& B, float Y, float I, float Q)
{
    static constexpr Matrix3 m { { 1.0,  0.9562957197589482,   0.6210244164652611 },
                                 { 1.0, -0.27212209931851045, -0.647380596825695 },
                                 { 1.0, -1.1069890167364902,   1.7046149983646481 } };
    multiply (m, R, G, B, Y, I, Q);
}

//==============================================================================
void rgbToHsv (float& H, float& S, float& V, float R, float G, float B)
{
    const float mx = std::max ({ R, G, B });
    const float mn = std::min ({ R, G, B });
    const float d = mx - mn;
    V = mx;
    // Greys leave here because the hue calculation divides by d. Written as a negation, the test
    // also catches a NaN difference.
    if (! (d > 0.0f))
    {
        H = S = 0.0f;
        return;
    }
    H = hexconeHue (R, G, B, mx, d);
    // For (1, 0.5, 0), d is 1, giving hue 30, S = 1 and V = 1.
    S = d / mx;
}

void hsvToRgb (float& R, float& G, float& B, float H, float S, float V)
{
    // V - c is the lowest channel, so the highest one comes out as V again.
    const float c = S * V;
    hueSectorsToRgb (R, G, B, H, c, V - c);
}

void rgbToHsl (float& H, float& S, float& L, float R, float G, float B)
{
    const float mx = std::max ({ R, G, B });
    const float mn = std::min ({ R, G, B });
    const float d = mx - mn;
    L = (mx + mn) / 2.0f;
    if (! (d > 0.0f))
    {
        H = S = 0.0f;
        return;
    }
    H = hexconeHue (R, G, B, mx, d);
    // Divides by the largest spread possible at this lightness. (1, 0.5, 0.5) has L = 0.75 and d =
    // 0.5, so S = 0.5 / 0.5 = 1. With channels in 0 to 1 and d above 0, neither divisor can be 0.
    S = L <= 0.5f ? d / (2.0f * L) : d / (2.0f - 2.0f * L);
}

void hslToRgb (float& R, float& G, float& B, float H, float S, float L)
{
    // Turns S back into the spread: L = 0.75, S = 1 gives c = 0.5 and a lowest channel of 0.75 -
    // 0.25 = 0.5.
    const float c = (L <= 0.5f ? 2.0f * L : 2.0f - 2.0f * L) * S;
    hueSectorsToRgb (R, G, B, H, c, L - c / 2.0f);
}

void rgbToHsi (float& H, float& S, float& I, float R, float G, float B)
{
    const double r = R, g = G, b = B;
    const double i = (r + g + b) / 3.0;
    I = (float) i;
    // Black has no mean to divide by, so hue and saturation are set to 0.
    if (! (i > 0.0))
    {
        H = S = 0.0f;
        return;
    }
    S = (float) (1.0 - std::min ({ r, g, b }) / i);
    // The hue is a true angle in the colour plane, not the piecewise-linear one of HSV and HSL.
    // For (1, 0.5, 0) it is atan2 (0.433, 0.75), or 30 degrees, with S = 1 and I = 0.5.
    double h = std::atan2 (0.866025403784439 * (g - b), (2.0 * r - g - b) * 0.5) * 57.29577951308232;
    if (h < 0.0)
        h += 360.0;
    H = (float) h;
}

void hsiToRgb (float& R, float& G, float& B, float H, float S, float I)
{
    const double h = (double) H - std::floor ((double) H / 360.0) * 360.0;
    const double i = I, s = S, toRadians = pi / 180.0;
    // Solves one 120-degree sector: first is the lowest channel, next the leading one, and third
    // whatever keeps the mean at i. The angle stays within 0 to 120, so the dividing cosine is at
    // least 0.5. Hue 30, S = 1, I = 0.5 gives 0, 1 and 0.5.
    auto sectorChannels = [&] (double angle, double& first, double& next, double& third)
    {
        first = i * (1.0 - s);
        next = i * (1.0 + s * std::cos (angle * toRadians) / std::cos ((60.0 - angle) * toRadians));
        third = 3.0 * i - first - next;
    };
    double r, g, b;
    // Each sector passes the channels in rotated order, so one formula serves all three. Results
    // may exceed 1: H = 0, S = 1, I = 1 gives R = 3.
    if (h < 120.0)
        sectorChannels (h, b, r, g);
    else if (h < 240.0)
        sectorChannels (h - 120.0, r, g, b);
    else
        sectorChannels (h - 240.0, g, b, r);
    R = (float) r;
    G = (float) g;
    B = (float) b;
}
