/*
 * Turns a photo into pencil strokes and draws them over the destination. The hatched and toned
 * sketches share drawSketch, which gathers hatching, if asked for, and tone strokes in one list;
 * the outline sketch gets its list from collectPencilOutlineStrokes. Both ways end in
 * drawSketchStrokes with a brush from makeSketchPencil. All strokes are found before the first is
 * drawn, so drawing cannot disturb the search.
 */
#include "optional/imaging/pencil/PencilSketch.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "shading/SxStroke.h"
#include "shading/pencil/PencilRendering.h"
#include "shading/pencil/PencilStrokeGenerators.h"
#include "shading/pencil/SxPencilBrush.h"

#include <cmath>
#include <memory>

namespace
{
    /** The tone strokes follow the source's tones at this sigma. */
    constexpr float sketchToneSigma = 10.0f;

    bool hasPixels (const SxImageRgbaBytes& image) noexcept
    {
        return image.pixels != nullptr && image.width > 0 && image.height > 0;
    }

    /** The sketch's pencil: size trunc(size), softness 1, opacity 1, its dab built; null
        for a pencil too small to leave a mark (below 1 pixel, or not a number). */
    std::unique_ptr<SxPencilBrush> makeSketchPencil (float size)
    {
        // Written as a negated comparison so that NaN is turned away too. A size of 3.7 gives a
        // pencil of 3, and 0.9 gives none.
        if (! (size >= 1.0f))
            return nullptr;
        auto brush = std::make_unique<SxPencilBrush> (std::trunc (size), 1.0f, 1.0f);
        // The dab has to be built before the brush is used for drawing.
        brush->buildImage();
        return brush;
    }

    /** Draws a copy of the strokes into the destination (resampled), cut by the paper. */
    void drawSketchStrokes (SxImageRgbaBytes& destination, const std::vector<SxStroke>& strokes, SxPencilBrush& brush,
                            const PencilSketchSettings& settings)
    {
        // The drawing call works on a list it may change, so it gets a copy and the caller's
        // strokes stay as they were.
        std::vector<SxStroke> copy (strokes);
        drawPencilStrokeList (destination, copy, brush, settings.paperStrength, settings.paper, settings.paperScale, true);
    }

    void drawSketch (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, const PencilSketchSettings& settings,
                     const PencilHatching* hatching)
    {
        if (! hasPixels (source) || ! hasPixels (destination))
            return;
        auto brush = makeSketchPencil (settings.size);
        if (brush == nullptr)
            return;

        // The tone strokes are found in the source, or in an unchanged copy of it when
        // it is also the destination.
        SxRef<SxImageRgbaBytes> copy;
        if (&source == &destination)
            copy = sxAdopt (destination.clone());
        const SxImageRgbaBytes& tone = copy != nullptr ? *copy : source;

        std::vector<SxStroke> strokes;
        if (hatching != nullptr)
        {
            HatchingSettings lines;
            lines.pattern = (int) HatchingPattern::gridLines;
            lines.count = settings.density;
            // The hatching does not follow settings.seed: another seed moves the tone strokes but
            // leaves the hatching where it was.
            lines.seed = 0;
            lines.length = hatching->length;
            lines.randomness = hatching->jitter;
            lines.diameter = settings.size;
            lines.angleOffset = hatching->angle;
            lines.angleRange = 360.0f;
            // Generation below passes no mask, and with both switches off the lines take the fixed
            // opaque white instead of the photo's colours.
            lines.opacityFromMask = false;
            lines.colourFromSource = false;
            lines.fixedColour = 0xFFFFFFFFu;
            generatePencilHatching (source, nullptr, lines, *brush, strokes);
        }

        generateToneSegmentStrokes (tone, strokes, settings.density, settings.seed, sketchToneSigma, *brush);
        drawSketchStrokes (destination, strokes, *brush, settings);
    }
}

void drawPencilHatchedSketch (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                              const PencilSketchSettings& settings, const PencilHatching& hatching)
{
    drawSketch (source, destination, settings, &hatching);
}

void drawPencilTonedSketch (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                            const PencilSketchSettings& settings)
{
    drawSketch (source, destination, settings, nullptr);
}

StrokePoint pencilOutlineWorkingSize (int width, int height) noexcept
{
    // Returns before the divisions below, which would otherwise divide by zero.
    if (width <= 0 || height <= 0)
        return { (float) width + 1.0f, (float) height + 1.0f };

    // 3000 x 2000 gives down = 1000 and so 1501 x 1001. For 2000 x 3000 down would be 2250, so it
    // is held at 1500 and across becomes 1000, giving 1001 x 1501. The added 1 keeps a very thin
    // image, whose short side divides down to 0, at one pixel. The 64-bit type keeps height * 1500
    // from overflowing int.
    long long across = 1500, down = (long long) height * 1500 / width;
    if (down > 1500)
    {
        down = 1500;
        across = (long long) width * 1500 / height;
    }
    return { (float) (across + 1), (float) (down + 1) };
}

void collectPencilOutlineStrokes (const SxImageRgbaBytes& image, std::vector<SxStroke>& strokes, int density, int seed,
                                  float size, std::uint32_t colour, float edgeGain)
{
    if (! hasPixels (image))
        return;

    const StrokePoint working = pencilOutlineWorkingSize (image.width, image.height);
    auto scaled = sxAdopt (SxImageRgbaBytes::createBlank ((int) working.x, (int) working.y));
    // Both rectangles end at the index of the last pixel, so a landscape image is mapped onto 0 to
    // 1500 across.
    scaled->drawScaled (image, PixelRect (0.0f, 0.0f, (float) image.width - 1.0f, (float) image.height - 1.0f),
                        PixelRect (0.0f, 0.0f, working.x - 1.0f, working.y - 1.0f), 1);

    // The generator takes the size from the brush; its dab is not needed here.
    SxPencilBrush brush (std::trunc (size), 1.0f, 1.0f);
    // A separate list keeps the rescaling and recolouring below away from strokes the caller had
    // already collected.
    std::vector<SxStroke> found;
    generateOutlineSegmentStrokes (*scaled, found, density, seed, brush, edgeGain);

    const StrokePoint imageSize { (float) image.width, (float) image.height };
    for (auto& stroke : found)
    {
        // The target size comes first, then the size the strokes were found at. For an image 3000
        // pixels wide, positions grow about twofold.
        stroke.rescale (imageSize, working);
        stroke.setColour (colour);
        strokes.push_back (std::move (stroke));
    }
}

void drawPencilOutlineSketch (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                              const PencilSketchSettings& settings, std::uint32_t colour, float edgeGain)
{
    if (! hasPixels (source) || ! hasPixels (destination))
        return;
    // Made before the outlines are searched, so a pencil too small to draw skips that work. This
    // brush carries the dab for drawing; the collector makes its own from the same size.
    auto brush = makeSketchPencil (settings.size);
    if (brush == nullptr)
        return;

    std::vector<SxStroke> strokes;
    // No clone is needed when source and destination are the same image: the search runs on a
    // scaled copy and is finished before drawing begins.
    collectPencilOutlineStrokes (source, strokes, settings.density, settings.seed, settings.size, colour, edgeGain);
    drawSketchStrokes (destination, strokes, *brush, settings);
}
