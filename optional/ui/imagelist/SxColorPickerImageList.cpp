/*
 * Puts a colour picker into the chooser's panel and moves the picture grid down to make room. The
 * base class creates the panel and scroller first, and the picker is then attached once per panel.
 * Cancelling and dismissing the call-out trigger an asynchronous update, while a click outside
 * starts a timer after closing.
 */
#include "optional/ui/imagelist/SxColorPickerImageList.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/colour/SxColorPickerRows.h"
#include "widgets/panels/SxPanelComponent.h"
#include "widgets/scroll/SxScroller.h"

SxColorPickerImageList::SxColorPickerImageList (const juce::String&, const juce::String& caption, SxColourWord* word,
                                                bool isFullWindow, bool isInCallOut, const juce::String& layout)
    : GenericImageList (isFullWindow, isInCallOut, layout, false),
      pickerCaption (caption),
      colour (word)
{
}

void SxColorPickerImageList::buildList (bool withoutItems)
{
    const bool wasLazy = buildOnOpen;
    buildOnOpen = false;
    // The first lazy call builds the items even when withoutItems is true; later calls find
    // buildOnOpen cleared and pass the argument on.
    GenericImageList::buildList (withoutItems && ! wasLazy);

    juce::Component* panel = inCallOut ? static_cast<juce::Component*> (callOutPanel.get()) : slidePanel.get();
    if (picker == nullptr && scroller != nullptr && panel != nullptr)
    {
        dropRelativeBounds (*scroller);
        picker = new SxLabelColorPicker ("colorPicker", pickerCaption, colour, false, fullWindow);
        panel->addAndMakeVisible (picker);
        if (inCallOut)
        {
            setRelativeBounds (*scroller, "0, 62, left + parent.width, top + parent.height - 76");
            setRelativeBounds (*picker, "10, 35, left + parent.width-25, top + 35");
        }
        else if (fullWindow)
        {
            setRelativeBounds (*scroller, "2, 70, left + parent.width - 0, parent.height - 71");
            setRelativeBounds (*picker, "10, 35, left + parent.width-25, top + 35");
        }
        else
        {
            // This layout is narrower: in a panel 300 wide the picker ends at x = 235 instead of
            // 285.
            setRelativeBounds (*scroller, "2, 70, left + parent.width - 52, parent.height - 71");
            setRelativeBounds (*picker, "10, 35, left + parent.width-25 - 50, top + 35");
        }
    }
    // Runs on repeated builds too, so the picker shows the colour word's current value.
    if (picker != nullptr)
        picker->update();
}

void SxColorPickerImageList::disposeList()
{
    picker = nullptr;   // it goes with the panel
    GenericImageList::disposeList();
}

void SxColorPickerImageList::modalClickOutside()
{
    closeList();
    startTimer (kReportTimer, 350);
}

void SxColorPickerImageList::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // Compared before the base handler runs, so the answer does not depend on what that does to
    // the button.
    const bool cancelled = button == cancelButton;
    if (button == thumbnailButton && button->getName() == "ImageButtonClosed" && picker != nullptr)
        picker->update();
    GenericImageList::buttonClicked (button);
    if (cancelled)
        triggerAsyncUpdate();
}

void SxColorPickerImageList::controlChanged (juce::Component* component)
{
    // The null test comes first, or a null component would match an absent call-out.
    if (component != nullptr && component == callOutBox.get())
        triggerAsyncUpdate();
    else
        GenericImageList::controlChanged (component);
}
