/*
 * Turns one step of the manual brush into dabs or an erase mark. An erase step is only recorded in
 * manualEdits; a paint step scatters dabs into currentDabList and notes them in stepDabs. Painting
 * relies on the brush sheet, colour source and stroke image left by a render, and adds nothing
 * while one of them is null. prepareStepRenderer gives the renderer the family's depth and spill.
 */
#include "effects/impressionism/Impressionism.h"

#include "layers/effect/StrokeSampling.h"
#include "layers/GlobalRenderLock.h"
#include "layers/LayerHost.h"

#include "core/geometry/PlaneGeometry.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"

#include <cmath>

namespace
{
    constexpr double kHalfPi = 1.5707963267948966;
    constexpr float kTwoPi = 6.2831853071795862f;

    /** The most dabs one brush-on step scatters: a wide brush with tiny dabs would
        otherwise ask for an unbounded number. */
    constexpr int kMaxDabsPerStep = 1024;
}

void Impressionism::paintSegment (LayerTool* tool, const StrokePoint& point, const StrokePoint& previous,
                                  const SxBrush* toolBrush, bool shouldErase)
{
    // Classes with the compact mask bar leave the whole step to the base, before any state is
    // changed here.
    if (traits().compactMaskBar)
    {
        VelmoriaEffect::paintSegment (tool, point, previous, toolBrush, shouldErase);
        return;
    }
    if (outputImage == nullptr)
        return;
    const int W = outputImage->width, H = outputImage->height;
    const auto& shared = sharedManualBrush();
    if (manualMask == nullptr)
        manualMask.reset (SxImageAlphaByte::tryCreateBlank (W, H));
    liveStroke = true;
    if (currentDabList == nullptr)
        currentDabList = std::make_unique<SpriteList>();

    if (shouldErase)
    {
        manualEdits.addEraseDab (point);
        return;
    }

    // Brush-on: dabs of the main sheet scattered over the brush's disc, drawn from the
    // shared generator under the render lock that guards it.
    const juce::ScopedLock randomLock (getGlobalRenderLock());
    if (brushSheet == nullptr || colorSource == nullptr || strokeImage == nullptr)
        return;
    const int F = brushSheet->getNumFrames();
    if (F < 1)
        return;
    const float b = shared.multiBrushSize * 0.85f;
    const float w = toolBrush != nullptr ? toolBrush->getSize() : shared.brushSize;
    // The disc's area over a third of a dab's square, at least 1. For w = 100 and multiBrushSize =
    // 20, b is 17 and count about 81.5; the draw below then takes between half and all of it, plus
    // 1, so roughly 41 to 82 dabs.
    const double count = std::max (3.141592653589793 * (w * 0.5) * (w * 0.5) / ((double) b * b / 3.0), 1.0);
    const double wanted = count * (sharedRandomFloat() * 0.5 + 0.5) + 1.0;
    // A dab size of 0 makes the quotient infinite or not a number, which must not reach the int
    // conversion; the cap is used instead.
    const int n = std::isfinite (wanted) ? (int) std::min (wanted, (double) kMaxDabsPerStep) : kMaxDabsPerStep;
    const auto& look = heldLook.look();
    const float strength = look.bristleStrength * 0.95f + 0.05f;
    // Keeps dab centres just inside the brush's edge: 48.75 for w = 100, whose radius is 50. The
    // distance is drawn evenly and then turned about the point, so dabs gather toward the middle.
    const float spread = w * 0.75f * 0.65f;

    const int sw = strokeImage->width, sh = strokeImage->height;
    const float k = (float) colorSource->width / (float) sw;
    const StrokeAngleLookup angles (sw, sh);
    for (int i = 0; i < n; ++i)
    {
        StrokePoint p = point;
        p.x = point.x + sharedRandomFloat() * spread;
        rotatePointAround (p, sharedRandomFloat() * kTwoPi, point);
        const float x = (float) (int) p.x, y = (float) (int) p.y;
        // Variation 0 gives a factor of 1 for each dab; variation 1 spreads it over 0.25 to 1.5.
        const float factor = (sharedRandomFloat() * 1.25f + 0.25f) * look.mVariation + (1.0f - look.mVariation);

        auto dab = std::make_unique<Sprite3Color>();
        dab->setFadeFrame1 ((int) (sharedRandomFloat() * 16.0f));
        dab->setFadeFrame2 ((int) (sharedRandomFloat() * 16.0f));
        dab->setCanvasStrength (strength);
        const int frame = std::min ((int) (sharedRandomFloat() * (float) F), F - 1);
        const auto size = brushSheet->dabSizeForFrame (frame, { b, b });
        dab->setSheetFrame (*brushSheet, frame);
        dab->setSize (size.x * factor, size.y * factor);
        dab->setPosition (x - dab->size.x / 2.0f, y - dab->size.y / 2.0f);
        dab->setOpacity (1.0f);
        const float rotation = (float) ((double) angles.angleAt (x, y) + kHalfPi);
        dab->setRotation (rotation);
        const float o2 = sharedRandomFloat() * 0.8f + 0.2f;
        dab->setOptions (perceivedBrightness (sampleColourSource (*colorSource, x, y, k)), o2, 0.0f);
        // The two colours are read a quarter of the dab's height either side of its centre, turned
        // with the dab; k converts stroke image positions to colour source pixels.
        const auto colours = sampleDabColors (*colorSource, x, y, dab->size.y * 0.25f, rotation, k, k);
        dab->colour1 = colours[0];
        dab->colour2 = colours[1];
        // Dabs under one pixel either way are dropped, though their random draws have been taken.
        if (dab->size.x >= 1.0f && dab->size.y >= 1.0f)
            stepDabs.push_back (currentDabList->add (std::move (dab)));
    }
    stepIsErase = false;
}

void Impressionism::prepareStepRenderer (SpriteRenderer2ColorBrush& renderer)
{
    renderer.depth = getDepthFactor() * heldLook.look().bristleDepth * 12.0f;
    renderer.spill = getSpillFactor() * heldLook.look().spill;
}
