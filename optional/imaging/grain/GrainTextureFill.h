#pragma once

class SxImageAlphaByte;

/* Paper grain repeated over alpha images. */

/** Fills every pixel of the destination with the texture repeated at the scale s from
    the offset (ox, oy) in destination pixels: pixel (x, y) takes the texture at
    ((x + ox) / s, (y + oy) / s), wrapped around the texture's size. From s = 0.5 up the
    texture is sampled bilinearly there; below it the texture is first drawn down to
    trunc(width × s) × trunc(height × s) pixels (at least 1 × 1) and repeated pixel for
    pixel. A texture without pixels leaves the destination as it was. */
void fillAlphaWithRepeatedTexture (SxImageAlphaByte& destination, const SxImageAlphaByte& texture, float s,
                                   long long ox, long long oy);

/** Fills the destination with the content bundle's paper grain ("GrainF_t"), repeated
    at 675 × scale / grain width (so a grain 675 pixels wide repeats at its own size
    for scale 1) and shifted by offsetCount whole grain sizes. False, with the
    destination unchanged, when the bundle holds no grain. */
bool fillAlphaWithGrainTexture (SxImageAlphaByte& destination, int offsetCount, float scale);

/** The bundle group and entry of the paper grain. */
namespace GrainTexture
{
    inline constexpr const char* group = "Generic_Shared_Content";
    inline constexpr const char* entry = "GrainF_t";
}
