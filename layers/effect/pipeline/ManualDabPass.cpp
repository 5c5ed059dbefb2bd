/*
 * Brings stored dabs up to date and draws them over the painted strokes. A draw first refreshes
 * rotation and colours if a load asked for it, then recolours if recipe dabs or sub-layers need
 * it, and last renders the lists in order. Erase lists skip both updates and go through the
 * default brush. The two request flags carry over between draws, while the fresh-target flag and
 * the renderer's spill are shared with the caller.
 */
#include "layers/effect/pipeline/ManualDabPass.h"

#include "layers/effect/StrokeSampling.h"

#include "core/geometry/StrokePoint.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"

namespace
{
    constexpr double kHalfPi = 1.5707963267948966;

    /** Writes the colours and brightness of a two-colour dab sampled around its centre. */
    void sampleDabColours (Sprite& dab, const SxImageRgbaBytes& colourSource, const SxImageRgbaBytes& strokeImage,
                           float cx, float cy, float rotation)
    {
        constexpr float offsetFraction = 0.25f;
        const float ratio = (float) colourSource.width / (float) strokeImage.width;
        // Only the brightness is replaced; the other two options are passed back as they were.
        dab.setOptions (perceivedBrightness (sampleColourSource (colourSource, cx, cy, ratio)), dab.options[1], dab.options[2]);
        dab.colour1 = sampleColourSourceRotated (colourSource, cx, cy, -dab.size.y * offsetFraction, rotation, ratio);
        dab.colour2 = sampleColourSourceRotated (colourSource, cx, cy, dab.size.y * offsetFraction, rotation, ratio);
        dab.colour3 = sampleColourSource (colourSource, cx, cy, ratio);
    }
}

ManualDabPass::ManualDabPass() = default;
// Defined here, where SpriteList is a complete type, because the header only declares it and the
// owned lists must be deleted.
ManualDabPass::~ManualDabPass() = default;

//==============================================================================
void ManualDabPass::refresh (const SxImageRgbaBytes& colourSource, const SxImageRgbaBytes& strokeImage,
                             const std::function<float (float)>& adjustStrokeAngle)
{
    const int W = strokeImage.width, H = strokeImage.height;
    const StrokeAngleLookup angles (W, H);
    for (auto& list : dabLists)
    {
        if (list->erase)
            continue;
        for (auto& dab : list->sprites)
        {
            // Other sprite kinds keep the rotation and colours they were stored with.
            if (dynamic_cast<Sprite3Color*> (dab.get()) == nullptr)
                continue;
            // The position is a corner, so half the size leads to the centre, which is then held
            // inside the picture for the angle lookup.
            const float cx = juce::jlimit (0.0f, (float) (W - 1), dab->position.x + dab->size.x / 2.0f);
            const float cy = juce::jlimit (0.0f, (float) (H - 1), dab->position.y + dab->size.y / 2.0f);
            float angle = angles.angleAt (cx, cy);
            if (adjustStrokeAngle)
                angle = adjustStrokeAngle (angle);
            const float rotation = (float) ((double) angle + kHalfPi);
            dab->setRotation (rotation);
            sampleDabColours (*dab, colourSource, strokeImage, cx, cy, rotation);
        }
    }
}

void ManualDabPass::draw (const Target& target, bool hasSubLayers, float spill, bool& freshTarget,
                          const std::function<float (float)>& adjustStrokeAngle)
{
    if (needsRefresh)
    {
        if (target.colourSource != nullptr && target.strokeImage != nullptr)
            refresh (*target.colourSource, *target.strokeImage, adjustStrokeAngle);
        needsRefresh = false;
    }

    // Runs after the refresh because it samples along each dab's stored rotation, which the
    // refresh may just have changed.
    if ((hasSubLayers || recolourPending) && target.colourSource != nullptr && target.strokeImage != nullptr)
    {
        for (auto& list : dabLists)
        {
            if (list->erase)
                continue;
            for (auto& dab : list->sprites)
                if (dynamic_cast<Sprite3Color*> (dab.get()) != nullptr)
                    sampleDabColours (*dab, *target.colourSource, *target.strokeImage, dab->position.x + dab->size.x / 2.0f,
                                      dab->position.y + dab->size.y / 2.0f, dab->rotation);
        }
        // Under sub-layers the request stays set, so the first draw after they are gone recolours
        // once more before it clears.
        recolourPending = hasSubLayers;
    }

    auto* renderer = target.renderer;
    auto* strokes = target.strokeImage;
    if (renderer == nullptr || strokes == nullptr || target.output == nullptr)
        return;
    // With no sheet the count is 0: paint lists are skipped below, but erase lists are still
    // drawn.
    const int frames = target.brushSheet != nullptr ? target.brushSheet->getNumFrames() : 0;
    for (auto& list : dabLists)
    {
        renderer->spill = list->spill;
        PixelRect dirty;
        if (list->erase)
            renderer->renderWithDefaultBrush (strokes, list.get(), target.output->width, target.output->height,
                                              true, nullptr, dirty, freshTarget, false, true);
        else
        {
            // Leaves before freshTarget is cleared, so the next list that is drawn still finds the
            // target fresh.
            if (frames < 1)
                continue;
            // Frames are set from the current sheet at each draw, as the sheet may have fewer than
            // the dab's index: 12 on a sheet of 8 becomes 7.
            for (auto& dab : list->sprites)
                dab->setSheetFrame (*target.brushSheet, juce::jlimit (0, frames - 1, dab->frameIndex));
            renderer->renderTile (strokes, list.get(), true, nullptr, dirty, freshTarget, false, false, StrokePoint());
        }
        freshTarget = false;
    }
    // Each list set its own spill on the shared renderer, so the caller's value is put back.
    renderer->spill = spill;
}
