#pragma once

#include "layers/LayerHost.h"

class GenericAppComponent;

/** The services the layers reach through their host, as the main component
    installs them: region renders (its render cycle), the layer limit, the canvas
    view's zoom, the reference canvas brush sizes are scaled to and the window's
    pan tool (a layer hands the canvas back to it when its own tool is done).
    Owned by the main component. Message thread. */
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
    LayerTool* getPanTool() override;

private:
    GenericAppComponent& owner;
};
