#pragma once

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "layers/Layer.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>


/** The layers above the base of the last few stack states that a whole change of the
    stack replaced (Randomize, an undo or redo to another state), kept as they were
    with everything they had rendered and the picture they made, under the state's
    key (StackPictureCache::keyOf; the kept layers keep their own selection). Undo and redo to such a state put its layers back instead of loading
    and rendering new ones. The layers belong to one working image: the owner forgets them when it
    changes, and before the stack's owner goes. Message thread only. */
class KeptLayerStacks
{
public:
    /** Two states: the one before the last whole change, and the one an undo left. */
    static constexpr int kCapacity = 2;

    /** One state's layers above the base (bottom first) and their picture. */
    struct Stack
    {
        std::vector<std::unique_ptr<Layer>> layers;
        SxRef<SxImageRgbaBytes> picture;
    };

    KeptLayerStacks() = default;
    ~KeptLayerStacks() = default;

    /** Keeps the state under the key as the newest; a state kept under the same key
        before, and the oldest when all places are taken, go. */
    void keep (const juce::String& key, Stack stack);

    /** Whether a state is kept under the key. */
    bool holds (const juce::String& key) const;

    /** Hands the state kept under the key over and forgets it; empty when none is. */
    Stack take (const juce::String& key);

    /** Deletes every kept layer. */
    void clear() noexcept                 { entries.clear(); }

    int size() const noexcept             { return (int) entries.size(); }

private:
    struct Entry
    {
        juce::String key;
        Stack stack;
    };
    std::vector<Entry> entries;   ///< oldest first

    JUCE_DECLARE_NON_COPYABLE (KeptLayerStacks)
};
