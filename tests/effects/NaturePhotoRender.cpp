/*
 * Supplies the effect render tests with repeatable input and a way to measure the result. A test
 * paints over a MarkerPhoto and compares the bright blob of the painting with that of the photo.
 */
#include "NaturePhotoRender.h"

#include "layers/LayerRegistry.h"

#include "core/raster/PackedArgb.h"
#include "core/system/SharedRandom.h"

#include <cmath>

void BundleRender::SetUp()
{
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL context";
    BuiltContentBundle::install();
}

std::unique_ptr<VelmoriaEffect> seededEffect (const VelmoriaEffect& prototype)
{
    // Both generators are seeded before randomize draws from them, so the look does not depend on
    // tests that ran earlier.
    seedSystemRandom (20240517);
    seedSharedRandom (20240517);
    auto layer = prototype.createInstance();
    layer->randomize();
    std::unique_ptr<VelmoriaEffect> effect (dynamic_cast<VelmoriaEffect*> (layer.release()));
    effect->look.seed = 7.0f;
    effect->look.strokeFillStyle = 0;
    effect->opacity = 1.0f;
    return effect;
}

float luminance (uint32_t p)
{
    return 0.299f * (float) PackedArgb::getRed (p) + 0.587f * (float) PackedArgb::getGreen (p)
         + 0.114f * (float) PackedArgb::getBlue (p);
}

BrightBlob brightBlob (const SxImageRgbaBytes& image)
{
    BrightBlob b;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (luminance (image.getPixel (x, y)) > 160.0f)
            {
                b.x += x;
                b.y += y;
                ++b.area;
            }
    // Without bright pixels the centre stays at 0, 0 and no division by zero happens.
    if (b.area > 0)
    {
        b.x /= b.area;
        b.y /= b.area;
    }
    return b;
}

SxRef<SxImageRgbaBytes> MarkerPhoto::make() const
{
    SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Stays within 0 to 29, so the background is at most 84, 104, 94, a luminance near 97.
            // The square has about 239, so brightBlob's limit of 160 separates them.
            const int shade = (x + 2 * y) * 30 / (width + 2 * height);
            uint32_t p = PackedArgb::fromArgb (255, (uint8_t) (55 + shade), (uint8_t) (75 + shade), (uint8_t) (65 + shade));
            if (x >= left && x < left + side && y >= top && y < top + side)
                p = PackedArgb::fromArgb (255, 250, 240, 205);
            photo->setPixel (p, x, y);
        }
    return photo;
}
