#pragma once

/* Whole-number conversions between RGB and the HSV, HSL and CMYK models, used
   pixel by pixel by the filters. Channels travel as int through references; RGB,
   saturation, value, lightness and inks are 0..255, hues are degrees. Nothing
   allocates and nothing fails. round() below rounds half away from zero. */

/** RGB to HSV in place: R becomes the hue (0..359; a hue that rounds to 360 is 0),
    G the saturation and B the value. */
void rgbToHsvInt (int& redToHue, int& greenToSaturation, int& blueToValue) noexcept;

/** HSV to RGB in place: hue (360 counts as 0) becomes R, saturation G, value B.
    A hue below 0 or above 360 leaves all three unchanged. */
void hsvToRgbInt (int& hueToRed, int& saturationToGreen, int& valueToBlue) noexcept;

/** RGB to HSL in place: R becomes the hue (0..360, not folded), G the saturation and
    B the lightness, each int(x + 0.5). Returns the lightness. */
int rgbToHslInt (int& redToHue, int& greenToSaturation, int& blueToLightness) noexcept;

/** HSL to RGB in place: hue (degrees) becomes R, saturation G, lightness B. */
void hslToRgbInt (int& hueToRed, int& saturationToGreen, int& lightnessToBlue) noexcept;

/** The HSL lightness round((max + min) / 2) of an RGB colour. */
int rgbLightness (int red, int green, int blue) noexcept;

/** CMYK to RGB in place (K is read only): with K > 0 each ink X first becomes
    ((256 - K) * X >> 8) + K; then R = 255 - C, G = 255 - M, B = 255 - Y.
    Returns the new G. */
int cmykToRgbInt (int& cyanToRed, int& magentaToGreen, int& yellowToBlue, int black) noexcept;

/** RGB to CMYK in place with under-colour removal: percentage (clamped to 0..100)
    in, K out. A percentage of 0 gives plain inverted inks and K = 0. */
void rgbToCmykInt (int& redToCyan, int& greenToMagenta, int& blueToYellow, int& percentageToBlack) noexcept;

/** One HSL channel from the two HSL levels m1, m2 at a hue in degrees (folded once
    into 0..360): int(v * 255 + 0.5) with v interpolated by the hue's sector. */
int hslHueToChannel (double m1, double m2, double hue) noexcept;
