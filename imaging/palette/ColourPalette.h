#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Colours of an image against a list of colours: swatch grids, nearest-colour
   replacement, ramp snapping, a five-colour gradient map, hue snapping and
   posterising. Colour words are in the pixel byte order of SxImageRgbaBytes
   (byte 0 alpha, then red, green, blue); hues are whole degrees 0..359. Every
   operation works in place and none reports failure. */

/** A list of colour words. */
using ColourList = std::vector<std::uint32_t>;

/** 0.3 R + 0.59 G + 0.11 B of a colour word, the order the palette sorts by. */
double paletteLuma (std::uint32_t colour) noexcept;

/** (0.3 dR)^2 + (0.59 dG)^2 + (0.11 dB)^2, truncated; alpha does not count. */
int paletteDistance (std::uint32_t a, std::uint32_t b) noexcept;

/** Sorts the list in place by ascending luma (an exchange sort: equal lumas keep
    the order the exchanges leave them in). */
void sortPaletteByLuma (ColourList& palette);

/** Fills the image with opaque black and draws the colours as a grid of equal
    cells, left to right, then top to bottom (rows = about the square root of the
    count). An empty list leaves only the black. */
void drawColourSwatchGrid (SxImageRgbaBytes& image, ColourList colours);

/** Replaces every pixel's whole word, alpha included, by the nearest palette entry
    (the first of equally near entries wins). With shouldSort the palette is first
    sorted in place by luma. An empty palette changes nothing. */
void replaceColorsWithPalette (SxImageRgbaBytes& image, ColourList& palette, bool shouldSort);

/** The same result, the top and bottom halves of the rows done by two workers. */
void replaceColorsThreaded (SxImageRgbaBytes& image, ColourList& palette, bool shouldSort);

/** Index of the nearest entry by paletteDistance (the first wins); 0 for an empty
    palette. */
int nearestPaletteIndex (const ColourList& palette, std::uint32_t colour) noexcept;

/** Index of the first entry equal to the colour in all four bytes, -1 when none. */
int findColourIndex (const ColourList& list, std::uint32_t colour) noexcept;

/** The distinct pixel words (all four bytes compared) in order of first
    appearance, rows top to bottom, pixels left to right. */
ColourList collectDistinctColours (const SxImageRgbaBytes& image);

/** Each of R, G, B becomes step * (value / bucket), bucket = 256 / levels and
    step = 255 / (levels - 1) (integer division), held to 255; alpha kept. Fewer
    than 2 levels change nothing. */
void posterize (SxImageRgbaBytes& image, int levels) noexcept;

/** The same on the one channel. */
void posterize (SxImageAlphaByte& image, int levels) noexcept;

/** Snaps each pixel onto the nearest point of the polyline through the palette
    colours (R, G, B space), then dithers each channel by up to +-1.5 with draws of
    the process-wide generator; alpha kept. A palette of fewer than two colours
    only dithers. */
void mapToPaletteRamp (SxImageRgbaBytes& image, const ColourList& palette);

/** Recolours the image from its sharpened grey levels along a ramp through the
    first five colours (alpha included). Fewer than five colours change nothing. */
void gradientMapFiveColours (SxImageRgbaBytes& image, const ColourList& colours);

/** The listed hue nearest to the hue on the colour circle (the first wins); the
    hue itself for an empty list. */
int nearestHue (const std::vector<int>& hues, int hue) noexcept;

/** Replaces each pixel's HSV hue by nearestHue, keeping saturation, value and
    alpha. An empty list changes nothing. */
void quantiseHues (const std::vector<int>& hues, SxImageRgbaBytes& image);

/** quantiseHues with the HSV hues of the palette's colours, in list order. */
void quantiseToPaletteHues (const ColourList& palette, SxImageRgbaBytes& image);

//==============================================================================
/** Worker that replaces the colours of one band image with a palette (no sort). */
class ReplaceColorsInImageThread : public juce::Thread
{
public:
    /** Borrows the band and the palette; both must outlive the thread. */
    ReplaceColorsInImageThread (SxImageRgbaBytes& band, const ColourList& palette);

    /** Joins the thread if it still runs. */
    ~ReplaceColorsInImageThread() override;

    /** Replaces the band's colours. */
    void run() override;

private:
    SxImageRgbaBytes& band;
    const ColourList& palette;

    JUCE_DECLARE_NON_COPYABLE (ReplaceColorsInImageThread)
};
