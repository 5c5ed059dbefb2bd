/*
 * Shades the canvas texture on a worker thread and keeps the result while its key stays the same.
 * A render calls start, does other work, then calls finish before reading the shade; the pending
 * fields belong to the worker in between.
 */
#include "layers/effect/pipeline/CanvasShadeStage.h"

#include "layers/effect/pipeline/StageImages.h"

#include "core/raster/SxImageAlphaByte.h"
#include "shading/EmbossShading.h"

#include <system_error>

void CanvasShadeStage::start (SxRef<SxImageAlphaByte> canvas, const Key& key)
{
    join();
    const bool isCurrent = canvas != nullptr && canvasShade != nullptr && heldKey == key;
    if (isCurrent)
        return;
    // Cleared before shading, so that a shade that failed or was never finished does not pass as
    // current in the next start.
    heldKey = {};
    pendingKey = key;
    pendingCanvas = std::move (canvas);
    shadeMade = false;
    failure = nullptr;
    try
    {
        worker = std::thread ([this] { shadeNow(); });
    }
    catch (const std::system_error&)
    {
        shadeNow();   // no thread to be had: made here, before the relief
    }
}

void CanvasShadeStage::shadeNow()
{
    try
    {
        if (StageImages::ensureCleared (canvasShade, pendingKey.width, pendingKey.height) && pendingCanvas != nullptr)
        {
            shadeFromHeight (*canvasShade, *pendingCanvas, pendingKey.scale, StageImages::kLightAzimuth,
                             StageImages::kLightElevation, pendingKey.depth * 2.5f);
            shadeMade = true;
        }
        else if (canvasShade != nullptr)
            canvasShade->fill (127);
    }
    catch (...)
    {
        // An exception must not leave the thread's function, so it is stored for finish to
        // rethrow.
        failure = std::current_exception();
    }
}

void CanvasShadeStage::join() noexcept
{
    if (worker.joinable())
        worker.join();
}

void CanvasShadeStage::finish()
{
    join();
    pendingCanvas.reset();
    if (failure != nullptr)
    {
        auto thrown = failure;
        failure = nullptr;
        std::rethrow_exception (thrown);
    }
    if (shadeMade)
        heldKey = pendingKey;
    shadeMade = false;
}
