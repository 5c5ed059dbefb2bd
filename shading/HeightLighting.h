#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"

#include <array>
#include <cstdint>

class SxImageAlphaByte;
class SxImageAlphaFloat;
class SxImageRgbaBytes;
class SxMaterial;
class SxShading;

/** Lighting images on the CPU from a float height field with a prepared shading
    (SxShading::prepareLights for the image being lit) and a material.

    Heights are read from the field with its own width; positions outside the field
    read 0. Every height is the stored height minus the relief texture's bump at the
    same position (when the material has a texture and a non-zero strength). */

/** The height that the material's relief texture removes at an image position of an
    image of the given size: 0 without a texture, else 0.03 x g x sample x strength
    x 0.1 with g = 1 in height mode and 1.35 otherwise. The texture is stretched over
    the image, or tiled at textureScale x scale with the offsets; the lookup is first
    moved by the perspective displacement when perspective is set and a height field
    is bound. */
float textureBumpAt (const SxMaterial& material, float x, float y, int imageWidth, int imageHeight);

/** Moves (x, y) away from the field's centre in proportion to the field's height
    there: x -= (x - cx) / cx x h x 2.75 x amount, likewise y; the result is kept
    inside the field. */
void perspectiveDisplace (float& x, float& y, const SxImageAlphaFloat& field, float amount);

/** As perspectiveDisplace about the given centre (still divided by half the field's
    width and height). */
void perspectiveDisplaceAbout (float& x, float& y, const StrokePoint& centre, const SxImageAlphaFloat& field, float amount);

/** Writes the 8-bit bump shade of the relief into the rectangle (clipped to the
    shade image), lit by a fixed light at azimuth -135 and elevation 45 degrees:
    0.125 ambient, half the diffuse term and half the specular term, times the
    shading's normalisation; 0 on slopes facing away. A null field is flat. */
void renderBumpShading (const SxShading& shading, SxImageAlphaByte& shade, const SxImageAlphaFloat* heightField,
                        const SxMaterial& material, const PixelRect& rect);

/** Lights the target's pixels inside the rectangle in place (default: the whole
    image; a given one is clipped to it) with ambient, diffuse, specular, caustic and
    glow lights, refraction from the source, reflection and environment mixes; a mask
    scales the amount per pixel (0 skips the pixel). Source and target have the same
    size (the source may be the target or null, which skips refraction). */
void renderLitImage (const SxShading& shading, const SxImageRgbaBytes* source, SxImageRgbaBytes& target,
                     const SxImageAlphaByte* mask, const SxImageAlphaFloat& heightField, const SxMaterial& material,
                     float amount, const PixelRect* rect = nullptr);

/** Lights one pixel (in and out) at image position (x, y) with the unit normal and
    the height there, moving it toward the lit colour by the amount. Without a source
    image refraction is skipped and the reflection lookup is scaled by the shading's
    prepared image size. */
void lightPixel (const SxShading& shading, const SxImageRgbaBytes* source, std::uint32_t& pixel,
                 const std::array<float, 3>& normal, const SxMaterial& material, float amount, float height,
                 float x, float y);

/** Writes the diffuse term n . L (also when negative) and the specular term of one
    light (0 where n . L is not positive) into two float maps of the height field's size, over the rectangle
    clipped to the field. A light index outside the list writes nothing. */
void computeLightMaps (const SxShading& shading, SxImageAlphaFloat& diffuseMap, SxImageAlphaFloat& specularMap,
                       const SxImageAlphaFloat& heightField, const SxMaterial& material, int lightIndex,
                       const PixelRect& rect);

/** Lights the image inside the rectangle (clipped to it) from the two maps of one
    light: per channel ambient plus the light's diffuse and specular terms, times the
    normalisation, mixed with the old value by the amount. */
void applyLightMaps (const SxShading& shading, SxImageRgbaBytes& image, const SxImageAlphaFloat& diffuseMap,
                     const SxImageAlphaFloat& specularMap, int lightIndex, float amount, const PixelRect& rect);
