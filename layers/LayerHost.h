#pragma once

#include "core/geometry/PixelRect.h"

class LayerTool;

/** The application-wide services the layers reach through the main component:
    region renders, the pan tool, the current tool and the layer limit. The application installs
    its implementation once (setLayerHost); without one, render requests are
    dropped and the built-in limit applies. */
class LayerHost
{
public:
    /** The most effect layers a document holds above the base in this program. */
    static constexpr int kDefaultMaxLayerCount = 10;

    /** Not deleted through this interface by the layers. */
    virtual ~LayerHost() = default;

    /** Composites the stack inside the rectangle and repaints the document. */
    virtual void renderRegion (const PixelRect& rect, bool interactive) = 0;

    /** The application's pan tool (not owned); null by default. */
    virtual LayerTool* getPanTool()                  { return nullptr; }

    /** The most effect layers a document may hold above the base; -1 = no limit. */
    virtual int getMaxLayerCount()                   { return kDefaultMaxLayerCount; }

    /** The canvas view's zoom (view pixels per image pixel); 1 by default. */
    virtual float getCanvasZoom() const              { return 1.0f; }

    /** The reference canvas that brush sizes are scaled to (inclusive bounds). */
    virtual PixelRect getBrushReferenceBounds() const { return kDefaultBrushReferenceBounds; }

    /** Makes the tool the canvas's current one (null: none); nothing by default. */
    virtual void selectTool (LayerTool*)             {}

    /** Whether the window is in one of its touch modes (two-finger pinches on the
        canvas); false by default. */
    virtual bool isInTouchMode() const               { return false; }

    /** The reference canvas of the program: 1500 x 1500. */
    static constexpr PixelRect kDefaultBrushReferenceBounds { 0.0f, 0.0f, 1500.0f, 1500.0f };
};

/** Installs the application's host (null uninstalls it). The caller keeps ownership. */
void setLayerHost (LayerHost* host);

/** The installed host, or null. */
LayerHost* getLayerHost();

/** The layer limit of the installed host, or LayerHost::kDefaultMaxLayerCount. */
int getMaxLayerCount();

/** The brush reference bounds of the installed host, or LayerHost::kDefaultBrushReferenceBounds. */
PixelRect getBrushReferenceBounds();
