/*
 * Blends 32-bit colour pixels through lookup tables in place of multiplying and dividing for each
 * channel. A weight picks a row of 256 entries; one entry is read by source value, one by target
 * value, and the two are added. The blend calls build the multiplication tables themselves, but
 * code that reads the table pointers directly must call a build function first.
 */
#include "imaging/BlendTables.h"

#include "core/raster/PackedArgb.h"

#include <algorithm>
#include <mutex>

const std::int32_t* mulTable = nullptr;
const std::int32_t* invMulTable = nullptr;
const float* rampUpTable = nullptr;
const float* rampDownTable = nullptr;

namespace
{
    std::once_flag multiplyTablesBuilt, rampsBuilt;

    std::int32_t mulStorage[65536];
    std::int32_t invMulStorage[65536];
    float rampUpStorage[766];
    float rampDownStorage[766];
}

void buildMultiplyTables()
{
    std::call_once (multiplyTablesBuilt, []
    {
        for (int w = 0; w < 256; ++w)
        {
            const float f = (float) w / 255.0f;
            for (int v = 0; v < 256; ++v)
            {
                mulStorage[v + 256 * w] = (std::int32_t) ((float) v * f);
                invMulStorage[v + 256 * w] = (std::int32_t) ((1.0f - f) * (float) v);
            }
        }
        mulTable = mulStorage;
        invMulTable = invMulStorage;
    });
}

void ensureBlendTables()
{
    buildMultiplyTables();
    std::call_once (rampsBuilt, []
    {
        for (int s = 0; s <= 765; ++s)
        {
            const float t = (float) s / 765.0f;
            // At each s the two ramps add up to 510, apart from float rounding: s = 255 gives 170
            // and 340.
            rampUpStorage[s] = t * 2.0f * 255.0f;
            rampDownStorage[s] = (1.0f - (t - 0.5f) * 2.0f) * 255.0f;
        }
        rampUpTable = rampUpStorage;
        rampDownTable = rampDownStorage;
    });
}

namespace
{
    void blendWithRow (std::uint32_t& target, std::uint32_t source, int row)
    {
        buildMultiplyTables();
        const std::int32_t* mul = mulTable + row;
        const std::int32_t* inv = invMulTable + row;
        // Both terms are truncated, so the sum can fall one short: source and target 100 with
        // alpha 128 give 50 + 49 = 99.
        const auto channel = [&] (std::uint8_t s, std::uint8_t t) { return (std::uint8_t) (mul[s] + inv[t]); };

        target = PackedArgb::fromArgb (PackedArgb::getAlpha (target),
                                       channel (PackedArgb::getRed (source), PackedArgb::getRed (target)),
                                       channel (PackedArgb::getGreen (source), PackedArgb::getGreen (target)),
                                       channel (PackedArgb::getBlue (source), PackedArgb::getBlue (target)));
    }
}

void blendPixelByTables (std::uint32_t& target, std::uint32_t source)
{
    blendWithRow (target, source, 256 * PackedArgb::getAlpha (source));
}

void blendPixelByTablesWithOpacity (std::uint32_t& target, std::uint32_t source, int opacity)
{
    const int o = std::clamp (opacity, 0, 256);
    // Clearing the low 8 bits moves the offset to the start of a row: opacity 128 and alpha 255
    // give 32640, which becomes 32512, row 127.
    blendWithRow (target, source, (o * PackedArgb::getAlpha (source)) & ~0xff);
}
