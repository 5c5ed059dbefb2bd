#pragma once

#include "layers/effect/VelmoriaEffect.h"

/** Where and how writePreviewSeries writes its pictures. */
struct BrushPreviewSeriesOptions
{
    /** The folder the pictures go into (made when missing); nothing is written elsewhere. */
    juce::File folder;
    /** The start of every file name; the preview's number (two digits, from 01) and
        ".jpg" follow. It must make a plain file name (no separators, no ".."). */
    juce::String namePrefix { "MultiBrush_Preview_" };
    /** How many previews of the series are made, from the first (kept to 0 .. previewCount). */
    int count = 85;
};

/** What writePreviewSeries did. */
struct BrushPreviewSeriesResult
{
    int written = 0;                 ///< previews written (new files or this writer's own replaced)
    juce::StringArray keptFiles;     ///< names already taken by something this writer did not make: left alone
    juce::StringArray failedFiles;   ///< names whose file could not be written (what was there stays)
    juce::String error;              ///< why nothing was made (no picture, bad folder or name); empty otherwise
};

/** "Internal Brush Create Effect": paints the current brush style in black on a
    cleared canvas instead of painting the picture, to make preview pictures of the
    brush. writePreviewSeries paints it 85 times with a growing stroke size and writes
    each as a 150 x 150 JPEG over white into a folder the caller gives; in a stack the
    layer shows one preview at its current settings over the layers below. The base's
    pipeline does the work: its brush sheets, fades, stroke generator and two-colour
    renderer. Nothing in the program offers it. */
class InternalBrushImageSaveEffect : public VelmoriaEffect
{
public:
    /** Previews in a series. */
    static constexpr int previewCount = 85;
    /** The side of a preview picture. */
    static constexpr int previewSide = 150;
    /** The stroke-size step from one preview to the next (85 steps from 0 to 1.0870588). */
    static constexpr float sizeStep = 0.012941177f;

    /** The base's construction values, one default light, then a random look. */
    InternalBrushImageSaveEffect()                           { useTraits (traitsRow()); }

    /** The base's row with "Internal Brush Create Effect" and the overlay texture. */
    static PaintingEffectTraits traitsRow();

    /** A new default InternalBrushImageSaveEffect. */
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<InternalBrushImageSaveEffect>(); }

    /** One preview at the current settings (renderPreview); writes no file. */
    void render (const RenderRequest& request) override;

    /** The base's stroke size made (mBrushSize x 65 + 15) x scale for every brush style. */
    float mapStrokeSize (float x) const override;

    /** The base's strokes, each dab's canvas strength (0.25 + 0.75 r) x bristleFactor
        (the base's 0.15 + 0.75 r, r the same draw). */
    void generateStrokes (SpriteList& list, const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet,
                          float sizeFactor, float densityFactor, float bristleFactor, const RenderRequest& request) override;

    /** Replaces the stroke source by an opaque black image of the request's size (none
        when the request has no picture). */
    void resetStrokeSource (const RenderRequest& request);

    /** Paints one preview of the current brush into the stroke image (straight alpha,
        black strokes on transparent), under the render lock. A request without a
        picture leaves no stroke image. */
    void renderPreview (const RenderRequest& request);

    /** The preview series: thickness 0.15 and bristle strength 1 (they stay so), then for
        each preview i the stroke size i x sizeStep, renderPreview, the stroke image's
        top-left 150 x 150 over white written as a JPEG of quality 1 named prefix +
        "%02d" (i + 1) + ".jpg" into the folder. A file of that name that the writer did
        not make is left alone; a failed file does not stop the series. */
    BrushPreviewSeriesResult writePreviewSeries (const RenderRequest& request, const BrushPreviewSeriesOptions& options);

    /** The preview's file name for a number (1 .. previewCount) and prefix. */
    static juce::String previewFileName (const juce::String& prefix, int number);
};
