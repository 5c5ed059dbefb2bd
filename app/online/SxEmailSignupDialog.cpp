/*
 * Sends newsletter sign-ups as web requests and runs the sliding panel that asks for the address.
 * The constructor slides the panel in, buttonClicked starts the slide out and remembers which
 * button was used, and changeListenerCallback acts once the movement has ended. After "Ok" a
 * posted message sends the address and deletes the dialog; after "Cancel" a deferred call only
 * deletes it. The dialog must therefore be created with new. SubmitEmailThread makes the same kind
 * of request off the message thread, but the dialog does not use it.
 */
#include "app/online/SxEmailSignupDialog.h"

#include "app/online/OnlineRequest.h"
#include "platform/AppEnvironment.h"
#include "widgets/base/ColourWords.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxRoundRectangleButton.h"

namespace
{
    /** Carries the address from the dialog to a later turn of the message loop. */
    class SxEmailDialogPassMessage : public juce::CallbackMessage
    {
    public:
        SxEmailDialogPassMessage (SxEmailSignupDialog* d, const juce::String& a) : dialog (d), address (a) {}

        void messageCallback() override
        {
            // The dialog gave up the keyboard focus when it closed, so the canvas gets it back.
            // Only a component that is showing can take it.
            if (auto* host = getWidgetHost())
                if (auto* canvas = host->getCanvasView())
                    if (canvas->isShowing())
                        canvas->grabKeyboardFocus();
            // This request blocks the message thread until it is answered or fails, which is why
            // the panel slides away first. The result is ignored and the dialog goes either way.
            submitNewsletterSignup (address);
            delete dialog.getComponent();
        }

        // Becomes null if the dialog is deleted before the message arrives, and the delete then
        // does nothing.
        juce::Component::SafePointer<SxEmailSignupDialog> dialog;
        // A copy, because the text field is already deleted when the message is posted.
        juce::String address;
    };
}

juce::String newsletterSignupUrl (const juce::String& signupAddress, const juce::String& email,
                                  const juce::String& message)
{
    if (signupAddress.isEmpty())
        return {};
    // The argument true puts the parameters into the text as an escaped query; with false they
    // would be missing.
    return juce::URL (signupAddress).withParameter ("email", email).withParameter ("message", message).toString (true);
}

bool submitNewsletterSignup (const juce::String& email, const OnlineServiceSettings& settings)
{
    const juce::String url = newsletterSignupUrl (settings.newsletterSignupAddress, email,
                                                  "InApp Email Signup:" + AppEnvironment::getApplicationFolderName());
    return url.isNotEmpty() && OnlineRequest::get (url, { settings.timeoutMs, settings.answerLimitBytes }).ok;
}

bool submitNewsletterSignup (const juce::String& email)
{
    return submitNewsletterSignup (email, OnlineServiceSettings::current());
}

//==============================================================================
SubmitEmailThread::SubmitEmailThread (const juce::String& e, const juce::String& m, const OnlineServiceSettings& s)
    : juce::Thread ("SubmitEmailThread"), email (e), message (m), settings (s)
{
}

SubmitEmailThread::~SubmitEmailThread()
{
    // Waits without a limit, so deleting this object can block until the request ends.
    stopThread (-1);
}

void SubmitEmailThread::run()
{
    // Uses only the copies taken by the constructor, so the caller's objects may be gone by now.
    const juce::String url = newsletterSignupUrl (settings.newsletterSignupAddress, email, message);
    if (url.isNotEmpty())
        OnlineRequest::get (url, { settings.timeoutMs, settings.answerLimitBytes });
}

//==============================================================================
SxEmailSignupDialog::SxEmailSignupDialog (juce::Component& ownerComponent) : owner (ownerComponent)
{
    setName ("EmailSignup");
    // Comes before the relative bounds, whose "parent.width" needs a parent.
    owner.addAndMakeVisible (this);
    setSize (300, 200);
    // Starts just out of sight: top -201 and height 200 put the lower edge at -1. In an owner 1000
    // wide the left edge is 500 - 150 = 350.
    setRelativeBounds (*this, "(parent.width / 2) - (width / 2), -201, left+300, top+200");
    setTitle ({});
    buildChrome();

    // The child pointers are plain; deleteOwnedChildren frees them, either after "Ok" or in the
    // destructor.
    message = new juce::TextEditor ("savePresetLabel");
    message->setMultiLine (true, true);
    message->setReadOnly (true);
    message->setCaretVisible (false);
    message->setScrollbarsShown (false);
    message->setFont (juce::Font (14.0f, juce::Font::plain));
    message->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    message->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    message->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    message->setText ("Fill in email address to sign up for Quorvan Newsletters and new product announcements. "
                      "(You can opt-out at any time)");
    sxAddAndMakeVisible (message);
    // Four lines of this font: the box reaches down to the address field.
    setRelativeBounds (*message, "20, 35, left+245, top+64");

    addressBox = new juce::TextEditor ("presetNameBox");
    sxAddAndMakeVisible (addressBox);
    // Sized first, because the expression below uses the field's own width.
    addressBox->setSize (150, 25);
    setRelativeBounds (*addressBox, "parent.width / 2 - (width / 2), 100, left+150, top+25");

    okButton = new SxRoundRectangleButton ("savePresetDoneButton", "Ok", {}, 3, makeColourWord (255, 79, 195, 212),
                                           makeColourWord (255, 79, 195, 212), makeColourWord (255, 81, 196, 212),
                                           makeColourWord (255, 61, 176, 192));
    // With the field's bottom at 125, the buttons span 137 to 159. In a panel 300 wide "Ok" starts
    // at 155 and "Cancel" covers 74 to 145, leaving a gap of 10.
    okButton->setBounds (getWidth() / 2 + 5, addressBox->getBottom() + 12, 71, 22);
    cancelButton = new SxRoundRectangleButton ("cancelPresetDoneButton", "Cancel", {}, 3, makeColourWord (255, 75, 75, 75),
                                               makeColourWord (255, 75, 75, 75), makeColourWord (255, 79, 195, 212),
                                               makeColourWord (255, 59, 59, 59));
    cancelButton->setBounds (getWidth() / 2 - 76, addressBox->getBottom() + 12, 71, 22);
    for (auto* b : { okButton, cancelButton })
    {
        sxAddAndMakeVisible (b);
        b->addListener (this);
    }

    toFront (false);
    // The position expression must go before the animation, or a new layout would put the panel
    // back at -201.
    dropRelativeBounds (*this);
    // Moves the top to -201 + 200 - 24 = -25, so the lower 175 pixels show.
    animator.animateComponent (this, getBounds().withY (getY() + getHeight() - 24), 1.0f, 450, false, 0.0, 0.0, 10);
    if (auto* host = getWidgetHost())
        host->beginModalOverlay (*this, true);
    if (addressBox->isShowing())
        addressBox->grabKeyboardFocus();
}

SxEmailSignupDialog::~SxEmailSignupDialog()
{
    // Unregistered before the cancel, so that it cannot call back into a dialog being destroyed.
    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);
    deleteOwnedChildren (*this);
}

bool SxEmailSignupDialog::keyPressed (const juce::KeyPress& key)
{
    // The keys take the same path as the buttons. The comma returns true, so the key counts as
    // used even when buttonClicked ignores it.
    if (key == juce::KeyPress::escapeKey)
        return buttonClicked (cancelButton), true;
    if (key == juce::KeyPress::returnKey)
        return buttonClicked (okButton), true;
    return false;
}

void SxEmailSignupDialog::buttonClicked (juce::Button* button)
{
    if (animator.isAnimatingAny() || closingButton != nullptr)
        return;   // still moving, or already leaving
    toFront (false);
    // From -25 the top goes to -25 - 200 - 47 = -272, wholly above the owner.
    animator.animateComponent (this, getBounds().withY (getY() - getHeight() - 47), 1.0f, 400, false, 0.5, 0.5, 9);
    juce::Component::unfocusAllComponents();
    closingButton = button;
    // Registered only now, so the slide in does not reach changeListenerCallback.
    animator.addChangeListener (this);
    if (auto* host = getWidgetHost())
        host->endModalOverlay (this);
}

void SxEmailSignupDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A change may be reported while the panel still moves; only the end of the movement counts.
    if (closingButton == nullptr || animator.isAnimatingAny())
        return;
    animator.removeChangeListener (this);
    // Must match the name given to okButton in the constructor; another name is treated as
    // "Cancel".
    if (closingButton->getName() == "savePresetDoneButton")
    {
        // Read before the next line deletes the field.
        const juce::String address = addressBox->getText();
        deleteOwnedChildren (*this);
        addressBox = nullptr;
        okButton = cancelButton = nullptr;
        (new SxEmailDialogPassMessage (this, address))->post();
    }
    else
    {
        // The animator that is calling is a member of this dialog, so deletion waits until the
        // call has returned.
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<SxEmailSignupDialog> (this)]
                                         { delete safe.getComponent(); });
    }
}
