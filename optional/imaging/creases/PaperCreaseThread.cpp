/*
 * Wraps a single call of renderPaperCreaseBand in a JUCE thread, so that one row band can be
 * rendered beside the others.
 */
#include "optional/imaging/creases/PaperCreaseThread.h"

#include "optional/imaging/creases/PaperCreases.h"

PaperCreaseThread::PaperCreaseThread (SxImageAlphaFloat& height, SxImageAlphaFloat* second,
                                      const std::vector<SxSegment>& segmentList, const std::vector<SxCreaseData>& creaseList,
                                      const SxImageAlphaByte* maskImage, const PixelSpan& rows)
    : juce::Thread ("PaperCreaseThread"),
      heightMap (height), secondMap (second), segments (segmentList), creases (creaseList), mask (maskImage), band (rows)
{
}

PaperCreaseThread::~PaperCreaseThread()
{
    // The -1 waits without a time limit: run() reads this object's lists until it returns, so they
    // must not be destroyed earlier.
    waitForThreadToExit (-1);
}

void PaperCreaseThread::run()
{
    renderPaperCreaseBand (heightMap, secondMap, segments, creases, mask, band);
}
