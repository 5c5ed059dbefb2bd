/*
 * Puts up a self-owned help card and takes it down again. The order in show matters: the card gets
 * its parent and bounds first, then the optional fade, then the flag is recorded and the modal
 * overlay begins. Clicks on the card or outside it lead to dismiss, which stops the fade, closes
 * the overlay and queues the deletion.
 */
#include "optional/ui/wizards/SxSingleWizardController.h"

#include "optional/ui/wizards/OneTimeSetting.h"
#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"

SxSingleWizardController* SxSingleWizardController::show (const juce::Image& picture, const juce::String& identifier,
                                                          const Options& options)
{
    const juce::String key = kSettingPrefix + identifier;
    auto* main = getMainAppComponent();
    if (main == nullptr || ! (options.force || OneTimeSetting::shouldOpen (key)))
        return nullptr;

    auto* card = new SxSingleWizardController (picture, options);
    main->addAndMakeVisible (card);
    setRelativeBounds (*card, boundsExpression (picture.getWidth() / 2, picture.getHeight() / 2, options));
    if (options.fadeIn)
    {
        card->setAlpha (0.0f);
        // The target is the card's current bounds, so only the alpha changes; the card must
        // already be laid out here.
        card->animator.animateComponent (card, card->getBounds(), 1.0f, kFadeInMs, false, 1.0, 1.0, 0);
        // The fade took the positioner away; the card keeps its expression for later resizes.
        setRelativeBounds (*card, getRelativeBoundsExpression (*card));
    }
    // Recorded on opening, not on dismissal, and for forced cards too.
    OneTimeSetting::markShown (key);
    if (auto* host = getWidgetHost())
        host->beginModalOverlay (*card, false);
    return card;
}

juce::String SxSingleWizardController::boundsExpression (int w, int h, const Options& options)
{
    juce::String e;
    e << "(parent.width / 2) - (" << w << " / 2 )";
    // With w = 200 and h = 100 in an 800 x 600 parent, the centred top is 250; with bottomOffset
    // 20 instead, the top is 480 and the card ends at 580.
    if (options.centred)
        e << " , (parent.height -" << h << ") / 2, left + " << w << " , top + " << h;
    else
        e << " , parent.height -" << (options.bottomOffset + h) << ", left + " << w << " , top + " << h;
    return e;
}

SxSingleWizardController::SxSingleWizardController (const juce::Image& p, const Options&)
    : juce::Component ("SxSingleWizardController"), picture (p)
{
}

SxSingleWizardController::~SxSingleWizardController()
{
    animator.cancelAllAnimations (false);
}

void SxSingleWizardController::paint (juce::Graphics& g)
{
    g.drawImage (picture, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void SxSingleWizardController::dismiss()
{
    // Deletion is deferred, so another click can still arrive before it happens.
    if (dismissed)
        return;
    dismissed = true;
    animator.cancelAllAnimations (true);
    if (auto* host = getWidgetHost())
        host->endModalOverlay (this);
    else if (isCurrentlyModal())
        exitModalState (0);
    SxComponent::deleteWhenIdle (this);
}
