#include "imaging/filters/PerPixelFilters.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace PackedArgb;

void blendLayersByMask (SxImageRgbaBytes& bottom, const SxImageRgbaBytes& top, const SxImageRgbaBytes& upperMiddle,
                        const SxImageRgbaBytes& lowerMiddle, const SxImageAlphaByte& mask)
{
    if (bottom.pixels == nullptr || top.pixels == nullptr || upperMiddle.pixels == nullptr || lowerMiddle.pixels == nullptr
        || mask.pixels == nullptr)
        return;
    const int w = std::min ({ bottom.width, top.width, upperMiddle.width, lowerMiddle.width, mask.width });
    const int h = std::min ({ bottom.height, top.height, upperMiddle.height, lowerMiddle.height, mask.height });
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float a = (float) mask.pixels[(std::size_t) y * (std::size_t) mask.width + (std::size_t) x] / 255.0f;
            std::uint32_t lower, upper;
            float t;
            if (a >= 0.5f)
            {
                lower = getImageRow (upperMiddle, y)[x];
                upper = getImageRow (top, y)[x];
                t = (a - 0.5f) * 2.0f;
            }
            else if (a >= 0.25f)
            {
                lower = getImageRow (lowerMiddle, y)[x];
                upper = getImageRow (upperMiddle, y)[x];
                t = (a - 0.25f) * 4.0f;
            }
            else
            {
                lower = getImageRow (bottom, y)[x];
                upper = getImageRow (lowerMiddle, y)[x];
                t = 4.0f * a;
            }
            blendPixelOver (lower, withAlpha (upper, (std::uint8_t) (int) ((float) getAlpha (upper) * t)));
            getImageRow (bottom, y)[x] = lower;
        }
}

void multiplyTintByMask (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, std::uint32_t colour) noexcept
{
    if (image.pixels == nullptr || mask.pixels == nullptr)
        return;
    const int w = std::min (image.width, mask.width), h = std::min (image.height, mask.height);
    const int tint[4] = { 0, getRed (colour), getGreen (colour), getBlue (colour) };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int m = mask.pixels[(std::size_t) y * (std::size_t) mask.width + (std::size_t) x];
            const float wgt = (float) (((m * getAlpha (colour)) >> 8) & 0xff) / 255.0f, d = 1.0f - wgt;
            std::uint32_t& p = getImageRow (image, y)[x];
            std::uint32_t out = (std::uint32_t) std::clamp ((int) ((float) getAlpha (p) * wgt + (float) getAlpha (p) * d), 0, 255);
            for (int c = 1; c < 4; ++c)
            {
                const int v = (int) ((p >> (8 * c)) & 0xffu);
                out |= (std::uint32_t) std::clamp ((int) ((float) ((v * tint[c]) >> 8) * wgt + (float) v * d), 0, 255) << (8 * c);
            }
            p = out;
        }
}

void medianFilterRgbSliding (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius)
{
    if (source.pixels == nullptr || target.pixels == nullptr || source.width != target.width || source.height != target.height)
        return;
    const int w = target.width, h = target.height;
    if (! (radius != 0.0f) || ! std::isfinite (radius) || 3.0f * radius > (float) w || 3.0f * radius > (float) h)
    {
        if (&source != &target)
            target.copyPixelsFrom (source);
        return;
    }
    const int d = std::max (0, (int) std::round (radius));

    SxRef<SxImageRgbaBytes> held;
    const SxImageRgbaBytes& from = &source == &target ? *(held = sxAdopt (source.clone())) : source;
    const int side = 2 * d + 1;
    const int threshold = (side * side + 1) / 2;

    auto median = [threshold] (const int* histogram)
    {
        int count = 0;
        for (int v = 0; v < 256; ++v)
            if ((count += histogram[v]) >= threshold)
                return v;
        return 0;
    };

    int hist[3][256];
    for (int y = 0; y < h; ++y)
    {
        std::memset (hist, 0, sizeof (hist));
        auto addColumn = [&] (int column, int sign)
        {
            const int cx = std::clamp (column, 0, w - 1);
            for (int r = y - d; r <= y + d; ++r)
            {
                const std::uint32_t p = getImageRow (from, std::clamp (r, 0, h - 1))[cx];
                hist[0][getRed (p)] += sign;
                hist[1][getGreen (p)] += sign;
                hist[2][getBlue (p)] += sign;
            }
        };
        for (int c = -d; c <= d; ++c)
            addColumn (c, 1);

        std::uint32_t* out = getImageRow (target, y);
        const std::uint32_t* in = getImageRow (from, y);
        for (int x = 0; x < w; ++x)
        {
            if (x > 0)
            {
                addColumn (x - d - 1, -1);
                addColumn (x + d, 1);
            }
            out[x] = fromArgb (getAlpha (in[x]), (std::uint8_t) median (hist[0]), (std::uint8_t) median (hist[1]),
                               (std::uint8_t) median (hist[2]));
        }
    }
}

std::int32_t embossLightSetup (EmbossLight& light, float azimuthDegrees, float elevationDegrees, float depth) noexcept
{
    const double az = (double) azimuthDegrees * 3.14159265358979323846 / 180.0;
    const double el = (double) elevationDegrees * 3.14159265358979323846 / 180.0;
    light.lightX = (std::int32_t) (std::cos (az) * std::cos (el) * 255.0);
    light.lightY = (std::int32_t) (std::sin (az) * std::cos (el) * 255.0);
    light.lightZ = (std::int32_t) (std::sin (el) * 255.0);
    const float safeDepth = std::isfinite (depth) ? std::max (1.0f, depth) : 1.0f;
    const std::int32_t nz = (std::int32_t) (1530.0f / safeDepth);
    light.normalZSquared = nz * nz;
    light.normalZTimesLightZ = nz * light.lightZ;
    light.sineOfElevation = std::sin (el);
    for (int i = 0; i < 256; ++i)
        light.table[i] = (std::uint8_t) i;
    return light.normalZSquared;
}

void lumaLutRow (std::uint8_t* row, int pixelCount, int channelCount, bool hasAlpha, const std::uint8_t* table) noexcept
{
    if (row == nullptr || table == nullptr || pixelCount <= 0 || channelCount <= 0)
        return;
    for (int i = 0; i < pixelCount; ++i)
    {
        const std::uint8_t* p = row + (std::size_t) i * (std::size_t) channelCount;
        int index;
        if (channelCount < 3)
            index = hasAlpha && channelCount >= 2 ? p[1] * p[0] / 255 : p[0];
        else
        {
            const double luma = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2] + 0.5;
            index = hasAlpha && channelCount >= 4 ? (int) (luma * p[3] / 255.0) : (int) luma;
        }
        row[i] = table[std::clamp (index, 0, 255)];
    }
}
