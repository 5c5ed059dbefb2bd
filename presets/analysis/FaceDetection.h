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

    The detector is cached per process and reused while the model path stays the
    same (only its threshold and input size change); it is not guarded by a lock,
    so calls must not overlap. Returns true when the detector ran (also with no
    face), false for a missing image or model file or when detection failed (the
    reason goes to standard output and, once, to the analysis log). */
bool detectFaces (const SxImageRgbaBytes* image, std::vector<PixelRect>& faces, float scoreThreshold,
                  float minimumWidthFraction, const juce::String& modelName);

/** The score threshold the recipe engine passes. */
inline constexpr float kRecipeFaceScoreThreshold = 0.8f;
/** The minimum face width the recipe engine passes, as a fraction of the image width. */
inline constexpr float kRecipeFaceMinimumWidth = 0.03f;

/** Drops the cached detector (tests only). */
void resetFaceDetectionCacheForTesting();

/** Number of detectors created since start (tests count the reuse of the cache). */
int getFaceDetectorCreationCount();
