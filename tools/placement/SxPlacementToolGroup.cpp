// The placement tool with several placements selected: the hit test that decides
// whether a press starts a marquee, the group press, step and release through the
// selection frame, the marquee and Select All.

#include "tools/placement/SxPlacementTool.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float groupHandleReach = 15.0f;   // view pixels
    // Within 7 view pixels the close icon wins over a corner handle. From there out to
    // groupHandleReach it is tried after the corners and sides, so it can't take presses meant for
    // a nearby corner.
    constexpr float groupCloseNear = 7.0f;      // view pixels
    constexpr float groupMargin = 95.0f;        // view pixels around a group step's region
    constexpr float marqueeMargin = 50.0f;      // view pixels around the marquee

    StrokePoint groupPoint (float x, float y) { return { x, y, 1.0f, 0.0f, 0.0f, 0.0f }; }

    float distanceInView (const StrokePoint& a, const StrokePoint& b) { return std::hypot (a.x - b.x, a.y - b.y); }
}

// Containment is tested with imagePoint, but handle distances are measured from pointerView, so
// pointerView must already hold the view position of the same press. All listed placements count,
// selected or not. After that come the handles of the group frame, or of the single selected
// placement. False lets the press become a marquee.
bool SxPlacementTool::hitTest (const StrokePoint& imagePoint)
{
    const auto list = fetchPlacements();
    for (SxPlacement* p : list)
    {
        p->updateCorners();
        if (transformContainsPoint (*p, imagePoint))
            return true;
    }
    const auto selected = getSelectedPlacements();
    // Measured in view pixels, so a handle is equally easy to hit at any zoom.
    const auto near = [this] (const StrokePoint& imageAt) {
        return distanceInView (pointerView, imageToView (imageAt)) <= groupHandleReach;
    };
    if (selected.size() >= 2)
    {
        selectionFrame.updateCorners();
        if (showCloseHandle && distanceInView (pointerView, commandHandlePosition (&selectionFrame, 0)) <= groupHandleReach)
            return true;
        for (int h = 0; h < 4; ++h)
            if (near (selectionFrame.handlePoint (h)))
                return true;
        // The whole inside of the frame counts, so a gap between two members can be grabbed to
        // move the group.
        if (transformContainsPoint (selectionFrame, imagePoint))
            return true;
        if (groupSideHandles)
            for (int h = 4; h < 8; ++h)
                if (near (selectionFrame.handlePoint (h)))
                    return true;
        return false;
    }
    // The body of the placement was covered by the first loop; what remains are the parts of its
    // handles and icons that lie outside it.
    if (selected.size() == 1)
    {
        SxPlacement* p = selected.front();
        for (int h = 0; h < 4; ++h)
            if (near (p->handlePoint (h)))
                return true;
        if (sideHandles)
            for (int h = 4; h < 8; ++h)
                if (near (p->handlePoint (h)))
                    return true;
        // The order must match the numbering of commandHandlePosition: 0 close, 1 edit, 2
        // duplicate.
        const bool enabled[3] = { showCloseHandle, showEditHandle, showDuplicateHandle };
        for (int which = 0; which < 3; ++which)
            if (enabled[which] && distanceInView (pointerView, commandHandlePosition (p, which)) <= groupHandleReach)
                return true;
    }
    return false;
}

//==============================================================================
void SxPlacementTool::groupPress (const std::vector<SxPlacement*>& list, bool ctrl)
{
    // Fallback for a press that hits no part of the frame, and for Ctrl presses outside the
    // selected placements. It changes the selection and leaves mode at placementNone, so no group
    // drag starts from it.
    const auto search = [this, &list, ctrl] {
        mode = placementNone;
        for (int i = (int) list.size() - 1; i >= 0; --i)
        {
            // The list runs from bottom to top, so walking it backwards finds the topmost
            // placement first.
            SxPlacement* p = list[(size_t) i];
            p->updateCorners();
            if (transformContainsPoint (*p, pressPoint))
            {
                selectPlacement (p, ctrl);
                repaintCanvas();
                return;
            }
        }
        // Ctrl on empty canvas keeps the selection, so a missed toggle does not lose the group.
        if (ctrl || ! emptyClickClearsSelection)
            return;
        activeIndex = -1;
        selectPlacement (nullptr, false);
        repaintCanvas();
    };

    // Selected placements are tried before the stacking order is searched, so where an unselected
    // placement covers a selected one, Ctrl removes the selected one instead of adding the one on
    // top.
    if (ctrl)
    {
        for (SxPlacement* p : getSelectedPlacements())
        {
            p->updateCorners();
            if (transformContainsPoint (*p, pressPoint))
            {
                selectPlacement (p, true);
                mode = placementNone;
                return;
            }
        }
        search();
        return;
    }

    selectionFrame.updateCorners();
    // Two copies with different lifetimes: frameAtPress stays as the reference for side-handle
    // steps and for the change test at release, while frameAtLastStep is renewed at the end of
    // each group step.
    frameAtPress = selectionFrame;
    frameAtLastStep = selectionFrame;
    const SxPlacement& f = selectionFrame;
    const float dCorner[4] = { distanceInView (pointerView, imageToView (f.c0)), distanceInView (pointerView, imageToView (f.c1)),
                               distanceInView (pointerView, imageToView (f.c2)), distanceInView (pointerView, imageToView (f.c3)) };
    const float dCentre = distanceInView (pointerView, imageToView (f.center));
    // The huge distance makes both close tests below fail when the icon is hidden.
    const float dClose = showCloseHandle ? distanceInView (pointerView, commandHandlePosition (&selectionFrame, 0)) : 1.0e9f;
    float nearest = std::min ({ 5000.0f, dCorner[0], dCorner[1], dCorner[2], dCorner[3] });
    // Corners 0 and 3 are opposite, so this is the frame's diagonal. Below 50 view pixels the
    // centre competes with the corners, or a tiny frame could hardly be moved. With a 40 pixel
    // diagonal, a press on it 12 from a corner is 8 from the centre: nearest becomes 8, no corner
    // equals it, and the press can fall through to a move.
    if (distanceInView (imageToView (f.c0), imageToView (f.c3)) < 50.0f)
        nearest = std::min (nearest, dCentre);
    // Exact float comparison works here because nearest is a copy of one of the compared values.
    const bool cornerNearest = nearest == dCorner[0] || nearest == dCorner[1] || nearest == dCorner[2] || nearest == dCorner[3];
    const bool anyCorner = dCorner[0] <= groupHandleReach || dCorner[1] <= groupHandleReach
                        || dCorner[2] <= groupHandleReach || dCorner[3] <= groupHandleReach;

    if (dClose <= groupCloseNear)
    {
        mode = placementClosePressed;
    }
    else if (anyCorner && cornerNearest)
    {
        // Baseline for the corner drag: groupStep turns by the angle gained since the press, and
        // scales by the ratio of successive distances from the centre.
        angleAtPress = std::atan2 (pressPoint.x - f.center.x, pressPoint.y - f.center.y);
        lastDistance = std::hypot (pressPoint.x - f.center.x, pressPoint.y - f.center.y);
        orientationAtPress = (float) f.orientation;
        // With several corners in reach this picks the first in the order 0, 2, 3, 1, not the
        // nearest. The four corner modes take the same branch in groupStep, so the choice does not
        // affect the drag.
        mode = dCorner[0] <= groupHandleReach ? placementCorner0
             : dCorner[2] <= groupHandleReach ? placementCorner2
             : dCorner[3] <= groupHandleReach ? placementCorner3
                                              : placementCorner1;
    }
    else if (sideHandles && groupSideHandles && distanceInView (pointerView, imageToView (f.handlePoint (4))) <= groupHandleReach)
        mode = placementTopSide;
    else if (sideHandles && groupSideHandles && distanceInView (pointerView, imageToView (f.handlePoint (5))) <= groupHandleReach)
        mode = placementBottomSide;
    else if (sideHandles && groupSideHandles && distanceInView (pointerView, imageToView (f.handlePoint (6))) <= groupHandleReach)
        mode = placementLeftSide;
    else if (sideHandles && groupSideHandles && distanceInView (pointerView, imageToView (f.handlePoint (7))) <= groupHandleReach)
        mode = placementRightSide;
    else if (dClose <= groupHandleReach)
        mode = placementClosePressed;
    else if (transformContainsPoint (f, pressPoint))
        mode = placementMove;
    else
        search();
}

//==============================================================================
void SxPlacementTool::groupStep (const std::vector<SxPlacement*>& selected, const StrokePoint& pointer,
                                 const juce::ModifierKeys& mods)
{
    const float zoom = canvasZoom();
    // The area before the step is collected first and joined with the area after it, so the old
    // outlines are erased too.
    PixelRect region = selectionFrame.getBounds();
    for (SxPlacement* p : selected)
        region.unionWith (p->getBounds());
    SxPlacement& frame = selectionFrame;

    if (mode == placementMove)
    {
        const float dx = pointer.x - pressPoint.x, dy = pointer.y - pressPoint.y;
        for (SxPlacement* p : selected)
        {
            p->center = groupPoint (p->center.x + dx, p->center.y + dy);
            p->updateCorners();
        }
        frame.center = groupPoint (frame.center.x + dx, frame.center.y + dy);
        frame.updateCorners();
        // Makes the next move relative to this one. Pressing at x = 100 and dragging to 104 and
        // then 110 moves the group by 4 and then by 6; without this the second step would add 10.
        // During a move pressPoint is therefore no longer the place of the press.
        pressPoint = pointer;
    }
    else if (mode >= placementCorner0 && mode <= placementCorner3)
    {
        const float angle = std::atan2 (pointer.x - frame.center.x, pointer.y - frame.center.y);
        const float d = std::hypot (pointer.x - frame.center.x, pointer.y - frame.center.y);
        // A press exactly on the centre gives distance 0; the factor is then 1 instead of a
        // division by zero.
        float factor = lastDistance > 0.0f ? d / lastDistance : 1.0f;
        const int s = (int) (15.0f / zoom);
        // Refuses to shrink the longer side below three times 15 view pixels. At zoom 1 the limit
        // is 45: a longer side of 50 with factor 0.8 would become 40, so the factor is set to 1.
        // Growing stays possible for a frame already below the limit.
        if ((float) (3 * s) > std::max (frame.scale.x, frame.scale.y) * factor && factor < 1.0f)
            factor = 1.0f;
        // The angle is taken from the press and not summed over steps, unlike the scale, which is
        // multiplied step by step.
        frame.orientation = orientationAtPress - (angleAtPress - angle);
        if (! mods.isShiftDown())
        {
            frame.scale.x *= factor;
            frame.scale.y *= factor;
        }
        // Updated even when Shift suppresses scaling, so letting go of Shift in mid-drag does not
        // make the size jump.
        lastDistance = d;
        frame.updateCorners();
        frameAtLastStep.updateCorners();
        for (SxPlacement* p : selected)
        {
            // Members have their own orientations, so they receive the turn since the last step
            // and not the frame's absolute angle.
            p->orientation += frame.orientation - frameAtLastStep.orientation;
            if (! mods.isShiftDown())
            {
                p->scale.x *= factor;
                p->scale.y *= factor;
            }
            float u = p->center.x, v = p->center.y;
            // Takes the member's centre into the previous frame's own coordinates and back out
            // through the new frame, which keeps its relative place in the group. This needs
            // frameAtLastStep to be still the old frame.
            frameAtLastStep.canvasToUnit (u, v);
            frame.unitToCanvas (u, v);
            p->center = groupPoint (u, v);
            p->updateCorners();
        }
    }
    else if (mode >= placementTopSide && mode <= placementLeftSide)
    {
        const int handle = mode == placementTopSide ? 4 : mode == placementBottomSide ? 5 : mode == placementRightSide ? 7 : 6;
        const StrokePoint minimum = callback != nullptr ? callback->minimumSize() : groupPoint (50.0f, 50.0f);
        frame.dragHandle (handle, pointer, mods.isShiftDown(), false, minimum);
        keepMinimumSide (frame, handle, minimum);
        frame.updateCorners();
        frameAtPress.updateCorners();
        // Each step starts again from the copies made at the press, so rounding does not build up
        // over a long drag. The copies are matched by index and must be in the same order as
        // selected.
        for (size_t i = 0; i < selected.size() && i < selectionAtPress.size(); ++i)
        {
            SxPlacement copy = selectionAtPress[i];
            copy.remapBetweenReferences (frame, frameAtPress);
            selected[i]->scale = copy.scale;
            selected[i]->center = copy.center;
            selected[i]->orientation = copy.orientation;
            selected[i]->updateCorners();
        }
    }
    else
        return;

    PixelRect after = frame.getBounds();
    for (SxPlacement* p : selected)
        after.unionWith (p->getBounds());
    region.unionWith (after);
    // Dividing by zoom turns view pixels into image pixels: at zoom 0.5 the margin is 190.
    region = grown (region, groupMargin / zoom);
    // The callback may decline compositing during the drag; then just the view area is repainted.
    if (callback == nullptr || callback->shouldRenderRegion (this))
        requestRender (region, true);
    else
        repaintImageRegion (region);
    // Must come last, as the corner branch reads the previous frame from it.
    frameAtLastStep = frame;
}

void SxPlacementTool::groupRelease()
{
    repaintCanvas();
    if (mode == placementEditPressed || mode == placementDuplicatePressed)
        return;
    if (mode == placementClosePressed)
    {
        // Null because the icon belongs to the group frame and not to one placement.
        if (callback != nullptr)
            callback->closeHandleClicked (this, nullptr);
        return;
    }
    selectionFrame.updateCorners();
    // A plain click leaves all these values equal, so no change is reported, though the final
    // render below still runs.
    const bool changed = selectionFrame.center.x != frameAtPress.center.x || selectionFrame.center.y != frameAtPress.center.y
                      || selectionFrame.scale.x != frameAtPress.scale.x || selectionFrame.scale.y != frameAtPress.scale.y
                      || selectionFrame.orientation != frameAtPress.orientation;
    if (changed && callback != nullptr)
        callback->placementChanged (this, selectionFrame, frameAtPress, true);
    requestRender (selectionFrame.getBounds(), false);
    pointerView = groupPoint (0.0f, 0.0f);
}

//==============================================================================
PixelRect SxPlacementTool::marqueeRect() const noexcept
{
    // The pointer may be on any side of the anchor: anchor (200, 50) with pointer (120, 90) gives
    // left 120, top 50, right 200, bottom 90.
    return { std::min (marqueeAnchor.x, lastPoint.x), std::min (marqueeAnchor.y, lastPoint.y),
             std::max (marqueeAnchor.x, lastPoint.x), std::max (marqueeAnchor.y, lastPoint.y) };
}

void SxPlacementTool::marqueeStep (const StrokePoint& pointer)
{
    const float margin = marqueeMargin / canvasZoom();
    // Taken before lastPoint changes, so the repaint covers the old rectangle as well as the new
    // one.
    PixelRect region = grown (marqueeRect(), margin);
    lastPoint = pointer;
    region.unionWith (grown (marqueeRect(), margin));
    repaintImageRegion (region);
}

void SxPlacementTool::marqueeRelease (bool ctrl)
{
    const PixelRect r = marqueeRect();
    for (SxPlacement* p : fetchPlacements())
    {
        p->updateCorners();
        // Touching the rectangle is enough. Without Ctrl the marquee replaces the selection; with
        // Ctrl it adds to it and deselects nothing.
        if (p->intersectsRect (r))
            p->isSelected = true;
        else if (! ctrl)
            p->isSelected = false;
    }
    // Fitted after the flags are set and before the callback hears of it, so the owner finds a
    // frame that matches the selection.
    fitSelectionFrame();
    const auto selected = getSelectedPlacements();
    // Null stands for both an empty and a multiple selection.
    if (callback != nullptr)
        callback->selectionChanged (this, selected.size() == 1 ? selected.front() : nullptr);
    repaintCanvas();
}

void SxPlacementTool::selectAll()
{
    const auto list = fetchPlacements();
    if (list.empty())
        return;
    for (SxPlacement* p : list)
        p->isSelected = true;
    // The front of the list is the lowest placement in the stacking order.
    hoveredPlacement = list.front();
    fitSelectionFrame (true);
    if (callback != nullptr)
        callback->selectionChanged (this, nullptr);
    repaintCanvas();
}
