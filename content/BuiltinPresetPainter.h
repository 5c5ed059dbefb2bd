#pragma once

#include "content/BuiltinPresetCatalogue.h"
#include "core/system/SxSmartPtr.h"

#include <juce_core/juce_core.h>

class SxImageRgbaBytes;

/** Makes a built-in preset: the shipped stack it starts from with its own
    changes, and its thumbnail, the sample picture painted through that stack at
    thumbnail size with strokes large enough to read at the preset bar's size.
    The layer prototypes must be registered and the content
    bundle (its brushes) loaded. Painting is seeded, so the same preset gives the
    same bytes every time. Message thread, one painter at a time (the stroke
    fields are the process's). */
class BuiltinPresetPainter
{
public:
    /** What paint makes. */
    struct Preset
    {
        juce::MemoryBlock container;            ///< the ".pre" container: stack and thumbnail
        juce::MemoryBlock thumbnailJpeg;        ///< the thumbnail as stored in the container
        SxRef<SxImageRgbaBytes> thumbnail;      ///< the thumbnail before encoding
        juce::String error;                     ///< why nothing was made; empty on success
    };

    /** A painter over the shipped stacks' folder (one folder per style, each
        holding its settings file); draws the sample picture. */
    explicit BuiltinPresetPainter (juce::File shippedStacks);
    ~BuiltinPresetPainter();

    /** The preset made from the spec. With shouldPaint false (no GL) the thumbnail
        shows the sample picture unpainted. */
    Preset paint (const BuiltinPresetSpec& spec, bool shouldPaint) const;

    /** The picture the thumbnails paint, thumbnail-sized. */
    const SxImageRgbaBytes& getSamplePicture() const noexcept   { return *sample; }

private:
    juce::File shipped;
    SxRef<SxImageRgbaBytes> sample;

    JUCE_DECLARE_NON_COPYABLE (BuiltinPresetPainter)
};
