#pragma once

#include "app/online/OnlineServiceSettings.h"
#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/panels/SxPanelComponent.h"

class SxRoundRectangleButton;

/** The newsletter sign-up request's address: the sign-up address with the
    parameters "email" and "message", in that order, encoded as query
    parameters; empty without a sign-up address. */
juce::String newsletterSignupUrl (const juce::String& signupAddress, const juce::String& email,
                                  const juce::String& message);

/** Sends the sign-up request ("message" is "InApp Email Signup:" and the
    application name) on the calling thread and discards the answer; true when
    the service took it (nobody is told either way). */
bool submitNewsletterSignup (const juce::String& email, const OnlineServiceSettings& settings);
/** The same with the main component's user settings. Message thread. */
bool submitNewsletterSignup (const juce::String& email);

/** Sends one sign-up request on a thread of its own. */
class SubmitEmailThread : public juce::Thread
{
public:
    SubmitEmailThread (const juce::String& email, const juce::String& message, const OnlineServiceSettings& settings);
    ~SubmitEmailThread() override;
    void run() override;

    juce::String email, message;
    OnlineServiceSettings settings;
};

/** Asks for an e-mail address in a panel that slides down from the top of the
    main component; "Ok" or Return sends it after the panel has slid away,
    "Cancel" or Escape only closes it. It deletes itself. Message thread. */
class SxEmailSignupDialog : public SxDialogPanelComponent,
                            public juce::Button::Listener,
                            public juce::ChangeListener
{
public:
    /** Builds the dialog inside `owner`, slides it in and makes it the modal overlay. */
    explicit SxEmailSignupDialog (juce::Component& owner);
    ~SxEmailSignupDialog() override;

    void buttonClicked (juce::Button* button) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    EaseComponentAnimator animator;
    juce::Component& owner;
    juce::TextEditor* message = nullptr;
    juce::TextEditor* addressBox = nullptr;
    SxRoundRectangleButton* okButton = nullptr;
    SxRoundRectangleButton* cancelButton = nullptr;
    juce::Button* closingButton = nullptr;
};
