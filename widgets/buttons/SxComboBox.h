#pragma once

#include "widgets/lookandfeel/SxComboBoxLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The toolkit's combo box: the framework's combo box with selection by item id
    that notifies only when asked. */
class SxComboBox : public juce::ComboBox
{
public:
    /** style and option are the caller's look choices. The box draws with its own
        combo-box look-and-feel, holding the box's and the pop-up list's colours. */
    SxComboBox (const juce::String& name, int style, int option);

    /** Uninstalls and releases its look-and-feel. */
    ~SxComboBox() override;

    /** Selects the item with that id, telling the listeners when asked. */
    void setSelectedItem (int itemId, bool notify);

    const int style;    ///< the caller's style code
    const int option;   ///< the caller's option code
    std::unique_ptr<SxComboBoxLookAndFeel> lookAndFeel;   ///< the box's own look
};
