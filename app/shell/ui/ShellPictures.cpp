/*
 * Draws the shell's icons and pictures as vector shapes and hands them out by name. makePictures
 * pairs each name with a width, a height and a drawing function, pictures() keeps the resulting
 * DrawnPictureTable, and the two public functions at the end only ask that table. A new picture
 * therefore needs just one more entry in makePictures. The drawing functions capture nothing and
 * work almost wholly in fractions of the w and h they receive, sharing the stroke and arrow
 * helpers and the two colours above them.
 */
#include "app/shell/ui/ShellPictures.h"

#include "widgets/pictures/DrawnPictureTable.h"

namespace
{
    // Both colours are at namespace scope so that the drawing functions, which capture nothing,
    // can still use them.
    const juce::Colour iconColour (222, 222, 222);
    const juce::Colour turquoise (79, 195, 212);

    using Picture = DrawnPictureTable::Picture;

    // Strokes an outline with round joins and round ends, so an open line reaches half the
    // thickness past its end points. The thickness is in the units of the drawing: callers pass a
    // fraction of w, such as 0.07 of 48, about 3.4. The colour stays set on g afterwards, and some
    // callers draw on with it.
    void strokeIcon (juce::Graphics& g, const juce::Path& p, float thickness, juce::Colour c = iconColour)
    {
        g.setColour (c);
        g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    /** An arrow head at the end of the segment from (x0, y0) to (x1, y1). */
    juce::Path arrowHead (float x0, float y0, float x1, float y1, float size)
    {
        juce::Path p;
        const juce::Line<float> line (x0, y0, x1, y1);
        // The angle is measured clockwise from straight up, the convention getPointOnCircumference
        // uses too, so it can be passed on without conversion.
        const float angle = line.getAngle();
        const juce::Point<float> tip (x1, y1);
        // Each barb is size long and turned 0.8 pi (144 degrees) from the arrow's direction, which
        // leaves it 36 degrees off the shaft, pointing backwards. The segment's length has no
        // effect, only its direction.
        p.startNewSubPath (tip.getPointOnCircumference (size, angle + juce::MathConstants<float>::pi * 0.8f));
        p.lineTo (tip);
        p.lineTo (tip.getPointOnCircumference (size, angle - juce::MathConstants<float>::pi * 0.8f));
        return p;
    }

    // The lens is centred on 0.41 with a radius of 0.23, and both bars of the sign are centred
    // there too; moving the lens means moving them along. The handle starts at 0.58, about 0.24
    // from the centre on the diagonal, so its thick stroke meets the ring.
    void drawMagnifier (juce::Graphics& g, float w, float h, bool plus)
    {
        juce::Path p;
        p.addEllipse (w * 0.18f, h * 0.18f, w * 0.46f, h * 0.46f);
        p.startNewSubPath (w * 0.58f, h * 0.58f);
        p.lineTo (w * 0.82f, h * 0.82f);
        p.startNewSubPath (w * 0.30f, h * 0.41f);
        p.lineTo (w * 0.52f, h * 0.41f);
        // The horizontal bar is in the path already; the upright one turns the minus into a plus.
        if (plus)
        {
            p.startNewSubPath (w * 0.41f, h * 0.30f);
            p.lineTo (w * 0.41f, h * 0.52f);
        }
        strokeIcon (g, p, w * 0.07f);
    }

    // Draws an arc over the top of a circle with an arrow head at the end where the arc starts.
    // Angles are in radians clockwise from straight up: the anticlockwise form runs from -1.9
    // (lower left) to 1.3 (right). The other form negates the angles and dx, which mirrors the
    // picture about its vertical middle.
    void drawTurn (juce::Graphics& g, float w, float h, bool anticlockwise)
    {
        juce::Path arc;
        const float cx = w * 0.5f, cy = h * 0.56f, r = w * 0.28f;
        const float from = anticlockwise ? -1.9f : 1.9f;
        arc.addCentredArc (cx, cy, r, r, 0.0f, from, anticlockwise ? 1.3f : -1.3f, true);
        strokeIcon (g, arc, w * 0.07f);
        // Must use the same centre, radius and angle as the arc, or the head comes away from the
        // line.
        const juce::Point<float> start = juce::Point<float> (cx, cy).getPointOnCircumference (r, from);
        const float dx = anticlockwise ? 0.12f : -0.12f;
        // The segment given here is not drawn; it only sets the way the head points.
        strokeIcon (g, arrowHead (start.x - dx * w, start.y + 0.02f * h, start.x, start.y, w * 0.13f), w * 0.07f);
    }

    void drawPanelArrow (juce::Graphics& g, float w, float h, bool right)
    {
        juce::Path p;
        // x1 is the tip and x0 the two open ends; swapping them flips the arrow. At a width of 82
        // the right arrow's tip is at about 50.8 and its ends at about 31.2.
        const float x0 = right ? w * 0.38f : w * 0.62f, x1 = right ? w * 0.62f : w * 0.38f;
        p.startNewSubPath (x0, h * 0.28f);
        p.lineTo (x1, h * 0.5f);
        p.lineTo (x0, h * 0.72f);
        strokeIcon (g, p, w * 0.08f, turquoise);
    }

    void drawDice (juce::Graphics& g, float w, float h, juce::Colour c)
    {
        juce::Path body;
        body.addRoundedRectangle (w * 0.25f, h * 0.25f, w * 0.5f, h * 0.5f, w * 0.08f);
        strokeIcon (g, body, w * 0.05f, c);
        g.setColour (c);
        // The pairs are dot centres, while fillEllipse takes the top left corner, hence the radius
        // of 0.04 taken off. The first entry has to name std::pair: bare braces give the loop no
        // type to deduce.
        for (auto [x, y] : { std::pair { 0.38f, 0.38f }, { 0.62f, 0.62f }, { 0.5f, 0.5f }, { 0.62f, 0.38f }, { 0.38f, 0.62f } })
            g.fillEllipse (w * x - w * 0.04f, h * y - h * 0.04f, w * 0.08f, h * 0.08f);
    }

    void drawMove (juce::Graphics& g, float w, float h, juce::Colour c)
    {
        juce::Path p;
        p.startNewSubPath (w * 0.5f, h * 0.18f); p.lineTo (w * 0.5f, h * 0.82f);
        p.startNewSubPath (w * 0.18f, h * 0.5f); p.lineTo (w * 0.82f, h * 0.5f);
        strokeIcon (g, p, w * 0.06f, c);
        // Each head is aimed from the centre to one end of the cross, so these four points must
        // match the line ends above.
        for (auto [x, y] : { std::pair { 0.5f, 0.18f }, { 0.5f, 0.82f }, { 0.18f, 0.5f }, { 0.82f, 0.5f } })
            strokeIcon (g, arrowHead (w * 0.5f, h * 0.5f, w * x, h * y, w * 0.12f), w * 0.06f, c);
    }

    // Only collects sizes and functions; nothing is drawn here. Names are the map's keys, so
    // assigning one a second time would replace the earlier picture.
    std::map<juce::String, Picture> makePictures()
    {
        std::map<juce::String, Picture> pics;
        // Drawn at twice the shown size, so these icons appear 24 units wide and high.
        const int icon = 48;

        pics["tool_get-photo"] = { icon, icon, [] (juce::Graphics& g, float w, float h)
        {
            juce::Path p;
            p.addRoundedRectangle (w * 0.14f, h * 0.24f, w * 0.72f, h * 0.54f, w * 0.05f);
            p.startNewSubPath (w * 0.18f, h * 0.72f);
            p.lineTo (w * 0.40f, h * 0.46f);
            p.lineTo (w * 0.56f, h * 0.62f);
            p.lineTo (w * 0.66f, h * 0.52f);
            p.lineTo (w * 0.82f, h * 0.72f);
            strokeIcon (g, p, w * 0.06f);
            g.setColour (iconColour);
            // Filled separately, because strokeIcon would give only the dot's outline.
            g.fillEllipse (w * 0.6f, h * 0.32f, w * 0.1f, h * 0.1f);
        } };
        pics["tool_save"] = { icon, icon, [] (juce::Graphics& g, float w, float h)
        {
            juce::Path p;
            p.startNewSubPath (w * 0.5f, h * 0.16f);
            p.lineTo (w * 0.5f, h * 0.60f);
            p.startNewSubPath (w * 0.2f, h * 0.62f);
            p.lineTo (w * 0.2f, h * 0.82f);
            p.lineTo (w * 0.8f, h * 0.82f);
            p.lineTo (w * 0.8f, h * 0.62f);
            strokeIcon (g, p, w * 0.07f);
            // The segment runs straight down, so at 48 by 48 the tip is at (24, 29.8) and the
            // barbs end near (18.9, 22.8) and (29.1, 22.8).
            strokeIcon (g, arrowHead (w * 0.5f, h * 0.2f, w * 0.5f, h * 0.62f, w * 0.18f), w * 0.07f);
        } };
        pics["tool_crop"] = { icon, icon, [] (juce::Graphics& g, float w, float h)
        {
            juce::Path p;
            // Two L shapes that cross at (0.3, 0.3) and (0.7, 0.7) enclose the square between
            // them; each arm runs 0.16 past its crossing.
            p.startNewSubPath (w * 0.3f, h * 0.14f); p.lineTo (w * 0.3f, h * 0.7f); p.lineTo (w * 0.86f, h * 0.7f);
            p.startNewSubPath (w * 0.14f, h * 0.3f); p.lineTo (w * 0.7f, h * 0.3f); p.lineTo (w * 0.7f, h * 0.86f);
            strokeIcon (g, p, w * 0.07f);
        } };
        pics["tool_undo"] = { icon, icon, [] (juce::Graphics& g, float w, float h) { drawTurn (g, w, h, true); } };
        pics["tool_redo"] = { icon, icon, [] (juce::Graphics& g, float w, float h) { drawTurn (g, w, h, false); } };
        pics["tool_zoom-in"] = { icon, icon, [] (juce::Graphics& g, float w, float h) { drawMagnifier (g, w, h, true); } };
        pics["tool_zoom-out"] = { icon, icon, [] (juce::Graphics& g, float w, float h) { drawMagnifier (g, w, h, false); } };
        pics["tool_original"] = { icon, icon, [] (juce::Graphics& g, float w, float h)
        {
            juce::Path p;
            p.addRectangle (w * 0.16f, h * 0.24f, w * 0.68f, h * 0.52f);
            strokeIcon (g, p, w * 0.06f);
            g.setColour (iconColour);
            // Fills from the middle to the frame's right edge (0.5 + 0.34 = 0.16 + 0.68), leaving
            // the left half open.
            g.fillRect (w * 0.5f, h * 0.24f, w * 0.34f, h * 0.52f);
        } };
        pics["tool_info"] = { icon, icon, [] (juce::Graphics& g, float w, float h)
        {
            juce::Path p;
            p.addEllipse (w * 0.18f, h * 0.18f, w * 0.64f, h * 0.64f);
            p.startNewSubPath (w * 0.5f, h * 0.45f); p.lineTo (w * 0.5f, h * 0.66f);
            strokeIcon (g, p, w * 0.06f);
            g.setColour (iconColour);
            g.fillEllipse (w * 0.46f, h * 0.3f, w * 0.08f, h * 0.08f);
        } };
        pics["tool_products"] = { icon, icon, [] (juce::Graphics& g, float w, float h)
        {
            juce::Path p;
            // i % 2 gives the column and i / 2, a whole-number division, the row: i = 2 lands at
            // (0.2, 0.52). The gap of 0.06 between tiles is barely wider than the 0.05 stroke, so
            // a thicker line would close it.
            for (int i = 0; i < 4; ++i)
                p.addRoundedRectangle (w * (0.2f + 0.32f * (float) (i % 2)), h * (0.2f + 0.32f * (float) (i / 2)), w * 0.26f, h * 0.26f, w * 0.04f);
            strokeIcon (g, p, w * 0.05f);
        } };
        pics["tool_news"] = { icon, icon, [] (juce::Graphics& g, float w, float h)
        {
            juce::Path p;
            p.addRoundedRectangle (w * 0.18f, h * 0.22f, w * 0.64f, h * 0.56f, w * 0.05f);
            for (float y : { 0.38f, 0.5f, 0.62f })
            {
                p.startNewSubPath (w * 0.3f, h * y);
                p.lineTo (w * 0.7f, h * y);
            }
            strokeIcon (g, p, w * 0.05f);
        } };
        // The Save/Share list's row icons.
        pics["share_save"] = { icon, icon, [] (juce::Graphics& g, float w, float h)
        {
            juce::Path p;
            p.startNewSubPath (w * 0.5f, h * 0.18f); p.lineTo (w * 0.5f, h * 0.6f);
            p.startNewSubPath (w * 0.34f, h * 0.45f); p.lineTo (w * 0.5f, h * 0.6f); p.lineTo (w * 0.66f, h * 0.45f);
            p.startNewSubPath (w * 0.2f, h * 0.6f); p.lineTo (w * 0.2f, h * 0.8f); p.lineTo (w * 0.8f, h * 0.8f); p.lineTo (w * 0.8f, h * 0.6f);
            strokeIcon (g, p, w * 0.06f);
        } };
        pics["share_preset"] = { icon, icon, [] (juce::Graphics& g, float w, float h)
        {
            juce::Path p;
            for (float y : { 0.3f, 0.5f, 0.7f })
            {
                p.startNewSubPath (w * 0.2f, h * y);
                p.lineTo (w * 0.8f, h * y);
            }
            strokeIcon (g, p, w * 0.05f);
            g.setColour (iconColour);
            // Each knob's top is its line's height less the radius of 0.06, for example 0.3 - 0.06
            // = 0.24, which centres it on the line.
            g.fillEllipse (w * 0.56f, h * 0.24f, w * 0.12f, h * 0.12f);
            g.fillEllipse (w * 0.3f, h * 0.44f, w * 0.12f, h * 0.12f);
            g.fillEllipse (w * 0.48f, h * 0.64f, w * 0.12f, h * 0.12f);
        } };
        pics["share_fb"] = { icon, icon, [] (juce::Graphics& g, float w, float h)
        {
            juce::Path p;
            p.addRoundedRectangle (w * 0.18f, h * 0.22f, w * 0.64f, h * 0.42f, w * 0.08f);
            // The tail starts and ends on the bubble's lower edge, 0.22 + 0.42 = 0.64, and needs
            // no closing line.
            p.startNewSubPath (w * 0.34f, h * 0.64f); p.lineTo (w * 0.3f, h * 0.8f); p.lineTo (w * 0.5f, h * 0.64f);
            strokeIcon (g, p, w * 0.05f);
        } };
        pics["tool_move"] = { icon, icon, [] (juce::Graphics& g, float w, float h) { drawMove (g, w, h, iconColour); } };
        pics["tool_move_active"] = { icon, icon, [] (juce::Graphics& g, float w, float h) { drawMove (g, w, h, turquoise); } };
        pics["tool_random-style_light"] = { 88, 88, [] (juce::Graphics& g, float w, float h) { drawDice (g, w, h, iconColour); } };
        pics["tool_random-style-hover_light"] = { 88, 88, [] (juce::Graphics& g, float w, float h) { drawDice (g, w, h, turquoise); } };
        pics["tool_random-style-hover"] = { 88, 88, [] (juce::Graphics& g, float w, float h) { drawDice (g, w, h, turquoise.darker (0.3f)); } };
        pics["ui_arrow-right"] = { 82, 60, [] (juce::Graphics& g, float w, float h) { drawPanelArrow (g, w, h, true); } };
        pics["ui_arrow-left"] = { 82, 60, [] (juce::Graphics& g, float w, float h) { drawPanelArrow (g, w, h, false); } };
        pics["bar_top-shadow"] = { 8, 16, [] (juce::Graphics& g, float w, float h)
        {
            // Both gradient points have x = 0, so the colour changes only downwards and all
            // columns are alike.
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0.0f, 0.0f,
                                                     juce::Colours::black.withAlpha (0.0f), 0.0f, h, false));
            g.fillRect (0.0f, 0.0f, w, h);
        } };
        pics["tab_breaker_bar_gradient"] = { 8, 16, [] (juce::Graphics& g, float w, float h)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (70, 70, 70), 0.0f, 0.0f, juce::Colour (40, 40, 40), 0.0f, h, false));
            g.fillRect (0.0f, 0.0f, w, h);
        } };
        pics["tab_breaker_bar_dot"] = { 12, 12, [] (juce::Graphics& g, float w, float h)
        {
            g.setColour (juce::Colour (150, 150, 150));
            g.fillEllipse (w * 0.15f, h * 0.15f, w * 0.7f, h * 0.7f);
        } };
        pics["drag-image-here"] = { 544, 544, [] (juce::Graphics& g, float w, float h)
        {
            const juce::Colour c = juce::Colour (200, 200, 200);
            juce::Path frame;
            frame.addRoundedRectangle (w * 0.06f, h * 0.06f, w * 0.88f, h * 0.88f, w * 0.06f);
            juce::Path dashed;
            // Dash and gap lengths, fixed like the stroke widths in this picture: they don't
            // follow w and h, so another picture size needs them adjusted. The 2 below is the
            // number of entries here.
            const float dashes[] = { 24.0f, 16.0f };
            juce::PathStrokeType (6.0f).createDashedStroke (dashed, frame, dashes, 2);
            g.setColour (c);
            // createDashedStroke gives the outline of the finished dashes, which is why it is
            // filled and not stroked.
            g.fillPath (dashed);
            juce::Path photo;
            photo.addRoundedRectangle (w * 0.3f, h * 0.26f, w * 0.4f, h * 0.3f, 8.0f);
            photo.startNewSubPath (w * 0.33f, h * 0.53f);
            photo.lineTo (w * 0.44f, h * 0.4f);
            photo.lineTo (w * 0.53f, h * 0.49f);
            photo.lineTo (w * 0.58f, h * 0.44f);
            photo.lineTo (w * 0.67f, h * 0.53f);
            strokeIcon (g, photo, 7.0f, c);
            g.setFont (juce::Font (w * 0.075f, juce::Font::bold));
            // The text has no colour of its own and takes the grey still set on g. The box spans
            // 0.62 to 0.72 of the height and the next one starts at 0.73, so the two lines can't
            // overlap.
            g.drawFittedText ("Drag an image here", juce::Rectangle<float> (0.0f, h * 0.62f, w, h * 0.1f).toNearestInt(),
                              juce::Justification::centred, 1);
            g.setFont (juce::Font (w * 0.05f));
            g.drawFittedText ("or use Get Photo", juce::Rectangle<float> (0.0f, h * 0.73f, w, h * 0.08f).toNearestInt(),
                              juce::Justification::centred, 1);
        } };
        pics["product_picture"] = { 1024, 1024, [] (juce::Graphics& g, float w, float h)
        {
            // Runs from the top left corner to the bottom right one. The first colour repeats the
            // values of turquoise, so a change there has to be made here as well.
            g.setGradientFill (juce::ColourGradient (juce::Colour (79, 195, 212), 0.0f, 0.0f, juce::Colour (39, 39, 39), w, h, false));
            g.fillRoundedRectangle (0.0f, 0.0f, w, h, w * 0.18f);
            g.setColour (juce::Colour (250, 250, 250));
            juce::Path stroke;
            stroke.startNewSubPath (w * 0.22f, h * 0.7f);
            // The first control point lies above the ends and the second below them, which bends
            // the line into a wave.
            stroke.cubicTo (w * 0.35f, h * 0.2f, w * 0.6f, h * 0.9f, w * 0.78f, h * 0.3f);
            g.strokePath (stroke, juce::PathStrokeType (w * 0.08f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        } };
        return pics;
    }

    DrawnPictureTable& pictures()
    {
        // Made at the first call from either public function and kept from then on, so both work
        // on the same table.
        static DrawnPictureTable table (makePictures());
        return table;
    }
}

juce::Image getShellPicture (const juce::String& name)
{
    return pictures().get (name);
}

juce::StringArray getShellPictureNames()
{
    // Comes from the table itself, so a picture added to makePictures needs no second list.
    return pictures().getNames();
}
