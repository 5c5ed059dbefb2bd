/*
 * Turns a composite into the small square picture stored with a preset or project: it is scaled
 * and cropped, flattened over grey, then compressed to JPEG, and an empty composite yields an
 * empty block instead of a picture.
 */
#include "presets/browser/PresetThumbnail.h"

#include "core/geometry/PixelRect.h"
#include "core/raster/ImageCompositing.h"
#include "core/raster/JuceImageBridge.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "presets/browser/PresetContainer.h"

#include <juce_graphics/juce_graphics.h>

namespace PresetThumbnail
{
SxRef<SxImageRgbaBytes> make (const SxImageRgbaBytes& composite)
{
    if (composite.width < 1 || composite.height < 1 || composite.pixels == nullptr)
        return {};
    constexpr int side = PresetContainer::kThumbnailSide;

    // The smallest rectangle of the painting's aspect covering the square,
    // centred on it: the parts outside the square are cut off.
    const PixelRect source = composite.getPixelRect();
    // An 800 x 600 composite becomes about 533 x 400 around the 400 x 400 square, so roughly 67
    // pixels fall away on the left and on the right.
    PixelRect destination = source;
    destination.coverKeepingAspect (PixelRect::ofSize (side, side));

    SxRef<SxImageRgbaBytes> painting = sxAdopt (SxImageRgbaBytes::createBlank (side, side));
    painting->fill (PackedArgb::fromArgb (255, 0, 0, 0));
    painting->drawScaled (composite, source, destination, 3);

    SxRef<SxImageRgbaBytes> thumbnail = sxAdopt (SxImageRgbaBytes::createBlank (side, side));
    thumbnail->fill (PackedArgb::fromArgb (255, 127, 127, 127));
    compositeOver (*thumbnail, *painting);
    return thumbnail;
}

juce::MemoryBlock encodeJpeg (const SxImageRgbaBytes& thumbnail)
{
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (PresetContainer::kThumbnailQuality);
    // On failure the stream may already hold part of a picture, so an empty block is returned
    // instead of its bytes.
    if (! jpeg.writeImageToStream (toJuceImage (thumbnail), out))
        return {};
    return out.getMemoryBlock();
}

juce::MemoryBlock makeJpeg (const SxImageRgbaBytes& composite)
{
    const SxRef<SxImageRgbaBytes> thumbnail = make (composite);
    // An empty composite makes a null thumbnail, which must not be dereferenced.
    return thumbnail != nullptr ? encodeJpeg (*thumbnail) : juce::MemoryBlock();
}
}
