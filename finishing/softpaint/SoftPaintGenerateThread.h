#pragma once

#include "layers/RenderRequest.h"

#include <juce_core/juce_core.h>

class OriginalLayer;

/** The one process-wide worker that composites the upper rows of a soft-paint
    region while the rendering thread composites the lower rows. The caller starts
    it for one region and joins it before using the output. */
class SoftPaintGenerateThread : public juce::Thread
{
public:
    /** A stopped worker named "SoftPaintGenerateThread". */
    SoftPaintGenerateThread();

    /** Joins the worker. */
    ~SoftPaintGenerateThread() override;

    /** Starts compositing the region for the layer (the worker must be idle). */
    void startRegion (OriginalLayer& layer, const RenderRequest& request, const PixelRect& region);

    /** Waits until the current region is done. */
    void join();

    /** Joins the worker when it is working for the layer (a layer going away). */
    void forgetLayer (const OriginalLayer& layer);

    /** Runs OriginalLayer::compositeRegion for the stored region. */
    void run() override;

private:
    OriginalLayer* layer = nullptr;
    RenderRequest request;
    PixelRect region;

    JUCE_DECLARE_NON_COPYABLE (SoftPaintGenerateThread)
};

/** The process-wide worker, created on first use. */
SoftPaintGenerateThread& getSoftPaintWorker();

/** Stops, joins and deletes the process-wide worker (program shutdown); a later
    getSoftPaintWorker makes a new one. */
void shutdownSoftPaintWorker();

/** Joins the process-wide worker, when one exists and works for the layer (the
    layer is going away). Creates no worker. */
void releaseSoftPaintWorkerFor (const OriginalLayer& layer);
