/*
 * Enters the modal state on construction and leaves it on a blocked click, through the widget host
 * if one is installed at that moment, otherwise through the framework.
 */
#include "widgets/base/SxInputCloseComponent.h"

#include "widgets/base/SxWidgetHost.h"

SxInputCloseComponent::SxInputCloseComponent (const juce::String& name)
    : SxComponent (name)
{
    if (auto* host = getWidgetHost())
        host->beginModalOverlay (*this, false);
    else
        enterModalState (false, nullptr, false);
}

void SxInputCloseComponent::modalInputHook()
{
    if (auto* host = getWidgetHost())
        host->endModalOverlay (this);
    else
        exitModalState (1);

    if (modalInputListener != nullptr)
        modalInputListener->modalInputAttempted (this);

    // Comes last because the listener is still given this pointer.
    deleteWhenIdle (this);
}
