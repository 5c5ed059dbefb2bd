#pragma once

#include "core/geometry/PixelRect.h"

#include <juce_core/juce_core.h>

#include <vector>

class SxImageRgbaBytes;

/** Detects faces for the recipe engine. The list is always emptied first, then
    receives one rectangle per accepted face (score at least the threshold, width at
    least minimumWidthFraction of the image width) in the detector's order, in
    pixels of the image, inclusive and clipped to it. The detector runs on the
    image scaled to at most 640 pixels on its longer side.

    The detector is the named model when its file is beside the program and reads.
    Without it the frontal-face cascade serves (ModelFiles::faceCascadePath: beside
    the program, else the system's): its faces count with kCascadeFaceScore, come
    from the top down, and the log says once that the cascade stands in.

    The detector (and the cascade) is cached per process and reused while its file
    stays the same (only the model's threshold and input size change); it is not
    guarded by a lock, so calls must not overlap. Returns true when a detector ran
    (also with no face), false for a missing image, when neither the model nor the
    cascade can be had, or when detection failed (the reason goes to standard output
    and, once, to the analysis log). */
bool detectFaces (const SxImageRgbaBytes* image, std::vector<PixelRect>& faces, float scoreThreshold,
                  float minimumWidthFraction, const juce::String& modelName);

/** The score threshold the recipe engine passes. */
inline constexpr float kRecipeFaceScoreThreshold = 0.8f;
/** The minimum face width the recipe engine passes, as a fraction of the image width. */
inline constexpr float kRecipeFaceMinimumWidth = 0.03f;
/** The score a face of the cascade counts with. The cascade has no score of its
    own; its faces are rectangles, and the recipe engine counts a detected rectangle
    as 0.8, so they pass thresholds up to 0.8 (the recipe engine's among them). */
inline constexpr float kCascadeFaceScore = 0.8f;

/** Drops the cached detector and cascade (tests only). */
void resetFaceDetectionCacheForTesting();

/** Number of detectors and cascades created since start (tests count the reuse of
    the cache). */
int getFaceDetectorCreationCount();
