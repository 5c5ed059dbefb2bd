#include "app/shell/document/DocumentHistory.h"

#include "app/shell/GenericAppComponent.h"
#include "app/shell/RenderCycle.h"
#include "layers/Layer.h"

DocumentHistory::DocumentHistory (GenericAppComponent& ownerToUse) : owner (ownerToUse)
{
}

void DocumentHistory::restart()
{
    steps.reset();
    changeCount = changeCountAtSave = 0;
}

void DocumentHistory::record (const SxPropertySet& snapshot)
{
    steps.push (snapshot);
    ++changeCount;
}

void DocumentHistory::undo()
{
    restoreStep (steps.stepBack());
}

void DocumentHistory::redo()
{
    restoreStep (steps.stepForward());
}

void DocumentHistory::restoreStep (const SxPropertySet* snapshot)
{
    if (snapshot == nullptr)
        return;
    // The layers of the state, when they were kept rendered, come back with its
    // painting and nothing renders. Else the painting, when it is known, shows at
    // once; the stack still renders it (without the busy indicator) for the changes
    // that follow.
    RenderCycle& renderCycle = owner.getRenderCycle();
    if (reinstate (*snapshot))
    {
        ++changeCount;
        return;
    }
    const bool known = renderCycle.takeKnownPicture (*snapshot);
    restore (*snapshot);
    if (known)
        renderCycle.showKnownPicture();
    ++changeCount;
}

bool DocumentHistory::reinstate (const SxPropertySet& snapshot)
{
    if (owner.getLayerManager() == nullptr)
        return false;
    const bool hadKeyboardFocus = owner.hasKeyboardFocus (true);
    if (! owner.getRenderCycle().reinstateKeptLayers (snapshot))
        return false;
    owner.refreshLayerPanel();
    owner.showSelectedLayerPages();
    auto* document = owner.getDocument();
    if (hadKeyboardFocus && ! owner.hasKeyboardFocus (true) && document != nullptr && document->isShowing())
        document->grabKeyboardFocus();
    return true;
}

void DocumentHistory::restore (const SxPropertySet& snapshot)
{
    LayerManager* stack = owner.getLayerManager();
    SxPropertySet copy (snapshot);
    if (stack == nullptr || copy.getAllProperties().size() == 0)
        return;
    // The control that had the keys (the slider just moved) goes with its page; the
    // keys then went to the window above the main component, and the next Undo or
    // Redo key did nothing. They come back to the canvas.
    const bool hadKeyboardFocus = owner.hasKeyboardFocus (true);
    owner.selectTool (nullptr);
    for (Layer* layer : stack->getLayers())
        if (layer != stack->getLayers().front())
            layer->destroyControls();
    LayerSaveOptions nested;
    nested.nestedChildSets = 1;
    stack->loadLayers (copy, &owner, &nested, true);
    owner.refreshLayerPanel();
    owner.showSelectedLayerPages();
    auto* document = owner.getDocument();
    if (hadKeyboardFocus && ! owner.hasKeyboardFocus (true) && document != nullptr && document->isShowing())
        document->grabKeyboardFocus();
}
