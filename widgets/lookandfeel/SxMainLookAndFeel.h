#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The process-wide look: a conditional alert sound, dark bordered tooltips and the
    toolkit's pop-up menu items; menus and menu bars otherwise in the classic look. */
class SxMainLookAndFeel : public juce::LookAndFeel_V2
{
public:
    /** Beeps only while the main component's alert-sound flag is set (no beep while a
        silent modal overlay is up, nor without a host). */
    void playAlertSound() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    /** (layout width + 8) x (layout height + 8) of the balanced 13-point bold layout,
        placed beside the pointer like the framework's tooltips. */
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** The tooltip text laid out as the tooltips show it (at most 300 wide). */
    static juce::TextLayout layoutTooltip (const juce::String& text, juce::Colour colour);

protected:
    /** The system's default beep. */
    virtual void systemBeep()                     { juce::LookAndFeel_V2::playAlertSound(); }
};

/** The main look with labels that do not dim when disabled (the pop-over list's rows). */
class SxNoDisableButton : public SxMainLookAndFeel
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

/** The menu items of both the main and the window looks. */
struct SxMenuItemStyle
{
    bool fillWholeHighlight = false;          ///< window look: the whole item, not inset by 1
    juce::Colour highlightFill;               ///< transparent: the menu's highlighted background
    juce::Colour fixedTextColour;             ///< transparent: the menu's own text colours
};

/** Draws one pop-up menu item in the toolkit's way. */
void drawSxPopupMenuItem (juce::LookAndFeel& lf, juce::Graphics& g, const juce::Rectangle<int>& area,
                          bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                          const juce::String& text, const juce::String& shortcutKeyText,
                          const juce::Drawable* icon, const juce::Colour* textColour, const SxMenuItemStyle& style);
