/*
 * Paints sheets of brush marks by formula: each frame gets a grey tone with its coverage as alpha,
 * plus a height field for the paint's relief. drawSheet walks the cells, sizes a frame, varies its
 * look with makeFrameParams and limitBend, then asks elongatedMark or roundMark for each pixel and
 * finally thins out slivers. Both mark functions read the same per-bristle tables through
 * bristlesAt, so the tables must be filled before anything is drawn. The finished sheet feeds
 * normalMap, depthPicture and atlasText, while reduce shrinks a picture. The random generators are
 * consumed in a fixed order, so moving or adding a draw changes the frames that come after it.
 */
#include "content/BrushSheetDrawing.h"

#include "content/ProceduralNoise.h"
#include "core/formats/SxPropertySet.h"
#include "core/system/NumericConversions.h"

#include <algorithm>
#include <cmath>

namespace
{
    using namespace ProceduralNoise;

    constexpr float pi = 3.14159265358979f;

    /** One frame's variation of its sheet's look. */
    struct FrameParams
    {
        // A copy of the sheet's look whose bristle count, streaks and dryness makeFrameParams
        // varies; the drawing code must read these and not the original look.
        StrokeLook look;
        float s0 = 0.03f, s1 = 0.97f;   // where the mark starts and ends along the frame
        float maxHalf = 0.85f;          // half-width in half-heights
        // Offsets of the centre line in half-heights: bend arches the whole mark to one side,
        // bend2 gives it an S curve.
        float bend = 0.0f, bend2 = 0.0f;
        // Where along the mark the tail begins to narrow; only the round and filbert profiles use
        // it.
        float tailStart = 0.5f;
        float streakAngle = 0.0f;       // dabs: direction of the straight streaks
        bool concentric = false;        // dabs: ring streaks instead of straight ones
        // Each noise layer adds its own number to this seed (11 to 19 for elongated marks, 21 to
        // 26 for round ones). A new layer needs an unused number, or its pattern would follow an
        // existing one.
        std::uint32_t seed = 0;
        std::vector<float> tone, reach, start;   // per bristle, from index -tableOffset
    };

    // Bristle positions can fall a little below zero, because the lines wander and a ragged edge
    // can reach past the nominal width. Slot 0 therefore stands for bristle -4.
    constexpr int tableOffset = 4;

    /** Fills the per-bristle tables: pigment tone, where the bristle runs dry and
        where it touches down. */
    void fillBristleTables (FrameParams& p)
    {
        // Leaves room beyond the nominal count on both sides: 20 bristles give 32 + 16 = 48 slots,
        // for bristles -4 to 43.
        const int n = (int) std::ceil (p.look.bristles * 1.6f) + 16;
        p.tone.resize ((size_t) n);
        p.reach.resize ((size_t) n);
        p.start.resize ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            const int k = i - tableOffset;
            // The power pulls values between 0 and 1 towards 0, so strong pigment is commoner than
            // weak. With streaks at 1, a hash of 0.5 gives about 0.33 after the power and a tone
            // of about 0.72.
            p.tone[(size_t) i] = 1.0f - p.look.streaks * 0.85f * std::pow (hashFloat (k, 0, 0, p.seed), 1.6f);
            // Position along the mark where this bristle stops painting. With dryBrush at 1, a
            // hash of 0.5 gives 1 - 0.7 * 0.25 = 0.825; with dryBrush at 0 every bristle reaches
            // the end.
            p.reach[(size_t) i] = 1.0f - p.look.dryBrush * 0.7f * std::pow (hashFloat (k, 1, 0, p.seed), 2.0f);
            p.start[(size_t) i] = hashFloat (k, 2, 0, p.seed) * 0.05f;
        }
    }

    /** What an elongated mark is at one position along it (shared by a column). */
    struct Column
    {
        float s = 0.0f, hw = 0.0f, centre = 0.0f;
        float edgeNoise[2] = { 0.0f, 0.0f };   // above and below the centre line
        float load = 1.0f;
        // Set as the last step of columnAt, so a column that returned early stays bare and
        // elongatedMark doesn't divide by its zero or tiny half-width.
        bool inside = false;
    };

    // Rises as a quarter circle from 0 at s = 0 to 1 at s = len and stays there, which gives a
    // rounded start. Halfway up, at s = len / 2, it is already about 0.87. len must be above zero.
    inline float circleRise (float s, float len)
    {
        const float t = 1.0f - std::min (s / len, 1.0f);
        return std::sqrt (std::max (0.0f, 1.0f - t * t));
    }

    /** Half-width of an elongated mark at s in [0, 1] along it, 0..1. */
    float profile (const FrameParams& p, float s)
    {
        // Most shapes multiply a rounded start by a tapering tail. Where smoothstep gets its
        // larger edge first it falls instead of rising, which closes the far end of the mark.
        switch (p.look.shape)
        {
            case StrokeShape::round:
                // The tail narrows but ends in separate bristles rather than a point.
                return circleRise (s, 0.10f) * (0.25f + 0.75f * std::pow (1.0f - smoothstep (p.tailStart, 1.0f, s), 0.7f))
                       * smoothstep (1.0f, 0.93f, s);
            case StrokeShape::flat:
                return circleRise (s, 0.035f) * (1.0f - 0.2f * smoothstep (0.6f, 1.0f, s)) * smoothstep (1.0f, 0.975f, s);
            case StrokeShape::filbert:
                return circleRise (s, 0.18f) * (0.35f + 0.65f * std::pow (1.0f - smoothstep (p.tailStart + 0.1f, 1.0f, s), 0.5f))
                       * smoothstep (1.0f, 0.94f, s);
            case StrokeShape::rigger:
                // The inner power shifts the widest point towards the start: the sine peaks where
                // s to the power 0.75 is 0.5, at s of about 0.4.
                return std::pow (std::sin (pi * std::pow (s, 0.75f)), 0.7f);
            case StrokeShape::comma:
                return circleRise (s, 0.22f) * std::pow (1.0f - smoothstep (0.3f, 1.0f, s), 1.3f);
            case StrokeShape::knife:
                return smoothstep (0.0f, 0.025f, s) * smoothstep (1.0f, 0.985f, s) * (1.0f - 0.12f * s);
            case StrokeShape::petal:
                return std::pow (std::sin (pi * std::pow (s, 0.85f)), 0.8f);
            case StrokeShape::splotch:
                return circleRise (s, 0.25f) * std::pow (1.0f - smoothstep (0.45f, 1.0f, s), 0.6f);
            // Dabs and dots have no length to profile; drawSheet sends them to roundMark instead.
            case StrokeShape::dab:
            case StrokeShape::dot:
                break;
        }
        return 0.0f;
    }

    /** Body height across the mark (w in -1..1) and along it (s). */
    float bodyHeight (const FrameParams& p, float w, float s)
    {
        const float aw = std::abs (w);
        switch (p.look.shape)
        {
            case StrokeShape::knife:
                // Paint pushed aside by the blade forms ridges near both long edges, and a narrow
                // bank piles up at s = 0.965, just before the end.
                return 0.45f + 0.6f * smoothstep (0.72f, 0.97f, aw) + 0.55f * std::exp (-((s - 0.965f) * (s - 0.965f)) / 0.0006f);
            case StrokeShape::flat:
                // The fourth power keeps the top level almost to the edges, and the exponential
                // adds a low bump of paint close to where the brush touches down.
                return 0.7f + 0.3f * (1.0f - aw * aw * aw * aw) + 0.25f * std::exp (-((s - 0.06f) * (s - 0.06f)) / 0.004f);
            default:
                return 0.55f + 0.45f * (1.0f - aw * aw) + 0.25f * std::exp (-((s - 0.09f) * (s - 0.09f)) / 0.004f);
        }
    }

    // The zero defaults mean bare canvas: drawSheet skips a pixel whose coverage is zero and
    // leaves the sheet as it was created.
    struct Mark
    {
        float coverage = 0.0f, tone = 0.0f, height = 0.0f;
    };

    /** Per-bristle values interpolated smoothly between neighbours. */
    struct BristleValues
    {
        float tone, reach, start, ridge;
    };

    // b is a fractional bristle index and across the distance from the centre line, 0 to 1. At b =
    // 2.25 slots 6 and 7 are blended with a weight of about 0.16, since the smooth curve favours
    // the nearer bristle.
    BristleValues bristlesAt (const FrameParams& p, float b, float across)
    {
        const float fk = std::floor (b);
        const float f = b - fk;
        const float sm = f * f * (3.0f - 2.0f * f);
        const int last = (int) p.tone.size() - 1;
        // The clamp makes positions beyond the table repeat its first or last bristle instead of
        // reading outside it.
        const auto i0 = (size_t) std::clamp ((int) fk + tableOffset, 0, last);
        const auto i1 = (size_t) std::clamp ((int) fk + 1 + tableOffset, 0, last);

        BristleValues v;
        v.tone = p.tone[i0] + (p.tone[i1] - p.tone[i0]) * sm;
        // Bristles further from the centre run dry sooner, by up to a quarter of the length. Round
        // marks pass 0 for across and don't use reach.
        v.reach = p.reach[i0] + (p.reach[i1] - p.reach[i0]) * sm - p.look.dryBrush * 0.25f * across * across;
        v.start = p.start[i0] + (p.start[i1] - p.start[i0]) * sm;
        // Crest and groove of the bristle's track: 1 on a whole index, 0 halfway between two
        // bristles.
        v.ridge = 0.5f + 0.5f * std::cos (2.0f * pi * f);
        return v;
    }

    // Works out everything that depends only on the position along the mark, so that drawSheet
    // does it once per column and not for each pixel. u is the pixel centre's place in the frame,
    // 0 to 1.
    Column columnAt (const FrameParams& p, float u)
    {
        Column c;
        c.s = (u - p.s0) / (p.s1 - p.s0);
        if (c.s <= 0.0f || c.s >= 1.0f)
            return c;
        const auto& L = p.look;
        const float s = c.s;
        const bool loose = L.shape == StrokeShape::splotch;
        c.hw = p.maxHalf * profile (p, s);
        // For noise between 0 and 1 the width varies by up to 6 percent either way, or 35 percent
        // for a splotch.
        c.hw *= 1.0f + (valueNoise (s * (loose ? 4.0f : 3.0f), 0.5f, 0, 0, p.seed + 11) - 0.5f) * (loose ? 0.7f : 0.12f);
        if (c.hw < 1.0e-3f)
            return c;
        // Both sines are zero at the ends, so the bend leaves the tips near the middle of the
        // frame. The slow wobble adds up to 0.04 either way, the amount limitBend counts on top of
        // the bends.
        c.centre = p.bend * std::sin (pi * s) + p.bend2 * std::sin (2.0f * pi * s)
                 + (valueNoise (s * 2.5f, 1.5f, 0, 0, p.seed + 12) - 0.5f) * 0.08f;
        const float rough = L.edgeRough * (loose ? 1.4f : 1.0f);
        // Two separate rows of noise keep the upper and lower edges from mirroring each other. The
        // first layer makes broad dents, the second fine fraying.
        for (int side = 0; side < 2; ++side)
            c.edgeNoise[side] = (valueNoise (s * 16.0f, (float) side * 7.0f, 0, 0, p.seed + 13) - 0.5f) * rough * 0.3f
                              + (valueNoise (s * 70.0f, (float) side * 7.0f + 3.0f, 0, 0, p.seed + 14) - 0.5f) * rough * (loose ? 0.08f : 0.14f);
        // Paint left on the brush, full for the first fifth of the mark. At full dryness it ends
        // at -0.1, which is fine because it only feeds the comparison with the gap noise.
        c.load = 1.0f - L.dryBrush * 1.1f * smoothstep (0.2f, 1.0f, s);
        c.inside = true;
        return c;
    }

    /** An elongated mark at a column and v (-1..1 across the frame). */
    Mark elongatedMark (const FrameParams& p, const Column& c, float v, float pixelV)
    {
        Mark m;
        if (! c.inside)
            return m;
        const auto& L = p.look;
        const float s = c.s;
        // Distance from the centre line in half-widths, negative above it, so the bristles spread
        // and narrow together with the mark.
        const float w = (v - c.centre) / c.hw;
        const float a = std::abs (w) + c.edgeNoise[w < 0.0f ? 0 : 1];
        // The edge fades over two pixels, or 5 percent of the half-width if that is more. In a
        // frame 40 pixels high a pixel is 0.05, so a half-width of 0.5 gives a fade of 0.2.
        const float soft = std::max (0.05f, 2.0f * pixelV / c.hw);
        const float edge = smoothstep (1.0f, 1.0f - soft, a);
        if (edge <= 0.0f)
            return m;

        // Bristle lines wander a little instead of running ruler-straight.
        // A knife leaves straight scrape lines.
        const float wander = L.shape == StrokeShape::knife ? 0.0f : (valueNoise (s * 3.0f, w * 3.0f, 0, 0, p.seed + 18) - 0.5f) * 0.12f;
        // Maps -1..1 across the mark to 0..bristles, so with 20 bristles the centre line is
        // bristle 10. The wander moves this by about half a bristle.
        const float b = (w + wander + 1.0f) * 0.5f * L.bristles;
        const auto br = bristlesAt (p, b, std::min (std::abs (w), 1.0f));
        const float along = valueNoise (s * 7.0f, b * 0.8f, 0, 0, p.seed + 15);
        const float fine = valueNoise (s * 40.0f, b * 1.7f, 0, 0, p.seed + 16);
        const float patch = valueNoise (s * 2.5f, w * 1.5f, 0, 0, p.seed + 19);

        // Brushes run dry along their bristles; a knife skips in patches.
        const float gap = L.shape == StrokeShape::knife ? valueNoise (s * 9.0f, w * 2.5f, 0, 0, p.seed + 17)
                                                        : valueNoise (s * 14.0f, b * 0.9f, 0, 0, p.seed + 17);
        // Paint is missing where the gap noise exceeds the load. At full load and tone the sum is
        // 1.3, so noise up to 1 opens no gaps; at zero load, noise above 0.42 leaves bare canvas.
        const float dry = smoothstep (-0.12f, 0.12f, c.load * (0.8f + 0.2f * br.tone) + 0.3f - gap);
        // Each bristle fades out over 0.06 of the length around its own dry point, which breaks
        // the tail into separate strands.
        const float reach = smoothstep (br.reach + 0.03f, br.reach - 0.03f, s);
        const float start = L.shape == StrokeShape::knife ? 1.0f : smoothstep (br.start, br.start + 0.04f, s);

        m.coverage = edge * dry * reach * start;
        // Thins the paint in the grooves between bristles, while the crests keep their full
        // coverage.
        m.coverage *= 1.0f - L.streaks * 0.3f * (1.0f - br.ridge) * fine;
        m.tone = clampf (br.tone * (0.8f + 0.2f * br.ridge) * (0.85f + 0.35f * (along - 0.5f)) * (0.82f + 0.3f * patch), 0.0f, 1.0f);
        const float relief = L.streaks * 0.4f * (br.ridge - 0.5f) + 0.2f * (along - 0.5f) + 0.1f * (fine - 0.5f);
        // Multiplying by coverage brings the relief down to the canvas wherever the paint thins
        // out.
        m.height = m.coverage * L.impasto * std::max (0.0f, bodyHeight (p, w, s) + relief);
        return m;
    }

    /** A round mark (dab or dot) at frame coordinates x, y in -1..1. */
    Mark roundMark (const FrameParams& p, float x, float y, float pixel)
    {
        Mark m;
        const auto& L = p.look;
        // Distance from the centre in mark radii, so 1 is the nominal rim whatever the size of the
        // mark.
        const float r = std::sqrt (x * x + y * y) / p.maxHalf;
        // The angle as a fraction of a full turn, 0 to 1, which lets the noise below repeat after
        // a whole number of steps.
        const float theta = std::atan2 (y, x) / (2.0f * pi) + 0.5f;
        // The periods 9 and 40 equal the factors on theta, so the rim's noise meets itself where
        // the angle jumps from 1 back to 0.
        const float edgeNoise = (valueNoise (theta * 9.0f, 0.5f, 9, 0, p.seed + 21) - 0.5f) * L.edgeRough * 0.35f
                              + (valueNoise (theta * 40.0f, 2.5f, 40, 0, p.seed + 22) - 0.5f) * L.edgeRough * 0.12f;
        const float soft = std::max (0.05f, 2.0f * pixel / p.maxHalf);
        const float edge = smoothstep (1.0f, 1.0f - soft, r + edgeNoise);
        if (edge <= 0.0f)
            return m;

        float b, along, tone = 1.0f, ridge = 0.5f;
        if (p.concentric)
        {
            // A brush pressed and turned a little: every bristle draws an arc about the
            // centre, not a closed ring (rings read as a target). The turn is cut into
            // sectors, their borders staggered with the radius; in each the bristles
            // lie at a radial offset of their own, and their tracks fade out towards
            // the sector's ends, so an arc ends before the next one starts elsewhere.
            constexpr float sectors = 5.0f;
            b = r * L.bristles * 0.3f + (valueNoise (theta * 6.0f, r * 2.0f, 6, 0, p.seed + 25) - 0.5f) * 1.5f;
            along = theta * 12.0f;
            const float turn = theta * sectors + 0.8f * valueNoise (r * 4.0f, 0.5f, 0, 0, p.seed + 26);
            const float sector = std::floor (turn);
            // Zero at the sector borders and 1 in the middle. This hides the jump in bristle
            // offset, because tone and ridge have faded to plain values by the time the offset
            // changes.
            const float track = std::pow (std::sin (pi * (turn - sector)), 2.0f);
            // Sectors 0 and 5 are the same one on either side of the angle's seam. With a stagger
            // of 0.4, the turn runs from 0.4 to 5.4 and both ends get index 0, so their bristles
            // match.
            const int index = ((int) sector % (int) sectors + (int) sectors) % (int) sectors;
            const auto br = bristlesAt (p, b + hashFloat (index, 0, 7, p.seed) * 0.5f * L.bristles, 0.0f);
            const float plainTone = 1.0f - L.streaks * 0.85f * 0.4f;   // about the bristles' mean tone
            tone = plainTone + (br.tone - plainTone) * track;
            ridge = 0.5f + (br.ridge - 0.5f) * track;
        }
        else
        {
            const float c = std::cos (p.streakAngle), sn = std::sin (p.streakAngle);
            // Turns the point by the streak angle: b counts bristles across the streaks, and along
            // measures the way they run.
            b = ((-x * sn + y * c) / p.maxHalf + 1.0f) * 0.5f * L.bristles;
            along = (x * c + y * sn) * 3.0f;
            const auto br = bristlesAt (p, b, 0.0f);
            tone = br.tone;
            ridge = br.ridge;
        }
        // Round the turn the noise along the tracks wraps, so the arcs have no seam.
        const int wrap = p.concentric ? 12 : 0;
        const float alongNoise = valueNoise (along, b * 0.8f, wrap, 0, p.seed + 23);
        // This noise runs at twice the frequency, so it needs twice the period to close round the
        // turn.
        const float gap = valueNoise (along * 2.0f, b * 0.9f, 2 * wrap, 0, p.seed + 24);
        // The middle stays loaded and the paint gives out towards the rim; the noise makes that
        // border uneven.
        const float load = 1.0f - L.dryBrush * smoothstep (0.45f, 1.05f, r + 0.3f * (alongNoise - 0.5f));
        const float dry = smoothstep (-0.12f, 0.12f, load + 0.3f - gap);

        m.coverage = edge * dry * (1.0f - L.streaks * 0.25f * (1.0f - ridge));
        m.tone = clampf (tone * (0.8f + 0.2f * ridge) * (0.85f + 0.35f * (alongNoise - 0.5f)), 0.0f, 1.0f);
        // A dab is pressed flat with a raised ring at r = 0.8, where the body is about 1.1 against
        // 0.8 in the centre. A dot is a dome, highest in the middle.
        float body;
        if (L.shape == StrokeShape::dab)
            body = 0.5f + 0.3f * (1.0f - r * r) + 0.5f * std::exp (-((r - 0.8f) * (r - 0.8f)) / 0.012f);
        else
            body = 0.15f + 0.85f * std::sqrt (std::max (0.0f, 1.0f - r * r));
        const float relief = L.streaks * 0.35f * (ridge - 0.5f) + 0.15f * (alongNoise - 0.5f);
        m.height = m.coverage * L.impasto * std::max (0.0f, body + relief);
        return m;
    }

    // Draws one frame's variation from the shared generator. The sequence of draws is part of the
    // result: values a shape doesn't use are drawn as well, and round marks take one more at the
    // end.
    FrameParams makeFrameParams (const StrokeLook& look, Random& rng, std::uint32_t seed)
    {
        FrameParams p;
        p.look = look;
        p.seed = seed;
        p.look.bristles = look.bristles * rng.range (0.8f, 1.2f);
        p.look.streaks = clampf (look.streaks * rng.range (0.8f, 1.2f), 0.0f, 1.0f);
        p.look.dryBrush = clampf (look.dryBrush * rng.range (0.6f, 1.3f), 0.0f, 1.0f);
        p.s0 = rng.range (0.015f, 0.05f);
        p.s1 = rng.range (0.95f, 0.985f);
        p.maxHalf = look.width * rng.range (0.88f, 1.0f);
        p.bend = look.bend * rng.range (-1.0f, 1.0f);
        p.bend2 = look.bend * 0.3f * rng.range (-1.0f, 1.0f);
        p.tailStart = rng.range (0.4f, 0.6f);
        p.streakAngle = rng.range (0.0f, pi);
        p.concentric = rng.next() < 0.3f;
        // Replaces the half-width drawn above with a range of its own for round marks.
        if (look.shape == StrokeShape::dab || look.shape == StrokeShape::dot)
            p.maxHalf = look.width * rng.range (0.85f, 0.97f);
        // Must come after the bristle count, streaks and dryness are varied, since they set the
        // tables' size and contents.
        fillBristleTables (p);
        return p;
    }

    /** One pass of a square's minimum (shouldGrow false) or maximum (true) over a
        frame's coverage, along rows or columns; outside the frame counts as bare. */
    void squarePass (const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out, int w, int h, int r,
                     bool alongRows, bool shouldGrow)
    {
        // Takes the extreme of 2r + 1 pixels in one direction; a row pass followed by a column
        // pass gives the result for the whole square. in and out must be different buffers, as
        // later pixels still need the old values.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                std::uint8_t v = shouldGrow ? 0 : 255;
                for (int d = -r; d <= r; ++d)
                {
                    const int sx = alongRows ? x + d : x, sy = alongRows ? y : y + d;
                    const std::uint8_t s = sx < 0 || sx >= w || sy < 0 || sy >= h ? 0 : in[(size_t) sy * (size_t) w + (size_t) sx];
                    v = shouldGrow ? std::max (v, s) : std::min (v, s);
                }
                out[(size_t) y * (size_t) w + (size_t) x] = v;
            }
    }

    /** One frame's coverage opened by a square of the given width: every part of the
        mark narrower than that is left out: each pixel keeps at most the coverage that
        some square of that width around it has everywhere. Heights go with the
        coverage taken; the tone stays. */
    void removeSlivers (BrushSheet& sheet, const BrushFrameRect& frame, int width)
    {
        // The square is 2r + 1 pixels wide: a width of 3 gives r = 1, and widths of 0 or 1 switch
        // the step off.
        const int r = width / 2;
        if (r < 1 || frame.width < 1 || frame.height < 1)
            return;
        const int w = frame.width, h = frame.height;
        std::vector<std::uint8_t> coverage ((size_t) w * (size_t) h), pass (coverage.size()), opened (coverage.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                coverage[(size_t) y * (size_t) w + (size_t) x] = sheet.colour.pixel (frame.x + x, frame.y + y)[3];

        squarePass (coverage, pass, w, h, r, true, false);
        squarePass (pass, opened, w, h, r, false, false);
        squarePass (opened, pass, w, h, r, true, true);
        squarePass (pass, opened, w, h, r, false, true);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const size_t i = (size_t) y * (size_t) w + (size_t) x;
                // Passing this test also means that coverage is above zero, which the division
                // below relies on.
                if (opened[i] >= coverage[i])
                    continue;
                auto* px = sheet.colour.pixel (frame.x + x, frame.y + y);
                float& height = sheet.height.at (frame.x + x, frame.y + y);
                height = height * (float) opened[i] / (float) coverage[i];
                px[3] = opened[i];
                // A pixel that has lost all its coverage gives up its colour too, so no tone
                // remains under a clear alpha.
                if (opened[i] == 0)
                    px[0] = px[1] = px[2] = 0;
            }
    }

    /** The largest bend that keeps the mark inside its frame. */
    void limitBend (FrameParams& p)
    {
        // Needs the final half-width. At 0.85 the room is 0.12; bends of 0.3 and 0.06 plus 0.04
        // for the wobble total 0.4, so both are scaled by 0.3 to 0.09 and 0.018. A mark wider than
        // 0.97 gets no bend.
        const float room = std::max (0.0f, 0.97f - p.maxHalf);
        const float total = std::abs (p.bend) + std::abs (p.bend2) + 0.04f;
        if (total > room && total > 0.0f)
        {
            const float k = room / total;
            p.bend *= k;
            p.bend2 *= k;
        }
    }
}

namespace BrushSheetDrawing
{
    BrushSheet drawSheet (const BrushSheetSpec& spec)
    {
        BrushSheet sheet;
        sheet.colour = RgbaPixels (spec.width, spec.height);
        sheet.height = ContentPixels::FloatField (spec.width, spec.height);
        // Without looks, or with margins that use up the cell, the sheet comes back blank and
        // without frames. The look index below also relies on the list not being empty.
        if (spec.looks.empty() || spec.cellWidth <= 2 * spec.margin || spec.cellHeight <= 2 * spec.margin)
            return sheet;

        Random rng (spec.seed);
        // A separate generator for the lengths lets sheets with the same layout and frame seed
        // share identical frames, however different their looks. A frame seed of 0 makes the
        // lengths come from the sheet's own generator.
        Random frameSizes (spec.frameSeed);
        const bool sharedFrames = spec.frameSeed != 0;
        // The marks are drawn lying (length along x); an upright sheet is the lying
        // layout turned on its diagonal, so its cells and atlas swap their sides.
        const bool t = spec.upright;
        const int cellW = t ? spec.cellHeight : spec.cellWidth, cellH = t ? spec.cellWidth : spec.cellHeight;
        // Whole cells only; a strip left over at the far side of the sheet stays blank.
        const int columns = (t ? spec.height : spec.width) / cellW, rows = (t ? spec.width : spec.height) / cellH;
        int index = 0;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column, ++index)
            {
                // Looks repeat in order across the cells: with three looks, the fourth frame uses
                // the first again.
                const auto& look = spec.looks[(size_t) index % spec.looks.size()];
                const bool round = look.shape == StrokeShape::dab || look.shape == StrokeShape::dot;
                const int cellInnerW = cellW - 2 * spec.margin;
                const int cellInnerH = cellH - 2 * spec.margin;
                BrushFrameRect frame;
                frame.height = spec.frameHeight > 0 ? std::min (spec.frameHeight, cellInnerH) : cellInnerH;
                // Round marks take their aspect from minLength (1 keeps them square);
                // elongated marks vary their length across the cell.
                const bool roundInLongFrame = round && spec.roundMarksInLongFrames;
                if (sharedFrames)
                    frame.width = (int) std::lround ((float) cellInnerW * frameSizes.range (spec.frameMinLength, 1.0f));
                else
                    frame.width = round && ! roundInLongFrame
                                      ? (int) std::lround ((float) frame.height * rng.range (look.minLength, 1.0f))
                                      : (int) std::lround ((float) cellInnerW * rng.range (roundInLongFrame ? 1.0f : look.minLength, 1.0f));
                frame.width = std::max (4, std::min (frame.width, cellInnerW));
                frame.x = column * cellW + spec.margin;
                frame.y = row * cellH + spec.margin;
                // The atlas gets the frame in sheet coordinates, sides swapped if upright, while
                // the local frame stays lying for the loops below.
                sheet.frames.push_back (t ? BrushFrameRect { frame.y, frame.x, frame.height, frame.width } : frame);

                // Mixing in the index gives each frame its own noise, even when frames share a
                // look.
                auto p = makeFrameParams (look, rng, spec.seed * 7919u + (std::uint32_t) index * 104729u);
                limitBend (p);

                // Inside this block the name hides the column count of the loop outside.
                std::vector<Column> columns;
                if (! round)
                    for (int x = 0; x < frame.width; ++x)
                        columns.push_back (columnAt (p, ((float) x + 0.5f) / (float) frame.width));

                for (int y = 0; y < frame.height; ++y)
                {
                    for (int x = 0; x < frame.width; ++x)
                    {
                        Mark m;
                        if (round)
                        {
                            // In a long frame the mark keeps the frame's thickness as its
                            // diameter, centred along the frame.
                            const float fx = roundInLongFrame ? ((float) x + 0.5f - 0.5f * (float) frame.width) / (0.5f * (float) frame.height)
                                                              : ((float) x + 0.5f) / (float) frame.width * 2.0f - 1.0f;
                            const float fy = ((float) y + 0.5f) / (float) frame.height * 2.0f - 1.0f;
                            // The size of a pixel in mark units, taken from the shorter side so
                            // that the edge fade isn't too narrow in either direction.
                            m = roundMark (p, fx, fy, 2.0f / (float) std::min (frame.width, frame.height));
                        }
                        else
                        {
                            const float v = ((float) y + 0.5f) / (float) frame.height * 2.0f - 1.0f;
                            m = elongatedMark (p, columns[(size_t) x], v, 2.0f / (float) frame.height);
                        }
                        if (m.coverage <= 0.0f)
                            continue;
                        // Swaps the axes for an upright sheet, matching the swapped rectangle
                        // stored in the atlas; change the two together.
                        const int ax = t ? frame.y + y : frame.x + x, ay = t ? frame.x + x : frame.y + y;
                        auto* px = sheet.colour.pixel (ax, ay);
                        // Lifts the tone to 0.28..1, so even the weakest bristle keeps some
                        // pigment and isn't black.
                        const auto tone = NumericConversions::unitToByte (0.28f + 0.72f * m.tone);
                        px[0] = px[1] = px[2] = tone;
                        px[3] = NumericConversions::unitToByte (m.coverage);
                        sheet.height.at (ax, ay) = m.height;
                    }
                }
                // Needs the finished frame, because it compares neighbouring pixels, and the
                // stored rectangle, because it works in sheet coordinates.
                removeSlivers (sheet, sheet.frames.back(), spec.smallestFragment);
            }
        return sheet;
    }

    juce::String atlasText (const juce::String& sheetName, const std::vector<BrushFrameRect>& frames)
    {
        SxPropertySet set;
        set.setInt ("count", (int) frames.size());
        for (size_t i = 0; i < frames.size(); ++i)
        {
            // Keys count from 1: the first frame's left side is "1_x" and its name ends in "_1".
            const juce::String n (juce::String ((int) i + 1));
            set.setString (n + "_name", sheetName + "_" + n);
            set.setString (n + "_strokeWidthScale", "1");
            set.setInt (n + "_x", frames[i].x);
            set.setInt (n + "_y", frames[i].y);
            set.setInt (n + "_width", frames[i].width);
            set.setInt (n + "_height", frames[i].height);
        }
        const auto xml = set.createXml();
        return SxPropertySet::toOneLineDocument (*xml);
    }

    RgbaPixels normalMap (const BrushSheet& sheet, float reliefScale)
    {
        const int w = sheet.height.width, h = sheet.height.height;
        RgbaPixels out (w, h);

        // A light 3 x 3 smoothing keeps single-pixel noise from turning into harsh normals.
        ContentPixels::FloatField smooth (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                float sum = 0.0f;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int sx = std::clamp (x + dx, 0, w - 1), sy = std::clamp (y + dy, 0, h - 1);
                        // The weights are 4 for the centre, 2 for the sides and 1 for the corners,
                        // 16 in all, hence the division below. At the border the clamp repeats the
                        // outermost pixels.
                        sum += sheet.height.at (sx, sy) * ((dx == 0 ? 2.0f : 1.0f) * (dy == 0 ? 2.0f : 1.0f));
                    }
                smooth.at (x, y) = sum / 16.0f;
            }

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                auto* px = out.pixel (x, y);
                const std::uint8_t coverage = sheet.colour.pixel (x, y)[3];
                // The neighbours are two pixels apart, so half their difference is the slope per
                // pixel. On the outermost pixels the clamp makes one neighbour the pixel itself,
                // which halves the slope there.
                const float gx = (smooth.at (std::min (x + 1, w - 1), y) - smooth.at (std::max (x - 1, 0), y)) * 0.5f * reliefScale;
                const float gy = (smooth.at (x, std::min (y + 1, h - 1)) - smooth.at (x, std::max (y - 1, 0))) * 0.5f * reliefScale;
                // Rows run down the picture while the normal's y points up.
                float nx = -gx, ny = gy, nz = 1.0f;
                const float len = std::sqrt (nx * nx + ny * ny + nz * nz);
                nx /= len; ny /= len; nz /= len;
                // Maps -1..1 to 0..255: level paint becomes 128, 128, 255. A slope of 1 to the
                // right gives nx of about -0.71 and a red value of 37.
                px[0] = (std::uint8_t) std::lround ((nx * 0.5f + 0.5f) * 255.0f);
                px[1] = (std::uint8_t) std::lround ((ny * 0.5f + 0.5f) * 255.0f);
                px[2] = (std::uint8_t) std::lround ((nz * 0.5f + 0.5f) * 255.0f);
                px[3] = coverage;
            }
        return out;
    }

    RgbaPixels depthPicture (const BrushSheet& sheet)
    {
        const int w = sheet.height.width, h = sheet.height.height;
        RgbaPixels out (w, h);
        float top = 0.0f;
        for (float v : sheet.height.data)
            top = std::max (top, v);
        // Scales the heights so the sheet's highest point becomes white. A sheet without relief
        // gets 0 here instead of a division by zero and comes out black.
        const float k = top > 0.0f ? 1.0f / top : 0.0f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                auto* px = out.pixel (x, y);
                const auto v = NumericConversions::unitToByte (sheet.height.at (x, y) * k);
                px[0] = px[1] = px[2] = v;
                px[3] = sheet.colour.pixel (x, y)[3];
            }
        return out;
    }

    RgbaPixels reduce (const RgbaPixels& picture, int factor)
    {
        factor = std::max (1, factor);
        // Rounds down, so 10 pixels at factor 4 become 2 and the last two columns are left out. A
        // side shorter than the factor still gives one pixel, which is why the loop checks the
        // picture's bounds.
        const int w = std::max (1, picture.width / factor), h = std::max (1, picture.height / factor);
        RgbaPixels out (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                float sum[3] = { 0, 0, 0 }, alpha = 0.0f;
                int n = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                    {
                        const int sx = x * factor + dx, sy = y * factor + dy;
                        if (sx >= picture.width || sy >= picture.height)
                            continue;
                        const auto* s = picture.pixel (sx, sy);
                        // Weighting by alpha keeps clear pixels from darkening the edges: an
                        // opaque 200 beside a clear 0 gives 200 and not 100, with an alpha of 128.
                        const float a = s[3];
                        for (int c = 0; c < 3; ++c)
                            sum[c] += s[c] * a;
                        alpha += a;
                        ++n;
                    }
                auto* d = out.pixel (x, y);
                // Where the whole block is clear there is no colour to average, and the division
                // would be by zero.
                if (alpha > 0.0f)
                    for (int c = 0; c < 3; ++c)
                        d[c] = NumericConversions::roundToByte (sum[c] / alpha);
                d[3] = (std::uint8_t) std::lround (n > 0 ? alpha / (float) n : 0.0f);
            }
        return out;
    }
}
