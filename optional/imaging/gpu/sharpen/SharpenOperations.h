#pragma once

class SxImageRgbaBytes;

/* Unsharp masks on the GPU: the image plus (image - Gaussian blur of radius r) x
   intensity, clamped to 0..1. Tiles by rule t1; an image that fits one tile goes up
   without copies. All run under the render lock; an image without pixels is left as
   it is. */

/** The same intensity on red, green and blue; margin 2 r. */
void gpuUnsharpMask (SxImageRgbaBytes& image, float radius, float intensity);

/** Per channel of the Lab image (lightness, a, b), each with its own intensity; margin
    2 r (the reach of the blur, as in the RGB form). */
void gpuUnsharpMaskLab (SxImageRgbaBytes& image, float radius, float lightness, float a, float b);

/** What the flow-smooth sharpen does, in chain order. */
struct FlowSmoothSharpenSettings
{
    float smoothingLength = 0.0f;   ///< streamline length along the tensor guide, pixels at document scale 1
    float motionLength = 0.0f;      ///< motion-blur length
    float motionAngle = 0.0f;       ///< motion-blur angle (as the motion-blur node takes it)
    float rgbRadius = 0.0f;         ///< blur radius of the RGB unsharp mask
    float rgbIntensity = 0.0f;      ///< intensity of the RGB unsharp mask
    float lightnessRadius = 0.0f;   ///< blur radius of the lightness unsharp mask
    float lightnessIntensity = 0.0f;///< intensity of the lightness unsharp mask
    float docScale = 1.0f;          ///< document scale
};

/** Smooths the source along the tensor guide (any size, laid over the image), motion-
    blurs it, sharpens it in RGB and its lightness in Lab, into the destination (same
    size as the source; nothing happens otherwise). Margin flowSmoothSharpenMargin. */
void gpuFlowSmoothSharpen (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageRgbaBytes& tensor,
                           const FlowSmoothSharpenSettings& settings);

/** The margin the flow-smooth sharpen grows its tiles by: 2.1 x the longest of the
    motion length, the two radii and the smoothing length x docScale, and at least the
    reaches of its stages added up (2 x each), so that tiles meet without seams. */
int flowSmoothSharpenMargin (const FlowSmoothSharpenSettings& settings);
