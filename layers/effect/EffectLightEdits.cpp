/*
 * Forwards light tool events to the layer; the undo snapshot needs an owner, while a changed light
 * requests a render either way.
 */
#include "layers/effect/EffectLightEdits.h"

#include "layers/Layer.h"
#include "layers/LayerCallback.h"

void EffectLightEdits::lightChanged (SxLight*)
{
    layer.updateControls();
    if (layer.getOwner() != nullptr)
        layer.getOwner()->pushUndoState();
    layer.requestRender (nullptr);
}

void EffectLightEdits::lightSelected (SxLight*)
{
    layer.updateControls();
}

void EffectLightEdits::refreshLightControls()
{
    layer.updateControls();
}
