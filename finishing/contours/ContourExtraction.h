#pragma once

#include "finishing/contours/TrattoSettings.h"

class FloatField;
class SxImageAlphaByte;

/** The extractions that turn a photo's grey image into a contour mask. */
enum class ContourEdgeType
{
    sobel = 0,            ///< Sobel gradient magnitude, inverted
    edgeStrength = 1,     ///< amplified, softened edges at a fitted size, inverted (also any unknown value)
    dividedByBlur = 2,    ///< the image over its blur (dark lines), inverted
    adaptiveThreshold = 3,///< darker than the local mean, inverted
    tone = 4,             ///< the sketch tone (dark areas), inverted
    pencilOutline = 5,    ///< the pencil outline at a fitted size, inverted
    lineArt = 6           ///< flow-smoothed line drawing (lines 255)
};

/** The settings a contour mask was built with: the edge type (-1 = none yet) and the
    nine values that shape it, each -1 when unset. */
struct ContourSnapshot
{
    int edgeType = -1;
    float detail = -1.0f, radius = -1.0f, extraDetail = -1.0f, whitePoint = -1.0f, thickness = -1.0f,
          blobRemoval = -1.0f, smoothing = -1.0f, outlineSize = -1.0f, tensorSmoothing = -1.0f;

    /** The snapshot of the settings. */
    static ContourSnapshot of (const TrattoSettings& s) noexcept;
};

/** Whether the settings differ from the snapshot in a value that matters for their
    edge type: type 0 never, 1 detail, 2 radius or extra detail, 3 radius or white
    point, 4 thickness, 5 detail or blob removal, 6 smoothing, outline size or tensor
    smoothing; an edge type other than the snapshot's, or outside 0..6, always.
    Values compare exactly (a NaN counts as changed). */
bool contourSettingsChanged (const TrattoSettings& settings, const ContourSnapshot& snapshot) noexcept;

/** The size the contour mask is worked at: the source's size, or in the painted-
    stroke style its 1024 fitted size. */
void contourWorkSize (int sourceWidth, int sourceHeight, bool paintedStrokes, int& workWidth, int& workHeight) noexcept;

/** Fills the mask (the grey image's size) from the grey image by the settings' edge
    type; 255 means full ink. The line art uses the shared GL context: the caller
    holds the render lock. */
void extractContourMask (const SxImageAlphaByte& grey, SxImageAlphaByte& mask, const TrattoSettings& settings,
                         bool paintedStrokes);

/** The ink style's lost-edge fade: stroke = int(contour x k + 0.5) where k is the
    lost-edge factor of the luminance field (a 1024 fitted field of the photo) at the
    pixel's centre mapped into it; 0 where the contour is 0. Both masks have one size. */
void fadeLostEdges (const SxImageAlphaByte& contour, const FloatField& luminance, float lostEdges,
                    SxImageAlphaByte& strokeMask);
