/*
 * Lets the pointer or the arrow keys change one active placement in place, in the list its
 * callback supplies. A press picks a mode and stores the reference values, each drag step applies
 * the pointer to the placement and refreshes the touched region, and the release sends the final
 * report. selectionFrame serves as the state before the gesture and lastReported as the state
 * before the next live report, so both are copied from the placement at the press. Nudges follow
 * the same pattern, with a timer in place of the release. The placement is not owned, so drags,
 * releases and keys check that it is still listed.
 */
#include "tools/placement/SxCenterResizePlacementTool.h"

#include "app/shell/document/GenericAppDocument.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float centreCornerReach = 15.0f;   // view pixels
    constexpr float centreStepMargin = 25.0f;    // view pixels around a step's region

    StrokePoint centrePoint (float x, float y) { return { x, y, 1.0f, 0.0f, 0.0f, 0.0f }; }
}

SxCenterResizePlacementTool::SxCenterResizePlacementTool (const juce::String& name, const juce::Image& normal,
                                                          const juce::Image& over, const juce::Image& down)
    : SxPlacementTool (name, normal, over, down)
{
    lastReported.createFromCentreScale (centrePoint (0.0f, 0.0f), centrePoint (1.0f, 1.0f), 0.0);
}

bool SxCenterResizePlacementTool::handsOnToGroup()
{
    return multiSelect && getSelectedPlacements().size() >= 2;
}

void SxCenterResizePlacementTool::setSelected (bool shouldBeSelected)
{
    // Selecting comes before the base call, which fits the selection frame to whatever is selected
    // by then.
    const auto list = fetchPlacements();
    activePlacement = list.empty() ? nullptr : list.front();
    if (activePlacement != nullptr)
        selectPlacement (activePlacement, false);
    SxPlacementTool::setSelected (shouldBeSelected);
}

//==============================================================================
void SxCenterResizePlacementTool::pointerDown (const juce::MouseEvent& e)
{
    if (activePointers().size() >= 2)
    {
        // The flag stays set until the last pointer lifts, so the finger left over from a pinch
        // cannot drag the placement.
        gestureActive = true;
        SxTool::pointerDown (e);
        return;
    }
    if (gestureActive)
        return;
    if (handsOnToGroup())
    {
        SxPlacementTool::pointerDown (e);
        return;
    }

    // Cleared before the empty-list return, so a drag after such a press does nothing.
    mode = centreResizeNone;
    nudgePending = false;
    const auto list = fetchPlacements();
    if (list.empty())
        return;
    const StrokePoint view = eventPoint (e);
    pointerView = centrePoint (view.x, view.y);
    grabPoint = imagePointOf (e);
    const juce::Point<float> at (pointerView.x, pointerView.y);

    bool found = false;
    for (SxPlacement* p : list)
    {
        p->updateCorners();
        if (! p->isSelected)
            continue;
        activePlacement = p;
        // The gesture's starting state, handed to the callback as the old state on release.
        selectionFrame = *p;
        lastReported = *p;
        const StrokePoint corners[4] = { p->c0, p->c2, p->c1, p->c3 };
        // Measured in view pixels, so a corner is equally easy to grab at any zoom.
        bool onCorner = false;
        for (const StrokePoint& c : corners)
            onCorner = onCorner || at.getDistanceFrom (toView (c)) <= centreCornerReach;
        if (onCorner)
        {
            mode = centreResizeScale;
            // The arguments are (dx, dy), so the angle counts from the image's y axis.
            // pointerDrag() must use the same order, as only the difference of the two angles
            // matters.
            angleAtPress = std::atan2 (grabPoint.x - p->center.x, grabPoint.y - p->center.y);
            lastDistance = std::hypot (grabPoint.x - p->center.x, grabPoint.y - p->center.y);
            orientationAtPress = (float) p->orientation;
            found = true;
            break;
        }
        if (transformContainsPoint (*p, grabPoint))
        {
            mode = centreResizeMove;
            // From here grabPoint is an offset from the centre, not a position. With the centre at
            // x 100 and a press at 110 it holds 10, so a drag to 130 puts the centre at 120.
            grabPoint = centrePoint (grabPoint.x - p->center.x, grabPoint.y - p->center.y);
            found = true;
            break;
        }
    }

    if (! found)
    {
        // Searched from the end, so the later of two overlapping placements wins. The mode stays
        // centreResizeNone: this press only selects, and moving takes another one.
        SxPlacement* hit = nullptr;
        for (int i = (int) list.size() - 1; i >= 0 && hit == nullptr; --i)
            if (transformContainsPoint (*list[(size_t) i], grabPoint))
                hit = list[(size_t) i];
        if (hit != nullptr)
        {
            selectPlacement (hit, false);
            activePlacement = hit;
            selectionFrame = *hit;
            lastReported = *hit;
            repaintCanvas();
        }
        else if (emptyClickClearsSelection)
        {
            activePlacement = nullptr;
            selectPlacement (nullptr, false);
            repaintCanvas();
        }
    }

    if (activePlacement != nullptr)
    {
        // selectPlacement() leaves the frame as an upright box around the selection. Copying the
        // placement again gives the reports its real scale and orientation.
        activePlacement->updateCorners();
        selectionFrame = *activePlacement;
        lastReported = selectionFrame;
    }
}

void SxCenterResizePlacementTool::pointerDrag (const juce::MouseEvent& e)
{
    if (activePointers().size() >= 2)
    {
        SxTool::pointerDrag (e);
        return;
    }
    if (gestureActive)
        return;
    if (handsOnToGroup())
    {
        SxPlacementTool::pointerDrag (e);
        return;
    }
    if (mode == centreResizeNone || activePlacement == nullptr || ! isListed (activePlacement))
        return;

    SxPlacement& p = *activePlacement;
    const StrokePoint pointer = imagePointOf (e);
    p.updateCorners();
    // The old bounds are needed too, or the place the placement has just left would not be
    // refreshed.
    const PixelRect before = p.getBounds();
    const float zoom = canvasZoom();

    if (mode == centreResizeMove)
    {
        const StrokePoint previous = p.center;
        p.center = centrePoint (pointer.x - grabPoint.x, pointer.y - grabPoint.y);
        if (clampToImage && getCanvas() != nullptr)
        {
            const juce::Point<float> size = getCanvas()->getImageSize();
            // The centre must lie above 0 and at most at the image size: in an image 800 wide, 800
            // is accepted and 0 is not. A step that breaks either axis is undone on both, so the
            // centre does not slide along the edge.
            if (! (p.center.x > 0.0f && p.center.x <= size.x) || ! (p.center.y > 0.0f && p.center.y <= size.y))
                p.center = previous;
        }
    }
    else
    {
        const float angle = std::atan2 (pointer.x - p.center.x, pointer.y - p.center.y);
        const float d = std::hypot (pointer.x - p.center.x, pointer.y - p.center.y);
        // The factor is relative to the previous step, so the steps multiply up: from distance 50
        // to 60 it is 1.2. A previous distance of 0 gives 1 instead of a division by zero.
        float factor = lastDistance > 0.0f ? d / lastDistance : 1.0f;
        lastDistance = d;
        // At zoom 1 the limit is 3 x 15 = 45: a larger side of 50 shrunk by 0.8 would give 40, so
        // the size stays. Growing is always allowed, even below the limit.
        const int s = (int) (15.0f / zoom);
        if ((float) (3 * s) > std::max (p.scale.x, p.scale.y) * factor && factor < 1.0f)
            factor = 1.0f;
        p.scale.x *= factor;
        p.scale.y *= factor;
        // The orientation is worked out from the press values, not added up step by step, so
        // pressing Shift midway freezes it and releasing Shift catches up with the pointer.
        if (! e.mods.isShiftDown())
            p.orientation = orientationAtPress - (angleAtPress - angle);
    }

    p.updateCorners();
    if (liveReports && callback != nullptr)
        callback->placementChanged (this, p, lastReported, false);
    lastReported = p;
    PixelRect region = before;
    region.unionWith (p.getBounds());
    // Dividing by the zoom turns view pixels into image pixels: 25 at zoom 0.5 covers 50 image
    // pixels.
    showStep (grown (region, centreStepMargin / zoom));
}

void SxCenterResizePlacementTool::showStep (const PixelRect& region)
{
    if (callback == nullptr || callback->shouldRenderRegion (this))
        requestRender (region, true);
    else
        repaintImageRegion (region);
}

void SxCenterResizePlacementTool::pointerUp (const juce::MouseEvent& e)
{
    const auto remaining = activePointers();
    if (remaining.size() == 1)
        SxTool::pointerUp (e);
    else if (remaining.empty() && ! gestureActive)
    {
        if (handsOnToGroup())
            SxPlacementTool::pointerUp (e);
        else if ((mode == centreResizeMove || mode == centreResizeScale) && activePlacement != nullptr
                 && isListed (activePlacement))
        {
            if (callback != nullptr)
                callback->placementChanged (this, *activePlacement, selectionFrame, true);
            if (getCanvas() != nullptr)
            {
                // The steps were rendered interactively at most, so the whole image gets a
                // non-interactive render now.
                const juce::Point<float> size = getCanvas()->getImageSize();
                requestRender (PixelRect::ofSize ((int) size.x, (int) size.y), false);
            }
            repaintCanvas();
        }
    }
    mode = centreResizeNone;
    if (remaining.empty())
        gestureActive = false;
}

//==============================================================================
bool SxCenterResizePlacementTool::toolKeyPressed (const juce::KeyPress& key)
{
    if (fetchPlacements().empty() || activePlacement == nullptr || ! isListed (activePlacement))
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        if (callback != nullptr)
            callback->deleteRequested (this);
        return false;
    }
    float dx = 0.0f, dy = 0.0f;
    if (code == juce::KeyPress::rightKey)      dx = 1.0f;
    else if (code == juce::KeyPress::leftKey)  dx = -1.0f;
    else if (code == juce::KeyPress::upKey)    dy = -1.0f;
    else if (code == juce::KeyPress::downKey)  dy = 1.0f;
    else
        return false;

    SxPlacement& p = *activePlacement;
    ++nudgeCount;
    // The first 20 presses move by 1 image pixel, later ones by 5, so 25 presses without a release
    // move it 20 + 25 = 45 pixels.
    const float step = nudgeCount <= 20 ? 1.0f : 5.0f;
    // Only the first nudge of a burst takes the snapshots.
    if (! nudgePending)
    {
        selectionFrame = p;
        lastReported = p;
    }
    const float margin = centreStepMargin / canvasZoom();
    p.updateCorners();
    PixelRect region = grown (p.getBounds(), margin);
    p.center = centrePoint (p.center.x + dx * step, p.center.y + dy * step);
    p.updateCorners();
    region.unionWith (grown (p.getBounds(), margin));
    if (liveReports && callback != nullptr)
    {
        callback->placementChanged (this, p, lastReported, false);
        lastReported = p;
    }
    showStep (region);
    // Keeps the final report from coming in mid-burst; the next key release starts the timer
    // again.
    stopTimer (nudgeTimerId);
    nudgePending = true;
    return true;
}

bool SxCenterResizePlacementTool::toolKeyStateChanged (bool isKeyDown)
{
    return restartFinalNudgeTimer (isKeyDown, nudgePending, nudgeCount, nudgeFinalDelayMs);
}

void SxCenterResizePlacementTool::timerCallback (int timerID)
{
    if (timerID != nudgeTimerId)
        return;
    stopTimer (nudgeTimerId);
    if (activePlacement != nullptr && isListed (activePlacement))
    {
        // Without liveReports no nudge has touched lastReported, so the callback gets the burst's
        // starting state as the old one.
        if (callback != nullptr)
            callback->placementChanged (this, *activePlacement, lastReported, true);
        lastReported = *activePlacement;
    }
    nudgePending = false;
}
