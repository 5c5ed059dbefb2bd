/*
 * Moves pixels by the relief under them and lays blurred, tinted shadows over or behind an image.
 * Each warp reads from an untouched copy while it writes the image, which lets the threaded form
 * give separate row bands to workers that share the copy, the height field and the material. The
 * shadow functions share one path: an alpha mask is blurred twice, scaled by the colour's alpha
 * into a coverage, and composited pixel by pixel. They differ in where the mask comes from, how it
 * is placed, and whether the shadow goes above or below the existing paint.
 */
#include "shading/PerspectiveWarps.h"

#include "shading/HeightLighting.h"
#include "shading/SxMaterial.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SystemHelpers.h"
#include "imaging/BoxBlur.h"
#include "imaging/SxImageAlphaFloat.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace
{
    // Rounded a * b / 255 without a division, for factors of 0..255: 127 x 100 = 12700 gives 50.
    inline int mul255 (int a, int b) noexcept
    {
        const int v = a * b;
        return (v + ((v + 128) >> 8) + 128) >> 8;
    }

    /** The colour with coverage k over the pixel (straight colour). */
    void putColourOver (std::uint32_t& pixel, std::uint32_t colour, int k) noexcept
    {
        if (k <= 0)
            return;
        if (k >= 255)
        {
            pixel = PackedArgb::withAlpha (colour, 255);
            return;
        }
        const int q = mul255 (255 - k, PackedArgb::getAlpha (pixel));
        const int total = k + q;
        auto mix = [&] (int p, int c) { return (std::uint8_t) ((q * p + k * c) / total); };
        pixel = PackedArgb::fromArgb ((std::uint8_t) std::min (total, 255), mix (PackedArgb::getRed (pixel), PackedArgb::getRed (colour)),
                                      mix (PackedArgb::getGreen (pixel), PackedArgb::getGreen (colour)),
                                      mix (PackedArgb::getBlue (pixel), PackedArgb::getBlue (colour)));
    }

    /** The alpha image blurred twice with box passes of radius r / 2. */
    SxRef<SxImageAlphaByte> blurTwice (const SxImageAlphaByte& alpha, float radius)
    {
        // Two box passes in a row give a tent-shaped falloff, softer than a single box of the full
        // radius. Both buffers have the input's size, so callers can index the result with the
        // coordinates of the image they passed in.
        SxRef<SxImageAlphaByte> first (SxImageAlphaByte::createBlank (alpha.width, alpha.height));
        SxRef<SxImageAlphaByte> second (SxImageAlphaByte::createBlank (alpha.width, alpha.height));
        boxBlurInto (alpha, *first, radius * 0.5f);
        boxBlurInto (*first, *second, radius * 0.5f);
        return second;
    }

    // Runs one band of the warp. It keeps references to the images, field and material, which must
    // outlive the thread, but its own copies of centre and band.
    class PerspectiveThread : public juce::Thread
    {
    public:
        PerspectiveThread (const SxImageRgbaBytes& s, SxImageRgbaBytes& t, const SxImageAlphaFloat& f, const SxMaterial& m,
                           StrokePoint c, PixelRect b)
            : juce::Thread ("PerspectiveThread"), source (s), target (t), field (f), material (m), centre (c), band (b) {}
        // Waits without a time limit, so the members that run() uses stay alive until the band is
        // finished.
        ~PerspectiveThread() override { stopThread (-1); }
        void run() override { perspectiveWarpRows (source, target, field, material, centre, band); }

    private:
        const SxImageRgbaBytes& source;
        SxImageRgbaBytes& target;
        const SxImageAlphaFloat& field;
        const SxMaterial& material;
        StrokePoint centre;
        PixelRect band;
    };
}

void perspectiveWarpImage (SxImageRgbaBytes& image, const SxImageAlphaFloat& field, const SxMaterial& material)
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1)
        return;
    // A pixel's new value comes from another position, so reading from the image itself would pick
    // up pixels that were already warped.
    SxRef<SxImageRgbaBytes> source (image.clone());
    const float amount = material.scale * material.perspective;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            float px = (float) x, py = (float) y;
            perspectiveDisplace (px, py, field, amount);
            // Positions pushed outside are held to the border, which repeats the edge pixels: in
            // an image 100 wide, 103.4 reads column 99.
            px = juce::jlimit (0.0f, (float) image.width - 1.0f, px);
            py = juce::jlimit (0.0f, (float) image.height - 1.0f, py);
            std::uint32_t value = 0;
            source->sample (value, px, py, 1);
            image.pixels[(size_t) y * (size_t) image.width + (size_t) x] = value;
        }
}

void perspectiveWarpRows (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, const SxImageAlphaFloat& field,
                          const SxMaterial& material, const StrokePoint& centre, const PixelRect& band)
{
    if (target.pixels == nullptr || source.pixels == nullptr)
        return;
    // The amount comes from the whole target and not from the band, so every band of one image
    // moves by the same measure. A longest side of 2048 gives twice the material's perspective.
    // The material's scale plays no part here, unlike in perspectiveWarpImage.
    const float amount = (float) std::max (target.width, target.height) / 1024.0f * material.perspective;
    const int top = std::max ((int) band.top, 0), bottom = std::min ((int) band.bottom, target.height - 1);
    const int left = std::max ((int) band.left, 0), right = std::min ((int) band.right, target.width - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
        {
            float px = (float) x, py = (float) y;
            perspectiveDisplaceAbout (px, py, centre, field, amount);
            // The limits are the target's, so the source is expected to have the same size.
            px = juce::jlimit (0.0f, (float) target.width - 1.0f, px);
            py = juce::jlimit (0.0f, (float) target.height - 1.0f, py);
            std::uint32_t value = 0;
            source.sample (value, px, py, 1);
            target.pixels[(size_t) y * (size_t) target.width + (size_t) x] = value;
        }
}

void perspectiveWarpImageThreaded (SxImageRgbaBytes& image, const SxImageAlphaFloat& field, const SxMaterial& material,
                                   const StrokePoint& centre)
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1)
        return;
    SxRef<SxImageRgbaBytes> source (image.clone());
    const int w = image.width, h = image.height, n = getCachedCpuCount();
    auto rows = [w] (int first, int last) { return PixelRect (0.0f, (float) first, (float) w - 1.0f, (float) last); };

    // Bands by the processor count; images too short for four bands (c = 0) use two.
    std::vector<PixelRect> workerBands;
    PixelRect ownBand = rows (0, h - 1);
    const int c = h / 4;
    // Four bands need at least 8 rows, so that the middle ones, c - 1 rows each, are not empty.
    // With h = 100, c is 25 and the bands are 0..24, 25..48, 49..72 and, for the caller, 73..99.
    // The bands must neither overlap nor leave a gap: an overlap would have two threads writing
    // the same row, and a gap would leave rows unwarped.
    if (n >= 3 && c >= 2)
    {
        workerBands = { rows (0, c - 1), rows (c, 2 * c - 2), rows (2 * c - 1, 3 * c - 3) };
        ownBand = rows (3 * c - 2, h - 1);
    }
    else if (n >= 2 && h >= 2)
    {
        workerBands = { rows (0, h / 2 - 1) };
        ownBand = rows (h / 2, h - 1);
    }

    std::vector<std::unique_ptr<PerspectiveThread>> threads;
    for (const auto& band : workerBands)
        threads.push_back (std::make_unique<PerspectiveThread> (*source, image, field, material, centre, band));
    for (auto& t : threads)
        t->startThread();
    // The caller does its share while the workers run, instead of only waiting for them.
    perspectiveWarpRows (*source, image, field, material, centre, ownBand);
    // The workers read the local copy and write the caller's image, so all must end before this
    // function returns.
    for (auto& t : threads)
        t->waitForThreadToExit (-1);
}

void drawShapeShadow (SxImageRgbaBytes& image, const SxImageAlphaByte& shape, std::uint32_t colour, float radius,
                      float offsetX, float offsetY, const PixelRect* rect)
{
    if (image.pixels == nullptr || shape.pixels == nullptr)
        return;
    const int ox = (int) offsetX, oy = (int) offsetY;
    PixelRect region = rect != nullptr ? *rect : PixelRect::ofSize (image.width, image.height);
    if (region.left > region.right || region.top > region.bottom)
        return;
    const bool allZero = region.left == 0.0f && region.top == 0.0f && region.right == 0.0f && region.bottom == 0.0f;
    if (! allZero)
    {
        // The margin gives the blur room to spread past the rectangle: radius 8 adds 10 pixels on
        // each side.
        const float grow = radius * 1.25f;
        region = { region.left - grow + (float) ox, region.top - grow + (float) oy, region.right + grow + (float) ox, region.bottom + grow + (float) oy };
    }
    region = { std::max (region.left, 0.0f), std::max (region.top, 0.0f), std::min (region.right, (float) shape.width - 1.0f),
               std::min (region.bottom, (float) shape.height - 1.0f) };
    const int left = (int) region.left, top = (int) region.top;
    // Both edges are inclusive, hence the + 1. A region that the clipping has emptied gives a size
    // below 1 and draws nothing.
    const int rw = (int) region.right - left + 1, rh = (int) region.bottom - top + 1;
    if (rw < 1 || rh < 1)
        return;

    // Only the clipped part is copied and blurred, so the cost follows the region's size and not
    // the shape's.
    SxRef<SxImageAlphaByte> part (SxImageAlphaByte::createBlank (rw, rh));
    part->copyRegion (shape, PixelRect ((float) left, (float) top, (float) (left + rw - 1), (float) (top + rh - 1)), { 0.0f, 0.0f });
    const auto blurred = blurTwice (*part, radius);
    const int colourAlpha = PackedArgb::getAlpha (colour);
    for (int y = 0; y < rh; ++y)
        for (int x = 0; x < rw; ++x)
        {
            const int ix = x + left + ox, iy = y + top + oy;
            if (! image.isInside (ix, iy))
                continue;
            const int k = mul255 (blurred->pixels[(size_t) y * (size_t) rw + (size_t) x], colourAlpha);
            putColourOver (image.pixels[(size_t) iy * (size_t) image.width + (size_t) ix], colour, k);
        }
}

void dropShadowBehind (SxImageRgbaBytes& image, std::uint32_t colour, float radius, float offsetX, float offsetY)
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1)
        return;
    SxRef<SxImageAlphaByte> alpha (SxImageAlphaByte::createBlank (image.width, image.height));
    for (size_t i = 0, n = image.getPixelCount(); i < n; ++i)
        alpha->pixels[i] = PackedArgb::getAlpha (image.pixels[i]);
    // The blur works on a separate copy of the alpha, so the loop below can change pixels without
    // altering the shadow still to be laid.
    const auto blurred = blurTwice (*alpha, radius);
    const int ox = (int) offsetX, oy = (int) offsetY, colourAlpha = PackedArgb::getAlpha (colour);

    // The shadow lies behind the pixels: read the alpha before any pixel is changed.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const int tx = x + ox, ty = y + oy;
            if (! image.isInside (tx, ty))
                continue;
            const int k = mul255 (blurred->pixels[(size_t) y * (size_t) image.width + (size_t) x], colourAlpha);
            std::uint32_t& pixel = image.pixels[(size_t) ty * (size_t) image.width + (size_t) tx];
            const int o = PackedArgb::getAlpha (pixel);
            // An opaque pixel hides the shadow completely, and zero coverage adds nothing.
            if (o == 255 || k == 0)
                continue;
            if (o == 0)
            {
                pixel = PackedArgb::withAlpha (colour, (std::uint8_t) k);
                continue;
            }
            // The shadow only fills what the pixel leaves open. With o = 128 and k = 100, q = 50
            // and total = 178, so a channel of 200 over black shadow becomes 128 x 200 / 178 =
            // 143. As q is at most 255 - o, total stays within 255.
            const int q = mul255 (255 - o, k);
            const int total = o + q;
            auto mix = [&] (int p, int c) { return (std::uint8_t) ((o * p + q * c) / total); };
            pixel = PackedArgb::fromArgb ((std::uint8_t) std::min (total, 255), mix (PackedArgb::getRed (pixel), PackedArgb::getRed (colour)),
                                          mix (PackedArgb::getGreen (pixel), PackedArgb::getGreen (colour)),
                                          mix (PackedArgb::getBlue (pixel), PackedArgb::getBlue (colour)));
        }
}

void drawMaskShadow (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, std::uint32_t colour, float radius,
                     float offsetX, float offsetY, float positionX, float positionY)
{
    if (image.pixels == nullptr || mask.pixels == nullptr || mask.width < 1 || mask.height < 1)
        return;
    const auto blurred = blurTwice (mask, radius);
    const int colourAlpha = PackedArgb::getAlpha (colour);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // Works backwards from the image pixel to the mask pixel, so each image pixel is
            // composited at most once. A larger offset moves the shadow right and down, a larger
            // position moves it left and up: x = 10 with position 4 and offset 6 reads mask column
            // 8.
            const int mx = (int) ((float) x + positionX - offsetX), my = (int) ((float) y + positionY - offsetY);
            if (mx < 0 || my < 0 || mx >= mask.width || my >= mask.height)
                continue;
            const int k = mul255 (colourAlpha, blurred->pixels[(size_t) my * (size_t) mask.width + (size_t) mx]);
            putColourOver (image.pixels[(size_t) y * (size_t) image.width + (size_t) x], colour, k);
        }
}
