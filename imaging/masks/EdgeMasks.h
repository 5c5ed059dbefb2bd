#pragma once

class SxImageAlphaByte;
class SxImageRgbaBytes;

/* Grey-mask operations that turn a photograph's grey image into contour and line
   masks: Sobel edges, the edge-strength and pencil-outline masks (worked at a
   size fitted to a given side so their cost does not grow with the photo),
   division by the blurred image and adaptive thresholds.
   Grey values run from 0 (black) to 255 (white). Where an operation needs two
   images of one size and gets images of unequal sizes, it leaves the target as
   it was. A radius that is not a number blurs as a radius below 1 (a copy). */

/** The working size of a w x h image fitted to the side S: the image rectangle
    fitted centred into (0, 0, S - 1, S - 1), f = fitted width / w, and the size
    trunc(w f) x trunc(h f): S wide for a landscape image, about S high for a
    portrait one (f comes from the fitted width); small images are enlarged. */
void fittedWorkingSize (int width, int height, int side, int& workingWidth, int& workingHeight);

/** target = Sobel edge magnitude min(|gx| + |gy|, 255) of the image, 0 on the
    one-pixel border. The image may be the target. */
void sobelMagnitudeInto (const SxImageAlphaByte& image, SxImageAlphaByte& target);

/** The Sobel magnitude of each of red, green and blue separately; the target's
    alpha bytes are not written. The source may be the target. */
void sobelMagnitudeRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target);

/** Edge mask at the working size fitted to size: Sobel edges amplified by
    gain * 5, blurred by max(working side) / (size * 0.93) * 1.5, drawn back into
    the target (bilinear). A size below 1 leaves the target as it was. */
void edgeStrengthMask (const SxImageAlphaByte& source, SxImageAlphaByte& target, float gain, float size);

/** The pencil outline mask. Overwrites the source with its median-filtered copy
    (inverted unless keepPolarity); the target receives the amplified, contrasted and
    softened Sobel edges of it, lifted by the blurred dark band of the original
    when shading is above 0. Source and target must be different images of one size. */
void sketchOutlineMask (SxImageAlphaByte& source, SxImageAlphaByte& target, float gain, float detail, float shading,
                        bool keepPolarity, float scale);

/** sketchOutlineMask on a copy of the image at the working size fitted to size,
    drawn back over the whole image. A size below 1 leaves the image as it was. */
void sketchOutlineMaskFit (SxImageAlphaByte& image, float gain, float detail, float size);

/** The sketch tone of the source into the target with detail 1 and light share 0.25. */
void sketchToneMask (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius);

/** Local contrast normalisation: target = min(1, source / blurred source) * 255
    (0 where both are 0, 255 where only the blur is 0), then levels from 120 to 255
    with the curve value curve * 0.5 - 0.1. */
void divideByBlurredAlpha (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius, float curve);

/** divideByBlurredAlpha with the same source, target, radius and curve; the two
    middle values are not used. */
void divideByBlurredAlphaForwarder (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius,
                                    float unused1, float unused2, float curve);

/** target = 0 where the blurred image minus the margin (1 - sensitivity) * 12.75
    (sensitivity kept to 0..1; not a number counts as 0) exceeds the pixel, else 255.
    The image may be the target. */
void adaptiveThresholdInto (const SxImageAlphaByte& image, SxImageAlphaByte& target, float radius, float sensitivity);

/** The adaptive threshold of the luminance 0.218 R + 0.718 G + 0.064 B of the
    source against that of its blur: R = G = B = 0 or 255, alpha the source's. */
void adaptiveThresholdRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius, float sensitivity);
