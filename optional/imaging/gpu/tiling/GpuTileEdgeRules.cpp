/*
 * Chooses tile edges in two stages: a pure rule calculation from processor count and texture
 * limit, then a wrapper that supplies this machine's values and shrinks the result to fit.
 */
#include "optional/imaging/gpu/tiling/GpuTileEdgeRules.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/tiled/GpuTiledOperations.h"

#include "core/system/SystemHelpers.h"

#include <algorithm>
#include <atomic>

namespace gputileedgerules
{
    // 0 means not pinned; negative counts are stored as 0 as well.
    std::atomic<int> pinnedProcessorCount { 0 };
}

int gpuTileEdgeForRule (GpuTileEdgeRule rule, int processorCount, int maxTextureSize) noexcept
{
    const bool oneProcessor = processorCount < 2;
    // An unknown limit of 0 is treated as 2048, for which t1 gives 0.95 x 2048 = 1945; from 4096
    // on, the cap of 2000 applies.
    const float atLeast2048 = (float) std::max (maxTextureSize, 2048);
    switch (rule)
    {
        case GpuTileEdgeRule::t1: return (int) std::min (2000.0f, 0.95f * atLeast2048);
        case GpuTileEdgeRule::t2: return oneProcessor ? 1000 : gpuTileEdgeForRule (GpuTileEdgeRule::t1, processorCount, maxTextureSize);
        case GpuTileEdgeRule::t3: return oneProcessor ? 1000 : (int) std::min (2000.0f, atLeast2048);
        case GpuTileEdgeRule::t4: return oneProcessor ? 768 : 4096;
        case GpuTileEdgeRule::t5: return oneProcessor ? 768 : (int) std::min (1000.0f, atLeast2048);
        case GpuTileEdgeRule::t6: return (int) std::min (1000.0f, atLeast2048);
    }
    return 0;
}

int gpuOperationMaxTextureSize()
{
    const ScopedGLContext gl;
    return std::max (queryGlMaxTextureSize(), 0);
}

int gpuOperationProcessorCount()
{
    const int pinned = gputileedgerules::pinnedProcessorCount.load();
    return pinned > 0 ? pinned : getCachedCpuCount();
}

void setGpuOperationProcessorCountForTesting (int count)
{
    gputileedgerules::pinnedProcessorCount.store (std::max (count, 0));
}

int gpuOperationTileEdge (GpuTileEdgeRule rule, int margin)
{
    const int limit = rule == GpuTileEdgeRule::t4 ? 0 : gpuOperationMaxTextureSize();
    int edge = gpuTileEdgeForRule (rule, gpuOperationProcessorCount(), limit);
    if (const int testLimit = tiledOperationTileEdgeLimit(); testLimit > 0)
        edge = std::min (edge, testLimit);

    // A tile grown by its margin on both sides has to fit one texture.
    const long long room = (long long) limit - 2LL * (long long) std::max (margin, 0);
    // Limit 2048 with margin 100 leaves room for 1848, so an edge of 1945 drops to that. If the
    // margins use up the whole texture, the edge is kept.
    if (limit > 0 && room >= 1 && edge > room)
        edge = (int) room;
    return edge;
}
