#pragma once

#include "core/formats/SxPropertySet.h"

#include <array>

/** The document's short history of layer-stack snapshots: five places, the
    newest pushed on top; once full, the oldest falls off the bottom. Undo and
    redo move the current index within what was recorded. Message thread only. */
class SxUndo
{
public:
    SxUndo();
    virtual ~SxUndo();

    static constexpr int kCapacity = 5;

    /** Empties the history: every place empty, current and top -1. */
    void reset();

    /** Records a snapshot above the current one; whatever undos had left above it
        can no longer be reached. */
    void push (const SxPropertySet& snapshot);

    /** Steps back; the snapshot to restore, or null at the bottom (the index then
        stays at 0). */
    const SxPropertySet* stepBack();

    /** Steps forward; the snapshot to restore, or null at the top. */
    const SxPropertySet* stepForward();

    int getCurrentIndex() const noexcept   { return current; }
    int getTopIndex() const noexcept       { return top; }

private:
    std::array<SxPropertySet, kCapacity> snapshots;
    int current = -1, top = -1;
};
