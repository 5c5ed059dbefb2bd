/*
 * Helpers for laying out strokes: they look up stroke angles and source colours at image
 * positions, measure brightness, shuffle dabs and work out dab counts. Positions and counts are
 * checked for non-finite values and limited before they become integers, so odd input yields an
 * edge pixel or a bounded count. The shuffles draw from the shared random generator, so their
 * place among other draws affects the result.
 */
#include "layers/effect/StrokeSampling.h"


#include "core/geometry/PlaneGeometry.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "gpu/SpriteList.h"
#include "imaging/color/ColourJitter.h"
#include "imaging/fields/StrokeFields.h"

#include <algorithm>
#include <cmath>

StrokeAngleLookup::StrokeAngleLookup (int width, int height)
    : imageWidth (std::max (1, width)), imageHeight (std::max (1, height))
{
    const auto* field = strokeAngleField.get();
    if (field == nullptr || field->data == nullptr || field->width < 1 || field->height < 1)
        return;
    data = field->data;
    fieldWidth = field->width;
    fieldHeight = field->height;
    // Scale from image to field: a field 200 wide for an image 800 wide gives 0.25, so x = 799
    // falls at 199.75, column 199.
    fx = (float) fieldWidth / (float) imageWidth;
    fy = (float) fieldHeight / (float) imageHeight;
}

float StrokeAngleLookup::angleAt (float x, float y) const noexcept
{
    if (data == nullptr)
        return 0.0f;
    // A NaN would pass through the limits and its conversion to int is undefined, so it is
    // replaced by 0 first.
    const float cx = std::isfinite (x) ? juce::jlimit (0.0f, (float) (imageWidth - 1), x) : 0.0f;
    const float cy = std::isfinite (y) ? juce::jlimit (0.0f, (float) (imageHeight - 1), y) : 0.0f;
    const int col = (int) juce::jlimit (0.0f, (float) (fieldWidth - 1), cx * fx);
    const int row = (int) juce::jlimit (0.0f, (float) (fieldHeight - 1), cy * fy);
    return data[(size_t) row * (size_t) fieldWidth + (size_t) col];
}

std::uint32_t sampleColourSource (const SxImageRgbaBytes& source, float x, float y, float ratio) noexcept
{
    if (source.pixels == nullptr || source.width < 1 || source.height < 1)
        return 0;
    const float sx = x * ratio, sy = y * ratio;
    const int col = std::isfinite (sx) ? (int) juce::jlimit (0.0f, (float) (source.width - 1), sx) : 0;
    const int row = std::isfinite (sy) ? (int) juce::jlimit (0.0f, (float) (source.height - 1), sy) : 0;
    return source.pixels[(size_t) row * (size_t) source.width + (size_t) col];
}

// Reads the pixel offsetY away from (x, y) after turning it about that point; the ratio is applied
// last, so offsetY is in the same units as x and y.
std::uint32_t sampleColourSourceRotated (const SxImageRgbaBytes& source, float x, float y, float offsetY, float rotation,
                                         float ratio) noexcept
{
    StrokePoint p, centre;
    p.x = x;
    p.y = y + offsetY;
    centre.x = x;
    centre.y = y;
    rotatePointAround (p, rotation, centre);
    return sampleColourSource (source, p.x, p.y, ratio);
}

float perceivedBrightness (std::uint32_t colour) noexcept
{
    const double r = PackedArgb::getRed (colour), g = PackedArgb::getGreen (colour), b = PackedArgb::getBlue (colour);
    // The weights add up to 1, so white gives 1, and pure green gives the root of 0.691, about
    // 0.83.
    const double l = std::sqrt (0.241 * r * r + 0.691 * g * g + 0.068 * b * b) / 255.0;
    return (float) juce::jlimit (0.0, 1.0, l);
}

void shuffleSpriteList (SpriteList& list)
{
    auto& dabs = list.sprites;
    const size_t n = dabs.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The min guards against the float product rounding up to n. An empty list never gets
        // here, so n - 1 cannot wrap.
        const auto j = std::min (n - 1, (size_t) (sharedRandomFloat() * (float) n));
        std::swap (dabs[i], dabs[j]);
    }
}

// Moves only the pointers; the sprites stay where they are.
void shuffleSpritePointers (std::vector<Sprite*>& list)
{
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
    {
        const auto j = std::min (n - 1, (size_t) (sharedRandomFloat() * (float) n));
        std::swap (list[i], list[j]);
    }
}

int multiBrushDabCount (float diameter, float dabSize, float density, int limit) noexcept
{
    const double area = juce::MathConstants<double>::pi * (diameter * 0.5) * (diameter * 0.5);
    // A diameter of 100 with dabs of 20 at density 1 gives 7854 / 400 = 19.6 cells, hence 20 dabs
    // if the limit allows.
    const double cells = std::max (area / std::max ((double) dabSize * dabSize, 1.0), 1.0) * density;
    if (! std::isfinite (cells))
        return std::max (0, limit);
    // Limited as a double first, because a huge count would overflow the int.
    return std::min ((int) std::min (cells, (double) limit) + 1, limit);
}

int safeGridCount (float count, int limit) noexcept
{
    // Unlike multiBrushDabCount, an infinite count gives 0 here, not the limit.
    if (! std::isfinite (count) || count < 1.0f)
        return 0;
    return count >= (float) limit ? limit : (int) count;
}

std::uint32_t jitterStrokeHue (std::uint32_t colour, float amount) noexcept
{
    PackedArgb::jitterHue (colour, amount);
    return colour;
}
