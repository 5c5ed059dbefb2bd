#pragma once

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "tests/core/RgbaTestImages.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"
#include "tests/gpu/TwoFrameSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

/** A 32 x 64 atlas of two 32 x 32 frames: frame 0 an opaque white disk of radius 14
    on transparent, frame 1 a left-to-right grey ramp, opaque. */
inline std::unique_ptr<SpriteSheet> makeTestAtlas()
{
    SxImageRgbaBytes* picture = SxImageRgbaBytes::createBlank (64, 32);
    picture->fill (0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const float dx = (float) x - 15.5f, dy = (float) y - 15.5f;
            if (dx * dx + dy * dy < 14.0f * 14.0f)
                picture->pixels[y * 64 + x] = PackedArgb::fromArgb (255, 255, 255, 255);
            const uint8_t g = (uint8_t) (x * 255 / 31);
            picture->pixels[y * 64 + 32 + x] = PackedArgb::fromArgb (255, g, g, g);
        }
    return makeTwoFrameSheet (picture);
}

/** Laid out like the test atlas, each frame's picture a soft blob in a wide empty
    margin: frame 0 round in the middle, frame 1 an ellipse near the top left. */
inline std::unique_ptr<SpriteSheet> makeBlobAtlas()
{
    SxImageRgbaBytes* picture = SxImageRgbaBytes::createBlank (64, 32);
    picture->fill (0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const auto blob = [&] (float cx, float cy, float rx, float ry)
            {
                const float dx = ((float) x - cx) / rx, dy = ((float) y - cy) / ry;
                return (uint8_t) std::clamp ((int) ((1.0f - std::sqrt (dx * dx + dy * dy)) * 400.0f), 0, 255);
            };
            if (const uint8_t a = blob (15.5f, 15.5f, 6.0f, 6.0f); a > 0)
                picture->pixels[y * 64 + x] = PackedArgb::fromArgb (a, 255, (uint8_t) (x * 8), (uint8_t) (y * 8));
            if (const uint8_t a = blob (10.0f, 9.0f, 7.0f, 4.0f); a > 0)
                picture->pixels[y * 64 + 32 + x] = PackedArgb::fromArgb (a, (uint8_t) (y * 8), 200, (uint8_t) (x * 8));
        }
    return makeTwoFrameSheet (picture);
}

/** Appends a dab of the frame at (x, y) (its top-left), size s, colour and rotation. */
template <typename DabType = Sprite>
inline DabType* addDab (SpriteList& list, const SpriteSheet& sheet, int frame, float x, float y, float s,
                        uint32_t colour, float rotation = 0.0f, float opacity = 1.0f)
{
    auto dab = std::make_unique<DabType>();
    dab->setPosition (x, y);
    dab->setSize (s, s);
    dab->setRotation (rotation);
    dab->setOpacity (opacity);
    dab->colour1 = colour;
    dab->setSheetFrame (sheet, frame);
    auto* raw = dab.get();
    list.add (std::move (dab));
    return raw;
}

using rgbatest::makeImage;

/** Largest per-byte difference between two images of equal size (256 when sizes differ). */
inline int maxByteDifference (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    if (a.width != b.width || a.height != b.height)
        return 256;
    int worst = 0;
    const auto* pa = reinterpret_cast<const uint8_t*> (a.pixels);
    const auto* pb = reinterpret_cast<const uint8_t*> (b.pixels);
    for (size_t i = 0; i < (size_t) a.width * (size_t) a.height * 4; ++i)
        worst = std::max (worst, std::abs ((int) pa[i] - (int) pb[i]));
    return worst;
}

/** The number of pixels of two images of equal size with a byte that differs by more
    than the step. */
inline int pixelsApartByMoreThan (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, int step)
{
    int apart = 0;
    for (size_t i = 0; i < (size_t) a.width * (size_t) a.height; ++i)
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs ((int) ((a.pixels[i] >> shift) & 0xffu) - (int) ((b.pixels[i] >> shift) & 0xffu)) > step)
            {
                ++apart;
                break;
            }
    return apart;
}

/** Sets maxTextureSize for the test's scope. */
struct ScopedMaxTextureSize
{
    explicit ScopedMaxTextureSize (int value) : saved (maxTextureSize) { maxTextureSize = value; }
    ~ScopedMaxTextureSize() { maxTextureSize = saved; }
    int saved;
};

#include "gpu/GpuFailureLog.h"

/** GL fixture of the renderer tests: no shader, link or framebuffer failure may be
    reported and no GL error may be left pending by the test. */
struct RendererGlTest : ::testing::Test
{
    void SetUp() override
    {
        GPUImageOpenGLESContext::acquire();
        ASSERT_TRUE (GPUImageOpenGLESContext::sharedContext()->isCurrentOnThisThread());
        GpuFailureLog::takeGlErrors();
        GpuFailureLog::resetForTesting();
    }

    void TearDown() override
    {
        GPUImageOpenGLESContext::acquire();
        EXPECT_EQ (GpuFailureLog::getReportCount(), 0) << GpuFailureLog::getLastFailure().toStdString();
        EXPECT_EQ (GpuFailureLog::takeGlErrors().toStdString(), "");
        GPUImageOpenGLESContext::forceRelease();
    }
};

/** RendererGlTest with the test atlas in a sheet list, ready for the renderers. */
struct TestAtlasRendererGlTest : RendererGlTest
{
    std::unique_ptr<SpriteSheet> atlas = makeTestAtlas();
    SpriteSheetList sheetList;

    void SetUp() override
    {
        RendererGlTest::SetUp();
        sheetList.add (atlas.get());
    }
};
