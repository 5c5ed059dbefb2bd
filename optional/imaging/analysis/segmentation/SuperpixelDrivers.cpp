/*
 * Runs the SEEDS superpixel segmentation on an image and turns its label grid into a posterized
 * picture, a plain label list, or an image filled with random or mean colours. Every path goes
 * through runSuperpixels, which returns the finished segmentation object, and then reads the grid
 * from it. Posterizing and the label list use the fixed driver settings, whereas the two fill
 * functions take theirs from the caller and overwrite the image they segmented.
 */
#include "optional/imaging/analysis/segmentation/SuperpixelDrivers.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "optional/imaging/analysis/palette/PaletteExtraction.h"
#include "optional/imaging/analysis/segmentation/LabelGridTools.h"
#include "optional/imaging/analysis/segmentation/SEEDSRevised.h"

#include <algorithm>
#include <memory>

namespace
{
    constexpr int kDriverBins = 5;
    constexpr int kDriverRadius = 1;
    constexpr float kDriverMargin = 0.1f;
    constexpr float kDriverSpatialWeight = 0.25f;
    constexpr int kDriverIterations = 2;

    // Alpha is ignored. The largest result is 3 * 255 * 255 = 195075, well within an int.
    int squaredColourDistance (std::uint32_t a, std::uint32_t b) noexcept
    {
        const int dr = PackedArgb::getRed (a) - PackedArgb::getRed (b);
        const int dg = PackedArgb::getGreen (a) - PackedArgb::getGreen (b);
        const int db = PackedArgb::getBlue (a) - PackedArgb::getBlue (b);
        return dr * dr + dg * dg + db * db;
    }

    // The caller owns the returned object and should keep it while using its labelGrid pointer.
    // Labels are created first, then the histograms, and only then do the iterations run.
    std::unique_ptr<SEEDSRevisedMeanPixels> runSuperpixels (const SxImageRgbaBytes& image, int superpixels, int iterations,
                                                            int bins, int smoothingRadius, float blockMargin,
                                                            float spatialWeight)
    {
        auto seeds = std::make_unique<SEEDSRevisedMeanPixels> (image, superpixels, bins, smoothingRadius, blockMargin,
                                                                spatialWeight);
        seeds->createLabels();
        seeds->buildHistograms();
        seeds->runIterations (iterations);
        return seeds;
    }

    /** The superpixels of the image in the driver configuration. */
    std::unique_ptr<SEEDSRevisedMeanPixels> runDriverSuperpixels (const SxImageRgbaBytes& image, int superpixels)
    {
        return runSuperpixels (image, superpixels, kDriverIterations, kDriverBins, kDriverRadius, kDriverMargin,
                               kDriverSpatialWeight);
    }
}

// Works on a clone, so the source stays unchanged. With a paletteSize of 1 or less the palette
// argument is left as it was and the mean colours are not mapped to it.
void posterizeBySuperpixels (const SxImageRgbaBytes& source, SxRef<SxImageRgbaBytes>& result, float width, float height,
                             std::vector<std::uint32_t>& palette, int superpixels, int paletteSize,
                             SuperpixelFinishing finish)
{
    SxRef<SxImageRgbaBytes> work (source.clone());

    if (paletteSize > 1)
    {
        palette = extractImagePalette (source, paletteSize, false, 6);
        // White is added before sorting, so it takes its place in the order and the palette is
        // never empty when pixels are matched. The order matters because the position of a colour
        // ends up in the alpha byte.
        palette.push_back (0xffffffffu);
        std::stable_sort (palette.begin(), palette.end(), isBrighterColour);
    }

    {
        // The inner scope releases the segmentation before the finishing step and the palette
        // search.
        const auto seeds = runDriverSuperpixels (*work, superpixels);
        fillLabelsWithMeanColours (seeds->labelGrid(), *work);
    }

    // Runs before the palette mapping, so colours that finish changes or blends are still brought
    // back to palette entries.
    if (finish != nullptr)
        finish (*work);

    if (paletteSize > 1)
    {
        const std::size_t n = work->getPixelCount();
        for (std::size_t i = 0; i < n; ++i)
        {
            const std::uint32_t p = work->pixels[i];
            // Above the largest possible distance of 195075, so the first entry is always
            // accepted; on a tie the earlier entry stays.
            int best = 16581375;
            std::size_t bestIndex = 0;
            for (std::size_t k = 0; k < palette.size(); ++k)
            {
                const int d = squaredColourDistance (p, palette[k]);
                if (d < best)
                {
                    best = d;
                    bestIndex = k;
                }
            }
            // Alpha carries the palette position counted from 1: index 0 is stored as 1, index 254
            // as 255, and index 255 wraps to 0.
            work->pixels[i] = PackedArgb::withAlpha (palette[bestIndex], (std::uint8_t) ((bestIndex + 1) % 256));
        }
    }

    result.reset (SxImageRgbaBytes::createBlank (work->width, work->height));
    result->copyPixelsFrom (*work);
    // The fractions are cut off, so 99.9 becomes 99 and 0.5 becomes 0. If either size is below 1,
    // the result keeps the size of the worked image.
    const int newWidth = (int) width, newHeight = (int) height;
    if (newWidth >= 1 && newHeight >= 1 && (newWidth != result->width || newHeight != result->height))
        result->resize (newWidth, newHeight, 0);
}

std::vector<std::int32_t> superpixelLabels (const SxImageRgbaBytes& image, int superpixels)
{
    const auto seeds = runDriverSuperpixels (image, superpixels);
    const std::size_t n = (std::size_t) seeds->getWidth() * (std::size_t) seeds->getHeight();
    std::vector<std::int32_t> labels;
    labels.reserve (n);
    // Copied out because the segmentation object is destroyed on return.
    labels.insert (labels.end(), seeds->labelGrid(), seeds->labelGrid() + n);
    return labels;
}

void fillSuperpixelsWithRandomColours (SxImageRgbaBytes& image, int superpixels, int iterations, int bins,
                                       int smoothingRadius, float blockMargin, float spatialWeight)
{
    const auto seeds = runSuperpixels (image, superpixels, iterations, bins, smoothingRadius, blockMargin, spatialWeight);
    const std::size_t n = (std::size_t) seeds->getWidth() * (std::size_t) seeds->getHeight();
    // Renumbering is done on a copy, not on the grid of the segmentation object. Note that
    // renumberLabels is given the height before the width.
    std::vector<std::int32_t> labels (seeds->labelGrid(), seeds->labelGrid() + n);
    renumberLabels (labels.data(), seeds->getHeight(), seeds->getWidth());
    fillLabelsWithRandomColours (labels.data(), image);
}

void fillSuperpixelsWithMeanColours (SxImageRgbaBytes& image, int superpixels, int iterations, int bins,
                                     int smoothingRadius, float blockMargin, float spatialWeight)
{
    const auto seeds = runSuperpixels (image, superpixels, iterations, bins, smoothingRadius, blockMargin, spatialWeight);
    // The grid is used directly, without renumbering, while seeds is still alive; the image is
    // overwritten only after the segmentation has finished.
    fillLabelsWithMeanColours (seeds->labelGrid(), image);
}
