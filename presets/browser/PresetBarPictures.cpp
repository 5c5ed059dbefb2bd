/*
 * Paints the preset browser's pictures in code and hands them out by name. A table maps each name
 * to a maker function, and nothing is painted until that name is first asked for. The makers go
 * through draw, which supplies a clear canvas, and share the helpers for bar segments, round tool
 * buttons, chevrons and stars. getPresetBarPicture looks in its cache first, then in the table,
 * then in the widget toolkit, and keeps whatever it got. The same table supplies the list of
 * names, so a new entry there is enough to add a picture.
 */
#include "presets/browser/PresetBarPictures.h"

#include "widgets/base/WidgetImages.h"

#include <functional>
#include <map>

namespace
{
    const juce::Colour accent (0xff4fbfd0);       // the browser's turquoise
    const juce::Colour accentDeep (0xff1c7083);
    const juce::Colour ink (0xfffafafa);
    const juce::Colour barLight (0xffdcdcdc);     // the style bar: light, so that its dark labels read
    const juce::Colour barDeep (0xffa9a9a9);

    using Draw = std::function<void (juce::Graphics&, float, float)>;

    // Runs the painter on a new w x h image and passes it the size as floats, so that the painters
    // can place things by proportion.
    juce::Image draw (int w, int h, const Draw& paint)
    {
        // The last argument clears the image, so pixels the painter leaves alone stay transparent.
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        paint (g, (float) w, (float) h);
        return image;
    }

    /** One segment of the style bar: a flat band with a divider on its right edge. */
    void segment (juce::Graphics& g, float w, float h, bool active, bool divider)
    {
        // Both states differ only in the gradient and the strength of the top highlight; the
        // geometry is the same, so swapping the pictures moves nothing.
        if (active)
            g.setGradientFill (juce::ColourGradient (accent.brighter (0.2f), 0, 0, accentDeep, 0, h, false));
        else
            g.setGradientFill (juce::ColourGradient (barLight, 0, 0, barDeep, 0, h, false));
        g.fillRect (0.0f, 0.0f, w, h);
        g.setColour (juce::Colours::white.withAlpha (active ? 0.25f : 0.6f));
        // A light line along the top and a dark one along the bottom give the band its raised
        // look. They are 2 px thick because the pictures are shown at half size.
        g.fillRect (0.0f, 0.0f, w, 2.0f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (0.0f, h - 2.0f, w, 2.0f);
        if (divider)
        {
            // The dark line sits on the right edge and the light one just left of it: at 240 x 56
            // they cover x 238 to 240 and 236 to 238, both from y 8 to 48.
            g.setColour (juce::Colours::black.withAlpha (0.3f));
            g.fillRect (w - 2.0f, 8.0f, 2.0f, h - 16.0f);
            g.setColour (juce::Colours::white.withAlpha (0.5f));
            g.fillRect (w - 4.0f, 8.0f, 2.0f, h - 16.0f);
        }
    }

    /** A round tool button with a glyph. */
    void toolButton (juce::Graphics& g, float w, float h, bool down, const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& glyph)
    {
        // The disc leaves a fifth of the width free on each side: a picture 88 px wide gets a disc
        // of 52.8 px, with room below for its shadow.
        const auto r = juce::Rectangle<float> (0, 0, w, h).reduced (w * 0.2f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        // The shadow must come before the disc, which covers all of it but a thin crescent at the
        // bottom.
        g.fillEllipse (r.translated (0.0f, 2.0f));
        g.setGradientFill (down ? juce::ColourGradient (accent.brighter (0.3f), 0, r.getY(), accentDeep, 0, r.getBottom(), false)
                                : juce::ColourGradient (juce::Colour (0xff6a6a6a), 0, r.getY(), juce::Colour (0xff2e2e2e), 0, r.getBottom(), false));
        g.fillEllipse (r);
        g.setColour (down ? ink : accent);
        g.drawEllipse (r.reduced (1.0f), 2.0f);
        // The colour is set before the glyph runs, so the glyph functions only draw shapes and
        // never choose a colour.
        g.setColour (ink);
        // The glyph gets a centred square inside the disc: for the 52.8 px disc the inset is about
        // 14.3 px, which leaves about 24.3 px.
        glyph (g, r.reduced (r.getWidth() * 0.27f));
    }

    // Strokes a centred chevron sized by the shorter side. For 82 x 60, s is 13.2 and m is 6.6
    // when pointing down, so the ends lie at y 23.4 and the tip at y 36.6; a negative m turns it
    // over.
    void chevron (juce::Graphics& g, float w, float h, bool up, juce::Colour colour)
    {
        const float cx = w * 0.5f, cy = h * 0.5f, s = juce::jmin (w, h) * 0.22f;
        juce::Path p;
        const float m = up ? -s * 0.5f : s * 0.5f;
        p.startNewSubPath (cx - s, cy - m);
        p.lineTo (cx, cy + m);
        p.lineTo (cx + s, cy - m);
        g.setColour (colour);
        g.strokePath (p, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // A five-pointed star with one point straight up. Both radii come from the width alone, so the
    // rectangle should be square: a 42 px box gives an outer radius of 21 and an inner one of
    // 9.24.
    juce::Path star (juce::Rectangle<float> r)
    {
        juce::Path p;
        p.addStar (r.getCentre(), 5, r.getWidth() * 0.22f, r.getWidth() * 0.5f, 0.0f);
        return p;
    }

    // The names and their makers, built once on the first call. Names must match the callers'
    // strings exactly, since a miss falls through to the widget toolkit.
    const std::map<juce::String, std::function<juce::Image()>>& table()
    {
        static const std::map<juce::String, std::function<juce::Image()>> pictures {
            { "shadow-preset", [] { return draw (164, 164, [] (juce::Graphics& g, float w, float h)
                {
                    // Six translucent layers, each 1.5 px further in and a little darker, add up
                    // to a soft edge: the alphas run from 0.07 to 0.22, and where all six overlap
                    // the result is about 61% black.
                    for (int i = 0; i < 6; ++i)
                    {
                        g.setColour (juce::Colours::black.withAlpha (0.07f + 0.03f * (float) i));
                        g.fillRoundedRectangle (juce::Rectangle<float> (0, 0, w, h).reduced ((float) i * 1.5f), 8.0f - (float) i);
                    }
                }); } },
            { "shadow-image-list", [] { return draw (200, 200, [] (juce::Graphics& g, float w, float h)
                {
                    // The gradient starts at 55% of the height (y 110 of 200). Above that its
                    // first colour, transparent, carries on, so filling the whole picture darkens
                    // only the lower part.
                    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0, h * 0.55f,
                                                             juce::Colours::black.withAlpha (0.55f), 0, h, false));
                    g.fillRect (0.0f, 0.0f, w, h);
                }); } },
            { "ImageListBorder", [] { return draw (208, 208, [] (juce::Graphics& g, float w, float h)
                {
                    g.setColour (juce::Colour (0xffd8d8d8));
                    // The 3 px stroke is centred on a rectangle inset by 2 px, so it covers 0.5 to
                    // 3.5 px from the edge and is not cut off.
                    g.drawRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, 6.0f, 3.0f);
                }); } },
            { "butn_close", [] { return draw (58, 58, [] (juce::Graphics& g, float w, float h)
                {
                    // The 5 px margin leaves a 48 px disc and keeps the shadow, 2 px lower, inside
                    // the picture.
                    const auto r = juce::Rectangle<float> (0, 0, w, h).reduced (5.0f);
                    g.setColour (juce::Colours::black.withAlpha (0.4f));
                    g.fillEllipse (r.translated (0.0f, 2.0f));
                    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3fa9f5), 0, r.getY(), juce::Colour (0xff145fa8), 0, r.getBottom(), false));
                    g.fillEllipse (r);
                    g.setColour (ink);
                    g.drawEllipse (r.reduced (1.0f), 3.0f);
                    // The cross spans the diagonals of this inner square, about 17.3 px wide for
                    // the 48 px disc.
                    const auto c = r.reduced (r.getWidth() * 0.32f);
                    g.drawLine (c.getX(), c.getY(), c.getRight(), c.getBottom(), 5.0f);
                    g.drawLine (c.getRight(), c.getY(), c.getX(), c.getBottom(), 5.0f);
                }); } },
            { "butn_favorite", [] { return draw (46, 46, [] (juce::Graphics& g, float w, float h)
                {
                    const auto p = star ({ 2.0f, 2.0f, w - 4.0f, h - 4.0f });
                    // The dark translucent fill keeps the white outline readable over a light
                    // thumbnail.
                    g.setColour (juce::Colours::black.withAlpha (0.45f));
                    g.fillPath (p);
                    g.setColour (ink);
                    g.strokePath (p, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved));
                }); } },
            { "butn_favorite_active", [] { return draw (46, 46, [] (juce::Graphics& g, float w, float h)
                {
                    // The same box as the inactive star, so the star stays in place when the state
                    // changes.
                    const auto p = star ({ 2.0f, 2.0f, w - 4.0f, h - 4.0f });
                    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffe27a), 0, 0, juce::Colour (0xffe09a1a), 0, h, false));
                    g.fillPath (p);
                    g.setColour (juce::Colour (0xff6b4a00));
                    g.strokePath (p, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved));
                }); } },
            { "icon_Mtab_append_preset_active", [] { return draw (46, 46, [] (juce::Graphics& g, float w, float h)
                {
                    const auto back = juce::Rectangle<float> (w * 0.3f, h * 0.12f, w * 0.55f, h * 0.55f);
                    const auto front = back.translated (-w * 0.16f, h * 0.2f);
                    // The order matters: the front card is painted second and covers part of the
                    // back one. At 46 px it sits about 7.4 px further left and 9.2 px lower.
                    for (auto r : { back, front })
                    {
                        g.setColour (juce::Colours::black.withAlpha (0.5f));
                        g.fillRoundedRectangle (r.translated (1.0f, 2.0f), 4.0f);
                        g.setColour (accent);
                        g.fillRoundedRectangle (r, 4.0f);
                        g.setColour (ink);
                        g.drawRoundedRectangle (r, 4.0f, 2.5f);
                    }
                }); } },
            { "butn-style-bar-l", [] { return draw (240, 56, [] (juce::Graphics& g, float w, float h) { segment (g, w, h, false, true); }); } },
            { "butn-style-bar-l-active", [] { return draw (240, 56, [] (juce::Graphics& g, float w, float h) { segment (g, w, h, true, true); }); } },
            { "butn-style-bar", [] { return draw (240, 56, [] (juce::Graphics& g, float w, float h) { segment (g, w, h, false, false); }); } },
            { "butn-style-bar-active", [] { return draw (240, 56, [] (juce::Graphics& g, float w, float h) { segment (g, w, h, true, false); }); } },
            { "butn-style-bar-stretch", [] { return draw (16, 56, [] (juce::Graphics& g, float w, float h)
                {
                    // The same colours and edge lines as an inactive segment without its divider,
                    // so the two join without a visible step. Every column is alike, so the
                    // picture can be stretched sideways; a change to segment's inactive look must
                    // be repeated here.
                    g.setGradientFill (juce::ColourGradient (barLight, 0, 0, barDeep, 0, h, false));
                    g.fillRect (0.0f, 0.0f, w, h);
                    g.setColour (juce::Colours::white.withAlpha (0.6f));
                    g.fillRect (0.0f, 0.0f, w, 2.0f);
                    g.setColour (juce::Colours::black.withAlpha (0.35f));
                    g.fillRect (0.0f, h - 2.0f, w, 2.0f);
                }); } },
            { "tool_save-preset", [] { return draw (88, 88, [] (juce::Graphics& g, float w, float h)
                { toolButton (g, w, h, false, [] (juce::Graphics& gg, juce::Rectangle<float> r)
                    {
                        // A plus sign: one vertical and one horizontal line through the middle of
                        // the glyph box.
                        gg.drawLine (r.getCentreX(), r.getY(), r.getCentreX(), r.getBottom(), 5.0f);
                        gg.drawLine (r.getX(), r.getCentreY(), r.getRight(), r.getCentreY(), 5.0f);
                    }); }); } },
            { "tool_save-preset-down", [] { return draw (88, 88, [] (juce::Graphics& g, float w, float h)
                { toolButton (g, w, h, true, [] (juce::Graphics& gg, juce::Rectangle<float> r)
                    {
                        gg.drawLine (r.getCentreX(), r.getY(), r.getCentreX(), r.getBottom(), 5.0f);
                        gg.drawLine (r.getX(), r.getCentreY(), r.getRight(), r.getCentreY(), 5.0f);
                    }); }); } },
            { "tool_delete-preset", [] { return draw (88, 88, [] (juce::Graphics& g, float w, float h)
                { toolButton (g, w, h, false, [] (juce::Graphics& gg, juce::Rectangle<float> r)
                    { gg.drawLine (r.getX(), r.getCentreY(), r.getRight(), r.getCentreY(), 5.0f); }); }); } },
            { "tool_delete-preset-down", [] { return draw (88, 88, [] (juce::Graphics& g, float w, float h)
                { toolButton (g, w, h, true, [] (juce::Graphics& gg, juce::Rectangle<float> r)
                    { gg.drawLine (r.getX(), r.getCentreY(), r.getRight(), r.getCentreY(), 5.0f); }); }); } },
            { "tool_random-style", [] { return draw (88, 88, [] (juce::Graphics& g, float w, float h)
                { toolButton (g, w, h, false, [] (juce::Graphics& gg, juce::Rectangle<float> r)
                    {
                        gg.drawRoundedRectangle (r, 3.0f, 3.0f);
                        // Three dots on one diagonal, like the three of a die; the outer two are
                        // centred 5 px in from their corners.
                        for (auto p : { r.getCentre(), r.getTopLeft() + juce::Point<float> (5, 5), r.getBottomRight() - juce::Point<float> (5, 5) })
                            gg.fillEllipse (p.x - 2.5f, p.y - 2.5f, 5.0f, 5.0f);
                    }); }); } },
            { "tool_random-style-down", [] { return draw (88, 88, [] (juce::Graphics& g, float w, float h)
                { toolButton (g, w, h, true, [] (juce::Graphics& gg, juce::Rectangle<float> r)
                    {
                        gg.drawRoundedRectangle (r, 3.0f, 3.0f);
                        // The pressed picture shows a single centre dot, so the die seems to
                        // change its face.
                        gg.fillEllipse (r.getCentreX() - 2.5f, r.getCentreY() - 2.5f, 5.0f, 5.0f);
                    }); }); } },
            { "ui_arrow_down_grey", [] { return draw (82, 60, [] (juce::Graphics& g, float w, float h) { chevron (g, w, h, false, juce::Colour (0xffb0b0b0)); }); } },
            { "ui_arrow-down", [] { return draw (82, 60, [] (juce::Graphics& g, float w, float h) { chevron (g, w, h, false, ink); }); } },
            { "ui_arrow-up", [] { return draw (82, 60, [] (juce::Graphics& g, float w, float h)
                {
                    g.setColour (juce::Colour (0xff353535).withAlpha (0.85f));
                    // The plate starts 6 px down and runs to the bottom edge, so its middle is at
                    // y 33 rather than 30.
                    g.fillRoundedRectangle (6.0f, 6.0f, w - 12.0f, h - 6.0f, 10.0f);
                    // The extra 4 px of height move the chevron's centre from y 30 to 32, close to
                    // the middle of the plate.
                    chevron (g, w, h + 4.0f, true, ink);
                }); } },
        };
        return pictures;
    }
}

// The result shares its pixels with the cached image, so callers must not paint into it: the
// change would show wherever the picture is used. The cache has no lock, which is why calls must
// stay on one thread.
juce::Image getPresetBarPicture (const juce::String& name)
{
    static std::map<juce::String, juce::Image> cache;
    if (auto found = cache.find (name); found != cache.end())
        return found->second;
    juce::Image image;
    if (auto maker = table().find (name); maker != table().end())
        image = maker->second();
    else
        image = getWidgetImage (name);
    // Invalid images are stored too, so an unknown name is looked up only once.
    cache[name] = image;
    return image;
}

// Lists the table's keys in the map's sorted order and paints nothing; pictures that came from the
// widget toolkit are not included.
juce::StringArray getPresetBarPictureNames()
{
    juce::StringArray names;
    for (const auto& entry : table())
        names.add (entry.first);
    return names;
}
