#pragma once

#include <juce_core/juce_core.h>

class SxImageAlphaByte;
class SxLight;
class SxShading;

/** The relief textures (bundle group "Generic_Shared_Content"), six styles. */
namespace ReliefTextures
{
    constexpr int count = 6;
    /** The bundle group the relief textures are read from. */
    inline constexpr const char* group = "Generic_Shared_Content";
}

/** The style's bundle file name: a negative style gives the first, one above 5 the sixth. */
juce::String reliefTextureFileName (int style);
/** The style's display name (the style clamped to 0..5). */
juce::String reliefTextureDisplayName (int style);
/** The style's scale factor (1.0 for a negative style, the sixth's above 5). */
float reliefTextureScale (int style);

/** The relief lighting values of a light: azimuth and elevation in degrees and the
    light and shadow adjusters of gpuBumpLight. */
struct ReliefLightValues
{
    float azimuth = -45.0f, elevation = 55.0f, lightAdjuster = 1.0f, shadowAdjuster = 0.6f;
};

/** The relief light: the first selected light of the shading, else its first; null
    without a shading or lights. */
const SxLight* findReliefLight (const SxShading* shading);

/** The lighting values of the relief light (the fixed defaults without a light). */
ReliefLightValues reliefLightValues (const SxShading* shading);

/** A copy of the image with its highest levels planed flat: the level below which
    100 - (38 x amount) percent of the pixels lie (every fourth pixel of every fourth
    row sampled) caps every pixel. Null without an image, for an empty one or for an
    amount of 0 or less. */
SxImageAlphaByte* planeTexture (const SxImageAlphaByte* image, float amount);

/** How much each texture point lost to the planing (texture - planed), normalised to
    its maximum and repeated over width x height at the scale (bilinear). Null for
    missing, empty or mismatched inputs, an empty size or a scale of 0 or less. */
SxImageAlphaByte* buildRubMask (const SxImageAlphaByte* texture, const SxImageAlphaByte* planed,
                                int width, int height, float scale);
