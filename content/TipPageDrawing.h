#pragma once

#include "content/ContentPixels.h"

#include <cstdint>

/** The three selective-mask tip pages: a painted sample photo on the left that
    shows the step (brush strokes, a generated mask, the inverted mask) with the
    mask tinted blue, and the step's title and a few lines of text on the right. */
namespace TipPageDrawing
{
    /** Page 1, 2 or 3 at the size (the pages are 1360 x 954). */
    RgbaPixels maskTipPage (int width, int height, int page, std::uint32_t seed);
}
