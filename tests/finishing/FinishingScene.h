#pragma once

#include "tests/layers/PaintingScene.h"

/* Requests over a scene's photo for driving one finishing layer directly. */

/** A whole-image request over the image below, at the photo's render scale. */
inline RenderRequest requestOver (PaintingScene& scene, SxImageRgbaBytes* below, bool highResolution = false)
{
    RenderRequest request;
    request.scale = scene.getRenderScale();
    request.belowImage = below;
    request.baseImage = scene.photo.get();
    request.highResolution = highResolution ? 1 : 0;
    request.region = below->getPixelRect();
    return request;
}

/** The photo with its left half kept opaque and its right half made transparent:
    a painting that covers only part of the canvas. */
inline SxRef<SxImageRgbaBytes> halfPainted (const SxImageRgbaBytes& photo)
{
    SxRef<SxImageRgbaBytes> image (photo.clone());
    for (int y = 0; y < image->height; ++y)
        for (int x = image->width / 2; x < image->width; ++x)
            image->setPixel (0, x, y);
    return image;
}

inline bool sameBytes (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height
        && std::memcmp (a.pixels, b.pixels, a.getPixelCount() * sizeof (std::uint32_t)) == 0;
}

inline bool sameBytes (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    return a.width == b.width && a.height == b.height && std::memcmp (a.pixels, b.pixels, (size_t) a.width * (size_t) a.height) == 0;
}
