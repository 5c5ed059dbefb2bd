#pragma once

#include "core/geometry/PixelRect.h"

#include <array>
#include <cstdint>

class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxLight;

/** Shading and lighting of images from 8-bit height images with one light given
    in degrees. The light is an SxLight of azimuth fraction (azimuth - 90) / 360 and
    elevation fraction elevation / 360 (of a quarter turn: 90 degrees gives 22.5),
    opaque white, strength 0.5. Normals come from a 3 x 3 height window whose
    columns run rightward from the pixel and shrink at the right edge; their z is
    2550 / t with t = max((max(W, H) / 1024 + 1) x 0.5 x depth x 0.4, 0.001). */

/** The light of the degree-based operations. */
SxLight embossLightFromDegrees (float azimuthDegrees, float elevationDegrees);

/** Fills the whole target with the source repeated at the factor: below 0.5 from a
    pre-scaled copy (bilinear), else sampled bilinearly at (x + ox) / s, wrapped.
    A factor that is not positive leaves the target alone. */
void tileScaledAlphaImage (SxImageAlphaByte& target, const SxImageAlphaByte& source, float factor,
                           float offsetX = 0.0f, float offsetY = 0.0f);

/** Writes the grey shade of the height image into the rectangle of the shade image
    (whole image, or the given one clipped to it): 128 + (n . L - Lz) x 127, so a flat
    area gives 128. A height image of another size, or a scale other than 1, is first
    tiled to the shade image's size. */
void shadeFromHeight (SxImageAlphaByte& shade, const SxImageAlphaByte& height, float scale,
                      float azimuthDegrees, float elevationDegrees, float depth, const PixelRect* rect = nullptr);

/** Adds a shade to the colour channels inside the rectangle (clipped to both
    images): each becomes sat(c + (shade - 127) x amount x 2); alpha stays. */
void applyShadeOffset (SxImageRgbaBytes& image, const SxImageAlphaByte& shade, float amount, const PixelRect* rect = nullptr);

/** Lights the colour image from the height image (tiled to its size as for
    shadeFromHeight) inside the rectangle (clipped to the image) with
    embossLightPixel; a mask value m lowers the amount to 1 - m / 255. */
void lightFromHeight (SxImageRgbaBytes& image, const SxImageAlphaByte& height, const SxImageAlphaByte* mask,
                      float scale, float azimuthDegrees, float elevationDegrees, float depth, float offset,
                      float highlight, const PixelRect* rect = nullptr);

/** Lights one pixel: with h = n . L / |n|, above Lz each colour channel gains
    offset x 255 + light colour x (h - Lz) x amount (plus the highlight term
    light colour x (h - Lz)^2 x 16 x highlight x amount), below it loses
    light colour x (Lz - h) x amount after the offset; alpha stays. */
void embossLightPixel (std::uint32_t& pixel, const std::array<float, 3>& normal, float amount, const SxLight& light,
                       float offset, float highlight);

/** Embosses the colour image by the texture tiled at the scale with integer
    arithmetic: each inner pixel's colour is scaled by the texture's shade there
    divided by sin(elevation) x 255. Images of three rows or fewer are unchanged. */
void embossImageFromTexture (SxImageRgbaBytes& image, const SxImageAlphaByte& texture, float textureScale,
                             float azimuthDegrees, float elevationDegrees, float depth, float darkLevel);
