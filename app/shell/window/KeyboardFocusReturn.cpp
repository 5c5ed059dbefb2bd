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
    // A modal overlay inside the window (the busy indicator of a render, a call-out)
    // blocks it too, but takes no keys of its own: the focus that lands on the window
    // meanwhile still goes on to the content, which has it once the overlay ends.
    const juce::Component* modal = juce::Component::getCurrentlyModalComponent();
    const bool onlyOverlayBlocks = modal != nullptr && modal->getTopLevelComponent() == &window;

    if (focused != nullptr)
    {
        // Which window has it: a dialog in front of this one blocks it, so this is
        // noted whatever the window may do now.
        juce::Component* top = focused->getTopLevelComponent();
        otherWindowHadFocus = top != &window;
        otherWindow = otherWindowHadFocus ? top : nullptr;
        if (focused == &window && content != nullptr && content->isShowing() && (canTakeFocus || onlyOverlayBlocks))
            content->grabKeyboardFocus();
        return;
    }

    // Nothing has the focus: when that is because the other window went (not
    // because another program took the focus), this window takes it back, also
    // when an overlay of its own is modal by now (the render a save owes starts as
    // its chooser closes): nobody would give it back later, and without a window
    // manager the keys would go nowhere until a click.
    const bool otherWindowClosed = otherWindowHadFocus && (otherWindow == nullptr || ! otherWindow->isShowing());
    otherWindowHadFocus = false;
    if (otherWindowClosed && content != nullptr && content->isShowing() && (canTakeFocus || onlyOverlayBlocks)
        && ! window.isMinimised())
    {
        window.toFront (true);
        content->grabKeyboardFocus();
    }
}
