/*
 * Paints a fixed set of named pictures for buttons, icons, panels and stickers, and hands them
 * back as straight RGBA pixels. A table built on first use maps a picture name to a function that
 * paints on a graphics context of a given width and height, and several names share one function
 * with different arguments. The draw call looks the name up, paints on a fresh transparent image
 * and copies the result out pixel by pixel. A separate list holds the names with their sizes, so a
 * new picture needs an entry in both. Shapes scale with the size, but many line widths, corners
 * and shadows are fixed in pixels and suit the listed sizes. Painting order matters throughout:
 * shadow first, then fill, then details and outline.
 */
#include "content/FunStuffDrawing.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <functional>
#include <map>

// The pictures are drawn as vector shapes only: the framework's glyph cache is
// shared by every drawing thread of the generator and is not safe for that, so the
// letters on the buttons are paths of their own.

namespace
{
    using Draw = std::function<void (juce::Graphics&, float w, float h)>;

    // Near-white shared by the alignment lines, the letters, the padlock and the clear key, so
    // that these glyphs match.
    const juce::Colour ink (245, 245, 245);
    const juce::Colour shade (20, 22, 26);

    /** A soft dark shadow under a path. */
    void shadowed (juce::Graphics& g, const juce::Path& p, float offset, float alpha)
    {
        // The blur radius is twice the offset rounded up, while the downward shift is cut to whole
        // pixels: an offset of 1.5 gives a radius of 3 and a shift of 1. Call this before filling
        // the path, or the shadow darkens the shape itself.
        juce::DropShadow (juce::Colours::black.withAlpha (alpha), (int) std::ceil (offset * 2.0f),
                          { 0, (int) offset }).drawForPath (g, p);
    }

    /** A glossy dark rounded button face. */
    void buttonFace (juce::Graphics& g, juce::Rectangle<float> r, float corner, bool down, bool textured, juce::Random& random)
    {
        // The same path serves the shadow, the fill, the clip and the outline, so their edges
        // agree. The callers pass a rectangle set in by 2 pixels, with 3 left below, which leaves
        // the shadow some room inside the picture.
        juce::Path face;
        face.addRoundedRectangle (r, corner);
        shadowed (g, face, 1.5f, 0.55f);
        // A raised face runs from light at the top to dark at the bottom; a pressed one runs the
        // other way, so it looks pushed in.
        const auto top = down ? juce::Colour (44, 46, 52) : juce::Colour (104, 108, 116);
        const auto bottom = down ? juce::Colour (74, 78, 86) : juce::Colour (52, 54, 60);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false));
        g.fillPath (face);
        if (textured)
        {
            // A fine leather grain: short light and dark specks inside the face.
            g.saveState();
            // Specks are placed anywhere in the bounding rectangle, so without this clip some
            // would land outside the rounded corners. The saved state is restored afterwards,
            // since the clip would otherwise also cut the outline.
            g.reduceClipRegion (face);
            // One speck for six square pixels keeps the grain equally dense at other sizes. A 118
            // x 60 button has a face of 114 x 55, which gives 6270 / 6 = 1045 specks.
            for (int i = 0; i < (int) (r.getWidth() * r.getHeight() / 6.0f); ++i)
            {
                const float x = r.getX() + random.nextFloat() * r.getWidth(), y = r.getY() + random.nextFloat() * r.getHeight();
                // The opacity stays between 0.05 and 0.12, so that single specks hardly show and
                // the gradient remains visible through the grain.
                g.setColour ((random.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha (0.05f + 0.07f * random.nextFloat()));
                g.fillRect (x, y, 1.0f + random.nextFloat() * 2.0f, 1.0f);
            }
            g.restoreState();
        }
        // The light edge belongs to the raised state. It starts and stops one corner radius in
        // from the sides, where the top edge is straight, so it doesn't stick out past the
        // rounding.
        if (! down)
        {
            g.setColour (juce::Colours::white.withAlpha (0.35f));
            g.drawLine (r.getX() + corner, r.getY() + 1.0f, r.getRight() - corner, r.getY() + 1.0f, 1.0f);
        }
        // Stroked last, so the outline lies over the ends of the specks and the highlight.
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.strokePath (face, juce::PathStrokeType (1.0f));
    }

    /** A dark command disc of the on-canvas buttons with a light rim. */
    void commandDisc (juce::Graphics& g, float w, float h)
    {
        // The rim is 2 pixels wide and centred on the disc's edge, so it reaches 1 pixel outwards.
        // The inset of 2 keeps it from being cut off at the picture's border.
        const auto r = juce::Rectangle<float> (w, h).reduced (2.0f);
        juce::Path disc;
        disc.addEllipse (r);
        shadowed (g, disc, 1.0f, 0.6f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (96, 98, 104), 0.0f, r.getY(), juce::Colour (40, 42, 46), 0.0f, r.getBottom(), false));
        g.fillPath (disc);
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.strokePath (disc, juce::PathStrokeType (2.0f));
    }

    /** Text alignment: four lines of a paragraph, set left, centred or right. */
    void alignIcon (juce::Graphics& g, float w, float h, int mode)
    {
        // Fractions of the full text width. The lines differ in length because equal ones would
        // look the same in all three alignments.
        const float lengths[] = { 0.78f, 0.5f, 0.7f, 0.42f };
        const float left = w * 0.12f, full = w * 0.76f, thick = h * 0.09f;
        for (int i = 0; i < 4; ++i)
        {
            const float len = full * lengths[i];
            // Mode 0 is left, 1 is centred and any other value is right. At a width of 48 the full
            // line is 36.48 from x 5.76; the second line is 18.24 long and starts at 5.76, 14.88
            // or 24.
            const float x = mode == 0 ? left : mode == 1 ? left + (full - len) / 2.0f : left + full - len;
            // The step of 0.18 of the height is twice the line thickness of 0.09, so the gaps are
            // as tall as the lines.
            const float y = h * 0.2f + (float) i * h * 0.18f;
            juce::Path line;
            line.addRoundedRectangle (x, y, len, thick, thick / 2.0f);
            shadowed (g, line, 1.0f, 0.5f);
            g.setColour (ink);
            g.fillPath (line);
        }
    }

    /** The capital A as a path filling the box. */
    juce::Path letterA (juce::Rectangle<float> b)
    {
        juce::Path a;
        // Width of a foot, a fifth of the box. The flat top, the notch between the legs and the
        // counter are measured in it, so the strokes keep their proportions in a wider box.
        const float s = b.getWidth() * 0.2f;
        a.startNewSubPath (b.getX(), b.getBottom());
        a.lineTo (b.getCentreX() - s * 0.5f, b.getY());
        a.lineTo (b.getCentreX() + s * 0.5f, b.getY());
        a.lineTo (b.getRight(), b.getBottom());
        a.lineTo (b.getRight() - s, b.getBottom());
        // This point and the next form the top edge of the notch between the legs, which is also
        // the lower edge of the crossbar.
        a.lineTo (b.getRight() - s * 1.55f, b.getBottom() - b.getHeight() * 0.28f);
        a.lineTo (b.getX() + s * 1.55f, b.getBottom() - b.getHeight() * 0.28f);
        a.lineTo (b.getX() + s, b.getBottom());
        a.closeSubPath();
        // The counter of the A.
        a.startNewSubPath (b.getCentreX(), b.getY() + b.getHeight() * 0.22f);
        a.lineTo (b.getCentreX() + s * 0.75f, b.getBottom() - b.getHeight() * 0.45f);
        a.lineTo (b.getCentreX() - s * 0.75f, b.getBottom() - b.getHeight() * 0.45f);
        a.closeSubPath();
        // The counter runs in the same direction as the outer outline, so the default non-zero
        // rule would fill it in. Even-odd filling leaves it as a hole.
        a.setUsingNonZeroWinding (false);
        return a;
    }

    /** The capital T as a path filling the box. */
    juce::Path letterT (juce::Rectangle<float> b)
    {
        juce::Path t;
        t.addRectangle (b.getX(), b.getY(), b.getWidth(), b.getHeight() * 0.2f);
        // The stem starts at the top of the box and overlaps the crossbar, so no hairline can show
        // where the two meet.
        t.addRectangle (b.getCentreX() - b.getWidth() * 0.12f, b.getY(), b.getWidth() * 0.24f, b.getHeight());
        return t;
    }

    /** An arc arrow around a centre from angle a0 to a1 (radians, clockwise from 12 o'clock). */
    juce::Path arcArrow (juce::Point<float> c, float radius, float a0, float a1, float thickness, float head)
    {
        juce::Path arc;
        arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, a0, a1, true);
        juce::Path stroked;
        // Turns the centre line into an outline, so that shaft and head form one path which
        // callers can shadow, fill and stroke together.
        juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (stroked, arc);
        // The end of the arc. Angles start at 12 o'clock and y grows downwards, so the offset is
        // (sin, -cos): an angle of 0 gives the point straight above the centre.
        const juce::Point<float> tip (c.x + radius * std::sin (a1), c.y - radius * std::cos (a1));
        // An arc drawn anticlockwise has to flip its tangent, or the head would point back along
        // the shaft.
        const float dir = a1 > a0 ? 1.0f : -1.0f;
        // The first vector is the direction of travel at the arc's end, the second points away
        // from the centre. Both have length 1, so the head's size can be multiplied on directly.
        const juce::Point<float> along (std::cos (a1) * dir, std::sin (a1) * dir), out (std::sin (a1), -std::cos (a1));
        juce::Path arrow;
        // The arc's end is the middle of the head's base, and the apex lies one head length
        // further on. A head of 34 has a base of 51, so the arrow reaches beyond a1 and callers
        // must leave room for it.
        arrow.addTriangle (tip + along * head, tip - out * head * 0.75f, tip + out * head * 0.75f);
        stroked.addPath (arrow);
        return stroked;
    }

    /** A padlock, open or shut, in the box. */
    void padlock (juce::Graphics& g, juce::Rectangle<float> b, bool shut)
    {
        const auto body = juce::Rectangle<float> (b.getX(), b.getY() + b.getHeight() * 0.45f, b.getWidth(), b.getHeight() * 0.55f);
        juce::Path shackle;
        // An open lock raises the whole shackle by 18% of the box height, so it also rises above
        // the top of the box. A shut one has no lift and its legs end on the body.
        const float sw = b.getWidth() * 0.64f, sx = b.getCentreX() - sw / 2.0f, lift = shut ? 0.0f : b.getHeight() * 0.18f;
        // When open, the left leg reaches 5% of the height further down than the right, but still
        // ends above the body.
        shackle.startNewSubPath (sx, body.getY() - lift + (shut ? 0.0f : b.getHeight() * 0.05f));
        shackle.lineTo (sx, b.getY() + sw / 2.0f - lift);
        // A half circle over the top, from 9 to 3 o'clock. The last argument continues the current
        // line instead of starting a new sub-path, so legs and bow are stroked as one piece.
        shackle.addCentredArc (b.getCentreX(), b.getY() + sw / 2.0f - lift, sw / 2.0f, sw / 2.0f, 0.0f,
                               -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, false);
        shackle.lineTo (sx + sw, body.getY() - lift);
        g.setColour (ink);
        g.strokePath (shackle, juce::PathStrokeType (b.getWidth() * 0.14f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        // Filled after the shackle, so that the body covers the rounded ends of a shut lock's
        // legs.
        g.fillRoundedRectangle (body, b.getWidth() * 0.12f);
        g.setColour (juce::Colour (50, 52, 58));
        // The keyhole is a circle with a narrow slot below it; they overlap, so they read as one
        // shape.
        g.fillEllipse (body.getCentreX() - body.getWidth() * 0.1f, body.getY() + body.getHeight() * 0.28f, body.getWidth() * 0.2f, body.getWidth() * 0.2f);
        g.fillRect (body.getCentreX() - body.getWidth() * 0.04f, body.getY() + body.getHeight() * 0.4f, body.getWidth() * 0.08f, body.getHeight() * 0.35f);
    }

    void drawCalendar (juce::Graphics& g, float w, float h)
    {
        const auto page = juce::Rectangle<float> (w * 0.14f, h * 0.14f, w * 0.72f, h * 0.76f);
        juce::Path p;
        p.addRoundedRectangle (page, 4.0f);
        shadowed (g, p, 1.5f, 0.6f);
        g.setColour (juce::Colour (250, 250, 248));
        g.fillPath (p);
        g.saveState();
        // The red band is a plain rectangle; clipping to the page gives it the page's rounded
        // upper corners.
        g.reduceClipRegion (p);
        g.setColour (juce::Colour (214, 58, 52));
        g.fillRect (page.withHeight (page.getHeight() * 0.28f));
        g.restoreState();
        // Two binder rings over the red band.
        g.setColour (juce::Colour (70, 72, 78));
        // The rings start above the page's top edge and end inside the red band, so the page seems
        // to hang from them.
        for (float x : { 0.34f, 0.66f })
            g.fillRoundedRectangle (w * x - 2.0f, h * 0.07f, 4.0f, h * 0.17f, 2.0f);
        // The days: a grid of small squares, one marked.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
            {
                // The band takes 28% of the page and the three rows share the other 72%. At 58 x
                // 50 a cell is 10.44 x 9.12, and the inset of 2 on each side leaves a square of
                // about 6.4 x 5.1.
                const float cw = page.getWidth() / 4.0f, ch = page.getHeight() * 0.72f / 3.0f;
                const auto cell = juce::Rectangle<float> (page.getX() + (float) col * cw, page.getY() + page.getHeight() * 0.28f + (float) row * ch, cw, ch).reduced (2.0f);
                g.setColour (row == 1 && col == 2 ? juce::Colour (214, 58, 52) : juce::Colour (150, 154, 162));
                g.fillRect (cell);
            }
        // Drawn after the band and the days, so that the page edge stays dark all round.
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.strokePath (p, juce::PathStrokeType (1.0f));
    }

    void drawKeyboard (juce::Graphics& g, float w, float h)
    {
        const auto body = juce::Rectangle<float> (w * 0.06f, h * 0.22f, w * 0.88f, h * 0.58f);
        juce::Path p;
        p.addRoundedRectangle (body, 5.0f);
        shadowed (g, p, 1.5f, 0.6f);
        g.setColour (juce::Colour (62, 64, 70));
        g.fillPath (p);
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.strokePath (p, juce::PathStrokeType (1.5f));
        // Key pitch: ten columns for at most nine keys, and 4.2 rows for three rows and a space
        // bar. The remainder becomes the margin around the keys.
        const float kw = body.getWidth() / 10.0f, kh = body.getHeight() / 4.2f;
        // The rows hold 9, 8 and 7 keys. Losing one key while moving in by half a pitch keeps each
        // row centred, like the staggered rows of a real keyboard. The keys use the translucent
        // white set for the outline.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 9 - row; ++col)
                g.fillRoundedRectangle (body.getX() + kw * (0.6f + (float) col + 0.5f * (float) row), body.getY() + kh * (0.3f + (float) row),
                                        kw * 0.78f, kh * 0.74f, 1.5f);
        // Spans 2.6 to 7.4 of the ten columns, so the space bar is centred under the keys.
        g.fillRoundedRectangle (body.getX() + kw * 2.6f, body.getY() + kh * 3.3f, kw * 4.8f, kh * 0.7f, 1.5f);
    }

    void drawClearText (juce::Graphics& g, float w, float h)
    {
        juce::Path key;
        const float l = w * 0.1f, r = w * 0.9f, t = h * 0.2f, b = h * 0.8f;
        key.startNewSubPath (l, h * 0.5f);
        key.lineTo (l + w * 0.2f, t);
        key.lineTo (r, t);
        key.lineTo (r, b);
        key.lineTo (l + w * 0.2f, b);
        key.closeSubPath();
        // The corners must be rounded before the shadow and the fill, as both have to follow the
        // same outline.
        key = key.createPathWithRoundedCorners (4.0f);
        shadowed (g, key, 1.5f, 0.6f);
        g.setColour (ink);
        g.fillPath (key);
        g.setColour (juce::Colour (60, 62, 68));
        // The cross sits right of the middle because the key's point takes up the left part.
        const float cx = w * 0.58f, cy = h * 0.5f, s = h * 0.15f;
        g.drawLine (cx - s, cy - s, cx + s, cy + s, 3.5f);
        g.drawLine (cx + s, cy - s, cx - s, cy + s, 3.5f);
    }

    void drawTextColour (juce::Graphics& g, float w, float h)
    {
        // The letter ends at 66% of the height and the colour bar starts at 74%, which leaves a
        // gap for the letter's shadow.
        const auto a = letterA ({ w * 0.2f, h * 0.1f, w * 0.6f, h * 0.56f });
        shadowed (g, a, 1.0f, 0.6f);
        g.setColour (ink);
        g.fillPath (a);
        const auto bar = juce::Rectangle<float> (w * 0.12f, h * 0.74f, w * 0.76f, h * 0.16f);
        auto rainbow = juce::ColourGradient::horizontal (juce::Colour (230, 40, 40), bar.getX(), juce::Colour (40, 90, 230), bar.getRight());
        // A yellow stop halfway keeps red and blue from blending straight into a dull purple.
        rainbow.addColour (0.5, juce::Colour (250, 210, 40));
        g.setGradientFill (rainbow);
        g.fillRoundedRectangle (bar, 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.drawRoundedRectangle (bar, 2.0f, 1.0f);
    }

    void drawToolText (juce::Graphics& g, float w, float h, bool wrap)
    {
        // The wrapping variant narrows the T so that it ends at 58% of the width; the arrow's tip
        // at 60% then just clears it.
        const auto t = letterT ({ w * 0.12f, h * 0.12f, wrap ? w * 0.46f : w * 0.76f, h * 0.76f });
        shadowed (g, t, 1.0f, 0.6f);
        g.setColour (ink);
        g.fillPath (t);
        if (wrap)
        {
            // A wrap arrow: along the line, down and back to the left.
            juce::Path arrow;
            arrow.startNewSubPath (w * 0.64f, h * 0.25f);
            arrow.lineTo (w * 0.84f, h * 0.25f);
            arrow.quadraticTo (w * 0.96f, h * 0.25f, w * 0.96f, h * 0.45f);
            arrow.quadraticTo (w * 0.96f, h * 0.66f, w * 0.8f, h * 0.66f);
            // The shaft stops at 68% of the width, inside the head that spans 60% to 72%, so its
            // round end is hidden and the tip stays sharp.
            arrow.lineTo (w * 0.68f, h * 0.66f);
            g.strokePath (arrow, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            juce::Path head;
            head.addTriangle (w * 0.6f, h * 0.66f, w * 0.72f, h * 0.54f, w * 0.72f, h * 0.78f);
            g.fillPath (head);
        }
    }

    void drawFunStuffClose (juce::Graphics& g, float w, float h, bool over)
    {
        // The inset leaves room for the rim and the blurred shadow. The same amount is taken off
        // all sides, so a picture of 69 x 71 gives a slightly oval disc of about 55 x 57.
        const auto r = juce::Rectangle<float> (w, h).reduced (w * 0.1f);
        juce::Path disc;
        disc.addEllipse (r);
        shadowed (g, disc, 3.0f, 0.6f);
        // The hover state changes just the two gradient colours; the geometry is the same, so
        // swapping the pictures doesn't make the button jump.
        const auto top = over ? juce::Colour (255, 110, 100) : juce::Colour (230, 70, 60);
        const auto bottom = over ? juce::Colour (200, 40, 34) : juce::Colour (160, 24, 20);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false));
        g.fillPath (disc);
        g.setColour (juce::Colours::white);
        g.strokePath (disc, juce::PathStrokeType (3.5f));
        const float s = r.getWidth() * 0.2f;
        g.drawLine (r.getCentreX() - s, r.getCentreY() - s, r.getCentreX() + s, r.getCentreY() + s, 6.0f);
        g.drawLine (r.getCentreX() + s, r.getCentreY() - s, r.getCentreX() - s, r.getCentreY() + s, 6.0f);
        // A gloss over the upper half.
        g.setColour (juce::Colours::white.withAlpha (0.22f));
        g.fillEllipse (r.getX() + r.getWidth() * 0.18f, r.getY() + r.getHeight() * 0.06f, r.getWidth() * 0.64f, r.getHeight() * 0.38f);
    }

    /** The rotate hint: a picture card with a corner handle and a curved arrow around it. */
    void drawRotateHint (juce::Graphics& g, float w, float h)
    {
        const juce::Point<float> c (w * 0.5f, h * 0.52f);
        juce::Path card;
        // Built around the origin so that the rotation turns the card about its own centre; the
        // move to its place in the picture comes after.
        card.addRoundedRectangle (-w * 0.22f, -h * 0.16f, w * 0.44f, h * 0.32f, 8.0f);
        // In JUCE a negative angle turns anticlockwise on screen, here by about 16 degrees.
        card.applyTransform (juce::AffineTransform::rotation (-0.28f).translated (c));
        shadowed (g, card, 5.0f, 0.5f);
        g.setColour (juce::Colours::white.withAlpha (0.92f));
        g.fillPath (card);
        g.setColour (juce::Colour (70, 130, 200));
        g.strokePath (card, juce::PathStrokeType (5.0f));
        // The handle on the top-right corner.
        const auto corner = juce::Point<float> (w * 0.22f, -h * 0.16f).rotatedAboutOrigin (-0.28f) + c;
        // The handle's position goes through the same rotation and move as the card. If the card's
        // size or angle changes, the corner has to change with it, or the handle drifts off.
        g.setColour (juce::Colour (128, 128, 128));
        // A grey disc of 32 with a white one of 26 on top leaves a grey ring 3 pixels wide.
        g.fillEllipse (corner.x - 16.0f, corner.y - 16.0f, 32.0f, 32.0f);
        g.setColour (juce::Colours::white);
        g.fillEllipse (corner.x - 13.0f, corner.y - 13.0f, 26.0f, 26.0f);
        // Two curved arrows around the card, over the top and under the bottom: it turns.
        const float radius = w * 0.42f, pi = juce::MathConstants<float>::pi;
        // Both arcs run clockwise over 2.2 radians, about 126 degrees, one centred on 12 o'clock
        // and the other on 6. Their heads therefore point opposite ways and suggest one turning
        // motion.
        for (const auto& arc : { arcArrow (c, radius, -1.1f, 1.1f, 16.0f, 34.0f), arcArrow (c, radius, pi - 1.1f, pi + 1.1f, 16.0f, 34.0f) })
        {
            shadowed (g, arc, 4.0f, 0.55f);
            g.setColour (juce::Colour (250, 250, 250));
            g.fillPath (arc);
            g.setColour (juce::Colour (40, 40, 44));
            g.strokePath (arc, juce::PathStrokeType (2.5f));
        }
    }

    void drawBar (juce::Graphics& g, float w, float h, float corner)
    {
        // The outline reaches 0.75 pixels beyond the path, so an inset of 1 keeps it inside the
        // picture.
        const auto r = juce::Rectangle<float> (w, h).reduced (1.0f);
        juce::Path bar;
        bar.addRoundedRectangle (r, corner);
        g.setGradientFill (juce::ColourGradient (juce::Colour (78, 80, 88), 0.0f, 0.0f, juce::Colour (34, 36, 40), 0.0f, h, false));
        g.fillPath (bar);
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        // With a corner of 0 the highlight runs the full width of the bar; with 8 it stops where
        // the rounding begins.
        g.drawLine (r.getX() + corner, r.getY() + 1.0f, r.getRight() - corner, r.getY() + 1.0f, 1.5f);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.strokePath (bar, juce::PathStrokeType (1.5f));
    }

    /** Lined writing paper with a red margin and punched holes. */
    void drawEditorBackground (juce::Graphics& g, float w, float h, juce::Random& random)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (252, 249, 236), 0.0f, 0.0f, juce::Colour (240, 234, 214), w, h, false));
        g.fillAll();
        // Paper fibres.
        for (int i = 0; i < 9000; ++i)
        {
            // Thousands of nearly transparent flecks add up to a mottled paper tone without hiding
            // the gradient.
            g.setColour (juce::Colour (120, 100, 60).withAlpha (0.03f + 0.04f * random.nextFloat()));
            g.fillRect (random.nextFloat() * w, random.nextFloat() * h, 1.0f + 3.0f * random.nextFloat(), 1.0f);
        }
        g.setColour (juce::Colour (140, 180, 220).withAlpha (0.8f));
        // Rules start below a blank head area and stop 20 pixels short of the bottom. At a height
        // of 960 they run from 120 to 912, which makes 19 lines.
        for (float y = 120.0f; y < h - 20.0f; y += 44.0f)
            g.fillRect (0.0f, y, w, 2.0f);
        // The margin is a double line, painted after the blue rules so that it crosses over them.
        g.setColour (juce::Colour (220, 90, 90).withAlpha (0.8f));
        g.fillRect (86.0f, 0.0f, 2.0f, h);
        g.fillRect (92.0f, 0.0f, 2.0f, h);
        for (float y : { h * 0.15f, h * 0.5f, h * 0.85f })
        {
            g.setColour (juce::Colour (200, 194, 178));
            // The holes end at x 58, left of the margin at 86. They are painted last, so the rules
            // don't run across them; the darker disc inside leaves a rim 3 pixels wide.
            g.fillEllipse (24.0f, y - 17.0f, 34.0f, 34.0f);
            g.setColour (juce::Colour (90, 86, 80));
            g.fillEllipse (27.0f, y - 14.0f, 28.0f, 28.0f);
        }
    }

    void drawEditorPanel (juce::Graphics& g, float w, float h)
    {
        const auto r = juce::Rectangle<float> (w, h).reduced (2.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (58, 60, 66).withAlpha (0.96f), 0.0f, 0.0f,
                                                 juce::Colour (26, 27, 30).withAlpha (0.96f), 0.0f, h, false));
        g.fillRoundedRectangle (r, 14.0f);
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        // The inner line is set in by 1 pixel and its corner radius drops from 14 to 13 to match,
        // which keeps the two curves parallel.
        g.drawRoundedRectangle (r.reduced (1.0f), 13.0f, 1.5f);
        // A recessed field for the text line.
        const auto field = juce::Rectangle<float> (24.0f, 26.0f, w - 48.0f, h * 0.42f);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRoundedRectangle (field, 8.0f);
        g.setColour (juce::Colours::white.withAlpha (0.15f));
        // Moving the pale outline down by 1.5 pixels puts light along the lower edge, which makes
        // the field look sunken.
        g.drawRoundedRectangle (field.translated (0.0f, 1.5f), 8.0f, 1.0f);
    }

    void drawCommandButton (juce::Graphics& g, float w, float h, const juce::String& kind)
    {
        commandDisc (g, w, h);
        g.setColour (juce::Colours::white);
        // One unit of the glyph coordinates, which are laid out for a disc 46 pixels wide. At 46
        // the factor is 1, at 45 about 0.98. An unknown kind matches no branch and leaves a plain
        // disc.
        const float cx = w / 2.0f, cy = h / 2.0f, s = w / 46.0f;
        if (kind == "close")
        {
            g.drawLine (cx - 8 * s, cy - 8 * s, cx + 8 * s, cy + 8 * s, 4.0f * s);
            g.drawLine (cx + 8 * s, cy - 8 * s, cx - 8 * s, cy + 8 * s, 4.0f * s);
        }
        else if (kind == "edit")
        {
            juce::Path pencil;
            pencil.startNewSubPath (cx - 9 * s, cy + 9 * s);
            pencil.lineTo (cx - 7 * s, cy + 2 * s);
            pencil.lineTo (cx + 5 * s, cy - 10 * s);
            pencil.lineTo (cx + 10 * s, cy - 5 * s);
            pencil.lineTo (cx - 2 * s, cy + 7 * s);
            pencil.closeSubPath();
            g.fillPath (pencil);
        }
        else if (kind == "lock" || kind == "unlock")
            padlock (g, { cx - 8 * s, cy - 11 * s, 16 * s, 21 * s }, kind == "lock");
        else if (kind == "clone")
        {
            g.drawRect (cx - 10 * s, cy - 10 * s, 13 * s, 13 * s, 2.5f * s);
            // The solid square covers the lower right corner of the outlined one, so they read as
            // a copy lying over its original.
            g.fillRect (cx - 4 * s, cy - 4 * s, 14 * s, 14 * s);
        }
        else if (kind == "reset")
        {
            // The arc covers 5 of the circle's 6.28 radians; the remaining gap of about 73 degrees
            // gives the arrow head room before the start of the shaft.
            const auto arrow = arcArrow ({ cx, cy }, 9 * s, 0.6f, 5.6f, 3.0f * s, 5.5f * s);
            g.fillPath (arrow);
        }
    }

    /** A comic speech bubble: a white rounded body with a tail to the lower left. */
    void drawSpeechBubble (juce::Graphics& g, float w, float h)
    {
        juce::Path bubble;
        // The body ends at 76% of the height, which leaves the space below for the tail.
        const auto body = juce::Rectangle<float> (w * 0.04f, h * 0.04f, w * 0.92f, h * 0.72f);
        bubble.addEllipse (body);
        juce::Path tail;
        tail.startNewSubPath (w * 0.24f, h * 0.62f);
        tail.quadraticTo (w * 0.22f, h * 0.84f, w * 0.08f, h * 0.96f);
        tail.quadraticTo (w * 0.3f, h * 0.92f, w * 0.42f, h * 0.72f);
        tail.closeSubPath();
        bubble.addPath (tail);
        bubble.setUsingNonZeroWinding (true);
        shadowed (g, bubble, 8.0f, 0.35f);
        g.setColour (juce::Colours::white);
        g.fillPath (bubble);
        // Outline of the union: stroke the whole, then cover the seam inside the body.
        g.setColour (juce::Colour (24, 24, 28));
        g.strokePath (bubble, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (juce::Colours::white);
        juce::Path inner;
        // The outline's inner half is 3.5 pixels wide. Insetting by 3.6 leaves that ring intact
        // while covering what was stroked inside the body. The two numbers must change together.
        inner.addEllipse (body.reduced (3.6f));
        g.fillPath (inner);
        // A slightly smaller tail whose upper end lies inside the body. It wipes out the piece of
        // body outline across the tail's mouth, so the white runs through without a seam.
        juce::Path innerTail;
        innerTail.startNewSubPath (w * 0.25f, h * 0.6f);
        innerTail.quadraticTo (w * 0.235f, h * 0.82f, w * 0.125f, h * 0.92f);
        innerTail.quadraticTo (w * 0.29f, h * 0.88f, w * 0.4f, h * 0.7f);
        innerTail.closeSubPath();
        g.fillPath (innerTail);
        // A soft sheen on the upper left.
        g.setColour (juce::Colour (225, 235, 250).withAlpha (0.6f));
        g.saveState();
        g.reduceClipRegion (inner);
        g.fillEllipse (body.getX() + body.getWidth() * 0.2f, body.getY() + body.getHeight() * 0.12f, body.getWidth() * 0.22f, body.getHeight() * 0.1f);
        g.restoreState();
    }

    /** A five-pointed star sticker with a white die-cut border. */
    void drawStarSticker (juce::Graphics& g, float w, float h)
    {
        juce::Path star;
        // The centre sits a little below the middle because a star with one point up reaches
        // further above its centre than below it: at 300 pixels, 132 up but about 107 down.
        star.addStar ({ w / 2.0f, h * 0.53f }, 5, w * 0.2f, w * 0.44f, 0.0f);
        star = star.createPathWithRoundedCorners (w * 0.04f);
        juce::Path border;
        // Half of the stroke falls outside the star, so the white border is 3.5% of the width, or
        // 10.5 pixels at 300. The shadow is taken from this larger shape.
        juce::PathStrokeType (w * 0.07f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (border, star);
        border.addPath (star);
        border.setUsingNonZeroWinding (true);
        shadowed (g, border, 6.0f, 0.45f);
        g.setColour (juce::Colours::white);
        g.fillPath (border);
        // The last argument makes the gradient radial: yellow around the upper left, turning
        // orange towards the lower right.
        g.setGradientFill (juce::ColourGradient (juce::Colour (255, 230, 90), w * 0.4f, h * 0.3f, juce::Colour (240, 150, 20), w * 0.6f, h * 0.9f, true));
        g.fillPath (star);
        g.setColour (juce::Colour (200, 110, 10));
        g.strokePath (star, juce::PathStrokeType (w * 0.012f));
        // A highlight stripe and a smile.
        g.saveState();
        g.reduceClipRegion (star);
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        juce::Path gleam;
        gleam.addEllipse (w * 0.28f, h * 0.2f, w * 0.34f, h * 0.16f);
        // The pivot is the ellipse's own centre, so it tilts in place. The clip set above cuts off
        // what would spill over the border.
        gleam.applyTransform (juce::AffineTransform::rotation (-0.5f, w * 0.45f, h * 0.28f));
        g.fillPath (gleam);
        g.restoreState();
        g.setColour (juce::Colour (90, 50, 10));
        g.fillEllipse (w * 0.42f, h * 0.46f, w * 0.04f, h * 0.06f);
        g.fillEllipse (w * 0.54f, h * 0.46f, w * 0.04f, h * 0.06f);
        juce::Path smile;
        // Angles run clockwise from 12 o'clock, so 2.0 to 4.28 passes through the bottom of the
        // ellipse and curves upwards at both ends. The two add up to a full turn, which makes the
        // smile symmetric.
        smile.addCentredArc (w * 0.5f, h * 0.55f, w * 0.08f, h * 0.06f, 0.0f, 2.0f, 4.28f, true);
        g.strokePath (smile, juce::PathStrokeType (w * 0.015f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const std::map<juce::String, Draw>& drawings()
    {
        // Built on the first call; C++ guarantees that concurrent first calls wait for one
        // initialisation. The table is const afterwards, so drawing threads can look things up
        // without a lock.
        static const std::map<juce::String, Draw> table = []
        {
            std::map<juce::String, Draw> t;
            t["align_center"] = [] (juce::Graphics& g, float w, float h) { alignIcon (g, w, h, 1); };
            t["align_left"] = [] (juce::Graphics& g, float w, float h) { alignIcon (g, w, h, 0); };
            t["align_right"] = [] (juce::Graphics& g, float w, float h) { alignIcon (g, w, h, 2); };
            t["butn-text-color"] = drawTextColour;
            // The generator is seeded inside the call, so repeated draws give the same grain. The
            // raised version uses the same seed and rectangle, so its specks fall in the same
            // places and the leather doesn't shift on a press.
            t["butn-textured-down"] = [] (juce::Graphics& g, float w, float h) { juce::Random r (11); buttonFace (g, { 2, 2, w - 4, h - 5 }, 9, true, true, r); };
            t["butn-textured"] = [] (juce::Graphics& g, float w, float h) { juce::Random r (11); buttonFace (g, { 2, 2, w - 4, h - 5 }, 9, false, true, r); };
            t["butn-top-down"] = [] (juce::Graphics& g, float w, float h) { juce::Random r (12); buttonFace (g, { 2, 2, w - 4, h - 5 }, 6, true, false, r); };
            t["butn-top"] = [] (juce::Graphics& g, float w, float h) { juce::Random r (12); buttonFace (g, { 2, 2, w - 4, h - 5 }, 6, false, false, r); };
            t["butn_calender"] = drawCalendar;
            t["butn_clear-text"] = drawClearText;
            t["butn_keyboard"] = drawKeyboard;
            t["FunStuff-close-over"] = [] (juce::Graphics& g, float w, float h) { drawFunStuffClose (g, w, h, true); };
            t["FunStuff-close"] = [] (juce::Graphics& g, float w, float h) { drawFunStuffClose (g, w, h, false); };
            t["funStuffrotate"] = drawRotateHint;
            t["text-bar"] = [] (juce::Graphics& g, float w, float h) { drawBar (g, w, h, 0.0f); };
            t["text-editor_bkgnd"] = [] (juce::Graphics& g, float w, float h) { juce::Random r (13); drawEditorBackground (g, w, h, r); };
            t["text-editor_panel"] = drawEditorPanel;
            t["tool_text"] = [] (juce::Graphics& g, float w, float h) { drawToolText (g, w, h, false); };
            t["tool_text_wrap"] = [] (juce::Graphics& g, float w, float h) { drawToolText (g, w, h, true); };
            // These keys are put together from the prefix and the kind. Each function captures its
            // own copy of the kind, as the loop variable is gone by the time it runs.
            for (const char* kind : { "close", "edit", "lock", "unlock", "clone", "reset" })
                t[juce::String ("butn_") + kind] = [k = juce::String (kind)] (juce::Graphics& g, float w, float h) { drawCommandButton (g, w, h, k); };
            t["ui_butn-bar"] = [] (juce::Graphics& g, float w, float h) { drawBar (g, w, h, 8.0f); };
            t["speech_bubble"] = drawSpeechBubble;
            t["sticker_star"] = drawStarSticker;
            return t;
        }();
        return table;
    }
}

namespace FunStuffDrawing
{
    const std::vector<Picture>& pictures()
    {
        // The names must match the table's keys exactly, or drawing them yields an empty picture.
        // The sizes are not enforced: the draw call uses whatever size it is given.
        static const std::vector<Picture> list {
            { "align_center", 48, 42 }, { "align_left", 48, 42 }, { "align_right", 48, 42 },
            { "butn-text-color", 46, 52 }, { "butn-textured-down", 118, 60 }, { "butn-textured", 118, 60 },
            { "butn-top-down", 118, 54 }, { "butn-top", 118, 54 }, { "butn_calender", 58, 50 },
            { "butn_clear-text", 70, 48 }, { "butn_keyboard", 66, 54 }, { "FunStuff-close-over", 69, 71 },
            { "FunStuff-close", 69, 71 }, { "funStuffrotate", 377, 430 }, { "text-bar", 640, 88 },
            { "text-editor_bkgnd", 640, 960 }, { "text-editor_panel", 640, 176 }, { "tool_text", 38, 34 },
            { "tool_text_wrap", 38, 34 },
            { "butn_close", 46, 46 }, { "butn_edit", 46, 46 }, { "butn_lock", 46, 46 }, { "butn_unlock", 46, 46 },
            { "butn_clone", 46, 46 }, { "butn_reset", 45, 45 }, { "ui_butn-bar", 198, 68 },
            { "speech_bubble", 600, 420 }, { "sticker_star", 300, 300 },
        };
        return list;
    }

    RgbaPixels draw (const juce::String& name, int width, int height)
    {
        const auto it = drawings().find (name);
        // An unknown name or a size of zero or less gives a picture with width 0, height 0 and no
        // data, so callers can test for failure that way.
        if (it == drawings().end() || width <= 0 || height <= 0)
            return {};
        // The image is cleared to transparent, so whatever the drawing leaves untouched gets alpha
        // 0. The software type keeps the pixels in ordinary memory rather than in a platform's
        // native image.
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        {
            // The inner block ends the graphics context before the pixels are read, so that all
            // painting has reached the image by then.
            juce::Graphics g (image);
            it->second (g, (float) width, (float) height);
        }
        RgbaPixels out (width, height);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // JUCE keeps ARGB pixels premultiplied, and this call divides the alpha out again.
                // Half-transparent white is stored as four values of 128 but arrives as 255, 255,
                // 255, 128, the form that RgbaPixels holds.
                const juce::Colour c = data.getPixelColour (x, y);   // straight alpha
                auto* p = out.pixel (x, y);
                p[0] = c.getRed();
                p[1] = c.getGreen();
                p[2] = c.getBlue();
                p[3] = c.getAlpha();
            }
        return out;
    }
}
