#pragma once

#include "core/raster/SxImageAlphaByte.h"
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

/** A 7 x 5 canvas grain of 35 grey steps. */
inline SxRef<SxImageAlphaByte> makeGrainCanvas()
{
    SxRef<SxImageAlphaByte> canvas (SxImageAlphaByte::createBlank (7, 5));
    for (int i = 0; i < 35; ++i)
        canvas->pixels[i] = (uint8_t) (i * 7);
    return canvas;
}

/** An atlas laid out like the test atlas with other pictures: frame 0 a ring, frame 1
    a top-to-bottom grey ramp. */
inline std::unique_ptr<SpriteSheet> makeRingAtlas()
{
    SxImageRgbaBytes* picture = SxImageRgbaBytes::createBlank (64, 32);
    picture->fill (0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const float dx = (float) x - 15.5f, dy = (float) y - 15.5f, r2 = dx * dx + dy * dy;
            if (r2 < 14.0f * 14.0f && r2 > 7.0f * 7.0f)
                picture->pixels[y * 64 + x] = PackedArgb::fromArgb (255, 255, 255, 255);
            const auto g = (uint8_t) (y * 255 / 31);
            picture->pixels[y * 64 + 32 + x] = PackedArgb::fromArgb (255, g, g, g);
        }
    return makeTwoFrameSheet (picture);
}

/** Chains of overlapping dabs across one another and far apart, as the stroke chains
    lay them: sizes, angles, frames, sheets, canvas strengths and pick-ups change from
    dab to dab; some chains run over the edges. */
inline void addDabChains (SpriteList& list, const SpriteSheet& atlas, int w, int h, float scale = 1.0f, int chains = 24)
{
    for (int chain = 0; chain < chains; ++chain)
    {
        const float x0 = (float) ((chain * 71) % (w + 40)) - 30.0f, y0 = (float) ((chain * 43) % (h + 30)) - 20.0f;
        const float angle = 0.7f * (float) chain;
        const float dx = 5.0f * std::cos (angle), dy = 5.0f * std::sin (angle);
        const int length = 3 + (chain * 5) % 11;
        for (int i = 0; i < length; ++i)
        {
            const uint32_t colour = PackedArgb::fromArgb (255, (uint8_t) (30 + (chain * 53) % 220), (uint8_t) ((chain * 97 + i * 9) % 255),
                                                          (uint8_t) (240 - (chain * 29) % 200));
            auto* dab = addDab (list, atlas, (chain + i) % 2, scale * (x0 + dx * (float) i), scale * (y0 + dy * (float) i),
                                scale * (9.0f + (float) ((chain * 3 + i) % 13) + 0.37f * (float) (i % 3)), colour,
                                angle + 0.2f * (float) i, 0.55f + 0.45f * (float) ((chain + i) % 2));
            dab->sheetIndex = chain % 2;
            dab->setCanvasStrength (0.3f + 0.1f * (float) (i % 5));
            dab->setOptions (0.5f, 0.0f, i == 0 ? 0.0004f : 0.5525f);
        }
    }
}

#include "gpu/SpriteRenderer2ColorBrush.h"

/** The painted renderer's settings of the grain mode: colour 1 broken up by the canvas. */
inline SpritePaintSettings grainPaint (const SxImageAlphaByte* canvas, float canvasScale)
{
    return SpritePaintSettings().painting (SpritePaintSettings::Colour::grain).withCanvas (canvas, canvasScale);
}

/** The painted renderer's settings of the spill mode: the grain, the spill test against the
    photo and the bump light. */
inline SpritePaintSettings spillPaint (const SxImageAlphaByte* canvas, float canvasScale, SxImageRgbaBytes* photo, float spill,
                                       float lightAzimuth, float lightElevation, float depth, uint32_t lightColour)
{
    return SpritePaintSettings().painting (SpritePaintSettings::Colour::spill).withCanvas (canvas, canvasScale)
                                .withPhoto (photo, spill).withLight (lightAzimuth, lightElevation, depth, lightColour);
}

/** The painted renderer's settings of the brush-mix mode (the fade atlas is taken over). */
inline SpritePaintSettings brushMixPaint (const SxImageAlphaByte* canvas, float canvasScale, SxImageRgbaBytes* photo,
                                          SpriteSheet* fadeSheet, float spill, float lightAzimuth, float lightElevation,
                                          float depth, uint32_t lightColour)
{
    return SpritePaintSettings().painting (SpritePaintSettings::Colour::brushMix).withCanvas (canvas, canvasScale)
                                .withPhoto (photo, spill).withLight (lightAzimuth, lightElevation, depth, lightColour)
                                .withFadeSheet (fadeSheet);
}

/** The brush-mix settings lit through the normal atlas (taken over; may be null). */
inline SpritePaintSettings surfaceNormalPaint (const SxImageAlphaByte* canvas, float canvasScale, SxImageRgbaBytes* photo,
                                               SpriteSheet* fadeSheet, SpriteSheet* normalSheet, float spill,
                                               float lightAzimuth, float lightElevation, float depth, uint32_t lightColour)
{
    return brushMixPaint (canvas, canvasScale, photo, fadeSheet, spill, lightAzimuth, lightElevation, depth, lightColour)
               .withNormalMapLight (normalSheet);
}
