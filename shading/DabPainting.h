#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"

#include <cstdint>
#include <vector>

class SxBrush;
class SxCrackBrush;
class SxImageAlphaByte;
class SxImageAlphaFloat;
class SxImageRgbaBytes;
class SxStroke;

/** Stamping brush dabs and strokes into images on the CPU.

    The dab is the brush's image at the dab scale (w x h); its pixel (u, v) lands on
    target pixel (trunc(x - w/2) + u, trunc(y - h/2) + v). Only target pixels are
    written; nothing is stamped where the dab or the mask is 0. A mask (0 blocks,
    255 passes; none means 255) is read at the target's column and row, positions
    outside it reading 0. A brush whose dab can't be built stamps nothing. */

/** Paints the colour through the dab with coverage trunc(mul255(dab, mask) x
    pressure), straight-alpha over. A mask of another width than the target is
    sampled bilinearly at the target position times mask width / target width.
    With a clip rectangle only the target pixels inside it are painted (each as
    the whole dab paints it): dabs laid in order on separate row bands of one
    target give the bytes they give laid on the whole target. */
void paintBrushDabRgba (SxImageRgbaBytes& target, const SxImageAlphaByte* mask, const StrokePoint& point,
                        std::uint32_t colour, SxBrush& brush, float dabScale, const PixelRect* clip = nullptr);

/** Lowers the target's alpha by mul255(dab, mask) through the dab at scale 1;
    colour and pressure are not used. */
void eraseBrushDabRgba (SxImageRgbaBytes& target, const SxImageAlphaByte* mask, const StrokePoint& point, SxBrush& brush);

/** As paintBrushDabRgba with each pixel's colour taken from the source at the same
    position (0 outside it), limited to the clip rectangle (clipped to the target;
    none means the whole target). */
void paintBrushDabFromImage (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, const SxImageAlphaByte* mask,
                             const StrokePoint& point, SxBrush& brush, const PixelRect* clip, float dabScale);

/** Raises the target toward 255: value += trunc(a x (255 - value) / 255) with
    a = trunc(trunc(mul255(dab, mask) / 255 x strength) x pressure) (each kept to
    8 bits). Repeated dabs approach 255 and never pass it. */
void addBrushDab (SxImageAlphaByte& target, const SxImageAlphaByte* mask, const StrokePoint& point,
                  std::uint8_t strength, SxBrush& brush, float dabScale);

/** Lowers the target at dab scale 1: value = clamp(trunc(value - mul255(dab, mask)
    x strength x pressure), 0, 255). */
void subtractBrushDab (SxImageAlphaByte& target, const SxImageAlphaByte* mask, const StrokePoint& point,
                       SxBrush& brush, float strength);

/** Raises a height field toward 1 through the crack dab at scale 1:
    h += mul255(dab, mask) / 255 x strength x (1 - h). Pressure is not used. A clip
    rectangle limits the values written as it does for paintBrushDabRgba. */
void addCrackBrushDab (SxImageAlphaFloat& target, const SxImageAlphaByte* mask, const StrokePoint& point,
                       float strength, SxCrackBrush& brush, const PixelRect* clip = nullptr);

/** Draws every stroke's points as dabs of a round brush of the stroke's whole-pixel
    diameter (softness 0.5, opacity 1): erase strokes subtract with the opacity as
    strength, paint strokes add with strength trunc(opacity x 255) for opacities up
    to 1, else trunc(opacity) (held to 255). The brush is cached process-wide across
    strokes of equal diameter, so this runs on one thread at a time. */
void renderStrokes (SxImageAlphaByte& target, const std::vector<SxStroke>& strokes);

/** Copies the source into the target (the target's size; source pixels outside it
    read 0) with each alpha cut by the texture tiled at the scale: below the
    threshold t = trunc(255 - 255 x level) alpha becomes 0; at or above it, with the
    stretch flag, alpha is scaled by (v - t) / (255 - t), without it kept whole. */
void applyTextureToAlpha (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, const SxImageAlphaByte& texture,
                          float textureScale, float level, bool stretch);

/** Multiplies the target by the texture tiled at the scale: value = trunc(h / 255 x
    value x amount + (1 - amount) x value), where h is the texture value times
    (gain + 0.25) with the direct flag, else the texture through two
    brightness/contrast curves. Amount 0 leaves the target unchanged. */
void modulateAlphaByTexture (SxImageAlphaByte& target, const SxImageAlphaByte& texture, float textureScale,
                             float gain, bool direct, float amount);
