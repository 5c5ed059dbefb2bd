#pragma once

#include <juce_core/juce_core.h>

class SxImageRgbaBytes;

/* Paper reliefs: the picture lit from the upper left (azimuth -45, elevation 55
   degrees) by a height image made of two paper textures of the content bundle
   (entries "<prefix>1" .. "<prefix>4" of the given group), mixed by an amount
   drawn from the seed. Missing textures leave the picture unchanged. */

/** Lights the picture by two textures of the prefix, each texture's top-left
    fraction stretched over the picture; depth strength * 45 + 10. */
void applyPaperRelief (SxImageRgbaBytes& image, int seed, float strength, const juce::String& group,
                       const juce::String& prefix, float textureFraction);

/** Lights the picture by its own sharpened, inverted grey mixed with two "Gouche"
    papers (toward the paper by 0.35 with shouldMixTexture, else 0.65); depth
    (strength * 45 + 15) * amount, highlight 0.35. */
void applyGouacheRelief (SxImageRgbaBytes& image, int seed, float strength, float amount, const juce::String& group,
                         bool shouldMixTexture, float textureFraction);

/** Lights the picture by two "Realism-" canvases; depth strength * 50 * amount,
    highlight 0.35. */
void applyRealismRelief (SxImageRgbaBytes& image, int seed, float strength, float amount, const juce::String& group);
