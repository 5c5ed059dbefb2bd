#pragma once

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "widgets/panels/ThreadedActivityWindow.h"

class GenericAppComponent;
class LayerManager;
class StaticImageLayer;

/** The full-size render before saving or applying: composites the stack at the
    photo's size and maps the layers' edits back to the working size. The layers'
    working-size pictures are made again afterwards by the render cycle. */
class RenderHiResActivityThread : public ThreadedActivityWindow
{
public:
    RenderHiResActivityThread();
    ~RenderHiResActivityThread() override;

    void run() override;

    LayerManager* layerManager = nullptr;
    StaticImageLayer* baseLayer = nullptr;
    SxImageRgbaBytes* workingImage = nullptr;

    /** The full-size composite (owned), null when nothing rendered. */
    SxRef<SxImageRgbaBytes> result;
};
