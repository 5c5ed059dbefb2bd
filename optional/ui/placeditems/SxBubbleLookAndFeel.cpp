/*
 * Paints pop-up menus in which an entry's text picks the font it is drawn with. JUCE calls the
 * three draw methods while a menu paints; drawPopupMenuItem passes the text to fontNamed, which
 * searches the one list installedFonts keeps for the whole process. Most colours are looked up by
 * PopupMenu colour id, so a scheme set on the look-and-feel carries through, while the separators
 * and the row tint are fixed.
 */
#include "optional/ui/placeditems/SxBubbleLookAndFeel.h"

#include <algorithm>

const juce::Array<juce::Font>& SxBubbleLookAndFeel::installedFonts()
{
    // Scanning the system's fonts is slow and fontNamed needs the list for each item painted, so
    // it is built once; fonts installed later are not seen until a restart.
    static const juce::Array<juce::Font> fonts = []
    {
        juce::Array<juce::Font> list;
        juce::Font::findFonts (list);
        return list;
    }();
    return fonts;
}

juce::Font SxBubbleLookAndFeel::fontNamed (const juce::String& typefaceName)
{
    // The match is exact and case-sensitive. The font is returned by value, so the caller can
    // resize it without touching the shared list.
    for (const auto& f : installedFonts())
        if (f.getTypefaceName() == typefaceName)
            return f;
    return {};
}

void SxBubbleLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    g.fillAll (background);
    g.setColour (background.overlaidWith (juce::Colour ((juce::uint8) 173, 216, 230, (juce::uint8) 43)));
    for (int y = 0; y < height; y += 3)
        g.fillRect (0, y, width, 1);
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
    g.drawRect (0, 0, width, height);
}

void SxBubbleLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    const float w = (float) width, h = (float) height;
    // The band is solid at mid-height and fades towards the entries: downwards for the up arrow,
    // upwards for the down arrow.
    g.setGradientFill (juce::ColourGradient (background, 0.0f, h * 0.5f, background.withAlpha (0.0f), 0.0f,
                                             isScrollUpArrow ? h : 0.0f, false));
    g.fillRect (1.0f, 1.0f, w - 2.0f, h - 2.0f);
    // y1 is the base and y2 the tip: in a band 20 high, the up arrow has its base at 12 and its
    // tip at 6.
    const float y1 = isScrollUpArrow ? h * 0.6f : h * 0.3f, y2 = isScrollUpArrow ? h * 0.3f : h * 0.6f;
    juce::Path arrow;
    arrow.addTriangle (w / 2.0f - h * 0.3f, y1, w / 2.0f + h * 0.3f, y1, w / 2.0f, y2);
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.5f));
    g.fillPath (arrow);
}

void SxBubbleLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                             bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                             const juce::String& text, const juce::String& shortcutKeyText,
                                             const juce::Drawable* icon, const juce::Colour* textColour)
{
    const float w = (float) area.getWidth(), h = (float) area.getHeight(), halfH = h / 2.0f;
    if (isSeparator)
    {
        g.setColour (juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) 51));
        g.drawLine (5.5f, halfH, w - 5.5f, halfH);
        g.setColour (juce::Colour ((juce::uint8) 255, 255, 255, (juce::uint8) 102));
        g.drawLine (5.5f, halfH + 1.0f, w - 5.5f, halfH + 1.0f);
        return;
    }

    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (1.0f, 1.0f, w - 2.0f, h - 2.0f);
        // The highlight's text colour replaces even an entry's own textColour.
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }
    g.setColour (colour);
    // This has to follow setColour, which would bring back the full opacity.
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = fontNamed (text);
    // Caps the font so the line fits the row: a row 26 high allows at most 20.
    font.setHeight (std::min (font.getHeight(), h / 1.3f));
    const int leftBorder = (5 * area.getHeight()) / 4;
    g.setFont (font);

    if (icon != nullptr)
    {
        // A row 24 high gives an icon 21 wide: 5 * 22 / 4 is 27, less 6. The lower limit of 0
        // keeps tiny rows from giving a negative size.
        const float iw = (float) std::max (0, std::min (area.getWidth() - 2, (5 * (area.getHeight() - 2)) / 4) - 6);
        icon->drawWithin (g, { 4.0f, 4.0f, iw, (float) std::max (0, area.getHeight() - 8) },
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const float a = font.getAscent();
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (2.0f, halfH - a / 2.0f, (float) (leftBorder - 4), a, true));
    }

    g.drawFittedText (text, leftBorder, 0, area.getWidth() - leftBorder - 4, area.getHeight(),
                      juce::Justification::centredLeft, 1, 0.7f);

    if (shortcutKeyText.isNotEmpty())
    {
        auto small = font;
        small.setHeight (font.getHeight() * 0.75f);
        small.setHorizontalScale (0.95f);
        g.setFont (small);
        g.drawText (shortcutKeyText, leftBorder, 0, area.getWidth() - leftBorder - 8, area.getHeight(),
                    juce::Justification::centredRight, true);
    }

    if (hasSubMenu)
    {
        // The menu font sizes the arrow, so it does not vary with the typeface of the entry.
        const float arrowH = 0.6f * getPopupMenuFont().getAscent(), x = w - h * 0.6f;
        juce::Path arrow;
        arrow.addTriangle (x, halfH - arrowH / 2.0f, x, halfH + arrowH / 2.0f, x + arrowH * 0.6f, halfH);
        g.fillPath (arrow);
    }
}
