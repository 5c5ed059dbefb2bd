/*
 * Paints combo boxes, their pop-up lists and speech bubbles in flat colours, looked up in the look
 * itself for menus and in the component for boxes and bubbles. For a pop-up, the ideal-size method
 * settles each item's height and width, and the item painter later divides that area into picture
 * column, text and arrow. In font-list mode the painter finds each entry's face in a list shared
 * by the whole process, while the closed box gets its face through positionComboBoxText and
 * getComboBoxFont.
 */
#include "widgets/lookandfeel/SxComboBoxLookAndFeel.h"

namespace
{
    /** The installed typefaces, gathered once per process on first use. */
    const juce::Array<juce::Font>& installedFonts()
    {
        // The list is not refreshed, so a typeface installed while the program runs is not found
        // until the next start.
        static const juce::Array<juce::Font> fonts = []
        {
            juce::Array<juce::Font> all;
            juce::Font::findFonts (all);
            return all;
        }();
        return fonts;
    }
}

void SxComboBoxLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                                        const juce::Rectangle<float>& body)
{
    const auto inner = body.reduced (0.5f);
    // The arrow has to stay within this area, so it must cover both the body and the tip; an empty
    // body leaves just the tip's own 1 x 1 square.
    const auto area = body.isEmpty() ? juce::Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f)
                                     : body.getUnion (juce::Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f));
    juce::Path p;
    // The arrow's base shrinks with small bubbles: a 100 x 40 body gives min(15, 20, 8) = 8.
    p.addBubble (inner, area, tip, 5.0f, juce::jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f));
    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (p);
    g.setColour (juce::Colour (0xccffffff));
    g.strokePath (p, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void SxComboBoxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

void SxComboBoxLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                               bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                               const juce::String& text, const juce::String&, const juce::Drawable* icon,
                                               const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        // The two lines straddle the middle: in an item 10 high, 4 rows are skipped, the dark line
        // takes row 4 and the light one row 5.
        auto r = area.reduced (5, 0);
        r.removeFromTop (juce::jmin (r.getHeight(), r.getHeight() / 2 - 1));
        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    const auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);
    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
        g.setColour (textColour);
    // This must come after the colour is set, since setColour replaces the whole fill including
    // its opacity. The highlight above is already painted and keeps its full strength.
    if (! isActive)
        g.setOpacity (0.3f);

    juce::Font font = getPopupMenuFont();
    if (fontListMode)
    {
        // An entry that matches no installed typeface name exactly is drawn in the default font.
        font = juce::Font();
        for (const auto& f : installedFonts())
            if (f.getTypefaceName() == text)
            {
                font = f;
                break;
            }
        // Keeps a tall face inside its row: an item 26 high allows a font height of at most 20.
        if (font.getHeight() > (float) area.getHeight() / 1.3f)
            font.setHeight ((float) area.getHeight() / 1.3f);
    }
    g.setFont (font);

    // The column is cut off even without icon or tick, so that all texts start at the same x. An
    // item 22 high gives a column 25 x 20, and 19 x 14 after the margin.
    auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), r.getHeight() * 5 / 4)).reduced (3).toFloat();
    if (icon != nullptr)
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        // The size comes from the menu font, not the entry's own face, so arrows match in
        // font-list mode. Taking the strip off first keeps the text from running under the arrow.
        const float arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto strip = r.removeFromRight (juce::jmin (r.getWidth(), (int) arrowH));
        const float ax = (float) strip.getX(), cy = (float) (r.getY() + r.getHeight() / 2);
        juce::Path arrow;
        arrow.addTriangle (ax, cy - arrowH * 0.5f, ax, cy + arrowH * 0.5f, ax + 0.6f * arrowH, cy);
        g.fillPath (arrow);
    }

    r.removeFromRight (juce::jmin (r.getWidth(), 3));
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1, 0.7f);
}

juce::Font SxComboBoxLookAndFeel::getPopupMenuFont()                      { return juce::Font (13.0f, juce::Font::plain); }
juce::Font SxComboBoxLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    if (fontListMode && box.getText().isNotEmpty())
        return juce::Font (box.getText(), box.getText(), 17.0f);   // a typeface list shows each face in itself
    return juce::Font (13.0f, juce::Font::plain);
}

void SxComboBoxLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    // y1 is the flat side and y2 the point: at height 20 the up arrow has its base at 12 and its
    // point at 6, and the down arrow the reverse.
    const float hw = (float) width * 0.5f, aw = (float) height * 0.3f;
    const float y1 = (float) height * (isScrollUpArrow ? 0.6f : 0.3f);
    const float y2 = (float) height * (isScrollUpArrow ? 0.3f : 0.6f);
    juce::Path p;
    p.addTriangle (hw - aw, y1, hw + aw, y1, hw, y2);
    g.setColour (juce::Colour (0xff00ffff));
    g.fillPath (p);
}

void SxComboBoxLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standard,
                                                       int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standard > 0 ? standard / 2 : 10;
        return;
    }
    auto font = getPopupMenuFont();
    if (standard > 0 && font.getHeight() > (float) standard / 1.3f)
        font.setHeight ((float) standard / 1.3f);
    // Without a standard height, the 13-high font gives round(16.9) = 17, and the width becomes
    // the text plus 34. The two extra heights leave room for the picture column and the sub-menu
    // arrow.
    idealHeight = standard > 0 ? standard : juce::roundToInt (font.getHeight() * 1.3f);
    idealWidth = font.getStringWidth (text) + idealHeight * 2;
}

void SxComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int bx, int by, int bw, int bh,
                                          juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);
    if (! box.isEnabled())
        return;
    const float x = (float) bx, y = (float) by, w = (float) bw, h = (float) bh;
    juce::Path arrows;
    // In a 20 x 20 button the upper triangle spans y 5 to 9 and the lower one 11 to 15, leaving a
    // gap of 2 between their bases.
    arrows.addTriangle (x + 0.5f * w, y + 0.25f * h, x + 0.7f * w, y + 0.45f * h, x + 0.3f * w, y + 0.45f * h);
    arrows.addTriangle (x + 0.5f * w, y + 0.75f * h, x + 0.7f * w, y + 0.55f * h, x + 0.3f * w, y + 0.55f * h);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (arrows);
}

juce::Label* SxComboBoxLookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    return new juce::Label (juce::String(), juce::String());
}

juce::Colour SxComboBoxLookAndFeel::getComboBoxTextColour (juce::ComboBox& box)
{
    return box.findColour (juce::ComboBox::textColourId);
}

void SxComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The framework gives drawComboBox the space right of this label as its button area, so this
    // width also places the arrows: a 100 x 20 box gets a label ending at 84 and a button 16 wide.
    label.setBounds (1, 1, box.getWidth() + 3 - box.getHeight(), box.getHeight() - 2);
    // The face is chosen from the text the box holds at the time of this call.
    label.setFont (getComboBoxFont (box));
    label.setColour (juce::Label::textColourId, getComboBoxTextColour (box));
}
