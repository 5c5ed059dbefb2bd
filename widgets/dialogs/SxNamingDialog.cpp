/*
 * Two self-deleting dialogs share the helpers at the top: each constructor places the panel just
 * above the main component, fills it, slides it down and makes it the modal overlay. Clicks on Ok
 * or Cancel, and the Return and Escape keys they stand for, end in buttonClicked, which accepts
 * one answer, starts the slide up and only then registers for the animator's changes.
 * changeListenerCallback waits until nothing moves, then takes the dialog apart. The naming dialog
 * hands its text over after that, through a posted message, while the text dialog reports during
 * buttonClicked.
 */
#include "widgets/dialogs/SxNamingDialog.h"

#include "widgets/base/ColourWords.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/scroll/SxScrollerLookAndFeel.h"

// The last character is a space, so names may hold spaces; dots, slashes and accented letters
// cannot be typed.
const char* const SxNamingDialog::allowedCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ";

namespace
{
    /** Hands the name over on a later turn of the message loop, then deletes the dialog. */
    class SxNameDialogPassMessage : public juce::Message
    {
    public:
        // The text is copied here because the name box is already deleted when the message
        // arrives.
        SxNameDialogPassMessage (SxNamingDialog* d, const juce::String& t) : dialog (d), text (t) {}

        // The canvas takes the focus before the callback runs, so a receiver that moves the focus
        // elsewhere has the last word.
        void messageCallback() override
        {
            // The dialog may have been deleted between posting and delivery; the name is then
            // dropped without a call.
            if (dialog == nullptr)
                return;
            if (auto* host = getWidgetHost())
                if (auto* canvas = host->getCanvasView())
                    if (canvas->isShowing())
                        canvas->grabKeyboardFocus();
            if (dialog->callback != nullptr)
                dialog->callback->namingDialogFinished (text, dialog.getComponent());
            // The pointer is read afresh: if the callback has deleted the dialog it is null by
            // now, and deleting null does nothing.
            delete dialog.getComponent();
        }

        juce::Component::SafePointer<SxNamingDialog> dialog;
        juce::String text;
    };

    // The caller must add the new button to a parent that deletes it. Ok gets the blue-green
    // colour set, Cancel the grey one.
    SxRoundRectangleButton* roundButton (const juce::String& name, const juce::String& text, bool done)
    {
        return done ? new SxRoundRectangleButton (name, text, {}, 3, makeColourWord (255, 79, 195, 212), makeColourWord (255, 79, 195, 212),
                                                  makeColourWord (255, 81, 196, 212), makeColourWord (255, 61, 176, 192))
                    : new SxRoundRectangleButton (name, text, {}, 3, makeColourWord (255, 75, 75, 75), makeColourWord (255, 75, 75, 75),
                                                  makeColourWord (255, 79, 195, 212), makeColourWord (255, 59, 59, 59));
    }

    juce::Label* promptLabel (const juce::String& text)
    {
        auto* label = new juce::Label ("savePresetLabel", text);
        label->setFont (juce::Font (12.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setSize (190, 23);
        label->setJustificationType (juce::Justification::centred);
        // Clicks on the caption go through to the dialog behind it.
        label->setInterceptsMouseClicks (false, false);
        return label;
    }

    /** Adds the dialog to the main component above its top edge, w x h, centred. */
    void placeAbove (SxComponent& dialog, int w, int h)
    {
        // The dialog joins its parent first because the position below is worked out from
        // parent.width.
        if (auto* main = getMainAppComponent())
            main->addAndMakeVisible (dialog);
        dialog.setSize (w, h);
        // With a main component 1000 wide, a 400 x 150 dialog gets x 300 and y -151, so its lower
        // edge lies one pixel above the visible area.
        setRelativeBounds (dialog, "(parent.width / 2) - (width / 2), -" + juce::String (h + 1) + ", left+" + juce::String (w)
                                       + ", top+" + juce::String (h));
    }

    void slideDownAndBecomeModal (SxComponent& dialog, EaseComponentAnimator& animator)
    {
        // The position expression is dropped first, so that it does not compete with the animator
        // for the bounds.
        dropRelativeBounds (dialog);
        // From y -151 and height 150 the target is -151 + 150 - 24 = -25. The height cancels out,
        // so a dialog 200 high also stops at -25, with its top 25 pixels hidden above the edge.
        animator.animateComponent (&dialog, dialog.getBounds().withY (dialog.getY() + dialog.getHeight() - 24), 1.0f, 450,
                                   false, 0.0, 0.0, 10);
        if (auto* host = getWidgetHost())
            host->beginModalOverlay (dialog, true);
    }

    /** Adds Ok (doneId) and Cancel (cancelId) 12 px below the field, either side of
        the dialog's centre, reporting to the listener; then slides the dialog down,
        modal, and gives the field the keyboard focus. */
    void addButtonsAndOpen (SxComponent& dialog, juce::Component& field, const juce::String& doneId,
                            const juce::String& cancelId, SxRoundRectangleButton*& doneButton,
                            SxRoundRectangleButton*& cancelButton, juce::Button::Listener& listener,
                            EaseComponentAnimator& animator)
    {
        doneButton = roundButton (doneId, "Ok", true);
        // The field must have its final bounds by now, as its bottom sets the row. In a dialog 400
        // wide Ok spans x 205 to 276 and Cancel 124 to 195, which leaves 10 pixels around the
        // centre; under the name box, 60 + 25 high, both start at y 97.
        doneButton->setBounds (dialog.getWidth() / 2 + 5, field.getBottom() + 12, 71, 22);
        cancelButton = roundButton (cancelId, "Cancel", false);
        cancelButton->setBounds (dialog.getWidth() / 2 - 76, field.getBottom() + 12, 71, 22);
        for (auto* b : { doneButton, cancelButton })
        {
            dialog.sxAddAndMakeVisible (b);
            b->addListener (&listener);
        }

        slideDownAndBecomeModal (dialog, animator);
        // The focus is requested after the overlay has begun, and only for a field on screen;
        // without a main component the dialog has no parent and this is skipped.
        if (field.isShowing())
            field.grabKeyboardFocus();
    }

    /** Escape presses Cancel and Return presses Ok (when the button exists): true;
        any other key is left to others. */
    bool answerDialogKey (const juce::KeyPress& key, juce::Button::Listener& dialog, juce::Button* cancelButton,
                          juce::Button* doneButton)
    {
        // The dialog's buttonClicked is called directly, so keys meet the same checks as clicks. A
        // key pressed while the dialog moves is ignored there but still counts as used.
        if (key == juce::KeyPress::escapeKey && cancelButton != nullptr)
        {
            dialog.buttonClicked (cancelButton);
            return true;
        }
        if (key == juce::KeyPress::returnKey && doneButton != nullptr)
        {
            dialog.buttonClicked (doneButton);
            return true;
        }
        return false;
    }

    // Starts the way out and adds the listener only now, so the end of the slide down does not
    // reach it. From y -25 and height 150 the target is -25 - 150 - 47 = -222, which puts the
    // lower edge 72 pixels above the main component.
    void slideUp (SxComponent& dialog, EaseComponentAnimator& animator, juce::ChangeListener& listener)
    {
        dropRelativeBounds (dialog);
        animator.animateComponent (&dialog, dialog.getBounds().withY (dialog.getY() - dialog.getHeight() - 47), 1.0f, 400,
                                   false, 0.5, 0.5, 9);
        animator.addChangeListener (&listener);
    }
}

//==============================================================================
SxNamingDialog::SxNamingDialog (const juce::String& name, SxNamingDialogCallback* cb, const juce::String& prompt)
    : callback (cb)
{
    setName (name);
    placeAbove (*this, 400, 150);
    setTitle ({});
    buildChrome();

    auto* label = promptLabel (prompt);
    sxAddAndMakeVisible (label);
    // The label needs its parent and size before this. Its centre lands at (200, 45), just above
    // the box that starts at y 60.
    label->setCentreRelative (0.5f, 0.3f);

    // A password character of 0 shows the typing as it is.
    nameBox = new juce::TextEditor ("presetNameBox", 0);
    nameBox->setMultiLine (false);
    nameBox->setPopupMenuEnabled (false);
    nameBox->setInputRestrictions (30, allowedCharacters);
    sxAddAndMakeVisible (nameBox);
    nameBox->setSize (220, 25);
    setRelativeBounds (*nameBox, "parent.width / 2 - (width / 2), 60, left+220, top+25");

    addButtonsAndOpen (*this, *nameBox, "savePresetDoneButton", "cancelPresetDoneButton", doneButton, cancelButton,
                       *this, animator);
    // The name box has the keyboard focus while the person types: Return there
    // confirms the name and Escape cancels, as they do on the dialog itself.
    nameBox->onReturnKey = [this] { if (doneButton != nullptr) buttonClicked (doneButton); };
    nameBox->onEscapeKey = [this] { if (cancelButton != nullptr) buttonClicked (cancelButton); };
}

SxNamingDialog::~SxNamingDialog()
{
    // The listener goes before the animations are cancelled, so that no change reaches a dialog
    // that is being destroyed.
    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);
    deleteOwnedChildren (*this);
}

// clickedButton is both the answer and the sign that the dialog is leaving: the first click
// accepted wins. The overlay ends here, while the slide up is still running; the text is read only
// when the slide is over.
void SxNamingDialog::buttonClicked (juce::Button* button)
{
    if (animator.isAnimatingAny() || clickedButton != nullptr)
        return;   // still moving, or already leaving
    slideUp (*this, animator, *this);
    juce::Component::unfocusAllComponents();
    clickedButton = button;
    if (auto* host = getWidgetHost())
        host->endModalOverlay (this);
}

void SxNamingDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (clickedButton == nullptr || animator.isAnimatingAny())
        return;   // the slide-out has not ended yet
    // Further changes from the animator must not repeat the teardown.
    animator.removeChangeListener (this);
    // The button's name decides the outcome, so it must match the one given in the constructor.
    if (clickedButton->getName() == "savePresetDoneButton")
    {
        // The text is fetched before the children, the name box among them, are deleted.
        const juce::String text = nameBox->getText();
        clickedButton = nullptr;
        nameBox = nullptr;
        // Cleared pointers make the key handlers do nothing while the empty dialog waits for its
        // message.
        doneButton = cancelButton = nullptr;
        deleteOwnedChildren (*this);
        // The dialog stays alive but hidden; the message posted next needs it for the callback and
        // then deletes it.
        setVisible (false);
        (new SxNameDialogPassMessage (this, text))->post();
    }
    else
        SxComponent::deleteWhenIdle (this);
}

bool SxNamingDialog::keyPressed (const juce::KeyPress& key)
{
    return answerDialogKey (key, *this, cancelButton, doneButton);
}

//==============================================================================
SxTextEditSimpleDialog::SxTextEditSimpleDialog (const juce::String& name, SxTextEditSimpleDialogCallback* cb,
                                                const juce::String& text, const juce::Font& font, bool multiLine)
    : callback (cb), editorLook (std::make_unique<SxScrollerLookAndFeel>())
{
    setName (name);
    placeAbove (*this, 400, 200);
    setTitle ({});
    buildChrome();

    auto* label = promptLabel ("Edit Text");
    sxAddAndMakeVisible (label);
    label->setCentreRelative (0.5f, 0.212f);

    editor = new juce::TextEditor ("textEditor");
    editor->setMultiLine (multiLine, true);
    // While the editor has the focus, Return goes into the text instead of pressing Ok. No
    // onReturnKey or onEscapeKey is set here, unlike in the naming dialog.
    editor->setReturnKeyStartsNewLine (true);
    editor->setTextToShowWhenEmpty ("Bubble Text....", juce::Colour (105, 105, 105));
    editor->setFont (font);
    // Passing false sends no text-change message, since the starting text is not an edit.
    editor->setText (text, false);
    editor->applyFontToAllText (font);
    editor->setTooltip ("Type text here.");
    // The dialog owns this look, the editor only refers to it; it is detached again before the
    // editor is deleted, here and in both teardown paths.
    editor->setLookAndFeel (editorLook.get());
    editor->setScrollBarThickness (10);
    sxAddAndMakeVisible (editor);
    editor->setSize (370, 86);
    setRelativeBounds (*editor, "parent.width / 2 - (370 / 2), 50, left+370, top+86");
    editor->moveCaretToEnd();

    addButtonsAndOpen (*this, *editor, "SxTextEditSimpleDialogDoneButton", "cancelSxTextEditSimpleDialogDoneButton",
                       doneButton, cancelButton, *this, animator);
}

SxTextEditSimpleDialog::~SxTextEditSimpleDialog()
{
    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);
    // The editor is already null when the slide up has finished normally, and still there when the
    // dialog is deleted earlier.
    if (editor != nullptr)
        editor->setLookAndFeel (nullptr);
    deleteOwnedChildren (*this);
}

void SxTextEditSimpleDialog::buttonClicked (juce::Button* button)
{
    if (animator.isAnimatingAny() || leaving)
        return;
    // Set before the callback runs, so a second click or key during the call or the slide cannot
    // report the text twice.
    leaving = true;
    slideUp (*this, animator, *this);
    juce::Component::unfocusAllComponents();
    if (button->getName() == "SxTextEditSimpleDialogDoneButton" && callback != nullptr)
        callback->textEditDone (editor->getText(), this);
}

void SxTextEditSimpleDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! leaving || animator.isAnimatingAny())
        return;
    animator.removeChangeListener (this);
    // The overlay lasts until the slide is over, whereas the naming dialog ends it at the click.
    if (auto* host = getWidgetHost())
        host->endModalOverlay (this);
    editor->setLookAndFeel (nullptr);
    // Tells the destructor, which runs later, that the editor and its look are already dealt with.
    editor = nullptr;
    deleteOwnedChildren (*this);
    SxComponent::deleteWhenIdle (this);
}

bool SxTextEditSimpleDialog::keyPressed (const juce::KeyPress& key)
{
    return answerDialogKey (key, *this, cancelButton, doneButton);
}
