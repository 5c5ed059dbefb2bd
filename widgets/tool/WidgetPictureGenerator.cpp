// Draws the user-interface pictures of the widget toolkit and writes them, as PNG
// bytes, into a C++ source with one table of named resources.
//
//     velmoria_widget_pictures <output.cpp>
//
// Every picture is vector art drawn with the framework's Graphics in one palette:
// dark slate panels, a turquoise accent and near-white ink. Pictures are drawn at
// twice the size the toolkit shows them.

#include "ChooserPictures.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <functional>
#include <deque>
#include <string>
#include <vector>

namespace
{
namespace Palette
{
    // The values are 0xAARRGGBB and fully opaque; drawing code that needs a translucent tint
    // derives it with withAlpha where it is used.
    const juce::Colour panel      (0xff363636);   // body of panels (grey level 0.21)
    const juce::Colour panelDeep  (0xff202020);   // insets and wells
    const juce::Colour band       (0xff4d4d4d);   // title and footer bands
    const juce::Colour bandLight  (0xff5c5c5c);
    const juce::Colour rim        (0xffd8d8d8);   // outlines
    const juce::Colour ink        (0xfffafafa);   // text and glyphs
    const juce::Colour accent     (0xff51c4d4);   // turquoise
    const juce::Colour accentDeep (0xff1c7083);
    const juce::Colour accentGlow (0xff9fe6ef);
    const juce::Colour alert      (0xffe0504a);   // badges
}

// One table entry: a name, a size in pixels and the code that paints it. Nothing is painted when
// an entry is built; render calls draw later, so whatever draw captures must stay valid after the
// function that made the entry has returned.
struct Picture
{
    // Not owned. String literals last for the whole run, and names built at run time must be
    // stored somewhere just as lasting, because main still reads them after allPictures has
    // returned.
    const char* name;
    int width, height;
    // Receives the picture's own width and height as floats. Entries made by slice ignore the
    // width and paint at the full width they were cut from.
    std::function<void (juce::Graphics&, float w, float h)> draw;
};

// Paints one entry into a new image. The last constructor argument clears the pixels first, so
// whatever draw leaves untouched stays transparent in the PNG.
juce::Image render (const Picture& p)
{
    juce::Image image (juce::Image::ARGB, p.width, p.height, true);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    p.draw (g, (float) p.width, (float) p.height);
    return image;
}

//==============================================================================
// Building blocks

/** A pill-shaped text button 54 px high; the caps are the outer 12 px. */
void drawCyanButton (juce::Graphics& g, float w, float h, bool active)
{
    // For 36 by 54 the pill spans x 1.5 to 34.5 and y 3 to 51. The margin leaves room for the 2 px
    // outline, which reaches 1 px outside this rectangle, and for the shadow below.
    const juce::Rectangle<float> r (1.5f, 3.0f, w - 3.0f, h - 6.0f);
    const float corner = 11.0f;

    // soft drop shadow under the pill
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // Must come before the pill, which covers it except for the strip that sticks out. Moved down
    // by 2, the shadow ends at y 53, still inside a 54 px picture.
    g.fillRoundedRectangle (r.translated (0.0f, 2.0f), corner);

    // Both gradients run from a light top to a dark bottom; the flag changes the colours and
    // leaves the shape alone, so the idle and active pictures can be swapped without a jump.
    if (active)
        g.setGradientFill (juce::ColourGradient (Palette::accentGlow, 0.0f, r.getY(), Palette::accentDeep, 0.0f, r.getBottom(), false));
    else
        g.setGradientFill (juce::ColourGradient (Palette::bandLight, 0.0f, r.getY(), Palette::panelDeep, 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, corner);

    // glossy upper half
    g.setColour (juce::Colours::white.withAlpha (active ? 0.18f : 0.08f));
    // At 54 px high the pill is 48 tall, so the gloss is 21.6 before reduction and 18.6 after,
    // from y 4.5 to 23.1. The smaller corner keeps its curve inside the pill's.
    g.fillRoundedRectangle (r.withHeight (r.getHeight() * 0.45f).reduced (2.0f, 1.5f), corner - 2.0f);

    g.setColour (active ? Palette::accentGlow : Palette::accent);
    g.drawRoundedRectangle (r, corner, 2.0f);
}

/** Slices [x, x + sliceWidth) of a picture drawn at full width. */
Picture slice (const char* name, int sliceX, int sliceWidth, int fullWidth, int height,
               std::function<void (juce::Graphics&, float, float)> drawFull)
{
    // Everything is captured by value, including the drawing function, since the entry outlives
    // this call. The float width passed in is the slice's own and is dropped in favour of
    // fullWidth.
    return { name, sliceWidth, height, [=] (juce::Graphics& g, float, float h)
             {
                 // Shifts the drawing left so that column sliceX lands on column 0; the image's
                 // edges cut off the rest. With sliceX 24 and sliceWidth 12, columns 24 to 35 of
                 // the full picture become 0 to 11. Because neighbouring slices paint the same
                 // full picture, their edges match.
                 g.addTransform (juce::AffineTransform::translation ((float) -sliceX, 0.0f));
                 drawFull (g, (float) fullWidth, h);
             } };
}

/** Three slices (left cap, stretchable centre, right cap) of a band drawn at full width. */
void addThreeSlices (std::vector<Picture>& out, const char* left, const char* centre, const char* right,
                     int capWidth, int centreWidth, int height,
                     std::function<void (juce::Graphics&, float, float)> drawFull)
{
    // Caps of 52 and a centre of 118 give 222, with slices starting at 0, 52 and 170. The centre
    // is stretchable only if drawFull paints it the same in each column, so corners have to fit
    // within capWidth.
    const int full = 2 * capWidth + centreWidth;
    out.push_back (slice (left, 0, capWidth, full, height, drawFull));
    out.push_back (slice (centre, capWidth, centreWidth, full, height, drawFull));
    out.push_back (slice (right, capWidth + centreWidth, capWidth, full, height, drawFull));
}

/** The top band of a framed panel: rounded top corners, a lit header. */
void drawPanelTop (juce::Graphics& g, float w, float h)
{
    juce::Path p;
    // The shape starts at y 2 and runs to h + 22, past the bottom of the image. That keeps its
    // lower edge and the outline there out of sight, so the sides run straight off the picture and
    // meet the body band.
    p.addRoundedRectangle (2.0f, 2.0f, w - 4.0f, h + 20.0f, 18.0f, 18.0f, true, true, false, false);
    g.setGradientFill (juce::ColourGradient (Palette::bandLight, 0.0f, 0.0f, Palette::band, 0.0f, h, false));
    g.fillPath (p);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    // The highlight starts at x 20, where the corner curve ends (2 + 18), and stops 20 px short of
    // the right side for the same reason.
    g.fillRect (20.0f, 5.0f, w - 40.0f, 2.0f);
    g.setColour (Palette::rim);
    g.strokePath (p, juce::PathStrokeType (3.0f));
}

/** The body band of a framed panel: straight sides with the rim. */
void drawPanelBody (juce::Graphics& g, float w, float h)
{
    g.setColour (Palette::panel);
    g.fillRect (2.0f, 0.0f, w - 4.0f, h);
    g.setColour (Palette::rim);
    // These bars cover x 0.5 to 3.5 and its mirror image, the same columns as the 3 px outline
    // centred on x 2 in the top and bottom bands. Change one and the sides no longer line up.
    // Fills are used instead of an outline so that no line crosses the top or bottom edge.
    g.fillRect (0.5f, 0.0f, 3.0f, h);
    g.fillRect (w - 3.5f, 0.0f, 3.0f, h);
}

/** The bottom band of a framed panel: rounded bottom corners. */
void drawPanelBottom (juce::Graphics& g, float w, float h)
{
    juce::Path p;
    // The counterpart of the top band: the shape begins 20 px above the image to hide its upper
    // edge and ends at h - 2. For h = 54 that is y 52, and the outline's outer edge is at 53.5,
    // still inside.
    p.addRoundedRectangle (2.0f, -20.0f, w - 4.0f, h + 18.0f, 18.0f, 18.0f, false, false, true, true);
    g.setGradientFill (juce::ColourGradient (Palette::band, 0.0f, 0.0f, Palette::panelDeep, 0.0f, h, false));
    g.fillPath (p);
    g.setColour (Palette::rim);
    g.strokePath (p, juce::PathStrokeType (3.0f));
}

/** A rounded dark tray on which tool buttons sit. */
void drawToolTray (juce::Graphics& g, float w, float h, int dividers)
{
    const juce::Rectangle<float> r (4.0f, 6.0f, w - 8.0f, h - 12.0f);
    g.setGradientFill (juce::ColourGradient (Palette::panelDeep, 0.0f, r.getY(), Palette::panel, 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, 16.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (r.reduced (1.0f), 16.0f, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.15f));
    // The light line along the lower edge is shortened by the 16 px corner radius at both ends, so
    // it stays on the straight part.
    g.drawLine (r.getX() + 16.0f, r.getBottom() - 1.0f, r.getRight() - 16.0f, r.getBottom() - 1.0f, 2.0f);

    // Dividers split the full width into dividers + 1 equal parts: one divider on a 508 px tray
    // sits at x 254. With zero dividers the loop does not run and the tray stays plain.
    for (int i = 1; i <= dividers; ++i)
    {
        const float x = w * (float) i / (float) (dividers + 1);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // A dark 2 px strip with a light one directly to its right reads as an engraved groove.
        // Both stop 14 px short of the tray's top and bottom.
        g.fillRect (x - 1.0f, r.getY() + 14.0f, 2.0f, r.getHeight() - 28.0f);
        g.setColour (juce::Colours::white.withAlpha (0.14f));
        g.fillRect (x + 1.0f, r.getY() + 14.0f, 2.0f, r.getHeight() - 28.0f);
    }
}

/** A right-pointing chevron in a rounded well. */
void drawArrow (juce::Graphics& g, float w, float h, bool down)
{
    // At 24 by 28 the points are about (8.6, 6.7), (15.8, 14) and (8.6, 21.3). Just the chevron
    // and its shadow are painted; the rest stays transparent. The down flag changes the colour,
    // not the direction.
    juce::Path chevron;
    chevron.startNewSubPath (w * 0.36f, h * 0.24f);
    chevron.lineTo (w * 0.66f, h * 0.5f);
    chevron.lineTo (w * 0.36f, h * 0.76f);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    // The shadow uses the same path, 1 px thicker and 1.5 px lower, and goes first so that it
    // shows as a soft edge under the glyph.
    g.strokePath (chevron, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::translation (0.0f, 1.5f));
    g.setColour (down ? Palette::accent : Palette::ink);
    g.strokePath (chevron, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

/** The spinner: twelve dots round a ring, fading behind the leading one. */
void drawSpinner (juce::Graphics& g, float w, float h)
{
    const auto c = juce::Point<float> (w * 0.5f, h * 0.5f);
    // For 130 px the ring radius is 46.8 and the base dot radius 8.45. Both come from the width,
    // so the picture is meant to be square. The largest dot reaches about 56.5 px from the centre,
    // inside the 65 available.
    const float ring = w * 0.36f, dot = w * 0.065f;
    for (int i = 0; i < 12; ++i)
    {
        // Angle 0 is at the top, because x uses the sine and y the negated cosine, and growing
        // angles go clockwise. Dividing by 12 keeps the last dot from landing on the first.
        const float a = juce::MathConstants<float>::twoPi * (float) i / 12.0f;
        const auto p = c + juce::Point<float> (std::sin (a), -std::cos (a)) * ring;
        // Runs from 0 at the first dot to exactly 1 at the last, hence 11 and not 12. Opacity
        // grows from 0.15 to 1 and radius from 0.7 to 1.15 of the base, so the dot at 330 degrees
        // leads and the one at the top is faintest.
        const float t = (float) i / 11.0f;
        g.setColour (Palette::accent.interpolatedWith (Palette::ink, t * 0.6f).withAlpha (0.15f + 0.85f * t));
        const float r = dot * (0.7f + 0.45f * t);
        g.fillEllipse (p.x - r, p.y - r, 2.0f * r, 2.0f * r);
    }
}

/** The still indicator: a full accent ring with a tick. */
void drawSpinnerStill (juce::Graphics& g, float w, float h)
{
    // The inset of 12 per cent leaves room for the ring's thickness. At 130 px the dark ring is
    // 9.1 thick and the bright one over it 5.2, so about 2 px of the dark one shows on both sides.
    const auto r = juce::Rectangle<float> (w, h).reduced (w * 0.12f);
    g.setColour (Palette::accentDeep.withAlpha (0.6f));
    g.drawEllipse (r, w * 0.07f);
    g.setColour (Palette::accent);
    g.drawEllipse (r, w * 0.04f);
    juce::Path tick;
    tick.startNewSubPath (w * 0.33f, h * 0.52f);
    tick.lineTo (w * 0.45f, h * 0.64f);
    tick.lineTo (w * 0.68f, h * 0.38f);
    g.setColour (Palette::ink);
    g.strokePath (tick, juce::PathStrokeType (w * 0.06f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

/** One segment of a segment bar drawn 36 px wide (cap 12, middle 12, cap 12) in the
    accent: a 2 px band along the top and the bottom (the last row stays empty), a
    rounded end where the bar ends, a seam band at the right where another segment
    follows; the chosen form is filled solid. */
void drawSegment (juce::Graphics& g, float w, float h, bool roundedLeft, bool roundedRight, float seam, bool active)
{
    // The same red, green and blue as Palette::accent, written here as separate numbers, so a
    // change to the palette does not reach the segments.
    const juce::Colour accent (81, 196, 212);
    const float radius = 10.0f;
    // A side without a rounded end is pushed 20 px outside the picture. Its vertical edge then
    // falls out of view and the top and bottom lines run right to the border, where the next piece
    // continues them.
    const float left = roundedLeft ? 1.0f : -20.0f, right = roundedRight ? w - 1.0f : w + 20.0f;
    juce::Path shape;
    // The path runs from y 1 to h - 2. With the 2 px outline and h = 54 this fills rows 0 and 1 at
    // the top and 51 and 52 at the bottom, leaving row 53 empty. The flags go top left, top right,
    // bottom left, bottom right.
    shape.addRoundedRectangle (left, 1.0f, right - left, h - 3.0f, radius, radius,
                               roundedLeft, roundedRight, roundedLeft, roundedRight);
    g.setColour (accent);
    if (active)
        g.fillPath (shape);
    else
        g.strokePath (shape, juce::PathStrokeType (2.0f));
    // One pixel shorter than the picture, so the seam also leaves the last row empty. On the
    // filled form it has the fill's colour and blends in.
    if (seam > 0.0f)
        g.fillRect (w - seam, 0.0f, seam, h - 1.0f);
}

// Adds 14 pictures: a left and a right cap for three kinds, idle and active, plus one idle and one
// active centre. The centre is shared because columns 12 to 23 look the same for the three kinds:
// the corner curves end at x 11 and start again at 25, and the seam lies at the far right.
void addSegmentSet (std::vector<Picture>& out, const juce::String& prefix, int height)
{
    // The active suffixes are stored per kind because their spelling differs: the L kind uses a
    // hyphen, as in seg_phone_L_left-active, and the others an underscore, as in
    // seg_phone_C_left_active. These strings go into the generated table unchanged.
    struct Kind { const char* letter; bool roundedLeft, roundedRight; float seam; const char* leftActive; const char* rightActive; };
    const Kind kinds[] = { { "L", true, false, 2.0f, "left-active", "right-active" },
                           { "C", false, false, 1.0f, "left_active", "right_active" },
                           { "R", false, true, 0.0f, "left_active", "right_active" } };
    // Static so that the names outlive this call, and a deque because adding at its end never
    // moves existing strings. In a vector, growth could move short strings that hold their text
    // inside the object, leaving the earlier c_str pointers dangling.
    static std::deque<std::string> names;   // the pictures keep pointers to their names
    auto keep = [] (const juce::String& n) { names.push_back (n.toStdString()); return names.back().c_str(); };
    for (const auto& k : kinds)
    {
        for (bool active : { false, true })
        {
            // Copies k instead of referring to it, since the kinds array is gone by the time the
            // picture is drawn. The segment is painted 36 wide whatever the slice's width, so that
            // the cuts at 0, 12 and 24 fit.
            auto full = [k, active] (juce::Graphics& g, float, float h) { drawSegment (g, 36.0f, h, k.roundedLeft, k.roundedRight, k.seam, active); };
            const juce::String base = prefix + "_" + k.letter + "_";
            out.push_back (slice (keep (base + (active ? k.leftActive : "left")), 0, 12, 36, height, full));
            out.push_back (slice (keep (base + (active ? k.rightActive : "right")), 24, 12, 36, height, full));
        }
    }
    for (bool active : { false, true })
        out.push_back (slice (keep (prefix + (active ? "_center_active" : "_center")), 12, 12, 36, height,
                              [active] (juce::Graphics& g, float, float h) { drawSegment (g, 36.0f, h, false, false, 0.0f, active); }));
}

/** A triangle pointing left or right in the middle of a square. */
void drawArrowTriangle (juce::Graphics& g, float w, float h, bool pointsLeft, juce::Colour colour)
{
    // The two forms mirror each other about the centre: 0.34 and 0.64 of the width become 0.66 and
    // 0.36. At 60 px the left tip is at x 20.4 and the right one at 39.6.
    juce::Path p;
    if (pointsLeft)
        p.addTriangle (w * 0.34f, h * 0.5f, w * 0.64f, h * 0.26f, w * 0.64f, h * 0.74f);
    else
        p.addTriangle (w * 0.66f, h * 0.5f, w * 0.36f, h * 0.26f, w * 0.36f, h * 0.74f);
    g.setColour (colour);
    g.fillPath (p);
}

/** A house: the home page's tab. */
void drawHome (juce::Graphics& g, float w, float h, juce::Colour colour)
{
    juce::Path roof;
    roof.startNewSubPath (w * 0.16f, h * 0.5f);
    roof.lineTo (w * 0.5f, h * 0.18f);
    roof.lineTo (w * 0.84f, h * 0.5f);
    g.setColour (colour);
    g.strokePath (roof, juce::PathStrokeType (w * 0.08f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The walls end at 0.82 of the height and so does the door below, which is centred on the
    // roof's peak at half the width.
    g.drawRect (juce::Rectangle<float> (w * 0.28f, h * 0.46f, w * 0.44f, h * 0.36f), w * 0.07f);
    g.fillRect (w * 0.44f, h * 0.62f, w * 0.12f, h * 0.2f);
}

//==============================================================================
std::vector<Picture> allPictures()
{
    // The order in which entries are added decides their index, and main derives the generated
    // array names from that index. Drawing code that needs a local helper or colour copies it,
    // because the list is used after this function returns.
    std::vector<Picture> pics;

    // Three-slice text buttons, idle and active.
    auto idle   = [] (juce::Graphics& g, float w, float h) { drawCyanButton (g, w, h, false); };
    auto active = [] (juce::Graphics& g, float w, float h) { drawCyanButton (g, w, h, true); };
    // The cuts at 0, 12 and 24 divide the 36 px pill without gap or overlap. Idle and active use
    // the same cuts, so the pieces can be swapped one for one.
    pics.push_back (slice ("Button_Cyan_Left", 0, 12, 36, 54, idle));
    pics.push_back (slice ("Button_Cyan_Center", 12, 12, 36, 54, idle));
    pics.push_back (slice ("Button_Cyan_Right", 24, 12, 36, 54, idle));
    pics.push_back (slice ("Button_Cyan_Left_Active", 0, 12, 36, 54, active));
    pics.push_back (slice ("Button_Cyan_Center_Active", 12, 12, 36, 54, active));
    pics.push_back (slice ("Button_Cyan_Right_Active", 24, 12, 36, 54, active));

    pics.push_back ({ "buttonArrowR", 24, 28, [] (juce::Graphics& g, float w, float h) { drawArrow (g, w, h, false); } });
    pics.push_back ({ "buttonArrowR-down", 24, 28, [] (juce::Graphics& g, float w, float h) { drawArrow (g, w, h, true); } });

    pics.push_back ({ "tool_divider_1", 508, 94, [] (juce::Graphics& g, float w, float h) { drawToolTray (g, w, h, 0); } });
    pics.push_back ({ "tool_divider_2or4", 508, 94, [] (juce::Graphics& g, float w, float h) { drawToolTray (g, w, h, 1); } });

    // The busy panel: a rounded slate card with a lit rim and a well for the title.
    pics.push_back ({ "activity-window2", 472, 338, [] (juce::Graphics& g, float w, float h)
    {
        // The card is 460 by 326 and ends at y 332. Its shadow, 4 px lower, ends at 336, just
        // inside the 338 px picture.
        const auto card = juce::Rectangle<float> (w, h).reduced (6.0f);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRoundedRectangle (card.translated (0.0f, 4.0f), 26.0f);
        g.setGradientFill (juce::ColourGradient (Palette::band, 0.0f, card.getY(), Palette::panelDeep, 0.0f, card.getBottom(), false));
        g.fillRoundedRectangle (card, 26.0f);
        // The well is centred on 0.8 of the height: 270.4 here, so it spans y 244.4 to 296.4. It
        // is 40 px narrower than the card at both sides.
        const auto well = juce::Rectangle<float> (card.getX() + 40.0f, h * 0.8f - 26.0f, card.getWidth() - 80.0f, 52.0f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRoundedRectangle (well, 14.0f);
        g.setColour (Palette::accent.withAlpha (0.5f));
        g.drawRoundedRectangle (well, 14.0f, 2.0f);
        g.setColour (Palette::rim.withAlpha (0.9f));
        g.drawRoundedRectangle (card, 26.0f, 4.0f);
    } });

    // The three bands share cap 52, centre 118 and height 54, so their columns line up when
    // stacked. The 18 px corners lie well inside the caps, which leaves the centre free of curves.
    addThreeSlices (pics, "ui_rpanel-top-left", "ui_rpanel-top-center", "ui_rpanel-top-right", 52, 118, 54, drawPanelTop);
    addThreeSlices (pics, "ui_bpanel-left", "ui_bpanel-center", "ui_bpanel-right", 52, 118, 54, drawPanelBody);
    addThreeSlices (pics, "ui_rpanel-bottom-left", "ui_rpanel-bottom-center", "ui_rpanel-bottom-right", 52, 118, 54, drawPanelBottom);

    // Insets: the top one carries the shadow the title band casts; the centre one is a faint well.
    pics.push_back ({ "ui_inset-rpanel-top", 446, 54, [] (juce::Graphics& g, float w, float h)
    {
        // Fades black from 55 per cent to fully transparent over the height, so the picture
        // darkens whatever lies under it instead of replacing it.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), 0.0f, 0.0f,
                                                 juce::Colours::black.withAlpha (0.0f), 0.0f, h, false));
        g.fillRect (0.0f, 0.0f, w, h);
    } });
    pics.push_back ({ "ui_inset-rpanel-center", 446, 54, [] (juce::Graphics& g, float w, float h)
    {
        g.setColour (Palette::panelDeep.withAlpha (0.6f));
        g.fillRect (0.0f, 0.0f, w, h);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (0.0f, 0.0f, 2.0f, h);
        g.fillRect (w - 2.0f, 0.0f, 2.0f, h);
    } });

    pics.push_back ({ "swipe_dot_normal", 15, 15, [] (juce::Graphics& g, float w, float h)
    {
        g.setColour (Palette::rim.withAlpha (0.45f));
        g.fillEllipse (2.0f, 2.0f, w - 4.0f, h - 4.0f);
    } });
    pics.push_back ({ "swipe_dot_active", 15, 15, [] (juce::Graphics& g, float w, float h)
    {
        // The active dot is 13 px across and the normal one 11, both centred in the same 15 px
        // square, so changing from one to the other does not shift it.
        g.setColour (Palette::accent);
        g.fillEllipse (1.0f, 1.0f, w - 2.0f, h - 2.0f);
        g.setColour (Palette::accentGlow);
        g.drawEllipse (1.5f, 1.5f, w - 3.0f, h - 3.0f, 1.0f);
    } });

    // Top-bar button backgrounds: a soft hover plate and an accent pressed plate.
    pics.push_back ({ "butn_tool", 102, 60, [] (juce::Graphics& g, float w, float h)
    {
        const auto r = juce::Rectangle<float> (w, h).reduced (3.0f);
        g.setGradientFill (juce::ColourGradient (Palette::bandLight, 0.0f, r.getY(), Palette::panel, 0.0f, r.getBottom(), false));
        g.fillRoundedRectangle (r, 12.0f);
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.drawRoundedRectangle (r, 12.0f, 2.0f);
    } });
    pics.push_back ({ "butn_tool-down", 102, 60, [] (juce::Graphics& g, float w, float h)
    {
        // The same rectangle and corner as the hover plate, but the gradient runs from dark to
        // light, which makes the plate look pressed in.
        const auto r = juce::Rectangle<float> (w, h).reduced (3.0f);
        g.setGradientFill (juce::ColourGradient (Palette::accentDeep, 0.0f, r.getY(), Palette::accent, 0.0f, r.getBottom(), false));
        g.fillRoundedRectangle (r, 12.0f);
        g.setColour (Palette::accentGlow);
        g.drawRoundedRectangle (r, 12.0f, 2.0f);
    } });

    pics.push_back ({ "Notify_Number_Circle", 26, 26, [] (juce::Graphics& g, float w, float h)
    {
        // The badge is two discs: a light one 25 px across under a red one of 21, leaving a 2 px
        // light ring. The order matters, since the second covers the first.
        g.setColour (Palette::ink);
        g.fillEllipse (0.5f, 0.5f, w - 1.0f, h - 1.0f);
        g.setColour (Palette::alert);
        g.fillEllipse (2.5f, 2.5f, w - 5.0f, h - 5.0f);
    } });

    // Check boxes: recoloured at run time (bright pixels go to white, dark to the accent).
    pics.push_back ({ "check_box_square_inactive", 32, 32, [] (juce::Graphics& g, float w, float h)
    {
        const auto r = juce::Rectangle<float> (w, h).reduced (4.0f);
        g.setColour (Palette::panelDeep);
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (Palette::rim.withAlpha (0.7f));
        g.drawRoundedRectangle (r, 4.0f, 2.0f);
    } });
    pics.push_back ({ "check_box_square_active", 32, 32, [] (juce::Graphics& g, float w, float h)
    {
        // The same box as the inactive picture. A dark fill with a pure white tick gives the
        // recolouring clearly separate bright and dark pixels to work on.
        const auto r = juce::Rectangle<float> (w, h).reduced (4.0f);
        g.setColour (Palette::accentDeep);
        g.fillRoundedRectangle (r, 4.0f);
        juce::Path tick;
        tick.startNewSubPath (w * 0.3f, h * 0.52f);
        tick.lineTo (w * 0.44f, h * 0.66f);
        tick.lineTo (w * 0.71f, h * 0.34f);
        g.setColour (juce::Colours::white);
        g.strokePath (tick, juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    } });

    // The large slider thumb: a bigger disc with a darker ring.
    pics.push_back ({ "ui_slider-thumb", 46, 46, [] (juce::Graphics& g, float w, float h)
    {
        // The shadow ends at y 42 and the disc over it at 41, so a thin crescent shows below. The
        // shadow has to be painted first.
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillEllipse (5.0f, 6.0f, w - 10.0f, h - 10.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, 4.0f, Palette::rim, 0.0f, h - 4.0f, false));
        g.fillEllipse (4.0f, 4.0f, w - 8.0f, h - 9.0f);
        g.setColour (Palette::accentDeep);
        g.drawEllipse (5.0f, 5.0f, w - 10.0f, h - 11.0f, 3.0f);
    } });
    pics.push_back ({ "activity_spinner", 130, 130, drawSpinner });
    pics.push_back ({ "activity_spinner_still", 130, 130, drawSpinnerStill });

    // The slider thumb: a white disc with an accent ring and a soft shadow.
    pics.push_back ({ "ui_slider_thumb_phone", 38, 38, [] (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillEllipse (4.0f, 5.0f, w - 8.0f, h - 8.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, 3.0f, Palette::rim, 0.0f, h - 3.0f, false));
        g.fillEllipse (3.0f, 3.0f, w - 6.0f, h - 7.0f);
        g.setColour (Palette::accent);
        g.drawEllipse (4.0f, 4.0f, w - 8.0f, h - 9.0f, 2.5f);
    } });

    // Segment bars: a large and a small three-slice set per segment kind.
    addSegmentSet (pics, "seg_phone", 54);
    addSegmentSet (pics, "seg_small", 44);

    // The scrolling segment bar: shadows, background and arrows.
    pics.push_back ({ "ui_butn-bar_shadowtop", 224, 4, [] (juce::Graphics& g, float w, float)
    {
        // One opaque grey per pixel row, from top to bottom. The four values, the loop limit and
        // the picture's height of 4 have to change together.
        const int levels[] = { 45, 33, 22, 18 };
        for (int row = 0; row < 4; ++row)
        {
            g.setColour (juce::Colour::greyLevel ((float) levels[row] / 255.0f));
            g.fillRect (0.0f, (float) row, w, 1.0f);
        }
    } });
    pics.push_back ({ "ui_butn-bar_shadowbottom", 224, 4, [] (juce::Graphics& g, float w, float)
    {
        const int levels[] = { 15, 14, 25, 31 };
        for (int row = 0; row < 4; ++row)
        {
            g.setColour (juce::Colour::greyLevel ((float) levels[row] / 255.0f));
            g.fillRect (0.0f, (float) row, w, 1.0f);
        }
    } });
    pics.push_back ({ "ui_butn-bar_preset", 216, 48, [] (juce::Graphics& g, float w, float h)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour::greyLevel (70.0f / 255.0f), 0.0f, 0.0f,
                                                 juce::Colour::greyLevel (40.0f / 255.0f), 0.0f, h, false));
        g.fillRect (0.0f, 0.0f, w, h);
    } });
    // The grey serves both the hover and the down pictures, which are still separate entries
    // because they carry separate names.
    const juce::Colour arrowTurquoise (79, 195, 212), arrowGrey (96, 99, 102);
    pics.push_back ({ "tool_arrowL", 60, 60, [=] (juce::Graphics& g, float w, float h) { drawArrowTriangle (g, w, h, true, arrowTurquoise); } });
    pics.push_back ({ "tool_arrowL-hover", 60, 60, [=] (juce::Graphics& g, float w, float h) { drawArrowTriangle (g, w, h, true, arrowGrey); } });
    pics.push_back ({ "tool_arrowL-down", 60, 60, [=] (juce::Graphics& g, float w, float h) { drawArrowTriangle (g, w, h, true, arrowGrey); } });
    pics.push_back ({ "tool_arrowR", 60, 60, [=] (juce::Graphics& g, float w, float h) { drawArrowTriangle (g, w, h, false, arrowTurquoise); } });
    pics.push_back ({ "tool_arrowR-hover", 60, 60, [=] (juce::Graphics& g, float w, float h) { drawArrowTriangle (g, w, h, false, arrowGrey); } });
    pics.push_back ({ "tool_arrowR-down", 60, 60, [=] (juce::Graphics& g, float w, float h) { drawArrowTriangle (g, w, h, false, arrowGrey); } });

    // Text alignment: four lines of text set left, centred or right.
    auto alignLines = [] (juce::Graphics& g, float w, float h, int alignment)
    {
        // Line lengths as fractions of the text width, which is 0.8 of the picture: 25.6, 15.9, 22
        // and 12.8 px at 32 px.
        const float lengths[] { 1.0f, 0.62f, 0.86f, 0.5f };
        g.setColour (Palette::ink);
        for (int i = 0; i < 4; ++i)
        {
            const float len = w * 0.8f * lengths[i];
            // 0 is left, 1 is centred and any other value is right. At 32 px the full-length line
            // starts at 3.2 in the three cases, while the second starts at 3.2, 8.1 or 12.9.
            const float x = alignment == 0 ? w * 0.1f : alignment == 1 ? (w - len) * 0.5f : w * 0.9f - len;
            g.fillRoundedRectangle (x, h * (0.16f + 0.22f * (float) i), len, h * 0.1f, h * 0.05f);
        }
    };
    pics.push_back ({ "icon_align_left", 32, 32, [=] (juce::Graphics& g, float w, float h) { alignLines (g, w, h, 0); } });
    pics.push_back ({ "icon_align_center", 32, 32, [=] (juce::Graphics& g, float w, float h) { alignLines (g, w, h, 1); } });
    pics.push_back ({ "icon_align_right", 32, 32, [=] (juce::Graphics& g, float w, float h) { alignLines (g, w, h, 2); } });

    // Tabs: the home page's button and the bubble that shows a page's title.
    pics.push_back ({ "icon_tab_home", 48, 48, [] (juce::Graphics& g, float w, float h) { drawHome (g, w, h, Palette::ink); } });
    pics.push_back ({ "icon_tab_home_down", 48, 48, [] (juce::Graphics& g, float w, float h) { drawHome (g, w, h, Palette::accent); } });
    pics.push_back ({ "activity-window_small", 190, 104, [] (juce::Graphics& g, float w, float h)
    {
        const auto card = juce::Rectangle<float> (w, h).reduced (4.0f);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.fillRoundedRectangle (card, 14.0f);
        g.setColour (Palette::rim.withAlpha (0.8f));
        g.drawRoundedRectangle (card, 14.0f, 3.0f);
    } });

    // Pop-over lists: the row highlight and the separator; the centre tick of signed sliders.
    pics.push_back ({ "ShareTableButton_Down", 516, 72, [] (juce::Graphics& g, float w, float h)
    {
        g.setGradientFill (juce::ColourGradient (Palette::accentDeep, 0.0f, 0.0f, Palette::accentDeep.darker (0.4f), 0.0f, h, false));
        g.fillRect (0.0f, 0.0f, w, h);
    } });
    pics.push_back ({ "breaker-bar_share", 294, 2, [] (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colour::greyLevel (0.38f));
        g.fillRect (0.0f, 0.0f, w, h);
    } });
    pics.push_back ({ "breaker-bar", 2, 35, [] (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colour::greyLevel (0.55f));
        g.fillRect (0.0f, 0.0f, w, h);
    } });

    // Alerts: dialog buttons and the application's icon.
    auto dialogButton = [] (juce::Graphics& g, float w, float h, juce::Colour top, juce::Colour bottom, juce::Colour rim)
    {
        // Inset and corner are fixed in pixels and not scaled, so the 194 and 386 px buttons have
        // identical ends and differ only in the length between them.
        const auto r = juce::Rectangle<float> (w, h).reduced (3.0f);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false));
        g.fillRoundedRectangle (r, 12.0f);
        g.setColour (rim);
        g.drawRoundedRectangle (r, 12.0f, 2.5f);
    };
    pics.push_back ({ "butn_blu-dialog-r", 194, 62, [=] (juce::Graphics& g, float w, float h)
                      { dialogButton (g, w, h, Palette::accent, Palette::accentDeep, Palette::accentGlow); } });
    pics.push_back ({ "butn_blu-dialog-r-down", 194, 62, [=] (juce::Graphics& g, float w, float h)
                      { dialogButton (g, w, h, Palette::accentDeep, Palette::accentDeep.darker (0.5f), Palette::accent); } });
    pics.push_back ({ "butn_blk-dialog-r", 194, 62, [=] (juce::Graphics& g, float w, float h)
                      { dialogButton (g, w, h, Palette::bandLight, Palette::panelDeep, Palette::rim.withAlpha (0.6f)); } });
    pics.push_back ({ "butn_blk-dialog-long", 386, 62, [=] (juce::Graphics& g, float w, float h)
                      { dialogButton (g, w, h, Palette::bandLight, Palette::panelDeep, Palette::rim.withAlpha (0.6f)); } });
    pics.push_back ({ "butn_blk-dialog-long-down", 386, 62, [=] (juce::Graphics& g, float w, float h)
                      { dialogButton (g, w, h, Palette::panelDeep, Palette::panelDeep.darker (0.5f), Palette::accent); } });
    pics.push_back ({ "icon_png", 1024, 1024, [] (juce::Graphics& g, float w, float h)
    {
        // A canvas with three painted strokes in the palette's colours.
        const auto card = juce::Rectangle<float> (w, h).reduced (w * 0.06f);
        g.setColour (juce::Colour (0xfff4efe4));
        g.fillRoundedRectangle (card, w * 0.18f);
        // Just the first stroke takes its colour from the palette; the other two and the canvas
        // are fixed here and do not follow a palette change.
        const juce::Colour strokes[] = { Palette::accent, juce::Colour (0xffe0824a), juce::Colour (0xff3a5a8c) };
        for (int i = 0; i < 3; ++i)
        {
            juce::Path stroke;
            // The strokes are centred near 0.32, 0.5 and 0.68 of the height. At 1024 px that is
            // about 184 apart for a stroke 92 thick.
            const float y = h * (0.32f + 0.18f * (float) i);
            stroke.startNewSubPath (w * 0.22f, y + h * 0.04f);
            stroke.cubicTo (w * 0.4f, y - h * 0.08f, w * 0.6f, y + h * 0.1f, w * 0.78f, y - h * 0.02f);
            g.setColour (strokes[i]);
            g.strokePath (stroke, juce::PathStrokeType (w * 0.09f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    } });

    // Repacks the chooser's entries as Picture values and appends them last, so they do not alter
    // the indexes of the pictures above. Their name pointers must stay valid until main has
    // written the table.
    for (auto& p : chooserPictures())
        pics.push_back ({ p.name, p.width, p.height, p.draw });
    return pics;
}

// Numbers are used because many picture names, such as buttonArrowR-down, contain a hyphen and
// could not be C++ identifiers.
juce::String identifierFor (int index) { return "picture" + juce::String (index); }

} // namespace

// Builds the whole source text in memory and touches the output file at the very end, so a picture
// that cannot be encoded leaves an earlier output as it was. Returns 0 on success, 1 if encoding
// or writing fails and 2 for a wrong argument count.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output.cpp>\n", argv[0]);
        return 2;
    }

    juce::String source;
    source << "// Generated by velmoria_widget_pictures: the toolkit's pictures as PNG bytes.\n"
           << "#include \"widgets/pictures/WidgetPictures.h\"\n\nnamespace\n{\n";

    // Built once and kept for both loops below: the arrays and the table rows must use the same
    // index for the same picture.
    const auto pictures = allPictures();
    juce::juce_wchar hex[] = { '0','1','2','3','4','5','6','7','8','9','a','b','c','d','e','f' };
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        // A new stream for each picture, so getDataSize counts that picture's bytes alone. The
        // pointer taken from it below is valid as long as nothing more is written to the stream.
        juce::MemoryOutputStream png;
        juce::PNGImageFormat format;
        if (! format.writeImageToStream (render (pictures[i]), png))
        {
            std::fprintf (stderr, "could not encode %s\n", pictures[i].name);
            return 1;
        }

        source << "const unsigned char " << identifierFor ((int) i) << "[] = {";
        auto* bytes = static_cast<const unsigned char*> (png.getData());
        for (size_t b = 0; b < png.getDataSize(); ++b)
        {
            // Starts a new line before byte 0 and then after every 24 bytes, which keeps the
            // generated lines short.
            if (b % 24 == 0)
                source << "\n    ";
            // The upper four bits give the first digit and the lower four the second: 0x89, the
            // first byte of a PNG, gives 8 and 9. The comma after the last byte is allowed in a
            // C++ initialiser.
            source << "0x" << juce::String::charToString (hex[bytes[b] >> 4]) << juce::String::charToString (hex[bytes[b] & 15]) << ",";
        }
        source << "\n};\n";
    }

    source << "\nconst EmbeddedResource table[] = {\n";
    // The first row reads { "Button_Cyan_Left", picture0, (int) sizeof (picture0) }. As the arrays
    // hold unsigned char, sizeof is the byte count. Names are inserted without escaping, so they
    // must not contain quotes or backslashes.
    for (size_t i = 0; i < pictures.size(); ++i)
        source << "    { \"" << pictures[i].name << "\", " << identifierFor ((int) i) << ", (int) sizeof ("
               << identifierFor ((int) i) << ") },\n";
    // The generated function works out the count from the table itself, so adding a picture needs
    // no change here.
    source << "};\n} // namespace\n\n"
           << "const EmbeddedResource* getWidgetPictureTable (int& count)\n{\n"
           << "    count = (int) (sizeof (table) / sizeof (table[0]));\n    return table;\n}\n";

    // A relative path is resolved against the working directory; an absolute one is taken as it
    // is.
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // An identical file is left alone and keeps its modification time, so a build that depends on
    // it has no reason to recompile. This relies on the same pictures producing the same text on
    // each run.
    if (out.existsAsFile() && out.loadFileAsString() == source)
        return 0;
    // The arguments choose UTF-8 without a byte order mark and plain line feeds on any platform.
    // The text on disk then equals the one in memory, which the comparison above needs on the next
    // run.
    if (! out.replaceWithText (source, false, false, "\n"))
    {
        std::fprintf (stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
