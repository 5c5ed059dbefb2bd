// The placement tool's data, its handling of one selected placement (press, drag,
// release), hover tracking and the arrow-key nudges with their final report.
// The group branches live in SxPlacementToolGroup.cpp, the drawing in
// SxPlacementToolOverlay.cpp.

#include "tools/placement/SxPlacementTool.h"

#include "app/shell/document/GenericAppDocument.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float handleReach = 15.0f;         // view pixels
    constexpr float closeHandleNear = 7.5f;      // view pixels
    constexpr float stepMargin = 50.0f;          // view pixels around a drag step's region
    constexpr float nudgeMargin = 95.0f;         // view pixels around a nudge's region

    // Only x and y matter to placements; the other fields get fixed values, so pointer data never
    // ends up in a centre or scale.
    StrokePoint placementPoint (float x, float y) { return { x, y, 1.0f, 0.0f, 0.0f, 0.0f }; }

    // Unit scale at the origin without a turn: a valid transform for frames that have nothing to
    // describe yet.
    SxPlacement freshPlacement()
    {
        SxPlacement p;
        p.createFromCentreScale (placementPoint (0.0f, 0.0f), placementPoint (1.0f, 1.0f), 0.0);
        return p;
    }

    float viewDistance (juce::Point<float> a, const StrokePoint& b) { return a.getDistanceFrom ({ b.x, b.y }); }

    // Compares exactly, without a tolerance, and only centre, scale and orientation.
    // singleRelease() uses it to send no final report for a gesture that ended where it began.
    bool differs (const SxTransform& a, const SxTransform& b)
    {
        return a.center.x != b.center.x || a.center.y != b.center.y || a.scale.x != b.scale.x
            || a.scale.y != b.scale.y || a.orientation != b.orientation;
    }

    /** The selection index that a press on empty canvas brings back, shared by every placement tool. */
    struct RememberedSelection
    {
        bool isSet = false;
        int index = 0;
    };
    // The static lives as long as the program. The index may have been stored by a tool with a
    // longer list, so it must be range-checked before use, as singlePress() does.
    RememberedSelection& rememberedSelection()
    {
        static RememberedSelection remembered;
        return remembered;
    }
}

SxPlacementTool::SxPlacementTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                  const juce::Image& down)
    : SxTool (name, normal, over, down)
{
    selectionFrame = freshPlacement();
    frameAtLastStep = freshPlacement();
    frameAtPress = freshPlacement();
    activeAtPress = freshPlacement();
    activeLastReported = freshPlacement();
}

SxPlacementTool::~SxPlacementTool()
{
    // A nudge may still be waiting for its final report when the tool goes.
    stopTimer (nudgeTimerId);
}

//==============================================================================
// Helpers

std::vector<SxPlacement*> SxPlacementTool::fetchPlacements()
{
    // Fetched anew on each call, because the owner may change its list between two events. Without
    // a callback the tool behaves as if there were no placements.
    return callback != nullptr ? callback->getPlacements (this) : std::vector<SxPlacement*>();
}

std::vector<SxPlacement*> SxPlacementTool::getSelectedPlacements()
{
    // Keeps the order of the owner's list, so the front element is the selected placement with the
    // lowest index.
    std::vector<SxPlacement*> selected;
    for (SxPlacement* p : fetchPlacements())
        if (p != nullptr && p->isSelected)
            selected.push_back (p);
    return selected;
}

bool SxPlacementTool::isListed (const SxPlacement* placement)
{
    // Only compares addresses and never reads through the pointer, so it can be asked about a
    // stored placement that the owner may have removed.
    const auto list = fetchPlacements();
    return placement != nullptr && std::find (list.begin(), list.end(), placement) != list.end();
}

PixelRect SxPlacementTool::unionBounds (const std::vector<SxPlacement*>& transforms)
{
    // No transforms give a zero rectangle at the origin, not an unset one.
    if (transforms.empty())
        return { 0.0f, 0.0f, 0.0f, 0.0f };
    PixelRect r = transforms.front()->getBounds();
    for (size_t i = 1; i < transforms.size(); ++i)
    {
        const PixelRect b = transforms[i]->getBounds();
        // An unset start is replaced outright, since its edges must not enter the minimum and
        // maximum.
        if (r.isExactlyUnset())
            r = b;
        else
        {
            r.left = std::min (r.left, b.left);
            r.top = std::min (r.top, b.top);
            r.right = std::max (r.right, b.right);
            r.bottom = std::max (r.bottom, b.bottom);
        }
    }
    return r;
}

PixelRect SxPlacementTool::grown (PixelRect r, float amount) noexcept
{
    // An unset rectangle stays unset; growing its edges would turn "nothing" into an area.
    if (r.isUnset())
        return r;
    return { r.left - amount, r.top - amount, r.right + amount, r.bottom + amount };
}

juce::Point<float> SxPlacementTool::toView (const StrokePoint& imagePoint) const
{
    const StrokePoint v = imageToView (imagePoint);
    return { v.x, v.y };
}

StrokePoint SxPlacementTool::imagePointOf (const juce::MouseEvent& e) const
{
    const StrokePoint p = viewToImage (eventPoint (e));
    return placementPoint (p.x, p.y);
}

void SxPlacementTool::requestRender (const PixelRect& imageRect, bool interactive)
{
    renderRegion (imageRect, interactive);
}

void SxPlacementTool::repaintImageRegion (const PixelRect& imageRect)
{
    auto* view = getCanvas();
    if (view == nullptr || imageRect.isExactlyUnset())
        return;
    const PixelRect r = view->imageToViewRect (imageRect);
    // The extra pixel covers the right and bottom edges, which belong to the rectangle, and the
    // container rounds outwards: a right edge of 10.2 becomes 11.2 and then 12.
    view->repaint (juce::Rectangle<float>::leftTopRightBottom (r.left, r.top, r.right + 1.0f, r.bottom + 1.0f)
                       .getSmallestIntegerContainer());
}

// Runs after dragHandle(). Handles 4 and 5 (top and bottom) limit the height, the others the
// width, and the other dimension is left alone. With a minimum of 50, a height dragged to -12
// becomes 50.
void SxPlacementTool::keepMinimumSide (SxTransform& t, int handle, const StrokePoint& minimum) noexcept
{
    // Growing about the centre (Shift) moves both sides: the dragged dimension must
    // still not fall below the minimum, nor turn negative.
    if (handle == 4 || handle == 5)
        t.scale.y = std::max (t.scale.y, minimum.y);
    else
        t.scale.x = std::max (t.scale.x, minimum.x);
}

void SxPlacementTool::fitSelectionFrame (bool selectAllCentre)
{
    PixelRect r;
    for (SxPlacement* p : getSelectedPlacements())
        r.unionWith (p->getBounds());
    // With nothing selected the old frame stays as it is, so callers that want it gone must reset
    // it first.
    if (r.isExactlyUnset())
        return;
    const float shift = selectAllCentre ? 1.0f : 0.0f;
    // The edges are inclusive: left 10 and right 109 give a width of 100 and a centre of 59.5, or
    // 59 with selectAllCentre. The cast drops fractions of the size.
    selectionFrame.scale = placementPoint ((float) (int) (r.right - r.left + 1.0f), (float) (int) (r.bottom - r.top + 1.0f));
    selectionFrame.center = placementPoint (((r.right - shift) + r.left) / 2.0f, ((r.bottom - shift) + r.top) / 2.0f);
    // The frame is an upright box around the bounds, even for a single turned placement.
    selectionFrame.orientation = 0.0;
    selectionFrame.updateCorners();
}

//==============================================================================
// Selection

void SxPlacementTool::setSelected (bool shouldBeSelected)
{
    // Only an overlay set through this tool is taken down; without the flag, deselecting would
    // also clear a top image set elsewhere.
    if (! shouldBeSelected && overlayShown)
        setOverlayImage (nullptr);
    SxTool::setSelected (shouldBeSelected);
    if (shouldBeSelected)
        fitSelectionFrame();
}

void SxPlacementTool::setOverlayImage (SxImageRgbaBytes* image)
{
    overlayShown = image != nullptr;
    if (auto* view = getCanvas())
        view->setTopImage (image, nullptr);
}

void SxPlacementTool::refreshSelectionFrame()
{
    fitSelectionFrame();
    if (auto* view = getCanvas())
    {
        // The selection may have changed anywhere, so the whole image is rendered,
        // non-interactively.
        const juce::Point<float> size = view->getImageSize();
        requestRender (PixelRect::ofSize ((int) size.x, (int) size.y), false);
    }
}

void SxPlacementTool::selectPlacement (SxPlacement* placement, bool toggle)
{
    // Reset first, because fitSelectionFrame() returns early when nothing is selected. Otherwise
    // toggling off the last placement would leave its old frame behind.
    selectionFrame = freshPlacement();
    const auto list = fetchPlacements();
    if (placement == nullptr)
    {
        // Clearing does not touch activeIndex; singlePress() sets it to -1 itself.
        for (SxPlacement* p : list)
            p->isSelected = false;
        if (callback != nullptr)
            callback->selectionChanged (this, nullptr);
        return;
    }
    if (! toggle)
        for (SxPlacement* p : list)
        {
            p->updateCorners();
            p->isSelected = false;
        }
    // A toggle flips this placement and leaves the others, while a plain selection has just
    // cleared them all. Selecting an already selected placement without toggle therefore leaves it
    // selected alone.
    placement->isSelected = toggle ? ! placement->isSelected : true;
    const auto at = std::find (list.begin(), list.end(), placement);
    if (at != list.end())
        activeIndex = (int) (at - list.begin());
    fitSelectionFrame();
    if (callback != nullptr)
        callback->selectionChanged (this, placement);
}

StrokePoint SxPlacementTool::commandHandlePosition (SxPlacement* placement, int which)
{
    // The result is in view coordinates, so the handles keep their 24 pixel distance at any zoom.
    // They sit around the middle m of the edge from c0 to c2, with u along that edge and v from c2
    // towards c3.
    placement->updateCorners();
    const juce::Point<float> a = toView (placement->c0), b = toView (placement->c2), c = toView (placement->c3);
    const juce::Point<float> m = (a + b) * 0.5f;
    const auto unit = [] (juce::Point<float> d) {
        const float n = d.getDistanceFromOrigin();
        // A collapsed edge has no direction; the zero vector then puts the handle on the middle
        // instead of dividing by zero.
        return n > 0.0f ? d / n : juce::Point<float>();
    };
    const juce::Point<float> u = unit (b - a), v = unit (c - b);
    // For an edge from (100, 100) to (200, 100) with c3 at (200, 300), m is (150, 100): close
    // lands at (174, 100), edit at (126, 100) and duplicate at (150, 124). A close handle shown
    // alone moves outside, to (150, 76).
    const bool closeAlone = showCloseHandle && ! showEditHandle && ! showDuplicateHandle;
    juce::Point<float> q;
    switch (which)
    {
        case 0:  q = closeAlone ? m - v * 24.0f : m + u * 24.0f; break;
        case 1:  q = m - u * 24.0f; break;
        default: q = m + v * 24.0f; break;
    }
    return placementPoint (q.x, q.y);
}

//==============================================================================
// Press

void SxPlacementTool::pointerDown (const juce::MouseEvent& e)
{
    // Cleared before the pointer count is checked, so a second finger also ends the drag that the
    // first one began.
    mode = placementNone;
    if (activePointers().size() >= 2)
    {
        gestureActive = true;
        SxTool::pointerDown (e);
        return;
    }
    if (gestureActive)
        return;

    const auto list = fetchPlacements();
    const StrokePoint view = eventPoint (e);
    pointerView = placementPoint (view.x, view.y);
    pressPoint = imagePointOf (e);

    // A marquee starts only where the press hits nothing. It returns before the single and group
    // handling, so the selection stays as it is for now.
    if (marqueeSelect && ! hitTest (pressPoint))
    {
        mode = placementMarquee;
        lastPoint = marqueeAnchor = pressPoint;
        return;
    }

    const bool ctrl = e.mods.isCtrlDown();
    const size_t selected = getSelectedPlacements().size();
    // Ctrl lowers the limit by one: with one placement selected, a plain press is handled alone,
    // while a Ctrl press already goes to groupPress().
    const bool single = ! multiSelect || (ctrl && selected == 0) || (! ctrl && selected <= 1);
    if (single)
        singlePress (list);
    else
        groupPress (list, ctrl);

    lastPoint = pressPoint;
    // Copies, not pointers, and taken after the press has settled the selection, so they keep the
    // starting values while the drag changes the placements themselves.
    selectionAtPress.clear();
    for (SxPlacement* p : getSelectedPlacements())
        selectionAtPress.push_back (*p);
}

void SxPlacementTool::singlePress (const std::vector<SxPlacement*>& list)
{
    const juce::Point<float> at (pointerView.x, pointerView.y);

    // Selected placements come first, even where an unselected one lies over them, because their
    // handles reach beyond their area. Among them the later in the list wins.
    for (int i = (int) list.size() - 1; i >= 0; --i)
    {
        SxPlacement& p = *list[(size_t) i];
        p.updateCorners();
        if (! p.isSelected)
            continue;
        activeAtPress = p;
        activeLastReported = p;

        const float dCentre = viewDistance (at, imageToView (p.center));
        const float dCorner[4] = { viewDistance (at, imageToView (p.c0)), viewDistance (at, imageToView (p.c1)),
                                   viewDistance (at, imageToView (p.c2)), viewDistance (at, imageToView (p.c3)) };
        const float dTop = viewDistance (at, imageToView (p.handlePoint (4)));
        const float dBottom = viewDistance (at, imageToView (p.handlePoint (5)));
        const float dLeft = viewDistance (at, imageToView (p.handlePoint (6)));
        const float dRight = viewDistance (at, imageToView (p.handlePoint (7)));
        // A hidden handle gets a distance that no reach test can meet, so the chain below needs no
        // extra conditions for it.
        const float dClose = showCloseHandle ? viewDistance (at, commandHandlePosition (&p, 0)) : 1.0e9f;
        const float dEdit = showEditHandle ? viewDistance (at, commandHandlePosition (&p, 1)) : 1.0e9f;
        const float dDuplicate = showDuplicateHandle ? viewDistance (at, commandHandlePosition (&p, 2)) : 1.0e9f;

        // The order decides between overlapping handles. The centre comes first, so even a tiny
        // placement can be moved. The close handle is tested twice: within 7.5 pixels it beats
        // corners and sides, farther out it yields to them. At 10 pixels from it and 14 from the
        // top handle, the press takes the top side if side handles are on, else the close handle.
        if (dCentre <= handleReach)
            mode = placementMove;
        else if (dClose <= closeHandleNear)
            mode = placementClosePressed;
        else if (dCorner[0] <= handleReach)
            mode = placementCorner0;
        else if (dCorner[2] <= handleReach)
            mode = placementCorner2;
        else if (dCorner[3] <= handleReach)
            mode = placementCorner3;
        else if (dCorner[1] <= handleReach)
            mode = placementCorner1;
        else if (sideHandles && dTop <= handleReach)
            mode = placementTopSide;
        else if (sideHandles && dBottom <= handleReach)
            mode = placementBottomSide;
        else if (sideHandles && dLeft <= handleReach)
            mode = placementLeftSide;
        else if (sideHandles && dRight <= handleReach)
            mode = placementRightSide;
        else if (dClose <= handleReach)
            mode = placementClosePressed;
        else if (dEdit <= handleReach)
            mode = placementEditPressed;
        else if (dDuplicate <= handleReach)
            mode = placementDuplicatePressed;
        else if (transformContainsPoint (p, pressPoint))
            mode = placementMove;
        else
            mode = placementNone;

        // Stored for every mode, as a corner drag needs the angles and distance and a move the
        // offset. The offset is centre minus press: centre 100 and press 110 give -10, and a
        // pointer at 130 then puts the centre at 120.
        orientationAtPress = (float) p.orientation;
        angleAtPress = std::atan2 (pressPoint.x - p.center.x, pressPoint.y - p.center.y);
        grabOffset = placementPoint (p.center.x - pressPoint.x, p.center.y - pressPoint.y);
        lastDistance = std::hypot (pressPoint.x - p.center.x, pressPoint.y - p.center.y);
        // A selected placement that was not hit does not end the search; the next selected one
        // gets its turn.
        if (mode != placementNone)
        {
            activeIndex = i;
            return;
        }
    }

    // Nothing handled: a press on a placement selects it (without moving it).
    for (int i = (int) list.size() - 1; i >= 0; --i)
    {
        SxPlacement* p = list[(size_t) i];
        p->updateCorners();
        if (transformContainsPoint (*p, pressPoint))
        {
            selectPlacement (p, false);
            activeAtPress = *p;
            activeLastReported = *p;
            repaintCanvas();
            return;
        }
    }

    // Empty canvas: the selection of the last placement goes, or comes back.
    if (! emptyClickClearsSelection)
        return;
    // Presses on empty canvas alternate. With index 2 active, the first stores 2, sets activeIndex
    // to -1 and deselects; the next selects entry 2 again, or entry 0 if the list has become too
    // short for it.
    auto& remembered = rememberedSelection();
    if (! remembered.isSet)
    {
        remembered.isSet = true;
        remembered.index = activeIndex;
    }
    if (activeIndex >= 0)
    {
        remembered.index = activeIndex;
        activeIndex = -1;
        selectPlacement (nullptr, false);
    }
    else if (! list.empty())
    {
        const int index = remembered.index < 0 || remembered.index >= (int) list.size() ? 0 : remembered.index;
        selectPlacement (list[(size_t) index], false);
        activeIndex = index;
    }
    repaintCanvas();
}

//==============================================================================
// Drag

void SxPlacementTool::pointerDrag (const juce::MouseEvent& e)
{
    if (activePointers().size() >= 2)
    {
        SxTool::pointerDrag (e);
        return;
    }
    // One finger of a pinch is still down; its movement must not be taken for a drag.
    if (gestureActive)
        return;

    const auto list = fetchPlacements();
    // The branch follows the selection as it is now, not as it was at the press, since the owner
    // may have changed it during the gesture.
    const auto selected = getSelectedPlacements();
    const StrokePoint pointer = imagePointOf (e);

    if (mode == placementMarquee)
        marqueeStep (pointer);
    else if (selected.size() >= 2)
        groupStep (selected, pointer, e.mods);
    else if (selected.size() == 1 && activeIndex != -1)
        singleStep (list, pointer, e.mods);
}

void SxPlacementTool::singleStep (const std::vector<SxPlacement*>& list, const StrokePoint& pointer,
                                  const juce::ModifierKeys& mods)
{
    if (mode == placementNone)
    {
        // The press only selected something or hit nothing, so no placement may change.
        repaintCanvas();
        return;
    }
    // Command handles act on release, in singleRelease(); moving the pointer in between has no
    // effect.
    if (mode == placementEditPressed || mode == placementClosePressed || mode == placementDuplicatePressed)
        return;

    // The index is looked up again because the list may have been reordered since the press. The
    // caller has made sure that one placement is selected, so the index is valid below.
    for (int i = (int) list.size() - 1; i >= 0; --i)
        if (list[(size_t) i]->isSelected)
        {
            activeIndex = i;
            break;
        }
    SxPlacement& m = *list[(size_t) activeIndex];
    m.updateCorners();
    const PixelRect before = m.getBounds();
    const float zoom = canvasZoom();

    // The range tests here and for the sides rely on the corner modes and the side modes each
    // having consecutive values.
    if (mode >= placementCorner0 && mode <= placementCorner3)
    {
        const float angle = std::atan2 (pointer.x - m.center.x, pointer.y - m.center.y);
        const float d = std::hypot (pointer.x - m.center.x, pointer.y - m.center.y);
        // Relative to the previous step: from distance 40 to 50 the factor is 1.25. A pointer that
        // was exactly on the centre gives 1.
        float factor = lastDistance > 0.0f ? d / lastDistance : 1.0f;
        // The smallest size depends on the zoom: at zoom 2, s is 7 and a shrink that takes the
        // larger side below 21 is dropped. The turn still applies.
        const int s = (int) (15.0f / zoom);
        if ((float) (3 * s) > std::max (m.scale.x, m.scale.y) * factor && factor < 1.0f)
            factor = 1.0f;
        m.orientation = orientationAtPress - (angleAtPress - angle);
        // Shift keeps the size here, but not the orientation.
        if (! mods.isShiftDown())
        {
            m.scale.x *= factor;
            m.scale.y *= factor;
        }
        // Updated even when the scale was left alone, so releasing Shift midway does not make the
        // size jump.
        lastDistance = d;
    }
    else if (mode == placementMove)
    {
        m.center = placementPoint (pointer.x + grabOffset.x, pointer.y + grabOffset.y);
    }
    else if (mode >= placementTopSide && mode <= placementLeftSide)
    {
        // Translates the mode into the numbers that handlePoint() and dragHandle() use: 4 top, 5
        // bottom, 6 left, 7 right.
        const int handle = mode == placementTopSide ? 4 : mode == placementBottomSide ? 5 : mode == placementRightSide ? 7 : 6;
        // Without a callback a side cannot be dragged below 50 image pixels.
        const StrokePoint minimum = callback != nullptr ? callback->minimumSize() : placementPoint (50.0f, 50.0f);
        m.dragHandle (handle, pointer, mods.isShiftDown(), false, minimum);
        keepMinimumSide (m, handle, minimum);
    }

    m.updateCorners();
    PixelRect region = before;
    // Covers the position before and after the step, so no trace of the old one remains; the
    // margin leaves room for what is drawn around the placement.
    region.unionWith (m.getBounds());
    region = grown (region, stepMargin / zoom);
    if (callback != nullptr)
        callback->placementChanged (this, m, activeLastReported, false);
    // Each live report spans one step; activeAtPress keeps the start for the final report.
    activeLastReported = m;
    // The callback can decline the render, but the view is repainted either way, so the placement
    // still follows the pointer.
    if (callback == nullptr || callback->shouldRenderRegion (this))
        requestRender (region, true);
    repaintImageRegion (region);
}

//==============================================================================
// Release

void SxPlacementTool::pointerUp (const juce::MouseEvent& e)
{
    // While other pointers are down nothing is finished: the release goes to the base class at
    // most, and no report is sent.
    const auto remaining = activePointers();
    if (! remaining.empty())
    {
        if (remaining.size() == 1)
            SxTool::pointerUp (e);
    }
    else if (! gestureActive)
    {
        if (mode == placementNone)
            repaintCanvas();
        else if (mode == placementMarquee)
            marqueeRelease (e.mods.isCtrlDown());
        else if (getSelectedPlacements().size() >= 2)
            groupRelease();
        else
            singleRelease();
    }
    // Reset only when the last pointer has lifted, after the test above has kept a pinch from
    // being finished as a drag.
    if (remaining.empty())
        gestureActive = false;
    mode = placementNone;
}

void SxPlacementTool::singleRelease()
{
    const auto list = fetchPlacements();
    int last = -1;
    // The same lookup as in singleStep(): the last selected entry of the current list.
    for (int i = (int) list.size() - 1; i >= 0 && last < 0; --i)
        if (list[(size_t) i]->isSelected)
            last = i;
    if (last < 0)
        return;   // the owner changed its list during the gesture
    activeIndex = last;
    SxPlacement* p = list[(size_t) last];

    // A click on a command handle changes no geometry, so there is no change report and no render.
    // Nothing reads p after the call, so the owner may remove the placement in it.
    if (mode == placementEditPressed || mode == placementClosePressed || mode == placementDuplicatePressed)
    {
        if (callback != nullptr)
        {
            if (mode == placementEditPressed)
                callback->editHandleClicked (this, p);
            else if (mode == placementClosePressed)
                callback->closeHandleClicked (this, p);
            else
                callback->duplicateHandleClicked (this, p);
        }
        return;
    }

    repaintCanvas();
    p->updateCorners();
    // Compared with the press, not with the last step, so the report covers the whole gesture, and
    // dragging out and back again reports nothing.
    if (differs (*p, activeAtPress) && callback != nullptr)
        callback->placementChanged (this, *p, activeAtPress, true);
    // Follows even without a change, to replace the interactive rendering of the steps.
    requestRender (p->getBounds(), false);
    pointerView = placementPoint (0.0f, 0.0f);
}

//==============================================================================
// Hover

void SxPlacementTool::pointerMove (const juce::MouseEvent& e)
{
    const auto list = fetchPlacements();
    if (list.empty())
        return;
    const StrokePoint pointer = imagePointOf (e);
    SxPlacement* previous = hoveredPlacement;
    hoveredPlacement = nullptr;
    for (int i = (int) list.size() - 1; i >= 0; --i)
    {
        // The corners must match the current transform before the hit test; the owner may have
        // changed the placement since the last move.
        list[(size_t) i]->updateCorners();
        if (transformContainsPoint (*list[(size_t) i], pointer))
        {
            hoveredPlacement = list[(size_t) i];
            break;
        }
    }
    // Most moves stay over the same placement and need no repaint.
    if (hoveredPlacement == previous)
        return;
    PixelRect region;
    // The placement hovered before may have left the list, so it is looked up before its bounds
    // are read.
    if (previous != nullptr && std::find (list.begin(), list.end(), previous) != list.end())
        region.unionWith (previous->getBounds());
    if (hoveredPlacement != nullptr)
        region.unionWith (hoveredPlacement->getBounds());
    repaintImageRegion (grown (region, 5.0f * canvasZoom()));
}

//==============================================================================
// Keys

bool SxPlacementTool::toolKeyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        if (callback != nullptr)
            callback->deleteRequested (this);
        // Not consumed, so the key can still be handled elsewhere.
        return false;
    }
    // Mouse buttons are removed so that a held button does not spoil the comparison, which wants
    // Ctrl and no other modifier. The key code may come in either case.
    const auto mods = key.getModifiers().withoutMouseButtons();
    if ((code == 'a' || code == 'A') && mods == juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) && multiSelect)
    {
        selectAll();
        return false;
    }

    float dx = 0.0f, dy = 0.0f;
    if (code == juce::KeyPress::rightKey)      dx = 1.0f;
    else if (code == juce::KeyPress::leftKey)  dx = -1.0f;
    else if (code == juce::KeyPress::upKey)    dy = -1.0f;
    else if (code == juce::KeyPress::downKey)  dy = 1.0f;
    else
        return false;

    const auto selected = getSelectedPlacements();
    // Arrow keys are consumed even with nothing selected.
    if (selected.empty())
        return true;

    ++nudgeCount;
    // Counts from the last key release: presses 1 to 20 move by 1 image pixel, from the 21st on by
    // 5.
    const float step = nudgeCount <= 20 ? 1.0f : 5.0f;
    // A burst whose placements left the owner's list starts over.
    bool targetsListed = ! nudgeTargets.empty();
    for (SxPlacement* t : nudgeTargets)
        targetsListed = targetsListed && isListed (t);
    // The targets are fixed at the first press of a burst, and nudgeBefore holds their states in
    // the same order. Later presses move the same placements, so the final report can pair the two
    // lists.
    if (! nudgePending || ! targetsListed)
    {
        nudgeTargets = selected;
        nudgeBefore.clear();
        for (SxPlacement* p : selected)
            nudgeBefore.push_back (*p);
    }

    // Taken before the move, so the region covers both where the placements were and where they
    // go.
    const PixelRect old = unionBounds (nudgeTargets);
    for (SxPlacement* p : nudgeTargets)
    {
        p->center = placementPoint (p->center.x + dx * step, p->center.y + dy * step);
        p->updateCorners();
    }
    PixelRect region = unionBounds (nudgeTargets);
    region.unionWith (old);
    region = grown (region, nudgeMargin / canvasZoom());
    // Only the first target is reported, each time against its state at the start of the burst, so
    // the old state stays the same while the new one advances.
    if (callback != nullptr)
        callback->placementChanged (this, *nudgeTargets.front(), nudgeBefore.front(), false);
    requestRender (region, true);
    // The final report must not come while keys are still being pressed; the next release starts
    // the wait again.
    stopTimer (nudgeTimerId);
    nudgePending = true;
    return true;
}

bool SxPlacementTool::toolKeyStateChanged (bool isKeyDown)
{
    return restartFinalNudgeTimer (isKeyDown, nudgePending, nudgeCount, nudgeFinalDelayMs);
}

// The flag, counter and delay are parameters so that a derived tool can pass its own. It returns
// true only when a release started the timer.
bool SxPlacementTool::restartFinalNudgeTimer (bool isKeyDown, bool reportOwed, int& pressCount, int delayMs)
{
    if (isKeyDown || ! reportOwed)
        return false;
    pressCount = 0;
    // Each further release starts the wait over: with 1500 ms and releases at 0 and 1000 ms, the
    // report comes at 2500 ms.
    stopTimer (nudgeTimerId);
    startTimer (nudgeTimerId, delayMs);
    return true;
}

void SxPlacementTool::timerCallback (int timerID)
{
    if (timerID != nudgeTimerId)
        return;
    // The timer would otherwise repeat; one report per burst is wanted.
    stopTimer (nudgeTimerId);
    bool targetsListed = ! nudgeTargets.empty() && ! nudgeBefore.empty();
    // A single target missing from the owner's list drops the final report and render for the
    // whole burst.
    for (SxPlacement* t : nudgeTargets)
        targetsListed = targetsListed && isListed (t);
    if (targetsListed)
    {
        if (callback != nullptr)
            callback->placementChanged (this, *nudgeTargets.front(), nudgeBefore.front(), true);
        requestRender (unionBounds (nudgeTargets), false);
    }
    // Cleared even when nothing was reported, so the next arrow press takes new targets and a new
    // starting state.
    nudgePending = false;
}
