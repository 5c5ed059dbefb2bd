/*
 * Draws the layer panel's pictures with vector calls and hands them out by name. A single static
 * table, built on the first request, pairs a name with a pixel size and a drawing function, and
 * both public functions read that table. Shapes used by several entries sit in helpers above it:
 * one for row cards, one for dots, one for corner handles, and one for panel buttons that takes
 * its icon as a function. Most coordinates are fractions of the width and height passed in, while
 * the row card uses fixed insets and a fixed place for its grip. A new picture needs just a new
 * table entry.
 */
#include "panels/layers/LayerPanelPictures.h"

#include "widgets/pictures/DrawnPictureTable.h"

namespace
{
    // Shared colours at namespace scope, so that the table's lambdas can name them without
    // capturing anything.
    const juce::Colour turquoise (81, 196, 212);
    const juce::Colour iconColour (226, 226, 226);

    using Picture = DrawnPictureTable::Picture;

    /** A row background: a rounded card with a grip of dots at the top centre. */
    void drawRow (juce::Graphics& g, float w, float h, juce::Colour top, juce::Colour bottom, bool grip)
    {
        // The two gradient points differ only in y, so the colour runs from top to bottom and is
        // the same across the width. The card is inset by 2 pixels because the 2-pixel outline is
        // centred on its edge: it covers 1 to 3 pixels from the border and is not clipped.
        g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, h, false));
        g.fillRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, 6.0f);
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.drawRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, 6.0f, 2.0f);
        if (grip)
        {
            // Rows are drawn at half size: the grip spans 88..163 x 2..10 on screen.
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            // The dots reach from x 200 to 313.5 and from y 7 to 16.5 in picture pixels, which is
            // 100 to 156.75 by 3.5 to 8.25 at half size, inside the span above. The offsets are
            // fixed and not taken from w, so the grip is centred for a 512-wide picture; the
            // 508-wide sub-row entries pass false for it.
            for (int row = 0; row < 2; ++row)
                for (int i = 0; i < 12; ++i)
                    g.fillEllipse (200.0f + (float) i * 10.0f, 7.0f + (float) row * 6.0f, 3.5f, 3.5f);
        }
    }

    // Paints back to front: shadow, coloured disc, then a pale highlight near the top. In a 40 x
    // 40 picture the disc covers 8 to 32 both ways, while the shadow reaches 32.8 across and 33.6
    // down, so it shows as a thin rim at the right and bottom.
    void drawDot (juce::Graphics& g, float w, float h, juce::Colour fill)
    {
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillEllipse (w * 0.2f, h * 0.22f, w * 0.62f, h * 0.62f);
        g.setColour (fill);
        g.fillEllipse (w * 0.2f, h * 0.2f, w * 0.6f, h * 0.6f);
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.fillEllipse (w * 0.32f, h * 0.28f, w * 0.22f, h * 0.16f);
    }

    /** A 70 x 88 panel button: an icon on a dark disc, lighter when pressed. */
    void drawPanelButton (juce::Graphics& g, float w, float h, bool pressed, const std::function<void (juce::Path&, float, float, float)>& icon)
    {
        // The disc sits a little below the middle. For 70 x 88 the centre is (35, 51.04) and the
        // radius 23.8, so it covers about y 27 to 75. The icon function gets this centre and
        // radius, which lets an icon be laid out in fractions of r without knowing the picture's
        // size.
        const float cx = w * 0.5f, cy = h * 0.58f, r = w * 0.34f;
        g.setColour (pressed ? turquoise.withAlpha (0.8f) : juce::Colour (92, 92, 92));
        g.fillEllipse (cx - r, cy - r, 2 * r, 2 * r);
        juce::Path p;
        icon (p, cx, cy, r);
        g.setColour (pressed ? juce::Colours::white : iconColour);
        // The path is stroked, not filled, so an icon supplies lines or outlines. The stroke is
        // 4.9 pixels wide at a width of 70, with rounded joints and ends.
        g.strokePath (p, juce::PathStrokeType (w * 0.07f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void plusIcon (juce::Path& p, float cx, float cy, float r)
    {
        // Both bars are r long and cross at the centre. The second one needs its own sub-path, or
        // a line would join the end of the first bar to it.
        p.startNewSubPath (cx - r * 0.5f, cy);
        p.lineTo (cx + r * 0.5f, cy);
        p.startNewSubPath (cx, cy - r * 0.5f);
        p.lineTo (cx, cy + r * 0.5f);
    }

    void fxIcon (juce::Path& p, float cx, float cy, float r)
    {
        // A small star: the effect added under a layer.
        for (int i = 0; i < 4; ++i)
        {
            // The angles are 0, 45, 90 and 135 degrees. Each line is a full diameter through the
            // centre, so four lines give eight rays, and going on past 135 degrees would draw the
            // same lines again.
            const float a = (float) i * juce::MathConstants<float>::pi / 4.0f;
            p.startNewSubPath (cx - std::cos (a) * r * 0.5f, cy - std::sin (a) * r * 0.5f);
            p.lineTo (cx + std::cos (a) * r * 0.5f, cy + std::sin (a) * r * 0.5f);
        }
    }

    void binIcon (juce::Path& p, float cx, float cy, float r)
    {
        // Three separate strokes, with y growing downwards: the lid, the tapering body and the
        // short handle above. The body is left open at the top because the lid line already runs
        // across it.
        p.startNewSubPath (cx - r * 0.5f, cy - r * 0.35f);
        p.lineTo (cx + r * 0.5f, cy - r * 0.35f);
        p.startNewSubPath (cx - r * 0.35f, cy - r * 0.35f);
        p.lineTo (cx - r * 0.28f, cy + r * 0.5f);
        p.lineTo (cx + r * 0.28f, cy + r * 0.5f);
        p.lineTo (cx + r * 0.35f, cy - r * 0.35f);
        p.startNewSubPath (cx - r * 0.15f, cy - r * 0.5f);
        p.lineTo (cx + r * 0.15f, cy - r * 0.5f);
    }

    void copyIcon (juce::Path& p, float cx, float cy, float r)
    {
        // The second sheet is the first one moved by 0.35 r to the right and 0.25 r down. Together
        // they span from -0.5 r to 0.5 r both ways, which keeps the pair centred on the disc. Both
        // outlines stay visible where they overlap, since the path is stroked.
        p.addRoundedRectangle (cx - r * 0.5f, cy - r * 0.5f, r * 0.65f, r * 0.75f, r * 0.08f);
        p.addRoundedRectangle (cx - r * 0.15f, cy - r * 0.25f, r * 0.65f, r * 0.75f, r * 0.08f);
    }

    // A white disc with a turquoise centre over a soft shadow. At 20 x 20 the white part covers 2
    // to 18 and the centre 6 to 14. The shape has no direction, so the four crop corners share it,
    // and its signature lets the table take it without a lambda.
    void drawCorner (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillEllipse (w * 0.1f, h * 0.12f, w * 0.8f, h * 0.8f);
        g.setColour (juce::Colours::white);
        g.fillEllipse (w * 0.1f, h * 0.1f, w * 0.8f, h * 0.8f);
        g.setColour (turquoise);
        g.fillEllipse (w * 0.3f, h * 0.3f, w * 0.4f, h * 0.4f);
    }

    DrawnPictureTable& pictures()
    {
        // Sizes are in picture pixels, twice the layout size for the rows: 82 high for the 41 of a
        // layer row, 52 for the 26 of a sub-row. The selected and unselected versions of a row
        // share size and geometry and differ in colour, so swapping them does not move anything.
        // The keys are looked up as text, so renaming one means changing its callers too.
        static DrawnPictureTable table ({
            { "layerRow", { 512, 82, [] (juce::Graphics& g, float w, float h) { drawRow (g, w, h, juce::Colour (214, 214, 214), juce::Colour (190, 190, 190), true); } } },
            { "layerRowSelected", { 512, 82, [] (juce::Graphics& g, float w, float h) { drawRow (g, w, h, juce::Colour (176, 236, 244), juce::Colour (128, 214, 226), true); } } },
            { "layerRowTall", { 512, 122, [] (juce::Graphics& g, float w, float h) { drawRow (g, w, h, juce::Colour (214, 214, 214), juce::Colour (190, 190, 190), true); } } },
            { "layerRowTallSelected", { 512, 122, [] (juce::Graphics& g, float w, float h) { drawRow (g, w, h, juce::Colour (176, 236, 244), juce::Colour (128, 214, 226), true); } } },
            { "subLayerRow", { 508, 52, [] (juce::Graphics& g, float w, float h) { drawRow (g, w, h, juce::Colour (178, 178, 178), juce::Colour (166, 166, 166), false); } } },
            { "subLayerRowSelected", { 508, 52, [] (juce::Graphics& g, float w, float h) { drawRow (g, w, h, juce::Colour (160, 222, 232), juce::Colour (134, 206, 218), false); } } },
            { "dotVisible", { 40, 40, [] (juce::Graphics& g, float w, float h) { drawDot (g, w, h, turquoise); } } },
            { "dotHidden", { 40, 40, [] (juce::Graphics& g, float w, float h) { drawDot (g, w, h, juce::Colour (120, 120, 120)); } } },
            { "dotDimmed", { 40, 40, [] (juce::Graphics& g, float w, float h) { drawDot (g, w, h, turquoise.withSaturation (0.3f).darker (0.2f)); } } },
            { "nameField", { 184, 36, [] (juce::Graphics& g, float w, float h)
                { g.setColour (juce::Colour (92, 92, 92)); g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, h * 0.3f); } } },
            { "lock", { 40, 40, [] (juce::Graphics& g, float w, float h)
                {
                    g.setColour (juce::Colour (70, 70, 70));
                    juce::Path shackle;
                    // JUCE measures arc angles clockwise from the top, so -1.6 to 1.6 is slightly
                    // more than the upper half of the ellipse. Its centre lies on the top edge of
                    // the body, and the body is filled afterwards, which covers the two ends.
                    shackle.addCentredArc (w * 0.5f, h * 0.42f, w * 0.18f, h * 0.2f, 0.0f, -1.6f, 1.6f, true);
                    g.strokePath (shackle, juce::PathStrokeType (w * 0.08f));
                    g.fillRoundedRectangle (w * 0.22f, h * 0.42f, w * 0.56f, h * 0.42f, w * 0.06f);
                } } },
            { "sourceImage", { 48, 48, [] (juce::Graphics& g, float w, float h)
                {
                    g.setColour (juce::Colour (92, 92, 92));
                    g.fillRoundedRectangle (w * 0.1f, h * 0.18f, w * 0.8f, h * 0.64f, w * 0.08f);
                    juce::Path hill;
                    // The outline climbs to a high peak at 0.42 h, dips to 0.62 h and rises to a
                    // lower peak at 0.5 h. Its base at 0.76 h stays above the card's lower edge at
                    // 0.82 h, so a strip of the card remains visible below it.
                    hill.startNewSubPath (w * 0.14f, h * 0.76f);
                    hill.lineTo (w * 0.4f, h * 0.42f);
                    hill.lineTo (w * 0.6f, h * 0.62f);
                    hill.lineTo (w * 0.72f, h * 0.5f);
                    hill.lineTo (w * 0.86f, h * 0.76f);
                    hill.closeSubPath();
                    g.setColour (iconColour);
                    g.fillPath (hill);
                    g.fillEllipse (w * 0.62f, h * 0.26f, w * 0.12f, h * 0.12f);
                } } },
            { "sourceImageDown", { 48, 48, [] (juce::Graphics& g, float w, float h)
                {
                    // Uses the same rectangle and corner radius as the card of "sourceImage", so
                    // the outline stays in place when the two pictures are swapped.
                    g.setColour (turquoise);
                    g.fillRoundedRectangle (w * 0.1f, h * 0.18f, w * 0.8f, h * 0.64f, w * 0.08f);
                } } },
            { "addSubLayer", { 70, 88, [] (juce::Graphics& g, float w, float h) { drawPanelButton (g, w, h, false, fxIcon); } } },
            { "addSubLayerDown", { 70, 88, [] (juce::Graphics& g, float w, float h) { drawPanelButton (g, w, h, true, fxIcon); } } },
            { "addLayer", { 70, 88, [] (juce::Graphics& g, float w, float h) { drawPanelButton (g, w, h, false, plusIcon); } } },
            { "addLayerDown", { 70, 88, [] (juce::Graphics& g, float w, float h) { drawPanelButton (g, w, h, true, plusIcon); } } },
            { "removeLayer", { 70, 88, [] (juce::Graphics& g, float w, float h) { drawPanelButton (g, w, h, false, binIcon); } } },
            { "removeLayerDown", { 70, 88, [] (juce::Graphics& g, float w, float h) { drawPanelButton (g, w, h, true, binIcon); } } },
            { "duplicateLayer", { 70, 88, [] (juce::Graphics& g, float w, float h) { drawPanelButton (g, w, h, false, copyIcon); } } },
            { "duplicateLayerDown", { 70, 88, [] (juce::Graphics& g, float w, float h) { drawPanelButton (g, w, h, true, copyIcon); } } },
            { "menuHighlight", { 516, 72, [] (juce::Graphics& g, float w, float h)
                { g.setColour (turquoise.withAlpha (0.55f)); g.fillRoundedRectangle (4.0f, 4.0f, w - 8.0f, h - 8.0f, 10.0f); } } },
            { "menuSeparator", { 294, 2, [] (juce::Graphics& g, float w, float h)
                { g.setColour (juce::Colour (110, 110, 110)); g.fillRect (0.0f, 0.0f, w, h); } } },
            { "dragShadow", { 82, 16, [] (juce::Graphics& g, float w, float h)
                { g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0.0f, 0.0f, juce::Colours::transparentBlack, 0.0f, h, false));
                  // The gradient covers the full height: 0.45 opacity at the top edge, about half
                  // of that in the middle and nothing at the bottom, so the shadow has no visible
                  // lower edge.
                  g.fillRect (0.0f, 0.0f, w, h); } } },
            { "crop-circle-u.l", { 20, 20, drawCorner } },
            { "crop-circle-u.r", { 20, 20, drawCorner } },
            { "crop-circle-l.l", { 20, 20, drawCorner } },
            { "crop-circle-l.r", { 20, 20, drawCorner } },
            { "cropApply", { 184, 62, [] (juce::Graphics& g, float w, float h)
                { g.setColour (turquoise.darker (0.25f)); g.fillRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, h * 0.45f); } } },
            { "cropApplyDown", { 184, 62, [] (juce::Graphics& g, float w, float h)
                { g.setColour (turquoise.darker (0.6f)); g.fillRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, h * 0.45f); } } },
        });
        // A reference to the one table, so later calls reuse it instead of building it again.
        return table;
    }
}

juce::Image getLayerPanelPicture (const juce::String& name)
{
    return pictures().get (name);
}

juce::StringArray getLayerPanelPictureNames()
{
    // Taken from the same table as the pictures, so the list cannot drift from what can be drawn.
    return pictures().getNames();
}
