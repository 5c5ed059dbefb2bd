/*
 * Sculpts creases by measuring the pixels near a segment and adding a height change that depends
 * on their distance. renderPaperCreases cuts the rows into disjoint bands and renders them in
 * parallel; the bands share the maps without a lock because no two of them write the same row.
 * Within a band, a copy of the segment is refreshed, a copy of its record is prepared, and the
 * crease type picks the renderer. Changes are added, so crossing creases pile up.
 * renderCreaseProfile is a separate way in, without bands or seeding.
 */
#include "optional/imaging/creases/PaperCreases.h"

#include "optional/imaging/creases/PaperCreaseGeometry.h"
#include "optional/imaging/creases/PaperCreaseThread.h"
#include "optional/ui/creases/SxCreaseData.h"

#include "core/geometry/SxSegment.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SystemHelpers.h"
#include "imaging/SxImageAlphaFloat.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace creasegeometry;

namespace
{
    /** The maps a crease writes, with the mask it reads and the document scale. */
    struct CreaseTarget
    {
        SxImageAlphaFloat& height;
        SxImageAlphaFloat* second;
        const SxImageAlphaByte* mask;
        // Dividing noise coordinates by it keeps the pattern's size relative to the document:
        // pixel 200 at scale 2 samples where pixel 100 does at scale 1.
        float scale;   ///< max(width, height) / 1024

        // Stretches the mask over the map: with a mask 512 wide on a map 1024 wide, x = 600 reads
        // the mask at 300. The mask must not be null here; the caller tests that.
        float maskAt (int x, int y) const noexcept
        {
            return (float) mask->sampleAt ((float) x * (float) mask->width / (float) height.width,
                                           (float) y * (float) mask->height / (float) height.height, 1);
        }

        // Both maps are indexed with the same x and y, so they must be of one size. A share of
        // -0.25 turns a change of 8 into -2 in the second map.
        void add (int x, int y, float change, float secondShare) const noexcept
        {
            height.getRow (y)[x] += change;
            if (second != nullptr)
                second->getRow (y)[x] += secondShare * change;
        }
    };

    /** A rounded crease: radius A, height change sign × amplitude × r³ at distance-ratio
        s (r = 1 - s), bumps of amplitude / 7 near the line, over the pixels of the area. */
    void renderRoundedCrease (const CreaseTarget& target, const SegmentFrame& frame, SxCreaseData& crease,
                              float radius, float amplitude, const PixelSpan& area, bool shouldFeedSecond)
    {
        // The radius arrives truncated to whole pixels and can be 0, and the core width below
        // divides by it. The negated test turns NaN away too.
        if (! (radius > 0.0f))
            return;

        const float v = target.scale;
        const float sign = wayUpSign (crease);
        const float outer = 0.75f * radius;
        const float outerSquared = outer * outer;
        // A share of the outer distance, which comes to 2.25 × scale pixels whatever the radius.
        const float core = 3.0f * v / radius;
        const float bumpAmplitude = amplitude / 7.0f;
        const bool masked = crease.mUneven != 0.0f && target.mask != nullptr && target.mask->pixels != nullptr;
        const PixelSpan box = frame.box (radius, area);

        for (int y = box.y0; y <= box.y1; ++y)
            for (int x = box.x0; x <= box.x1; ++x)
            {
                const auto m = frame.measure (x, y);
                if (! (m.distanceSquared < outerSquared))
                    continue;
                const float t = m.distanceSquared / outerSquared;
                if (! (t < 1.0f))
                    continue;

                float s = std::sqrt (t);
                if (s < core)
                {
                    // Inside the core the distance is bent to give the crease a rounded top,
                    // meeting the outer profile with the same slope. With radius 60 and scale 1
                    // the core is 0.05; on the line s becomes 0.025, so the change there is
                    // 0.975³, about 0.93 of the amplitude.
                    const float p = s / core;
                    const float q = (1.0f - p) * (1.0f - p);
                    // The bumps fade out through q towards the core's edge and go to the height
                    // map alone, not to the second map.
                    if (crease.mBumps != 0.0f)
                        target.height.getRow (y)[x] -= (crease.noise.sample ((float) x * 0.15f / v, (float) y * 0.15f / v) - 0.5f)
                                                       * q * sign * crease.mBumps * bumpAmplitude;
                    s = (0.5f * p * p + 0.5f) * core;
                }

                if (masked && s < 1.0f)
                {
                    // A light mask shrinks s, which deepens and widens the crease; the seventh
                    // power keeps this close to the line. For s = 0.1, mask 255 and unevenness
                    // 0.5, k is about 0.24 and s drops to about 0.076. The clamp stops s from
                    // changing sign.
                    const double k = std::pow (1.0 - (double) s, 7.0) * ((double) target.maskAt (x, y) / 255.0 * (double) crease.mUneven);
                    s *= 1.0f - (float) std::clamp (k, 0.0, 1.0);
                }

                float r = 1.0f - s;
                // With unevenness 1, a noise sample of 1 scales r by 0.9375 and so, after cubing,
                // the height by about 0.82.
                if (crease.mUneven != 0.0f)
                    r *= 1.0f - (crease.noise.sample ((float) x * 0.0085f / v, (float) y * 0.0085f / v) - 0.5f) * 0.5f
                                    * (crease.mUneven * 0.25f);

                const float change = sign * amplitude * r * r * r;
                if (shouldFeedSecond)
                    target.add (x, y, change, 1.0f);
                else
                    target.height.getRow (y)[x] += change;
            }
    }

    /** The fraction |F| / A of the way from the line to the full width (1 beyond it; a
        width of 0 puts every pixel off the line at the full width). */
    float widthFraction (float across, float width) noexcept
    {
        if (! (width > 0.0f))
            return across != 0.0f ? 1.0f : 0.0f;
        return std::clamp (std::abs (across / width), 0.0f, 1.0f);
    }

    /** A step: the pixels left of the line (F < 0) move by up to (0.5 depth + 0.5) × 7,
        rising cubically over the width. */
    void renderStep (const CreaseTarget& target, const SegmentFrame& frame, SxCreaseData& crease, const PixelSpan& area)
    {
        const float v = target.scale;
        const float sign = wayUpSign (crease);
        const float depth = (0.5f * crease.mDepth + 0.5f) * 7.0f;
        const float width = (float) (int) crease.mWidth;
        const PixelSpan box = frame.box (width, area);

        for (int y = box.y0; y <= box.y1; ++y)
            for (int x = box.x0; x <= box.x1; ++x)
            {
                // Neither the position along the line nor the distance limits the step, so box
                // pixels to the left beyond the segment's ends move as well, and those farther off
                // than the width move by the full step.
                const auto m = frame.measure (x, y);
                if (! (m.across < 0.0f))
                    continue;
                const float g = widthFraction (m.across, width);
                float a = std::min (g * g * g, 1.0f);
                // At the full width the noise term vanishes and the factor is 1.45; nearer the
                // line the noise weighs more. With unevenness 1, g = 0.5 and a sample of 0.5 it is
                // 1.45 - 0.175 = 1.275.
                if (crease.mUneven != 0.0f)
                    a *= 1.45f - std::max (1.0f - g, 0.0f) * crease.noise.sample (m.along * 0.0075f / v, m.across * 0.0075f / v)
                                     * 1.75f * (crease.mUneven * 0.4f);
                target.add (x, y, a * depth * sign, -0.25f);
            }
    }

    /** A trough: every pixel of the box moves by 1.45 × 7 depth, falling off cubically
        to 0 at the line within the width. */
    void renderTrough (const CreaseTarget& target, const SegmentFrame& frame, SxCreaseData& crease, const PixelSpan& area)
    {
        const float sign = wayUpSign (crease);
        const float depth = 7.0f * crease.mDepth;
        const float width = (float) (int) crease.mWidth;
        const PixelSpan box = frame.box (width, area);

        for (int y = box.y0; y <= box.y1; ++y)
            for (int x = box.x0; x <= box.x1; ++x)
            {
                // The sign of the distance is dropped, so both sides get the same profile. With
                // mDepth 1 and width 20, a pixel 10 away has g = 0.5 and moves by 0.125 × 10.15,
                // about 1.27.
                const float g = widthFraction (frame.measure (x, y).across, width);
                target.add (x, y, g * g * g * 1.45f * depth * sign, -0.25f);
            }
    }

    bool sameSize (const SxImageAlphaFloat& a, const SxImageAlphaFloat& b) noexcept
    {
        return a.width == b.width && a.height == b.height;
    }
}

//==============================================================================
void prepareCreaseForSegment (SxCreaseData& crease, const SxSegment& segment, int seedBase)
{
    auto& w = crease.working;
    w.x1 = segment.mPt1.x;
    w.y1 = segment.mPt1.y;
    w.x2 = segment.mPt2.x;
    w.y2 = segment.mPt2.y;
    // A segment of no length gets zeros instead of a division by zero. From (0, 0) to (3, 4) the
    // length is 5 and the normal (-0.8, 0.6).
    const double dx = (double) w.x2 - (double) w.x1, dy = (double) w.y2 - (double) w.y1;
    const double length = std::sqrt (dx * dx + dy * dy);
    w.length = (float) length;
    w.inverseLength = length > 0.0 ? (float) (1.0 / length) : 0.0f;
    w.normalX = length > 0.0 ? (float) (-dy / length) : 0.0f;
    w.normalY = length > 0.0 ? (float) (dx / length) : 0.0f;
    w.direction = wayUpSign (crease);

    // The band renderer passes mSeed as the base too, so an mSeed of 2 gives the seed 2 + 66 = 68.
    crease.noise.setSeed (seedBase + 33 * crease.mSeed);
    crease.noise.setCellSize (crease.mFrequency / 25.0f * 0.5f);
    crease.noise.setOctaveCount (7);
}

void renderPaperCreaseBand (SxImageAlphaFloat& heightMap, SxImageAlphaFloat* secondMap,
                            const std::vector<SxSegment>& segments, const std::vector<SxCreaseData>& creases,
                            const SxImageAlphaByte* mask, const PixelSpan& band)
{
    const int W = heightMap.width, H = heightMap.height;
    if (heightMap.getValueCount() == 0)
        return;
    if (secondMap != nullptr && ! sameSize (*secondMap, heightMap))
        secondMap = nullptr;

    // The scale is taken from the whole map, not the band; otherwise the noise would not line up
    // where two bands meet.
    const CreaseTarget target { heightMap, secondMap, mask != nullptr && mask->pixels != nullptr ? mask : nullptr,
                                (float) std::max (W, H) / 1024.0f };
    const PixelSpan inBand { std::max (band.x0, 0), std::max (band.y0, 0), std::min (band.x1, W - 1), std::min (band.y1, H - 1) };
    const PixelSpan roundedArea { inBand.x0, inBand.y0, std::min (inBand.x1, W - 2), std::min (inBand.y1, H - 2) };

    const std::size_t count = std::min (segments.size(), creases.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        SxSegment segment = segments[i];
        SxCreaseData crease = creases[i];
        // This has to come first: the working values read the moved ends, and the frame copies
        // direction and length as they stand.
        segment.updateMetrics();   // coinciding end coordinates are moved apart by 0.01
        prepareCreaseForSegment (crease, segment, crease.mSeed);
        const SegmentFrame frame (segment);

        switch (crease.mCreaseType)
        {
            case 0:
            case 1:
            {
                const bool wide = crease.mCreaseType == 1;
                // For depth 1 and width 1, type 0 gets b = 0.1125 (amplitude about 0.79) and type
                // 1 gets b = 1 (amplitude 7). On a map whose longer side is 1024 the radii are 159
                // and 320.
                const float b = wide ? (0.85f * crease.mDepth + 0.15f) * (crease.mWidth + 1.0f) * 0.5f
                                     : 0.1f * crease.mDepth + 0.0125f;
                const float e = wide ? 0.5f * crease.mWidth + 0.125f : 0.2f * crease.mWidth + 0.1f + 0.1f * b;
                const float radius = (float) (int) ((float) std::max (W, H) * 0.5f * e);
                renderRoundedCrease (target, frame, crease, radius, 7.0f * b, roundedArea, true);
                break;
            }
            case 2:  renderStep (target, frame, crease, inBand); break;
            case 9:  renderTrough (target, frame, crease, inBand); break;
            default: break;
        }
    }
}

std::vector<CreaseRowBand> paperCreaseRowBands (int height, int processorCount)
{
    if (processorCount <= 1 || height < 4)
        return { { 0, height - 1 } };
    if (processorCount == 2)
        return { { 0, height / 2 - 1 }, { height / 2, height - 1 } };

    // The bands must meet without gap or overlap, as changes are added. Ten rows give q = 2 and
    // the bands 0-1, 2-2, 3-3 and 4-9; four rows leave the two middle bands empty.
    const int q = height / 4;
    return { { 0, q - 1 }, { q, 2 * q - 2 }, { 2 * q - 1, 3 * q - 3 }, { 3 * q - 2, height - 1 } };
}

void renderPaperCreases (SxImageAlphaFloat& heightMap, SxImageAlphaFloat* secondMap,
                         const std::vector<SxSegment>& segments, const std::vector<SxCreaseData>& creases,
                         const SxImageAlphaByte* mask)
{
    if (heightMap.getValueCount() == 0)
        return;

    const auto bands = paperCreaseRowBands (heightMap.height, getCachedCpuCount());
    const auto spanOf = [&] (const CreaseRowBand& band) { return PixelSpan { 0, band.firstRow, heightMap.width - 1, band.lastRow }; };

    std::vector<std::unique_ptr<PaperCreaseThread>> workers;
    for (std::size_t i = 0; i + 1 < bands.size(); ++i)
    {
        workers.push_back (std::make_unique<PaperCreaseThread> (heightMap, secondMap, segments, creases, mask, spanOf (bands[i])));
        workers.back()->startThread();
    }

    renderPaperCreaseBand (heightMap, secondMap, segments, creases, mask, spanOf (bands.back()));

    // The workers write through references to the caller's maps, so they must be done before
    // control goes back.
    for (auto& worker : workers)
        worker->waitForThreadToExit (-1);
}

void renderCreaseProfile (SxSegment& segment, SxImageAlphaFloat& heightMap, SxCreaseData& crease,
                          const SxImageAlphaByte* mask)
{
    if (heightMap.getValueCount() == 0)
        return;
    segment.updateMetrics();

    const int W = heightMap.width, H = heightMap.height;
    const CreaseTarget target { heightMap, nullptr, mask != nullptr && mask->pixels != nullptr ? mask : nullptr,
                                (float) std::max (W, H) / 1024.0f };
    const float radius = (float) (int) ((float) std::max (W, H) * crease.mWidth);
    // The area includes the last row and column, unlike the band renderer's. With mWidth 0.05 and
    // a longer side of 1024 the radius is 51, and pixels nearer than 38.25 change.
    renderRoundedCrease (target, SegmentFrame (segment), crease, radius, crease.mDepth, PixelSpan { 0, 0, W - 1, H - 1 }, false);
}
