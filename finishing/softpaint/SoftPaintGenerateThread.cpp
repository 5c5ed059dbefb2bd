/*
 * Runs one region composite at a time on a single lazily created thread. startRegion stores the
 * layer, request and region, then starts the thread, whose run reads them without a lock; joining
 * before they are written is what keeps them stable. The mutex guards only the worker pointer, not
 * the work itself.
 */
#include "finishing/softpaint/SoftPaintGenerateThread.h"

#include "finishing/softpaint/OriginalLayer.h"

#include <memory>
#include <mutex>

namespace
{
    std::mutex workerMutex;
    std::unique_ptr<SoftPaintGenerateThread> worker;
}

SoftPaintGenerateThread::SoftPaintGenerateThread() : juce::Thread ("SoftPaintGenerateThread") {}

SoftPaintGenerateThread::~SoftPaintGenerateThread()
{
    join();
}

void SoftPaintGenerateThread::startRegion (OriginalLayer& newLayer, const RenderRequest& newRequest, const PixelRect& newRegion)
{
    join();
    layer = &newLayer;
    request = newRequest;
    region = newRegion;
    startThread();
}

void SoftPaintGenerateThread::join()
{
    // The work is short and finite: wait for it to end, never abandon it.
    waitForThreadToExit (-1);
}

void SoftPaintGenerateThread::forgetLayer (const OriginalLayer& oldLayer)
{
    // The pointer stays set after a region ends, so a match may be idle, and join then returns at
    // once.
    if (layer == &oldLayer)
    {
        join();
        layer = nullptr;
    }
}

void SoftPaintGenerateThread::run()
{
    if (layer != nullptr)
        layer->compositeRegion (request, region);
}

SoftPaintGenerateThread& getSoftPaintWorker()
{
    const std::lock_guard<std::mutex> lock (workerMutex);
    if (worker == nullptr)
        worker = std::make_unique<SoftPaintGenerateThread>();
    return *worker;
}

void shutdownSoftPaintWorker()
{
    const std::lock_guard<std::mutex> lock (workerMutex);
    // The destructor joins, so this waits for a running region while holding the mutex.
    worker.reset();
}

void releaseSoftPaintWorkerFor (const OriginalLayer& layer)
{
    const std::lock_guard<std::mutex> lock (workerMutex);
    if (worker != nullptr)
        worker->forgetLayer (layer);
}
