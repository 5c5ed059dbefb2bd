#pragma once

class SxImageAlphaByte;
class SxImageRgbaBytes;

/* The pencil tone of a photo: the grey image divided by its blurred copy (so dark
   lines stand out of flat areas whatever their brightness), inverted and lifted,
   softened and optionally faded by a mask. Dark strokes come out light on a dark
   ground: the tone says how much graphite goes where. */

/** The values of a pencil tone. */
struct PencilToneSettings
{
    float radius = 10.0f;       /**< Radius of the blur the grey image is divided by. */
    float strength = 0.5f;      /**< Kept for callers; the tone does not depend on it. */
    float blurRadius = 0.0f;    /**< Softening of the finished tone (0 or less: none). */
    float level = 0.5f;         /**< Levels curve control of the divided image (curve level * 0.5 - 0.1). */
};

/** Writes the pencil tone of the grey source into the target: divideByBlurredAlpha
    (radius, level), inverted, brightness 0.4 and contrast 0.985, blurred by the blur
    radius when above 0, each value then scaled to trunc(mask / 255 * value) when a
    mask is given. Source, target and mask must have one size; otherwise the target
    is left as it was. The source may be the target. */
void pencilToneAlpha (const SxImageAlphaByte& source, SxImageAlphaByte& target, const SxImageAlphaByte* mask,
                      const PencilToneSettings& settings);

/** The pencil tone of the RGBA source (its grey: the mean of R, G and B) stored into
    the RGBA target as opaque grey. Unequal sizes leave the target as it was. */
void pencilToneRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, const SxImageAlphaByte* mask,
                     const PencilToneSettings& settings);

/** The pencil tone of the RGBA source written into an alpha image. Unequal sizes
    leave the target as it was. */
void pencilToneToAlpha (const SxImageRgbaBytes& source, SxImageAlphaByte& target, const SxImageAlphaByte* mask,
                        const PencilToneSettings& settings);
