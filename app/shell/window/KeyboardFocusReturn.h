#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps the keys going to a window's main component when other windows of the
    program come and go.

    When a window of the program that had the keyboard focus closes (a dialog, a
    file chooser), the framework gives the focus to the window that had it
    before only if it can still name the component that had it there; else it
    gives it to that window itself, above its main component, whose key mappings
    then never see a key. Without a window manager nobody gives the focus back at
    all. While this object lives, the focus that lands on the window itself goes
    on to its content component (also while an overlay inside the window, such as
    a render's busy indicator, is modal), and when the window of the program that had the
    focus has closed and nothing has it, the window takes it back. The focus
    another program's window takes is left alone. */
class KeyboardFocusReturn : private juce::FocusChangeListener
{
public:
    /** Watches the focus for the window (which outlives this object). */
    explicit KeyboardFocusReturn (juce::ResizableWindow& window);
    ~KeyboardFocusReturn() override;

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;

    juce::ResizableWindow& window;
    /** The last other window of the program that had the focus, while it had it. */
    juce::Component::SafePointer<juce::Component> otherWindow;
    bool otherWindowHadFocus = false;

    JUCE_DECLARE_NON_COPYABLE (KeyboardFocusReturn)
};
