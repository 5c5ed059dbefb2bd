/*
 * Walks a component tree and reloads the bound widgets found in it. The tree is first flattened
 * into a list, and the updates then run from that list, so they may change the tree safely for the
 * walk.
 */
#include "widgets/base/SxUIComponent.h"

namespace
{
    void collectInto (juce::Component& root, std::vector<juce::Component*>& out)
    {
        const int count = root.getNumChildComponents();
        for (int i = count; --i >= 0;)
            out.push_back (root.getChildComponent (i));
        // A second loop is needed so that all siblings precede their descendants: children A and
        // B, where A holds a1 and a2, give B, A, a2, a1.
        for (int i = count; --i >= 0;)
            collectInto (*root.getChildComponent (i), out);
    }
}

SxUIComponent::SxUIComponent (const juce::String& name)
    : SxComponent (name)
{
}

void SxUIComponent::update()
{
    updateDescendants (*this);
}

std::vector<juce::Component*> SxUIComponent::collectDescendants (juce::Component& root)
{
    std::vector<juce::Component*> out;
    collectInto (root, out);
    return out;
}

void SxUIComponent::updateDescendants (juce::Component& root)
{
    // Safe pointers turn null when an update deletes a later target. Components added during the
    // updates are not visited.
    std::vector<juce::Component::SafePointer<juce::Component>> targets;
    for (auto* c : collectDescendants (root))
        targets.emplace_back (c);

    for (auto& target : targets)
        if (auto* updatable = dynamic_cast<SxUpdateComponent*> (target.getComponent()))
            updatable->update();
}

//==============================================================================
SxPaintComponent::SxPaintComponent (const juce::String& name, SxPaintComponentCallback& callback)
    : SxComponent (name), paintCallback (callback)
{
}

void SxPaintComponent::paint (juce::Graphics& g)
{
    // The callback is held by reference, so it must outlive the last paint.
    paintCallback.paintComponent (this, g);
}
