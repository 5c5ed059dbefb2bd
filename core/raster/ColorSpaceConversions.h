#pragma once

// Per-colour conversions between RGB and the usual colour models. Every function
// writes three outputs (by reference, in order) from three inputs. RGB is 0 … 1
// (gamma-encoded where a name says sRGB), hues are degrees in 0 … 360 on output,
// XYZ is relative to white Y = 1, L* is 0 … 100. The CIE conversions use the D65
// white (0.950456, 1, 1.088754). No conversion clamps its inputs or reports errors.

/** sRGB (gamma-encoded) to CIE XYZ. */
void srgbToXyz (float& X, float& Y, float& Z, float R, float G, float B);
/** CIE XYZ to CIE L*a*b*. */
void xyzToLab (float& L, float& a, float& b, float X, float Y, float Z);
/** CIE XYZ to sRGB; a negative linear channel lifts all three instead of clipping. */
void xyzToSrgb (float& R, float& G, float& B, float X, float Y, float Z);
/** CIE L*a*b* to CIE XYZ. */
void labToXyz (float& X, float& Y, float& Z, float L, float a, float b);
/** CIE XYZ to CIE L*u*v*. */
void xyzToLuv (float& L, float& u, float& v, float X, float Y, float Z);
/** CIE L*u*v* to CIE XYZ. */
void luvToXyz (float& X, float& Y, float& Z, float L, float u, float v);
/** CIE XYZ to L*, chroma and hue angle. */
void xyzToLch (float& L, float& C, float& h, float X, float Y, float Z);
/** L*, chroma and hue angle to CIE XYZ. */
void lchToXyz (float& X, float& Y, float& Z, float L, float C, float h);
/** CIE XYZ to the CAT02 cone space. */
void xyzToCat02Lms (float& L, float& M, float& S, float X, float Y, float Z);
/** The CAT02 cone space to CIE XYZ. */
void cat02LmsToXyz (float& X, float& Y, float& Z, float L, float M, float S);

/** sRGB to CIE L*a*b*. */
void srgbToLab (float& L, float& a, float& b, float R, float G, float B);
/** sRGB to CIE L*u*v*. */
void srgbToLuv (float& L, float& u, float& v, float R, float G, float B);
/** sRGB to L*, chroma, hue. */
void srgbToLch (float& L, float& C, float& h, float R, float G, float B);
/** sRGB to the CAT02 cone space. */
void srgbToCat02Lms (float& L, float& M, float& S, float R, float G, float B);
/** CIE L*a*b* to sRGB. */
void labToSrgb (float& R, float& G, float& B, float L, float a, float b);
/** CIE L*u*v* to sRGB. */
void luvToSrgb (float& R, float& G, float& B, float L, float u, float v);
/** L*, chroma, hue to sRGB. */
void lchToSrgb (float& R, float& G, float& B, float L, float C, float h);
/** The CAT02 cone space to sRGB. */
void cat02LmsToSrgb (float& R, float& G, float& B, float L, float M, float S);

/** RGB to the PAL luma/chroma model. */
void rgbToYuv (float& Y, float& U, float& V, float R, float G, float B);
/** The PAL luma/chroma model to RGB. */
void yuvToRgb (float& R, float& G, float& B, float Y, float U, float V);
/** RGB to BT.601 studio-range Y'CbCr (Y 16 … 235). */
void rgbToYCbCr (float& Y, float& Cb, float& Cr, float R, float G, float B);
/** BT.601 studio-range Y'CbCr to RGB. */
void yCbCrToRgb (float& R, float& G, float& B, float Y, float Cb, float Cr);
/** RGB to full-range JFIF YCbCr scaled to 0 … 1. */
void rgbToJpegYCbCr (float& Y, float& Cb, float& Cr, float R, float G, float B);
/** Full-range JFIF YCbCr (0 … 1) to RGB. */
void jpegYCbCrToRgb (float& R, float& G, float& B, float Y, float Cb, float Cr);
/** RGB to Y'PbPr. */
void rgbToYPbPr (float& Y, float& Pb, float& Pr, float R, float G, float B);
/** Y'PbPr to RGB. */
void yPbPrToRgb (float& R, float& G, float& B, float Y, float Pb, float Pr);
/** RGB to the SECAM Y'DbDr model. */
void rgbToYDbDr (float& Y, float& Db, float& Dr, float R, float G, float B);
/** The SECAM Y'DbDr model to RGB. */
void yDbDrToRgb (float& R, float& G, float& B, float Y, float Db, float Dr);
/** RGB to the NTSC YIQ model. */
void rgbToYiq (float& Y, float& I, float& Q, float R, float G, float B);
/** The NTSC YIQ model to RGB. */
void yiqToRgb (float& R, float& G, float& B, float Y, float I, float Q);

/** RGB to hue, saturation, value. */
void rgbToHsv (float& H, float& S, float& V, float R, float G, float B);
/** Hue, saturation, value to RGB (any hue angle). */
void hsvToRgb (float& R, float& G, float& B, float H, float S, float V);
/** RGB to hue, saturation, lightness. */
void rgbToHsl (float& H, float& S, float& L, float R, float G, float B);
/** Hue, saturation, lightness to RGB. */
void hslToRgb (float& R, float& G, float& B, float H, float S, float L);
/** RGB to hue, saturation, intensity. */
void rgbToHsi (float& H, float& S, float& I, float R, float G, float B);
/** Hue, saturation, intensity to RGB. */
void hsiToRgb (float& R, float& G, float& B, float H, float S, float I);
