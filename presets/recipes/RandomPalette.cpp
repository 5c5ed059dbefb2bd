/*
 * Builds a random palette from a seeded generator, taking the hue of the current palette's first
 * opaque colour as its start where there is one. The count is settled first, then the spread hues,
 * then the light and dark entries. Each step consumes draws in sequence, so reordering them
 * changes the palette a given seed yields.
 */
#include "presets/recipes/RandomPalette.h"

#include "core/raster/PackedArgb.h"
#include "core/system/SharedRandom.h"
#include "finishing/stylize/StylizedColorEffect.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

namespace
{
    std::uint32_t hsbColour (float hue, float saturation, float brightness)
    {
        const juce::Colour c = juce::Colour::fromHSV (hue, saturation, brightness, 1.0f);
        return PackedArgb::fromArgb (255, c.getRed(), c.getGreen(), c.getBlue());
    }

    float wrap01 (float v) noexcept
    {
        return v - std::floor (v);
    }
}

int drawBelow (SeededRandom& random, int n) noexcept
{
    if (n <= 0)
        return 0;
    // Scales the 32-bit draw by n and keeps the high word: a draw of 0x80000000 with n = 10 gives
    // 5.
    return (int) (((std::uint64_t) (std::uint32_t) random.nextInt() * (std::uint64_t) n) >> 32);
}

std::vector<std::uint32_t> generateRandomPalette (const std::vector<std::uint32_t>& current, SeededRandom& random, int limit)
{
    int opaque = 0;
    const std::uint32_t* firstOpaque = nullptr;
    for (const auto& word : current)
        if (PackedArgb::getAlpha (word) != 0)
        {
            if (firstOpaque == nullptr)
                firstOpaque = &word;
            ++opaque;
        }

    float base = 0.0f;
    if (firstOpaque != nullptr)
        base = juce::Colour (PackedArgb::getRed (*firstOpaque), PackedArgb::getGreen (*firstOpaque),
                             PackedArgb::getBlue (*firstOpaque)).getHue();
    else
        base = random.nextFloat();

    const float c = random.nextFloat();
    const float g = 0.64f * c + base + 0.18f;
    const int d = std::min (std::max (limit, 6), 27);

    int n = 0;
    if (opaque >= 5 && opaque <= d)
    {
        // Draws from one value fewer, then steps over the current count. With d = 8 and opaque =
        // 6, e is 5, 6 or 7 and n becomes 5, 7 or 8.
        const int e = drawBelow (random, d - 5) + 5;
        n = e < opaque ? e : e + 1;
    }
    else
    {
        n = drawBelow (random, d - 4) + 5;
    }

    std::vector<std::uint32_t> palette;
    palette.reserve ((size_t) n);
    for (int j = 0; j <= n - 3; ++j)
    {
        // The first hue takes no jitter and consumes no draw for it. Later ones move by at most
        // 0.15 of a step, so neighbours can't swap places. Since n is at least 5, the divisor n -
        // 2 is at least 3.
        const float jitter = j == 0 ? 0.0f : random.nextFloat() * 0.3f - 0.15f;
        const float brightness = random.nextFloat() * 0.2f + 0.8f;
        const float hue = ((float) j + jitter) / (float) (n - 2) + g;
        const float saturation = random.nextFloat() * 0.3f + 0.68f;
        palette.push_back (hsbColour (wrap01 (hue), saturation, brightness));
    }

    {
        const float brightness = random.nextFloat() * 0.04f + 0.96f;
        const float saturation = random.nextFloat() * 0.12f + 0.03f;
        palette.push_back (hsbColour (wrap01 (g + 0.12f), saturation, brightness));
    }
    {
        const float brightness = random.nextFloat() * 0.14f + 0.16f;
        const float saturation = random.nextFloat() * 0.3f + 0.6f;
        palette.push_back (hsbColour (wrap01 (g + 0.5f), saturation, brightness));
    }
    return palette;
}

std::vector<std::uint32_t> generateRandomPaletteWith (const std::vector<std::uint32_t>& current, juce::Random& random, int limit)
{
    SeededRandom draws (random.getSeed());
    auto palette = generateRandomPalette (current, draws, limit);
    // Without writing the state back, a second call with the same current palette would repeat the
    // same result.
    random.setSeed (draws.getState());
    return palette;
}

void installStylizedPaletteGenerator()
{
    setStylizedPaletteGenerator (&generateRandomPaletteWith);
}
