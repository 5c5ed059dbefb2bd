/*
 * Keeps the entries in a vector in order of arrival. A stack is moved in by keep and moved out by
 * take, so it has one owner at a time.
 */
#include "app/shell/KeptLayerStacks.h"

#include "layers/Layer.h"

#include <algorithm>

void KeptLayerStacks::keep (const juce::String& key, Stack stack)
{
    entries.erase (std::remove_if (entries.begin(), entries.end(), [&key] (const Entry& e) { return e.key == key; }),
                   entries.end());
    // Runs after the same-key entry has gone, so replacing a state pushes out no other: with A and
    // B kept, keeping B again leaves A.
    while ((int) entries.size() >= kCapacity)
        entries.erase (entries.begin());
    entries.push_back ({ key, std::move (stack) });
}

bool KeptLayerStacks::holds (const juce::String& key) const
{
    return std::any_of (entries.begin(), entries.end(), [&key] (const Entry& e) { return e.key == key; });
}

KeptLayerStacks::Stack KeptLayerStacks::take (const juce::String& key)
{
    const auto found = std::find_if (entries.begin(), entries.end(), [&key] (const Entry& e) { return e.key == key; });
    if (found == entries.end())
        return {};
    Stack stack = std::move (found->stack);
    entries.erase (found);
    return stack;
}
