#pragma once

#include "core/system/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <cstdint>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Oil-paint filters. Each output pixel takes the colour of the most common
   intensities of its neighbourhood: a 256-bin histogram of the intensities
   trunc(0.2126 R + 0.7152 G + 0.0722 B) of the window (read from a copy made
   before filtering) is reduced by weightedAverageColour. Alpha is never changed.
   The neighbourhood is a disc, or the cells of 128 and more of a brush mask scaled
   to a square kernel. */

/** Bin counts and per-bin byte sums of one window (sums[c][bin] for byte position
    c = 1, 2, 3; position 0, alpha, stays empty). */
struct OilPaintHistogram
{
    int counts[256];
    int sums[4][256];
};

/** Writes bytes 1 .. channelCount - 1 of the destination pixel from the histogram:
    each bin weighs (count / largest count) ^ exponent, its mean byte values are
    averaged by those weights (divisor starting at 0.000001). An exponent that is a
    whole number up to 255 is raised by repeated squaring. Byte 0 is not written. */
void weightedAverageColour (const int* counts, const int (*sums)[256], float exponent, std::uint8_t* destinationPixel,
                            int channelCount) noexcept;

/** Oil-paints the image in place with the neighbourhood of the mask scaled to a
    (a + 1) x (a + 1) kernel, a = trunc(size) (bad or negative sizes count as 0). */
void weightedMaskFilter (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, float size);

/** The same result, the rows split over two threads when there is more than one
    processor (the halves overlap by the kernel size). */
void applyWeightedMask (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, float size);

/** Oil-paints the image in place with a disc of radius trunc(size) / 2. */
void oilPaintCircle (SxImageRgbaBytes& image, float size);

//==============================================================================
/** Worker that oil-paints one image (the top half of a split) with its own copy
    of the mask. */
class WeightedMaskThread : public juce::Thread
{
public:
    /** Borrows the image; takes its own copy of the mask. */
    WeightedMaskThread (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, float size);

    /** Joins the thread if it still runs. */
    ~WeightedMaskThread() override;

    /** Filters the image. */
    void run() override;

private:
    SxImageRgbaBytes& image;
    SxRef<SxImageAlphaByte> mask;
    float size;

    JUCE_DECLARE_NON_COPYABLE (WeightedMaskThread)
};
