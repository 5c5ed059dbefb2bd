#pragma once

#include "widgets/base/SxComponent.h"

/** A one-time help overlay over the whole main component: a darkened backdrop with
    the picture at half its size in the middle, framed by a grey rounded outline. It
    shows only the first time its identifier is used (the user setting
    "SxWizardControllerShouldOpen_" + identifier), unless forced; a press anywhere on
    it ends its modal overlay and deletes it.

    Opening is all a caller does: show either puts the overlay up and returns it (the
    overlay owns itself) or makes nothing. Message thread only. */
class SxWizardController : public SxComponent
{
public:
    /** The user-settings key prefix; the identifier follows it. */
    static constexpr const char* kSettingPrefix = "SxWizardControllerShouldOpen_";

    /** Shows the overlay for the identifier when it was never shown (or when forced)
        and returns it, owned by itself; null when nothing is shown. */
    static SxWizardController* show (const juce::Image& picture, const juce::String& identifier, bool force);

    /** Dismisses. */
    void mouseDown (const juce::MouseEvent&) override        { dismiss(); }
    /** Backdrop, picture, frame. */
    void paint (juce::Graphics& g) override;

    /** Where the picture is drawn: half its size, centred. */
    juce::Rectangle<int> getPictureArea() const;

    /** Ends the modal overlay and deletes the overlay on a later turn (once). */
    void dismiss();

    juce::Image picture;   ///< the help picture

private:
    explicit SxWizardController (const juce::Image& picture);

    bool dismissed = false;
};
