#pragma once

#include "core/geometry/PixelRect.h"

#include <cstdint>

class SxImageRgbaBytes;

/** Fills and outlines a rectangle (rounded when cornerSize > 0) through the
    framework's 2-D renderer on a premultiplied copy of the image, then writes
    every pixel back un-premultiplied. */
void drawRectangle (SxImageRgbaBytes& image, const PixelRect& rect, std::uint32_t fillColour,
                    std::uint32_t outlineColour, float cornerSize, float lineThickness);
