#pragma once

#include "core/system/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Square-window median filters. The window of radius r is (2r + 1) x (2r + 1)
   pixels centred on the output pixel; window rows and columns outside the image
   take the value of the nearest edge row or column, for any image size (also
   smaller than the window). Channels are filtered independently, alpha included.

   The constant-time median (Perreault and Hebert) keeps one coarse (16-bin) and
   one fine (16 x 16-bin) histogram per column and channel, so its cost per pixel
   does not grow with the radius. Wide images are cut into vertical stripes that
   overlap by 2r columns; the result equals the one-stripe filter.

   Source and destination must have the same size (otherwise nothing is done); they
   may be the same image, which is then read from a private copy. A negative radius
   counts as 0 (a copy); radii above kMaxMedianRadius are limited to it. */

/** The largest radius the histogram counters can hold. */
constexpr int kMaxMedianRadius = 23000;

/** The stripe budget of kernel histograms, in bytes. */
constexpr std::size_t kMedianStripeBudget = 524288;

/** Median of every window of a one-channel image, written into the destination. */
void medianFilterAlpha (const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius);

/** Median of every window of each of the four channels of an RGBA image. */
void medianFilterRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, int radius);

/** Plans the stripes over interleaved 8-bit data (channels values per pixel, rows
    srcStep and dstStep bytes apart) and filters each: about budget / 1088 - 2r
    columns per stripe. */
void constantTimeMedian (const std::uint8_t* src, std::uint8_t* dst, int width, int height, int srcStep, int dstStep,
                         int radius, int channels, std::size_t budget);

/** Filters one vertical stripe whose first column is at src (and dst). With
    padLeft the stripe starts at the image's left edge and its first r columns are
    written, otherwise they only feed the window; padRight likewise at the right. */
void constantTimeMedianStripe (const std::uint8_t* src, std::uint8_t* dst, int stripeWidth, int height, int srcStep,
                               int dstStep, int radius, int channels, bool padLeft, bool padRight);

/** Filters the image in place on two threads (a worker takes the top half, the
    caller the bottom half; the halves overlap by r rows). The worker is always
    joined before the result is assembled. The result equals medianFilterAlpha. */
void medianFilterThreaded (SxImageAlphaByte& image, int radius);

/** The same for RGBA images; the result equals medianFilterRgba. */
void medianFilterThreaded (SxImageRgbaBytes& image, int radius);

/** Worker that filters one alpha image in place. */
class MedianFilterAlphaThread : public juce::Thread
{
public:
    /** Takes a reference to the image to filter with the radius. */
    MedianFilterAlphaThread (SxImageAlphaByte& image, int radius);

    /** Joins the thread if it still runs. */
    ~MedianFilterAlphaThread() override;

    /** Filters the image in place. */
    void run() override;

private:
    SxRef<SxImageAlphaByte> image;
    int radius;

    JUCE_DECLARE_NON_COPYABLE (MedianFilterAlphaThread)
};

/** Worker that filters one RGBA image in place. */
class MedianFilterColorThread : public juce::Thread
{
public:
    /** Takes a reference to the image to filter with the radius. */
    MedianFilterColorThread (SxImageRgbaBytes& image, int radius);

    /** Joins the thread if it still runs. */
    ~MedianFilterColorThread() override;

    /** Filters the image in place. */
    void run() override;

private:
    SxRef<SxImageRgbaBytes> image;
    int radius;

    JUCE_DECLARE_NON_COPYABLE (MedianFilterColorThread)
};

//==============================================================================
// Histogram median

/** The first index whose running sum of counts from index 0 reaches count; 0 when
    none does. */
int histogramPercentile (const int* counts, int count) noexcept;

/** Per-channel median of red, green and blue over the square window of radius
    round(r) (halves away from zero), with edge replication; the alpha of each
    output pixel is the destination's own. A radius of 0 or below, or one whose
    triple exceeds the width or height, copies the source. Source and destination
    must have the same size; they may be the same image. */
void medianFilterRgbaHistogram (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius);
