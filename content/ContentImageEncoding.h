#pragma once

#include "content/ContentPixels.h"

#include <juce_core/juce_core.h>

/** Encoding the drawn pictures for the content bundle: PNG through libpng (grey,
    colour or colour with alpha, whatever the picture needs) and JPEG through the
    framework's writer. Empty blocks mean the encoder failed. */
namespace ContentImageEncoding
{
    /** An 8-bit grey PNG. */
    juce::MemoryBlock pngGrey (const GreyPixels& picture);

    /** An 8-bit RGBA PNG (straight alpha), or RGB when withAlpha is false. */
    juce::MemoryBlock pngRgba (const RgbaPixels& picture, bool withAlpha);

    /** A JPEG of the picture's colours (alpha ignored) at the quality (0..1). */
    juce::MemoryBlock jpeg (const RgbaPixels& picture, float quality);

    /** A JPEG of a grey picture at the quality (0..1). */
    juce::MemoryBlock jpegGrey (const GreyPixels& picture, float quality);
}
