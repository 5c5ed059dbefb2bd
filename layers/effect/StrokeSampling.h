#pragma once

#include <cstdint>
#include <vector>

class Sprite;
class SpriteList;
class SxImageRgbaBytes;

/** Reads stroke directions from the process-wide orientation field for positions of
    a W x H image: positions are clamped to the image, scaled into the field and
    clamped to it. Without a field (or with an empty one) every angle is 0. */
class StrokeAngleLookup
{
public:
    /** Looks the field up for an image of width x height. */
    StrokeAngleLookup (int width, int height);

    /** Whether a field was found. */
    bool hasField() const noexcept                { return data != nullptr; }

    /** The field angle (radians) at the image position. */
    float angleAt (float x, float y) const noexcept;

private:
    const float* data = nullptr;
    int fieldWidth = 0, fieldHeight = 0, imageWidth = 1, imageHeight = 1;
    float fx = 0.0f, fy = 0.0f;
};

/** The pixel of the colour source at the stroke-image position scaled by ratio,
    clamped per axis to the colour source. */
std::uint32_t sampleColourSource (const SxImageRgbaBytes& source, float x, float y, float ratio) noexcept;

/** sampleColourSource at the point (x, y + offsetY) rotated by the angle (radians)
    about (x, y): the colours at either end of a turned dab. */
std::uint32_t sampleColourSourceRotated (const SxImageRgbaBytes& source, float x, float y, float offsetY, float rotation,
                                         float ratio) noexcept;

/** sqrt(0.241 R^2 + 0.691 G^2 + 0.068 B^2) / 255 of a colour word, clamped to 0..1. */
float perceivedBrightness (std::uint32_t colour) noexcept;

/** Shuffles the list with the shared generator: for i = 0 .. n - 1, swap i with
    (int) (sharedRandomFloat() x n). Every stroke generator ends with it. */
void shuffleSpriteList (SpriteList& list);

/** The same shuffle over a plain pointer list. */
void shuffleSpritePointers (std::vector<Sprite*>& list);

/** The number of multi-brush dabs for a brush of diameter d and dabs of size s:
    min((int) (max(pi (d/2)^2 / max(s^2, 1), 1) x density) + 1, limit). */
int multiBrushDabCount (float diameter, float dabSize, float density, int limit) noexcept;

/** A grid count that is usable as a divisor and a loop bound: counts that are no
    number, below 1 or beyond the limit become 0 (no grid) or the limit. */
int safeGridCount (float count, int limit) noexcept;

/** The colour with its hue turned by the amount (the multi-brush colour variation). */
std::uint32_t jitterStrokeHue (std::uint32_t colour, float amount) noexcept;
