/*
 * Edits a list of ellipses that lives in the callback, so the tool holds no copy beyond a snapshot
 * of the one pressed. pointerDown finds what was hit and stores it as a drag mode, pointerDrag
 * changes the ellipse in place according to that mode, and pointerUp compares it with the snapshot
 * and reports a real change. Without a callback there is no list, and the editing methods do
 * nothing to any ellipse. Hit distances and painting use view coordinates, while centres and radii
 * are kept in image coordinates, so points are converted at each crossing.
 */
#include "tools/SxEllipseTool.h"

#include "app/shell/document/GenericAppDocument.h"
#include "layers/effect/SxEllipseToolCallback.h"

#include <cmath>

namespace
{
    constexpr float handleReach = 30.0f;   // view pixels
    constexpr float smallestRadius = 20.0f; // image pixels
    constexpr double ellipsePi = juce::MathConstants<double>::pi;

    float pointDistance (const StrokePoint& a, const StrokePoint& b)
    {
        return std::hypot (a.x - b.x, a.y - b.y);
    }
}

SxEllipseTool::SxEllipseTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down)
    : SxTool (name, normal, over, down)
{
}

std::vector<SxEllipse>* SxEllipseTool::ellipses() const
{
    return callback != nullptr ? &callback->getEllipses() : nullptr;
}

// Returns the last selected ellipse, or the first in the list when none is selected; null only
// without a list or with an empty one. The pointer goes into the vector, so it must not be kept
// across an add or delete.
SxEllipse* SxEllipseTool::editedEllipse() const
{
    auto* list = ellipses();
    if (list == nullptr || list->empty())
        return nullptr;
    SxEllipse* found = nullptr;
    for (auto& e : *list)
        if (e.selected)
            found = &e;
    return found != nullptr ? found : &list->front();
}

void SxEllipseTool::addEllipse (const SxEllipse& ellipse)
{
    auto* list = ellipses();
    // A full list is left untouched, selection included, and the callback is not told.
    if (list == nullptr || (int) list->size() >= maximumEllipses)
        return;
    for (auto& e : *list)
        e.selected = false;
    list->push_back (ellipse);
    list->back().selected = true;
    callback->ellipsesChanged();
}

void SxEllipseTool::deleteSelectedEllipse (bool force)
{
    auto* list = ellipses();
    if (list == nullptr || list->empty())
        return;
    // Without force a single ellipse stays even when selected; with force the list can become
    // empty, and the callback is still told.
    if (list->size() <= 1 && ! force)
        return;
    std::vector<SxEllipse> kept;
    for (const auto& e : *list)
        if (! e.selected)
            kept.push_back (e);
    *list = std::move (kept);
    // Keeps something selected for the next edit: deleting B from A, B, C selects A.
    if (! list->empty())
        list->front().selected = true;
    callback->ellipsesChanged();
}

void SxEllipseTool::setSelected (bool shouldBeSelected)
{
    // Compared before the base call so that the old state is still there to compare with; setting
    // the same state again leaves a hidden overlay hidden.
    if (shouldBeSelected != selected)
        hideOverlay = false;
    SxTool::setSelected (shouldBeSelected);
}

//==============================================================================
void SxEllipseTool::paintOverlay (juce::Graphics& g, const PixelRect&)
{
    auto* list = ellipses();
    if (hideOverlay || list == nullptr)
        return;
    for (auto& e : *list)
    {
        const StrokePoint c = imageToView (e.center);
        // The outline is built from an unrotated copy, because a path ellipse is given by an
        // upright box; the path is then turned about the centre in view coordinates. The copy
        // leaves the real rotation untouched.
        SxEllipse flat = e;
        flat.rotation = 0.0;
        flat.updateTrig();
        const StrokePoint left = imageToView (flat.sideHandlePoint (3)), right = imageToView (flat.sideHandlePoint (1));
        const StrokePoint top = imageToView (flat.sideHandlePoint (0)), bottom = imageToView (flat.sideHandlePoint (2));
        juce::Path path;
        path.addEllipse (left.x, top.y, right.x - left.x, bottom.y - top.y);
        path.applyTransform (juce::AffineTransform::rotation ((float) e.rotation, c.x, c.y));
        g.setColour (juce::Colour ((juce::uint8) 128, (juce::uint8) 128, (juce::uint8) 128, (juce::uint8) 150));
        // The 3-pixel grey stroke lies under the 2-pixel white one and shows as a thin rim on both
        // sides, which keeps the line visible on light and dark images.
        g.strokePath (path, juce::PathStrokeType (3.0f));
        g.setColour (juce::Colour ((juce::uint8) 255, (juce::uint8) 255, (juce::uint8) 255, (juce::uint8) 150));
        g.strokePath (path, juce::PathStrokeType (2.0f));
    }
    for (auto& e : *list)
    {
        if (! e.selected)
            continue;
        e.updateTrig();
        StrokePoint handles[5];
        for (int side = 0; side < 4; ++side)
            handles[side] = imageToView (e.sideHandlePoint (side));
        handles[4] = imageToView (e.center);
        for (const StrokePoint& h : handles)
        {
            g.setColour (juce::Colour (128, 128, 128));
            g.fillEllipse (h.x - 8.0f, h.y - 8.0f, 16.0f, 16.0f);
            g.setColour (juce::Colours::white);
            g.fillEllipse (h.x - 7.0f, h.y - 7.0f, 14.0f, 14.0f);
        }
    }
}

//==============================================================================
void SxEllipseTool::pointerDown (const juce::MouseEvent& e)
{
    if (! opensSinglePointerPress (e, multiTouch))
        return;
    pressed = true;
    dragMode = noDrag;   // a mode left from the last gesture must not apply when nothing is selected
    pressPoint = eventPoint (e);
    const StrokePoint pressImage = viewToImage (pressPoint);
    auto* list = ellipses();
    if (list == nullptr)
        return;

    for (auto& el : *list)
    {
        if (! el.selected)
        {
            dragMode = noDrag;
            continue;
        }
        // Taken before the drag alters anything; pointerUp measures the change against it.
        pressCopy = el;
        el.updateTrig();
        float best = handleReach;
        int bestMode = noDrag;
        // The order follows the side numbers of sideHandlePoint, with the centre last. The nearest
        // handle closer than 30 view pixels wins, and on equal distances the earlier one stays.
        const int modes[5] = { topHandle, rightHandle, bottomHandle, leftHandle, moveCentre };
        for (int i = 0; i < 5; ++i)
        {
            const StrokePoint h = imageToView (i < 4 ? el.sideHandlePoint (i) : el.center);
            const float d = pointDistance (pressPoint, h);
            if (d < best)
            {
                best = d;
                bestMode = modes[i];
            }
        }
        // Away from the handles, a press inside the ellipse still moves it.
        dragMode = bestMode != noDrag ? bestMode : (el.containsPoint (pressImage) ? (int) moveCentre : (int) noDrag);
        // Keeps the grabbed spot under the pointer: with the centre at (100, 100) and a press at
        // (110, 90) the offset is (-10, 10), so a drag to (130, 90) puts the centre at (120, 100).
        moveOffset = { el.center.x - pressImage.x, el.center.y - pressImage.y, 1.0f, 0.0f, 0.0f, 0.0f };
        if (dragMode != noDrag)
            break;
    }

    if (dragMode == noDrag)
    {
        // Nothing selected was grabbed, so the press may pick another ellipse; where several
        // overlap, the first in the list wins.
        SxEllipse* hit = nullptr;
        for (auto& el : *list)
            if (el.containsPoint (pressImage))
            {
                hit = &el;
                break;
            }
        if (hit != nullptr)
        {
            bool deselected = false;
            for (auto& el : *list)
                if (&el != hit && el.selected)
                {
                    el.selected = false;
                    deselected = true;
                }
            hit->selected = true;
            pressCopy = *hit;
            // Marks the gesture as a mere change of selection, so dragging on does not move the
            // newly chosen ellipse.
            if (deselected)
                dragMode = selectionSwitched;
        }
    }
}

void SxEllipseTool::pointerDrag (const juce::MouseEvent& e)
{
    if (! continuesSinglePointerDrag (e, multiTouch) || ! pressed)
        return;
    if (dragMode == noDrag || dragMode == selectionSwitched)
        return repaintCanvas();
    SxEllipse* el = editedEllipse();
    if (el == nullptr)
        return;

    const StrokePoint p = eventPoint (e);
    const StrokePoint c = imageToView (el->center);
    const bool keepProportions = e.mods.isShiftDown();
    const StrokePoint pImage = viewToImage (p);
    const float r = pointDistance (pImage, el->center);
    // The arguments are x then y, so the angle counts from straight down: 0 below the centre, pi/2
    // to its right, -pi/2 to its left.
    const double fromDown = std::atan2 ((double) (p.x - c.x), (double) (p.y - c.y));

    if (dragMode == topHandle || dragMode == bottomHandle)
    {
        const double angle = -fromDown + (dragMode == bottomHandle ? ellipsePi : 0.0);
        const float before = el->radii.y;
        // At 20 image pixels or less this radius keeps its last value, while the rotation still
        // follows the pointer.
        if (r > smallestRadius)
            el->radii.y = r;
        if (keepProportions && before != 0.0f)
            el->radii.x *= r / before;
        el->rotation = angle;
    }
    else if (dragMode == rightHandle || dragMode == leftHandle)
    {
        // Straight right of the centre the right handle gives pi/2 - pi/2 = 0; straight left the
        // left handle gives pi/2 + pi/2 + pi, a full turn and thus the same orientation.
        const double angle = ellipsePi / 2.0 - fromDown + (dragMode == leftHandle ? ellipsePi : 0.0);
        // The old radius is needed for the ratio once the field is overwritten: with Shift, going
        // from 100 to 150 takes the other radius from 40 to 60.
        const float before = el->radii.x;
        if (r > smallestRadius)
            el->radii.x = r;
        if (keepProportions && before != 0.0f)
            el->radii.y *= r / before;
        el->rotation = angle;
    }
    else if (dragMode == moveCentre)
    {
        el->center.x = pImage.x + moveOffset.x;
        el->center.y = pImage.y + moveOffset.y;
        pressPoint = p;
    }
    // Needed after the rotation was written directly, as the handle points are worked out from the
    // refreshed ellipse.
    el->updateTrig();
    repaintCanvas();
}

void SxEllipseTool::pointerUp (const juce::MouseEvent& e)
{
    const size_t pointers = activePointers().size();
    if (pointers == 1)
        SxTool::pointerUp (e);
    else if (pointers == 0 && ! multiTouch && pressed)
    {
        // A click that grabs nothing toggles the overlay; any other finished gesture shows it
        // again. Hidden ellipses can still be grabbed, since pointerDown does not look at this
        // flag.
        if (dragMode == noDrag && ! e.mouseWasDraggedSinceMouseDown())
            hideOverlay = ! hideOverlay;
        else
            hideOverlay = false;
        if (dragMode == noDrag || dragMode == selectionSwitched)
            return repaintCanvas();
        repaintCanvas();
        const SxEllipse* el = editedEllipse();
        // A handle pressed and released without moving leaves all five values equal to the
        // snapshot, so the callback is not called for it.
        if (el != nullptr && callback != nullptr
            && (el->center.x != pressCopy.center.x || el->center.y != pressCopy.center.y
                || el->radii.x != pressCopy.radii.x || el->radii.y != pressCopy.radii.y
                || el->rotation != pressCopy.rotation))
            callback->ellipsesChanged();
        pressPoint = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f };
    }
    if (pointers == 0)
        multiTouch = false;
    pressed = false;
}
