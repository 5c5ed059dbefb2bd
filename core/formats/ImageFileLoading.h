#pragma once

// Turning image files and image bytes into the program's image types.
//
// TIFF files are read through libtiff's RGBA interface; JPEG and PNG bytes are
// decoded with libjpeg and libpng behind error handlers that stop at the first
// fatal error, so a damaged, truncated or empty file gives null and never takes
// the program down. JPEG photos are turned upright by their EXIF orientation,
// mirrored orientations included. Every function keeps no state between calls.

#include <juce_core/juce_core.h>

#include <cstddef>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/** The most bytes a JPEG or PNG photo file may have. */
inline constexpr std::size_t kMaxPhotoFileBytes = (std::size_t) 2 << 30;

/** Reads an image file: names ending in "tif"/"tiff" (any case, dot not needed) through
    libtiff, everything else by its content (JPEG or PNG). JPEG files whose names end in
    "jpg"/"jpeg" are turned by their EXIF orientation. Returns a new image (count 1) or
    null when the file is missing, not a regular file, unreadable, damaged, larger than
    kMaxPhotoFileBytes or of a format that is not read. */
SxImageRgbaBytes* loadImageFile (const juce::File& file);

/** Lets the user pick a photo with the native file chooser ("Image Selection"),
    starting in the given folder (the chooser's own choice when none is given); the
    chosen file's full path, or empty text when the chooser is cancelled. */
juce::String chooseImageFile (const juce::File& startFolder = {});

/** chooseImageFile, then loadImageFile on the chosen file; null when cancelled. */
SxImageRgbaBytes* chooseAndLoadImageFile();

/** Decodes JPEG or PNG bytes held in memory, or everything the stream holds when a
    stream is given. A null pointer or size 0 without a stream gives null. */
SxImageRgbaBytes* decodeImage (const void* data, int size, juce::InputStream* stream);

/** As decodeImage, then one value per pixel: (R + G + B) / 3 of the straight colours. */
SxImageAlphaByte* decodeAlphaImage (const void* data, int size, juce::InputStream* stream);

/** Turns an image by an EXIF orientation value (1 … 8; others leave it). Takes over the
    caller's reference: returns the same image turned in place or a new image, in which
    case the old one is released. */
SxImageRgbaBytes* applyExifOrientation (SxImageRgbaBytes* image, int orientation);

/** Reads a TIFF file through libtiff's RGBA interface (8 bits per channel, any kind of
    TIFF that interface reads); null when libtiff cannot open or read it. */
SxImageRgbaBytes* loadTiffFile (const juce::File& file);

/** Decodes TIFF bytes held in memory as loadTiffFile reads a file; null when libtiff
    cannot read them. */
SxImageRgbaBytes* decodeTiffImage (const void* data, size_t size);

/** The largest image, in pixels, that the decoders make (a guard against sizes in
    damaged or hostile headers). */
constexpr long long maxDecodedPixels = 1LL << 28;
