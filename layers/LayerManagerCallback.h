#pragma once

#include "core/geometry/PixelRect.h"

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
};
