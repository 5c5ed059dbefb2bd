/*
 * Lets one thread stop a composite on another before a chosen layer position, and records which
 * positions rendered. One mutex guards both the hold and the record.
 */
#include "app/shell/CompositeGate.h"

#include <juce_events/juce_events.h>

void CompositeGate::holdFrom (int position)
{
    const std::lock_guard<std::mutex> guard (lock);
    heldFrom = position;
}

void CompositeGate::release()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        heldFrom = -1;
    }
    released.notify_all();
}

bool CompositeGate::isHolding() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return heldFrom >= 0;
}

void CompositeGate::arrive (int position, bool rendersLayer)
{
    std::unique_lock<std::mutex> guard (lock);
    if (position == 0)
        rendered.clear();
    if (rendersLayer)
        rendered.push_back (position);
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        jassert (heldFrom < 0 || position < heldFrom);   // a hold is released before the message thread composites
        return;
    }
    // With a hold from 3, positions 0 to 2 pass and 3 waits. The condition is tested under the
    // lock, so a release just before the wait is not missed.
    released.wait (guard, [this, position] { return heldFrom < 0 || position < heldFrom; });
}

std::vector<int> CompositeGate::getRenderedPositions() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return rendered;
}
