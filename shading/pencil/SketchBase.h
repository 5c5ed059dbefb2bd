#pragma once

#include "core/system/SxSmartPtr.h"

class SxImageAlphaByte;
class SxImageRgbaBytes;

/* The sketch base: a photo flattened onto mid-grey, oil-painted with a mask-shaped
   kernel at a working size, and the pencil outline mask of that filtered picture,
   both brought back to the photo's size. */

/** The values of prepareSketchBase. */
struct SketchBaseSettings
{
    float lineWeight = 0.5f;           /**< 0..1: heavier lines trace less detail. */
    float outlineGain = 0.5f;          /**< 0..1: strength of the outline edges. */
    float crispness = 0.5f;            /**< 0..1: a smaller filter kernel and less scatter. */
    float scatter = 0.0f;              /**< Scatter distance of the outline (times 1 - crispness). */
    bool shouldUseWorkingSize = true;  /**< Work at 1500 pixels across (else at the photo's own width). */
};

/** Replaces the image by its filtered copy and returns its outline mask (a new image
    of the image's size, owned by the caller; dark on flat areas, light on lines).
    Transparent parts of the image become mid-grey. The mask shapes the
    weighted-mask filter's kernel and may have any size. An image without pixels
    is left alone and gives null. */
SxRef<SxImageAlphaByte> prepareSketchBase (SxImageRgbaBytes& image, const SxImageAlphaByte& mask,
                                           const SketchBaseSettings& settings);
