#pragma once

#include "layers/LayerHost.h"

#include <functional>

/** The services the layers' host answers with, each a call made when a layer asks:
    region renders (the render cycle's), the layer limit, the canvas view's zoom, the
    reference canvas brush sizes are scaled to, the window's pan tool, the current
    tool and whether the window is in a touch mode. */
struct ShellLayerServices
{
    std::function<void (const PixelRect& rect, bool interactive)> renderRegion;
    std::function<int()> maxLayerCount;
    std::function<float()> canvasZoom;
    std::function<PixelRect()> brushReferenceBounds;
    std::function<LayerTool*()> panTool;
    std::function<void (LayerTool* tool)> selectTool;
    std::function<bool()> touchMode;
};

/** The services the layers reach through their host, as the main component
    installs them: region renders, the layer limit, the canvas view's zoom, the
    reference canvas brush sizes are scaled to and the window's pan tool (a layer
    hands the canvas back to it when its own tool is done). A service it was not
    given renders nothing or answers as LayerHost does by default.
    Owned by the main component. Message thread. */
class ShellLayerHost : public LayerHost
{
public:
    explicit ShellLayerHost (ShellLayerServices services);
    ~ShellLayerHost() override;

    void renderRegion (const PixelRect& rect, bool interactive) override;
    int getMaxLayerCount() override;
    /** The canvas view's zoom; 1 without a view. */
    float getCanvasZoom() const override;
    PixelRect getBrushReferenceBounds() const override;
    LayerTool* getPanTool() override;
    void selectTool (LayerTool* tool) override;
    bool isInTouchMode() const override;

private:
    ShellLayerServices services;
};
