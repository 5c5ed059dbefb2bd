#pragma once

#include "tests/gpu/FilterTestSupport.h"

#include "optional/imaging/gpu/tiling/GpuTileEdgeRules.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/tiled/GpuTiledOperations.h"

#include <cmath>
#include <functional>

/** Fixture of the GPU operation tests: the shared context held for the test, the
    processor count pinned to 4 (the tile rules depend on it) and every tiling hook
    restored afterwards. */
struct GpuOperationTest : GlTest
{
    void SetUp() override
    {
        GlTest::SetUp();
        setGpuOperationProcessorCountForTesting (4);
    }

    void TearDown() override
    {
        setTiledOperationTileEdgeForTesting (0);
        setGlMaxTextureSizeForTesting (0);
        setGpuOperationProcessorCountForTesting (0);
        GlTest::TearDown();
    }
};

namespace gpuoptest
{
    /** A photo stand-in of any size: gradients, a disc, fine texture and varied alpha. */
    inline SxRef<SxImageRgbaBytes> makePicture (int w, int h, bool opaque = false)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float d = std::hypot ((float) x - (float) w * 0.4f, (float) y - (float) h * 0.6f);
                const auto ring = (uint8_t) (d < (float) h * 0.3f ? 220 : 40);
                image->setPixel (PackedArgb::fromArgb (opaque ? 255 : (uint8_t) (200 + (x % 7) * 8),
                                                       (uint8_t) (x * 255 / std::max (w, 1)), ring,
                                                       (uint8_t) ((x * 13 + y * 29) % 256)), x, y);
            }
        return image;
    }

    /** The largest byte difference of two images of one size (-1 for different sizes). */
    inline int largestDifference (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, int* atX = nullptr, int* atY = nullptr)
    {
        if (a.width != b.width || a.height != b.height)
            return -1;
        int worst = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
            {
                const int d = maxByteDifference (a.getPixel (x, y), b.getPixel (x, y));
                if (d > worst)
                {
                    worst = d;
                    if (atX != nullptr) *atX = x;
                    if (atY != nullptr) *atY = y;
                }
            }
        return worst;
    }
}
