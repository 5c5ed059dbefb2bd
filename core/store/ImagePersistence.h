#pragma once

#include "core/system/SxSmartPtr.h"

#include <juce_core/juce_core.h>

class SxImageRgbaBytes;
class SxImageAlphaByte;
class SxPropertySet;

/** Stored forms of the image types (all numbers little-endian).

    Packed image: the text under keyPrefix + "_data" of a property set, the
    base-64 block text (DataEncoding::toBase64Block) of a zlib stream (level 9)
    of the body [flag byte 0][int16 width][int16 height][pixels as in memory];
    RGBA images store 4 bytes per pixel (alpha, red, green, blue), alpha images
    one. The plain form keeps keyPrefix + "_width" and "_height" as numbers and
    the raw pixels, base-64 encoded and uncompressed, under keyPrefix + "_data".

    Stream form: "IMAG", int32 n, then n bytes of a zlib stream (level 1) of an
    RGBA body.

    Application-data file and swap file: int16 width, int16 height, then the RGBA
    pixels, uncompressed, in the application's data folder.

    Width and height are kept in 16 bits and read back signed, so images of 32768
    or more pixels in either direction are refused by every writer. Readers refuse
    sizes that are negative or that the bytes present can't hold. */
namespace ImagePersistence
{
    /** "IMAG" read as a little-endian int32. */
    inline constexpr juce::int32 kImageStreamMagic = 0x47414D49;

    /** The largest width or height the stored forms can hold. */
    inline constexpr int kMaxStoredSide = 32767;

    /** The file name under which the application keeps the photo as opened. */
    inline constexpr const char* kOriginalImageFileName = "origBeforeEdit.tmp";

    //==============================================================================
    // Property sets

    /** Stores the image under the key prefix: packed, or plain when asked. An
        image too large for the stored form leaves the empty text under
        keyPrefix + "_data" and gives false. */
    bool saveToPropertySet (const SxImageRgbaBytes& image, SxPropertySet& set, const juce::String& keyPrefix, bool plain);

    /** A new image (count 1, fresh id) read from the key prefix, or null.
        Packed: null when keyPrefix + "_data" is missing or empty, or the stored
        size is negative or more than the payload can hold; a width or height of 0
        gives an image without pixels; pixels the payload doesn't deliver stay
        transparent black; a flag byte other than 0 reverses each pixel's bytes.
        Plain: the width and height numbers and the raw bytes (missing bytes stay
        0); null only for sizes that are negative, above kMaxStoredSide, or far
        larger than the data. */
    SxImageRgbaBytes* loadRgbaFromPropertySet (const SxPropertySet& set, const juce::String& keyPrefix, bool plain);

    /** Stores the alpha image under the key prefix, one byte per pixel, packed or
        plain, as saveToPropertySet for RGBA images. */
    bool saveToPropertySet (const SxImageAlphaByte& image, SxPropertySet& set, const juce::String& keyPrefix, bool plain);

    /** A new alpha image read from the key prefix, or null, with the rules of
        loadRgbaFromPropertySet (the flag byte is not used). */
    SxImageAlphaByte* loadAlphaFromPropertySet (const SxPropertySet& set, const juce::String& keyPrefix, bool plain);

    //==============================================================================
    // Stream form

    /** Writes "IMAG", the compressed size and the zlib stream of the body; false
        when a write fails or the image is too large for the form. */
    bool writeToStream (const SxImageRgbaBytes& image, juce::OutputStream& out);

    /** Reads an image from the stream's position: the "IMAG" form (null when its
        width or height is 0), or otherwise a bare zlib stream of a body starting
        at that position (returned even when its width or height is 0). Null for
        damaged data, negative sizes or sizes the data can't hold. */
    SxImageRgbaBytes* readFromStream (juce::InputStream& in);

    //==============================================================================
    // Application-data files

    /** Writes the image to the named file of the application's data folder
        (created when missing), replacing an old file; a failed write leaves no
        file. The name must be a plain file name. */
    bool saveToAppDataFile (const SxImageRgbaBytes& image, const juce::String& fileName);

    /** As saveToAppDataFile, on a thread of its own: the caller goes on at once.
        The image is held, not copied, until written: it must not change meanwhile.
        One such write runs at a time (a second waits for the first); every other
        call on application-data files waits for it first, so they see the file
        as written. */
    void saveToAppDataFileInBackground (SxRef<SxImageRgbaBytes> image, const juce::String& fileName);

    /** Waits until a write started by saveToAppDataFileInBackground has ended. */
    void finishBackgroundWrite();

    /** Replaces the image's pixels by those of the named application-data file.
        The image first drops its buffer (freed when owned) and its id and swap
        mark; then width and height are read, and when both are not 0 a cleared
        buffer receives the pixels. True when pixel bytes arrived (the file is
        deleted then when deleteAfter is set); otherwise false, leaving the sizes
        read (0 when none). Negative sizes and sizes the file can't hold give false
        without allocating. */
    bool loadFromAppDataFile (SxImageRgbaBytes& image, const juce::String& fileName, bool deleteAfter);

    /** Deletes the named application-data file; a missing file is not an error. */
    void deleteAppDataImageFile (const juce::String& fileName);

    //==============================================================================
    // Swap files ("<id>.tmp" in the application's data folder)

    /** Writes the image's pixels to its swap file and marks it swapped out; frees
        the buffer afterwards when freePixels is set. False when the image doesn't
        own a buffer, has no id, or the write fails (no file is left then). An image
        already swapped out is written again only with force; without it the
        buffer is freed when asked and the result is false. */
    bool swapOut (SxImageRgbaBytes& image, bool force, bool freePixels);

    /** Reads the pixels back from the swap file into a new buffer. False unless the
        image is swapped out and has no buffer. When bytes arrived and deleteFile is
        set, the file is deleted and the swap mark cleared. */
    bool swapIn (SxImageRgbaBytes& image, bool deleteFile);

    /** Frees the buffer of a swapped-out image that owns it. */
    void freeSwappedPixels (SxImageRgbaBytes& image);
}
