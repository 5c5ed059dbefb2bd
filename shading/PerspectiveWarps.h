#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"

#include <cstdint>

class SxImageAlphaByte;
class SxImageAlphaFloat;
class SxImageRgbaBytes;
class SxMaterial;

/* Perspective warps that move every pixel away from a centre by the height under
   it (the relief seen from above its centre), and drop shadows of alpha shapes. */

/** Warps the image in place about the field's centre with amount material scale x
    material perspective (bilinear sampling of an unwarped copy). */
void perspectiveWarpImage (SxImageRgbaBytes& image, const SxImageAlphaFloat& field, const SxMaterial& material);

/** Warps the rows of the band (inclusive, clipped to the target) of the target from
    the source about the centre, amount max side / 1024 x material perspective. */
void perspectiveWarpRows (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, const SxImageAlphaFloat& field,
                          const SxMaterial& material, const StrokePoint& centre, const PixelRect& band);

/** perspectiveWarpRows over the whole image, its rows split between up to three
    worker threads and the caller by the processor count; the result is the same as
    with one thread. */
void perspectiveWarpImageThreaded (SxImageRgbaBytes& image, const SxImageAlphaFloat& field, const SxMaterial& material,
                                   const StrokePoint& centre);

/** Lays the blurred shape (radius r, moved by the offset) in the colour over the image;
    with a rectangle only the shadow of that part of the shape (widened by 1.25 r). */
void drawShapeShadow (SxImageRgbaBytes& image, const SxImageAlphaByte& shape, std::uint32_t colour, float radius,
                      float offsetX, float offsetY, const PixelRect* rect);

/** Puts the blurred, shifted shadow of the image's own alpha in the colour behind it. */
void dropShadowBehind (SxImageRgbaBytes& image, std::uint32_t colour, float radius, float offsetX, float offsetY);

/** Lays the blurred mask, placed at the position and moved by the offset, in the
    colour over the image. */
void drawMaskShadow (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, std::uint32_t colour, float radius,
                     float offsetX, float offsetY, float positionX, float positionY);
