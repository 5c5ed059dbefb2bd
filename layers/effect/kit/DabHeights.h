#pragma once

#include "gpu/SpriteRenderer.h"

class SxImageAlphaByte;
class SpriteList;
class SpriteSheet;

/** The relief step of the painting effects: draws the dabs with a plain sprite renderer
    of the one sheet (sizes equalised when asked) into a fresh picture of the height
    image's size and writes the mean of its red, green and blue as the height. A fresh
    grey pass released after needs no such picture: its rows become heights strip by
    strip as they are read back. An empty list leaves the height alone. False when the
    picture cannot be made. */
bool drawDabHeights (SxImageAlphaByte& height, SpriteList& dabs, SpriteSheet& sheet,
                     const SpriteRenderOptions& options, bool equalizeSheetSizes);
