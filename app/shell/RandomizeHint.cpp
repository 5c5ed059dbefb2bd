#include "app/shell/RandomizeHint.h"

#include "widgets/buttons/SxRoundRectangleButton.h"

RandomizeHint::RandomizeHint (juce::Component& parentToUse, std::function<void()> onMoved)
    : parent (parentToUse), onButtonMoved (std::move (onMoved))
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

void RandomizeHint::show (juce::Button* button)
{
    if (! canBeSeen (button))
        return;
    if (glow == nullptr)
    {
        glow = std::make_unique<SxGlobalRandomizeHintGlow>();
        glow->onTargetMoved = [this] { if (onButtonMoved) onButtonMoved(); };
        parent.addChildComponent (*glow);
    }
    position (button);
    glow->toBehind (button);
    glow->start (*button);
}

void RandomizeHint::stop()
{
    if (glow != nullptr)
        glow->stop();
}

bool RandomizeHint::position (juce::Button* button)
{
    if (glow == nullptr || button == nullptr)
        return true;
    if (! canBeSeen (button))
        return false;
    const auto area = parent.getLocalArea (button->getParentComponent(), button->getBounds());
    glow->setBounds (area.expanded (12));
    auto* round = dynamic_cast<SxRoundRectangleButton*> (button);
    glow->cornerRadius = round != nullptr ? (float) round->cornerRadius : 8.0f;
    glow->toBehind (button);
    return true;
}
