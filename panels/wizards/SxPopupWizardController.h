#pragma once

#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetCallbacks.h"

#include <memory>
#include <vector>

class SxWizardCallOutBox;
class SxPopupWizardControllerLookAndFeel;

/** Walks the user through a series of tips, each a bubble pointing at one part of
    the main window; dismissing a bubble (Escape or a click outside) brings the
    next one 300 ms later. A tour of an identifier runs once unless forced: the
    user setting "SxPopupWizardController" + identifier (true when absent) says
    whether it is still due, and is emptied (reads false) whenever a controller is
    made. The controller is an invisible child of the main component, which
    deletes it with itself; it deletes itself after the last bubble. Message
    thread. */
class SxPopupWizardController : public SxComponent,
                                public SxControlChangedCallback,
                                private juce::Timer
{
public:
    /** One tip: its text, the component it points at (not owned), and whether the
        bubble lies above or below it (else to its side). */
    struct Step
    {
        juce::String text;
        juce::Component* target = nullptr;
        bool vertical = true;
    };

    /** Starts the tour of the identifier when it is due or forced; the controller
        then shows step 1 at once. Returns it while it runs (null when the tour was
        not due or had no steps); the caller keeps no ownership. */
    static SxPopupWizardController* start (const juce::String& identifier, std::vector<Step> steps, bool force);

    ~SxPopupWizardController() override;

    /** Shows the next step; past the last one the controller deletes itself. */
    void showNextStep();

    /** A bubble was dismissed: the next one follows 300 ms later. */
    void controlChanged (juce::Component* component) override;

    /** The bubble on show (null between bubbles). */
    SxWizardCallOutBox* getCurrentBubble() const noexcept  { return bubble.get(); }
    int getCurrentStep() const noexcept                     { return currentStep; }
    int getNumSteps() const noexcept                        { return (int) steps.size(); }

    /** The settings key of an identifier. */
    static juce::String settingName (const juce::String& identifier) { return "SxPopupWizardController" + identifier; }

private:
    SxPopupWizardController (std::vector<Step> steps);
    void timerCallback() override;
    void closeBubble();

    std::vector<Step> steps;
    int currentStep = -1;
    std::unique_ptr<SxPopupWizardControllerLookAndFeel> lookAndFeel;
    std::unique_ptr<juce::Component> content;
    std::unique_ptr<SxWizardCallOutBox> bubble;
};
