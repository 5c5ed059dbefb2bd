#pragma once

#include "widgets/animation/EaseComponentAnimator.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A one-time help card: one picture at half its size over the main component,
    centred or standing a given distance above the bottom, optionally faded in. It
    shows only the first time its identifier is used (the user setting
    "SxSingleWizardShouldOpen_" + identifier), unless forced. A click on it, or
    outside it while it is modal, ends its modal overlay and deletes it.

    Opening is all a caller does: show either puts the card up and returns it
    (the card owns itself) or makes nothing. Message thread only. */
class SxSingleWizardController : public juce::Component
{
public:
    /** How the card is shown. */
    struct Options
    {
        bool force = false;      ///< shows even when the card was shown before
        bool fadeIn = false;     ///< starts transparent and fades in over kFadeInMs
        int bottomOffset = 0;    ///< gap between the card's bottom and the parent's (not centred)
        bool centred = true;     ///< in the middle of the main component
    };

    /** The user-settings key prefix; the identifier follows it. */
    static constexpr const char* kSettingPrefix = "SxSingleWizardShouldOpen_";
    /** The fade-in time. */
    static constexpr int kFadeInMs = 700;

    /** Shows the card for the identifier when it was never shown (or when forced) and
        returns it, owned by itself; null when nothing is shown (already shown, no main
        component). */
    static SxSingleWizardController* show (const juce::Image& picture, const juce::String& identifier, const Options& options);

    /** The relative-bounds expression of a card of the picture's half size w x h. */
    static juce::String boundsExpression (int w, int h, const Options& options);

    ~SxSingleWizardController() override;

    /** Dismisses. */
    void mouseUp (const juce::MouseEvent&) override          { dismiss(); }
    /** The picture stretched over the whole card. */
    void paint (juce::Graphics& g) override;
    void resized() override {}
    /** A click outside while modal dismisses. */
    void inputAttemptWhenModal() override                    { dismiss(); }

    /** Ends the modal overlay and deletes the card on a later turn (once). */
    void dismiss();

    juce::Image picture;                  ///< the help picture
    EaseComponentAnimator animator;       ///< fades the card in

private:
    SxSingleWizardController (const juce::Image& picture, const Options& options);

    bool dismissed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxSingleWizardController)
};
