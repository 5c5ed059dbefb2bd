#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class Layer;

/** The layers above the base of the last few stack states that a whole change of the
    stack replaced (Randomize, an undo or redo to another state), kept as they were
    with everything they had rendered, under the state's key (StackPictureCache::keyOf).
    Undo and redo to such a state put its layers back instead of loading and rendering
    new ones. The layers belong to one working image: the owner forgets them when it
    changes, and before the stack's owner goes. Message thread only. */
class KeptLayerStacks
{
public:
    /** Two states: the one before the last whole change, and the one an undo left. */
    static constexpr int kCapacity = 2;

    KeptLayerStacks() = default;
    ~KeptLayerStacks() = default;

    /** Keeps the layers (bottom first) under the key as the newest state; a state kept
        under the same key before, and the oldest when all places are taken, go. */
    void keep (const juce::String& key, std::vector<std::unique_ptr<Layer>> layers);

    /** Whether layers are kept under the key. */
    bool holds (const juce::String& key) const;

    /** Hands the layers kept under the key over (bottom first) and forgets them;
        empty when none are kept. */
    std::vector<std::unique_ptr<Layer>> take (const juce::String& key);

    /** Deletes every kept layer. */
    void clear() noexcept                 { entries.clear(); }

    int size() const noexcept             { return (int) entries.size(); }

private:
    struct Entry
    {
        juce::String key;
        std::vector<std::unique_ptr<Layer>> layers;
    };
    std::vector<Entry> entries;   ///< oldest first

    JUCE_DECLARE_NON_COPYABLE (KeptLayerStacks)
};
