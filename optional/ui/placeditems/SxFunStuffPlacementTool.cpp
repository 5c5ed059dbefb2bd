/*
 * Lets the user select, move, size, turn, clone and close the items in funCallback's list, whose
 * end is the top of the stack. pointerDown turns a press into an Action, pointerDrag carries out
 * moves and transforms, and pointerUp fires the buttons or reports the finished drag. Handles and
 * buttons are placed and hit in view pixels while the items live in image pixels, so toView stands
 * between them. A second finger hands the gesture to SxTool, and pinching then blocks item editing
 * until the last finger lifts.
 */
#include "optional/ui/placeditems/SxFunStuffPlacementTool.h"

#include "app/shell/document/GenericAppDocument.h"
#include "layers/LayerCallback.h"
#include "optional/ui/placeditems/FunStuffImages.h"
#include "optional/ui/placeditems/SxFunItem.h"

#include <algorithm>
#include <cmath>

namespace
{
    StrokePoint point (float x, float y) { return { x, y, 1.0f, 0.0f, 0.0f, 0.0f }; }

    juce::Point<float> unit (juce::Point<float> v)
    {
        // An item whose edge has shrunk to nothing gives a zero vector; the fallback still gives
        // its button row a direction instead of dividing by zero.
        const float n = v.getDistanceFromOrigin();
        return n > 0.0f ? v / n : juce::Point<float> (1.0f, 0.0f);
    }

    void outline (juce::Graphics& g, const juce::Point<float> (&c)[4], juce::Colour colour, float width)
    {
        g.setColour (colour);
        juce::Path p;
        // The order 0, 2, 3, 1 walks round the edge, since c0 and c3 lie diagonally opposite; 0,
        // 1, 2, 3 would draw crossing lines.
        p.startNewSubPath (c[0]);
        p.lineTo (c[2]);
        p.lineTo (c[3]);
        p.lineTo (c[1]);
        p.closeSubPath();
        g.strokePath (p, juce::PathStrokeType (width));
    }

    void discs (juce::Graphics& g, std::initializer_list<juce::Point<float>> points, juce::Colour top, float under, float over)
    {
        // All the grey discs are drawn before any coloured one, so no rim cuts across a neighbour.
        // Diameters of 16 and 14 leave a rim 1 pixel wide.
        g.setColour (juce::Colour (128, 128, 128));
        for (auto p : points)
            g.fillEllipse (p.x - under / 2.0f, p.y - under / 2.0f, under, under);
        g.setColour (top);
        for (auto p : points)
            g.fillEllipse (p.x - over / 2.0f, p.y - over / 2.0f, over, over);
    }
}

SxFunStuffPlacementTool::SxFunStuffPlacementTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                                  const juce::Image& down)
    : SxPlacementTool (name, normal, over, down)
{
}

SxFunStuffPlacementTool::~SxFunStuffPlacementTool() = default;

//==============================================================================
std::vector<SxFunItem*>& SxFunStuffPlacementTool::items()
{
    if (funCallback != nullptr)
        return funCallback->getItems (this);
    // Without a callback the list is emptied on each call, so callers can loop over it without a
    // null check and nothing added to it stays.
    noItems.clear();
    return noItems;
}

PixelRect SxFunStuffPlacementTool::wholeImage() const
{
    if (auto* view = getCanvas())
    {
        const auto size = view->getImageSize();
        return PixelRect::ofSize ((int) size.x, (int) size.y);
    }
    return {};
}

juce::Image SxFunStuffPlacementTool::buttonPicture (const juce::String& name)
{
    return getFunStuffPicture (name);
}

void SxFunStuffPlacementTool::findSelectedItem()
{
    // Cleared first, so it stays null when nothing is selected; otherwise the first selected item
    // in the list wins.
    currentItem = nullptr;
    for (auto* item : items())
        if (item->isSelected)
        {
            currentItem = item;
            return;
        }
}

bool SxFunStuffPlacementTool::hasRoomForButtons (SxFunItem* item)
{
    // The edge is measured on screen, so zoom counts: one of 60 image pixels has room at zoom 2
    // (120) but not at zoom 1.
    return toView (item->c0).getDistanceFrom (toView (item->c2)) >= 110.0f;
}

juce::Point<float> SxFunStuffPlacementTool::buttonPosition (SxFunItem* item, float spacing, int kind)
{
    // Kind 0 is close, 1 edit or lock, 2 clone and 4 reset. Reset sits in the middle of the edge
    // c1 to c3, the others in a row centred on the edge c0 to c2.
    const auto v0 = toView (item->c0), v1 = toView (item->c1), v2 = toView (item->c2), v3 = toView (item->c3);
    if (kind == 4)
        return (v1 + v3) / 2.0f;
    return buttonInRow (item, (v0 + v2) / 2.0f, unit (v2 - v0), spacing, kind);
}

juce::Point<float> SxFunStuffPlacementTool::buttonInRow (SxFunItem* item, juce::Point<float> middle,
                                                         juce::Point<float> along, float spacing, int kind)
{
    // Counts the places in the row: close is counted even when hidden, and edit and lock share
    // one.
    const int n = 1 + ((item->showEditButton || item->showLockButton) ? 1 : 0) + (item->showCloneButton ? 1 : 0);
    const float half = spacing / 2.0f;
    // With a spacing of 40, three buttons sit at -40, 0 and 40 from the middle. With two, close is
    // at 20 beside edit or lock at -20, or at -20 beside clone at 20.
    switch (kind)
    {
        case 1:  return n == 3 ? middle - along * spacing : middle - along * half;
        case 2:  return n == 3 ? middle + along * spacing : middle + along * half;
        default:
            // Without room the side buttons are not drawn, so close moves to the middle.
            if (n == 2 && hasRoomForButtons (item))
                return item->showCloneButton ? middle - along * half : middle + along * half;
            return middle;
    }
}

juce::Point<float> SxFunStuffPlacementTool::rotationHandlePosition (SxFunItem* item)
{
    // An orientation of 0 points straight down the view, the same zero that atan2 (dx, dy) gives
    // in the drag code. At zoom 2 an item 100 high has its handle 125 view pixels from the centre:
    // half of 200, plus 25 that do not grow with the zoom.
    const float s = (float) std::sin (item->orientation), c = (float) std::cos (item->orientation);
    return toView (item->center) + juce::Point<float> (s, c) * (canvasZoom() * item->scale.y / 2.0f + 25.0f);
}

//==============================================================================
// Selection

void SxFunStuffPlacementTool::setSelected (bool shouldBeSelected)
{
    SxPlacementTool::setSelected (shouldBeSelected);
    if (! shouldBeSelected || funCallback == nullptr)
        return;
    auto& list = items();
    if (list.empty())
        return;
    for (auto* item : list)
        if (item->isSelected)
        {
            // An existing selection is only reported; selectItem could also move the item to the
            // front.
            funCallback->selectionChanged (this, item);
            return;
        }
    selectItem (list.front());
}

void SxFunStuffPlacementTool::selectItem (SxFunItem* item)
{
    auto& list = items();
    // Stays -1 for null and for an item that is not in the list. Either way all items end up
    // deselected and the callback is told null.
    activeIndex = -1;
    for (size_t i = 0; i < list.size(); ++i)
    {
        list[i]->updateCorners();
        list[i]->isSelected = false;
        if (list[i] == item)
            activeIndex = (int) i;
    }
    if (item != nullptr && activeIndex >= 0)
        item->isSelected = true;
    // Reordering comes before the notice, so the callback already sees the new order.
    if (bringToFrontOnSelect)
        bringSelectedToFront();
    if (funCallback != nullptr)
        funCallback->selectionChanged (this, activeIndex >= 0 ? item : nullptr);
}

void SxFunStuffPlacementTool::bringSelectedToFront()
{
    auto& list = items();
    // The index may be stale if the owner has shortened the list since it was set.
    if (activeIndex < 0 || activeIndex >= (int) list.size() || list.size() < 2)
        return;
    auto* item = list[(size_t) activeIndex];
    list.erase (list.begin() + activeIndex);
    // The end is the top, where itemAt looks first: [A, B, C] with A active becomes [B, C, A] and
    // the index 2.
    list.push_back (item);
    activeIndex = (int) list.size() - 1;
}

void SxFunStuffPlacementTool::sendSelectedToBack()
{
    auto& list = items();
    if (activeIndex < 0 || activeIndex >= (int) list.size() || list.size() < 2)
        return;
    auto* item = list[(size_t) activeIndex];
    list.erase (list.begin() + activeIndex);
    // The start is the bottom: [A, B, C] with C active becomes [C, A, B].
    list.insert (list.begin(), item);
    activeIndex = 0;
}

//==============================================================================
// Overlay

void SxFunStuffPlacementTool::paintButtons (juce::Graphics& g, SxFunItem* item)
{
    const bool room = hasRoomForButtons (item);
    const auto draw = [&] (const char* name, int kind)
    {
        const auto picture = buttonPicture (name);
        if (! picture.isValid())
            return;
        // pointerDown measures its distances from these same positions, so a change to the layout
        // moves picture and hit area together.
        const auto at = buttonPosition (item, kButtonSpacing, kind);
        // Keeps the alpha of earlier drawing from fading the picture.
        g.setOpacity (1.0f);
        g.drawImage (picture, { at.x - 11.5f, at.y - 11.5f, 23.0f, 23.0f });
    };
    if (item->showCloseButton)
        draw ("butn_close", 0);
    if (item->showCloneButton && room)
        draw ("butn_clone", 2);
    // Lock and edit share place 1, so at most one of them is drawn.
    if (item->showLockButton && room)
        draw (item->locked ? "butn_lock" : "butn_unlock", 1);
    else if (item->showEditButton && room)
        draw ("butn_edit", 1);
    if (item->showResetButton)
        draw ("butn_reset", 4);
}

void SxFunStuffPlacementTool::paintOverlay (juce::Graphics& g, const PixelRect&)
{
    auto* view = getCanvas();
    if (! showDuringFullRender && view != nullptr && view->hidesToolDrawing)
        return;
    auto& list = items();
    if (list.empty())
        return;

    // The selected item is left for later, so that its outline and handles lie over those of the
    // others. hoveredItem is only compared here and not followed, as that item may be gone.
    for (auto* item : list)
    {
        item->updateCorners();
        const juce::Point<float> c[4] = { toView (item->c0), toView (item->c1), toView (item->c2), toView (item->c3) };
        const auto grey = item->locked ? juce::Colour (150, 150, 150) : juce::Colours::white;
        if (! item->isSelected)
        {
            if (showAllOutlines)
                outline (g, c, grey, 2.0f);
            else if (item == hoveredItem && showHoverOutline)
                outline (g, c, grey.withAlpha ((juce::uint8) 150), 1.1f);
        }
    }

    // Falling back to 0 keeps the index valid when nothing is selected, which is why isSelected is
    // asked again below.
    activeIndex = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->isSelected)
            activeIndex = (int) i;
    auto* selected = list[(size_t) activeIndex];
    if (selected->isSelected)
    {
        const juce::Point<float> c[4] = { toView (selected->c0), toView (selected->c1), toView (selected->c2), toView (selected->c3) };
        const auto grey = selected->locked ? juce::Colour (150, 150, 150) : juce::Colours::white;
        outline (g, c, grey, 2.0f);
        // The separate handle is drawn only when the corners do not turn the item themselves;
        // pointerDown applies the same condition.
        if (! cornerScalesAndRotates)
            SxPlacementTool::paintRotationHandle (g, {}, selected);
        paintButtons (g, selected);
        // Drawn after the buttons, so the corner discs stay visible where the two overlap on a
        // small item.
        discs (g, { c[0], c[1], c[2], c[3], toView (selected->center) }, grey, 16.0f, 14.0f);
    }

    if (funCallback != nullptr)
        funCallback->paintOverlay (this, g, view);
}

//==============================================================================
// Pointer

SxFunItem* SxFunStuffPlacementTool::itemAt (const std::vector<SxFunItem*>& list, const StrokePoint& p,
                                             const std::function<bool (SxFunItem*)>& isEligible)
{
    // An empty function accepts all items.
    const auto counts = [&] (SxFunItem* item) { return ! isEligible || isEligible (item); };
    SxFunItem* found = nullptr;
    // Two passes from the top down: unlocked items first, locked ones only if none was hit. An
    // unlocked sticker under a large locked one can therefore still be picked.
    for (auto it = list.rbegin(); it != list.rend() && found == nullptr; ++it)
        if (! (*it)->locked && counts (*it) && transformContainsPoint (**it, p))
            found = *it;
    for (auto it = list.rbegin(); it != list.rend() && found == nullptr; ++it)
        if ((*it)->locked && counts (*it) && transformContainsPoint (**it, p))
            found = *it;
    return found;
}

void SxFunStuffPlacementTool::setHoveredItem (const std::vector<SxFunItem*>& list, SxFunItem* found)
{
    // Mouse moves within the same item cause no repaint.
    if (found == hoveredItem)
        return;
    // The last hovered item may have gone from the list (closed): only a listed one
    // is asked for its bounds.
    PixelRect region;
    for (auto* item : { hoveredItem, found })
        if (item != nullptr && std::find (list.begin(), list.end(), item) != list.end())
            region.unionWith (item->getBounds());
    hoveredItem = found;
    repaintImageRegion (grown (region, 5.0f * canvasZoom()));
}

void SxFunStuffPlacementTool::pick (const StrokePoint& p)
{
    SxFunItem* found = itemAt (items(), p);
    // A press on empty canvas leaves this null, and selectItem (nullptr) then clears the
    // selection.
    currentItem = found;
    selectItem (found);
    repaintCanvas();
}

bool SxFunStuffPlacementTool::pressBelongsToPinch (const juce::MouseEvent& e)
{
    const size_t pointers = activePointers().size();
    if (pointers == 2)
    {
        pinching = true;
        SxTool::pointerDown (e);
        return true;
    }
    // Further fingers are swallowed, and so is a press made while a pinch has not fully ended.
    return pointers > 2 || pinching;
}

void SxFunStuffPlacementTool::pointerDown (const juce::MouseEvent& e)
{
    if (pressBelongsToPinch (e))
        return;

    activeAction = Action::none;
    auto& list = items();
    if (list.empty())
        return;
    // The view point serves the distances to handles and buttons, the image point the inside test
    // and the drag.
    const StrokePoint viewPoint = eventPoint (e);
    pointerView = point (viewPoint.x, viewPoint.y);
    const juce::Point<float> at (viewPoint.x, viewPoint.y);
    const StrokePoint p = imagePointOf (e);
    grabPoint = p;

    findSelectedItem();
    // Stays true unless the selected item claims the press with a handle, a button or its body.
    bool pickNeeded = true;
    for (auto* item : list)
    {
        item->updateCorners();
        if (! item->isSelected)
            continue;
        // The placement before the drag: pointerUp measures the movement from it, and
        // placementChanged receives it as the earlier state.
        activeAtPress.assign (*item);

        const float corner[4] = { at.getDistanceFrom (toView (item->c0)), at.getDistanceFrom (toView (item->c2)),
                                  at.getDistanceFrom (toView (item->c3)), at.getDistanceFrom (toView (item->c1)) };
        // Maps the distances above, taken in outline order, back to the corner numbers.
        const int cornerIndex[4] = { 0, 2, 3, 1 };
        const float centre = at.getDistanceFrom (toView (item->center));
        const float rotation = at.getDistanceFrom (rotationHandlePosition (item));
        const float close = at.getDistanceFrom (buttonPosition (item, kButtonSpacing, 0));
        const float clone = at.getDistanceFrom (buttonPosition (item, kButtonSpacing, 2));
        const float editOrLock = at.getDistanceFrom (buttonPosition (item, kButtonSpacing, 1));
        const float reset = at.getDistanceFrom (buttonPosition (item, kButtonSpacing, 4));
        const bool inside = transformContainsPoint (*item, p);
        const bool rotationInUse = ! cornerScalesAndRotates;

        int hitCorner = -1;
        float hitDistance = 0.0f;
        for (int i = 0; i < 4 && hitCorner < 0; ++i)
            if (corner[i] < kHitReach)
            {
                hitCorner = cornerIndex[i];
                hitDistance = corner[i];
            }
        const bool rotationHit = rotationInUse && rotation < kHitReach;
        // Hidden buttons count here too; whether a button is shown is checked further down, and a
        // press that matches nothing there ends as a move or a pick.
        const bool buttonHit = close < kHitReach || clone < kHitReach || editOrLock < kHitReach || reset < kHitReach;
        if (hitCorner < 0 && ! inside && ! buttonHit && ! rotationHit)
            continue;

        float nearest = std::min ({ 5000.0f, corner[0], corner[1], corner[2], corner[3], close });
        // When the diagonal is under 50 view pixels the corner reaches can cover the whole item,
        // so the centre competes as well. A press 5 from the centre and 12 from a corner then
        // moves the item instead of sizing it.
        if (toView (item->c0).getDistanceFrom (toView (item->c3)) < 50.0f)
            nearest = std::min (nearest, centre);
        if (rotationInUse)
            nearest = std::min (nearest, rotation);

        const bool room = hasRoomForButtons (item);
        const auto startTurn = [&]
        {
            const float dx = p.x - item->center.x, dy = p.y - item->center.y;
            // The swapped arguments measure the angle from the y axis, so a point straight below
            // the centre gives 0, matching rotationHandlePosition.
            startAngle = std::atan2 (dx, dy);
            lastDistance = std::sqrt (dx * dx + dy * dy);
            startOrientation = (float) item->orientation;
        };
        pickNeeded = false;
        // A corner wins only if nothing in nearest is closer, such as the close button on a small
        // item.
        if (! item->locked && hitCorner >= 0 && hitDistance <= nearest)
        {
            activeAction = Action::transform;
            dragHandleIndex = hitCorner;
            startTurn();
        }
        else if (! item->locked && hitCorner < 0 && rotationHit && rotation <= nearest)
        {
            activeAction = Action::transform;
            // 4 stands for the rotation handle and 0 to 3 for corners; pointerDrag branches on
            // this.
            dragHandleIndex = 4;
            startTurn();
        }
        else if (item->showCloseButton && close < kHitReach && close <= nearest)
            activeAction = Action::close;
        else if (editOrLock < kHitReach && item->showEditButton && room)
            activeAction = Action::edit;
        else if (clone < kHitReach && item->showCloneButton && room)
            activeAction = Action::clone;
        else if (editOrLock < kHitReach && item->showLockButton && room)
            activeAction = Action::lock;
        else if (reset < kHitReach && (item->locked || item->showResetButton))
        {
            // A locked item is not reset; the press goes on to pick and may select another item at
            // that point.
            if (item->locked)
                pickNeeded = true;
            else
                activeAction = Action::reset;
        }
        else if (item->locked || ! inside)
            pickNeeded = true;
        else
        {
            activeAction = Action::move;
            // From here on the grab point is the offset from the centre, so the item does not jump
            // to the pointer. Pressed at 110 with the centre at 100 it is 10, and a pointer at 130
            // puts the centre at 120.
            grabPoint = point (p.x - item->center.x, p.y - item->center.y);
        }
        currentItem = item;
        break;
    }

    if (pickNeeded)
    {
        // Picking only selects: with no action pointerDrag does nothing, so moving a newly picked
        // item takes a second press.
        activeAction = Action::none;
        pick (p);
    }

    // Asks for a render of the whole image as a drag begins, unless the owner does not want
    // renders while dragging.
    if (currentItem != nullptr && (activeAction == Action::move || activeAction == Action::transform))
        if (funCallback == nullptr || funCallback->shouldRenderWhileDragging())
            requestRender (wholeImage(), true);
}

void SxFunStuffPlacementTool::pointerDrag (const juce::MouseEvent& e)
{
    if (activePointers().size() >= 2)
    {
        SxTool::pointerDrag (e);
        return;
    }
    // After a pinch has dropped to one finger, the flag keeps that finger from dragging the item.
    if (pinching || items().empty() || activeAction == Action::none || currentItem == nullptr)
        return;
    if (activeAction != Action::move && activeAction != Action::transform)
        return;

    auto* item = currentItem;
    const StrokePoint p = imagePointOf (e);
    const bool shift = e.mods.isShiftDown();
    const float zoom = canvasZoom();
    // Taken before the change and later joined with the new bounds, so the place the item leaves
    // is redrawn too.
    const PixelRect before = item->getBounds();

    if (activeAction == Action::move)
    {
        const float x = p.x - grabPoint.x, y = p.y - grabPoint.y;
        const auto size = wholeImage();
        const float w = size.right + 1.0f, h = size.bottom + 1.0f;
        // A position that would take the centre off the image is dropped whole, not clamped; the
        // item waits at its last valid centre.
        if (x > 0.0f && x <= w && y > 0.0f && y <= h)
        {
            item->center.x = x;
            item->center.y = y;
        }
    }
    else
    {
        const float dx = p.x - item->center.x, dy = p.y - item->center.y;
        const float a = std::atan2 (dx, dy), r = std::sqrt (dx * dx + dy * dy);
        if (cornerScalesAndRotates)
        {
            // The ratio is relative to the previous drag event, as lastDistance is updated each
            // time: from 100 to 110 scales by 1.1. A distance of 0 at the press leaves the size
            // alone.
            float ratio = lastDistance > 0.0f ? r / lastDistance : 1.0f;
            // The least size is taken from view pixels, so it shrinks as the zoom grows: 45 image
            // pixels at zoom 1, 21 at zoom 2, where 7.5 is cut to 7. Only shrinking is stopped by
            // it, and it is the longer side that counts.
            const float smallest = 3.0f * (float) (int) (15.0f / zoom);
            if (ratio < 1.0f && std::max (item->scale.x, item->scale.y) * ratio < smallest)
                ratio = 1.0f;
            item->scale.x *= ratio;
            item->scale.y *= ratio;
            // Shift sizes without turning. The angle is relative to the press, not to the last
            // event: an orientation of 1.0, pressed at 0.2 and dragged to 0.5, becomes 1.3.
            if (! shift)
                item->orientation = startOrientation - (startAngle - a);
            // A pointer exactly on the centre must not become the next divisor.
            if (r > 0.0f)
                lastDistance = r;
        }
        else if (dragHandleIndex < 4)
            item->dragHandle (dragHandleIndex, p, shift, false, point (15.0f, 15.0f));
        else
            item->orientation = startOrientation - (startAngle - a);
    }
    item->updateCorners();

    PixelRect region = before;
    region.unionWith (item->getBounds());
    // Dividing by the zoom turns a margin in view pixels into image pixels: 75 at zoom 2 is 37.5.
    // It is wider when the separate rotation handle is in use, as that stands outside the item.
    region = grown (region, (cornerScalesAndRotates ? 25.0f : 75.0f) / zoom);
    // The last argument is false during the drag and true in the closing calls from pointerUp.
    if (funCallback != nullptr)
        funCallback->placementChanged (this, item, activeAtPress, region, false);
    if (funCallback == nullptr || funCallback->shouldRenderWhileDragging())
        requestRender (region, true);
    else
        repaintImageRegion (region);
}

void SxFunStuffPlacementTool::pointerUp (const juce::MouseEvent& e)
{
    const size_t stillDown = activePointers().size();
    // One finger of the pinch is still down, so SxTool gets the event and pinching stays set.
    if (stillDown == 1 && pinching)
    {
        SxTool::pointerUp (e);
        return;
    }
    auto* item = currentItem;
    if (stillDown == 0 && ! pinching && item != nullptr)
    {
        // Buttons act on release and only if the pointer was not dragged, so dragging away cancels
        // the press.
        const bool click = ! e.mouseWasDraggedSinceMouseDown();
        switch (activeAction)
        {
            case Action::close:
                if (click && funCallback != nullptr)
                {
                    currentItem = nullptr;     // the owner may delete the item
                    funCallback->closeRequested (item);
                }
                break;
            case Action::edit:
                if (click)
                    item->openEditMenuAsync();
                break;
            case Action::reset:
                if (click && funCallback != nullptr)
                    funCallback->resetRequested (item);
                break;
            case Action::clone:
                if (click)
                {
                    // Deselected before the new item is selected, so that only one of the two is.
                    item->isSelected = false;
                    // The virtual call gives the clone the item's own class where that class
                    // overrides it.
                    auto clone = item->createInstance();
                    clone->copyFrom (*item);
                    clone->isSelected = true;
                    // Shifted by 30 image pixels each way so that it does not cover the original
                    // exactly; the corners have to be updated after this.
                    clone->center = point (clone->center.x + 30.0f, clone->center.y + 30.0f);
                    clone->updateCorners();
                    auto* added = clone.release();   // the owner's from here on
                    items().push_back (added);
                    activeIndex = (int) items().size() - 1;
                    currentItem = added;
                    if (funCallback != nullptr)
                    {
                        funCallback->selectionChanged (this, added);
                        // There is no earlier state, so the clone is passed as its own.
                        funCallback->placementChanged (this, added, *added, added->getBounds(), true);
                    }
                    requestRender (added->getBounds(), false);
                    // The undo state is pushed once the clone is in the list and the callback has
                    // been told.
                    if (auto* owner = dynamic_cast<LayerCallback*> (getMainAppComponent()))
                        owner->pushUndoState();
                    repaintCanvas();
                }
                break;
            case Action::lock:
                if (click)
                {
                    item->toggleLocked();
                    repaintCanvas();
                }
                break;
            case Action::move:
            {
                const float moved = std::hypot (item->center.x - activeAtPress.center.x, item->center.y - activeAtPress.center.y);
                // A still press on the selected item counts as a click on it; a press that was
                // dragged is reported as a finished move however short it was.
                if (moved < 10.0f && click)
                    item->itemClicked (e);
                else if (funCallback != nullptr)
                    funCallback->placementChanged (this, item, activeAtPress, item->getBounds(), true);
                // Passes false, unlike the requests made during the drag, now that the position is
                // final.
                requestRender (wholeImage(), false);
                break;
            }
            case Action::transform:
                if (funCallback != nullptr)
                    funCallback->placementChanged (this, item, activeAtPress, item->getBounds(), true);
                requestRender (wholeImage(), false);
                break;
            case Action::none:
                break;
        }
    }
    // Only the last finger up ends the pinch, so lifting one of two does not start an item drag.
    if (stillDown == 0)
        pinching = false;
    activeAction = Action::none;
}

void SxFunStuffPlacementTool::pointerMove (const juce::MouseEvent& e)
{
    const StrokePoint viewPoint = eventPoint (e);
    pointerView = point (viewPoint.x, viewPoint.y);
    const StrokePoint p = imagePointOf (e);
    auto& list = items();
    // Uses the same search as pick, so the hovered item is the one a pick at this point would
    // choose.
    setHoveredItem (list, itemAt (list, p));
}
