/*
 * Turns brush strokes into stored edits of a painting effect. While a stroke runs, paintSegment
 * lays its marks through the effect, and strokeStep draws the new dabs into the stroke picture and
 * has the host render the touched area. strokeFinished then files the whole stroke, as a
 * ManualMaskStroke with the compact mask bar and as a SpriteList otherwise, and pushes an undo
 * state. stepDabs points at sprites that currentDabList owns, so it is emptied before that list
 * moves on. addRecipeDabs builds a list without any stroke, and rescale and invert change edits
 * already kept.
 */
#include "layers/effect/EffectManualEdits.h"

#include "layers/effect/VelmoriaEffect.h"
#include "layers/effect/SelectiveMaskState.h"
#include "layers/effect/StrokeSampling.h"
#include "layers/effect/kit/FocusEllipses.h"
#include "layers/effect/kit/ManualDabs.h"
#include "layers/effect/pipeline/PaintingRenderStages.h"
#include "layers/GlobalRenderLock.h"
#include "layers/LayerCallback.h"
#include "layers/LayerHost.h"
#include "layers/LayerTool.h"

#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"

#include <algorithm>

bool EffectManualEdits::brushOffSelected() const
{
    return effect.brushOffTool != nullptr && effect.brushOffTool->isSelected();
}

float EffectManualEdits::dabSpacing (float)
{
    const auto& shared = sharedManualBrush();
    // Brush-off dabs keep an even step and draw nothing from the generator: a size of 40 gives 8.
    if (brushOffSelected())
        return shared.brushSize / 5.0f;
    // The shared generator is guarded by the render lock (a render seeds and draws it).
    const juce::ScopedLock randomLock (getGlobalRenderLock());
    // Half the brush size, or six tenths of the default brush scale where that is larger, is
    // varied by 0.85 to 1.15 for draws from 0 to 1. A brush of 40 with a small default scale steps
    // by 17 to 23. The outer max keeps a tiny brush from stepping by less than 1.
    return std::max (std::max (shared.brushSize * 0.5f, effect.getDefaultBrushScale() * 0.6f)
                         * (sharedRandomFloat() * 0.3f + 0.85f), 1.0f);
}

void EffectManualEdits::paintSegment (LayerTool* tool, const StrokePoint& point, const StrokePoint& previous,
                                      const SxBrush* toolBrush, bool shouldErase)
{
    effect.paintSegment (tool, point, previous, toolBrush, shouldErase);
}

bool EffectManualEdits::canPaint()
{
    if (effect.outputImage == nullptr || effect.brushOnTool == nullptr || effect.brushOffTool == nullptr)
        return false;
    // Mask strokes need only the output image and both tools. Dabs are drawn live, so they also
    // need the stroke picture, colour source, brush sheet and renderer that a render sets up, and
    // an angle field.
    if (effect.traits().compactMaskBar)
        return true;
    return effect.strokeImage != nullptr && effect.colorSource != nullptr && effect.brushSheet != nullptr
        && effect.spriteRenderer != nullptr && StrokeAngleLookup (1, 1).hasField();
}

void EffectManualEdits::addEraseDab (const StrokePoint& point)
{
    if (effect.spriteRenderer == nullptr)
        return;
    // The list is made with the first dab and handed over by strokeFinished, so a new stroke
    // starts a list of its own.
    if (effect.currentDabList == nullptr)
        effect.currentDabList = std::make_unique<SpriteList>();
    auto dab = ManualDabs::makeEraseDab (point, sharedManualBrush().brushSize, effect.spriteRenderer->defaultBrushSheet());
    // The list takes ownership and gives back a plain pointer, which strokeStep draws once and
    // then forgets.
    effect.stepDabs.push_back (effect.currentDabList->add (std::move (dab)));
    effect.stepIsErase = true;
}

// Both branches draw into strokeImage and collect the touched area in dirty. The caller must hold
// the render lock and have checked the renderer, the stroke picture and the output image, since
// none of them is tested here.
void EffectManualEdits::drawDabListForStep (SpriteList& list, bool erase, PixelRect& dirty)
{
    if (erase)
    {
        effect.spriteRenderer->spill = 0.0f;
        effect.spriteRenderer->renderWithDefaultBrush (effect.strokeImage.get(), &list, effect.outputImage->width,
                                                       effect.outputImage->height, true, nullptr, dirty,
                                                       effect.freshTarget, false, true);
    }
    else
    {
        effect.prepareStepRenderer (*effect.spriteRenderer);
        effect.spriteRenderer->renderTile (effect.strokeImage.get(), &list, true, nullptr, dirty, effect.freshTarget,
                                           false, false, StrokePoint());
    }
    effect.freshTarget = false;
}

void EffectManualEdits::strokeStep()
{
    if (effect.outputImage == nullptr)
        return;
    const auto whole = effect.outputImage->getPixelRect();

    if (! effect.stepDabs.empty() && effect.spriteRenderer != nullptr && effect.strokeImage != nullptr)
    {
        // The step draws through the shared GL context: it must not overlap a render.
        PixelRect dirty;
        {
            const ScopedLayerRender renderLock;
            SpriteList step;
            // The temporary list wraps sprites that currentDabList already owns. Each pointer has
            // to be released before step is destroyed, or the sprites would be deleted twice.
            for (auto* dab : effect.stepDabs)
                step.sprites.emplace_back (dab);
            drawDabListForStep (step, effect.stepIsErase, dirty);
            for (auto& dab : step.sprites)
                dab.release(); // owned by the current list
        }
        effect.stepDabs.clear();
        // Bounds are inclusive, so right equal to left is still one column; only a box that is
        // empty after clipping is skipped. The render lock has already ended here, before the host
        // is called.
        dirty.clipTo (whole);
        if (dirty.right >= dirty.left && dirty.bottom >= dirty.top)
            if (auto* host = getLayerHost())
                host->renderRegion (dirty, true);
        return;
    }
    // Dabs get this far only when the renderer, or the picture to draw into, is missing. They
    // leave the step but stay in the current list.
    effect.stepDabs.clear();

    if (effect.regionPending)
    {
        // The flag and the region are reset before the host is called, so a region marked during
        // that call is kept for the next step.
        effect.regionPending = false;
        auto region = effect.pendingRegion;
        effect.pendingRegion = PixelRect();
        region.clipTo (whole);
        if (region.right >= region.left && region.bottom >= region.top)
            if (auto* host = getLayerHost())
                host->renderRegion (region, true);
    }
}

void EffectManualEdits::strokeFinished (LayerTool* tool, const std::vector<StrokePoint>& points)
{
    effect.liveStroke = false;
    // These pointers must not outlast the list that is moved away below.
    effect.stepDabs.clear();
    effect.regionPending = false;
    effect.pendingRegion = PixelRect();
    const auto& shared = sharedManualBrush();

    if (effect.traits().compactMaskBar)
    {
        const bool removing = tool != nullptr && tool == effect.brushOffTool;
        const float strokeOpacity = removing ? shared.paintOffOpacity : shared.paintOnOpacity;
        // The points are kept with their size and opacity so that a later render can rebuild the
        // mask from the strokes; the merge further down brings the present mask up to date without
        // waiting for one.
        ManualMaskStroke stroke;
        stroke.points = points;
        stroke.brushSize = shared.brushSize;
        stroke.brushOpacity = strokeOpacity;
        stroke.shouldRemove = removing;
        effect.manualMaskStrokes.push_back (std::move (stroke));

        auto& live = liveBrushMask();
        if (live != nullptr && effect.manualMask != nullptr)
            ManualMaskEdits::mergeLiveStroke (*effect.manualMask, *live, strokeOpacity, ! brushOffSelected());
        effect.manualBrush.reset();
    }
    else if (effect.currentDabList != nullptr)
    {
        // The list carries its own erase flag and the bristle values in force now, so a later
        // change of the look leaves these stored values alone.
        effect.currentDabList->erase = brushOffSelected();
        effect.currentDabList->spill = 0.0f;
        effect.currentDabList->auxA = effect.look.bristleStrength;
        effect.currentDabList->auxB = effect.look.bristleDepth;
        // The move leaves currentDabList null, which is how addEraseDab knows to begin a new list.
        dabLists().push_back (std::move (effect.currentDabList));
    }

    // Comes last, so the state is taken with the stroke already stored.
    if (effect.owner != nullptr)
        effect.owner->pushUndoState();
}

//==============================================================================
bool EffectManualEdits::addRecipeDabs (const std::vector<RecipeDabPoint>& points, float targetSize)
{
    // Every check that returns false comes before a list is built, so a failure adds nothing to
    // the kept strokes.
    if (points.empty() || effect.owner == nullptr)
        return false;
    auto* working = effect.owner->getWorkingImage();
    if (working == nullptr || working->width < 1 || working->height < 1)
        return false;

    RenderRequest plain;
    auto style = effect.loadStyleBrushSheet (plain);
    SxRef<SxImageRgbaBytes> picture (style.image);
    if (picture == nullptr || style.atlasText.isEmpty())
        return false;
    SpriteSheet sheet;
    sheet.loadAtlas (picture.release(), style.atlasText, 1.0f);
    const int frames = sheet.getNumFrames();
    if (frames < 1)
        return false;

    // The reference bounds are inclusive, hence the added 1: left 0 and right 999 make a width of
    // 1000. With a working image whose longer side is 2000 and a reference whose longer side is
    // 1000, viewScale is 2.
    const auto reference = getBrushReferenceBounds();
    const float refW = (float) (int) (reference.right - reference.left + 1.0f);
    const float refH = (float) (int) (reference.bottom - reference.top + 1.0f);
    const float viewScale = (float) std::max (working->width, working->height) / std::max (std::max (refW, refH), 1.0f);
    const auto scale = effect.getStrokeColorScale();
    const float sx = scale[0], sy = scale[1];
    const float bristle = effect.look.bristleStrength * 0.95f + 0.05f;

    auto list = std::make_unique<SpriteList>();
    for (const auto& point : points)
    {
        auto dab = std::make_unique<Sprite3Color>();
        // The clamp covers a draw of exactly 1: with 8 frames the product is 8 and is held to the
        // last index, 7.
        const int frame = juce::jlimit (0, frames - 1, (int) (systemRandomFloat() * (float) frames));
        float d;
        if (targetSize > 0.0f)
            d = targetSize * point.size / std::max (sx, sy);
        else
            d = effect.traits().mapManualBrushScale (((effect.traits().maxStrokeSize - effect.traits().minStrokeSize) * juce::jlimit (0.0f, 1.0f, point.size)
                                + effect.traits().minStrokeSize) * 0.85f) * viewScale;
        const auto size = sheet.dabSizeForFrame (frame, { d, d });
        float w = size.x * sx, h = size.y * sy;
        if (targetSize > 0.0f)
        {
            // The frame's shape and the stroke scale can move the size off the target, so the
            // longer side is set to it exactly with the proportions kept. For a target of 200 and
            // a fraction of 0.5, an 80 by 40 dab gets k = 1.25 and becomes 100 by 50. The 0.001
            // avoids a division by zero.
            const float k = targetSize * point.size / std::max ({ w, h, 0.001f });
            w *= k;
            h *= k;
        }
        dab->setSheetFrame (sheet, frame);
        dab->setSize (w, h);
        // The point is the dab's centre while the position is its corner, so half the size is
        // taken off: x 0.5 on a width of 1000 with a 100 wide dab gives 450.
        dab->setPosition ((float) working->width * point.x - w * 0.5f, (float) working->height * point.y - h * 0.5f);
        dab->setRotation (point.rotation);
        dab->setOpacity (1.0f);
        dab->setFadeFrame1 (juce::jlimit (0, 15, (int) (systemRandomFloat() * 16.0f)));
        dab->setFadeFrame2 (juce::jlimit (0, 15, (int) (systemRandomFloat() * 16.0f)));
        dab->setCanvasStrength (systemRandomFloat() * 0.95f * bristle);
        // A fraction of 1 would land one pixel past the edge, so the sample is held inside the
        // image.
        const int px = juce::jlimit (0, working->width - 1, (int) ((float) working->width * point.x));
        const int py = juce::jlimit (0, working->height - 1, (int) ((float) working->height * point.y));
        const auto colour = working->getPixel (px, py);
        dab->colour1 = dab->colour2 = dab->colour3 = colour;
        dab->setOptions (0.5f, 0.0f, 0.0f);
        list->add (std::move (dab));
    }
    list->spill = 0.0f;
    list->auxA = effect.look.bristleStrength;
    list->auxB = effect.look.bristleDepth;
    // The list joins the finished strokes directly, without passing through currentDabList, so a
    // stroke in progress is not disturbed.
    effect.stages->manualDabs.lists().push_back (std::move (list));
    effect.stages->manualDabs.recolourOnNextDraw();
    effect.setNeedsRender (true);
    return true;
}

//==============================================================================
std::vector<std::unique_ptr<SpriteList>>& EffectManualEdits::dabLists() noexcept
{
    return effect.stages->manualDabs.lists();
}

std::vector<ManualMaskStroke>& EffectManualEdits::maskStrokes() noexcept
{
    return effect.manualMaskStrokes;
}

SxImageAlphaByte* EffectManualEdits::mask() const noexcept
{
    return effect.manualMask.get();
}

void EffectManualEdits::invert()
{
    // Only the fill flag and the stroke flags change; the mask image itself is not redrawn here.
    ManualMaskEdits::invert (effect.manualMaskStrokes, effect.look.initialFill);
}

namespace
{
    StrokePoint imageSize (const SxImageRgbaBytes& image)
    {
        StrokePoint p;
        p.x = (float) image.width;
        p.y = (float) image.height;
        return p;
    }
}

void EffectManualEdits::rescale (const SxImageRgbaBytes* a, const SxImageRgbaBytes* b)
{
    // Sizes below 1 are refused because the old size is a divisor below.
    if (a == nullptr || b == nullptr || a->width < 1 || a->height < 1 || b->width < 1 || b->height < 1)
        return;

    effect.manualBrush.reset();
    const auto from = imageSize (*a), to = imageSize (*b);
    // Dab lists take separate factors for width and height, so a change of proportions stretches
    // their layout: 1000 by 1000 to 2000 by 1500 gives 2 and 1.5.
    ManualDabs::scale (dabLists(), to.x / from.x, to.y / from.y);
    ManualMaskEdits::rescale (effect.manualMaskStrokes, from, to);
    effect.selective->rescaleSelection (from, to);
    FocusEllipses::rescale (effect.focusEllipses, from, to);
}
