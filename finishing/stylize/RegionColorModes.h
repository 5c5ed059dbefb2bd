#pragma once

#include "finishing/stylize/RegionColorGrouping.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

/* The colour modes of the stylized colour renderer: which colour every group of
   the grouping is painted with.

     0 Original                   the grouping's palette
     1 Source Variation           the grouping's palette, shuffled among the groups by the seed
     2 Artistic Palette           each group takes its nearest colour of the user's palette
                                  (at most 27; the fallback palette when empty), offset by the seed
     3 Saturated Original         chroma stretched up to three times
     4 Expressive Original        the expressive treatment
     5 Color Wash                 the expressive treatment, wash variant
     6 Enhanced Source Variation  the expressive treatment, shuffled by the seed

   Any other mode paints as mode 0. Seed 1 means no variation. */
namespace StylizedRenderer
{
    /** One output colour per source entry and the blend strength. */
    struct RegionColors
    {
        std::vector<cv::Vec3b> colors;  /**< In source order. */
        float strength = 1.0f;          /**< 0..1. */
    };

    /** The colours of every source entry for the mode; the strength kept to 0..1
        (1 when it is infinite or not a number). */
    RegionColors buildRegionColors (const std::vector<cv::Vec3b>& userPalette, int colorMode, float strength,
                                    int sourceCount, const RegionColorGrouping::Result& grouping, std::int32_t seed);

    /** Rewrites the palette with the expressive treatment (mode 5: the wash variant):
        hues remapped, saturation and value lifted, shadows tinted blue and
        highlights warm. */
    void expressiveTreatment (std::vector<cv::Vec3b>& palette, int mode);

    /** The hue (degrees) moved along the knots 0 > 0, 20 > 14, 40 > 35, 60 > 54,
        90 > 105, 120 > 142, 150 > 168, 180 > 188, 210 > 220, 240 > 250, 270 > 282,
        300 > 308, 330 > 336, 360 > 360; a hue above 360 is returned unchanged. */
    float remapHue (float hue) noexcept;

    /** Red, yellow, blue, white and deep blue: the palette when no other is given. */
    std::vector<cv::Vec3b> fallbackPalette();
}
