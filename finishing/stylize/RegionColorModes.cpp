/*
 * Picks the output colour of every source entry from the grouping's or the user's palette.
 * buildRegionColors copies a palette, may rewrite it through stretchChroma or expressiveTreatment,
 * assigns an entry to each group and then expands group colours to source entries. The functions
 * keep no state between calls, so equal arguments give equal colours. The working palette must be
 * non-empty before the assignment starts, because the modulo steps and the default colour rely on
 * it; the fallback palette ensures that.
 */
#include "finishing/stylize/RegionColorModes.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace StylizedRenderer
{
namespace
{
    constexpr int kMaxUserColours = 27;
    constexpr float kLabLScale = 0.39215687f;

    // Each step is reversible on 32 bits, so different inputs give different outputs; unsigned
    // wrap-around is intended.
    std::uint32_t mix (std::uint32_t x) noexcept
    {
        x ^= x >> 16;
        x *= 0x7feb352du;
        x ^= x >> 15;
        x *= 0x846ca68bu;
        x ^= x >> 16;
        return x;
    }

    // Halves go to the even neighbour in the default rounding mode (2.5 gives 2), and results
    // outside 0..255 are clamped, which the wash variant needs.
    std::uint8_t roundToByte (double v) noexcept
    {
        return cv::saturate_cast<std::uint8_t> (std::nearbyint (v));
    }

    /** The colours in L*a*b* floats through OpenCV's 8-bit conversion. */
    std::vector<cv::Vec3f> toLab (const std::vector<cv::Vec3b>& colours)
    {
        std::vector<cv::Vec3f> out;
        if (colours.empty())
            return out;
        // The matrix wraps the vector's memory without copying. The cast only satisfies the
        // constructor: cvtColor reads rgb and writes to lab's own buffer.
        cv::Mat rgb (1, (int) colours.size(), CV_8UC3, const_cast<cv::Vec3b*> (colours.data()));
        cv::Mat lab;
        cv::cvtColor (rgb, lab, cv::COLOR_RGB2Lab);
        out.reserve (colours.size());
        for (int i = 0; i < lab.cols; ++i)
        {
            const cv::Vec3b v = lab.at<cv::Vec3b> (0, i);
            out.emplace_back ((float) v[0] * kLabLScale, (float) v[1] - 128.0f, (float) v[2] - 128.0f);
        }
        return out;
    }

    float squaredDistance (const cv::Vec3f& p, const cv::Vec3f& q) noexcept
    {
        const cv::Vec3f d = p - q;
        return d.dot (d);
    }

    // Pushes the channels away from the largest one, which stays put. The factor hi / (hi - lo)
    // would bring the smallest to 0: (200, 150, 100) has k = 2 and gives (200, 100, 0). With the
    // cap of 3, (200, 190, 180) gives (200, 170, 140).
    void stretchChroma (std::vector<cv::Vec3b>& palette)
    {
        for (auto& c : palette)
        {
            const int hi = std::max ({ c[0], c[1], c[2] });
            const int lo = std::min ({ c[0], c[1], c[2] });
            // Greys have no chroma to stretch and would divide by zero.
            if (hi == lo)
                continue;
            const double k = std::min ((double) hi / (double) (hi - lo), 3.0);
            for (int i = 0; i < 3; ++i)
                c[i] = roundToByte ((c[i] - hi) * k + hi);
        }
    }

    float smooth (float x) noexcept { return x * x * (3.0f - 2.0f * x); }

    float clamp01 (float x) noexcept { return std::isfinite (x) ? std::min (1.0f, std::max (0.0f, x)) : 0.0f; }
}

float remapHue (float hue) noexcept
{
    static constexpr float source[] = { 0, 20, 40, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360 };
    static constexpr float target[] = { 0, 14, 35, 54, 105, 142, 168, 188, 220, 250, 282, 308, 336, 360 };
    // Finds the first knot at or above the hue and interpolates from the one before it: 75 lies
    // between 60 and 90 and gives 54 + 51 * 15 / 30 = 79.5.
    for (int i = 1; i < 14; ++i)
        if (source[i] >= hue)
            return target[i - 1] + (target[i] - target[i - 1]) * (hue - source[i - 1]) / (source[i] - source[i - 1]);
    return hue;
}

std::vector<cv::Vec3b> fallbackPalette()
{
    return { { 255, 24, 32 }, { 255, 232, 0 }, { 0, 144, 255 }, { 255, 255, 255 }, { 17, 20, 124 } };
}

void expressiveTreatment (std::vector<cv::Vec3b>& palette, int mode)
{
    if (palette.empty())
        return;
    const bool wash = mode == 5;
    const int n = (int) palette.size();
    cv::Mat rgb (1, n, CV_32FC3);
    // OpenCV's float HSV conversion expects channels in 0..1 and returns the hue in degrees.
    for (int i = 0; i < n; ++i)
        rgb.at<cv::Vec3f> (0, i) = cv::Vec3f (palette[(size_t) i][0] * 0.003921569f, palette[(size_t) i][1] * 0.003921569f,
                                              palette[(size_t) i][2] * 0.003921569f);
    cv::Mat hsv;
    cv::cvtColor (rgb, hsv, cv::COLOR_RGB2HSV);

    cv::Mat treatedHsv (1, n, CV_32FC3);
    for (int i = 0; i < n; ++i)
    {
        const cv::Vec3f v = hsv.at<cv::Vec3f> (0, i);
        const float s = v[1], value = v[2];
        // Both curves leave saturation 0 at 0, so greys gain no hue here. At 0.25 the wash gives
        // 0.75 and the other curve about 0.68.
        const float newS = wash ? std::min (3.0f * s, 1.0f) : 1.0f - std::pow (1.0f - s, 4.0f);
        // Without wash, an S-shaped term darkens values below 0.5 and lifts those above before the
        // power: 0.25 first becomes about 0.194.
        const float newV = wash ? std::pow (value, 0.62f)
                                : std::pow (value + 0.6f * value * (1.0f - value) * (2.0f * value - 1.0f), 0.9f);
        treatedHsv.at<cv::Vec3f> (0, i) = cv::Vec3f (remapHue (v[0]), newS, newV);
    }
    cv::Mat treated;
    cv::cvtColor (treatedHsv, treated, cv::COLOR_HSV2RGB);

    for (int i = 0; i < n; ++i)
    {
        const float s = hsv.at<cv::Vec3f> (0, i)[1], value = hsv.at<cv::Vec3f> (0, i)[2];
        const float c = treatedHsv.at<cv::Vec3f> (0, i)[2];
        const cv::Vec3f x = treated.at<cv::Vec3f> (0, i);
        // Measures greyness of the untreated colour: 1 up to saturation 0.04, falling to 0 at
        // 0.30, so greys take the stronger tint.
        const float g0 = 1.0f - smooth (clamp01 ((s - 0.04f) / 0.26f));

        // The weight follows the untreated value: it climbs from 0 at black to full at 0.06,
        // starts fading at 0.07 and is gone at 0.45.
        const float shadow = (1.0f - smooth (clamp01 ((value - 0.07f) / 0.38f))) * smooth (clamp01 (value / 0.06f))
                             * (wash ? 0.48f * g0 + 0.18f : 0.28f * g0 + 0.1f);
        const float r1 = x[0] + (0.25f * c - x[0]) * shadow;
        const float g1 = x[1] + (0.3f * c - x[1]) * shadow;
        const float b1 = x[2] + (c - x[2]) * shadow;

        // Sets in above value 0.35, is full at 0.85 and fades out from 0.94 to 1, which keeps pure
        // white untinted.
        const float highlight = (1.0f - smooth (clamp01 ((value - 0.94f) / 0.06f))) * smooth (clamp01 ((value - 0.35f) * 2.0f))
                                * (wash ? 0.33f * g0 + 0.07f : 0.16f * g0 + 0.035f);
        float out[3] = { r1 + (c - r1) * highlight, g1 + (0.84f * c - g1) * highlight, b1 + (0.52f * c - b1) * highlight };

        if (wash)
            for (int k = 0; k < 3; ++k)
            {
                // The palette still holds the untreated colour here, since it is overwritten only
                // in the loop below. Doubling the difference can leave 0..1; roundToByte clamps
                // it.
                const float original = palette[(size_t) i][k] / 255.0f;
                out[k] = original + 2.0f * (out[k] - original);
            }
        for (int k = 0; k < 3; ++k)
            palette[(size_t) i][k] = roundToByte ((double) (out[k] * 255.0f));
    }
}

RegionColors buildRegionColors (const std::vector<cv::Vec3b>& userPalette, int colorMode, float strength, int sourceCount,
                                const RegionColorGrouping::Result& grouping, std::int32_t seedValue)
{
    RegionColors out;
    out.strength = std::isfinite (strength) ? std::min (1.0f, std::max (0.0f, strength)) : 1.0f;

    const int mode = (colorMode >= 0 && colorMode <= 6) ? colorMode : 0;
    // Modes without variation get the neutral seed 1, which skips both the shuffle and the offset
    // below.
    const std::uint32_t seed = (mode == 1 || mode == 2 || mode == 6) ? (std::uint32_t) seedValue : 1u;

    std::vector<cv::Vec3b> working;
    if (mode == 2)
    {
        working = userPalette.empty() ? fallbackPalette() : userPalette;
        if (working.size() > (size_t) kMaxUserColours)
            working.resize ((size_t) kMaxUserColours);
    }
    else
        working = grouping.palette;
    if (working.empty())
        working = fallbackPalette();

    if (mode == 3)
        stretchChroma (working);
    else if (mode == 4 || mode == 5 || mode == 6)
        expressiveTreatment (working, mode);

    const std::vector<cv::Vec3f> workingLab = mode == 2 ? toLab (working) : std::vector<cv::Vec3f>();
    const std::vector<cv::Vec3f> groupLab = mode == 2 ? toLab (grouping.palette) : std::vector<cv::Vec3f>();

    const std::uint32_t n = (std::uint32_t) working.size();
    std::vector<std::uint32_t> shuffle (n);
    std::iota (shuffle.begin(), shuffle.end(), 0u);
    // Fisher-Yates from the end, with a hash in place of a random generator. The result is a
    // permutation, so groups using the grouping's own palette swap colours without sharing an
    // entry.
    if (seed != 1u)
        for (std::uint32_t i = n; i >= 2; --i)
        {
            const std::uint32_t j = mix (mix (i) ^ seed) % i;
            std::swap (shuffle[i - 1], shuffle[j]);
        }

    std::vector<cv::Vec3b> groupColour (grouping.palette.size());
    for (size_t g = 0; g < grouping.palette.size(); ++g)
    {
        std::uint32_t k = (std::uint32_t) g;
        if (mode == 2)
        {
            float best = std::numeric_limits<float>::max();
            k = 0;
            // The strict comparison keeps the lower index on a tie.
            for (std::uint32_t c = 0; c < n; ++c)
            {
                const float d = squaredDistance (workingLab[c], groupLab[g]);
                if (d < best)
                {
                    best = d;
                    k = c;
                }
            }
        }
        std::uint32_t chosen = k;
        if (seed != 1u)
        {
            // Each group is offset on its own, so several groups may land on one colour. The
            // 64-bit sum cannot wrap before the modulo.
            if (mode == 2)
                chosen = (std::uint32_t) (((std::uint64_t) mix (mix ((std::uint32_t) g + 0x9E3779B9u) ^ seed) + k) % n);
            else
                chosen = shuffle[k % n];
        }
        groupColour[g] = working[chosen % n];
    }

    out.colors.resize ((size_t) std::max (0, sourceCount));
    for (int e = 0; e < sourceCount; ++e)
    {
        // Entries past the end of groupOfSource, or with an invalid group, take the first working
        // colour.
        const int g = (size_t) e < grouping.groupOfSource.size() ? grouping.groupOfSource[(size_t) e] : -1;
        out.colors[(size_t) e] = (g >= 0 && (size_t) g < groupColour.size()) ? groupColour[(size_t) g] : working[0];
    }
    return out;
}
}
