/*
 * Draws the general look's pop-up menus, tooltips and non-dimming labels, and lets the alert beep
 * through when the host allows it. Menu items go through the free function drawSxPopupMenuItem,
 * which takes font and base colours from the look passed in and the differences from an
 * SxMenuItemStyle, so several looks can share one layout. Tooltips take two steps, first bounds
 * and then painting, and both use layoutTooltip so that the measured size fits the painted text.
 */
#include "widgets/lookandfeel/SxMainLookAndFeel.h"

#include "widgets/base/SxWidgetHost.h"

void SxMainLookAndFeel::playAlertSound()
{
    auto* host = getWidgetHost();
    if (host != nullptr && host->isAlertSoundEnabled())
        systemBeep();
}

void SxMainLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    g.fillAll (background);

    // Every third row gets a light blue tint of about 17 % (0x2b of 255): a menu 10 high has
    // stripes at rows 0, 3, 6 and 9. The border is drawn last so that the stripes do not cut into
    // it.
    g.setColour (background.overlaidWith (juce::Colour (173, 216, 230).withAlpha ((uint8_t) 0x2b)));
    for (int y = 0; y < height; y += 3)
        g.fillRect (0, y, width, 1);

    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
    g.drawRect (0, 0, width, height);
}

void drawSxPopupMenuItem (juce::LookAndFeel& lf, juce::Graphics& g, const juce::Rectangle<int>& area,
                          bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                          const juce::String& text, const juce::String& shortcutKeyText,
                          const juce::Drawable* icon, const juce::Colour* textColourToUse, const SxMenuItemStyle& style)
{
    const int w = area.getWidth(), h = area.getHeight();
    // The origin moves to the item's corner, so everything below counts from (0, 0). The saved
    // state puts origin, font and colour back on each return, including the early one for
    // separators.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (area.getPosition());

    if (isSeparator)
    {
        g.setColour (juce::Colours::black.withAlpha ((uint8_t) 0x33));
        g.drawLine (5.5f, (float) h / 2.0f, (float) w - 5.5f, (float) h / 2.0f);
        g.setColour (juce::Colours::white.withAlpha ((uint8_t) 0x66));
        g.drawLine (5.5f, (float) h / 2.0f + 1.0f, (float) w - 5.5f, (float) h / 2.0f + 1.0f);
        return;
    }

    auto textColour = textColourToUse != nullptr ? *textColourToUse : lf.findColour (juce::PopupMenu::textColourId);
    if (! isActive)
        g.setOpacity (0.3f);

    if (isHighlighted)
    {
        // A default-constructed colour is transparent, which is how a style left at its defaults
        // falls back to the menu's own highlight colour.
        const auto fill = style.highlightFill.isTransparent() ? lf.findColour (juce::PopupMenu::highlightedBackgroundColourId)
                                                              : style.highlightFill;
        g.setColour (isActive ? fill : fill.withMultipliedAlpha (0.3f));
        if (style.fillWholeHighlight)
            g.fillRect (0, 0, w, h);
        else
            g.fillRect (1, 1, w - 2, h - 2);
        textColour = lf.findColour (juce::PopupMenu::highlightedTextColourId);
    }
    // The order decides which colour wins: the item's own or the menu's, then the highlighted one,
    // then the style's fixed colour over both.
    if (! style.fixedTextColour.isTransparent())
        textColour = style.fixedTextColour;
    // Dimming comes last so that it applies to whichever colour won, and it goes into the colour's
    // alpha because setColour replaces the opacity of the context.
    if (! isActive)
        textColour = textColour.withMultipliedAlpha (0.3f);

    auto font = lf.getPopupMenuFont();
    // The text height is capped at the item height divided by 1.3; an item 13 high allows 10.
    if (font.getHeight() > (float) h / 1.3f)
        font.setHeight ((float) h / 1.3f);
    g.setFont (font);
    g.setColour (textColour);

    // An item 22 high gives a column 25 x 20, less 3 on each side: 19 x 14. The width cap matters
    // for very narrow items.
    const auto pictureArea = juce::Rectangle<int> (0, 0, w, h).reduced (1)
                                 .removeFromLeft (juce::jmin (w - 2, (5 * (h - 2)) / 4)).reduced (3).toFloat();
    if (icon != nullptr)
    {
        icon->drawWithin (g, pictureArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const float a = font.getAscent();
        const auto tick = lf.getTickShape (1.0f);
        // The tick is as tall as the font's ascent and centred on the row. At h = 20 its box runs
        // from x = 2 to 23, just short of the text at 25.
        g.fillPath (tick, tick.getTransformToScaleToFit (2.0f, (float) h / 2.0f - a / 2.0f, (float) (5 * h) / 4.0f - 4.0f, a, true));
    }

    const int textX = (5 * h) / 4;
    // The text goes on one line and is squeezed to 70 % of its width at most before it is cut
    // short.
    g.drawFittedText (text, textX, 0, w - textX - 4, h, juce::Justification::centredLeft, 1, 0.7f);

    if (shortcutKeyText.isNotEmpty())
    {
        auto small = font;
        small.setHeight (font.getHeight() * 0.75f);
        small.setHorizontalScale (0.95f);
        g.setFont (small);
        g.drawText (shortcutKeyText, textX, 0, w - textX - 8, h, juce::Justification::centredRight, true);
    }

    if (hasSubMenu)
    {
        // The arrow takes its size from the look's menu font, not from the height-capped copy. In
        // an item 200 x 20 it starts at x = 188.
        const float arrowH = 0.6f * lf.getPopupMenuFont().getAscent();
        const float x = (float) w - (float) h * 0.6f;
        juce::Path arrow;
        arrow.addTriangle (x, (float) h / 2.0f - arrowH / 2.0f, x, (float) h / 2.0f + arrowH / 2.0f,
                           x + arrowH * 0.6f, (float) h / 2.0f);
        g.fillPath (arrow);
    }
}

void SxMainLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The empty style means a highlight inset by 1 and the menu's own colours throughout.
    drawSxPopupMenuItem (*this, g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                         shortcutKeyText, icon, textColour, {});
}

juce::TextLayout SxMainLookAndFeel::layoutTooltip (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centredLeft);
    s.append (text, juce::Font (13.0f, juce::Font::bold), colour);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 300.0f);
    return layout;
}

juce::Rectangle<int> SxMainLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    // The colour does not affect the size, so any will do for measuring.
    const auto layout = layoutTooltip (tipText, juce::Colours::black);
    const int w = (int) (layout.getWidth() + 8.0f);
    const int h = (int) (layout.getHeight() + 8.0f);
    // The tip goes to the side of the pointer facing the parent's centre, then is pushed inside
    // the parent. In a 1000 x 800 parent, a 100 x 20 tip for a pointer at (900, 700) lands at
    // (788, 674).
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6,
                                 w, h)
        .constrainedWithin (parentArea);
}

void SxMainLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setOpacity (1.0f);
    g.fillAll (juce::Colour (66, 66, 66));
    g.setColour (juce::Colours::white);
    g.drawRect (0, 0, width, height, 1);
    layoutTooltip (text, juce::Colours::white).draw (g, juce::Rectangle<float> (4.0f, 3.0f, (float) width, (float) height));
}

//==============================================================================
void SxNoDisableButton::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The label's enabled state is not consulted here, which is what keeps disabled rows at full
    // strength.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the label is being edited its text editor shows the text, so painting it here too
    // would double it.
    if (! label.isBeingEdited())
    {
        const auto font = getLabelFont (label);
        g.setColour (label.findColour (juce::Label::textColourId));
        g.setFont (font);
        const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        // As many lines are allowed as fit, but at least one: an area 40 high with a 13-high font
        // gives 3.
        g.drawFittedText (label.getText(), area, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
    }

    g.setColour (label.findColour (juce::Label::outlineColourId));
    g.drawRect (label.getLocalBounds());
}
