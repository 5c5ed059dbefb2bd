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

    /** Selects by id: nothing when the id and its text are shown already; otherwise
        shows the item's text (empty for an id no item has) and tells the listeners as
        asked. In font-list mode the text shows in the typeface it names. */
    void setSelectedId (int itemId, juce::NotificationType notification = juce::sendNotificationAsync);

    /** Owners reload a combo box by selecting; nothing here. */
    void update() {}

    /** The option code, read as the font-list flag: the items are typeface names. */
    bool isFontListMode() const noexcept            { return option != 0; }

    const int style;    ///< the caller's style code
    const int option;   ///< the caller's option code
    std::unique_ptr<SxComboBoxLookAndFeel> lookAndFeel;   ///< the box's own look
};
