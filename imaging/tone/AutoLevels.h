#pragma once

#include "core/geometry/PixelRect.h"

#include <optional>
#include <vector>

class SxImageRgbaBytes;

/** Levels on R, G, B of the pixels with alpha above 0 inside the rectangle (clipped;
    the whole image when none): black, white, gamma control and amount as
    makeLevelsTable takes them. */
void levelsRgba (SxImageRgbaBytes& image, int black, int white, float gammaControl, float amount,
                 std::optional<PixelRect> rect = std::nullopt) noexcept;

/** The brightness histogram of the image drawn at 100 x 100 (nearest): 256 bins of
    trunc((R + G + B) / 3) over the pixels that are not transparent, scaled so that
    the bins count pixels of 10000 opaque ones (all 0 for a transparent image). */
std::vector<int> brightnessHistogram (const SxImageRgbaBytes& image);

/** Levels from the histogram: white = the highest bin above 10, black = the lowest
    bin of 10 or more, gamma control (white - black) * 0.5 / 255. */
void autoLevels (SxImageRgbaBytes& image, float amount, std::optional<PixelRect> rect = std::nullopt);
