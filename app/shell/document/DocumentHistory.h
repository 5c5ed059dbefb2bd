#pragma once

#include "app/shell/document/SxUndo.h"

class GenericAppComponent;
class SxPropertySet;

/** The open document's history: the undo steps of the layer stack and the count of
    changes since the photo was opened, with the count at the last written save.
    Undo and redo reload the stack from the step they reach, showing its painting at
    once when the render cycle knows it. Owned by the main component. Message thread. */
class DocumentHistory
{
public:
    explicit DocumentHistory (GenericAppComponent& owner);

    /** A new photo: no steps, no changes. */
    void restart();

    /** Forgets the changes counted so far (the document as it is counts as saved). */
    void clearChanges() noexcept                              { changeCount = changeCountAtSave = 0; }

    /** Records the stack's snapshot as the newest step and counts a change. */
    void record (const SxPropertySet& snapshot);

    /** Steps back (forward) and reloads the stack from that step; nothing when
        there is none. Counts a change. */
    void undo();
    void redo();

    /** The steps. */
    const SxUndo& getSteps() const noexcept                   { return steps; }

    /** Changes counted since the photo was opened. */
    int getChangeCount() const noexcept                       { return changeCount; }
    /** A save wrote the document as it was at that count. */
    void markSaved (int savedChangeCount) noexcept            { changeCountAtSave = savedChangeCount; }
    /** Whether a change was counted since the last written save. */
    bool hasChangesSinceSave() const noexcept                 { return changeCount != changeCountAtSave; }

private:
    /** Restores the step (nothing when null) and counts the change. */
    void restoreStep (const SxPropertySet* snapshot);
    /** Puts the kept layers of the snapshot's state back; false when none are kept. */
    bool reinstate (const SxPropertySet& snapshot);
    /** Reloads the stack from the snapshot. */
    void restore (const SxPropertySet& snapshot);

    GenericAppComponent& owner;
    SxUndo steps;
    int changeCount = 0, changeCountAtSave = 0;

    JUCE_DECLARE_NON_COPYABLE (DocumentHistory)
};
