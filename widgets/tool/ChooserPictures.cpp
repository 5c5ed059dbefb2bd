/*
 * Draws a set of widget pictures in code and returns them as a table of name, pixel size and draw
 * function. The helpers paint into a width and height they are given, mostly in proportion to it,
 * so one helper can serve several sizes. Helpers with the plain signature go into the table
 * directly; those that also need a pressed flag, a sign or a colour are wrapped in small lambdas
 * that fix it. They share the colours below and keep no state between calls, so the entries can be
 * drawn in any order.
 */
#include "ChooserPictures.h"

namespace
{
// The colours are opaque ARGB values. Having static storage, they can be used in the lambdas of
// the table without being captured.
const juce::Colour ink        (0xfffafafa);
const juce::Colour accent     (0xff51c4d4);
const juce::Colour accentDeep (0xff1c7083);
const juce::Colour accentGlow (0xff9fe6ef);
const juce::Colour panelDeep  (0xff202020);
const juce::Colour band       (0xff4d4d4d);
const juce::Colour bandLight  (0xff5c5c5c);

/** A soft shadow: a dark rounded square whose alpha falls off towards the edges. */
void drawSoftShadow (juce::Graphics& g, float w, float h)
{
    const int steps = 12;
    for (int i = 0; i < steps; ++i)
    {
        // Each layer is inset a little more than the last, up to just under a quarter of the
        // shorter side: at 110 x 110 the step is about 2.3 and the last inset about 25. The middle
        // lies under all 12 layers, so their 6% alphas build up to roughly half black there, while
        // the rim gets a single layer.
        const float inset = (float) i * juce::jmin (w, h) / (4.0f * steps);
        g.setColour (juce::Colours::black.withAlpha (0.06f));
        // The top edge sits 2 pixels lower than the inset alone would put it, but the bottom edge
        // stays at h - inset, so the shadow leans downwards.
        g.fillRoundedRectangle (inset, inset + 2.0f, w - 2.0f * inset, h - 2.0f * inset - 2.0f, juce::jmin (w, h) * 0.08f);
    }
}

/** A pill-shaped dialog button. */
void drawPill (juce::Graphics& g, float w, float h, bool down)
{
    // The margin leaves room for the shadow, shifted down by 2, and for the outline, which spreads
    // 1 pixel outside the pill. At 194 x 62 the pill is 191 x 56.
    const juce::Rectangle<float> r (1.5f, 3.0f, w - 3.0f, h - 6.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (r.translated (0.0f, 2.0f), 11.0f);
    // Both gradient points have x = 0, so the shading runs straight down. The pressed pill starts
    // darker and ends in black, which makes it look sunken.
    g.setGradientFill (juce::ColourGradient (down ? band : bandLight, 0.0f, r.getY(), down ? juce::Colours::black : panelDeep,
                                             0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, 11.0f);
    g.setColour (juce::Colours::white.withAlpha (down ? 0.04f : 0.1f));
    // A faint gloss over the upper 45%, weaker when pressed. It is painted before the outline so
    // that it does not lighten the rim.
    g.fillRoundedRectangle (r.withHeight (r.getHeight() * 0.45f).reduced (2.0f, 1.5f), 9.0f);
    g.setColour (down ? accentGlow : accent);
    g.drawRoundedRectangle (r, 11.0f, 2.0f);
}

/** A dashed drop box with a downward arrow into a tray. */
void drawDropBox (juce::Graphics& g, float w, float h)
{
    const auto r = juce::Rectangle<float> (0, 0, w, h).reduced (w * 0.06f);
    g.setColour (panelDeep);
    g.fillRoundedRectangle (r, w * 0.06f);
    juce::Path outline;
    outline.addRoundedRectangle (r, w * 0.06f);
    juce::Path dashed;
    const float dashes[] = { w * 0.06f, w * 0.04f };
    // createDashedStroke gives the outlines of the finished dashes, so the result is filled;
    // stroking it would trace around each dash.
    juce::PathStrokeType (w * 0.025f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (juce::Colour (150, 150, 150));
    g.fillPath (dashed);

    const float cx = w * 0.5f, thick = w * 0.06f;
    g.setColour (accent);
    // The shaft ends at 0.52 of the height and the head starts at 0.48, so the two overlap without
    // a seam. The head's tip at 0.64 dips just below the tray's rim at 0.62.
    g.fillRect (cx - thick * 0.5f, h * 0.24f, thick, h * 0.28f);
    juce::Path head;
    head.addTriangle (cx - w * 0.14f, h * 0.48f, cx + w * 0.14f, h * 0.48f, cx, h * 0.64f);
    g.fillPath (head);
    g.setColour (ink);
    juce::Path tray;
    tray.startNewSubPath (w * 0.28f, h * 0.62f);
    tray.lineTo (w * 0.28f, h * 0.74f);
    tray.lineTo (w * 0.72f, h * 0.74f);
    tray.lineTo (w * 0.72f, h * 0.62f);
    g.strokePath (tray, juce::PathStrokeType (w * 0.04f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

/** A round tool button with a plus or a minus. */
void drawRoundTool (juce::Graphics& g, float w, float h, bool plus, bool down)
{
    // The disc fits the shorter side less 4 pixels and is centred: 44 x 56 and 44 x 44 both give a
    // disc of 40, at y = 8 and y = 2, and 70 x 88 gives one of 66.
    const float d = juce::jmin (w, h) - 4.0f;
    const juce::Rectangle<float> r ((w - d) * 0.5f, (h - d) * 0.5f, d, d);
    g.setColour (down ? accentDeep : band);
    g.fillEllipse (r);
    g.setColour (down ? accentGlow : accent);
    // Reducing by 1 keeps the outer edge of the 2-pixel ring on the edge of the disc.
    g.drawEllipse (r.reduced (1.0f), 2.0f);
    g.setColour (ink);
    const float bar = d * 0.5f, t = d * 0.12f;
    g.fillRoundedRectangle (r.getCentreX() - bar * 0.5f, r.getCentreY() - t * 0.5f, bar, t, t * 0.5f);
    // The horizontal bar serves both signs; a plus only adds the same bar turned upright.
    if (plus)
        g.fillRoundedRectangle (r.getCentreX() - t * 0.5f, r.getCentreY() - bar * 0.5f, t, bar, t * 0.5f);
}

/** A circular arrow (reset). */
void drawReset (juce::Graphics& g, float w, float h, juce::Colour colour)
{
    const float cx = w * 0.5f, cy = h * 0.5f, rad = w * 0.3f;
    juce::Path arc;
    // JUCE measures these angles clockwise from the top, in radians. The arc runs from 0.6 to 0.2
    // short of a full turn, which leaves a gap of 0.8, about 46 degrees, around the top.
    arc.addCentredArc (cx, cy, rad, rad, 0.0f, 0.6f, juce::MathConstants<float>::twoPi - 0.2f, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (w * 0.09f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The path's current position is the end of the arc, so the arrow head follows if the radius
    // or the angles change.
    const auto tip = arc.getCurrentPosition();
    juce::Path head;
    head.addTriangle (tip.x - w * 0.13f, tip.y - h * 0.02f, tip.x + w * 0.1f, tip.y - h * 0.1f, tip.x + w * 0.03f, tip.y + h * 0.14f);
    g.fillPath (head);
}

/** Painted brush strokes in warm and cool colours on black, as a brush-scatter sample. */
void drawStrokeSample (juce::Graphics& g, float w, float h)
{
    g.fillAll (juce::Colour (0xff2b2420));   // a dark warm ground, so the picture's extent shows
    // The fixed seed makes the picture the same on every run. Each stroke takes five numbers in a
    // set order (x, y, length, angle, thickness), so adding or moving a draw changes the strokes
    // that follow.
    juce::Random random (4711);
    const juce::Colour colours[] = { juce::Colour (0xffe8a23c), juce::Colour (0xffd0502f), juce::Colour (0xff4f9fd8),
                                     juce::Colour (0xff7cc36a), juce::Colour (0xfff2e3b3), juce::Colour (0xff9a5cc8) };
    for (int i = 0; i < 70; ++i)
    {
        const float x = random.nextFloat() * w, y = random.nextFloat() * h;
        // Lengths run from 0.08 to 0.22 of the width, 24 to 66 pixels at 300. The angle stays
        // within half a turn and y grows downwards, so a stroke never ends above its start.
        const float len = w * (0.08f + 0.14f * random.nextFloat());
        const float angle = random.nextFloat() * juce::MathConstants<float>::pi;
        juce::Path stroke;
        stroke.startNewSubPath (x, y);
        // The control point is the stroke's midpoint pushed right and up by a fifth of its length,
        // which bends most strokes slightly.
        stroke.quadraticTo (x + std::cos (angle) * len * 0.5f + len * 0.2f, y + std::sin (angle) * len * 0.5f - len * 0.2f,
                            x + std::cos (angle) * len, y + std::sin (angle) * len);
        // The divisor must match the number of colours above. The slight transparency lets
        // crossing strokes show through each other.
        g.setColour (colours[i % 6].withAlpha (0.85f));
        g.strokePath (stroke, juce::PathStrokeType (w * (0.015f + 0.025f * random.nextFloat()),
                                                    juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

/** Two overlapping pages (duplicate a palette, load or save one). */
void drawDuplicate (juce::Graphics& g, float w, float h, bool down)
{
    const float d = juce::jmin (w, h) * 0.42f;
    // The two pages together span 1.5 d, so starting 0.75 d before the centre centres the pair. At
    // 70 x 88, d is 29.4 and the front page sits 14.7 further right and down.
    const juce::Rectangle<float> back (w * 0.5f - d * 0.75f, h * 0.5f - d * 0.75f, d, d);
    const auto front = back.translated (d * 0.5f, d * 0.5f);
    g.setColour (down ? accentDeep : band);
    g.fillRoundedRectangle (back, d * 0.15f);
    g.setColour (down ? accentGlow : accent);
    g.drawRoundedRectangle (back, d * 0.15f, 1.5f);
    g.setColour (down ? accentDeep : bandLight);
    // The front page is filled after the back page's outline, so it hides the corner it covers.
    g.fillRoundedRectangle (front, d * 0.15f);
    g.setColour (ink);
    g.drawRoundedRectangle (front, d * 0.15f, 1.5f);
}

/** An eye-dropper pointing to the left edge's middle (the cursor's hot spot). */
void drawEyeDropper (juce::Graphics& g, float w, float h)
{
    juce::Path body;
    // The tip stays 2 pixels in from the edge, at (2, 16) in a 64 x 32 picture, to leave room for
    // the black outline.
    body.startNewSubPath (2.0f, h * 0.5f);
    body.lineTo (w * 0.18f, h * 0.5f - h * 0.06f);
    body.lineTo (w * 0.62f, h * 0.5f - h * 0.09f);
    body.lineTo (w * 0.62f, h * 0.5f + h * 0.09f);
    body.lineTo (w * 0.18f, h * 0.5f + h * 0.06f);
    body.closeSubPath();
    g.setColour (ink);
    g.fillPath (body);
    g.setColour (juce::Colours::black);
    g.strokePath (body, juce::PathStrokeType (2.0f));
    // The bulb starts at 0.6 of the width, before the body ends at 0.62, and is painted later, so
    // it covers the joint. Its right edge at 0.98 leaves space for the outline.
    const juce::Rectangle<float> bulb (w * 0.6f, h * 0.5f - h * 0.2f, w * 0.38f, h * 0.4f);
    g.setColour (accentDeep);
    g.fillRoundedRectangle (bulb, h * 0.12f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (bulb, h * 0.12f, 2.0f);
}
} // namespace

std::vector<ChooserPicture> chooserPictures()
{
    std::vector<ChooserPicture> pics;
    pics.push_back ({ "drag-image-here_smaller", 100, 100, drawDropBox });
    pics.push_back ({ "box_big_drag_here", 116, 116, drawDropBox });
    pics.push_back ({ "shadow-image-list", 110, 110, drawSoftShadow });
    pics.push_back ({ "shadow-preset", 220, 220, drawSoftShadow });
    pics.push_back ({ "Thumbnail_Number-Circle", 60, 59, [] (juce::Graphics& g, float w, float h)
    {
        // The 3-pixel margin holds the outer half of the 3-pixel ring, so the ring is not cut off
        // at the edges.
        const juce::Rectangle<float> r (3.0f, 3.0f, w - 6.0f, h - 6.0f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillEllipse (r);
        g.setColour (ink.withAlpha (0.9f));
        g.drawEllipse (r, 3.0f);
    } });
    pics.push_back ({ "ImageListBorder", 108, 108, [] (juce::Graphics& g, float w, float h)
    {
        g.setColour (accent);
        // drawRect paints inwards from the rectangle, so the frame and the thin line inside it
        // take the outer 6.5 pixels; the middle stays unpainted.
        g.drawRect (juce::Rectangle<float> (0, 0, w, h), 5.0f);
        g.setColour (accentGlow);
        g.drawRect (juce::Rectangle<float> (0, 0, w, h).reduced (5.0f), 1.5f);
    } });
    pics.push_back ({ "bar_top-shadow", 82, 16, [] (juce::Graphics& g, float w, float h)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), 0, 0, juce::Colours::transparentBlack, 0, h, false));
        g.fillRect (0.0f, 0.0f, w, h);
    } });
    pics.push_back ({ "butn_iphone-dialog", 194, 62, [] (juce::Graphics& g, float w, float h) { drawPill (g, w, h, false); } });
    pics.push_back ({ "butn_iphone-dialog-down", 194, 62, [] (juce::Graphics& g, float w, float h) { drawPill (g, w, h, true); } });
    pics.push_back ({ "ui_inset-rpanel-bottom", 446, 54, [] (juce::Graphics& g, float w, float h)
    {
        g.setGradientFill (juce::ColourGradient (panelDeep, 0, 0, juce::Colour (0xff2a2a2a), 0, h, false));
        g.fillRect (0.0f, 0.0f, w, h);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRect (0.0f, h - 2.0f, w, 2.0f);
    } });
    pics.push_back ({ "butn_close", 46, 46, [] (juce::Graphics& g, float w, float h)
    {
        const juce::Rectangle<float> r (3.0f, 3.0f, w - 6.0f, h - 6.0f);
        g.setColour (juce::Colour (0xff2b2b2b));
        g.fillEllipse (r);
        g.setColour (ink);
        g.drawEllipse (r, 2.5f);
        // The same two values serve as x and y, so the cross is centred only in a square picture.
        // At 46 they are about 15 and 31.
        const float a = w * 0.33f, b = w * 0.67f;
        g.drawLine (a, a, b, b, 4.0f);
        g.drawLine (a, b, b, a, 4.0f);
    } });
    pics.push_back ({ "tool_M_add_lessSpace", 44, 56, [] (juce::Graphics& g, float w, float h) { drawRoundTool (g, w, h, true, false); } });
    pics.push_back ({ "tool_M_add_lessSpace_down", 44, 56, [] (juce::Graphics& g, float w, float h) { drawRoundTool (g, w, h, true, true); } });
    pics.push_back ({ "tool_M_delete_lessSpace", 44, 44, [] (juce::Graphics& g, float w, float h) { drawRoundTool (g, w, h, false, false); } });
    pics.push_back ({ "tool_M_delete_lessSpace_down", 44, 44, [] (juce::Graphics& g, float w, float h) { drawRoundTool (g, w, h, false, true); } });
    pics.push_back ({ "icon_Mtab_reset", 48, 48, [] (juce::Graphics& g, float w, float h) { drawReset (g, w, h, ink); } });
    pics.push_back ({ "icon_Mtab_reset_active", 48, 48, [] (juce::Graphics& g, float w, float h) { drawReset (g, w, h, accent); } });
    pics.push_back ({ "MultiBrush_Preview", 300, 300, drawStrokeSample });
    pics.push_back ({ "tool_M_add", 70, 88, [] (juce::Graphics& g, float w, float h) { drawRoundTool (g, w, h, true, false); } });
    pics.push_back ({ "tool_M_add_down", 70, 88, [] (juce::Graphics& g, float w, float h) { drawRoundTool (g, w, h, true, true); } });
    pics.push_back ({ "tool_M_delete", 70, 88, [] (juce::Graphics& g, float w, float h) { drawRoundTool (g, w, h, false, false); } });
    pics.push_back ({ "tool_M_delete_down", 70, 88, [] (juce::Graphics& g, float w, float h) { drawRoundTool (g, w, h, false, true); } });
    pics.push_back ({ "tool_M_layer_duplicate", 70, 88, [] (juce::Graphics& g, float w, float h) { drawDuplicate (g, w, h, false); } });
    pics.push_back ({ "tool_M_layer_duplicate_down", 70, 88, [] (juce::Graphics& g, float w, float h) { drawDuplicate (g, w, h, true); } });
    pics.push_back ({ "eyedropper_cursor", 64, 32, drawEyeDropper });
    return pics;
}
