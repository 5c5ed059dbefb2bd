#pragma once

#include <juce_graphics/juce_graphics.h>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/** Turning decoded framework pictures into our image classes the way the stored
    picture loaders (ContentBundle, ImageStore) hand them out: a null result for a
    missing picture or when memory runs out, never an exception. */
namespace DecodedImages
{
    /** The picture as a new image (reference count 1), or null when the picture is
        not valid or memory runs out. */
    SxImageRgbaBytes* toRgbaImage (const juce::Image& picture);

    /** A new grey image made from rgba as SxImageAlphaByte::assignFromRgbaImage makes
        it, or null when rgba is null or memory runs out. Releases rgba in every case. */
    SxImageAlphaByte* toAlphaImageReleasing (SxImageRgbaBytes* rgba);
}
