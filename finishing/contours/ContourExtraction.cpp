/*
 * Produces the contour mask of a grey image with one of several edge detectors, and helps decide
 * when that has to be done again. A snapshot holds the settings a mask was made with, and
 * comparing it with the current settings looks only at the values the chosen detector uses. The
 * work size is chosen separately for painted strokes and for the rest. A later step can weaken a
 * stroke mask along the contours according to a luminance field.
 */
#include "finishing/contours/ContourExtraction.h"

#include "finishing/contours/ContourFields.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/system/RowBands.h"
#include "gpu/tiled/LineArt.h"
#include "imaging/masks/EdgeMasks.h"

#include <algorithm>
#include <cmath>

// Copies exactly the settings that contourSettingsChanged compares. A new setting that affects
// extraction has to be added here, in the comparison and in the extraction.
ContourSnapshot ContourSnapshot::of (const TrattoSettings& s) noexcept
{
    ContourSnapshot snapshot;
    snapshot.edgeType = s.edgeType;
    snapshot.detail = s.detail;
    snapshot.radius = s.radius;
    snapshot.extraDetail = s.extraDetail;
    snapshot.whitePoint = s.whitePoint;
    snapshot.thickness = s.thickness;
    snapshot.blobRemoval = s.blobRemoval;
    snapshot.smoothing = s.smoothing;
    snapshot.outlineSize = s.outlineSize;
    snapshot.tensorSmoothing = s.tensorSmoothing;
    return snapshot;
}

// Each case must list the settings its detector reads in extractContourMask. The image, its size
// and paintedStrokes are not compared, so the caller has to watch for changes in those.
bool contourSettingsChanged (const TrattoSettings& s, const ContourSnapshot& k) noexcept
{
    // Written as a negated equality so that a NaN counts as changed.
    const auto differs = [] (float a, float b) { return ! (a == b); };
    if (s.edgeType != k.edgeType)
        return true;
    switch (s.edgeType)
    {
        case 0:  return false;
        case 1:  return differs (s.detail, k.detail);
        case 2:  return differs (s.radius, k.radius) || differs (s.extraDetail, k.extraDetail);
        case 3:  return differs (s.radius, k.radius) || differs (s.whitePoint, k.whitePoint);
        case 4:  return differs (s.thickness, k.thickness);
        case 5:  return differs (s.detail, k.detail) || differs (s.blobRemoval, k.blobRemoval);
        case 6:  return differs (s.smoothing, k.smoothing) || differs (s.outlineSize, k.outlineSize)
                     || differs (s.tensorSmoothing, k.tensorSmoothing);
        // An unknown type is reported as changed every time.
        default: return true;
    }
}

void contourWorkSize (int sourceWidth, int sourceHeight, bool paintedStrokes, int& workWidth, int& workHeight) noexcept
{
    if (paintedStrokes)
        fitTo1024 (sourceWidth, sourceHeight, workWidth, workHeight);
    else
    {
        // An empty source still gets a work size of at least 1 x 1.
        workWidth = std::max (1, sourceWidth);
        workHeight = std::max (1, sourceHeight);
    }
}

void extractContourMask (const SxImageAlphaByte& grey, SxImageAlphaByte& mask, const TrattoSettings& settings,
                         bool paintedStrokes)
{
    // Scales the pixel radii with the longer side, relative to 1024: an image 2048 wide gets 2.
    // The lower limit of 0.1 takes effect below about 102 pixels.
    const float s = std::max (0.1f, (float) std::max (grey.width, grey.height) / 1024.0f);
    constexpr float fitSide = 1500.0f;
    bool inverted = true;

    switch (settings.edgeType)
    {
        case 0:
            sobelMagnitudeInto (grey, mask);
            break;
        case 2:
            // At a radius setting of 0.5 this is 16.5 pixels for a 1024 image and 33 for a 2048
            // one; the outer maximum keeps small images at 1 or more.
            divideByBlurredAlpha (grey, mask, std::max (1.0f, (settings.radius * 0.9f + 0.1f) * 30.0f * s),
                                  settings.extraDetail * 2.0f);
            break;
        case 3:
            adaptiveThresholdInto (grey, mask, std::max (0.5f, (settings.radius * 4.5f + 0.5f) * s), settings.whitePoint);
            break;
        case 4:
            sketchToneMask (grey, mask, std::max (1.0f, (settings.thickness * 4.5f + 0.5f) * s));
            break;
        case 5:
            // This detector, like the line art below, works in place, so the grey image is copied
            // first and stays unchanged.
            mask.copyPixelsFrom (grey);
            sketchOutlineMaskFit (mask, settings.detail, settings.blobRemoval, fitSide);
            break;
        case 6:
            mask.copyPixelsFrom (grey);
            makeLineArt (mask, 1.0f - settings.smoothing, settings.outlineSize * (paintedStrokes ? 3.5f : 4.0f),
                         settings.tensorSmoothing * 3.0f + 3.0f, false);
            // The line art is used as it comes; the other detectors' masks are inverted at the
            // end.
            inverted = false;
            break;
        // Handles type 1 and any unknown value.
        default:
            edgeStrengthMask (grey, mask, settings.detail, fitSide);
            break;
    }
    if (inverted)
        mask.invert();
}

void fadeLostEdges (const SxImageAlphaByte& contour, const FloatField& luminance, float lostEdges,
                    SxImageAlphaByte& strokeMask)
{
    const int W = contour.width, H = contour.height;
    // Contour and stroke mask share one index, so masks of different sizes are left untouched.
    if (strokeMask.width != W || strokeMask.height != H || contour.pixels == nullptr || strokeMask.pixels == nullptr)
        return;
    const float toFieldX = (float) luminance.width / (float) W, toFieldY = (float) luminance.height / (float) H;
    runRowBands (H, W, [&] (int y0, int y1)
    {
        for (int y = y0; y < y1; ++y)
        {
            // Maps pixel centres onto pixel centres. With a field a quarter of the mask's size,
            // row 2 lands at 2.5 * 0.25 - 0.5 = 0.125.
            const float v = ((float) y + 0.5f) * toFieldY - 0.5f;
            for (int x = 0; x < W; ++x)
            {
                const size_t i = (size_t) y * (size_t) W + (size_t) x;
                const int m = contour.pixels[i];
                // Without a contour the product is 0 whatever the factor, so the lookup is
                // skipped.
                if (m == 0)
                {
                    strokeMask.pixels[i] = 0;
                    continue;
                }
                const float u = ((float) x + 0.5f) * toFieldX - 0.5f;
                const float k = lostEdgeFactor (luminance, u, v, lostEdges);
                // Rounds to nearest, so 200 with a factor of 0.4 gives 80. The clamp keeps the
                // byte from wrapping should a factor exceed 1.
                strokeMask.pixels[i] = (std::uint8_t) std::clamp ((int) ((float) m * k + 0.5f), 0, 255);
            }
        }
    });
}
