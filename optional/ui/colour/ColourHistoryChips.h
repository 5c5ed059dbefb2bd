#pragma once

// The chip-and-button block shared by the colour panels: fourteen chips of a
// colour history in two rows of seven, the add, remove and palette buttons, and
// the small palette menu ("Load Palette", "Save Palette").

#include "core/store/ColorHistoryAddon.h"
#include "widgets/base/ColourWords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SxColorButton;
class SxComponent;
class SxPopoverComboBox;
class SxPopoverComboBoxCallback;

namespace ColourHistoryChips
{
    /** Chips per row and in all. */
    constexpr int kPerRow = 7;
    constexpr int kChipCount = 14;

    /** The history's entry at the index; 0 past its end or without a history. */
    SxColourWord entry (const ColorHistoryAddon* history, int index);

    /** Adds the chips "colorButton0" .. "colorButton13" to the parent, 23 square,
        26 apart across and 28 down from (left, top); each shows its history entry
        with a black frame and reports its click to the listener. */
    std::vector<SxColorButton*> addChips (SxComponent& parent, const ColorHistoryAddon* history,
                                          juce::Button::Listener* listener, int left, int top);

    /** Each chip takes the history entry with its index. */
    void refresh (const std::vector<SxColorButton*>& chips, const ColorHistoryAddon* history);

    /** The chip index a button name "colorButton<i>" carries, or -1 for another name. */
    int chipIndex (const juce::String& buttonName);

    /** An image button of two embedded pictures (normal and over, then down), the
        pictures stretched with the button, placed by the bounds expression and
        reporting to the listener; added to the parent. */
    juce::ImageButton* addPictureButton (SxComponent& parent, const juce::String& name, const juce::String& picture,
                                         const juce::String& downPicture, const juce::String& bounds,
                                         juce::Button::Listener* listener);

    /** Opens the palette menu ("popoverBox": "Load Palette", "Save Palette") pointing
        at the anchor; the caller keeps the box until it is no longer needed. */
    std::unique_ptr<SxPopoverComboBox> showPaletteMenu (juce::Component& anchor, SxPopoverComboBoxCallback* callback);
}
