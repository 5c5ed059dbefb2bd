#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/panels/SxPanelComponent.h"

class SxNamingDialog;
class SxRoundRectangleButton;
class SxScrollerLookAndFeel;
class SxTextEditSimpleDialog;

/** Hears the name a naming dialog asked for: once, after the dialog has gone, on a
    later turn of the message loop; the dialog is deleted right after the call. */
class SxNamingDialogCallback
{
public:
    virtual ~SxNamingDialogCallback() = default;

    /** The name typed (possibly empty: the receiver checks it). */
    virtual void namingDialogFinished (const juce::String& name, SxNamingDialog* dialog) = 0;
};

/** Hears the text of a text dialog when Done is clicked, while the dialog still exists. */
class SxTextEditSimpleDialogCallback
{
public:
    virtual ~SxTextEditSimpleDialogCallback() = default;

    virtual void textEditDone (const juce::String& text, SxTextEditSimpleDialog* dialog) = 0;
};

//==============================================================================
/** Asks for a name (a preset, a palette, a project) in a one-line box that takes at
    most 30 letters, digits, underscores, hyphens and spaces. It slides down from above
    the main component as its modal overlay; Done or Return hands the name over after
    it has slid away, Cancel or Escape only closes it. It deletes itself. */
class SxNamingDialog : public SxDialogPanelComponent,
                       public juce::Button::Listener,
                       public juce::ChangeListener
{
public:
    SxNamingDialog (const juce::String& name, SxNamingDialogCallback* callback, const juce::String& prompt);

    ~SxNamingDialog() override;

    void buttonClicked (juce::Button* button) override;
    /** The slide-out has ended. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** Escape: Cancel; Return: Done; other keys pass on. */
    bool keyPressed (const juce::KeyPress& key) override;

    SxNamingDialogCallback* callback;     ///< not owned
    EaseComponentAnimator animator;
    juce::TextEditor* nameBox = nullptr;
    SxRoundRectangleButton* doneButton = nullptr;
    SxRoundRectangleButton* cancelButton = nullptr;
    juce::Button* clickedButton = nullptr;

    /** The characters a name may hold. */
    static const char* const allowedCharacters;
};

//==============================================================================
/** Edits a piece of text (one or several lines) in a given font. Done reports the text
    at once and slides away; Cancel only slides away. It deletes itself. */
class SxTextEditSimpleDialog : public SxDialogPanelComponent,
                               public juce::Button::Listener,
                               public juce::ChangeListener
{
public:
    SxTextEditSimpleDialog (const juce::String& name, SxTextEditSimpleDialogCallback* callback, const juce::String& text,
                            const juce::Font& font, bool multiLine);

    ~SxTextEditSimpleDialog() override;

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    bool keyPressed (const juce::KeyPress& key) override;

    SxTextEditSimpleDialogCallback* callback;   ///< not owned, may be null
    EaseComponentAnimator animator;
    juce::TextEditor* editor = nullptr;
    SxRoundRectangleButton* doneButton = nullptr;
    SxRoundRectangleButton* cancelButton = nullptr;

private:
    std::unique_ptr<SxScrollerLookAndFeel> editorLook;
    bool leaving = false;
};
