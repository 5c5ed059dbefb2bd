#pragma once

#include "core/geometry/PixelRect.h"

#include <cstdint>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/** The ten underpainting styles, in the order of the Underpainting Style list. */
enum class UnderpaintStyle
{
    softLight = 0, overlay, screen, multiply, colour, negative, difference, exclusive, subtract, divide
};

/** Blends the pigment colour with the source into the destination, per pixel inside
    the rectangle (truncated to integers, clipped to the source): each style first
    sets the destination pixel from the mask value, the pigment or the source, then
    lays its blended word over it (straight-alpha over). Destination and mask must
    be at least the source's size; other styles than 0..9 leave the destination. */
void underpaintBlend (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                      std::uint32_t colour, int style, const PixelRect& rect);
