#pragma once

#include <cstdint>

class SxImageGray16;
class SxImageRgbaBytes;

/* The last stage of the adaptive histogram equalisation: the equalised luminance
   held in an accumulator (units of 1/128 grey level about 127.5) becomes the
   destination's colours. Each source pixel keeps its colour and takes the new
   luminance N = clamp((a + 16320) / 128, 0, 255) by one of nine colour modes:
   0 to 3 keep the chromaticity in an XYZ-like space (0 and 1 desaturate toward the
   white point where the luminance can't be shown, 2 and 3 cap the luminance), 4 is
   grey, 5 to 8 scale the chroma about the luminance (7 and 8 also pull bright
   pixels toward grey), and 1, 3, 6 and 8 blend dark pixels toward grey. Modes above
   8 keep the source colour. Grey and near-black source pixels always become
   (N, N, N). Alpha is never written.

   Grey outputs write the equalised grey itself: 8-bit as R = G = B, two-byte into a
   16-bit grey image (and its high byte as R = G = B). The clipping diagnostic shows
   where the 8-bit grey clips: 0 below the scale, 255 above it, 128 inside it. */

/** Fits the chromaticity (x, y) at luminance L into the displayable range. Returns 0
    when the chromaticity was not changed (L may have been lowered to the largest
    displayable luminance when desaturation is not allowed); otherwise the incoming L
    minus that largest luminance, with (x, y) moved toward the white point (0.3128,
    0.329) until the limiting channel reaches 255 (to the white point and L = 255
    when L is 255 or more). */
int fitChromaticityToGamut (float& x, float& y, int& L, bool allowDesaturation) noexcept;

/** The colour of one source pixel (R, G, B) at the accumulator value a, stored as a
    colour word with the given alpha. */
std::uint32_t equalisedColour (int red, int green, int blue, int accumulator, int colourMode, std::uint8_t alpha) noexcept;

/** Writes R, G and B of every destination pixel from the accumulator (one value per
    pixel, row-major) and the source's colours. Destination and source have one size;
    they may be the same image. */
void writeEqualisedImage (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const std::int32_t* accumulator,
                          int colourMode) noexcept;

/** The 8-bit equalised grey of an accumulator value: 0 below -16320, 255 from 16448
    on, else (a + 16320) >> 7. */
int equalisedGrey (int accumulator) noexcept;

/** The two-byte equalised grey, 256 x (127.5 + a / 128): 0 below -16320, 65535 from
    16448 on, else 2a + 32640. */
int equalisedWideGrey (int accumulator) noexcept;

/** The clipping diagnostic of an accumulator value: 0 where the 8-bit grey clips at
    black (a < -16320), 255 where it clips at white (a >= 16448), 128 elsewhere. */
int equalisationClipping (int accumulator) noexcept;

/** How the writer turns the accumulator into the output. */
struct EqualisationOutputOptions
{
    int greyInputOutput = 0;          /**< 0 colour output by colourMode; otherwise grey output. */
    bool wideOutput = false;          /**< Grey output in two bytes. */
    bool clippingDiagnostic = false;  /**< Grey output shows clipping instead (not with wideOutput). */
    int colourMode = 0;               /**< Colour restoration mode of colour output. */
};

/** Writes the output for every pixel: colour output as the four-argument writer;
    grey output as R = G = B of the destination (two-byte: the high byte) and, with
    wideOutput, every two-byte value into wideGrey when it is given and has the
    destination's size. With the clipping diagnostic (and no wideOutput) the grey is
    the clipping map. Alpha is never written. */
void writeEqualisedImage (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const std::int32_t* accumulator,
                          const EqualisationOutputOptions& options, SxImageGray16* wideGrey = nullptr) noexcept;
