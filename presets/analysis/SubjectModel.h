#pragma once

#include <juce_core/juce_core.h>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/** Runs the subject (salient-object) model on the photo and writes its
    probability map, scaled to 0..255 by its own minimum and maximum, into the mask.

    The model sees the photo at 320 x 320 (RGB, ImageNet mean and deviation); its
    first output plane is scaled back to the photo's size. The mask must have the
    photo's size. The network is loaded on first use and kept while the model path
    stays the same; one lock guards it and the whole run.

    Returns true when the mask was written. On false (no photo or mask, a mask of
    another size, no model file, a file refused or failing, an output that is not a
    plane) the mask keeps its content; the reason goes, once, to the analysis log
    and, for a failure while loading or running, to standard output. */
bool runSalientObjectModel (const SxImageRgbaBytes* image, SxImageAlphaByte* mask, const juce::String& modelName);

/** Turns a probability mask into a trimap: 255 (sure subject) where the value is
    at least high, else 128 (sure background) where it is at most low, else 0
    (undecided). Nothing happens when an image is missing, the sizes differ or the
    height is not positive. */
void thresholdToTrimap (const SxImageAlphaByte* probability, SxImageAlphaByte* trimap, int high, int low);

/** The thresholds of the automatic subject selection. */
inline constexpr int kTrimapHigh = 170;
inline constexpr int kTrimapLow = 40;

/** Drops the cached network (tests only). */
void resetSubjectModelCacheForTesting();
