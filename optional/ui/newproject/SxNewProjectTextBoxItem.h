#pragma once

#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetCallbacks.h"

class SxColorComponent;
class SxLabel;
class SxNewProjectWizard;

/**
    A size box of the new-project wizard: a number shown centred on a dark box that
    turns into a text field when clicked. It takes at most four characters of digits
    and signs, and reports the edit on Return, or on losing focus unless a preset
    size was just chosen (the owner's flag, which the loss of focus clears). Message
    thread.
*/
class SxNewProjectTextBoxItem : public SxComponent,
                                public juce::Button::Listener,
                                public juce::TextEditor::Listener
{
public:
    /** An unnamed box remembering the text and the receiver (not owned); buildContents
        makes its children. */
    SxNewProjectTextBoxItem (const juce::String& text, SxControlChangedCallback* changeReceiver);
    ~SxNewProjectTextBoxItem() override;

    /** Clicks arriving through the button listener end here. */
    virtual void buttonClicked (juce::Button*) override     {}
    /** The grey box, the hidden white highlight, the label and the hidden editor. */
    virtual void buildContents();

    /** Shows the highlight and the editor holding the label's text, with the focus. */
    void beginEditing();
    /** The shown number's text. */
    juce::String getText() const;
    /** Shows a text (the label and the editor). */
    void setText (const juce::String& newText);
    bool isEditing() const;

    void mouseDown (const juce::MouseEvent&) override       {}
    void mouseDrag (const juce::MouseEvent&) override       {}
    /** On the box or its label: beginEditing. */
    void mouseUp (const juce::MouseEvent&) override         { beginEditing(); }

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override;

    SxNewProjectWizard* owner = nullptr;                ///< set by the wizard after construction
    SxLabel* label = nullptr;                           ///< a child
    juce::TextEditor* editor = nullptr;                 ///< a child
    SxControlChangedCallback* changeReceiver;           ///< not owned
    SxColorComponent* highlight = nullptr;              ///< a child, shown while editing
    juce::String text;                                  ///< the initial text
};
