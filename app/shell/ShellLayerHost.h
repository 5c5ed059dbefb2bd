#pragma once

#include "layers/LayerHost.h"

class GenericAppComponent;

/** The services the layers reach through their host, as the main component
    installs them: region renders (its render cycle), the layer limit, the canvas
    view's zoom and the reference canvas brush sizes are scaled to. The pan tool
    stays the interface's default. Owned by the main component. Message thread. */
class ShellLayerHost : public LayerHost
{
public:
    explicit ShellLayerHost (GenericAppComponent& owner);
    ~ShellLayerHost() override;

    void renderRegion (const PixelRect& rect, bool interactive) override;
    int getMaxLayerCount() override;
    /** The canvas view's zoom; 1 without a view. */
    float getCanvasZoom() const override;
    PixelRect getBrushReferenceBounds() const override;

private:
    GenericAppComponent& owner;
};
