#pragma once

#include "gpu/GPUImageOpenGLESContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

/** Fixture for tests that issue GL calls: holds the shared context for the test
    and leaves it unbound afterwards. */
struct GlTest : ::testing::Test
{
    void SetUp() override
    {
        GPUImageOpenGLESContext::acquire();
        ASSERT_TRUE (GPUImageOpenGLESContext::sharedContext()->isCurrentOnThisThread())
            << GPUImageOpenGLESContext::sharedContext()->getFailureMessage().toStdString();
    }

    void TearDown() override
    {
        GPUImageOpenGLESContext::acquire();
        GPUImageOpenGLESContext::forceRelease();
    }
};

/** A width x height buffer of RGBA bytes whose every byte differs from its
    neighbours (so row and channel mix-ups show). */
inline std::vector<uint8_t> makePatternPixels (int width, int height, uint32_t seed = 1)
{
    std::vector<uint8_t> bytes ((size_t) width * (size_t) height * 4);
    uint32_t x = seed * 2654435761u + 12345u;
    for (auto& b : bytes)
    {
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        b = (uint8_t) (x >> 7);
    }
    return bytes;
}
