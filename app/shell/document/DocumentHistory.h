#pragma once

#include "app/shell/document/SxUndo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LayerCallback;
class LayerManager;
class RenderCycle;
class SxPropertySet;

/** What the history reaches of the document it belongs to. */
struct DocumentHistoryServices
{
    /** The layer stack the steps are snapshots of (null before there is one). */
    std::function<LayerManager*()> stack;
    /** The canvas view (null before there is one); it takes the keys back after a
        restore that took them from a control. */
    std::function<juce::Component*()> canvasView;
    /** After the stack was restored: the layer panel's rows and the selected
        layer's pages are built again. */
    std::function<void()> layersRestored;
};

/** The open document's history: the undo steps of the layer stack and the count of
    changes since the photo was opened, with the count at the last written save.
    Undo and redo reload the stack from the step they reach, showing its painting at
    once when the render cycle knows it. Owned by the main component. Message thread. */
class DocumentHistory
{
public:
    /** layers: the layers' owner (their working image, the tool, the callback a
        restored layer gets); renderCycle: the pictures and layers it keeps;
        keyboardScope: the component whose keys a restore keeps (the main
        component, children included). */
    DocumentHistory (LayerCallback& layers, RenderCycle& renderCycle, juce::Component& keyboardScope,
                     DocumentHistoryServices services);

    /** A new photo: no steps, no changes. */
    void restart();

    /** Forgets the changes counted so far (the document as it is counts as saved). */
    void clearChanges() noexcept                              { changeCount = changeCountAtSave = 0; }

    /** Records the stack's snapshot as the newest step and counts a change. */
    void record (const SxPropertySet& snapshot);

    /** Steps back (forward) and reloads the stack from that step; nothing when
        there is none or no photo is open. Counts a change. */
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
    /** The panel and pages after a restore; the canvas view takes the keys when
        the component had them before and lost them. */
    void layersRestoredWithKeys (bool hadKeyboardFocus);

    LayerCallback& layers;
    RenderCycle& renderCycle;
    juce::Component& keyboardScope;
    DocumentHistoryServices services;
    SxUndo steps;
    int changeCount = 0, changeCountAtSave = 0;

    JUCE_DECLARE_NON_COPYABLE (DocumentHistory)
};
