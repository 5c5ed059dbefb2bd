/*
 * Collects rows first and shows them once as a scrolling list in a call-out. Until showPopover the
 * row buttons are hidden children of this component; it then moves them into the scroller's
 * content and hands the scroller to the call-out. A click on a row reports its index and closes
 * the call-out, whereas a dismissal from outside comes back through controlChanged and reports
 * only the closing. rowHeight must be set before showing, since the layout is computed just once.
 */
#include "widgets/callout/SxPopoverComboBox.h"

#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/lookandfeel/SxMainLookAndFeel.h"
#include "widgets/scroll/SxScroller.h"

namespace
{
    /** The one look for inactive rows, kept for the life of the program. */
    SxNoDisableButton& noDisableLook()
    {
        // Never destroyed, because labels hold a plain pointer to it and it must outlive the last
        // of them.
        static SxNoDisableButton* look = new SxNoDisableButton();
        return *look;
    }
}

SxPopoverComboBox::SxPopoverComboBox (const juce::String& name, int width, int maxHeight, bool styleFlag)
    : SxComponent (name), listWidth (width), maximumListHeight (maxHeight), style (styleFlag)
{
}

SxPopoverComboBox::~SxPopoverComboBox()
{
    // The call-out is closed first, while the scroller it shows still exists. Rows that were never
    // shown are still children here and are left to the last call.
    closeCallOut();
    delete scroller;   // the list (shown by the call-out, which never owns its content)
    scroller = nullptr;
    deleteOwnedChildren (*this);
}

void SxPopoverComboBox::closeCallOut()
{
    if (callOut == nullptr)
        return;
    auto* box = callOut;
    // Cleared first, so a nested call returns at once. With the listener removed as well, closing
    // from here never reports popoverClosed.
    callOut = nullptr;
    box->dismissListener = nullptr;
    box->dismissed = true;   // its hiding below is no dismissal
    if (auto* host = getWidgetHost())
        host->endModalOverlay (box);
    // Deleted on the next turn: a row's click may still be on the stack.
    SxComponent::deleteWhenIdle (box);
}

void SxPopoverComboBox::setRowHeight (int pixels)   { rowHeight = pixels; }

void SxPopoverComboBox::addRow (const juce::String& text, const juce::Image& image, bool isPicture, bool enabled,
                                float fontHeight, juce::Colour textColour)
{
    const int n = (int) rows.size();
    // The name carries the row's index, which buttonClicked reads back; it stays right because
    // rows are only ever appended.
    auto* button = new SxImageButton (juce::String (n));
    if (isPicture)
        button->setImages (true, true, false, image, 0.9f, {}, image, 1.0f, {}, image, 1.0f, {});
    else
    {
        const auto band = getWidgetImage ("ShareTableButton_Down");
        // At opacity 0 the band is invisible until the row is hovered or pressed, so an idle text
        // row shows its text alone.
        button->setImages (true, true, false, band, 0.0f, {}, band, 1.0f, {}, band, 1.0f, {});
    }
    button->addListener (this);
    button->setEnabled (enabled);

    auto* label = new juce::Label ("popovercomboBoxLabel" + juce::String (n), text);
    button->addAndMakeVisible (label);
    setRelativeBounds (*label, "0, 0, left + parent.width, top + parent.height");
    label->setJustificationType (juce::Justification::centred);
    label->setInterceptsMouseClicks (false, false);
    if (isPicture)
    {
        label->setFont (juce::Font (14.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    }
    else
    {
        label->setFont (juce::Font (fontHeight, juce::Font::plain));
        label->setColour (juce::Label::textColourId, textColour);
    }
    // Disabling the button disables its label too, which would dim the text in the usual look.
    // Only rows added as inactive get this one; a row disabled later through setItemEnabled dims
    // as usual.
    if (! enabled)
        label->setLookAndFeel (&noDisableLook());

    addChildComponent (button);   // owned here until the list is shown
    rows.push_back ({ text, button });
}

void SxPopoverComboBox::addItem (const juce::String& text, float fontHeight, juce::Colour colour)
{
    addRow (text, {}, false, true, fontHeight, colour);
}

void SxPopoverComboBox::addInactiveItem (const juce::String& text, float fontHeight, juce::Colour colour)
{
    addRow (text, {}, false, false, fontHeight, colour);
}

void SxPopoverComboBox::addImageItem (const juce::String& text, const juce::Image& image)
{
    addRow (text, image, true, true, 14.0f, juce::Colour (250, 250, 250));
}

void SxPopoverComboBox::showPopover (juce::Component* anchor)
{
    // scroller stays set after closeCallOut, so a second call does nothing even when the list is
    // closed again.
    if (callOut != nullptr || scroller != nullptr)
        return;   // a box is shown once
    const int count = (int) rows.size();
    // The list is as tall as its rows, each with 3 pixels for the separator, up to the maximum.
    // Ten rows of 40 need 43 * 10 = 430; with a maximum of 300 the list is 300 high and the rest
    // scrolls.
    const int h = juce::jmin ((rowHeight + 3) * count, maximumListHeight);

    scroller = new SxScroller ("SxPopoverComponentScroller");   // owned by the box, shown by the call-out
    sxAddAndMakeVisible (scroller);
    scroller->setBounds (0, 0, listWidth, h);
    scroller->addMouseListener (this, true);
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    scroller->horizontalDrag = false;

    auto* content = new SxComponent ("SxLayoutComponentScrollerInsideComponent");
    inner = content;
    scroller->setViewedComponent (content, true);
    content->addMouseListener (scroller, true);
    content->setSize (listWidth, (rowHeight + 3) * count);

    for (int i = 0; i < count; ++i)
    {
        const int y = i * (rowHeight + 3);
        auto* button = rows[(size_t) i].button;
        removeChildComponent (button);
        content->addAndMakeVisible (button);
        button->setBounds (0, y, content->getWidth(), rowHeight);
        auto* separator = new SxImageComponent (juce::String());
        separator->setImage (getWidgetImage ("breaker-bar_share"), juce::RectanglePlacement::stretchToFit);
        separator->setInterceptsMouseClicks (false, false);
        content->addAndMakeVisible (separator);
        // The line sits in the middle of the 3-pixel gap: with rows of 40, row 0 covers 0 to 39,
        // the line is at 41 and row 1 starts at 43.
        separator->setBounds (3, y + rowHeight + 1, content->getWidth() - 6, 1);
    }

    auto* host = getWidgetHost();
    juce::Component* window = host != nullptr ? host->getMainWindow() : nullptr;
    juce::Rectangle<int> area;
    // The anchor's bounds are relative to its parent, so they are converted from there to the
    // window the call-out is placed in. Without a window screen coordinates are used; without an
    // anchor the area stays empty at the origin.
    if (anchor != nullptr)
        area = window != nullptr ? window->getLocalArea (anchor->getParentComponent(), anchor->getBounds())
                                 : anchor->getScreenBounds();
    removeChildComponent (scroller);   // the call-out shows (and holds) it
    callOut = new SxCallOutBox (*scroller, area, window, style);
    callOut->dismissListener = this;
    if (host != nullptr)
        host->beginModalOverlay (*callOut, false);
}

void SxPopoverComboBox::setItemEnabled (const juce::String& text, bool enabled)
{
    // Rows are matched by text, so duplicates all change together and an unknown text changes
    // nothing.
    for (auto& row : rows)
        if (row.text == text)
            row.button->setEnabled (enabled);
}

juce::String SxPopoverComboBox::getItemText (int index)
{
    // Checked in debug builds only; callers must pass an index below the number of added rows.
    jassert (index >= 0 && index < (int) rows.size());
    return rows[(size_t) index].text;
}

void SxPopoverComboBox::buttonClicked (juce::Button* button)
{
    const int index = button->getName().getIntValue();
    // The owner is told while the list is still open, and must not delete this component in the
    // callback, as closeCallOut still uses it afterwards.
    if (callback != nullptr)
        callback->popoverItemSelected (this, index);
    closeCallOut();
}

void SxPopoverComboBox::controlChanged (juce::Component*)
{
    // callOut is left set: the hidden box is released by closeCallOut, at the latest from the
    // destructor.
    if (callback != nullptr)
        callback->popoverClosed (this);
}
