#pragma once

// Writing the program's images as JPEG, PNG and TIFF files.
//
// JPEG is written through libjpeg over opaque white with the resolution in its
// JFIF header; PNG through libpng with alpha and the resolution as a pHYs chunk;
// TIFF through libtiff as uncompressed 8-bit R, G, B, A with its resolution in
// inches. Every save is atomic: the bytes go to a new temporary file beside the
// target, every write is checked, the file is flushed to disk and then renamed
// over the target, so a failed save leaves the old file as it was.

#include "core/system/AtomicFileSave.h"

#include <juce_core/juce_core.h>

class SxImageRgbaBytes;

/** The kinds of image file the program writes. */
enum class ImageFileKind
{
    none,
    jpeg,
    png,
    tiff
};

/** How an image is written. */
struct ImageSaveOptions
{
    /** Resolution stored in the file, in dots per inch (values below 1 or not a number are stored as 72). */
    float dotsPerInchX = 72.0f;
    float dotsPerInchY = 72.0f;
    /** JPEG quality, 0 … 1. */
    float jpegQuality = 0.85f;
};

/** The kind a file name asks for by its last extension, in any case: "jpg"/"jpeg",
    "png", "tif"/"tiff"; none for any other or no extension. */
ImageFileKind imageFileKindOf (const juce::File& file);

/** Writes the image in the format of the file's extension. False, with the reason
    in error when given, when the extension is not one of the three, the image is
    empty, or any step of writing fails; the target is then left as it was. */
bool saveImageFile (const SxImageRgbaBytes& image, const juce::File& file, const ImageSaveOptions& options,
                    juce::String* error = nullptr);

/** Writes the image in the given format whatever the file's name. */
bool saveImageFileAs (ImageFileKind kind, const SxImageRgbaBytes& image, const juce::File& file,
                      const ImageSaveOptions& options, juce::String* error = nullptr);

/** Writes the image as a new file in the format of the file's extension, never
    replacing a file: under the file's name, or when that is taken (even by a save
    that ran beside this one), the first free "name (n).ext". `claimed` is called
    with the name as soon as the file has it. The file written, or File() with the
    reason in error. */
juce::File saveImageFileAsNew (const SxImageRgbaBytes& image, const juce::File& file, const ImageSaveOptions& options,
                               juce::String* error = nullptr, const AtomicFileSave::Claimed& claimed = nullptr);
