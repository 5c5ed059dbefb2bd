#pragma once

#include "core/geometry/PixelRect.h"

class Layer;

/** What the layer stack asks of its owner (the main component, or the
    preset-thumbnail renderer). */
class LayerManagerCallback
{
public:
    /** Owners are not deleted through this interface by the stack. */
    virtual ~LayerManagerCallback() = default;

    /** Starts a render of the region (null = whole image); showBusy lets the owner
        show its busy indicator. */
    virtual void renderNeeded (bool showBusy, const PixelRect* region) = 0;

    /** As renderNeeded unless the owner redraws only on demand. */
    virtual void autoRenderNeeded() {}

    /** The render scale: max(width, height) / 1024 of the working image. */
    virtual float getRenderScale()                { return 1.0f; }

    /** The selection of the stack changed. */
    virtual void selectionChanged() {}

    /** Layers are about to be added, removed, moved or reloaded: a render on another
        thread that reads the stack must end before this returns. */
    virtual void stackWillChange() {}

    /** The composite is about to take the visible layer at the position (0 = the
        base), rendering it when it is stale. Called on the thread that composites, outside
        every lock; an owner still preparing what that layer reads waits here. */
    virtual void layerWillRender (const Layer& layer, int index) {}
};
