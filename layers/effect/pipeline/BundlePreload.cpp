/*
 * Gathers the names of the bundle pictures a render will want and has a worker thread decode them
 * into the picture cache. A failure costs time but not the render, so nothing is reported back.
 * One worker exists at a time, and start, join and the destructor all wait for it.
 */
#include "layers/effect/pipeline/BundlePreload.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/kit/BrushStyleTable.h"
#include "layers/effect/pipeline/DepthReliefPass.h"

#include <system_error>

void BundlePreload::start (const BrushStyleEntry* brushEntry, int brushStyle, bool hasDocument, int canvasStyle)
{
    // Assigning to a std::thread that is still joinable ends the program, so the earlier worker is
    // joined first.
    join();

    BundleImageCache::Wanted wanted;
    if (brushEntry != nullptr)
        wanted.images.push_back ({ brushEntry->group, brushEntry->sheetEntry });
    const auto depth = DepthReliefPass::depthBrushFor (brushStyle);
    if (depth.sheet != nullptr)
        wanted.images.push_back ({ "Brushes_02", depth.sheet });
    if (hasDocument)
        wanted.alphaImages.push_back ({ "Canvas", canvasStyle == 0 ? "Canvas_Large_t" : "Canvas_Medium_t" });
    wanted.groups = { "Brush_Fades" };
    wanted.alphaGroups = { "Brush_Fades_2", "Canvas_Fades" };
    try
    {
        // The list is captured by copy because start returns while the worker still reads it.
        worker = std::thread ([wanted]
        {
            try
            {
                BundleImageCache::preload (wanted);
            }
            catch (...)
            {
                // What is left undecoded is decoded by the render that needs it.
            }
        });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the render decodes the pictures itself.
    }
}

void BundlePreload::join() noexcept
{
    if (worker.joinable())
        worker.join();
}
