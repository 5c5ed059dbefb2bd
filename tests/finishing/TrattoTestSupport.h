#pragma once

#include "FinishingScene.h"

#include "finishing/contours/Tratto.h"

#include "core/raster/PackedArgb.h"

#include <cmath>

/* Drawn photos and a one-layer document for the pen-contour tests. */

/** A light picture (grey 220) with a dark disc (grey 40) of the radius at its centre. */
inline SxRef<SxImageRgbaBytes> discPhoto (int size, float radius)
{
    SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (size, size));
    const float c = (float) size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float d = std::hypot ((float) x + 0.5f - c, (float) y + 0.5f - c);
            const std::uint8_t v = d < radius ? 40 : 220;
            photo->pixels[(size_t) y * (size_t) size + (size_t) x] = PackedArgb::fromArgb (255, v, v, v);
        }
    return photo;
}

/** A picture of one opaque colour. */
inline SxRef<SxImageRgbaBytes> flatPhoto (int width, int height, std::uint32_t colour)
{
    SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (width, height));
    for (size_t i = 0; i < photo->getPixelCount(); ++i)
        photo->pixels[i] = colour;
    return photo;
}

/** Fixed contour values, so that renders do not depend on the random look. */
inline void fixedLook (TrattoSettings& s, int edgeType)
{
    s.edgeType = edgeType;
    s.strokeColor = PackedArgb::fromArgb (255, 0, 0, 0);
    s.opacity = 1.0f;
    s.detail = 0.5f;
    s.radius = 0.5f;
    s.extraDetail = 0.5f;
    s.whitePoint = 0.3f;
    s.thickness = 0.5f;
    s.blobRemoval = 0.5f;
    s.smoothing = 0.5f;
    s.outlineSize = 1.0f;
    s.tensorSmoothing = 0.3f;
    s.lostEdges = 0.0f;
}

/** The painted-stroke style, which the shipped classes do not select. */
class PaintedTratto : public Tratto
{
public:
    bool usesPaintedStrokes() const override { return true; }
    std::unique_ptr<Layer> createInstance() const override { return std::make_unique<PaintedTratto>(); }
};

/** A document of one photo with one pen-contour layer (of class T) over a white ground. */
template <typename T = Tratto>
struct ContourDocument : LayerOverImage<T>
{
    explicit ContourDocument (SxRef<SxImageRgbaBytes> photo)
        : LayerOverImage<T> (std::move (photo), flatPhoto (photo->width, photo->height, PackedArgb::fromArgb (255, 255, 255, 255)))
    {
        this->addLayer();
    }
};
