#pragma once

#include "imaging/ColorModels.h"

#include <cstdint>

class SxImageRgbaBytes;

/* Integer HSL on a 255-unit hue circle (red 0, green 85, blue 170; 42.5 units per
   60 degrees) and the six-band hue/saturation/lightness adjustment. */

/** The unit value of one HSL-to-RGB channel on the 255-unit hue circle: m1
    rising to m2 over the first 42.5 units, m2 up to 127.5, falling back to m1 by
    170 and m1 beyond (a hue one turn out of 0 .. 255 is brought back once). */
double hslUnitOnWheel255 (double m1, double m2, double hue) noexcept;

/** One colour channel of the HSL-to-RGB conversion on the 255-unit hue circle:
    trunc(v * 255 + 0.5) with v interpolated between m1 and m2 by the hue. */
int hslValue255 (double m1, double m2, double hue) noexcept;

/** The same on the 360-degree hue circle (breakpoints 60, 180, 240); the colour
    models build it as hslHueToChannel. */
inline int hslValue360 (double m1, double m2, double hue) noexcept { return hslHueToChannel (m1, m2, hue); }

/** Settings and lookup tables of one hue/saturation/lightness adjustment with six
    feathered hue bands. Index 0 of each setting array is the master value added to
    every band; indexes 1..6 belong to the bands cut at the hues 21, 64, 106, 149,
    192 and 234. */
class HueSaturation
{
public:
    /** Hue shifts in degrees (master, then the six bands). */
    double hue[7] = {};
    /** Lightness changes in percent (master, then the six bands). */
    double lightness[7] = {};
    /** Saturation changes in percent (master, then the six bands). */
    double saturation[7] = {};
    /** How far neighbouring bands blend into each other, in percent. */
    double overlap = 0.0;

    /** Per band, the new hue for every hue 0..255. */
    int hueTransfer[6][256] = {};
    /** Per band, the new lightness for every lightness 0..255. */
    int lightnessTransfer[6][256] = {};
    /** Per band, the new saturation for every saturation 0..255. */
    int saturationTransfer[6][256] = {};

    /** Replaces red, green and blue (each 0..255) in place by hue, saturation and
        lightness on the 255-unit circle, each rounded to the nearest integer.
        (The colour models' rgbToHslInt is the 360-degree form.) */
    static void rgbToHslInt (int& red, int& green, int& blue) noexcept;

    /** Sets all 22 settings to 0. */
    void reset() noexcept;

    /** Fills the three tables from the settings. */
    void calculateTransfers() noexcept;

    /** Recomputes the tables, then maps every pixel of the source into the same
        position of the destination (alpha copied). The images must have the same
        size (otherwise nothing is done); they may be the same image. */
    void applyToImage (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination) noexcept;

    /** Maps one colour word in place with the tables as last computed. */
    void applyToPixel (std::uint32_t& pixel) const noexcept;
};

/** Changes the saturation of the source into the destination: amount -1 makes
    every pixel grey, 0 keeps the colours (up to the HSL round trip), 1 doubles the
    saturation. Source and destination may be the same image. */
void adjustSaturation (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float amount) noexcept;

/** The same adjustment for one colour word in place, through one process-wide
    adjustment rebuilt when the amount changes; one caller at a time. */
void adjustPixelSaturation (std::uint32_t& pixel, float amount) noexcept;
