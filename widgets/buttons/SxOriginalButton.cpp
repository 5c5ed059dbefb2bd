/*
 * Forwards an enabled button's press, release and leave to the widget host once the framework's
 * handler has run. held is updated before the host is called, so the receiver sees the new state.
 * A leave is reported only between a press and its release; plain hovering out stays silent.
 */
#include "widgets/buttons/SxOriginalButton.h"
#include "widgets/base/SxComponent.h"

#include "widgets/base/SxWidgetHost.h"

namespace
{
    void reportToMain (juce::Component* button)
    {
        if (auto* host = getWidgetHost())
            host->controlChanged (button);
    }
}

SxOriginalButton::SxOriginalButton (const juce::String& name)
{
    setName (name);
}

void SxOriginalButton::mouseDown (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseDown (e);
    if (isEnabled())
    {
        held = true;
        reportToMain (this);
    }
}

void SxOriginalButton::mouseUp (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseUp (e);
    if (isEnabled())
    {
        held = false;
        reportToMain (this);
    }
}

void SxOriginalButton::mouseExit (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseExit (e);
    if (held && isEnabled())
        reportToMain (this);
}

SxOriginalButton::~SxOriginalButton()
{
    SxComponent::deleteOwnedChildren (*this);
}
