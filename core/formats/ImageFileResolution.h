#pragma once

// The resolution a photo file states, in dots per inch: JFIF density and EXIF
// resolution in JPEG files, the pHYs chunk of PNG files, the resolution tags of
// TIFF files. Files that say nothing (or nonsense) are 72 × 72.

#include <juce_core/juce_core.h>

/** Dots per inch across and down. */
struct ImageResolution
{
    float x = 72.0f;
    float y = 72.0f;
};

/** The file's resolution: a TIFF by its name's ending ("tif"/"tiff", any case),
    JPEG and PNG by their content; 72 × 72 for anything unknown, missing or not
    positive. Reads only headers, never pixels. */
ImageResolution readImageFileResolution (const juce::File& file);
