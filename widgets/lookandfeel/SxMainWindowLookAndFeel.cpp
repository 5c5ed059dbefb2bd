/*
 * Paints the main window's menu bar, menus and message bubbles in fixed greys, and the wrapped
 * labels of a derived look. Menu items are handed to the shared drawSxPopupMenuItem with a
 * filled-in style, while bubbles and the menu bar are drawn here directly. The near-white menuText
 * serves both the bar and the items, so the two stay alike.
 */
#include "widgets/lookandfeel/SxMainWindowLookAndFeel.h"

#include "widgets/lookandfeel/SxMainLookAndFeel.h"

namespace
{
    const juce::Colour menuText (245, 245, 245);
}

void SxMainWindowLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>& tip,
                                          const juce::Rectangle<float>& body)
{
    // The clamp keeps a body less than 1 wide or high from producing a negative size.
    const auto inset = juce::Rectangle<float> (body.getX() + 0.5f, body.getY() + 0.5f,
                                               juce::jmax (0.0f, body.getWidth() - 1.0f), juce::jmax (0.0f, body.getHeight() - 1.0f));
    const juce::Rectangle<float> tipArea (tip.x, tip.y, 1.0f, 1.0f);
    const auto maximumArea = body.isEmpty() ? tipArea : body.getUnion (tipArea);
    // The base is at most a fifth of either side: a 100 x 40 body gives 8.
    const float arrowBase = juce::jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f);

    juce::Path bubble;
    bubble.addBubble (inset, maximumArea, tip, 5.0f, arrowBase);
    g.setColour (juce::Colour::greyLevel (0.23f));
    g.fillPath (bubble);
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.strokePath (bubble, juce::PathStrokeType (2.0f));
}

void SxMainWindowLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.setOpacity (1.0f);
    g.fillAll (juce::Colour (64, 64, 64));
}

void SxMainWindowLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                 bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                 const juce::String& text, const juce::String& shortcutKeyText,
                                                 const juce::Drawable* icon, const juce::Colour* textColour)
{
    SxMenuItemStyle style;
    style.fillWholeHighlight = true;
    style.highlightFill = juce::Colour (94, 94, 94);
    // This overrides both the textColour argument and the highlighted text colour; inactive items
    // still dim to 30 %.
    style.fixedTextColour = menuText;
    drawSxPopupMenuItem (*this, g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                         shortcutKeyText, icon, textColour, style);
}

void SxMainWindowLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    g.setOpacity (1.0f);
    g.fillAll (juce::Colour (40, 40, 40));
}

void SxMainWindowLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                               const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen,
                                               bool, juce::MenuBarComponent& menuBar)
{
    // A disabled bar shows half-strength text and does not react to the mouse or an open menu.
    if (! menuBar.isEnabled())
    {
        g.setColour (menuBar.findColour (juce::PopupMenu::textColourId).withMultipliedAlpha (0.5f));
    }
    else
    {
        // This is the same grey as the pop-up background, so an open menu and its bar item look
        // like one piece.
        if (isMenuOpen || isMouseOverItem)
            g.fillAll (juce::Colour (64, 64, 64));
        g.setColour (menuText);
    }

    g.setFont (getMenuBarFont (menuBar, itemIndex, itemText));
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1, 0.7f);
}

//==============================================================================
void SxPopupWizardControllerLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    const float alpha = label.isEnabled() ? 1.0f : 0.5f;

    if (! label.isBeingEdited())
    {
        const auto font = getLabelFont (label);
        // The left border serves as the margin on both sides: a label 200 wide with a border of 5
        // wraps its text at 190.
        const int inset = getLabelBorderSize (label).getLeft();
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);
        // The y value is the first line's baseline, so passing the ascent puts the top of the text
        // at the label's top edge. Lines run down from there whatever the label's justification,
        // and are neither squeezed nor limited to its height.
        g.drawMultiLineText (label.getText(), inset, (int) font.getAscent(), label.getWidth() - 2 * inset);
    }

    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (label.getLocalBounds());
}
