/*
 * Runs one band of a layer's composite on a shared thread. startRows stores the job and starts the
 * thread, run hands it to the layer, and join must return before the caller uses those rows. The
 * mutex guards the worker's creation and deletion, not the job fields.
 */
#include "finishing/aged/AgedGenerateThread.h"

#include "finishing/aged/AgedPaint.h"

#include <memory>
#include <mutex>

namespace
{
    std::mutex workerMutex;
    std::unique_ptr<AgedGenerateThread> worker;
}

AgedGenerateThread::AgedGenerateThread() : juce::Thread ("AgedGenerateThread") {}

AgedGenerateThread::~AgedGenerateThread()
{
    join();
}

void AgedGenerateThread::startRows (AgedPaint& newLayer, const RenderRequest& newRequest, const PixelRect& newRows)
{
    // run reads the stored fields without a lock, so they may change only after the earlier work
    // has ended.
    join();
    owner = &newLayer;
    request = newRequest;
    rows = newRows;
    startThread();
}

void AgedGenerateThread::join()
{
    // The work is short and finite: wait for it to end, never abandon it.
    waitForThreadToExit (-1);
}

void AgedGenerateThread::forgetLayer (const AgedPaint& oldLayer)
{
    if (owner == &oldLayer)
    {
        join();
        owner = nullptr;
    }
}

void AgedGenerateThread::run()
{
    if (owner != nullptr)
        owner->compositeRows (request, rows);
}

AgedGenerateThread& getAgedWorker()
{
    const std::lock_guard<std::mutex> lock (workerMutex);
    if (worker == nullptr)
        worker = std::make_unique<AgedGenerateThread>();
    return *worker;
}

void shutdownAgedWorker()
{
    const std::lock_guard<std::mutex> lock (workerMutex);
    worker.reset();
}

void releaseAgedWorkerFor (const AgedPaint& layer)
{
    const std::lock_guard<std::mutex> lock (workerMutex);
    if (worker != nullptr)
        worker->forgetLayer (layer);
}
