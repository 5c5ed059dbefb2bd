#pragma once

#include "core/raster/SxImageRgbaBytes.h"

#include <cstdint>

/** The part of the signature's colour source that its dabs read: the signature colour
    with the photo's alpha, reduced by the area average. The source as a whole is
    width x height pixels; image holds its pixels left .. left + image->width - 1,
    top .. top + image->height - 1. */
struct SignatureColourSource
{
    SxRef<SxImageRgbaBytes> image;
    int left = 0, top = 0;        ///< where image's first pixel sits in the whole source
    int width = 0, height = 0;    ///< the whole source's size
    float f = 1.0f;               ///< image position * f = source position

    /** The source pixel a dab at image position (x, y) takes its colour from (positions
        clamped into the source); (x, y) must be one the source was made for. */
    std::uint32_t at (int x, int y) const noexcept;
};

/** The colour source of a W x H image for the dabs at image positions x0 .. x1,
    y0 .. y1 (a position on the image's border stands for every one beyond it): the
    colour with its alpha multiplied by the photo's (when a photo of that size is
    given), reduced by the area average to fw + 1 x fh + 1 pixels, fw x fh the size of
    (W - 1) x (H - 1) fitted into fitWidth x fitHeight; without a fitting size (either
    below 1) it stays at full size. Only the part those positions read is made, each
    pixel the same as in the source made whole. A null image when memory runs out. */
SignatureColourSource makeSignatureColourSource (const SxImageRgbaBytes* photo, std::uint32_t colour, int W, int H,
                                                 int fitWidth, int fitHeight, int x0, int y0, int x1, int y1);
