/*
 * Stamps brush dabs straight into the mask image supplied by the callback and draws its own ring
 * cursor over the canvas. Each change of a setting rebuilds the brush, and a drag fills the way
 * between two pointer positions with evenly spaced dabs. Stroke points are in image coordinates,
 * after any mapping by the callback, while cursorPoint is in view coordinates. Cursor moves
 * repaint the canvas directly; stamps go through renderRegion.
 */
#include "tools/brush/SxBrushTool.h"

#include "app/shell/document/GenericAppDocument.h"
#include "core/raster/SxImageAlphaByte.h"
#include "layers/effect/SxBrushToolCallback.h"
#include "shading/DabPainting.h"

#include <algorithm>
#include <cmath>

SxBrushTool::SxBrushTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                          const juce::Image& down, bool shouldErase)
    : SxTool (name, normal, over, down), erase (shouldErase)
{
    rebuildBrush();
}

SxBrushTool::~SxBrushTool() = default;

// The size is cut to whole pixels, so 12.7 builds a brush of 12. The constructor calls this too,
// which is why the stamping code uses brush without a null check.
void SxBrushTool::rebuildBrush()
{
    brush = std::make_unique<SxBrush> ((float) (int) size, softness, opacity);
    brush->buildImage();
}

void SxBrushTool::setBrushSize (float newSize)
{
    const float old = size;
    size = newSize;
    rebuildBrush();
    if (selected && canvas != nullptr)
        updateCursor();
    if (canvas != nullptr && hasCursorPoint (cursorPoint))
    {
        // The larger of the two sizes is repainted, so that a shrinking ring leaves no old edge
        // behind. From 40 to 20 at zoom 2, r is 40 * 0.5 * 2 + 1 = 41 view pixels.
        const float r = juce::jmax (old, newSize) * 0.5f * canvasZoom() + 1.0f;
        canvas->repaint ((int) (cursorPoint.x - r), (int) (cursorPoint.y - r), (int) (2.0f * r), (int) (2.0f * r));
    }
}

void SxBrushTool::setBrushOpacity (float newOpacity)
{
    opacity = newOpacity;
    rebuildBrush();
    if (selected && canvas != nullptr)
        updateCursor();
}

void SxBrushTool::setBrushSoftness (float newSoftness)
{
    softness = newSoftness;
    rebuildBrush();
    if (selected && canvas != nullptr)
        updateCursor();
}

void SxBrushTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    // Comes after the base, since updateCursor returns at once unless selected is already set.
    updateCursor();
}

//==============================================================================
// Cursor

void SxBrushTool::updateCursor()
{
    if (canvas == nullptr || ! selected)
        return;
    const float inset = 1.0f - juce::jlimit (0.0f, 0.15f, softness * 0.15f);
    // The ring image has twice the shown size, and paintCursor halves it: size 40, softness 0 and
    // zoom 1.5 give 120, shown 60 wide. The lower limit of 8 keeps the ellipse, which is c - 6
    // wide, from vanishing.
    const int c = juce::jlimit (8, 2048, (int) ((float) (int) (inset * size) * 2.0f * canvasZoom()));
    // The ring depends on its side alone: one of that side already drawn is kept
    // (every selection asks again, and a large ring is slow to draw).
    if (! cursor.isValid() || cursor.getWidth() != c)
    {
        juce::Image ring (juce::Image::ARGB, c, c, true);
        {
            juce::Graphics g (ring);
            // The wider translucent black line leaves a dark edge around the white one, so the
            // ring shows on light and dark images alike.
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 100));
            g.drawEllipse (3.0f, 3.0f, (float) (c - 6), (float) (c - 6), 4.0f);
            g.setColour (juce::Colours::white);
            g.drawEllipse (3.0f, 3.0f, (float) (c - 6), (float) (c - 6), 2.0f);
        }
        cursor = ring;
    }
    canvas->setMouseCursor (juce::MouseCursor::NoCursor);
}

// A quarter of the image width is half the shown ring, and the extra pixel allows for rounding: a
// ring image 120 wide gives 30 + 1 = 31 each way.
PixelRect SxBrushTool::cursorSquare (const StrokePoint& p) const
{
    const float r = (cursor.isValid() ? (float) cursor.getWidth() * 0.25f : 0.0f) + 1.0f;
    return { p.x - r, p.y - r, p.x + r, p.y + r };
}

void SxBrushTool::moveCursorTo (const StrokePoint& viewPoint)
{
    if (canvas == nullptr)
        return;
    PixelRect area = cursorSquare (viewPoint);
    // Without the old square the ring would stay visible at its former place.
    if (hasCursorPoint (cursorPoint))
        area.unionWith (cursorSquare (cursorPoint));
    canvas->repaint ((int) area.left, (int) area.top, (int) (area.right - area.left + 1.0f), (int) (area.bottom - area.top + 1.0f));
    cursorPoint = viewPoint;
}

void SxBrushTool::paintCursor (juce::Graphics& g, const PixelRect&)
{
    if (! cursor.isValid() || ! hasCursorPoint (cursorPoint))
        return;
    const float q = (float) cursor.getWidth() * 0.25f;
    g.drawImage (cursor, (int) (cursorPoint.x - q), (int) (cursorPoint.y - q), (int) (2.0f * q), (int) (2.0f * q),
                 0, 0, cursor.getWidth(), cursor.getHeight());
}

void SxBrushTool::paintOverlay (juce::Graphics& g, const PixelRect& shownImageRect)
{
    paintCursor (g, shownImageRect);
}

void SxBrushTool::pointerEnter (const juce::MouseEvent&)
{
    if (canvas != nullptr)
        canvas->setMouseCursor (juce::MouseCursor::NoCursor);
}

void SxBrushTool::pointerExit (const juce::MouseEvent&)
{
    if (canvas != nullptr && hasCursorPoint (cursorPoint))
    {
        // The square must be taken before cursorPoint is moved off the view below.
        const PixelRect r = cursorSquare (cursorPoint);
        canvas->repaint ((int) r.left, (int) r.top, (int) (r.right - r.left + 1.0f), (int) (r.bottom - r.top + 1.0f));
    }
    cursorPoint = { -1000.0f, -1000.0f, 1.0f, 0.0f, 0.0f, 0.0f };
    if (canvas != nullptr)
        canvas->setMouseCursor (juce::MouseCursor::NormalCursor);
}

void SxBrushTool::pointerMove (const juce::MouseEvent& e)
{
    if (canvas != nullptr)
        moveCursorTo (eventPoint (e));
}

//==============================================================================
// Stamping

StrokePoint SxBrushTool::mapEvent (const juce::MouseEvent& e) const
{
    const StrokePoint p = viewToImage (eventPoint (e));
    return callback != nullptr ? callback->mapCanvasPoint (p) : p;
}

// Half the dab width in whole pixels plus 1: a dab 21 wide reaches 11 each way.
PixelRect SxBrushTool::dabArea (const StrokePoint& p) const
{
    const SxImageAlphaByte* dab = brush->getImage();
    const float h = (float) ((dab != nullptr ? dab->width : 1) / 2 + 1);
    return { p.x - h, p.y - h, p.x + h, p.y + h };
}

void SxBrushTool::stamp (const StrokePoint& imagePoint, float pressure)
{
    SxImageAlphaByte* mask = callback != nullptr ? callback->getMaskImage() : nullptr;
    if (mask == nullptr)
        return;
    StrokePoint p = imagePoint;
    p.pressure = 1.0f;   // the pressure enters through the amount
    // Erasing subtracts a scaled amount, painting adds a byte value: opacity 0.5 at pressure 0.8
    // gives 0.14 for erasing and 102 for painting.
    if (erase)
        return subtractBrushDab (*mask, nullptr, p, *brush, opacity * 0.35f * pressure);
    float v = opacity * 255.0f * pressure;
    if (v <= 1.0f)
        v *= 255.0f;
    addBrushDab (*mask, nullptr, p, (std::uint8_t) (unsigned) v, *brush, 1.0f);
}

void SxBrushTool::pointerDown (const juce::MouseEvent& e)
{
    moved = false;
    if (! opensSinglePointerPress (e, multiTouch))
        return;
    lastPoint = mapEvent (e);
    stamp (lastPoint, penPressure (e));
    dirtyRect = dabArea (lastPoint);
    renderRegion (dirtyRect, false);
}

void SxBrushTool::pointerDrag (const juce::MouseEvent& e)
{
    if (! continuesSinglePointerDrag (e, multiTouch))
        return;
    moveCursorTo (eventPoint (e));

    const StrokePoint prev { lastPoint.x, lastPoint.y, 1.0f, 0.0f, 0.0f, 0.0f };
    const StrokePoint cur = mapEvent (e);
    const SxImageAlphaByte* dab = brush->getImage();
    const float step = callback != nullptr ? callback->dabSpacing ((float) (dab != nullptr ? dab->width : 1))
                                           : (float) (dab != nullptr ? dab->width : 1) * 0.125f;
    PixelRect strokeRect = dabArea (cur);
    const float dx = cur.x - prev.x, dy = cur.y - prev.y;
    const float distance = std::sqrt (dx * dx + dy * dy);
    // lastPoint stays where it was, so short moves add up until they reach a step.
    if (distance < step)
        return;
    // A positive step gives at least 1 here; a step of zero or less leaves k at 0 and puts one dab
    // at cur.
    const int k = step > 0.0f ? (int) (distance / step) : 0;
    if (k > 0)
    {
        const float ux = dx / distance, uy = dy / distance;
        for (int i = 1; i <= k; ++i)
        {
            StrokePoint p = lastPoint;
            p.x = prev.x + (float) i * step * ux;
            p.y = prev.y + (float) i * step * uy;
            stamp (p, lastPoint.pressure);
            strokeRect.unionWith (dabArea (p));
        }
    }
    else
        stamp (cur, cur.pressure);
    // The next distance counts from the pointer, not from the last dab: with a step of 4, a move
    // from 0 to 10 stamps at 4 and 8, and the next one starts at 10.
    lastPoint = cur;
    dirtyRect.unionWith (strokeRect);
    moved = true;
    renderRegion (strokeRect, false);
}

void SxBrushTool::pointerUp (const juce::MouseEvent& e)
{
    const size_t pointers = activePointers().size();
    if (pointers == 1)
        return SxTool::pointerUp (e);
    if (pointers > 1)
        return;
    // multiTouch stays set until the last finger lifts, so the end of a pinch neither stamps nor
    // reports a finished stroke.
    if (! multiTouch)
    {
        if (! moved)
        {
            lastPoint = mapEvent (e);
            stamp (lastPoint, penPressure (e));
            dirtyRect.unionWith (dabArea (lastPoint));
            renderRegion (dabArea (lastPoint), false);
        }
        if (callback != nullptr)
            callback->strokeEnded (this);
    }
    multiTouch = false;
}
