#pragma once

#include "core/system/SxSmartPtr.h"

#include <cstdint>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/** The three region maps a watercolour is painted from, each of the colour-ID
    image's size: the perceived brightness of the entry that claims each pixel (255
    where none does), that entry's ID (j + 1 for entry j, 0 for none) and the
    brightness as the second, differently roughened mask claims it (0 for none). */
struct WatercolourRegionMaps
{
    SxRef<SxImageAlphaByte> brightness;
    SxRef<SxImageAlphaByte> colourIds;
    SxRef<SxImageAlphaByte> secondBrightness;
};

/** How the regions are roughened. */
struct WatercolourInfuseSettings
{
    float edgeBlurRadius = 4.0f;   ///< pixels of the first blur of each region mask
    float toneSplit = 0.5f;        ///< 0: every entry claims brightness and colour; 1: only white ones do,
                                   ///< mid-dark entries then claim only the second brightness
    float seed = 0.0f;             ///< reaches the roughen programs as seed + 1
    bool fineSecondBlur = false;   ///< second blur of 1.75 instead of 2.75 document-scale pixels
    float scale = 1.0f;            ///< multiplies the document scale max(width, height) / 1024
};

/** Turns a colour-ID image (each pixel's alpha byte names palette entry ID - 1; 0
    none) and its palette (words A, R, G, B; only the colour is read) into the three
    region maps. Each entry in turn claims its region, with edges blurred and frayed
    against three noise maps of the image's size (roughen textures kept between calls
    and made again only for another size), later entries over earlier ones. Tiles of
    at most 3000 pixels (and 0.95 x (texture limit - 300)) carry 150 pixels of margin.
    Runs on the rendering thread under the render lock; acquires and releases the
    shared context itself. An image without pixels gives empty maps. */
WatercolourRegionMaps gpuWatercolorInfuse (const SxImageRgbaBytes& colourIds, const std::vector<std::uint32_t>& palette,
                                           const WatercolourInfuseSettings& settings);

/** The tile edge of the watercolour operations: (int) min(3000, (max(limit, 2048) -
    300) x 0.95) for the texture limit, lowered to the tile edge limit tests set. */
int watercolourTileEdge();

/** The perceived brightness of a colour word: sqrt(0.241 r^2 + 0.691 g^2 + 0.068 b^2)
    of its colour bytes / 255, in double precision. */
double perceivedColourBrightness (std::uint32_t colour) noexcept;
