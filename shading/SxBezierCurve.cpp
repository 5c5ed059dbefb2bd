/*
 * Turns anchors with two handles apiece into cubic segments, then samples, cuts, edits and stores
 * them. segmentCoefficients picks the four control points of a segment and passes them to
 * bezierPowerCoefficients; flattenToPoints and splitByLength step along the resulting polynomial,
 * while sampleThroughAnchors ignores the handles and interpolates between the anchors. The methods
 * share the public anchors vector, so an edit by smoothHandles or thinAnchors shows in the next
 * sampling call without a refresh. Storage wraps encodeBlock and decodeBlock in base-64 text, and
 * loading also accepts a nested XML set. Both forms hold coordinates but no pen values.
 */
#include "shading/SxBezierCurve.h"

#include "core/formats/DataEncoding.h"
#include "core/raster/ImageSampling.h"
#include "core/geometry/PlaneGeometry.h"
#include "core/formats/SxPropertySet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    constexpr std::int32_t kCurveVersion = 258;
    constexpr std::size_t kHeaderBytes = 16;
    constexpr std::size_t kAnchorBytes = 24;

    // Assembles the word low byte first, whatever the host's byte order, to match juce's writeInt.
    // Bytes past the end count as 0: with size 6 and pos 4, two real bytes fill the low half.
    std::uint32_t readWordAt (const std::uint8_t* data, std::size_t size, std::size_t pos) noexcept
    {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            if (pos + i < size)
                v |= (std::uint32_t) data[pos + i] << (8 * i);
        return v;
    }

    float readFloatAt (const std::uint8_t* data, std::size_t size, std::size_t pos) noexcept
    {
        const auto w = readWordAt (data, size, pos);
        float f;
        // Copying the bits reinterprets the word as a float without breaking the aliasing rules.
        std::memcpy (&f, &w, sizeof (f));
        return f;
    }

    // Sets the coordinates alone, so the pen values stay at the StrokePoint defaults.
    StrokePoint plainPoint (float x, float y) noexcept
    {
        StrokePoint p;
        p.x = x;
        p.y = y;
        return p;
    }
}

// Computes c, then b, then a, because each uses the ones before it. For x values 0, 0, 1, 1 this
// gives c = 0, b = 3, a = -2, so x(0.5) = 0.75 - 0.25 = 0.5. The differences are taken in double
// to limit rounding.
BezierCoefficients bezierPowerCoefficients (const StrokePoint& p0, const StrokePoint& p1,
                                            const StrokePoint& p2, const StrokePoint& p3) noexcept
{
    BezierCoefficients c;
    c.p0 = p0;
    c.p1 = p1;
    c.p2 = p2;
    c.p3 = p3;
    c.cx = 3.0 * ((double) p1.x - (double) p0.x);
    c.bx = 3.0 * ((double) p2.x - (double) p1.x) - c.cx;
    c.ax = (double) p3.x - (double) p0.x - c.cx - c.bx;
    c.cy = 3.0 * ((double) p1.y - (double) p0.y);
    c.by = 3.0 * ((double) p2.y - (double) p1.y) - c.cy;
    c.ay = (double) p3.y - (double) p0.y - c.cy - c.by;
    return c;
}

//==============================================================================
juce::MemoryBlock SxBezierCurve::encodeBlock() const
{
    // The size is exact, 16 + 24 per anchor: two anchors take 64 bytes. The field order must stay
    // in step with the offsets in decodeBlock.
    juce::MemoryOutputStream out (kHeaderBytes + kAnchorBytes * anchors.size());
    out.writeInt (kCurveVersion);
    out.writeInt (closed ? 1 : 0);
    out.writeInt (positivePath ? 1 : 0);
    out.writeInt ((int) anchors.size());
    for (const auto& a : anchors)
    {
        out.writeFloat (a.anchor.x);
        out.writeFloat (a.anchor.y);
        out.writeFloat (a.handle1.x);
        out.writeFloat (a.handle1.y);
        out.writeFloat (a.handle2.x);
        out.writeFloat (a.handle2.y);
    }
    return out.getMemoryBlock();
}

void SxBezierCurve::decodeBlock (const void* data, std::size_t size)
{
    anchors.clear();
    if (data == nullptr || size == 0)
        return;

    const auto* bytes = static_cast<const std::uint8_t*> (data);
    // The flags are set before the count is checked, so a block without anchors still changes
    // them.
    closed = readWordAt (bytes, size, 4) != 0;
    positivePath = readWordAt (bytes, size, 8) != 0;
    const auto count = (std::int32_t) readWordAt (bytes, size, 12);
    // A count with its top bit set turns negative and ends here. The size test also keeps the
    // unsigned subtraction below from wrapping.
    if (count <= 0 || size <= kHeaderBytes)
        return;

    // Rounds up so that a record cut short still counts: 41 bytes give (25 + 23) / 24 = 2 records,
    // the second read from one real byte and zeros. Taking the smaller of this and the stated
    // count bounds the reservation by the data at hand.
    const std::size_t present = (size - kHeaderBytes + kAnchorBytes - 1) / kAnchorBytes;
    const std::size_t n = std::min ((std::size_t) count, present);
    anchors.reserve (n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const std::size_t at = kHeaderBytes + i * kAnchorBytes;
        BezierAnchor a;
        a.anchor = plainPoint (readFloatAt (bytes, size, at), readFloatAt (bytes, size, at + 4));
        a.handle1 = plainPoint (readFloatAt (bytes, size, at + 8), readFloatAt (bytes, size, at + 12));
        a.handle2 = plainPoint (readFloatAt (bytes, size, at + 16), readFloatAt (bytes, size, at + 20));
        anchors.push_back (a);
    }
}

void SxBezierCurve::saveToPropertySet (SxPropertySet& set, const juce::String& key) const
{
    const auto block = encodeBlock();
    set.setString (key, DataEncoding::toBase64Block (block.getData(), block.getSize()));
}

void SxBezierCurve::loadFromPropertySet (const SxPropertySet& set, const juce::String& key)
{
    anchors.clear();

    if (const auto xml = set.getXmlValue (key))
    {
        SxPropertySet nested;
        nested.readFromXml (*xml);
        const auto pairs = nested.getPairMap();
        // A missing name gives an empty string, which converts to 0. An absent PositivePath
        // therefore loads as false, unlike the member's default of true.
        const auto text = [&pairs] (const juce::String& name)
        {
            const auto it = pairs.find (name);
            return it != pairs.end() ? it->second : juce::String();
        };
        closed = text ("Closed").getIntValue() != 0;
        positivePath = text ("PositivePath").getIntValue() != 0;

        // Missing coordinates read as 0, but the list ends with the last anchor that
        // has a key, and holds no more anchors than the stored text has characters.
        const int stated = text ("PointCount").getIntValue();
        // Starting at -1 makes the count 0 when no coordinate key is found.
        int last = -1;
        for (const auto& pair : pairs)
            for (const char* name : { "mAnchor.x", "mAnchor.y", "mHandle1.x", "mHandle1.y", "mHandle2.x", "mHandle2.y" })
                last = std::max (last, SxPropertySet::indexInKey (pair.first, "", name, stated));

        const int count = std::min (last + 1, set.getValue (key, {}).length());
        anchors.reserve ((std::size_t) std::max (count, 0));
        for (int i = 0; i < count; ++i)
        {
            // The index comes first in the key, so anchor 2 reads "2mAnchor.x".
            const juce::String prefix (i);
            const auto value = [&] (const char* name) { return (float) text (prefix + name).getDoubleValue(); };
            BezierAnchor a;
            a.anchor = plainPoint (value ("mAnchor.x"), value ("mAnchor.y"));
            a.handle1 = plainPoint (value ("mHandle1.x"), value ("mHandle1.y"));
            a.handle2 = plainPoint (value ("mHandle2.x"), value ("mHandle2.y"));
            anchors.push_back (a);
        }
        return;
    }

    const auto text = set.getValue (key, {});
    if (text.isEmpty())
        return;

    juce::MemoryBlock block;
    // Text that fails to decode leaves the curve without anchors and its flags as they were.
    if (DataEncoding::fromBase64Block (text, block))
        decodeBlock (block.getData(), block.getSize());
}

//==============================================================================
BezierCoefficients SxBezierCurve::segmentCoefficients (int index) const noexcept
{
    const int n = (int) anchors.size();
    if (n == 0)
        return {};

    // A lone anchor has no neighbour, so the segment leaves along handle2 and returns to the same
    // point.
    if (n == 1)
    {
        const auto& a = anchors[0];
        return bezierPowerCoefficients (a.anchor, a.handle2, a.anchor, a.anchor);
    }

    // The clamp limits the start anchor and the remainder wraps the end anchor: with four anchors,
    // index 3 runs from anchor 3 to anchor 0. This happens for open curves too, so callers must
    // stop at n - 2 for those.
    const int i = std::clamp (index, 0, n - 1);
    const auto& from = anchors[(size_t) i];
    const auto& to = anchors[(size_t) ((i + 1) % n)];
    return bezierPowerCoefficients (from.anchor, from.handle2, to.handle1, to.anchor);
}

void SxBezierCurve::flattenToPoints (std::vector<StrokePoint>& output, float steps) const
{
    const int n = (int) anchors.size();
    if (n == 0 || ! (steps > 0.0f))
        return;

    // An open curve has n - 1 segments; the minimum of 1 lets a single anchor still be sampled
    // through its loop segment.
    const int segments = std::max (closed ? n : n - 1, 1);
    const double dt = 1.0 / (double) steps;
    // A tenth of a step of slack keeps the sample at t = 1 when the summed steps land slightly
    // above it. With steps = 4, t takes 0, 0.25, 0.5, 0.75 and 1, so a joint between segments is
    // output twice.
    const double limit = 1.0 + 0.1 * dt;

    for (int i = 0; i < segments; ++i)
    {
        const auto c = segmentCoefficients (i);
        for (double t = 0.0; t <= limit; t += dt)
        {
            // The copy supplies the pen values, here those of the segment's second control point;
            // the coordinates are then replaced.
            StrokePoint p = c.p2;
            p.x = (float) c.xAt (t);
            p.y = (float) c.yAt (t);
            output.push_back (p);
        }
    }

    if (closed && ! output.empty())
    {
        const auto first = output.front();
        if (output.back().x != first.x || output.back().y != first.y)
            output.push_back (first);
    }
}

void SxBezierCurve::smoothHandles (float amount)
{
    const int n = (int) anchors.size();
    const float a = amount;

    // The end anchors lack a neighbour on one side and are skipped, so fewer than three anchors
    // change nothing. Tangents are built from anchor positions, which the loop does not move, so
    // the visiting order has no effect.
    for (int i = 1; i < n - 1; ++i)
    {
        const auto& prev = anchors[(size_t) i - 1].anchor;
        const auto& next = anchors[(size_t) i + 1].anchor;
        auto& cur = anchors[(size_t) i];
        const auto& p = cur.anchor;

        const float dx = next.x - prev.x;
        const float dy = next.y - prev.y;
        const float len = std::sqrt (dx * dx + dy * dy);
        // Coinciding neighbours give no tangent: the handles then move to the anchor.
        const float ux = len > 0.0f ? dx / len : 0.0f;
        const float uy = len > 0.0f ? dy / len : 0.0f;
        // Each handle's reach is half the distance to the neighbour on its own side: distances of
        // 4 back and 6 ahead place the handles 2 and 3 away, along the line between the
        // neighbours.
        const float f = 0.5f * pointDistance (next, p);
        const float g = 0.5f * pointDistance (p, prev);

        // Blends the old and the smooth position: amount 0 leaves the handle in place, 1 puts it
        // fully on the tangent.
        cur.handle1.x = a * (p.x - ux * g) + (1.0f - a) * cur.handle1.x;
        cur.handle1.y = a * (p.y - uy * g) + (1.0f - a) * cur.handle1.y;
        cur.handle2.x = a * (p.x + ux * f) + (1.0f - a) * cur.handle2.x;
        cur.handle2.y = a * (p.y + uy * f) + (1.0f - a) * cur.handle2.y;

        cur.handle2.pressure = p.pressure;
        cur.handle2.orientation = p.orientation;
        cur.handle2.tiltX = p.tiltX;
        cur.handle2.tiltY = p.tiltY;
        cur.handle1.pressure = p.pressure;
        cur.handle1.orientation = p.orientation;
        cur.handle1.tiltX = p.tiltX;
        cur.handle1.tiltY = 0.0f;
    }
}

//==============================================================================
void SxBezierCurve::splitByLength (std::vector<std::vector<StrokePoint>>& output, float length, float steps) const
{
    const int n = (int) anchors.size();
    if ((closed ? n < 1 : n < 2) || ! (steps > 0.0f))
        return;

    const int segments = closed ? n : n - 1;
    const double dt = 1.0 / (double) steps;
    const double limit = 1.0 + 0.1 / (double) steps;

    // Starting from the curve's first point makes the first measured distance 0.
    StrokePoint previous = segmentCoefficients (0).p0;
    std::vector<StrokePoint> piece;
    float running = 0.0f;

    for (int i = 0; i < segments; ++i)
    {
        const auto c = segmentCoefficients (i);
        for (double t = 0.0; t <= limit; t += dt)
        {
            // Samples take the pen values of the segment's start anchor, whereas flattenToPoints
            // uses the second control point.
            StrokePoint p = c.p0;
            p.x = (float) c.xAt (t);
            p.y = (float) c.yAt (t);
            piece.push_back (p);
            running += pointDistance (p, previous);
            // The cut comes at the first sample beyond the length, so pieces overshoot: samples 1
            // apart with length 2.5 are cut at 3. The running sum carries over from one segment to
            // the next.
            if (running > length)
            {
                output.push_back (std::move (piece));
                // Gives the moved-from vector a defined content again and starts the next piece at
                // the cut point, so neighbouring pieces share it.
                piece.assign (1, p);
                running = 0.0f;
            }
            previous = p;
        }
    }
}

void SxBezierCurve::sampleThroughAnchors (std::vector<StrokePoint>& output, float steps) const
{
    const int n = (int) anchors.size();
    if (n < 2 || ! (steps > 0.0f))
        return;

    const float dt = 1.0f / steps;
    const float end = 1.0f + dt;
    const int spans = closed ? n : n - 1;

    for (int i = 0; i < spans; ++i)
    {
        int i0, i2, i3;
        if (closed)
        {
            // Adding n keeps the remainder from going negative at i = 0. With four anchors, span 3
            // uses anchors 2, 3, 0 and 1.
            i0 = (i - 1 + n) % n;
            i2 = (i + 1) % n;
            i3 = (i + 2) % n;
        }
        else
        {
            // An open curve has nothing beyond its ends, so the end anchor stands in for the
            // missing outer neighbour.
            i0 = std::max (i - 1, 0);
            i2 = i + 1;
            i3 = i < n - 2 ? i + 2 : n - 1;
        }
        const auto& p0 = anchors[(size_t) i0].anchor;
        const auto& p1 = anchors[(size_t) i].anchor;
        const auto& p2 = anchors[(size_t) i2].anchor;
        const auto& p3 = anchors[(size_t) i3].anchor;

        for (float t = 0.0f; t < end;)
        {
            output.push_back (plainPoint (curveInterpolate (t, p0.x, p1.x, p2.x, p3.x),
                                          curveInterpolate (t, p0.y, p1.y, p2.y, p3.y)));
            const float next = t + dt;
            // With a very large steps value the increment can be lost to rounding; t would then
            // stand still and the loop would not end.
            if (next == t)
                break;
            t = next;
        }
    }
}

void SxBezierCurve::thinAnchors (float minimumDistance)
{
    const size_t n = anchors.size();
    if (n < 2)
        return;

    std::vector<BezierAnchor> kept;
    kept.push_back (anchors[0]);
    // Measures from the last kept anchor, so short gaps add up: anchors at 0, 1, 2, 3, 4 with
    // minimum 2.5 leave 0, 3 and 4. The final anchor stays even when it is closer than the
    // minimum.
    for (size_t i = 1; i < n; ++i)
        if (i == n - 1 || pointDistance (anchors[i].anchor, kept.back().anchor) >= minimumDistance)
            kept.push_back (anchors[i]);
    anchors = std::move (kept);
}

StrokePoint SxBezierCurve::boundsCentre() const noexcept
{
    if (anchors.empty())
        return plainPoint (0.0f, 0.0f);

    // These inverted limits give way to the first point included, provided its coordinates lie
    // within -50000 to 50000.
    float minX = 50000.0f, minY = 50000.0f, maxX = -50000.0f, maxY = -50000.0f;
    const auto include = [&] (const StrokePoint& p)
    {
        minX = std::min (minX, p.x);
        maxX = std::max (maxX, p.x);
        minY = std::min (minY, p.y);
        maxY = std::max (maxY, p.y);
    };

    const size_t n = anchors.size();
    for (size_t i = 0; i < n; ++i)
    {
        include (anchors[i].anchor);
        if (i > 0)
            include (anchors[i].handle1);
        if (i + 1 < n)
            include (anchors[i].handle2);
    }
    return plainPoint ((minX + maxX) / 2.0f, (minY + maxY) / 2.0f);
}

// Changes coordinates in place, so pen values survive, unlike in rotateAndScale.
void SxBezierCurve::translate (const StrokePoint& offset) noexcept
{
    for (auto& a : anchors)
        for (auto* p : { &a.anchor, &a.handle1, &a.handle2 })
        {
            p->x += offset.x;
            p->y += offset.y;
        }
}

// A quarter turn about (0, 0) with scale 2 takes (1, 0) to (0, 2). The centre must not refer to a
// point of this same curve, because the loop overwrites points while still reading it.
void SxBezierCurve::rotateAndScale (double angle, const StrokePoint& centre, float scale) noexcept
{
    const double c = std::cos (angle), s = std::sin (angle);
    for (auto& a : anchors)
        for (auto* p : { &a.anchor, &a.handle1, &a.handle2 })
        {
            const double dx = (double) p->x - centre.x;
            const double dy = (double) p->y - centre.y;
            *p = plainPoint ((float) ((c * dx - s * dy) * scale + centre.x),
                             (float) ((s * dx + c * dy) * scale + centre.y));
        }
}

// With anchors 1 apart at 0 to 5 and length 1.5, the sum passes the limit at every second step,
// giving 0 1 2, then 2 3 4, then the remainder 4 5 5. The cut anchor belongs to both neighbouring
// curves.
std::vector<SxBezierCurve> splitAnchorsByLength (const std::vector<BezierAnchor>& anchors, float length)
{
    std::vector<SxBezierCurve> output;
    const size_t n = anchors.size();
    if (n < 2)
        return output;

    SxBezierCurve current;
    current.anchors.push_back (anchors[0]);
    float running = 0.0f;

    for (size_t i = 1; i < n; ++i)
    {
        running += pointDistance (anchors[i - 1].anchor, anchors[i].anchor);
        current.anchors.push_back (anchors[i]);
        if (running > length)
        {
            output.push_back (std::move (current));
            current = SxBezierCurve();
            current.anchors.push_back (anchors[i]);
            running = 0.0f;
        }
    }

    // The sum is 0 when a cut fell on the last anchor, and then no remainder is added.
    if (running != 0.0f)
    {
        current.anchors.push_back (anchors[n - 1]);
        output.push_back (std::move (current));
    }
    return output;
}
