#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The toolkit's label: a framework label that owns its children and can measure
    its text. */
class SxLabel : public juce::Label
{
public:
    /** Names the label, then sets the text without a change notification. */
    SxLabel (const juce::String& name, const juce::String& text);

    /** Deletes all children. */
    ~SxLabel() override;

    /** Reserved; does nothing. */
    virtual void reservedHook() {}

    /** The width of the text laid out on one line in the label's font (whitespace
        included), truncated, plus the label's left border inset. */
    virtual int getTextWidth();
};
