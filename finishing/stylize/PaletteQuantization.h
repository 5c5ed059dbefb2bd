#pragma once

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;

/* Recolouring an RGBA image with the colours of an editable palette: the whole
   render of the stylized colour layer's "Custom Color Palette" mode. Colour words
   hold alpha in their low byte, then red, green, blue (PackedArgb). */

/** A colour in OpenCV's 8-bit CIELAB encoding: L on 0..255 (L* x 255 / 100), a and
    b as the 8-bit values minus 128. */
struct LabColour
{
    float L = 0.0f; /**< Lightness on the 8-bit scale. */
    float a = 0.0f; /**< Green-red axis, centred on 0. */
    float b = 0.0f; /**< Blue-yellow axis, centred on 0. */
};

/** The most palette entries the quantisation and the layer use. */
constexpr int kMaxPaletteEntries = 27;

/** The layer's reference palette: red (255, 24, 32), yellow (255, 232, 0), blue
    (0, 144, 255), white (255, 255, 255) and dark blue (17, 20, 124), alpha 255. */
std::vector<std::uint32_t> defaultStylizedPalette();

/** The Lab colour of every entry, in order (alpha is not looked at). */
std::vector<LabColour> paletteToLab (const std::vector<std::uint32_t>& colours);

/** The index of the entry nearest to lab by ((dL x 100 / 255)^2 + da^2 + db^2); the
    first of equal distances wins; 0 for an empty list. */
int nearestLabIndex (const LabColour& lab, const std::vector<LabColour>& list) noexcept;

/** Recolours the image in place with the palette by the strength (kept to at most 1):
    the active palette is the first 27 entries with non-zero alpha. With six or more
    active colours each opaque pixel moves toward its nearest palette colour in Lab;
    with one to five, the pixel's tone and hue class (red, yellow, blue, white, dark)
    picks the palette colour nearest to that class's reference colour. Pixels with
    alpha 0 are untouched, alpha is never changed. Nothing happens for an empty
    image or active palette, or a strength that is not a positive finite number. */
void quantizeToPalette (SxImageRgbaBytes& image, const std::vector<std::uint32_t>& palette, float strength);

/** The tone and hue class quantizeToPalette gives a pixel with one to five palette
    colours: 0 red, 1 yellow, 2 blue, 3 white, 4 dark. */
int paletteToneClass (std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept;
