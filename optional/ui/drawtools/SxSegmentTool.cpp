/*
 * Turns pointer gestures and the delete keys into edits of a segment list owned by the callback's
 * side, and paints that list over the canvas. A press chooses a DragMode, each drag acts according
 * to that mode, and the release reports the edit, fires the close button or toggles the overlay.
 * The list is fetched anew through the virtual segmentList(), so a derived tool can supply another
 * one. The selection is a plain index that must pass isInList() before it is used to reach a
 * segment. Segment points are in image coordinates, the close button is in view pixels.
 */
#include "optional/ui/drawtools/SxSegmentTool.h"

#include "app/shell/document/GenericAppDocument.h"
#include "optional/ui/drawtools/SegmentEditing.h"

SxSegmentTool::SxSegmentTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                              const juce::Image& down, SxSegmentToolCallback* cb)
    : SxTool (name, normal, over, down), callback (cb), closePicture (SegmentEditing::buttonPicture ("butn_close"))
{
}

std::vector<SxSegment>* SxSegmentTool::segmentList() const
{
    return callback != nullptr ? &callback->getSegments() : nullptr;
}

SxSegmentTool::DragMode SxSegmentTool::buttonAt (juce::Point<float> viewPoint) const
{
    return SegmentEditing::hitsButton (closeButtonCentre(), viewPoint) ? DragMode::deleteButton : DragMode::none;
}

void SxSegmentTool::eraseSegment (int index)
{
    // Nothing is checked here: the index must have passed isInList(), which also proves that the
    // list exists. Later segments move down by one, so callers choose a new selectedIndex straight
    // afterwards.
    auto* list = segmentList();
    list->erase (list->begin() + index);
}

void SxSegmentTool::buttonReleased (DragMode button)
{
    if (button != DragMode::deleteButton || ! isInList (selectedIndex))
        return;
    eraseSegment (selectedIndex);
    // The last remaining segment becomes the selection: three left give index 2, none left gives
    // -1, which isInList() refuses. There is no repaint here because pointerUp() repaints after
    // this call.
    selectSegment ((int) segmentList()->size() - 1);
    reportSegmentChanged();
}

bool SxSegmentTool::overlayShown() const
{
    auto* canvas = getCanvas();
    if (segmentList() == nullptr || canvas == nullptr)
        return false;
    if (! keepOverlayDuringFullRender && canvas->hidesToolDrawing)
        return false;
    // overlayHidden has no effect on painting by itself; with allowHiding false this yields true
    // whatever the flag says.
    return ! (overlayHidden && allowHiding);
}

bool SxSegmentTool::isInList (int index) const
{
    auto* list = segmentList();
    return list != nullptr && index >= 0 && index < (int) list->size();
}

StrokePoint SxSegmentTool::imagePointOf (const juce::MouseEvent& e) const
{
    return viewToImage (eventPoint (e));
}

juce::Point<float> SxSegmentTool::closeButtonCentre() const
{
    if (! isInList (selectedIndex))
        return {};
    const auto mid = SegmentEditing::viewMidpoint (*this, (*segmentList())[(size_t) selectedIndex]);
    // The 28 pixels are taken off in view space, so the button keeps its distance on screen at any
    // zoom. A midpoint at (200, 100) puts it at (200, 72).
    return { mid.x, mid.y - 28.0f };
}

//==============================================================================
void SxSegmentTool::selectSegment (int index)
{
    // Stored before the callback runs, so an owner that reads selectedIndex from segmentSelected()
    // finds the new value. The index is not checked; -1 is a valid way to select nothing.
    selectedIndex = index;
    if (callback != nullptr)
        callback->segmentSelected (index);
}

void SxSegmentTool::reportSegmentChanged()
{
    if (callback != nullptr)
        callback->segmentChanged (selectedIndex);
}

void SxSegmentTool::addSegment (const StrokePoint& first, const StrokePoint& second)
{
    auto* list = segmentList();
    if (list == nullptr)
        return;
    list->emplace_back (first, second);
    selectedIndex = (int) list->size() - 1;
    reportSegmentChanged();
    repaintCanvas();
}

void SxSegmentTool::deleteSelectedSegment()
{
    auto* list = segmentList();
    if (list == nullptr)
        return;
    if (isInList (selectedIndex))
        eraseSegment (selectedIndex);
    selectedIndex = (int) list->size() - 1;
    reportSegmentChanged();
    repaintCanvas();
}

void SxSegmentTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    if (! shouldBeSelected)
        return;
    if (auto* list = segmentList(); list != nullptr && ! isInList (selectedIndex))
        selectedIndex = (int) list->size() - 1;
    overlayHidden = false;
}

bool SxSegmentTool::toolKeyPressed (const juce::KeyPress& key)
{
    const bool deleting = key.getKeyCode() == juce::KeyPress::deleteKey || key.getKeyCode() == juce::KeyPress::backspaceKey;
    // The same steps as a release on the close button, plus a repaint, since no pointerUp()
    // follows a key.
    if (deleting && isInList (selectedIndex))
    {
        eraseSegment (selectedIndex);
        selectSegment ((int) segmentList()->size() - 1);
        reportSegmentChanged();
        repaintCanvas();
    }
    return false;
}

//==============================================================================
// Pointer input

PixelRect SxSegmentTool::selectedRepaintBounds (const StrokePoint& p) const
{
    if (isInList (selectedIndex))
    {
        const auto& s = (*segmentList())[(size_t) selectedIndex];
        return SegmentEditing::repaintBounds (*this, s.mPt1, s.mPt2);
    }
    // Without a selection the area spans the press point and the given point.
    return SegmentEditing::repaintBounds (*this, downPoint, p);
}

void SxSegmentTool::pointerDown (const juce::MouseEvent& e)
{
    const auto pointers = activePointers().size();
    // pinching stays set until all pointers are up, so a finger left over from a pinch cannot
    // begin an edit.
    if (pointers == 1 && ! pinching)
    {
        dragMode = DragMode::none;
        dragging = false;
        const StrokePoint p = imagePointOf (e);
        // downPoint stays fixed for the distance tests, while lastPoint advances with the drags.
        lastPoint = downPoint = p;
        // With the overlay flagged hidden the mode stays none, so the press edits nothing and its
        // release turns the flag back.
        if (overlayHidden || segmentList() == nullptr)
            return;

        auto& list = *segmentList();
        // The radius is in view pixels and the points are in image pixels. A radius of 25 becomes
        // 50 image pixels at zoom 0.5 and 12.5 at zoom 2.
        const float r = SegmentEditing::kHandlePickRadius / canvasZoom();
        if (isInList (selectedIndex))
        {
            workingSegment = list[(size_t) selectedIndex];
            const StrokePoint mid { (workingSegment.mPt1.x + workingSegment.mPt2.x) * 0.5f,
                                    (workingSegment.mPt1.y + workingSegment.mPt2.y) * 0.5f };
            const float d1 = juce::Point<float> (p.x, p.y).getDistanceFrom ({ workingSegment.mPt1.x, workingSegment.mPt1.y });
            const float d2 = juce::Point<float> (p.x, p.y).getDistanceFrom ({ workingSegment.mPt2.x, workingSegment.mPt2.y });
            const float dm = juce::Point<float> (p.x, p.y).getDistanceFrom ({ mid.x, mid.y });

            // Tested before the ends and the body, so a button lying over them wins. It takes the
            // view position because the buttons are laid out in view pixels.
            const DragMode button = buttonAt (e.getPosition().toFloat());
            if (button != DragMode::none)
            {
                dragMode = button;
                return;
            }
            // The ends come before the body, otherwise the body test would swallow them. When both
            // ends are in reach, as on a very short segment, the first one wins.
            if (d1 < r)
                dragMode = DragMode::firstEnd;
            else if (d2 < r)
                dragMode = DragMode::secondEnd;
            else if (! usesMidpointAndBodyTests())
                dragMode = workingSegment.distanceTo (p) < r ? DragMode::wholeSegment : DragMode::none;
            else if (dm < r || workingSegment.distanceTo (p) < SegmentEditing::kBodyPickDistance)
                dragMode = DragMode::wholeSegment;
        }

        if (dragMode == DragMode::none && ! list.empty())
        {
            const int hit = SegmentEditing::pickSegment (list, p, r);
            if (hit >= 0)
            {
                selectSegment (hit);
                // This mode has no drag action, so the press that selects a segment cannot also
                // move it, and its release neither reports an edit nor toggles the overlay.
                dragMode = DragMode::picked;
            }
        }
        repaintCanvas();
    }
    else if (pointers == 2)
    {
        pinching = true;
        SxTool::pointerDown (e);
    }
}

void SxSegmentTool::pointerDrag (const juce::MouseEvent& e)
{
    // A press on a button keeps its mode however far the pointer travels, and the release does not
    // test the position again.
    if (dragMode == DragMode::deleteButton || dragMode == DragMode::cloneButton || dragMode == DragMode::editButton)
        return;
    dragging = true;

    const auto pointers = activePointers().size();
    if (pointers == 2)
        return SxTool::pointerDrag (e);
    if (pointers != 1 || pinching || segmentList() == nullptr)
        return;

    const StrokePoint p = imagePointOf (e);
    // Taken before the edit, since the old place of the segment has to be repainted as well as the
    // new one.
    const PixelRect before = selectedRepaintBounds (p);
    // Every mode except none works on the selected segment, which must therefore still be in the
    // list.
    if (! (dragMode == DragMode::none || isInList (selectedIndex)) || overlayHidden)
        return;

    auto& list = *segmentList();
    switch (dragMode)
    {
        case DragMode::none:
            if (juce::Point<float> (p.x, p.y).getDistanceFrom ({ downPoint.x, downPoint.y }) > SegmentEditing::kNewSegmentDistance)
            {
                list.emplace_back (downPoint, p);
                list.back().updateMetrics();
                // Called while selectedIndex still names the previous selection; an override finds
                // the new segment at the back of the list.
                segmentAppended();
                selectedIndex = (int) list.size() - 1;
                // From here on the drag moves the second end, and the release reports the new
                // segment as it does for any moved end.
                dragMode = DragMode::secondEnd;
            }
            break;
        case DragMode::firstEnd:
            list[(size_t) selectedIndex].mPt1 = p;
            list[(size_t) selectedIndex].updateMetrics();
            break;
        case DragMode::secondEnd:
            list[(size_t) selectedIndex].mPt2 = p;
            list[(size_t) selectedIndex].updateMetrics();
            break;
        case DragMode::wholeSegment:
        {
            auto& s = list[(size_t) selectedIndex];
            // The step is measured from lastPoint, which follows each drag. Going from 100 to 104
            // to 109 adds 4 and then 5; measuring from the press would add 4 and then 9.
            s.mPt1.x += p.x - lastPoint.x;  s.mPt1.y += p.y - lastPoint.y;
            s.mPt2.x += p.x - lastPoint.x;  s.mPt2.y += p.y - lastPoint.y;
            s.updateMetrics();
            break;
        }
        default:
            break;
    }

    if (isInList (selectedIndex))
    {
        SegmentEditing::repaintUnion (*this, before, selectedRepaintBounds (p));
        lastPoint = p;
    }
}

void SxSegmentTool::pointerUp (const juce::MouseEvent& e)
{
    const auto pointers = activePointers().size();
    if (pointers == 0 && ! pinching && segmentList() != nullptr)
    {
        const StrokePoint p = imagePointOf (e);
        switch (dragMode)
        {
            case DragMode::none:
                overlayHidden = ! overlayHidden;
                repaintCanvas();
                return;
            case DragMode::firstEnd:
            case DragMode::secondEnd:
                reportSegmentChanged();
                break;
            case DragMode::wholeSegment:
                // Measured from press to release, so a press on the body that merely trembles
                // reports nothing.
                if (juce::Point<float> (p.x, p.y).getDistanceFrom ({ downPoint.x, downPoint.y }) >= SegmentEditing::kMoveReportDistance)
                    reportSegmentChanged();
                break;
            case DragMode::deleteButton:
            case DragMode::cloneButton:
            case DragMode::editButton:
                buttonReleased (dragMode);
                break;
            default:
                break;
        }
    }
    else if (pointers == 1)
    {
        SxTool::pointerUp (e);
    }

    if (pointers == 0)
        pinching = false;
    // Idle differs from none: in mode none a drag could start a segment and a release would toggle
    // the overlay.
    dragMode = DragMode::idle;
    dragging = false;
    repaintCanvas();
}

//==============================================================================
void SxSegmentTool::paintOverlay (juce::Graphics& g, const PixelRect&)
{
    // A true result must imply a list, because it is dereferenced below without a test; an
    // override has to keep to that.
    if (! overlayShown())
        return;

    juce::Graphics::ScopedSaveState state (g);
    const auto& list = *segmentList();
    SegmentEditing::paintSegments (g, *this, list, selectedIndex);
    if (isInList (selectedIndex) && ! dragging)
        SegmentEditing::paintButtonPicture (g, closePicture, closeButtonCentre());
}
