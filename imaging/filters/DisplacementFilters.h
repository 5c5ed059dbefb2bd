#pragma once

#include <cstdint>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Placing one image on another, and displacing pixels by a texture. Placed
   rectangles are clipped to the target. */

/** Composites the source, resized to w x h (area average) when its size differs,
    over the target with its top-left corner at (x, y). */
void compositeRgbaAt (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, int w, int h, float x, float y);

/** Composites the colour over the target through the mask, resized to w x h when
    needed, placed at (x, y): coverage trunc(colour alpha / 255 * mask value). */
void compositeColourMaskAt (SxImageRgbaBytes& target, const SxImageAlphaByte& mask, std::uint32_t colour, int w, int h,
                            float x, float y);

/** Target = copy of the source; then every source pixel is written displaced along
    the texture's value c (0..1): by (sin(2 pi c), cos(2 pi c)) * c * strength. The
    texture is first resized by textureScale and tiled. */
void displaceByTexture (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, const SxImageAlphaByte& texture,
                        float textureScale, float strength);

/** displaceByTexture with the content bundle's canvas texture ("Oil_Effect_General",
    "Canvas") at scale amount * 0.15 + 2 and strength amount * 0.75, then a median of
    radius trunc(amount * 0.5 + 1). Without the texture the target is a plain copy. */
void canvasTextureDisplace (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float amount);
