#pragma once

#include "core/system/SxSmartPtr.h"

#include <juce_core/juce_core.h>

class SxImageRgbaBytes;

/** The picture stored in every preset, layer preset and project: the painting
    scaled to cover a 400 x 400 square, centred and cropped, over opaque grey
    (transparent parts of the painting show grey 127). */
namespace PresetThumbnail
{
    /** The 400 x 400 thumbnail of a composite (area-average scaling); null for an
        empty composite. */
    SxRef<SxImageRgbaBytes> make (const SxImageRgbaBytes& composite);

    /** The thumbnail encoded as JPEG at quality 85; empty when encoding fails. */
    juce::MemoryBlock encodeJpeg (const SxImageRgbaBytes& thumbnail);

    /** make, then encodeJpeg. */
    juce::MemoryBlock makeJpeg (const SxImageRgbaBytes& composite);
}
