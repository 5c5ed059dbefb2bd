/*
 * Builds the chooser's list without its auto-close check box and makes an item click toggle a
 * name, passing other buttons to the base class.
 */
#include "optional/ui/imagelist/MultiSelectionImageList.h"

#include "widgets/panels/SxCheckbox.h"

#include <algorithm>

MultiSelectionImageList::MultiSelectionImageList (const juce::String&, bool isFullWindow, bool isInCallOut,
                                                  const juce::String& layout)
    : GenericImageList (isFullWindow, isInCallOut, layout, false)
{
}

void MultiSelectionImageList::buildList (bool withoutItems)
{
    GenericImageList::buildList (withoutItems);
    if (autoCloseCheckbox != nullptr)
    {
        if (auto* parent = autoCloseCheckbox->getParentComponent())
            parent->removeChildComponent (autoCloseCheckbox);
        delete autoCloseCheckbox;
        // Cleared because a later buildList() tests this pointer again.
        autoCloseCheckbox = nullptr;
    }
}

void MultiSelectionImageList::buttonClicked (juce::Button* button)
{
    const auto found = std::find (itemButtons.begin(), itemButtons.end(), button);
    if (button == nullptr || found == itemButtons.end())
        return GenericImageList::buttonClicked (button);

    // The button's position doubles as the index into entryNames.
    const int index = (int) (found - itemButtons.begin());
    if (! juce::isPositiveAndBelow (index, entryNames.size()))
        return;
    const auto& name = entryNames[index];
    // Items sharing a name share one state. Toggling a name off and on moves it to the end: a, b
    // becomes b, a.
    if (selectedNames.contains (name))
        selectedNames.removeString (name);
    else
        selectedNames.add (name);
}
