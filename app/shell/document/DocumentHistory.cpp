#include "app/shell/document/DocumentHistory.h"

#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "app/shell/LatencyTrace.h"
#include "app/shell/RenderCycle.h"
#include "layers/Layer.h"

DocumentHistory::DocumentHistory (LayerCallback& layersToUse, RenderCycle& renderCycleToUse, juce::Component& keyboardScopeToUse,
                                  DocumentHistoryServices servicesToUse)
    : layers (layersToUse), renderCycle (renderCycleToUse), keyboardScope (keyboardScopeToUse),
      services (std::move (servicesToUse))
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
    LatencyTrace::mark ("undo begin");
    if (layers.getWorkingImage() == nullptr)
        return;
    restoreStep (steps.stepBack());
}

void DocumentHistory::redo()
{
    LatencyTrace::mark ("redo begin");
    if (layers.getWorkingImage() == nullptr)
        return;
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
    if (services.stack == nullptr || services.stack() == nullptr)
        return false;
    const bool hadKeyboardFocus = keyboardScope.hasKeyboardFocus (true);
    if (! renderCycle.reinstateKeptLayers (snapshot))
        return false;
    layersRestoredWithKeys (hadKeyboardFocus);
    return true;
}

void DocumentHistory::restore (const SxPropertySet& snapshot)
{
    LayerManager* stack = services.stack != nullptr ? services.stack() : nullptr;
    SxPropertySet copy (snapshot);
    if (stack == nullptr || copy.getAllProperties().size() == 0)
        return;
    // The control that had the keys (the slider just moved) goes with its page; the
    // keys then went to the window above the main component, and the next Undo or
    // Redo key did nothing. They come back to the canvas.
    const bool hadKeyboardFocus = keyboardScope.hasKeyboardFocus (true);
    layers.selectTool (nullptr);
    for (Layer* layer : stack->getLayers())
        if (layer != stack->getLayers().front())
            layer->destroyControls();
    LayerSaveOptions nested;
    nested.nestedChildSets = 1;
    stack->loadLayers (copy, &layers, &nested, true);
    layersRestoredWithKeys (hadKeyboardFocus);
}

void DocumentHistory::layersRestoredWithKeys (bool hadKeyboardFocus)
{
    if (services.layersRestored != nullptr)
        services.layersRestored();
    auto* view = services.canvasView != nullptr ? services.canvasView() : nullptr;
    if (hadKeyboardFocus && ! keyboardScope.hasKeyboardFocus (true) && view != nullptr && view->isShowing())
        view->grabKeyboardFocus();
}
