/*
 * Lays the dabs of one manual brush step. paintSegment makes sure the mask and dab list exist,
 * then either records an eraser dab or scatters new dabs around the point, taking angle and
 * colours from the image at each dab's place. Finished dabs go into currentDabList, and stepDabs
 * notes those added by the step. The dab count comes from macchiaManualDabCount, which keeps the
 * work per step bounded.
 */
#include "effects/macchia/Macchia.h"

#include "layers/effect/StrokeSampling.h"
#include "layers/GlobalRenderLock.h"

#include "core/geometry/PlaneGeometry.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"

#include <cmath>

namespace
{
    constexpr double kHalfPi = 1.5707963267948966;
    constexpr float kTwoPi = 6.2831853071795862f;

    /** The most dabs one brush-on step lays: a huge brush would otherwise ask for an unbounded number. */
    constexpr int kMaxDabsPerStep = 400;
}

int macchiaManualDabCount (float brushDiameter, float dabScale, float r)
{
    const double rho = (double) brushDiameter * 0.5;
    // The floor of 1 on the dab area avoids a division by zero for tiny scales. For diameter 100
    // and scale 30 the area is about 7854 / 300 = 26.2, giving 14 dabs at r = 0 and 27 at r = 1.
    const double area = 3.141592653589793 * rho * rho / std::max ((double) dabScale * dabScale / 3.0, 1.0);
    const double wanted = std::max (area, 1.0) * (0.5 + 0.5 * (double) r) + 1.0;
    // Converting an infinite value or one that is no number to int is undefined, so it is caught
    // here; the clamp below likewise happens in double, before the cast.
    if (! std::isfinite (wanted))
        return kMaxDabsPerStep;
    return (int) std::min (std::max (wanted, 1.0), (double) kMaxDabsPerStep);
}

void Macchia::paintSegment (LayerTool* tool, const StrokePoint& point, const StrokePoint& previous,
                            const SxBrush* toolBrush, bool shouldErase)
{
    if (outputImage == nullptr)
        return;
    if (manualMask == nullptr)
        manualMask.reset (SxImageAlphaByte::tryCreateBlank (outputImage->width, outputImage->height));
    liveStroke = true;
    if (currentDabList == nullptr)
        currentDabList = std::make_unique<SpriteList>();

    if (shouldErase)
    {
        // Erasing draws no random numbers and so returns before the render lock is taken.
        manualEdits.addEraseDab (point);
        stepIsErase = true;
        return;
    }

    // Dabs drawn from the shared generator under the render lock that guards it.
    const juce::ScopedLock randomLock (getGlobalRenderLock());
    if (brushSheet == nullptr || colorSource == nullptr || strokeImage == nullptr)
        return;
    const int frames = brushSheet->getNumFrames();
    if (frames < 1)
        return;

    const float D = getDefaultBrushScale();
    const float diameter = toolBrush != nullptr ? toolBrush->getSize() : sharedManualBrush().brushSize;
    const int n = macchiaManualDabCount (diameter, D, sharedRandomFloat());
    const auto scale = getStrokeColorScale();
    // Hides the member of the same name, so the loop reads the held look.
    const auto& look = heldLook.look();
    const float strength = 0.05f + 0.95f * look.bristleStrength;
    const int sw = strokeImage->width, sh = strokeImage->height;
    // Converts stroke-image pixels to colour-source pixels: a source 2000 wide over a stroke image
    // 1000 wide gives 2.
    const float k = (float) colorSource->width / (float) sw;
    const StrokeAngleLookup angles (sw, sh);
    const auto direction = strokeDirection();

    for (int i = 0; i < n; ++i)
    {
        StrokePoint p = point;
        // The offset reaches at most 0.4875 of the diameter, just inside the brush's radius.
        // Turning it by a random angle spreads the dabs over the disc, denser towards the centre
        // because the distance is uniform.
        p.x = point.x + sharedRandomFloat() * 0.75f * 0.65f * diameter;
        rotatePointAround (p, kTwoPi * sharedRandomFloat(), point);

        auto dab = std::make_unique<Sprite3Color>();
        dab->setFadeFrame1 ((int) (16.0f * sharedRandomFloat()));
        dab->setFadeFrame2 ((int) (16.0f * sharedRandomFloat()));
        dab->setCanvasStrength (strength);
        // The product can round up to the frame count when the random value is close to 1, hence
        // the cap at the last index.
        const int frame = std::min ((int) (sharedRandomFloat() * (float) frames), frames - 1);
        const auto size = brushSheet->dabSizeForFrame (frame, { D, D });
        // Blends from no variation to a random factor of 0.25 to 1.5: at mVariation 0 the factor
        // is 1, at 0.5 it lies between 0.625 and 1.25.
        const float variation = (1.25f * sharedRandomFloat() + 0.25f) * look.mVariation + (1.0f - look.mVariation);
        dab->setSheetFrame (*brushSheet, frame);
        dab->setSize (size.x * scale[0] * variation, size.y * scale[1] * variation);
        // Centres the dab on its point, which needs the final size set just above.
        dab->setPosition (p.x - dab->size.x / 2.0f, p.y - dab->size.y / 2.0f);
        dab->setOpacity (1.0f);
        const float rotation = (float) ((double) direction.apply (angles.angleAt (p.x, p.y)) + kHalfPi);
        dab->setRotation (rotation);
        const float luminance = juce::jlimit (0.0f, 1.0f, perceivedBrightness (sampleColourSource (*colorSource, p.x, p.y, k)));
        dab->setOptions (luminance, 0.2f + 0.8f * sharedRandomFloat(), 0.0f);
        const auto colours = sampleDabColors (*colorSource, p.x, p.y, dab->size.y * 0.25f, rotation, k, k);
        dab->colour1 = colours[0];
        dab->colour2 = colours[1];
        // Dabs under one pixel in either direction are dropped, so a step can add fewer than n.
        if (dab->opacity > 0.01f && dab->size.x >= 1.0f && dab->size.y >= 1.0f)
            stepDabs.push_back (currentDabList->add (std::move (dab)));
    }
    stepIsErase = false;
}
