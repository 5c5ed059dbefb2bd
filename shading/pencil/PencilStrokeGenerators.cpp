/*
 * Builds lists of coloured strokes from a photo by tracing contours, chaining line segments or
 * laying out hatching. The contour and segment routes prepare a tone image or take a mask, extract
 * curves or segments, clean or join them, flatten them to points and pass these through
 * strokeFrom, which picks one source pixel as the stroke's colour. Hatching skips the tracing and
 * computes its lines and shapes directly from a seed. Randomness comes from hashedRandomFloat with
 * a running index, so the order in which values are drawn is part of the result: an added or
 * removed draw changes every later stroke. The contour and segment generators append to the
 * caller's list, while the hatching generator clears it first.
 */
#include "shading/pencil/PencilStrokeGenerators.h"

#include "core/geometry/SxSegment.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/BoxBlur.h"
#include "imaging/CompositeModes.h"
#include "imaging/SketchTone.h"
#include "imaging/ToneAdjustments.h"
#include "shading/MaskGeometry.h"
#include "shading/OutlineTracer.h"
#include "shading/SxBezierCurve.h"
#include "shading/SxStroke.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float kPi = 3.14159265f;
    // Caps the candidate strokes of one hatching call. At 4000000 a square picture gets a grid of
    // about 2000 by 2000, and the random index of the line pattern, four per line, stays near 16
    // million, well within int.
    constexpr int kMaxHatchCount = 4000000;

    StrokePoint point (float x, float y) noexcept
    {
        StrokePoint p;
        p.x = x;
        p.y = y;
        return p;
    }

    // Makes the float to int cast defined for every input: NaN becomes 0 and huge values stop at
    // 2e9, just under the int limit. The cast cuts towards zero, so -0.4 becomes 0 and still
    // counts as the first column or row.
    int truncated (float v) noexcept { return v == v ? (int) std::clamp (v, -2.0e9f, 2.0e9f) : 0; }

    /** The source pixel at the truncated position: held inside the image, or 0 outside it. */
    std::uint32_t colourAt (const SxImageRgbaBytes& source, float x, float y, bool clamped) noexcept
    {
        int ix = truncated (x), iy = truncated (y);
        if (clamped)
        {
            // The inner max keeps the upper bound from falling below 0 on an empty image, since
            // std::clamp needs its bounds in order.
            ix = std::clamp (ix, 0, std::max (source.width - 1, 0));
            iy = std::clamp (iy, 0, std::max (source.height - 1, 0));
        }
        return source.getPixel (ix, iy);
    }

    // Uses the same truncation as colourAt, so a point accepted here is read from the very pixel
    // that was tested.
    bool insideImage (const SxImageRgbaBytes& image, const StrokePoint& p) noexcept
    {
        return image.isInside (truncated (p.x), truncated (p.y));
    }

    /** Sketch tone of an image, as a grey image inverted and lifted (brightness 0.4,
        contrast 0.95). */
    SxRef<SxImageAlphaByte> liftedTone (const SxImageRgbaBytes& image, float sigma, float lightShare)
    {
        // The clone supplies a buffer of the right size for the tone; the image passed in is left
        // unchanged.
        auto tone = sxAdopt (image.clone());
        sketchToneRgba (image, *tone, sigma, 1.0f, lightShare);
        auto grey = sxAdopt (SxImageAlphaByte::createFromRgbaImage (*tone));
        grey->invert();
        brightnessContrastAlpha (*grey, *grey, 0.4f, 0.95f);
        return grey;
    }

    /** The source with inverted colours, box-blurred and overlaid with the source
        (and, with shouldOverlayTwice, with itself once more). */
    SxRef<SxImageRgbaBytes> invertedBlurOverlay (const SxImageRgbaBytes& source, float radius, bool shouldOverlayTwice)
    {
        auto inverted = sxAdopt (source.clone());
        inverted->invertColours();
        auto blurred = sxAdopt (SxImageRgbaBytes::createBlank (source.width, source.height));
        boxBlurRgba (*inverted, *blurred, radius);
        blendOverlay (*blurred, *blurred, source);
        if (shouldOverlayTwice)
        {
            // The second overlay reads both its inputs from a copy, so writing the result into
            // blurred cannot disturb them.
            auto copy = sxAdopt (blurred->clone());
            blendOverlay (*blurred, *copy, *copy);
        }
        return blurred;
    }

    // Adds up the straight distances between neighbouring anchors. Handles are ignored, so a bent
    // curve measures shorter than it is drawn, and a curve of one anchor or none has length 0.
    float anchorLength (const SxBezierCurve& curve) noexcept
    {
        float length = 0.0f;
        for (std::size_t i = 1; i < curve.anchors.size(); ++i)
            length += std::hypot (curve.anchors[i].anchor.x - curve.anchors[i - 1].anchor.x,
                                  curve.anchors[i].anchor.y - curve.anchors[i - 1].anchor.y);
        return length;
    }

    // The order matters: the length filter measures the anchors that thinning has left, and only
    // the surviving curves are smoothed.
    void cleanCurves (std::vector<SxBezierCurve>& curves, const ContourStrokeSettings& settings)
    {
        if (settings.thinDistance != 0.0f)
            for (auto& c : curves)
                c.thinAnchors (settings.thinDistance);
        if (settings.minimumLength != 0.0f)
            curves.erase (std::remove_if (curves.begin(), curves.end(),
                                          [&] (const SxBezierCurve& c) { return ! (anchorLength (c) > settings.minimumLength); }),
                          curves.end());
        if (settings.smoothAmount != 0.0f)
            for (auto& c : curves)
                c.smoothHandles (settings.smoothAmount);
    }

    // Colours a whole stroke from the source pixel under its middle point, index 2 for both four
    // and five points. The list must not be empty, which the callers check first. With clamped
    // false, a middle point off the picture gives colour 0.
    SxStroke strokeFrom (std::vector<StrokePoint> points, const SxImageRgbaBytes& source, bool clamped)
    {
        // Copied before the vector is moved into the stroke, because the colour lookup in the same
        // call still needs it.
        const StrokePoint middle = points[points.size() / 2];
        return SxStroke (std::move (points), colourAt (source, middle.x, middle.y, clamped), 1.0f);
    }

    /** Every curve cut into runs of length 20 (5 steps per segment), one stroke per run. */
    void appendRunStrokes (const std::vector<SxBezierCurve>& curves, const SxImageRgbaBytes& source,
                           std::vector<SxStroke>& strokes)
    {
        for (const auto& curve : curves)
        {
            std::vector<std::vector<StrokePoint>> runs;
            curve.splitByLength (runs, 20.0f, 5.0f);
            for (auto& run : runs)
                if (! run.empty())
                    strokes.push_back (strokeFrom (std::move (run), source, true));
        }
    }

    // The arguments are (dx, dy), so the angle is measured from the y axis: a segment along +y
    // gives 0 and one along +x gives pi / 2. Only differences between two such angles are used, so
    // the choice of axis does not matter.
    float segmentAngle (const SxSegment& s) noexcept
    {
        return std::atan2 (s.mPt2.x - s.mPt1.x, s.mPt2.y - s.mPt1.y);
    }

    /** Segment strokes of step 3 on: chains of segments, jittered and cut in five. */
    void strokesFromSegments (const SxImageRgbaBytes& source, const std::vector<SxSegment>& segments, int density,
                              int seed, const SxBrush& brush, std::vector<SxStroke>& strokes)
    {
        const std::size_t n = segments.size();
        if (n == 0)
            return;
        // The segment count cancels out, leaving a step of about 1000 / density. Density 10 gives
        // a step near 100 and a stride of 66, so every 66th segment starts a stroke; a density of
        // 0 or less counts as 1 and gives a stride of 666. Both values are held to at least 1, as
        // a stride of 0 would never end the loop below.
        const double perCent = (double) std::max (density, 1) * 0.01 * (double) n * 0.1;
        const int step = std::max ((int) std::min ((double) n / perCent, 1.0e9), 1);
        const int stride = std::max ((int) ((float) step / 1.5f), 1);
        const float size = brush.getSize();
        // Runs on across all chains, two indices per anchor, so no two anchors share their random
        // values.
        int counter = 0;

        auto finish = [&] (SxStroke stroke)
        {
            stroke.setDiameter (size);
            stroke.setSoftness (1.0f);
            stroke.setOpacity (1.0f);
            strokes.push_back (std::move (stroke));
        };

        for (std::size_t s = 0; s < n; s += (std::size_t) stride)
        {
            const SxSegment& first = segments[s];
            std::vector<StrokePoint> anchors = { first.mPt1, first.mPt2 };
            StrokePoint current = first.mPt2;
            float angle = segmentAngle (first);

            // Grows the chain greedily: each accepted segment moves the end point and angle that
            // the next one is compared with. The second pass lets the chain continue with segments
            // that stand earlier in the list than its current end. Segments are not marked as
            // used, so one may belong to several chains. Each start therefore costs two full walks
            // of the list.
            for (int pass = 0; pass < 2; ++pass)
                for (const auto& next : segments)
                {
                    const float dx = next.mPt1.x - current.x, dy = next.mPt1.y - current.y;
                    // A follower must begin less than 5 pixels from the chain's end and turn by
                    // less than 0.875 radians, about 50 degrees. The two 8.75 tests reject nothing
                    // that the distance test would keep; they only spare most far segments the
                    // hypot.
                    if (std::abs (dx) < 8.75f && std::abs (dy) < 8.75f && std::hypot (dx, dy) < 5.0f
                        && std::abs (segmentAngle (next) - angle) < 0.875f)
                    {
                        anchors.push_back (next.mPt2);
                        current = next.mPt2;
                        angle = segmentAngle (next);
                    }
                }

            if (anchors.size() > 2)
            {
                SxBezierCurve chain;
                for (auto a : anchors)
                {
                    // A random value r moves the coordinate by r * 5 - 2.5, so 0.5 leaves it in
                    // place and 0 moves it by -2.5.
                    a = point (a.x + hashedRandomFloat (counter, seed) * 5.0f - 2.5f,
                               a.y + hashedRandomFloat (counter + 1, seed) * 5.0f - 2.5f);
                    counter += 2;
                    chain.anchors.push_back ({ a, a, a });
                }
                std::vector<StrokePoint> sampled;
                chain.sampleThroughAnchors (sampled, 5.0f);
                // Cuts the samples into five parts whose neighbours share an end sample, so the
                // strokes meet without gaps. With 23 samples g is 4.6 and the parts are 0..4,
                // 4..9, 9..13, 13..18 and 18..22, the last held to the final index. With fewer
                // than five samples some parts are a single point.
                const float g = (float) sampled.size() / 5.0f;
                for (int k = 0; k < 5; ++k)
                {
                    const int from = (int) ((float) k * g);
                    const int to = std::min ((int) ((float) (k + 1) * g), (int) sampled.size() - 1);
                    // With no samples, to is -1 and every part is skipped before the iterators are
                    // formed.
                    if (from > to || sampled.empty())
                        continue;
                    std::vector<StrokePoint> part (sampled.begin() + from, sampled.begin() + to + 1);
                    finish (strokeFrom (std::move (part), source, false));
                }
            }
            else if (std::hypot (first.mPt2.x - first.mPt1.x, first.mPt2.y - first.mPt1.y) > 10.0f)
            {
                finish (SxStroke ({ point (first.mPt1.x, first.mPt1.y), point (first.mPt2.x, first.mPt2.y) },
                                  colourAt (source, first.mPt2.x, first.mPt2.y, false), 1.0f));
            }
        }
    }

    /** The shape placed by hatching patterns 7 and 9, centred on the origin. */
    SxBezierCurve hatchingTemplate (int pattern)
    {
        SxBezierCurve curve;
        auto add = [&] (float ax, float ay, float h1x, float h1y, float h2x, float h2y)
        { curve.anchors.push_back ({ point (ax, ay), point (h1x, h1y), point (h2x, h2y) }); };

        if (pattern == 7)
        {
            add (50, 50, 50, 25, 75, 75);
            add (75, 75, 25, 50, 25, 100);
            add (50, 100, 75, 50, 50, 125);
        }
        else
        {
            add (704, 158, 707, 207, 701, 109);
            add (635, 158.27740f, 633, 116, 638, 200);
        }
        // Centring on the origin is needed because the caller scales and turns the shape about the
        // origin before moving it to its cell. Left at x near 670, the second shape would swing
        // far away from its grid place.
        const StrokePoint centre = curve.boundsCentre();
        curve.translate (point (-centre.x, -centre.y));
        if (pattern == 7)
            curve.rotateAndScale (0.0, curve.boundsCentre(), 0.75f);
        return curve;
    }
}

//==============================================================================
void generateSketchOutlineStrokes (const SxImageRgbaBytes& source, std::vector<SxStroke>& strokes,
                                   const ContourStrokeSettings& settings)
{
    if (source.pixels == nullptr || source.width <= 0 || source.height <= 0)
        return;

    auto grey = sxAdopt (SxImageAlphaByte::createFromRgbaImage (source));
    // The tone radius follows the picture width: 24 at 1024 pixels, 48 at 2048.
    sketchToneAlpha (source, *grey, (float) source.width / 1024.0f * 24.0f, 0.95f, 0.05f);
    brightnessContrastAlpha (*grey, *grey, -0.25f, 0.95f);

    std::vector<SxBezierCurve> traced;
    traceAlphaToBezierCurves (traced, *grey, 10, -1, 255, 1.0f);
    cleanCurves (traced, settings);

    std::vector<SxBezierCurve> pieces;
    for (const auto& curve : traced)
        for (auto& piece : splitAnchorsByLength (curve.anchors, 200.0f))
            pieces.push_back (std::move (piece));

    // Each piece drawn 1 to 10 times, every copy's anchors nudged a little (less
    // where anchors crowd), the handles left in place.
    std::vector<SxBezierCurve> copies;
    // One index serves both the copy counts and the jitter. Each piece takes one value for its
    // count, then two per anchor of every copy, so none is used twice. The seed is fixed at 0.
    int k = 0;
    for (const auto& piece : pieces)
    {
        // The cast cuts the fraction off: a random value of 0.37 gives 4.7 and so four copies.
        const int count = (int) (hashedRandomFloat (k, 0) * 10.0f + 1.0f);
        ++k;
        for (int c = 0; c < count; ++c)
        {
            SxBezierCurve copy = piece;
            auto& anchors = copy.anchors;
            for (std::size_t i = 0; i < anchors.size(); ++i)
            {
                const StrokePoint& here = anchors[i].anchor;
                // The distance is taken to the previous anchor, which has already been moved in
                // this copy; the first anchor looks ahead to the second instead. A lone anchor has
                // no neighbour and gets distance 0.
                const StrokePoint* neighbour = i > 0 ? &anchors[i - 1].anchor : anchors.size() > 1 ? &anchors[1].anchor : nullptr;
                const float d = neighbour != nullptr ? std::hypot (here.x - neighbour->x, here.y - neighbour->y) : 0.0f;
                // Scales the jitter by spacing: 30 pixels or more give the full 2.5 either way, 15
                // pixels give half of that, and the floor of 0.125 still moves crowded or lone
                // anchors slightly.
                const float g = std::max (std::min (d / 30.0f, 1.0f), 0.125f);
                anchors[i].anchor.x += (hashedRandomFloat (k, 0) * 5.0f - 2.5f) * g;
                anchors[i].anchor.y += (hashedRandomFloat (k + 1, 0) * 5.0f - 2.5f) * g;
                k += 2;
            }
            copies.push_back (std::move (copy));
        }
    }

    // The length filter runs again because cutting can leave short remainders of curves that
    // passed it whole. Smoothing is applied a second time too, now to handles whose anchors have
    // moved.
    ContourStrokeSettings again = settings;
    again.thinDistance = 0.0f;   // the second pass only filters by length and smooths
    cleanCurves (copies, again);

    for (const auto& curve : copies)
    {
        std::vector<StrokePoint> points;
        curve.flattenToPoints (points, 20.0f);
        // The jitter can push a stroke's middle over the picture's edge; the lookup is unclamped,
        // so such a stroke gets colour 0.
        if (! points.empty())
            strokes.push_back (strokeFrom (std::move (points), source, false));
    }
}

void generateToneContourStrokes (const SxImageRgbaBytes& source, std::vector<SxStroke>& strokes, float toneSigma,
                                 const ContourStrokeSettings& settings)
{
    if (source.pixels == nullptr || source.width <= 0 || source.height <= 0)
        return;

    auto plain = liftedTone (source, toneSigma, 0.3625f);
    // The temporary overlay image lives until the end of this statement, long enough for
    // liftedTone, which returns an image of its own.
    auto overlaid = liftedTone (*invertedBlurOverlay (source, 3.0f, false), toneSigma, 0.23625f);

    std::vector<SxBezierCurve> curves;
    traceAlphaToBezierCurves (curves, *plain, 10, -1, 255, 1.0f);
    traceAlphaToBezierCurves (curves, *overlaid, 10, -1, 255, 1.0f);
    // Curves of both tones are cleaned together, under the same settings.
    cleanCurves (curves, settings);

    for (const auto& curve : curves)
    {
        std::vector<StrokePoint> points;
        curve.flattenToPoints (points, 5.0f);
        if (! points.empty())
            strokes.push_back (strokeFrom (std::move (points), source, false));
    }
}

void generateMaskOutlineStrokes (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                                 std::vector<SxStroke>& strokes, const ContourStrokeSettings& settings)
{
    // Only missing pixels are checked, not matching sizes. Mask coordinates are used directly as
    // source coordinates, and strokes beyond the source take the colour of its nearest edge pixel.
    if (source.pixels == nullptr || mask.pixels == nullptr)
        return;
    std::vector<SxBezierCurve> curves;
    traceAlphaToBezierCurves (curves, mask, 5, -1, 255, 1.0f);
    cleanCurves (curves, settings);
    appendRunStrokes (curves, source, strokes);
}

void generateBandOutlineStrokes (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask, int low, int high,
                                 std::vector<SxStroke>& strokes)
{
    if (source.pixels == nullptr || mask.pixels == nullptr)
        return;
    std::vector<SxBezierCurve> curves;
    // The caller's band takes the place of the -1 and 255 used by the other traces. No clean-up
    // follows, so even very short contours become strokes.
    traceAlphaToBezierCurves (curves, mask, 5, low, high, 1.0f);
    appendRunStrokes (curves, source, strokes);
}

void generateToneSegmentStrokes (const SxImageRgbaBytes& source, std::vector<SxStroke>& strokes, int density, int seed,
                                 float toneSigma, const SxBrush& brush)
{
    if (source.pixels == nullptr || source.width <= 0 || source.height <= 0)
        return;

    auto toneA = liftedTone (source, toneSigma, 0.3625f);
    // Differs from the contour generator's second tone by a wider blur, 6 instead of 3, and by the
    // extra overlay of the result with itself.
    auto toneB = liftedTone (*invertedBlurOverlay (source, 6.0f, true), toneSigma, 0.3625f);

    std::vector<SxSegment> segments;
    findReachSegments (*toneA, segments, 5.0f, 50.0f, 4.0f, 1.0f);
    findReachSegments (*toneB, segments, 5.0f, 50.0f, 4.0f, 1.0f);
    // Both tones' segments form one list, so a chain may pass from a segment of one tone to a
    // segment of the other.
    strokesFromSegments (source, segments, density, seed, brush, strokes);
}

void generatePencilHatching (const SxImageRgbaBytes& source, const SxImageAlphaByte* mask,
                             const HatchingSettings& settings, SxBrush& brush, std::vector<SxStroke>& strokes)
{
    // Cleared before the checks, so a missing picture or an unknown pattern leaves an empty list
    // and an untouched brush.
    strokes.clear();
    const int pattern = settings.pattern;
    if (source.pixels == nullptr || source.width <= 0 || source.height <= 0
        || (pattern != 0 && pattern != 1 && pattern != 7 && pattern != 9))
        return;

    const int width = source.width, height = source.height;
    // The share of the length that varies: randomness 0, 0.5 and 1 give 0.2, 0.55 and 0.9. Lengths
    // are computed as r * L * t + (1 - t) * L, so with L = 20 and t = 0.55 they run from 9 up to
    // 20. Some variation remains even at randomness 0.
    const float t = settings.randomness * 0.7f + 0.2f;
    const float L = settings.length, D = settings.diameter;
    const int seed = settings.seed;
    const int count = std::clamp (settings.count, 0, kMaxHatchCount);
    bool brushTaken = false;

    // A point outside the mask counts as 0, which drops the line, whereas no mask at all counts as
    // 255 everywhere. The mask is read at source coordinates without scaling.
    auto maskAt = [&] (const StrokePoint& p)
    {
        if (mask == nullptr)
            return 255;
        const int x = truncated (p.x), y = truncated (p.y);
        return mask->isInside (x, y) ? (int) mask->pixels[(std::size_t) y * (std::size_t) mask->width + (std::size_t) x] : 0;
    };
    auto colourFor = [&] (const StrokePoint& p)
    {
        // Off the picture the source gives 0, whose alpha is 0, so offer discards the stroke; a
        // fixed colour does not depend on the position.
        return settings.colourFromSource ? colourAt (source, p.x, p.y, false) : settings.fixedColour;
    };
    // Makes a candidate stroke, hands its look to the brush once, keeps it when it shows.
    auto offer = [&] (std::vector<StrokePoint> points, std::uint32_t colour, float opacity, bool keep)
    {
        SxStroke stroke (std::move (points), colour, opacity);
        stroke.setDiameter (D);
        stroke.setSoftness (1.0f);
        // Done before the keep test, so the first candidate shapes the brush even when it is then
        // rejected. The parameters must be set before the dab is built from them.
        if (! brushTaken)
        {
            brush.setParameters (stroke.diameter(), stroke.softness(), stroke.opacity());
            brush.buildImage();
            brushTaken = true;
        }
        if (keep && PackedArgb::getAlpha (colour) > 10)
            strokes.push_back (std::move (stroke));
    };

    if (pattern == 1)
    {
        // Each line uses four indices: u + 1 to u + 3, then u itself after it has been raised by
        // 4. The first line takes 1 to 4 and the next 5 to 8.
        int u = 0;
        for (int i = 0; i < count; ++i)
        {
            const StrokePoint start = point ((float) truncated (hashedRandomFloat (u + 1, seed) * (float) width),
                                             (float) truncated (hashedRandomFloat (u + 2, seed) * (float) height));
            // Half a turn covers every direction a line can have.
            const float angle = hashedRandomFloat (u + 3, seed) * kPi;
            u += 4;
            const float length = hashedRandomFloat (u, seed) * L * t + (1.0f - t) * L;
            const StrokePoint end = point (start.x + length * std::cos (angle), start.y + length * std::sin (angle));
            const StrokePoint middle = point ((start.x + end.x) * 0.5f, (start.y + end.y) * 0.5f);
            // Mask and colour are read at one and the same spot: the middle if it lies in the
            // picture, else the start, else the end.
            const StrokePoint sampling = insideImage (source, middle) ? middle : insideImage (source, start) ? start : end;
            const int m = maskAt (sampling);
            offer ({ start, end }, colourFor (sampling), settings.opacityFromMask ? (float) m / 255.0f : 1.0f, m > 10);
        }
        return;
    }

    // The grid of patterns 0, 7 and 9.
    const float aspect = (float) width / (float) height;
    const float root = std::sqrt ((float) count);
    // The aspect cancels in the product, so columns times rows comes to about count. For 400 x 200
    // pixels and count 100, the root is 10 and the grid 20 by 5, with steps of 20 and 40. A count
    // of 0 still gives one column and one row.
    const int columns = std::max (truncated (root * aspect), 1), rows = std::max (truncated (root / aspect), 1);
    const float stepX = (float) width / (float) columns, stepY = (float) height / (float) rows;
    // Starting half a length before the edge lets strokes enter the picture from outside, at the
    // price of extra cells. In the 400 x 200 example with L = 20, x runs from -10 to 390 and y
    // from -10 to 190, which makes 21 by 6 candidates.
    const float origin = -L / 2.0f;
    // The self-comparison catches a NaN length, and steps that are not positive would keep the
    // loops from advancing.
    if (! (origin == origin) || ! (stepX > 0.0f) || ! (stepY > 0.0f))
        return;
    // Grids that start far off the picture are cut to the picture (they could never end otherwise).
    const float startX = std::max (origin, -(float) width), startY = std::max (origin, -(float) height);

    const SxBezierCurve shape = pattern == 0 ? SxBezierCurve() : hatchingTemplate (pattern);
    // Random indices of the two kinds of grid: w goes up by 3 per line and k by 4 per shape.
    int w = 0, k = 0;
    for (float gx = startX; gx < (float) width; gx += stepX)
        for (float gy = startY; gy < (float) height; gy += stepY)
        {
            if (pattern == 0)
            {
                // The jitter only adds, so lines shift right and down by up to D * t: 1.65 pixels
                // for diameter 3 and t = 0.55.
                const StrokePoint start = point (gx + hashedRandomFloat (w + 1, seed) * D * t,
                                                 gy + hashedRandomFloat (w + 2, seed) * D * t);
                const std::uint32_t under = colourAt (source, start.x, start.y, false);
                const int b = (int) ((float) (PackedArgb::getRed (under) + PackedArgb::getGreen (under)
                                              + PackedArgb::getBlue (under)) * 0.33333334f) & 0xff;
                // Maps the mean of red, green and blue to an angle. With range 180 and offset 0,
                // black gives 0 and white gives 180 / 360 * pi, a quarter turn from the x axis. A
                // start outside the picture reads as black.
                const float angle = ((float) b / 255.0f * settings.angleRange + settings.angleOffset) / 360.0f * kPi;
                w += 3;
                const float length = hashedRandomFloat (w, seed) * L * t + (1.0f - t) * L;
                const StrokePoint end = point (start.x + length * std::cos (angle), start.y + length * std::sin (angle));
                // The mask is tested at the line's middle, while the colour comes from its start.
                // A line that starts outside the picture is therefore dropped when coloured from
                // the source, but can stay with a fixed colour.
                const int m = maskAt (point ((start.x + end.x) * 0.5f, (start.y + end.y) * 0.5f));
                offer ({ start, end }, colourFor (start), settings.opacityFromMask ? (float) m / 255.0f : 1.0f, m > 10);
                continue;
            }

            const StrokePoint p = point (hashedRandomFloat (k + 1, seed) * D * t + gx, hashedRandomFloat (k + 2, seed) * D * t + gy);
            const float angle = hashedRandomFloat (k + 3, seed) * 2.0f * kPi;
            // A drawn length of 70 leaves the template at its own size; 20 shrinks it to about
            // 0.29.
            const float scale = (hashedRandomFloat (k + 4, seed) * L * t + (1.0f - t) * L) / 70.0f;
            k += 4;
            const float c = std::cos (angle), s = std::sin (angle);
            SxBezierCurve placed = shape;
            auto place = [&] (StrokePoint& q)
            {
                // Turns, scales and then moves the point. Both old coordinates are read before q
                // is assigned, so x must not be overwritten before y is computed.
                q = point (p.x + scale * (q.x * c - q.y * s), p.y + scale * (q.x * s + q.y * c));
            };
            // The handles go through the same transform as the anchors; otherwise the curve would
            // lose its form.
            for (auto& a : placed.anchors)
            {
                place (a.anchor);
                place (a.handle1);
                place (a.handle2);
            }
            std::vector<StrokePoint> points;
            placed.flattenToPoints (points, 20.0f);
            if (points.empty())
                continue;
            // Chosen and copied before the points are moved into offer, which empties the list
            // that front and back refer to.
            const StrokePoint sampling = insideImage (source, p) ? p : insideImage (source, points.front()) ? points.front()
                                                                                                            : points.back();
            // Shapes are offered with full opacity and without a mask test, so only the colour's
            // alpha can reject them.
            offer (std::move (points), colourFor (sampling), 1.0f, true);
        }
}
