#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of every toolkit combo box: a flat dark box with two small arrow
    triangles, a flat dark pop-up list without stripes or border, speech bubbles
    with a light outline and, in font-list mode, each list entry drawn in the
    typeface it names. The owning box puts its colours into this look. */
class SxComboBoxLookAndFeel : public juce::LookAndFeel_V2
{
public:
    /** The bubble in its background colour with a light outline. */
    void drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    /** The pop-up background colour everywhere. */
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    /** Separators as a dark and a light line; items with an icon or tick, a sub-menu
        arrow and their text (no shortcut text); inactive items at 30 % opacity. */
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    /** A plain font 13 high. */
    juce::Font getPopupMenuFont() override;
    /** A cyan triangle on no background. */
    void drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow) override;
    /** Separators 50 wide and half the standard height (10 when it has none). */
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    /** The background, and while enabled two small arrow triangles. */
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    /** A plain font 13 high. */
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    /** A new empty label, owned by the box. */
    juce::Label* createComboBoxTextBox (juce::ComboBox& box) override;
    /** The box's text colour. */
    virtual juce::Colour getComboBoxTextColour (juce::ComboBox& box);
    /** The label at (1, 1, box width + 3 - box height, box height - 2) in the box's font. */
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    bool fontListMode = false;   ///< list entries drawn in the typeface they name
};
