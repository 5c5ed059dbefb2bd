#pragma once

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "widgets/panels/ThreadedActivityWindow.h"

class GenericAppComponent;
class LayerManager;
class StaticImageLayer;

/** The full-size render before saving or applying: composites the stack at the
    photo's size, maps the layers' edits back to the working size and, when asked,
    renders the preview again. */
class RenderHiResActivityThread : public ThreadedActivityWindow
{
public:
    RenderHiResActivityThread();
    ~RenderHiResActivityThread() override;

    void run() override;

    LayerManager* layerManager = nullptr;
    StaticImageLayer* baseLayer = nullptr;
    SxImageRgbaBytes* workingImage = nullptr;
    bool rendersPreviewAfterwards = true;

    /** The full-size composite (owned copy), null when nothing rendered. */
    SxRef<SxImageRgbaBytes> result;
    /** The new preview composite (owned by a layer). */
    SxImageRgbaBytes* preview = nullptr;
};
