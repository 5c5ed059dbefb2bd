/*
 * Applies the toolkit's ownership rule and its delayed deletion. A dying component detaches its
 * children and deletes those without the owned-elsewhere mark. deleteWhenIdle puts a component in
 * a waiting list and also posts a message to delete it; whichever of the message and the shutdown
 * pass comes first does the work, and the safe pointers make the other do nothing.
 */
#include "widgets/base/SxComponent.h"

#include <algorithm>
#include <vector>

namespace
{
    const juce::Identifier ownedElsewhereProperty ("sxOwnedElsewhere");

    /** The components handed to deleteWhenIdle whose deletion has not run. A posted
        deletion still queued when the message loop ends is never delivered, so the
        framework's shutdown deletes this list, and what it holds, before the
        framework's own objects go. */
    class IdleDeletions : private juce::DeletedAtShutdown
    {
    public:
        ~IdleDeletions() override
        {
            // The list is emptied while instance still points here, because the static function
            // does nothing when instance is null and a destructor calling deleteWhenIdle must
            // reach this same list.
            SxComponent::deleteComponentsWaitingForIdle();
            instance = nullptr;
        }

        static IdleDeletions& get()
        {
            if (instance == nullptr)
                instance = new IdleDeletions();
            return *instance;
        }

        static IdleDeletions* instance;
        std::vector<juce::Component::SafePointer<juce::Component>> waiting;
    };

    IdleDeletions* IdleDeletions::instance = nullptr;
}

SxComponent::SxComponent (const juce::String& name)
    : juce::Component (name)
{
}

SxComponent::~SxComponent()
{
    // The subclass part is already destroyed here, so a child's destructor must not use members of
    // its parent's subclass.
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
    // Only the presence of the property counts, which is why unmarking removes it instead of
    // storing false.
    return component.getProperties().contains (ownedElsewhereProperty);
}

void SxComponent::deleteOwnedChildren (juce::Component& parent)
{
    while (parent.getNumChildComponents() > 0)
    {
        // The count and the last child are read afresh on each pass, so a child's destructor may
        // itself remove siblings.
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

    auto& waiting = IdleDeletions::get().waiting;
    waiting.erase (std::remove_if (waiting.begin(), waiting.end(), [] (const auto& c) { return c == nullptr; }),
                   waiting.end());   // those deleted on their turn
    waiting.emplace_back (component);

    // The message holds a safe pointer, so a component handed over twice, or deleted by its owner
    // meanwhile, is not deleted again.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (component)]
                                     {
                                         delete safe.getComponent();
                                     });
}

int SxComponent::deleteComponentsWaitingForIdle()
{
    int deleted = 0;
    while (IdleDeletions::instance != nullptr && ! IdleDeletions::instance->waiting.empty())
    {
        // Moving the list out keeps this iteration valid when a destructor hands over another
        // component, which the outer loop then picks up. If deleting one entry destroys a second,
        // the second is null by its turn and is not counted.
        const auto waiting = std::move (IdleDeletions::instance->waiting);
        IdleDeletions::instance->waiting.clear();
        for (const auto& component : waiting)
            if (auto* c = component.getComponent())
            {
                delete c;
                ++deleted;
            }
    }
    return deleted;
}
