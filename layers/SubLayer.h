#pragma once

#include "layers/Layer.h"

/** A layer attached to another layer (its parent) instead of to the stack. A
    BEFORE sub-layer changes the parent's source image before the parent paints; an
    AFTER sub-layer changes the parent's painted image before it is blended over
    the image below. It is also the base class of the painting effects and the
    finishing layers, so any of them can be attached as a sub-layer. */
class SubLayer : public Layer
{
public:
    /** A sub-layer with the layer defaults. */
    SubLayer() = default;

    /** A message passed down by the parent's broadcastToSubLayers; empty here. */
    virtual void receiveBroadcast (int a, int b) {}

    /** Changes the parent's source image in place (stage BEFORE); empty here. */
    virtual void applyBefore (const RenderRequest& request, SxImageRgbaBytes* image) {}

    /** Changes the parent's painted image in place (stage AFTER); empty here. */
    virtual void applyAfter (const RenderRequest& request, SxImageRgbaBytes* image) {}

    /** A new default-constructed SubLayer. */
    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<SubLayer>(); }

    /** As Layer::requestRender. */
    void requestRender (const PixelRect* rect) override       { Layer::requestRender (rect); }
};
