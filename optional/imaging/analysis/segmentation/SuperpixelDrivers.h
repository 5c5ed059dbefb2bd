#pragma once

#include "core/system/SxSmartPtr.h"

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;

/* Pictures and data from SEEDS superpixels (SEEDSRevisedMeanPixels). The drivers
   convert a copy of the image on the GPU, so they run where the shared GL context
   may be used. The driver configuration: bins 5, label window 1, block margin 0.1,
   spatial weight 0.25, 2 block passes per level and 4 pixel passes. */

/** A plain function that finishes the mean-colour picture; may be absent. */
using SuperpixelFinishing = void (*) (SxImageRgbaBytes&);

/** Paints every superpixel of a copy of the source with its mean colour, hands the
    copy to finish (when given), and with paletteSize above 1 snaps every pixel to
    the nearest colour of a palette of the source (extractImagePalette, speed 6,
    plus opaque white, brightest first; it replaces the caller's palette), the
    pixel's alpha becoming its palette index + 1 (modulo 256). The copy, resized
    nearest-neighbour to width x height (sizes below 1 keep its own), goes to
    result. The source is not changed. */
void posterizeBySuperpixels (const SxImageRgbaBytes& source, SxRef<SxImageRgbaBytes>& result, float width, float height,
                             std::vector<std::uint32_t>& palette, int superpixels, int paletteSize,
                             SuperpixelFinishing finish);

/** The superpixel labels of the image in the driver configuration, row after row. */
std::vector<std::int32_t> superpixelLabels (const SxImageRgbaBytes& image, int superpixels);

/** Recolours the image in place: every superpixel (renumbered by first appearance)
    in a colour of the runtime generator. */
void fillSuperpixelsWithRandomColours (SxImageRgbaBytes& image, int superpixels, int iterations, int bins,
                                       int smoothingRadius, float blockMargin, float spatialWeight);

/** Recolours the image in place: every superpixel with its mean colour. */
void fillSuperpixelsWithMeanColours (SxImageRgbaBytes& image, int superpixels, int iterations, int bins,
                                     int smoothingRadius, float blockMargin, float spatialWeight);
