#pragma once

#include "layers/RenderRequest.h"

#include <juce_core/juce_core.h>

class AgedPaint;

/** The one process-wide worker that composites the upper rows of an aged-paint
    region while the rendering thread composites the lower rows. The caller starts
    it for one rectangle and joins it before the output is used. */
class AgedGenerateThread : public juce::Thread
{
public:
    /** A stopped worker named "AgedGenerateThread". */
    AgedGenerateThread();
    /** Joins the worker. */
    ~AgedGenerateThread() override;

    /** Starts compositing the rows for the layer (joins any earlier work first). */
    void startRows (AgedPaint& layer, const RenderRequest& request, const PixelRect& rows);
    /** Waits until the current rows are done (no time-out: the work is bounded). */
    void join();
    /** Joins the worker when it works for the layer (a layer going away). */
    void forgetLayer (const AgedPaint& layer);
    /** Runs AgedPaint::compositeRows for the stored rows. */
    void run() override;

private:
    AgedPaint* owner = nullptr;
    PixelRect rows;
    RenderRequest request;

    JUCE_DECLARE_NON_COPYABLE (AgedGenerateThread)
};

/** The process-wide worker, created on first use. */
AgedGenerateThread& getAgedWorker();

/** Stops, joins and deletes the process-wide worker (program shutdown). */
void shutdownAgedWorker();

/** Joins the process-wide worker when one exists and works for the layer. */
void releaseAgedWorkerFor (const AgedPaint& layer);
