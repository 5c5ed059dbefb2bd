/*
 * Runs the preferences panel through slide in, modal state, slide out and deletion. The animator
 * moves the panel, while the timer runs only during the slide out and marks it as closing.
 * Deletion while this object lives on goes through finishClosing, whether the timer or a new show
 * calls it.
 */
#include "app/shell/PreferencesPanel.h"

#include "app/shell/ModalOverlayHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/dialogs/SxPreferenceComponent.h"

PreferencesPanel::PreferencesPanel (juce::Component& parentToUse, ModalOverlayHost& overlaysToUse)
    : parent (parentToUse), overlays (overlaysToUse)
{
}

PreferencesPanel::~PreferencesPanel()
{
    stopTimer();
    animator.cancelAllAnimations (false);
    if (panel != nullptr && panel->isCurrentlyModal())
        panel->exitModalState (1);
    panel.reset();
}

bool PreferencesPanel::isMoving() const noexcept
{
    return panel != nullptr && animator.isAnimating (panel.get());
}

void PreferencesPanel::show()
{
    // close would only begin another slide and leave the old panel alive, so finishClosing removes
    // it at once.
    if (panel != nullptr)
        finishClosing();

    panel = std::make_unique<SxPreferenceComponent>();
    panel->setName ("preferenceDialog");
    panel->onDone = [this] { close(); };
    parent.addAndMakeVisible (panel.get(), -1);
    setRelativeBounds (*panel, "(parent.width / 2) - (width / 2), -236, left+450, top+235");

    const auto from = panel->getBounds();
    dropRelativeBounds (*panel);
    // From the starting y of -236 and height of 235 the target is -236 + 235 - 25 = -26.
    animator.animateComponent (panel.get(), from.withY (from.getY() + from.getHeight() - 25), 1.0f, kSlideMs, false,
                               0.5, 0.5, 10);
    overlays.beginModalOverlay (*panel, true);
}

void PreferencesPanel::close()
{
    // A Done click during either slide is dropped, so the timer isn't started again halfway.
    if (panel == nullptr || animator.isAnimating (panel.get()))
        return;
    dropRelativeBounds (*panel);
    const auto from = panel->getBounds();
    // From rest at -26 the target is -26 - 235 - 47 = -308, wholly above the parent's top edge.
    animator.animateComponent (panel.get(), from.withY (from.getY() - from.getHeight() - 47), 1.0f, kSlideMs, false,
                               0.5, 0.5, 9);
    // Deletion waits for the timer also because the panel's own onDone calls close: deleting here
    // would destroy the callback while it runs.
    startTimer (kSlideMs);
}

void PreferencesPanel::finishClosing()
{
    // A JUCE timer repeats until stopped, so this makes the closing happen once.
    stopTimer();
    if (panel == nullptr)
        return;
    animator.cancelAnimation (panel.get(), false);
    // The overlay host needs the living panel, so its modal state ends before the panel is removed
    // and deleted.
    overlays.endModalOverlay (panel.get());
    parent.removeChildComponent (panel.get());
    panel.reset();   // the panel deletes its children with it
}
