#pragma once

#include "widgets/base/SxComponent.h"

class SxColorComponent;
class SxLabel;

/** Told when a number box's edit ends. */
class EditableNumberCallback
{
public:
    virtual ~EditableNumberCallback() = default;

    /** Return was pressed in the editor; empty by default. */
    virtual void numberEntered (juce::String text, int value) {}
    /** The editor lost the keyboard focus; empty by default. */
    virtual void numberEditFinished (juce::String text, int value) {}
    /** Reserved; empty. */
    virtual void numberReserved1() {}
    /** Reserved; empty. */
    virtual void numberReserved2() {}
};

//==============================================================================
/** A right-aligned number that turns into a text editor (at most 4 characters of
    "0123456789+-") when clicked; Return or a loss of focus ends the edit and tells
    the callback. */
class EditableNumber : public SxComponent,
                       public juce::Button::Listener,
                       public juce::TextEditor::Listener
{
public:
    /** The callback is required and not owned. */
    EditableNumber (const juce::String& initialText, EditableNumberCallback* callback);
    ~EditableNumber() override;

    /** Stores the limits, truncated to whole numbers. */
    virtual void setRange (double minimum, double maximum);
    /** Reserved; does nothing. */
    virtual void reservedNumberHook() {}
    /** The editor's text read as a decimal integer (leading blanks and one sign
        allowed, reading stops at the first other character, no digits give 0),
        limited to the range. */
    virtual int getValue();

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    /** Starts editing. */
    void mouseUp (const juce::MouseEvent&) override;

    void buttonClicked (juce::Button*) override {}
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    SxLabel* numberLabel = nullptr;                 ///< the shown number (a child)
    juce::TextEditor* textEditor = nullptr;         ///< the editor (a child, hidden unless editing)
    EditableNumberCallback* callback;               ///< not owned
    SxColorComponent* background = nullptr;         ///< dark ground (a child)
    SxColorComponent* editingBackground = nullptr;  ///< white ground while editing (a child)
    juce::String text;                              ///< the initial text
    int minimum = -100;
    int maximum = 100;

private:
    void finishEdit (bool byReturn);
};

//==============================================================================
/** A number box that never edits. */
class NonEditableNumber : public EditableNumber
{
public:
    NonEditableNumber (const juce::String& initialText, EditableNumberCallback* callback)
        : EditableNumber (initialText, callback) {}

    void mouseUp (const juce::MouseEvent&) override {}
};
