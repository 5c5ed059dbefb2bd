/*
 * Places a glow behind a button that is looked up anew on each show() or reposition(). show()
 * makes the glow once, lays it out through position() and starts it. The glow's onTargetMoved
 * leads back through reposition() to position(), or on to hide() once the button is there but
 * cannot be seen.
 */
#include "app/shell/RandomizeHint.h"

#include "widgets/buttons/SxRoundRectangleButton.h"

RandomizeHint::RandomizeHint (juce::Component& parentToUse, juce::MultiTimer& timersToUse, int timerIdToUse,
                              std::function<juce::Button*()> buttonToUse)
    : parent (parentToUse), timers (timersToUse), timerId (timerIdToUse), button (std::move (buttonToUse))
{
}

RandomizeHint::~RandomizeHint() = default;

bool RandomizeHint::canBeSeen (const juce::Component* button) noexcept
{
    return button != nullptr && button->isVisible() && button->getAlpha() > 0.0f;
}

bool RandomizeHint::isShown() const noexcept
{
    return glow != nullptr && glow->isVisible() && glow->getAlpha() > 0.0f;
}

void RandomizeHint::show()
{
    juce::Button* target = button != nullptr ? button() : nullptr;
    if (! canBeSeen (target))
        return;
    if (glow == nullptr)
    {
        glow = std::make_unique<SxGlobalRandomizeHintGlow>();
        glow->onTargetMoved = [this] { reposition(); };
        parent.addChildComponent (*glow);
    }
    position (target);
    glow->toBehind (target);
    glow->start (*target);
}

void RandomizeHint::hide()
{
    // Stopped even without a glow, so a hint still waiting for its first show is cancelled too.
    timers.stopTimer (timerId);
    if (glow != nullptr)
        glow->stop();
}

void RandomizeHint::reposition()
{
    if (! position (button != nullptr ? button() : nullptr))
        hide();
}

bool RandomizeHint::position (juce::Button* target)
{
    // True before the first show keeps reposition() from calling hide(), which would stop the
    // pending timer.
    if (glow == nullptr || target == nullptr)
        return true;
    if (! canBeSeen (target))
        return false;
    // The button's bounds are relative to its own parent, so they are converted first; a 100 x 40
    // button gets a 124 x 64 glow.
    const auto area = parent.getLocalArea (target->getParentComponent(), target->getBounds());
    glow->setBounds (area.expanded (12));
    auto* round = dynamic_cast<SxRoundRectangleButton*> (target);
    glow->cornerRadius = round != nullptr ? (float) round->cornerRadius : 8.0f;
    glow->toBehind (target);
    return true;
}
