#pragma once

#include "core/geometry/PixelRect.h"

#include <vector>

class SxCreaseData;
class SxImageAlphaByte;
class SxImageAlphaFloat;
class SxSegment;

/* Paper creases: rounded creases, steps and troughs sculpted into a float height map
   along line segments, segment i shaped by crease record i. Heights change by a few
   units (7 × depth at most for a crease), so the map lights like paper that was
   creased and smoothed out again. Each record's own noise roughens its crease; the
   records handed in are never changed (the renderer works on copies).

   Crease types: 0 and 1 a rounded crease (1 wider and deeper for the same settings),
   2 a step (the side left of the segment's direction rises or sinks), 9 a trough
   (both sides rise or sink, falling off to the line within the width); 3 is a fold
   (PaperFolds.h); any other type draws nothing. The record's way up chooses raising
   (non-zero) or lowering (zero). */

/** Fills the record's working values for the segment (its ends, length, direction and
    the way-up sign: +1 for a non-zero mWayup, else -1) and sets its noise up: seed
    seedBase + 33 × mSeed, cell size mFrequency / 25 × 0.5, 7 octaves. */
void prepareCreaseForSegment (SxCreaseData& crease, const SxSegment& segment, int seedBase);

/** Renders creases of types 0, 1, 2 and 9 into the rows and columns of the band (inclusive,
    clipped to the map); each segment is taken with the crease record of the same index
    (segments without a record are skipped). The second map, when given, takes a share of
    every change (the whole change for creases, minus a quarter of it for steps and
    troughs); one of another size than the height map is ignored. The mask (any size,
    read stretched over the map) deepens and widens creases where it is light, by the record's
    unevenness. Rounded creases never change the map's last column or last row. */
void renderPaperCreaseBand (SxImageAlphaFloat& heightMap, SxImageAlphaFloat* secondMap,
                            const std::vector<SxSegment>& segments, const std::vector<SxCreaseData>& creases,
                            const SxImageAlphaByte* mask, const PixelSpan& band);

/** The row bands renderPaperCreases splits a map of the height into for the processor
    count: one band for one processor or fewer than four rows; two halves for two
    processors; for more, with q = height / 4, rows 0 … q-1, q … 2q-2, 2q-1 … 3q-3 for
    three workers and 3q-2 … height-1 for the calling thread (a band may be empty). */
struct CreaseRowBand
{
    int firstRow = 0;   ///< first row of the band
    int lastRow = -1;   ///< last row of the band (inclusive); below firstRow for an empty band
};
std::vector<CreaseRowBand> paperCreaseRowBands (int height, int processorCount);

/** renderPaperCreaseBand over the whole map, its rows split as paperCreaseRowBands says
    for this machine: every band but the last on a PaperCreaseThread, the last on the
    calling thread; the workers are joined before it returns. The result does not depend
    on the split. */
void renderPaperCreases (SxImageAlphaFloat& heightMap, SxImageAlphaFloat* secondMap,
                         const std::vector<SxSegment>& segments, const std::vector<SxCreaseData>& creases,
                         const SxImageAlphaByte* mask);

/** One rounded crease over the whole map from the record's raw settings: radius
    trunc(max(width, height) × mWidth), height change ±mDepth at the line, no second map.
    The segment's derived values are refreshed; the record's noise is used as it stands
    (call prepareCreaseForSegment first for a seeded one). */
void renderCreaseProfile (SxSegment& segment, SxImageAlphaFloat& heightMap, SxCreaseData& crease,
                          const SxImageAlphaByte* mask);
