#include "NaturePhotoRender.h"

#include "layers/LayerRegistry.h"

#include "core/raster/PackedArgb.h"

#include <cmath>

void NaturePhotoRender::SetUp()
{
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL context";
    BuiltContentBundle::install();
    if (cachedNaturePhoto (photoSide) == nullptr)
        GTEST_SKIP() << "mate-backgrounds is not installed";
}

void NaturePhotoRender::TearDown()
{
    clearLayerPrototypes();
}

void BundleRender::SetUp()
{
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL context";
    BuiltContentBundle::install();
}

int countDifferent (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, int tolerance)
{
    int n = 0;
    for (size_t i = 0; i < a.getPixelCount(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs ((int) ((a.pixels[i] >> shift) & 0xffu) - (int) ((b.pixels[i] >> shift) & 0xffu)) > tolerance)
            {
                ++n;
                break;
            }
    return n;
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
            const int shade = (x + 2 * y) * 30 / (width + 2 * height);
            uint32_t p = PackedArgb::fromArgb (255, (uint8_t) (55 + shade), (uint8_t) (75 + shade), (uint8_t) (65 + shade));
            if (x >= left && x < left + side && y >= top && y < top + side)
                p = PackedArgb::fromArgb (255, 250, 240, 205);
            photo->setPixel (p, x, y);
        }
    return photo;
}
