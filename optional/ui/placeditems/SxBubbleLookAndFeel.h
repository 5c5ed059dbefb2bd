#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the speech bubble's pop-up menus: a faintly lined background, soft
    scroll arrows, and every entry of a font menu drawn in the font it names. */
class SxBubbleLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxBubbleLookAndFeel() = default;

    /** The background colour, every third row tinted light blue, and an outline. */
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    /** A faded band with a small triangle. */
    void drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow) override;
    /** A separator, or the entry's text in the installed font of that name. */
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    /** The installed fonts, one per typeface, listed on first use and kept. */
    static const juce::Array<juce::Font>& installedFonts();
    /** The installed font whose typeface name is the text; the default font when none is. */
    static juce::Font fontNamed (const juce::String& typefaceName);

private:
    JUCE_DECLARE_NON_COPYABLE (SxBubbleLookAndFeel)
};
