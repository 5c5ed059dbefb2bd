// CPU dab painting and height-field lighting: the stamping the canvas tools and
// finishing layers do per stroke, and the full lighting of a 12 MP image.
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/SxImageAlphaFloat.h"
#include "shading/DabPainting.h"
#include "shading/HeightLighting.h"
#include "shading/SxMaterial.h"
#include "shading/SxShading.h"

#include <benchmark/benchmark.h>

#include <cmath>

// Measures one dab per iteration on a 12 MP mask. The mask isn't cleared in between, so later dabs
// land on what earlier ones left.
static void BM_AddBrushDab64 (benchmark::State& state)
{
    auto* mask = SxImageAlphaByte::createBlank (4000, 3000);
    SxBrush brush (64.0f, 0.5f, 1.0f);
    // Built ahead of the loop, so the cost of making the brush image isn't counted.
    brush.buildImage();
    StrokePoint p;
    int i = 0;
    for (auto _ : state)
    {
        // Strides of 37 and 53 share no factor with 4000 and 3000, so the centres scatter over the
        // mask and the pair repeats only after 12000 dabs. Dab 100 lies at x = 3700, y = 5300 %
        // 3000 = 2300.
        p.x = (float) ((i * 37) % 4000);
        p.y = (float) ((i * 53) % 3000);
        addBrushDab (*mask, nullptr, p, 128, brush, 1.0f);
        ++i;
    }
    // One item is one dab, so the rate reads as dabs per second.
    state.SetItemsProcessed (state.iterations());
    mask->release();
}
BENCHMARK (BM_AddBrushDab64);

// Uses the same path of positions and the same brush parameters as the mask benchmark, so the two
// rates can be set side by side.
static void BM_PaintBrushDabRgba64 (benchmark::State& state)
{
    auto* image = SxImageRgbaBytes::createBlank (4000, 3000);
    SxBrush brush (64.0f, 0.5f, 1.0f);
    StrokePoint p;
    int i = 0;
    for (auto _ : state)
    {
        p.x = (float) ((i * 37) % 4000);
        p.y = (float) ((i * 53) % 3000);
        paintBrushDabRgba (*image, nullptr, p, 0x80C04020u, brush, 1.0f);
        ++i;
    }
    state.SetItemsProcessed (state.iterations());
    image->release();
}
BENCHMARK (BM_PaintBrushDabRgba64);

static void BM_RenderLitImage12MP (benchmark::State& state)
{
    const int w = 4000, h = 3000;
    auto* image = SxImageRgbaBytes::createBlank (w, h);
    image->fill (0xFF808080u);
    SxImageAlphaFloat field (w, h);
    // Smooth bumps between 0 and 1 that repeat about every 126 pixels across and 209 down, so the
    // slope varies over the image.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            field.data[(size_t) y * w + x] = 0.5f + 0.5f * std::sin ((float) x * 0.05f) * std::cos ((float) y * 0.03f);
    SxMaterial material;
    material.textureStrength = 0.0f;
    // The material is given the field's address, so the field is declared first and outlives it.
    material.bindHeightField (&field, false);
    SxShading shading;
    // Done once before the loop, which leaves the lighting pass alone in the timing.
    shading.prepareLights (image, &material, true);

    // One image serves as both image arguments, so a pass starts from the pixels the previous one
    // left.
    for (auto _ : state)
        renderLitImage (shading, image, *image, nullptr, field, material, 1.0f);
    image->release();
}
BENCHMARK (BM_RenderLitImage12MP)->Unit (benchmark::kMillisecond)->Iterations (2);

static void BM_RenderBumpShadingTextured12MP (benchmark::State& state)
{
    const int w = 4000, h = 3000;
    auto* shade = SxImageAlphaByte::createBlank (w, h);
    auto* texture = SxImageAlphaByte::createBlank (256, 256);
    // 37 is odd, so each row of 256 holds every byte value once, and all rows are alike. Pixel 7
    // gets 259 & 255 = 3.
    for (int i = 0; i < 256 * 256; ++i)
        texture->pixels[i] = (std::uint8_t) ((i * 37) & 0xff);
    SxImageAlphaFloat field (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            field.data[(size_t) y * w + x] = 0.5f + 0.5f * std::sin ((float) x * 0.05f) * std::cos ((float) y * 0.03f);
    SxMaterial material;
    material.bindHeightField (&field, false);
    material.texture = texture;
    material.tileTexture = true;
    SxShading shading;

    // The rectangle covers the whole mask, so each iteration shades all 12 million pixels.
    for (auto _ : state)
        renderBumpShading (shading, *shade, &field, material, PixelRect (0, 0, (float) w, (float) h));
    // Released only after the loop, because the material refers to the texture in each pass.
    texture->release();
    shade->release();
}
BENCHMARK (BM_RenderBumpShadingTextured12MP)->Unit (benchmark::kMillisecond)->Iterations (2);
