#pragma once

#include "GpuTestSupport.h"

#include "gpu/GPUImageOutput.h"
#include "gpu/GPUImageRawDataInput.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <cstdlib>

/** Pushes the image through a chain (raw-data input -> first) and reads the last
    node back into a new image of the same size. */
inline SxRef<SxImageRgbaBytes> runFilterChain (GPUImageOutput& first, GPUImageOutput& last, const SxImageRgbaBytes& image)
{
    GPUImageRawDataInput input;
    input.uploadBytes (reinterpret_cast<const uint8_t*> (image.pixels), { (float) image.width, (float) image.height });
    input.addTarget (&first);
    input.processData();
    input.releaseResources();

    SxRef<SxImageRgbaBytes> out (SxImageRgbaBytes::createBlank (image.width, image.height));
    last.readPixelsIntoImage (out.get());
    return out;
}

/** A new image of one colour. */
inline SxRef<SxImageRgbaBytes> makeUniformImage (int width, int height, std::uint32_t word)
{
    SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (width, height));
    image->fill (word);
    return image;
}

/** The largest difference between two words' bytes. */
inline int maxByteDifference (std::uint32_t a, std::uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max (worst, std::abs ((int) ((a >> shift) & 0xffu) - (int) ((b >> shift) & 0xffu)));
    return worst;
}

/** The largest byte difference of any pixel from the word. */
inline int maxDifferenceFrom (const SxImageRgbaBytes& image, std::uint32_t word)
{
    int worst = 0;
    for (std::size_t i = 0; i < image.getPixelCount(); ++i)
        worst = std::max (worst, maxByteDifference (image.pixels[i], word));
    return worst;
}
