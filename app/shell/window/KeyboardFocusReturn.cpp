#include "app/shell/window/KeyboardFocusReturn.h"

KeyboardFocusReturn::KeyboardFocusReturn (juce::ResizableWindow& w) : window (w)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

KeyboardFocusReturn::~KeyboardFocusReturn()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void KeyboardFocusReturn::globalFocusChanged (juce::Component* focused)
{
    juce::Component* content = window.getContentComponent();
    const bool canTakeFocus = content != nullptr && content->isShowing() && ! window.isCurrentlyBlockedByAnotherModalComponent();

    if (focused != nullptr)
    {
        // Which window has it: a dialog in front of this one blocks it, so this is
        // noted whatever the window may do now.
        juce::Component* top = focused->getTopLevelComponent();
        otherWindowHadFocus = top != &window;
        otherWindow = otherWindowHadFocus ? top : nullptr;
        if (focused == &window && canTakeFocus)
            content->grabKeyboardFocus();
        return;
    }

    // Nothing has the focus: when that is because the other window went (not
    // because another program took the focus), this window takes it back.
    const bool otherWindowClosed = otherWindowHadFocus && (otherWindow == nullptr || ! otherWindow->isShowing());
    otherWindowHadFocus = false;
    if (otherWindowClosed && canTakeFocus && ! window.isMinimised())
    {
        window.toFront (true);
        content->grabKeyboardFocus();
    }
}
