/*
 * Recolours packed pixels in place with a limited palette. quantizeToPalette drops unusable input,
 * builds the active palette and picks one of two paths: quantizeNearest searches the palette for
 * each visible pixel in Lab, while quantizeByClass sorts pixels into five tone classes whose
 * target colours are chosen beforehand. Both end in blendPixel, which applies the strength. The
 * lookup tables are complete before runRowBands starts and are only read inside the bands, and
 * each band writes just its own rows.
 */
#include "finishing/stylize/PaletteQuantization.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/parallel/RowBands.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    // The most pixels converted to Lab at once, which bounds the buffers of a band however wide
    // the image is.
    constexpr int kChunk = 4096;
    constexpr float kLightnessFactor = 0.39215687f; // 100 / 255

    std::uint8_t moveToward (std::uint8_t old, std::uint8_t target, float s) noexcept
    {
        // The added 0.5 makes the cast round halves up: 10 toward 15 at 0.5 gives 12.5, then 13.0,
        // so 13.
        const float v = ((float) target - (float) old) * s + (float) old + 0.5f;
        return (std::uint8_t) std::min (255, std::max (0, (int) v));
    }

    void blendPixel (std::uint32_t& word, std::uint32_t colour, float s) noexcept
    {
        // Alpha comes from the pixel itself; the alpha of the palette colour has no effect on the
        // result.
        word = PackedArgb::fromArgb (PackedArgb::getAlpha (word),
                                     moveToward (PackedArgb::getRed (word), PackedArgb::getRed (colour), s),
                                     moveToward (PackedArgb::getGreen (word), PackedArgb::getGreen (colour), s),
                                     moveToward (PackedArgb::getBlue (word), PackedArgb::getBlue (colour), s));
    }

    float labDistance (const LabColour& p, const LabColour& q) noexcept
    {
        // L is scaled here because LabColour keeps it on 0..255: a difference of 51 counts as 20
        // and adds 400 to the squared distance.
        const float dL = (p.L - q.L) * kLightnessFactor, da = p.a - q.a, db = p.b - q.b;
        return dL * dL + da * da + db * db;
    }

    /** Nearest palette colour in Lab for every opaque pixel, row chunk by row chunk. */
    void quantizeNearest (SxImageRgbaBytes& image, const std::vector<std::uint32_t>& active, float s)
    {
        const auto paletteLab = paletteToLab (active);
        const int width = image.width, chunkWidth = std::min (width, kChunk);
        runRowBands (image.height, width, [&] (int firstRow, int endRow)
        {
            // Allocated inside the band function so that bands never share a conversion buffer.
            cv::Mat rgb (1, chunkWidth, CV_8UC3), lab (1, chunkWidth, CV_8UC3);
            for (int y = firstRow; y < endRow; ++y)
            {
                std::uint32_t* row = image.pixels + (size_t) y * (size_t) width;
                for (int x0 = 0; x0 < width; x0 += chunkWidth)
                {
                    // The last chunk may be shorter: a width of 10000 is handled as 4096, 4096 and
                    // 1808 pixels.
                    const int n = std::min (chunkWidth, width - x0);
                    // These are views into the band's buffers. Their size and type already match
                    // what cvtColor produces, so it writes into them without allocating.
                    cv::Mat rgbChunk = rgb.colRange (0, n), labChunk = lab.colRange (0, n);
                    auto* in = rgbChunk.ptr<cv::Vec3b>();
                    for (int i = 0; i < n; ++i)
                    {
                        const auto w = row[x0 + i];
                        in[i] = { PackedArgb::getRed (w), PackedArgb::getGreen (w), PackedArgb::getBlue (w) };
                    }
                    cv::cvtColor (rgbChunk, labChunk, cv::COLOR_RGB2Lab);
                    const auto* out = labChunk.ptr<cv::Vec3b>();
                    for (int i = 0; i < n; ++i)
                    {
                        auto& w = row[x0 + i];
                        // Transparent pixels are converted along with the rest, which keeps chunk
                        // positions and row positions equal, and are skipped only here.
                        if (PackedArgb::getAlpha (w) == 0)
                            continue;
                        const LabColour p { (float) out[i][0], (float) out[i][1] - 128.0f, (float) out[i][2] - 128.0f };
                        blendPixel (w, active[(size_t) nearestLabIndex (p, paletteLab)], s);
                    }
                }
            }
        });
    }

    /** Tone and hue classes mapped onto the nearest palette colours of the reference colours. */
    void quantizeByClass (SxImageRgbaBytes& image, const std::vector<std::uint32_t>& active, float s)
    {
        const auto referenceLab = paletteToLab (defaultStylizedPalette());
        const auto paletteLab = paletteToLab (active);
        std::array<std::uint32_t, 5> mapped {};
        // Solves the palette search once per class instead of once per pixel. Several classes may
        // receive the same colour; with one active colour all five do.
        for (size_t c = 0; c < mapped.size(); ++c)
            mapped[c] = active[(size_t) nearestLabIndex (referenceLab[c], paletteLab)];

        const size_t count = image.getPixelCount();
        runRowBands (image.height, image.width, [&] (int firstRow, int endRow)
        {
            const size_t end = std::min (count, (size_t) endRow * (size_t) image.width);
            for (size_t i = (size_t) firstRow * (size_t) image.width; i < end; ++i)
            {
                auto& w = image.pixels[i];
                if (PackedArgb::getAlpha (w) == 0)
                    continue;
                const int c = paletteToneClass (PackedArgb::getRed (w), PackedArgb::getGreen (w), PackedArgb::getBlue (w));
                blendPixel (w, mapped[(size_t) c], s);
            }
        });
    }
}

// The order is part of the contract: quantizeByClass uses the class number from paletteToneClass
// as an index into this list, so moving an entry changes which colour a class stands for.
std::vector<std::uint32_t> defaultStylizedPalette()
{
    return { PackedArgb::fromArgb (255, 255, 24, 32), PackedArgb::fromArgb (255, 255, 232, 0),
             PackedArgb::fromArgb (255, 0, 144, 255), PackedArgb::fromArgb (255, 255, 255, 255),
             PackedArgb::fromArgb (255, 17, 20, 124) };
}

std::vector<LabColour> paletteToLab (const std::vector<std::uint32_t>& colours)
{
    std::vector<LabColour> result;
    // cvtColor raises an error on an empty matrix, so an empty list has to leave early.
    if (colours.empty())
        return result;
    cv::Mat rgb (1, (int) colours.size(), CV_8UC3), lab;
    for (size_t i = 0; i < colours.size(); ++i)
        rgb.at<cv::Vec3b> (0, (int) i) = { PackedArgb::getRed (colours[i]), PackedArgb::getGreen (colours[i]),
                                           PackedArgb::getBlue (colours[i]) };
    cv::cvtColor (rgb, lab, cv::COLOR_RGB2Lab);
    result.reserve (colours.size());
    for (int i = 0; i < lab.cols; ++i)
    {
        const auto v = lab.at<cv::Vec3b> (0, i);
        result.push_back ({ (float) v[0], (float) v[1] - 128.0f, (float) v[2] - 128.0f });
    }
    return result;
}

int nearestLabIndex (const LabColour& lab, const std::vector<LabColour>& list) noexcept
{
    int best = 0;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const float d = labDistance (lab, list[i]);
        // The first entry is taken whatever its distance, so bestDistance needs no large start
        // value.
        if (i == 0 || d < bestDistance)
        {
            best = (int) i;
            bestDistance = d;
        }
    }
    return best;
}

int paletteToneClass (std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept
{
    const float R = (float) red / 255.0f, G = (float) green / 255.0f, B = (float) blue / 255.0f;
    const float V = std::max ({ R, G, B });
    const float C = V - std::min ({ R, G, B });
    const float S = V > 0.0f ? C / V : 0.0f;
    // The tests run in order, and this one catches dark pixels of any hue: a largest channel of 40
    // or less (40 / 255 = 0.157).
    if (V < 0.16f)
        return 4;
    if (S < 0.23f && V > 0.68f)
        return 3;
    // What is left of the near-greys: pure greys of 41 to 68 count as dark and those of 69 to 173
    // as blue, while 174 and above were already taken as white.
    if (S < 0.16f)
        return V < 0.27f ? 4 : 2;
    float H;
    // C is above 0 here, since both V and S are at least 0.16, so the divisions are defined. For
    // (200, 60, 40) the hue is 60 x 20 / 160 = 7.5, class 0.
    if (V == R)
        H = 60.0f * (G - B) / C;
    else if (V == G)
        H = 60.0f * (B - R) / C + 120.0f;
    else
        H = 60.0f * (R - G) / C + 240.0f;
    // Reds that lean toward blue come out negative: (200, 0, 50) gives -15, which becomes 345 and
    // falls in the red range.
    if (H < 0.0f)
        H += 360.0f;
    if (H < 38.0f || H >= 310.0f)
        return 0;
    // Greens belong to the yellow class: pure green has hue 120.
    return H < 170.0f ? 1 : 2;
}

void quantizeToPalette (SxImageRgbaBytes& image, const std::vector<std::uint32_t>& palette, float strength)
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1 || palette.empty()
         || ! std::isfinite (strength) || strength <= 0.0f)
        return;

    std::vector<std::uint32_t> active;
    for (const auto colour : palette)
    {
        // Entries with alpha 0 do not use up a place under the limit.
        if (PackedArgb::getAlpha (colour) == 0)
            continue;
        active.push_back (colour);
        if ((int) active.size() == kMaxPaletteEntries)
            break;
    }
    if (active.empty())
        return;

    // A factor above 1 would carry moveToward past its target colour.
    const float s = std::min (strength, 1.0f);
    if (active.size() >= 6)
        quantizeNearest (image, active, s);
    else
        quantizeByClass (image, active, s);
}
