/*
 * Runs one stroke from press to release, for real pointers and for scripted calls, and leaves the
 * painting to lineCallback. During a stroke lastPoint is the point from which the next steps are
 * measured, while strokePoints gathers the list for strokeFinished. The stroke calls ask
 * refuseUnlessAllowed before they paint. Real strokes hold back their first dab until the pointer
 * has moved one step or is released; scripted ones paint it at once.
 */
#include "tools/brush/SxBrushLineTool.h"

#include "app/shell/document/GenericAppDocument.h"
#include "core/raster/SxImageAlphaByte.h"
#include "layers/effect/SxBrushToolCallback.h"

#include <cmath>

SxBrushLineTool::SxBrushLineTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                  const juce::Image& down, bool shouldErase)
    : SxBrushTool (name, normal, over, down, shouldErase)
{
}

void SxBrushLineTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    updateCursor();
    updateCursor();
}

void SxBrushLineTool::paintOverlay (juce::Graphics& g, const PixelRect& shownImageRect)
{
    if (lineCallback != nullptr)
        lineCallback->paintOverlay();
    paintCursor (g, shownImageRect);
}

//==============================================================================
StrokePoint SxBrushLineTool::pointOf (float x, float y) const
{
    return viewToImage ({ x, y, 1.0f, 0.0f, 0.0f, 0.0f });
}

// Half the dab width in whole pixels plus a margin of 3: a dab 21 wide gives 10 + 3 = 13 each way,
// and a brush without an image gives 3.
PixelRect SxBrushLineTool::areaOf (const StrokePoint& p) const
{
    const SxImageAlphaByte* dab = brush->getImage();
    const float h = (float) ((dab != nullptr ? dab->width : 1) / 2 + 3);
    return { p.x - h, p.y - h, p.x + h, p.y + h };
}

float SxBrushLineTool::stepLength()
{
    const SxImageAlphaByte* dab = brush->getImage();
    const float width = (float) (dab != nullptr ? dab->width : 1);
    return lineCallback != nullptr ? lineCallback->dabSpacing (width) : width / 5.0f;
}

void SxBrushLineTool::askForRender (const PixelRect& r)
{
    if (lineCallback == nullptr)
        return;
    lineCallback->strokeStep();
    if (lineCallback->shouldRenderDuringStroke())
        renderRegion (r, false);
}

// A refusal sticks until a new one-pointer press or beginStrokeAt clears it. True also means that
// lineCallback is not null, which the callers rely on when they use it unchecked.
bool SxBrushLineTool::refuseUnlessAllowed()
{
    if (lineCallback == nullptr || ! lineCallback->canPaint())
    {
        refused = true;
        return false;
    }
    return true;
}

bool SxBrushLineTool::canContinueStroke()
{
    if (refused)
        return false;
    return refuseUnlessAllowed();
}

// Places points at whole steps from lastPoint and moves lastPoint to the last one placed, so the
// remainder counts towards the next call. With a step of 10, a move from x 0 to 25 gives points at
// 10 and 20, and the next call measures from 20.
bool SxBrushLineTool::addSteps (const StrokePoint& cur, const StrokePoint& pen, PixelRect& r)
{
    const float step = stepLength();
    const float dx = cur.x - lastPoint.x, dy = cur.y - lastPoint.y;
    const float d = std::sqrt (dx * dx + dy * dy);
    // Written as a negation so that a distance that is not a number also returns here.
    if (! (d >= step))
        return false;
    const int k = step > 0.0f ? (int) (d / step) : 0;
    // A step of zero or less ends here with one point at cur. The callers have already put the
    // area of cur into r.
    if (k <= 0)
    {
        StrokePoint p = pen;
        p.x = cur.x;
        p.y = cur.y;
        lineCallback->paintSegment (this, p, lastPoint, brush.get(), erase);
        strokePoints.push_back (p);
        lastPoint = p;
        return true;
    }
    const float ux = dx / d, uy = dy / d;
    const float x0 = lastPoint.x, y0 = lastPoint.y;
    StrokePoint previous = lastPoint;
    for (int i = 1; i <= k; ++i)
    {
        StrokePoint p = pen;
        p.x = x0 + (float) i * step * ux;
        p.y = y0 + (float) i * step * uy;
        lineCallback->paintSegment (this, p, previous, brush.get(), erase);
        strokePoints.push_back (p);
        r.unionWith (areaOf (p));
        previous = p;
    }
    lastPoint = previous;
    return true;
}

//==============================================================================
void SxBrushLineTool::pointerDown (const juce::MouseEvent& e)
{
    drawing = true;
    lineMoved = false;
    if (! opensSinglePointerPress (e, multiTouch))
        return;
    refused = false;
    if (! refuseUnlessAllowed())
        return;
    const juce::Point<int> at = e.getPosition();
    // Only the start is stored, so a second finger that lands before the first whole step starts a
    // pinch without leaving a dab.
    lastPoint = pointOf ((float) at.x, (float) at.y);
    lastPoint.pressure = penPressure (e);
    lastPoint.orientation = e.orientation;
    lastPoint.tiltX = e.tiltX;
    lastPoint.tiltY = e.tiltY;
    strokePoints.clear();
    dirtyRect = areaOf (lastPoint);
    askForRender (dirtyRect);
}

void SxBrushLineTool::pointerDrag (const juce::MouseEvent& e)
{
    if (! continuesSinglePointerDrag (e, multiTouch))
        return;
    moveCursorTo (eventPoint (e));
    if (refused || ! refuseUnlessAllowed())
        return;

    const juce::Point<int> at = e.getPosition();
    const StrokePoint cur = pointOf ((float) at.x, (float) at.y);
    const StrokePoint pen { 0.0f, 0.0f, penPressure (e), e.orientation, e.tiltX, e.tiltY };
    PixelRect r = areaOf (cur);
    const float step = stepLength();
    const float dx = cur.x - lastPoint.x, dy = cur.y - lastPoint.y;
    const float d = std::sqrt (dx * dx + dy * dy);
    if (d >= step)
    {
        // The first whole step paints only the press point and leaves lastPoint there, so the next
        // drag measures from it again. With a step of 10, a press at 0 and drags to 12 and 25 give
        // a point at 0, then 10 and 20.
        if (! lineMoved)
        {
            lineCallback->paintSegment (this, lastPoint, lastPoint, brush.get(), erase);
            strokePoints.push_back (lastPoint);
        }
        else
            addSteps (cur, pen, r);
        dirtyRect.unionWith (r);
        lineMoved = true;
    }
    else if (! lineMoved && drawing)
    {
        // Until the stroke has moved, the press point keeps the highest pressure seen: 0.2, 0.6,
        // 0.4 leaves 0.6. Orientation and tilt take the latest values.
        lastPoint.pressure = juce::jmax (penPressure (e), lastPoint.pressure);
        lastPoint.orientation = e.orientation;
        lastPoint.tiltX = e.tiltX;
        lastPoint.tiltY = e.tiltY;
    }
    askForRender (r);
}

void SxBrushLineTool::pointerUp (const juce::MouseEvent& e)
{
    const bool wasDrawing = drawing, hadMoved = lineMoved;
    drawing = lineMoved = false;
    const size_t pointers = activePointers().size();
    // With one pointer still pressed the base ends the pinch, and multiTouch stays set until the
    // last is lifted.
    if (pointers == 1)
        return SxTool::pointerUp (e);
    if (pointers > 1)
        return;
    if (! multiTouch && (wasDrawing || hadMoved) && ! refused)
    {
        if (! refuseUnlessAllowed())
            return;
        const juce::Point<int> at = e.getPosition();
        const StrokePoint release = pointOf ((float) at.x, (float) at.y);
        lastPoint.x = release.x;
        lastPoint.y = release.y;
        // A press that never moved a whole step gets its single dab here, with the pressure
        // gathered so far.
        if (! hadMoved)
        {
            lineCallback->paintSegment (this, lastPoint, lastPoint, brush.get(), erase);
            strokePoints.push_back (lastPoint);
        }
        dirtyRect.unionWith (areaOf (lastPoint));
        lineCallback->strokeStep();
        lineCallback->strokeFinished (this, strokePoints);
        if (lineCallback->shouldRenderDuringStroke())
            renderRegion (areaOf (lastPoint), false);
    }
    multiTouch = false;
}

//==============================================================================
// Scripted strokes

void SxBrushLineTool::beginStrokeAt (int x, int y)
{
    drawing = true;
    lineMoved = false;
    refused = false;
    if (! refuseUnlessAllowed())
        return;
    lastPoint = pointOf ((float) x, (float) y);
    // The first point is listed and painted at once, so continueStrokeTo can go straight to
    // addSteps.
    strokePoints.assign (1, lastPoint);
    lineCallback->paintSegment (this, lastPoint, lastPoint, brush.get(), erase);
    dirtyRect = areaOf (lastPoint);
    askForRender (dirtyRect);
}

void SxBrushLineTool::continueStrokeTo (int x, int y)
{
    if (refused || ! refuseUnlessAllowed())
        return;
    moveCursorTo ({ (float) x, (float) y, 1.0f, 0.0f, 0.0f, 0.0f });
    const StrokePoint cur = pointOf ((float) x, (float) y);
    PixelRect r = areaOf (cur);
    if (addSteps (cur, { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f }, r))
    {
        dirtyRect.unionWith (r);
        lineMoved = true;
    }
    askForRender (r);
}

void SxBrushLineTool::endStrokeAt (int x, int y)
{
    drawing = false;
    lineMoved = false;
    if (refused || ! refuseUnlessAllowed())
        return;
    lastPoint = pointOf ((float) x, (float) y);
    dirtyRect.unionWith (areaOf (lastPoint));
    lineCallback->strokeStep();
    lineCallback->strokeFinished (this, strokePoints);
    if (lineCallback->shouldRenderDuringStroke())
        renderRegion (areaOf (lastPoint), false);
    // With real pointers still pressed the flag stays, as it may belong to a pinch that pointerUp
    // has yet to end.
    if (activePointers().empty())
        multiTouch = false;
}
