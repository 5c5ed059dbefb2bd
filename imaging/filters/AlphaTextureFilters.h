#pragma once

#include <juce_core/juce_core.h>

class SxImageAlphaByte;

/* Texture and tone filters of one-channel images. */

/** Every value through the dark-peak curve: a steep rise to 193 over 0..19, a fall
    to 128 over 20..49, and 128 from 50 on. */
void darkPeakCurve (SxImageAlphaByte& image) noexcept;

/** The dark-peak curve, then the content bundle's "Fibers" texture of the group
    (stretched to the image) darkens values below 128 and lifts those above it,
    then a strength other than 1 scales every value. Without the texture the image
    is left unchanged. */
void applyFibreTexture (SxImageAlphaByte& image, const juce::String& group, float strength);

/** Target = the narrow Gaussian blur (radius r, 1..20) less the wide one (r + 2),
    negative values 0, stretched so that the largest becomes 255. */
void bandPassAlpha (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius);
