#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The main window's look: a dark grey menu bar and menus, and the bubbles. */
class SxMainWindowLookAndFeel : public juce::LookAndFeel_V2
{
public:
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar, juce::MenuBarComponent&) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;
};

/** The window look for the first-run tour's call-outs: labels as wrapped text. */
class SxPopupWizardControllerLookAndFeel : public SxMainWindowLookAndFeel
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};
