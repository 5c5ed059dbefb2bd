#pragma once

#include <array>
#include <cstdint>

/** The part of a guide image (RGBA bytes of any size, stretched over the whole picture)
    that one window of a picture finished window by window reads, and where the window's
    texture coordinates fall in that part: xy times them plus zw.

    A guide of the picture's own size gives exactly the window's pixels, the coordinates
    unchanged, so its texels are read as one pass reads them; any other size gives the
    texels under the window with one beyond the filter's reach on each side. */
struct GuidePart
{
    int left = 0, top = 0, width = 0, height = 0;
    std::array<float, 4> place { 1.0f, 1.0f, 0.0f, 0.0f };

    /** The part of an imageWidth x imageHeight guide under the window at (left, top) of
        size width x height in a pictureWidth x pictureHeight picture. Empty (width 0)
        for a guide or a picture without pixels or a window outside the picture. */
    static GuidePart under (int imageWidth, int imageHeight, int left, int top, int width, int height,
                                  int pictureWidth, int pictureHeight);

    /** A new texture (LINEAR, CLAMP_TO_EDGE) on the texture unit holding the part of the
        guide, whose rows are imageWidth texels of four bytes; left bound there. 0 for an
        empty part or where the GL refuses the texture. */
    unsigned int upload (const uint8_t* imageBytes, int imageWidth, int unit) const;
};
