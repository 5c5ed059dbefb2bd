/*
 * Creates, colours and identifies the buttons of a colour-history panel, keeping no state between
 * calls. A chip is tied to a history entry by index alone: addChips puts the index in the button's
 * name and in the vector's order, refresh recolours by position, and chipIndex reads the number
 * back after a click.
 */
#include "optional/ui/colour/ColourHistoryChips.h"

#include "widgets/base/SxComponent.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/callout/SxPopoverComboBox.h"

namespace ColourHistoryChips
{
// A null history, a negative index or one past the end gives 0, so with five colours stored, chips
// 5 and up get word 0.
SxColourWord entry (const ColorHistoryAddon* history, int index)
{
    if (history == nullptr)
        return 0;
    const auto& colours = history->getColours();
    return juce::isPositiveAndBelow (index, (int) colours.size()) ? colours[(size_t) index] : 0;
}

std::vector<SxColorButton*> addChips (SxComponent& parent, const ColorHistoryAddon* history,
                                      juce::Button::Listener* listener, int left, int top)
{
    std::vector<SxColorButton*> chips;
    int x = left, y = top;
    for (int i = 0; i < kChipCount; ++i)
    {
        auto* chip = new SxColorButton ("colorButton" + juce::String (i), colourFromWord (entry (history, i)),
                                        juce::Colours::black, true);
        parent.sxAddAndMakeVisible (chip);
        setRelativeBounds (*chip, juce::String (x) + ", " + juce::String (y) + ", left + 23, top + 23");
        chip->addListener (listener);
        chips.push_back (chip);

        // Chips 23 wide on a step of 26 leave a gap of 3. With seven to a row and left and top at
        // 0, chip 8 lands at x 26, y 28.
        x += 26;
        if ((i + 1) % kPerRow == 0)
        {
            x = left;
            y += 28;
        }
    }
    return chips;
}

void refresh (const std::vector<SxColorButton*>& chips, const ColorHistoryAddon* history)
{
    for (size_t i = 0; i < chips.size(); ++i)
    {
        chips[i]->chipColour = colourFromWord (entry (history, (int) i));
        chips[i]->repaint();
    }
}

int chipIndex (const juce::String& buttonName)
{
    // The match is case-sensitive, which keeps addColorButton and the other picture buttons out.
    // The name colorButton12 loses its prefix and yields 12.
    if (! buttonName.contains ("colorButton"))
        return -1;
    return buttonName.replace ("colorButton", {}).getIntValue();
}

juce::ImageButton* addPictureButton (SxComponent& parent, const juce::String& name, const juce::String& picture,
                                     const juce::String& downPicture, const juce::String& bounds,
                                     juce::Button::Listener* listener)
{
    auto* button = new juce::ImageButton (name);
    const auto up = getWidgetImage (picture);
    // The pictures stretch to the button's bounds without keeping their proportions, and the final
    // 0 lets transparent pixels take clicks too.
    button->setImages (false, true, false,
                       up, 1.0f, juce::Colours::transparentBlack,
                       up, 1.0f, juce::Colours::transparentBlack,
                       getWidgetImage (downPicture), 1.0f, juce::Colours::transparentBlack, 0.0f);
    button->setTooltip ({});
    parent.sxAddAndMakeVisible (button);
    setRelativeBounds (*button, bounds);
    button->addListener (listener);
    return button;
}

// The caller must keep the returned box, since dropping the pointer destroys the menu.
std::unique_ptr<SxPopoverComboBox> showPaletteMenu (juce::Component& anchor, SxPopoverComboBoxCallback* callback)
{
    auto box = std::make_unique<SxPopoverComboBox> ("popoverBox", 125, 200, true);
    box->callback = callback;
    box->addItem ("Load Palette", 14.0f, juce::Colour (250, 250, 250));
    box->addItem ("Save Palette", 14.0f, juce::Colour (250, 250, 250));
    box->showPopover (&anchor);
    return box;
}
}
