#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The toolkit's combo box: the framework's combo box with selection by item id
    that notifies only when asked. */
class SxComboBox : public juce::ComboBox
{
public:
    /** style and option are the caller's look choices; the framework look serves both. */
    SxComboBox (const juce::String& name, int style, int option);

    /** Selects the item with that id, telling the listeners when asked. */
    void setSelectedItem (int itemId, bool notify);

    const int style;    ///< the caller's style code
    const int option;   ///< the caller's option code
};
