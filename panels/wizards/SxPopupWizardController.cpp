/*
 * Runs a tour of tip bubbles, one at a time, over the main component. start checks and uses up the
 * tour's setting, then showNextStep builds each bubble from the step at currentStep. A dismissed
 * bubble reports to controlChanged, which starts a timer, and the timer calls showNextStep again
 * until the steps run out and the controller deletes itself.
 */
#include "panels/wizards/SxPopupWizardController.h"

#include "panels/wizards/SxWizardCallOutBox.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/lookandfeel/SxMainWindowLookAndFeel.h"

namespace
{
    /** A bubble's content: the tip's label. */
    struct TipContent : juce::Component
    {
        TipContent() : label ("tipLabel") {}
        // The look and feel belongs to the controller, so the label lets go of it before it can be
        // destroyed.
        ~TipContent() override { label.setLookAndFeel (nullptr); }
        juce::Label label;
    };
}

SxPopupWizardController* SxPopupWizardController::start (const juce::String& identifier, std::vector<Step> steps, bool force)
{
    auto* host = getWidgetHost();
    juce::Component* main = host != nullptr ? host->getMainComponent() : nullptr;
    juce::PropertiesFile* settings = host != nullptr ? host->getUserSettings() : nullptr;
    // Has to be read before the setting is emptied below, which makes it false. The emptying
    // happens even when the call then finds no steps or no main component.
    const bool due = force || settings == nullptr || settings->getBoolValue (settingName (identifier), true);
    if (settings != nullptr)
    {
        settings->setValue (settingName (identifier), juce::String());
        settings->saveIfNeeded();
    }
    if (! due || main == nullptr || steps.empty())
        return nullptr;

    auto* controller = new SxPopupWizardController (std::move (steps));
    main->addChildComponent (controller);   // never shown: it only coordinates
    // showNextStep may delete the controller, and the safe pointer then turns null instead of
    // dangling.
    juce::Component::SafePointer<SxPopupWizardController> watch (controller);
    controller->showNextStep();
    return watch.getComponent();
}

SxPopupWizardController::SxPopupWizardController (std::vector<Step> s)
    : SxComponent ("SxPopupWizardController"),
      steps (std::move (s)),
      lookAndFeel (std::make_unique<SxPopupWizardControllerLookAndFeel>())
{
}

SxPopupWizardController::~SxPopupWizardController()
{
    stopTimer();
    closeBubble();
}

void SxPopupWizardController::closeBubble()
{
    if (bubble != nullptr)
    {
        // Cleared first, so that dismissing the bubble here cannot come back through
        // controlChanged and start the timer for another step.
        bubble->dismissListener = nullptr;
        if (! bubble->dismissed)
            bubble->dismissBox();
    }
    // The bubble refers to the content, so it goes first.
    bubble.reset();
    content.reset();
}

void SxPopupWizardController::showNextStep()
{
    closeBubble();
    // Starts at -1, so the first call shows step 0.
    ++currentStep;
    auto* host = getWidgetHost();
    juce::Component* main = host != nullptr ? host->getMainComponent() : getParentComponent();
    if (currentStep >= (int) steps.size() || main == nullptr)
    {
        // No member may be touched after this, by this method or its callers.
        delete this;
        return;
    }
    const Step& step = steps[(size_t) currentStep];

    juce::AttributedString measure;
    // Measured in bold though the label draws in the regular weight, which usually leaves some
    // spare width. Lines wrap at 250 pixels; a layout of 200 by 36 gives a tip of 205 by 41.
    measure.append (step.text, juce::Font (15.0f, juce::Font::bold));
    juce::TextLayout layout;
    layout.createLayout (measure, 250.0f);
    const int w = (int) layout.getWidth() + 5, h = (int) layout.getHeight() + 5;

    auto tip = std::make_unique<TipContent>();
    tip->setSize (w, h);
    juce::Label& label = tip->label;
    label.setText (step.text, juce::dontSendNotification);
    label.setLookAndFeel (lookAndFeel.get());
    label.setBorderSize ({ 5, 5, 5, 5 });
    label.setMinimumHorizontalScale (0.9f);
    label.setFont (juce::Font (15.0f));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::topLeft);
    label.setBounds (0, 0, w, h);
    tip->addAndMakeVisible (label);
    content = std::move (tip);

    // The target is a plain pointer, so it must still exist when its step comes up.
    const juce::Component* target = step.target != nullptr ? step.target : main;
    // A component's bounds are relative to its parent, so they are converted from there: a target
    // at (10, 20) in a panel at (100, 50) of the main component gives (110, 70).
    const auto area = main->getLocalArea (target->getParentComponent() != nullptr ? target->getParentComponent() : main,
                                          target == main ? main->getLocalBounds() : target->getBounds());
    bubble = std::make_unique<SxWizardCallOutBox> (*content, area, main, step.vertical);
    SxComponent::setOwnedElsewhere (*bubble);   // the controller's, though it hangs in the main component
    bubble->fillAlpha = 1.0f;
    bubble->dismissListener = this;
    bubble->reposition();
    bubble->setVisible (true);
    if (host != nullptr)
        host->beginModalOverlay (*bubble, false);
}

void SxPopupWizardController::controlChanged (juce::Component* component)
{
    // Showing the next step right here would destroy the bubble that is still reporting its
    // dismissal, so the timer puts it off.
    if (component != nullptr && component == bubble.get())
        startTimer (300);
}

void SxPopupWizardController::timerCallback()
{
    // The click that moved the tour on may have opened a menu (or a dialog) from the
    // menu bar: the next bubble waits until it has closed, so that it never takes
    // the modal state over a menu, which would then neither take keys nor close.
    if (juce::Component::getCurrentlyModalComponent() != nullptr)
        return;
    // JUCE timers repeat, which is what retries the check above every 300 ms. It must stop before
    // the call, which may delete this object.
    stopTimer();
    showNextStep();
}
