/*
 * Passes ellipse edits on to the layer; a layer without an owner updates its controls but records
 * no undo.
 */
#include "layers/effect/EffectEllipseEdits.h"

#include "layers/Layer.h"
#include "layers/LayerCallback.h"

void EffectEllipseEdits::ellipsesChanged()
{
    layer.updateControls();
    if (layer.getOwner() != nullptr)
        layer.getOwner()->pushUndoState();
}

void EffectEllipseEdits::deselectAll() noexcept
{
    for (auto& e : ellipses)
        e.selected = false;
}
