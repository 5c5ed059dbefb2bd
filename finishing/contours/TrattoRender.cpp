/*
 * Renders the pen-contour layer from cached masks. render builds the pen mask, then the contour
 * mask from the source photo, then a stroke mask if painted strokes or lost edges call for one;
 * getRenderedImage composites the stale region by multiplying pen and contour coverage and laying
 * the ink over the image below. The contour mask must be updated before the stroke mask, which is
 * derived from it and dropped whenever it is rebuilt. Where a stroke mask exists, it replaces the
 * contour mask in the composite.
 */
#include "finishing/contours/Tratto.h"

#include "finishing/contours/ContourFields.h"

#include "layers/GlobalRenderLock.h"
#include "layers/LayerTool.h"
#include "layers/mask/ImageStamp.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    /** Whether every byte of the image is the same (a photo of one colour has no contours). */
    bool isUniform (const SxImageAlphaByte& image) noexcept
    {
        // The empty case has to be tested first, because the lambda reads pixels[0] as soon as it
        // is created.
        const size_t n = image.getPixelCount();
        return n == 0 || std::all_of (image.pixels, image.pixels + n, [first = image.pixels[0]] (std::uint8_t v) { return v == first; });
    }

    /** Straight-alpha "over" of colour c at coverage a (0 < a < 255) onto d. */
    std::uint32_t inkOver (std::uint32_t d, std::uint32_t c, int a) noexcept
    {
        // The two shifts divide by 255 with rounding. With a = 128 over an opaque pixel, r = 127 *
        // 255 + 128 = 32513 and p = 127, so total is 255 and a channel going from 200 to 0 becomes
        // 200 * 127 / 255 = 99. Over a fully transparent pixel p is 0 and the result is exactly c
        // at alpha a. Since a is above 0, total never divides by zero.
        const int r = (255 - a) * PackedArgb::getAlpha (d) + 128;
        const int p = (r + (r >> 8)) >> 8;
        const int total = a + p;
        const auto mix = [&] (int dc, int cc) { return (std::uint8_t) ((dc * p + a * cc) / total); };
        return PackedArgb::fromArgb ((std::uint8_t) total,
                                     mix (PackedArgb::getRed (d), PackedArgb::getRed (c)),
                                     mix (PackedArgb::getGreen (d), PackedArgb::getGreen (c)),
                                     mix (PackedArgb::getBlue (d), PackedArgb::getBlue (c)));
    }

    // A missing image counts as a mismatch, so callers can pass masks that failed to allocate or
    // were released.
    bool sameSize (const SxImageAlphaByte* a, const SxImageRgbaBytes* b) noexcept
    {
        return a != nullptr && b != nullptr && a->width == b->width && a->height == b->height;
    }
}

//==============================================================================
void Tratto::render (const RenderRequest& request)
{
    Layer::render (request);
    const ScopedLayerRender renderLock;

    const auto* below = request.belowImage;
    if (below == nullptr || below->width < 1 || below->height < 1)
        return;

    // If the allocation fails, penMask stays null: cachedImagesFit then reports a misfit and
    // compositeRegion shows the image below without ink.
    penMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (below->width, below->height));
    if (penMask != nullptr)
        buildPenMask (*penMask);
    // This order matters: a rebuilt contour mask drops the stroke mask, and the next call makes a
    // new one from it.
    updateContourMask (request);
    updateStrokeMask (request);
}

// Expects request.belowImage to be set; getRenderedImage returns before the call when it is null.
bool Tratto::cachedImagesFit (const RenderRequest& request) const
{
    const auto* below = request.belowImage;
    if (outputImage == nullptr || outputImage->width != below->width || outputImage->height != below->height)
        return false;
    if (! sameSize (penMask.get(), below) || contourMask == nullptr)
        return false;
    // Painted contours may be traced at a scaled working size, so only the ink style compares its
    // mask with the base image.
    if (! usesPaintedStrokes() && request.baseImage != nullptr && ! sameSize (contourMask.get(), request.baseImage))
        return false;
    return ! contourSettingsChanged (settings, contourSnapshot);
}

SxImageRgbaBytes* Tratto::getRenderedImage (const RenderRequest& request)
{
    // With nothing to composite onto, the last output is handed back as it is, or null if there
    // was none.
    if (request.belowImage == nullptr)
        return outputImage.get();

    PixelRect region;
    auto* output = renderIfStale (request, cachedImagesFit (request), region);
    // The edges are inclusive: right == left is a region one pixel wide, and right < left is an
    // empty one that needs no compositing.
    if (output != nullptr && region.right >= region.left && region.bottom >= region.top)
        compositeRegion (request, region);

    // A high-resolution request gives its masks back once the output is composited, so the next
    // request has to build them again. The type -1 is none of the extractions 0..6 and keeps the
    // snapshot from standing for a real mask.
    if (request.highResolution != 0)
    {
        penMask.reset();
        contourMask.reset();
        strokeMask.reset();
        sharedLiveStrokeImage().reset();
        contourSnapshot.edgeType = -1;
    }
    return output;
}

//==============================================================================
void Tratto::updateContourMask (const RenderRequest& request)
{
    // Virtual, so that TrattoMask can trace the photo itself. A source without usable pixels
    // leaves the earlier mask in place.
    const auto* source = getContourSource (request);
    if (source == nullptr || source->pixels == nullptr || source->width < 1 || source->height < 1)
        return;

    const bool painted = usesPaintedStrokes();
    int workWidth = 0, workHeight = 0;
    contourWorkSize (source->width, source->height, painted, workWidth, workHeight);
    // Size and settings can stay equal while the photo changes; the stamp is what tells the two
    // photos apart. It is computed on every call, even when the mask is then kept.
    const std::int32_t stamp = computeImageStamp (source);
    if (contourMask != nullptr && contourMask->width == workWidth && contourMask->height == workHeight
         && ! contourSettingsChanged (settings, contourSnapshot) && stamp == sourceStamp)
        return;

    // The stroke mask has to go too: its snapshot knows nothing of the contours, so
    // updateStrokeMask would otherwise keep strokes drawn along the old ones.
    strokeMask.reset();
    contourMask.reset();
    SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::tryCreateBlank (workWidth, workHeight));
    SxRef<SxImageAlphaByte> grey (SxImageAlphaByte::tryCreateBlank (workWidth, workHeight));
    if (mask == nullptr || grey == nullptr)
        return;

    // Only the painted style scales the photo to the working size. The other branch reads the
    // source directly into the grey image.
    if (painted && (workWidth != source->width || workHeight != source->height))
    {
        SxRef<SxImageRgbaBytes> scaled (SxImageRgbaBytes::tryCreateBlank (workWidth, workHeight));
        if (scaled == nullptr)
            return;
        scaled->drawScaled (*source, source->getPixelRect(), scaled->getPixelRect(), 1);
        grey->assignFromRgbaImage (*scaled);
    }
    else
        grey->assignFromRgbaImage (*source);

    // A photo of one colour has no contours, whatever the extraction would make of it.
    if (! isUniform (*grey))
        extractContourMask (*grey, *mask, settings, painted);

    // The mask, stamp and snapshot are stored only after a complete build. An early return above
    // leaves contourMask null, so the next call tries again, and contourBuilds counts neither
    // failures nor reused masks.
    contourMask = std::move (mask);
    sourceStamp = stamp;
    contourSnapshot = ContourSnapshot::of (settings);
    ++contourBuilds;
}

void Tratto::updateStrokeMask (const RenderRequest& request)
{
    const bool painted = usesPaintedStrokes();
    // Ink without lost edges needs no second mask; with strokeMask null, compositeRegion falls
    // back to the contour mask.
    if (contourMask == nullptr || (! painted && settings.lostEdges == 0.0f))
    {
        strokeMask.reset();
        return;
    }
    if (strokeMask != nullptr && strokeSnapshot.matches (settings))
        return;

    const auto* source = getContourSource (request);
    if (source == nullptr || source->pixels == nullptr)
        return;
    auto luminance = buildLuminanceField (*source);
    if (luminance == nullptr)
        return;

    if (! painted)
    {
        // Ink strokes keep the size of the contour mask, whereas painted strokes below are drawn
        // at the full size of the source.
        strokeMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (contourMask->width, contourMask->height));
        if (strokeMask == nullptr)
            return;
        fadeLostEdges (*contourMask, *luminance, settings.lostEdges, *strokeMask);
    }
    else
    {
        const int W = source->width, H = source->height;
        strokeMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (W, H));
        if (strokeMask == nullptr)
            return;
        // Resampled to the size of the luminance field, so that a position means the same point in
        // both when detail contours are searched.
        auto coverage = alphaImageAsField (*contourMask, luminance->width, luminance->height);

        ContourStrokeParams params;
        // The finite test comes first because std::clamp passes a NaN through unchanged.
        params.outline = std::isfinite (settings.outlineSize) ? std::clamp (settings.outlineSize, 0.0f, 1.0f) : 0.0f;
        params.lostEdges = settings.lostEdges;
        params.brokenStrokes = settings.brokenStrokes;
        params.brushTexture = settings.brushTexture;
        // The slider's full range maps to 0..0.7; a preset density of 0.3 becomes 0.21.
        params.density = settings.strokeDensity * 0.7f;
        params.seed = (std::uint32_t) settings.contourSeed;

        // The main contours lead the list and the detail lines are moved in behind them. At
        // density 0 the detail search is skipped altogether.
        auto lines = traceCenterlines (*coverage);
        if (settings.strokeDensity > 0.0f)
        {
            auto details = traceCenterlines (*findDetailContours (*luminance, *coverage, params.density));
            lines.insert (lines.end(), std::make_move_iterator (details.begin()), std::make_move_iterator (details.end()));
        }
        const auto bytes = renderContourStrokes (lines, *luminance, W, H, params, getBristleTable());
        // Relies on renderContourStrokes returning one byte per pixel for W x H, the size
        // strokeMask was just created with.
        std::memcpy (strokeMask->pixels, bytes.data(), bytes.size());
    }

    // Records the values the strokes were made from. Opacity, colour and pigment mode are missing
    // here because they act only in compositeRegion and need no new strokes.
    strokeSnapshot.lostEdges = settings.lostEdges;
    strokeSnapshot.brokenStrokes = settings.brokenStrokes;
    strokeSnapshot.brushTexture = settings.brushTexture;
    strokeSnapshot.strokeDensity = settings.strokeDensity;
    strokeSnapshot.seed = settings.contourSeed;
}

//==============================================================================
std::uint32_t Tratto::samplePigment (const SxImageRgbaBytes& image, int x, int y, int mode) const
{
    // Solid colour keeps the alpha of strokeColor, while the sampled modes at the end return an
    // opaque colour.
    if (mode == 2 || image.pixels == nullptr || image.width < 1 || image.height < 1)
        return settings.strokeColor;

    const int W = image.width, H = image.height;
    // The distance to the neighbours grows with the longer side: 1024 pixels give 2, 4096 give 8,
    // and small images fall back to 1.
    int c = (int) ((float) std::max (W, H) / 1024.0f * 2.0f + 0.5f);
    if (c < 2)
        c = 1;
    x = std::clamp (x, 0, W - 1);
    y = std::clamp (y, 0, H - 1);
    // Neighbours beyond the border repeat the edge pixel, so the weights still add up there.
    const auto at = [&] (int px, int py) { return image.pixels[(size_t) std::clamp (py, 0, H - 1) * (size_t) W + (size_t) std::clamp (px, 0, W - 1)]; };

    float sum[3] = {};
    const auto add = [&] (std::uint32_t p, float weight)
    {
        sum[0] += weight * (float) PackedArgb::getRed (p);
        sum[1] += weight * (float) PackedArgb::getGreen (p);
        sum[2] += weight * (float) PackedArgb::getBlue (p);
    };
    // The centre counts 4 and each neighbour 1; the sum of 8 is divided out below.
    add (at (x, y), 4.0f);
    add (at (x - c, y), 1.0f);
    add (at (x + c, y), 1.0f);
    add (at (x, y - c), 1.0f);
    add (at (x, y + c), 1.0f);

    // Noise coordinates are measured as if the longer side were 1024, so the mottling covers the
    // same share of the picture at any size: a cell of 23 units spans 92 pixels at 4096. A noise
    // value of 0.5 gives a factor of 0.83, which darkens the paint slightly.
    const float k = 1024.0f / (float) std::max (W, H);
    const float jitter = valueNoise2D (((float) x + 0.5f) * k / 23.0f, ((float) y + 0.5f) * k / 23.0f,
                                       (std::uint32_t) settings.contourSeed + 41u) * 0.18f + 0.74f;
    const int tint[3] = { PackedArgb::getRed (settings.strokeColor), PackedArgb::getGreen (settings.strokeColor),
                          PackedArgb::getBlue (settings.strokeColor) };
    int channel[3];
    for (int i = 0; i < 3; ++i)
    {
        float v = sum[i] / 8.0f * jitter;
        // Tinted paint takes 18 percent of the stroke colour: a channel of 100 with a tint of 200
        // becomes 82 + 36 = 118.
        if (mode == 1)
            v = v * 0.82f + (float) tint[i] * 0.18f;
        channel[i] = std::clamp ((int) v, 0, 255);
    }
    return PackedArgb::fromArgb (255, (std::uint8_t) channel[0], (std::uint8_t) channel[1], (std::uint8_t) channel[2]);
}

//==============================================================================
void Tratto::compositeRegion (const RenderRequest& request, const PixelRect& region)
{
    auto* output = outputImage.get();
    const auto* below = request.belowImage;
    if (output == nullptr || below == nullptr || below->width != output->width || below->height != output->height)
        return;
    // Starting again from the image below keeps ink from piling up when a region is composited
    // repeatedly. Each return after this line leaves the region without ink.
    output->copyFrom (*below, region, { region.left, region.top });

    const SxImageAlphaByte* coverage = strokeMask != nullptr ? strokeMask.get() : contourMask.get();
    if (coverage == nullptr || coverage->pixels == nullptr || ! sameSize (penMask.get(), output))
        return;

    const int W = output->width, H = output->height;
    const bool painted = usesPaintedStrokes();
    // The colour comes from the pigment image if it matches the output in size, else from the
    // photo through samplePigment, else from strokeColor. The ink style never samples the photo.
    const auto* pigment = getPigmentImage (request);
    if (pigment != nullptr && (pigment->width != W || pigment->height != H))
        pigment = nullptr;
    const SxImageRgbaBytes* pigmentSource = nullptr;
    const bool solid = ! painted || settings.pigmentMode == 2;
    if (pigment == nullptr && ! solid)
        pigmentSource = getSourceImage (request);

    const auto* live = sharedLiveStrokeImage().get();
    // The stroke being painted is previewed only in normal-resolution output, and only if its
    // image matches the output in size.
    const bool showLive = request.highResolution == 0 && brushPainter.isPainting() && sameSize (live, output);
    const bool paintOn = brushPainter.paintsOn();
    const float liveOpacity = brushPainter.liveOpacity();

    const float strength = settings.opacity * opacity;
    const auto span = PixelSpan::covered (region, W, H);
    if (span.isEmpty())
        return;

    // The span is inclusive, hence the + 1, while a band covers rows r0 up to but not including
    // r1, counted from span.y0. A band writes only its own output rows, so bands do not touch each
    // other's pixels.
    runRowBands (span.y1 - span.y0 + 1, span.x1 - span.x0 + 1, [&] (int r0, int r1)
    {
        for (int y = span.y0 + r0; y < span.y0 + r1; ++y)
        {
            // Nearest-row lookup, as the coverage may be smaller than the output: row 1500 of 2000
            // reads row 750 of 1000. The 64-bit product avoids overflow.
            const int cy = std::clamp ((int) ((long long) y * coverage->height / H), 0, coverage->height - 1);
            const std::uint8_t* coverageRow = coverage->pixels + (size_t) cy * (size_t) coverage->width;
            for (int x = span.x0; x <= span.x1; ++x)
            {
                const size_t i = (size_t) y * (size_t) W + (size_t) x;
                const int cx = std::clamp ((int) ((long long) x * coverage->width / W), 0, coverage->width - 1);
                const int d = coverageRow[cx];
                int f = penMask->pixels[i];
                if (showLive)
                    f = combineWithLiveStroke (f, live->pixels[i], paintOn, liveOpacity);
                if (d == 0 || f == 0)
                    continue;
                // 65025 is 255 * 255, so full pen and full contour give exactly the strength. A
                // pen value of 128 on a full contour gives 128 / 255.
                const float g = std::min (1.0f, (float) (f * d) / 65025.0f * strength);
                if (! (g > 0.0f))
                    continue;

                std::uint32_t colour = settings.strokeColor;
                if (pigment != nullptr)
                    colour = pigment->pixels[i];
                else if (pigmentSource != nullptr)
                    colour = samplePigment (*pigmentSource, x, y, settings.pigmentMode);

                // A tiny bias keeps exact products such as 255 x 128 / 255 from truncating one low.
                const int a = (int) ((float) PackedArgb::getAlpha (colour) * g + 1.0e-3f);
                if (a <= 0)
                    continue;
                // inkOver requires an alpha strictly between 0 and 255; the skip above and the
                // direct write here take care of both ends.
                output->pixels[i] = a >= 255 ? colour : inkOver (output->pixels[i], colour, a);
            }
        }
    });
}
