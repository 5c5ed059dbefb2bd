/*
 * Holds snapshots in a fixed array, where current marks the state in use and top the newest one
 * stepForward can reach.
 */
#include "app/shell/document/SxUndo.h"

SxUndo::SxUndo() = default;
SxUndo::~SxUndo() = default;

void SxUndo::reset()
{
    for (auto& s : snapshots)
        s.clear();
    current = top = -1;
}

void SxUndo::push (const SxPropertySet& snapshot)
{
    if (++current > kCapacity - 1)
    {
        current = kCapacity - 1;
        // When full, the oldest snapshot drops out.
        for (int i = 0; i < kCapacity - 1; ++i)
            snapshots[(size_t) i] = snapshots[(size_t) i + 1];
    }
    // Pushing after a step back gives up the later snapshots.
    top = current;
    snapshots[(size_t) current] = snapshot;
}

const SxPropertySet* SxUndo::stepBack()
{
    if (--current < 0)
    {
        current = 0;
        return nullptr;
    }
    return &snapshots[(size_t) current];
}

const SxPropertySet* SxUndo::stepForward()
{
    current = juce::jmin (current + 1, kCapacity - 1);
    if (current > top)
    {
        current = top;
        return nullptr;
    }
    return &snapshots[(size_t) current];
}
