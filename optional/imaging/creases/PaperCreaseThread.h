#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/SxSegment.h"
#include "optional/ui/creases/SxCreaseData.h"

#include <juce_core/juce_core.h>

#include <vector>

class SxImageAlphaByte;
class SxImageAlphaFloat;

/** A worker of renderPaperCreases: renders the creases into one row band of the maps
    on a thread of its own ("PaperCreaseThread"). It keeps its own copies of the segment
    and crease lists (and so its own noise objects); the maps and the mask stay the
    caller's, who joins the thread before they change. */
class PaperCreaseThread : public juce::Thread
{
public:
    /** A worker for the band; the lists are copied, the maps and the mask are borrowed. */
    PaperCreaseThread (SxImageAlphaFloat& heightMap, SxImageAlphaFloat* secondMap, const std::vector<SxSegment>& segments,
                       const std::vector<SxCreaseData>& creases, const SxImageAlphaByte* mask, const PixelSpan& band);

    /** Waits for the thread to end. */
    ~PaperCreaseThread() override;

    /** Renders the band (renderPaperCreaseBand). */
    void run() override;

private:
    SxImageAlphaFloat& heightMap;
    SxImageAlphaFloat* secondMap;
    std::vector<SxSegment> segments;
    std::vector<SxCreaseData> creases;
    const SxImageAlphaByte* mask;
    PixelSpan band;

    JUCE_DECLARE_NON_COPYABLE (PaperCreaseThread)
};
