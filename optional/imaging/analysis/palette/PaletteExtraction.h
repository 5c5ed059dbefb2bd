#pragma once

#include <cstdint>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/* Colour reduction of the image types through the colour quantiser (libimagequant).
   A palette is a vector of colour words (byte 0 alpha, then red, green, blue);
   palettes these operations return carry alpha 255.

   Every operation quantises with image gamma 0.45455, no quality limits (so it
   always yields a palette) and no opacity adjustment. The palette of an image 500
   pixels or more on a side is searched on a 250 x 250 copy (stretched, aspect not
   kept), so its cost does not grow with the photo; only remapping and write-back
   run over every pixel. Colour counts are kept to the quantiser's 2 .. 256 and
   speeds to 1 .. 10; an empty image gives an empty palette and is left alone. */

/** The palette of at most count colours of the image (read only), in the
    quantiser's order, or ordered by ascending R + G + B when sortByBrightness is
    set. A large image is sampled nearest-neighbour into its 250 x 250 copy. */
std::vector<std::uint32_t> extractImagePalette (const SxImageRgbaBytes& image, int count, bool sortByBrightness,
                                                int speed = 6);

/** Recolours the image in place to at most count colours (speed 6; a large image's
    palette comes from a bilinear 250 x 250 copy) and returns the palette used. Each
    pixel keeps its alpha and takes its entry's red, green and blue, with
    Floyd-Steinberg dithering when dither is set. When indexImage is given, its byte
    at the pixel's position (rows of its own width) gets the entry's index; positions
    outside the index image are not written. */
std::vector<std::uint32_t> quantizeImageColors (SxImageRgbaBytes& image, int count, bool dither,
                                                SxImageAlphaByte* indexImage = nullptr);

/** As quantizeImageColors without an index image, with the palette searched on
    paletteSource (read only): on a bilinear 250 x 250 copy of it when image is 500
    or more on a side, otherwise on a copy at its own size. */
std::vector<std::uint32_t> quantizeImageColorsFromSource (SxImageRgbaBytes& image, int count, bool dither,
                                                          const SxImageRgbaBytes& paletteSource);

/** Reduces the one-channel image to at most count grey levels: quantizeImageColors
    of its opaque grey copy, each byte becoming (R + G + B) / 3 of the result. */
void quantizeAlphaImage (SxImageAlphaByte& alphaImage, int count, bool dither);

/** Recolours the image in place with exactly the colours of the palette (its red,
    green and blue; every pixel keeps its alpha), Floyd-Steinberg dithered when
    dither is set. An empty palette leaves the image alone. */
void remapImageToPalette (SxImageRgbaBytes& image, const std::vector<std::uint32_t>& palette, bool dither);
