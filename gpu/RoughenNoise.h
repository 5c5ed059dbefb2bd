#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

class SxImageAlphaByte;

/** Fills the alpha image with smooth four-octave value noise (the film grain's noise
    with fewer octaves): the "roughen" texture. The noise size and the resolution
    scale set the lattice spacing (noise size / 15 x scale pixels at the first
    octave); the offset places the image's first pixel in a larger whole, so bands
    filled one by one with their row offsets join without a seam. A spacing that is
    no positive number fills the image with 0. Every byte is overwritten. */
void generateRoughenRows (SxImageAlphaByte& image, float noiseSize, float scale, int32_t seed, float offsetX, float offsetY);

/** Fills one band of a roughen image on a worker thread while the caller fills the
    other: set the fields, start, wait (without a time limit), destroy. */
class GenerateRoughenImageThread : public juce::Thread
{
public:
    /** A thread named "GenerateRoughenImageThread" with no band yet. */
    GenerateRoughenImageThread() : juce::Thread ("GenerateRoughenImageThread") {}

    /** Stops and joins the thread if it is still running. */
    ~GenerateRoughenImageThread() override { stopThread (-1); }

    /** Fills the band with generateRoughenRows and the fields. */
    void run() override;

    SxImageAlphaByte* image = nullptr;   ///< the band to fill; not owned
    float noiseSize = 0.0f;              ///< noise size of the roughen image
    float scale = 1.0f;                  ///< resolution scale
    int32_t seed = 0;                    ///< noise seed
    float offsetX = 0.0f;                ///< column of the band's first pixel in the whole image
    float offsetY = 0.0f;                ///< row of the band's first pixel in the whole image

private:
    JUCE_DECLARE_NON_COPYABLE (GenerateRoughenImageThread)
};
