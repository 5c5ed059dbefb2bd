#pragma once

#include "tests/layers/PaintingScene.h"

#include "layers/mask/EffectMask.h"

#include <utility>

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

/** One finishing layer (of class T) in a scene over a photo, rendered directly over
    the image below it: a copy of the photo unless given. The caller adds the layer. */
template <typename T>
struct LayerOverImage
{
    explicit LayerOverImage (SxRef<SxImageRgbaBytes>&& photo)
        : scene (std::move (photo)), below (scene.photo->clone())
    {
    }

    LayerOverImage (SxRef<SxImageRgbaBytes>&& photo, SxRef<SxImageRgbaBytes>&& belowImage)
        : scene (std::move (photo)), below (std::move (belowImage))
    {
    }

    /** Adds a layer of class T to the scene. */
    T* addLayer()
    {
        layer = scene.add (std::make_unique<T>());
        return layer;
    }

    /** Renders the layer over the image below; the caller owns the copy. */
    SxRef<SxImageRgbaBytes> render (bool highResolution = false)
    {
        auto* result = layer->getRenderedImage (requestOver (scene, below.get(), highResolution));
        return SxRef<SxImageRgbaBytes> (result != nullptr ? result->clone() : nullptr);
    }

    PaintingScene scene;
    SxRef<SxImageRgbaBytes> below;
    T* layer = nullptr;
};

/** A mask stroke across the fixtures: dabs from x = 20 to 200 at height y. */
inline ManualMaskStroke strokeAcross (float y, float size, float opacity, bool remove)
{
    ManualMaskStroke edit;
    for (float x = 20.0f; x <= 200.0f; x += 10.0f)
        edit.points.push_back ({ x, y });
    edit.brushSize = size;
    edit.brushOpacity = opacity;
    edit.shouldRemove = remove;
    return edit;
}

/** A closed square outline of a selective mask (an area, or a hole when not positive). */
inline SxBezierCurve square (float x0, float y0, float x1, float y1, bool positive)
{
    SxBezierCurve curve;
    for (auto [x, y] : { std::pair { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } })
    {
        const StrokePoint p { x, y };
        curve.anchors.push_back ({ p, p, p });
    }
    curve.closed = true;
    curve.positivePath = positive;
    return curve;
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
