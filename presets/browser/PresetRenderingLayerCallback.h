#pragma once

#include "layers/LayerCallback.h"
#include "layers/LayerManagerCallback.h"

class SxImageRgbaBytes;

/** Stands in for the application as the owner of layers rendered away from the
    document (preset thumbnails): hands out one image as the working and the
    original image and a render scale, and does nothing else (no repaint, no
    undo, no tool, no render requests). */
class PresetRenderingLayerCallback : public LayerCallback, public LayerManagerCallback
{
public:
    /** The image is not owned; the render scale is its longer side / 1024. */
    explicit PresetRenderingLayerCallback (SxImageRgbaBytes* image);

    SxImageRgbaBytes* getWorkingImage() override       { return image; }
    SxImageRgbaBytes* getOriginalImage() override      { return image; }
    float getRenderScale() override                    { return renderScale; }
    void repaintCanvas() override {}
    void pushUndoState() override {}
    void selectTool (LayerTool*) override {}
    void renderNeeded (bool, const PixelRect*) override {}

private:
    SxImageRgbaBytes* image;
    float renderScale;
};
