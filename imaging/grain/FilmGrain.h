#pragma once

#include "core/geometry/PixelRect.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Film grain: a repeatable grey noise image summed from seven octaves of smoothed
   lattice noise, and the operations that add such grain to images and pixels.

   A grain row depends only on its absolute row index, the width and the settings,
   so any split of the rows into bands gives the same image. A grain size or scale
   that makes the lattice step zero, negative or not a number gives the neutral
   grain 127 everywhere (adding it changes nothing). */

/** The settings the grain image is made with. */
struct GrainSettings
{
    float grainSize = 15.0f;   /**< Size of the grain; 15 with scale 1 gives a 5-pixel first cell. */
    float scale = 1.0f;        /**< Multiplies the grain size. */
    int seed = 0;              /**< Seed of the lattice hash. */
};

/** Fills the image with grain; the top half of the rows is done on a worker thread. */
void generateGrain (SxImageAlphaByte& image, float grainSize, float scale, int seed);

/** Fills the rows of the image as rows rowOffset, rowOffset + 1, ... of a grain image
    of the same width. */
void generateGrainRows (SxImageAlphaByte& image, float grainSize, float scale, int seed, int rowOffset);

/** Fills the image with lattice noise made like grain rows but with cell size 20,
    extent 10 and the given octave count (1..8) and persistence. */
void generateNoiseRows (SxImageAlphaByte& image, float size, float scale, int octaveCount, float persistence, int seed);

/** Adds (grain - 127) * amount to R, G and B of the image (or of the rectangle,
    clipped to it); alpha kept. Without a grain image (or with one of another size)
    a grain image of the image's size is made from the settings. */
void addGrainToRgba (SxImageRgbaBytes& image, const SxImageAlphaByte* grain, float grainSize, float scale, int seed,
                     float amount, std::optional<PixelRect> rect = std::nullopt);

/** Adds grain to a one-channel image: l = clamp(grain - 127 + v), then v moves toward
    l by the amount (0 keeps v, 1 gives l). Without a grain image (or with one of
    another size) one is made and blurred at radius scale * 1.5. */
void addGrainToAlpha (SxImageAlphaByte& image, const SxImageAlphaByte* grain, float grainSize, float scale, int seed,
                      float amount);

/** Colour grain: one four-octave noise field per channel (seeds seed, seed + 1,
    seed + 2), each adding (noise - 127) * amount to its channel; alpha kept. */
void addColourGrainToRgba (SxImageRgbaBytes& image, float grainSize, float scale, int seed, float amount);

/** Adds grain - 127 to R, G and B of the colour word, then mixes the result with the
    word before by the strength (1 gives the grained colour). */
void applyGrainToPixel (std::uint32_t& colour, std::uint8_t grain, float strength) noexcept;

/** The same with one grain byte per channel. */
void applyChannelGrainToPixel (std::uint32_t& colour, std::uint8_t grainR, std::uint8_t grainG, std::uint8_t grainB,
                               float strength) noexcept;

//==============================================================================
/** Worker that fills one band of rows of a grain image. */
class GenerateGrainThread : public juce::Thread
{
public:
    /** Borrows the band rows (width x rows bytes at the given buffer). */
    GenerateGrainThread (std::uint8_t* rows, int width, int rowCount, float grainSize, float scale, int seed, int rowOffset);

    /** Joins the thread if it still runs. */
    ~GenerateGrainThread() override;

    /** Fills the band. */
    void run() override;

private:
    std::uint8_t* rows;
    int width, rowCount;
    float grainSize, scale;
    int seed, rowOffset;

    JUCE_DECLARE_NON_COPYABLE (GenerateGrainThread)
};
