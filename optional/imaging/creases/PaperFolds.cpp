/*
 * Folds paper over along a line: the side that turns is cleared from the image, its mirror image
 * is laid as a red flap on the overlay, and a ridge is added to the height map under the flap. For
 * a fold, prepareFold first stretches the segment to the image border, turns it so that the side
 * to cut has negative across values, and measures how far that side reaches. renderFold then works
 * from this prepared segment. Flaps are read from a copy of the image taken before the first cut.
 */
#include "optional/imaging/creases/PaperFolds.h"

#include "optional/imaging/creases/PaperCreaseGeometry.h"
#include "optional/imaging/creases/PaperCreases.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/NumericConversions.h"
#include "imaging/SxImageAlphaFloat.h"

#include <algorithm>
#include <cmath>

using namespace creasegeometry;

namespace
{
    /** The flap's colour, red, laid over the overlay pixel with the coverage a. */
    std::uint32_t layFlapOver (std::uint32_t overlay, int a) noexcept
    {
        if (a <= 0)
            return overlay;
        if (a >= 255)
            return PackedArgb::fromArgb (255, 255, 0, 0);

        // The overlay keeps the share e that the flap leaves uncovered, and the colours are
        // weighted by a and e. Coverage 128 over opaque blue gives e = 127, alpha 255, red 128 and
        // blue 127. Since a is at least 1 here, the division by alpha is defined.
        const int e = NumericConversions::div255Round ((255 - a) * (int) PackedArgb::getAlpha (overlay));
        const int alpha = a + e;
        const auto channel = [&] (int flap, int under) { return (std::uint8_t) ((flap * a + under * e) / alpha); };
        return PackedArgb::fromArgb ((std::uint8_t) alpha, channel (255, PackedArgb::getRed (overlay)),
                                     channel (0, PackedArgb::getGreen (overlay)), channel (0, PackedArgb::getBlue (overlay)));
    }

    // Positions may be fractional, so the limit is the last pixel's coordinate: at width 100, x =
    // 99.0 passes and 99.5 does not.
    bool insideImage (double x, double y, const SxImageRgbaBytes& image) noexcept
    {
        return x >= 0.0 && y >= 0.0 && x <= (double) (image.width - 1) && y <= (double) (image.height - 1);
    }

    /** One fold: the cut, the flap and the ridge under it. */
    void renderFold (const SxImageRgbaBytes& before, SxImageRgbaBytes& image, SxImageRgbaBytes& overlay,
                     SxImageAlphaFloat& heightMap, SxSegment segment, SxCreaseData crease, const SxImageAlphaByte* mask,
                     float foldAmount)
    {
        // This must precede the frame below, as it may move and swap the segment's ends.
        const int reach = prepareFold (segment, crease, image.width, image.height);
        const int margin = (int) ((float) reach * foldAmount);
        const float depth = (0.65f * crease.mDepth + 0.25f) * 7.0f;
        const float maskGain = crease.mUneven + 0.2f;
        const float v = (float) std::max (heightMap.width, heightMap.height) / 1024.0f;
        const SegmentFrame frame (segment);
        const PixelSpan box = frame.box ((float) margin, PixelSpan { 0, 0, image.width - 1, image.height - 1 });

        for (int y = box.y0; y <= box.y1; ++y)
            for (int x = box.x0; x <= box.x1; ++x)
            {
                const auto m = frame.measure (x, y);
                const bool alongTheLine = m.along >= 0.0f && (double) m.along < frame.length;
                if (! alongTheLine)
                    continue;

                if (m.across <= 0.0f)
                {
                    image.pixels[(std::size_t) y * (std::size_t) image.width + (std::size_t) x] = 0;
                    continue;
                }

                // A margin of 0 makes this infinite, and the ratio test below then skips the
                // pixel.
                const float ratio = std::abs (m.across / (float) margin);
                // Reflects the pixel across the line by going the same distance to the other side.
                // For a line running right along y = 50, pixel (30, 60) has across = 10 and reads
                // from (30, 40).
                const double mirroredX = frame.x1 + (double) m.along * frame.ux + (double) m.across * frame.uy;
                const double mirroredY = frame.y1 + (double) m.along * frame.uy - (double) m.across * frame.ux;
                if (! (ratio < 1.0f) || ! insideImage (mirroredX, mirroredY, before))
                    continue;

                std::uint32_t flap = 0;
                before.sample (flap, (float) mirroredX, (float) mirroredY, 1);
                auto& under = overlay.pixels[(std::size_t) y * (std::size_t) overlay.width + (std::size_t) x];
                // Only the alpha of the mirrored pixel is used, so transparent paper leaves no
                // flap.
                under = layFlapOver (under, PackedArgb::getAlpha (flap));

                // The ridge is 0 at the line and at the flap's far edge. It peaks at about 0.99
                // near ratio 0.27, and halfway across it is about 0.70.
                const double u = (double) ratio - 1.0;
                float k = (float) std::clamp ((u * u * u + u * u + u * u * u * u + u * u * u * u * u) * 4.5, 0.0, 1.0);
                if (crease.mUneven != 0.0f)
                    k *= 1.45f - std::max (1.0f - ratio, 0.0f) * crease.noise.sample (m.along * 0.0075f / v, m.across * 0.0075f / v)
                                     * 1.75f * (crease.mUneven * 0.4f);
                if (maskGain != 0.0f && mask != nullptr)
                {
                    const float maskValue = (float) mask->sampleAt ((float) x * (float) mask->width / (float) heightMap.width,
                                                                    (float) y * (float) mask->height / (float) heightMap.height, 1);
                    // Mid-grey adds nothing, while black and white add the most, close to the
                    // line. With unevenness 1 the gain is 1.2, so k grows by at most 0.06.
                    const double ridge = std::pow (1.0 - (double) ratio, 7.0) * std::abs (0.5 - (double) maskValue / 255.0) * (double) maskGain;
                    k += (float) std::clamp (ridge, 0.0, 1.0) * 0.1f;
                }
                heightMap.getRow (y)[x] += k * depth;
            }
    }
}

//==============================================================================
void extendSegmentToRect (SxSegment& segment, const PixelRect& rect)
{
    segment.updateMetrics();
    if (rect.isUnset())
        return;

    const float mx = (segment.mPt1.x + segment.mPt2.x) * 0.5f, my = (segment.mPt1.y + segment.mPt2.y) * 0.5f;
    if (! (mx >= rect.left && mx <= rect.right && my >= rect.top && my <= rect.bottom))
        return;

    // Two rays of 5000 pixels run from the middle, back for the first end and on for the second,
    // so the direction is kept. In a rectangle of 0 to 99, (40, 50)-(60, 50) becomes (0, 50)-(99,
    // 50). The length is stale afterwards until the caller refreshes the metrics.
    const float ux = (float) segment.directionX * 5000.0f, uy = (float) segment.directionY * 5000.0f;
    const StrokePoint middle { mx, my };
    juce::Point<float> crossing;
    if (intersectRectWithSegment (rect, SxSegment (middle, StrokePoint { mx - ux, my - uy }), crossing))
        segment.mPt1 = StrokePoint { crossing.x, crossing.y };
    if (intersectRectWithSegment (rect, SxSegment (middle, StrokePoint { mx + ux, my + uy }), crossing))
        segment.mPt2 = StrokePoint { crossing.x, crossing.y };
}

StrokePoint farthestBorderPoint (const SxSegment& segment, const PixelRect& rect, float step)
{
    StrokePoint best = segment.mPt1;
    if (! (step > 0.0f))
        return best;

    const double length = segment.length;
    double bestDistance = 0.0;
    // Walks the line, finds the nearest border for each sample and keeps the border point lying
    // farthest from its sample. In a rectangle of 0 to 99 with a line along y = 20 and step 1, the
    // result is (20, 0): later samples are no farther off, and a tie keeps the first. Length and
    // direction must be up to date.
    for (double walked = 0.0; walked < length; walked += (double) step)
    {
        const float px = std::clamp ((float) (segment.mPt1.x + walked * segment.directionX), rect.left, rect.right);
        const float py = std::clamp ((float) (segment.mPt1.y + walked * segment.directionY), rect.top, rect.bottom);
        const float top = py - rect.top, bottom = rect.bottom - py, left = px - rect.left, right = rect.right - px;
        const float nearest = std::min ({ top, bottom, left, right });

        StrokePoint border { px, py };
        if (top == nearest)          border.y = rect.top;
        else if (bottom == nearest)  border.y = rect.bottom;
        else if (left == nearest)    border.x = rect.left;
        else                         border.x = rect.right;

        const double distance = std::hypot ((double) border.x - px, (double) border.y - py);
        if (distance > bestDistance)
        {
            bestDistance = distance;
            best = border;
        }
    }
    return best;
}

int prepareFold (SxSegment& segment, SxCreaseData& crease, int width, int height)
{
    const PixelRect rect (0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f);
    extendSegmentToRect (segment, rect);
    segment.updateMetrics();
    prepareCreaseForSegment (crease, segment, crease.mSeed);

    const StrokePoint far = farthestBorderPoint (segment, rect, 1.0f);
    const SegmentFrame toFar (segment);
    // Tells which side of the line the border point lies on. For the line along y = 20 running
    // right, (20, 0) gives -20 and the ends stay; a positive value swaps them, so that the strip
    // towards that border is the one cut.
    const double farAcross = ((double) far.y - toFar.y1) * toFar.ux - ((double) far.x - toFar.x1) * toFar.uy;
    if (farAcross > 0.0)
    {
        std::swap (segment.mPt1, segment.mPt2);
        // The swap reverses the direction, so the metrics and the record's working values have to
        // be made again.
        segment.updateMetrics();
        prepareCreaseForSegment (crease, segment, crease.mSeed);
    }

    const SegmentFrame frame (segment);
    double reach = 0.0;
    for (int y = 0; y + 1 < height; ++y)
        for (int x = 0; x + 1 < width; ++x)
        {
            // Measures the depth of the side to be cut, counting only pixels square to the
            // segment; for the line along y = 20 this gives 20.
            const auto m = frame.measure (x, y);
            if (m.across <= 0.0f && m.along >= 0.0f && (double) m.along < frame.length)
                reach = std::max (reach, (double) std::sqrt (m.distanceSquared));
        }
    return (int) reach;
}

void renderPaperFolds (SxImageRgbaBytes& image, SxImageRgbaBytes& flapOverlay, SxImageAlphaFloat& heightMap,
                       const std::vector<SxSegment>& segments, const std::vector<SxCreaseData>& creases,
                       const SxImageAlphaByte* mask, float foldAmount)
{
    // One pixel index serves the image, the overlay and the height map, so a mismatch in size ends
    // the call with nothing drawn.
    const bool sized = image.pixels != nullptr && image.width > 0 && image.height > 0
                       && flapOverlay.pixels != nullptr && flapOverlay.width == image.width && flapOverlay.height == image.height
                       && heightMap.getValueCount() > 0 && heightMap.width == image.width && heightMap.height == image.height;
    if (! sized)
        return;
    if (mask != nullptr && mask->pixels == nullptr)
        mask = nullptr;

    // One copy serves the whole list, so a later flap still shows paper that an earlier fold has
    // cleared.
    const auto before = sxAdopt (image.clone());
    const std::size_t count = std::min (segments.size(), creases.size());
    for (std::size_t i = 0; i < count; ++i)
        if (creases[i].mCreaseType == 3)
            renderFold (*before, image, flapOverlay, heightMap, segments[i], creases[i], mask, foldAmount);
}
