/*
 * Turns brush movements into manual edits and brings those edits into a render. For each point,
 * paintSegment takes one of three routes: it stamps the live mask for the compact mask bar,
 * records an erase dab, or scatters coloured dabs into the current dab list. Scattered dabs take
 * their colours from colorSource and their angles from a lookup sized to strokeImage, so nothing
 * is brushed on until those images exist. During a render, rasterizeManualStrokes replays recorded
 * strokes onto a fresh mask and drawManualDabs hands the render's images to the manual dab pass.
 */
#include "layers/effect/VelmoriaEffect.h"

#include "layers/effect/StrokeSampling.h"
#include "layers/effect/kit/ManualDabs.h"
#include "layers/effect/pipeline/PaintingRenderStages.h"
#include "layers/GlobalRenderLock.h"
#include "layers/LayerCallback.h"
#include "layers/LayerHost.h"
#include "layers/LayerTool.h"

#include "core/geometry/PlaneGeometry.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"
#include "shading/DabPainting.h"

#include <cmath>

// The mask is a single static shared by all callers and starts out empty. Its size may therefore
// belong to another image, which is why paintSegment compares it with the output before stamping.
SxRef<SxImageAlphaByte>& liveBrushMask()
{
    static SxRef<SxImageAlphaByte> mask;
    return mask;
}

namespace
{
    constexpr double kHalfPi = 1.5707963267948966;
    constexpr float kTwoPi = 6.2831853071795862f;

    /** Grows the rectangle by the square point +- half, clipped to the image. */
    void includeSquare (PixelRect& region, const StrokePoint& p, float half, int width, int height)
    {
        PixelRect square (p.x - half, p.y - half, p.x + half, p.y + half);
        square.clipTo (PixelRect::ofSize (width, height));
        // An inverted rectangle after the clip covers no pixels, and adding its corners would
        // stretch the region for nothing.
        if (square.right < square.left || square.bottom < square.top)
            return;
        region.includePoint (square.left, square.top);
        region.includePoint (square.right, square.bottom);
    }
}

//==============================================================================
void VelmoriaEffect::paintSegment (LayerTool* tool, const StrokePoint& point, const StrokePoint&,
                                   const SxBrush* toolBrush, bool shouldErase)
{
    if (outputImage == nullptr)
        return;
    const int W = outputImage->width, H = outputImage->height;
    const auto& shared = sharedManualBrush();

    if (traits().compactMaskBar)
    {
        auto& live = liveBrushMask();
        if (live == nullptr || live->width != W || live->height != H)
            live.reset (SxImageAlphaByte::tryCreateBlank (W, H));
        if (manualMask == nullptr || manualMask->width != W || manualMask->height != H)
            manualMask.reset (SxImageAlphaByte::tryCreateBlank (W, H));
        // Creating either mask can fail, and then the point is dropped without marking a live
        // stroke.
        if (live == nullptr || manualMask == nullptr)
            return;
        if (manualBrush == nullptr)
        {
            manualBrush = std::make_unique<SxBrush> ((float) (int) shared.brushSize, 1.0f, 1.0f);
            manualBrush->buildImage();
        }
        addBrushDab (*live, nullptr, point, 255, *manualBrush, 1.0f);
        liveStroke = true;
        // The pending region grows by the square the brush covers: size 40 at (100, 100) adds 80
        // to 120 on both axes.
        includeSquare (pendingRegion, point, shared.brushSize / 2.0f, W, H);
        regionPending = true;
        return;
    }

    if (currentDabList == nullptr)
        currentDabList = std::make_unique<SpriteList>();

    if (shouldErase)
    {
        if (manualMask == nullptr)
            manualMask.reset (SxImageAlphaByte::tryCreateBlank (W, H));
        liveStroke = true;
        // Erasing only records the point. It needs no random numbers, so it returns before the
        // render lock is taken.
        manualEdits.addEraseDab (point);
        return;
    }

    // Brush-on: a scatter of multi-brush dabs around the point, drawn from the shared
    // generator under the render lock that guards it.
    const juce::ScopedLock randomLock (getGlobalRenderLock());
    if (brushSheet == nullptr || colorSource == nullptr || strokeImage == nullptr)
        return;
    const int frames = brushSheet->getNumFrames();
    if (frames < 1)
        return;
    const float D = traits().mapManualBrushScale (shared.multiBrushSize * 0.85f);
    // The tool's own brush decides the diameter when there is one, otherwise the shared size does;
    // both are cut to whole pixels.
    const float diameter = toolBrush != nullptr ? (float) (int) toolBrush->getSize() : (float) (int) shared.brushSize;
    const int n = multiBrushDabCount (diameter, D, sharedRandomFloat() * 0.125f + 0.225f, 36);
    const float g = look.bristleStrength * 0.95f + 0.05f;
    // This is the farthest a dab's centre may lie from the point for a random draw of 1. A
    // diameter of 100 gives 48.75, just inside the brush's radius of 50.
    const float h = diameter * 0.75f * 0.65f;
    // The smallest distance between two dab centres, squared so that the test below needs no
    // square root. With D at 20 the distance is 9 pixels and f is 81.
    const float f = (D * 0.45f) * (D * 0.45f);
    const int sw = strokeImage->width, sh = strokeImage->height;
    // Converts stroke image positions to the colour source, which may have another size: 500
    // pixels against 1000 gives 0.5. The one ratio, taken from the widths, serves both axes.
    const float ratio = (float) colorSource->width / (float) sw;
    const StrokeAngleLookup angles (sw, sh);

    std::vector<StrokePoint> placed;
    for (int i = 0; i < n; ++i)
    {
        bool accepted = false;
        StrokePoint candidate;
        // Each dab gets six tries at a spot far enough from those already placed. A dab that finds
        // none is skipped, so a crowded step places fewer than n.
        for (int attempt = 0; attempt < 6 && ! accepted; ++attempt)
        {
            candidate = point;
            candidate.x = point.x + sharedRandomFloat() * h;
            candidate.y = point.y;
            rotatePointAround (candidate, sharedRandomFloat() * kTwoPi, point);
            accepted = std::all_of (placed.begin(), placed.end(), [&] (const StrokePoint& q)
            {
                const float dx = q.x - candidate.x, dy = q.y - candidate.y;
                return dx * dx + dy * dy >= f;
            });
        }
        if (! accepted)
            continue;
        placed.push_back (candidate);

        const float x = (float) (int) candidate.x, y = (float) (int) candidate.y;
        // Scales the dab at random by as much as mVariation allows. At 0 the factor is exactly 1;
        // at 1 it runs from 0.25 to 1.5 for random draws from 0 to 1.
        const float t = (sharedRandomFloat() * 1.25f + 0.25f) * look.mVariation + (1.0f - look.mVariation);
        auto dab = std::make_unique<Sprite3Color>();
        dab->setFadeFrame1 ((int) (sharedRandomFloat() * 16.0f));
        dab->setFadeFrame2 ((int) (sharedRandomFloat() * 16.0f));
        dab->setCanvasStrength (sharedRandomFloat() * 0.95f * g);
        // The upper limit guards against a draw of exactly 1, which would give an index one past
        // the last frame.
        const int frame = std::min (frames - 1, (int) (sharedRandomFloat() * (float) frames));
        const auto size = brushSheet->dabSizeForFrame (frame, { D, D });
        dab->setSheetFrame (*brushSheet, frame);
        dab->setSize (size.x * t, size.y * t);
        // The position is the dab's top left corner, so half the size is taken off to centre it on
        // the point. The size must be set before this line and before the colours, which also
        // depend on it.
        dab->setPosition (x - dab->size.x / 2.0f, y - dab->size.y / 2.0f);
        dab->setOpacity (1.0f);
        // A centre may fall outside the image near its border, so it is held to the last row and
        // column for the lookup.
        const float angle = angles.angleAt (juce::jlimit (0.0f, (float) (sw - 1), x), juce::jlimit (0.0f, (float) (sh - 1), y));
        const float rotation = (float) ((double) angle + kHalfPi);
        dab->setOptions (perceivedBrightness (sampleColourSource (*colorSource, x, y, ratio)), 0.0f, 0.0f);
        // The two colours are sampled a quarter of the dab's height to either side of its centre,
        // turned with the dab: a height of 40 samples at -10 and +10.
        dab->colour1 = sampleColourSourceRotated (*colorSource, x, y, -dab->size.y * 0.25f, rotation, ratio);
        // Only the first colour is shifted, by up to half of strokeColorShift either way for draws
        // from 0 to 1. A shift of 0 skips the random draw as well.
        if (look.strokeColorShift != 0.0f)
            dab->colour1 = jitterStrokeHue (dab->colour1, (sharedRandomFloat() - 0.5f) * look.strokeColorShift);
        dab->colour2 = sampleColourSourceRotated (*colorSource, x, y, dab->size.y * 0.25f, rotation, ratio);
        dab->setRotation (rotation);
        // Dabs under one pixel on a side are left out. The current list takes over the dab, and
        // stepDabs notes what this step added.
        if (dab->opacity > 0.01f && dab->size.x >= 1.0f && dab->size.y >= 1.0f)
            stepDabs.push_back (currentDabList->add (std::move (dab)));
    }
    stepIsErase = false;
}

// A brush step uses the spill of the live look, whereas drawManualDabs reads the copy held for the
// render.
void VelmoriaEffect::prepareStepRenderer (SpriteRenderer2ColorBrush& renderer)
{
    renderer.spill = look.spill;
}

//==============================================================================

void VelmoriaEffect::rasterizeManualStrokes (SxRef<SxImageAlphaByte>& mask, const RenderRequest& request)
{
    if (! traits().compactMaskBar)
        return;
    // The mask takes over the image that buildMask creates. If that fails the caller is left with
    // an empty mask; without the compact mask bar the caller's mask isn't touched at all.
    mask.reset (buildMask (request));
    if (mask == nullptr)
        return;
    applyManualMaskStrokes (*mask, manualMaskStrokes);
}

void VelmoriaEffect::drawManualDabs (const RenderRequest&)
{
    ManualDabPass::Target target;
    target.colourSource = colorSource.get();
    target.strokeImage = strokeImage.get();
    target.renderer = spriteRenderer.get();
    target.brushSheet = brushSheet.get();
    target.output = outputImage.get();
    stages->manualDabs.draw (target, ! getSubLayers().empty(), heldLook.look().spill, freshTarget,
                             [direction = strokeDirection()] (float angle) { return direction.apply (angle); });
}
