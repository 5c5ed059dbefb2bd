#include "widgets/base/SxComponent.h"

namespace
{
    const juce::Identifier ownedElsewhereProperty ("sxOwnedElsewhere");
}

SxComponent::SxComponent (const juce::String& name)
    : juce::Component (name)
{
}

SxComponent::~SxComponent()
{
    deleteOwnedChildren (*this);
}

void SxComponent::inputAttemptWhenModal()
{
    juce::Component::inputAttemptWhenModal();
    modalInputHook();
}

void SxComponent::modalInputHook()
{
    if (modalInputListener != nullptr)
        modalInputListener->modalInputAttempted (this);
}

void SxComponent::setOwnedElsewhere (juce::Component& component, bool ownedElsewhere)
{
    if (ownedElsewhere)
        component.getProperties().set (ownedElsewhereProperty, true);
    else
        component.getProperties().remove (ownedElsewhereProperty);
}

bool SxComponent::isOwnedElsewhere (const juce::Component& component)
{
    return component.getProperties().contains (ownedElsewhereProperty);
}

void SxComponent::deleteOwnedChildren (juce::Component& parent)
{
    while (parent.getNumChildComponents() > 0)
    {
        auto* child = parent.getChildComponent (parent.getNumChildComponents() - 1);
        parent.removeChildComponent (child);
        if (! isOwnedElsewhere (*child))
            delete child;
    }
}

void SxComponent::deleteWhenIdle (juce::Component* component)
{
    if (component == nullptr)
        return;

    component->setVisible (false);
    if (auto* parent = component->getParentComponent())
        parent->removeChildComponent (component);

    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (component)]
                                     {
                                         delete safe.getComponent();
                                     });
}
