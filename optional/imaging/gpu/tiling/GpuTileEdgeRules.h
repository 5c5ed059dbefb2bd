#pragma once

/** The tile edges of the one-call GPU operations. Each operation cuts its image into
    square tiles of one of six rules, from the processor count P and the device's
    maximum texture size M:

    | rule | edge                                                   |
    | t1   | (int) min(2000, 0.95 x max(M, 2048))                   |
    | t2   | 1000 when P < 2, else t1                               |
    | t3   | 1000 when P < 2, else (int) min(2000, max(M, 2048))    |
    | t4   | 768 when P < 2, else 4096 (no texture-size query)      |
    | t5   | 768 when P < 2, else (int) min(1000, max(M, 2048))     |
    | t6   | (int) min(1000, max(M, 2048)) for any P                |

    Tests lower the edge with setTiledOperationTileEdgeForTesting (the limit of the
    tiled operations in gpu/), pin P with setGpuOperationProcessorCountForTesting and
    lower M with setGlMaxTextureSizeForTesting. */
enum class GpuTileEdgeRule { t1, t2, t3, t4, t5, t6 };

/** The rule's edge for a processor count and a texture limit (0 when unknown). */
int gpuTileEdgeForRule (GpuTileEdgeRule rule, int processorCount, int maxTextureSize) noexcept;

/** The edge an operation uses: the rule's edge for this machine, lowered to the tile
    edge limit tests set, and lowered further so that a tile with its margin on both
    sides fits the texture limit (when the limit leaves room for a tile at all). Rule
    t4 asks no texture limit, so its tiles are not fitted. Acquires and releases the
    shared GL context for the texture-size query. */
int gpuOperationTileEdge (GpuTileEdgeRule rule, int margin);

/** The texture limit the tile rules use: GL_MAX_TEXTURE_SIZE read inside an
    acquire/release pair of the shared context (the test limit when one is set), 0
    when the query gives nothing. */
int gpuOperationMaxTextureSize();

/** The processor count the tile rules use (getCachedCpuCount unless pinned). */
int gpuOperationProcessorCount();

/** Pins the processor count the tile rules see (tests; 0 restores the machine's). */
void setGpuOperationProcessorCountForTesting (int count);
