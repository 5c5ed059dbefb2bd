/*
 * Remaps the colours of an image through a levels table, with end points either given by the
 * caller or found from a brightness histogram. The automatic route measures a small copy of the
 * whole image, picks a dark and a bright bin, and hands them to the manual route, which rewrites
 * the pixels in place. The rectangle limits only which pixels change, not what is measured.
 */
#include "imaging/tone/AutoLevels.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/Levels.h"

#include <algorithm>

using namespace PackedArgb;

void levelsRgba (SxImageRgbaBytes& image, int black, int white, float gammaControl, float amount,
                 std::optional<PixelRect> rect) noexcept
{
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0)
        return;
    const auto table = makeLevelsTable (black, white, gammaControl, amount);

    PixelRect area = rect ? *rect : image.getPixelRect();
    area.clipTo (image.getPixelRect());
    const int left = std::max (0, (int) area.left), top = std::max (0, (int) area.top);
    // The last column and row are inclusive, so a right edge of 9 still changes column 9; limiting
    // them to width - 1 and height - 1 keeps row[x] inside the image.
    const int right = std::min (image.width - 1, (int) area.right), bottom = std::min (image.height - 1, (int) area.bottom);
    for (int y = top; y <= bottom; ++y)
    {
        std::uint32_t* row = getImageRow (image, y);
        for (int x = left; x <= right; ++x)
            if (const std::uint32_t p = row[x]; getAlpha (p) != 0)
                row[x] = fromArgb (getAlpha (p), table[getRed (p)], table[getGreen (p)], table[getBlue (p)]);
    }
}

std::vector<int> brightnessHistogram (const SxImageRgbaBytes& image)
{
    std::vector<int> bins (256, 0);
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0)
        return bins;

    auto small = sxAdopt (SxImageRgbaBytes::createBlank (100, 100));
    small->drawScaled (image, image.getPixelRect(), small->getPixelRect(), 0);

    int opaque = 0;
    for (std::size_t i = 0; i < small->getPixelCount(); ++i)
    {
        const std::uint32_t p = small->pixels[i];
        if (getAlpha (p) == 0)
            continue;
        ++opaque;
        // The sum is at most 765, so the index stays within 0 to 255.
        ++bins[(std::size_t) (int) ((float) (getRed (p) + getGreen (p) + getBlue (p)) / 3.0f)];
    }
    // Counts per 10000 opaque pixels, so that transparent areas don't thin the histogram.
    if (opaque > 0)
    {
        const float scale = 10000.0f / (float) opaque;
        for (auto& b : bins)
            b = (int) ((float) b * scale);
    }
    return bins;
}

void autoLevels (SxImageRgbaBytes& image, float amount, std::optional<PixelRect> rect)
{
    const auto bins = brightnessHistogram (image);
    int white = 0, black = 255;
    for (int i = 255; i >= 0; --i)
        if (bins[(std::size_t) i] > 10) { white = i; break; }
    for (int i = 0; i < 256; ++i)
        if (bins[(std::size_t) i] >= 10) { black = i; break; }
    // Black 20 and white 220 give a control of 200 * 0.5 / 255, about 0.39; the full span from 0
    // to 255 gives 0.5.
    levelsRgba (image, black, white, (float) (white - black) * 0.5f / 255.0f, amount, rect);
}
