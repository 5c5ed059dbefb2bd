#pragma once

#include "widgets/imagelist/GenericImageList.h"

/** A picture chooser in which a click on an item toggles the item's name in a set
    of selected names instead of choosing one item: no frame moves, nothing is
    reported and the list stays open. The owner reads selectedNames directly; the
    selection lasts across opening and closing. The panel has no auto-close check
    box. Items are named by entryNames (bundle entries or store keys); an item
    without a name (an owner-supplied picture) toggles nothing. Message thread. */
class MultiSelectionImageList : public GenericImageList
{
public:
    /** The name is not used; the options are the chooser's (fullWindow, inCallOut,
        panel bounds). */
    MultiSelectionImageList (const juce::String& name, bool fullWindow, bool inCallOut, const juce::String& layout);

    /** The chooser's list, then the auto-close check box is taken away. */
    void buildList (bool withoutItems) override;

    /** An item toggles its name; any other button is the chooser's. */
    void buttonClicked (juce::Button* button) override;

    /** The selected names in the order they were first toggled on. */
    juce::StringArray selectedNames;
};
