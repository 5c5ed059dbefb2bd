#pragma once

#include "app/shell/document/SxUndo.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The rendered pictures of the layer stack's last few states, each kept under the
    stack's settings in the form an undo snapshot holds them. Undo and redo show the
    picture of the state they restore at once, instead of the painting before it
    behind the busy indicator until the stack has rendered again: the same settings
    and photo give the same pixels, so the render that still follows changes nothing
    a person sees. The pictures belong to one working image: the owner forgets them
    when it changes. Message thread only. */
class StackPictureCache
{
public:
    /** One picture for each state the undo history can reach, and the current one. */
    static constexpr int kCapacity = SxUndo::kCapacity + 1;

    /** The key of a stack state: its snapshot without the entries that only say
        which layer the change was made to and which layer is selected. */
    static juce::String keyOf (const SxPropertySet& snapshot);

    /** Keeps a copy of the picture under the key, as the newest; the oldest goes
        when all places are taken. */
    void remember (const juce::String& key, const SxImageRgbaBytes& picture);

    /** The picture kept under the key (shared, so that forgetting it leaves it to
        whoever shows it), or null. */
    SxRef<SxImageRgbaBytes> find (const juce::String& key) const;

    /** Forgets every picture. */
    void clear() noexcept                 { entries.clear(); }

    int size() const noexcept             { return (int) entries.size(); }

private:
    struct Entry
    {
        juce::String key;
        SxRef<SxImageRgbaBytes> picture;
    };
    std::vector<Entry> entries;   ///< oldest first
};
