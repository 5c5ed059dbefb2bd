/*
 * Lets the user select, move, scale and turn fun items that live on separate layers, where
 * selecting an item means selecting its layer through the layer panel. Item lists are gathered
 * afresh from the layers whenever they are needed. A press chooses layerAction and records the
 * starting placements, drag steps change the selected items, and the release reports the result to
 * each item's owner and pushes one undo state. With two or more selected items, groupFrame stands
 * for them as one box. Arrow keys move a snapshot of the selection, and a timer started at key
 * release sends its final report.
 */
#include "optional/ui/placeditems/SxLayerFunStuffPlacementTool.h"

#include "app/shell/document/GenericAppDocument.h"
#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "optional/ui/placeditems/SxFunItem.h"
#include "panels/layers/LayerController.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Only x and y matter to the callers here; the other StrokePoint fields get fixed values.
    StrokePoint point (float x, float y) { return { x, y, 1.0f, 0.0f, 0.0f, 0.0f }; }

    // A frame of size 1 by 1 at the origin, unturned. It is the neutral value of groupFrame until
    // a selection of two or more items gives it real bounds.
    SxPlacement freshFrame()
    {
        SxPlacement p;
        p.createFromCentreScale (point (0.0f, 0.0f), point (1.0f, 1.0f), 0.0);
        return p;
    }

    // Corners 0 and 3 lie diagonally opposite, as do 1 and 2, so the path visits 0, 2, 3, 1. Plain
    // index order would draw a crossed shape instead of a box.
    void outline (juce::Graphics& g, const juce::Point<float> (&c)[4], juce::Colour colour, float width)
    {
        juce::Path p;
        p.startNewSubPath (c[0]);
        p.lineTo (c[2]);
        p.lineTo (c[3]);
        p.lineTo (c[1]);
        p.closeSubPath();
        g.setColour (colour);
        g.strokePath (p, juce::PathStrokeType (width));
    }

    using LA = SxLayerFunStuffPlacementTool::LayerAction;

    bool isCorner (LA a)  { return a == LA::corner0 || a == LA::corner1 || a == LA::corner2 || a == LA::corner3; }
    bool isEdge (LA a)    { return a == LA::edgeTop || a == LA::edgeBottom || a == LA::edgeRight || a == LA::edgeLeft; }
    // The actions that change a placement. pointerDrag stops early for the rest, so the button
    // actions wait for the release.
    bool isHandling (LA a) { return a == LA::move || isCorner (a) || isEdge (a); }

    LA cornerAction (int corner)
    {
        switch (corner)
        {
            case 0:  return LA::corner0;
            case 1:  return LA::corner1;
            case 2:  return LA::corner2;
            default: return LA::corner3;
        }
    }

    /** The transform's handle number of an edge action (4 top, 5 bottom, 6 left, 7 right). */
    int edgeHandle (LA a)
    {
        switch (a)
        {
            case LA::edgeTop:    return 4;
            case LA::edgeBottom: return 5;
            case LA::edgeLeft:   return 6;
            // Stands for edgeRight, the one remaining edge; callers check isEdge first.
            default:             return 7;
        }
    }
}

SxLayerFunStuffPlacementTool::SxLayerFunStuffPlacementTool (const juce::String& name, const juce::Image& normal,
                                                            const juce::Image& over, const juce::Image& down)
    : SxFunStuffPlacementTool (name, normal, over, down)
{
    // The items come from the layers, not from one owner. With no callback set, drag steps
    // composite their region instead of only repainting the view.
    funCallback = nullptr;
    activeIndex = 0;
    marqueeSelect = true;
    groupFrame = freshFrame();
    previousGroupFrame = freshFrame();
}

SxLayerFunStuffPlacementTool::~SxLayerFunStuffPlacementTool()
{
    // Ends a pending nudge timer so that it can't call back into a destroyed tool.
    stopTimer (nudgeTimerId);
}

//==============================================================================
// The items and their layers

std::vector<SxFunItem*> SxLayerFunStuffPlacementTool::getAllItems()
{
    std::vector<SxFunItem*> all;
    // Without the panel or the manager the tool has no items, and pointerDown then returns before
    // choosing an action.
    if (layerPanel == nullptr || layerManager == nullptr)
        return all;
    const auto layers = layerManager->getLayers();
    // Layer 0 is left out, and layers that don't own fun items are skipped. The result follows
    // layer order and then each owner's stacking order, so a search from the end meets the topmost
    // item first.
    for (size_t i = 1; i < layers.size(); ++i)
        if (auto* owner = dynamic_cast<SxFunStuffPlacementToolCallback*> (layers[i]))
        {
            const auto& list = owner->getItems (this);
            all.insert (all.end(), list.begin(), list.end());
        }
    return all;
}

// Finds the layer by comparing the item's address with each owner's list, starting at layer 1 as
// getAllItems does. An item found in no list, or a null item, gives null.
Layer* SxLayerFunStuffPlacementTool::ownerLayerOf (SxFunItem* item)
{
    if (item == nullptr || layerManager == nullptr)
        return nullptr;
    const auto layers = layerManager->getLayers();
    for (size_t i = 1; i < layers.size(); ++i)
        if (auto* owner = dynamic_cast<SxFunStuffPlacementToolCallback*> (layers[i]))
        {
            const auto& list = owner->getItems (this);
            if (std::find (list.begin(), list.end(), item) != list.end())
                return layers[i];
        }
    return nullptr;
}

// Casting a null layer gives null, so callers need only one check for both an unknown item and a
// missing owner.
SxFunStuffPlacementToolCallback* SxLayerFunStuffPlacementTool::ownerCallbackOf (SxFunItem* item)
{
    return dynamic_cast<SxFunStuffPlacementToolCallback*> (ownerLayerOf (item));
}

// Selection here is the layer's flag, not the item's own isSelected. With several items on a
// selected layer, they all count as selected.
bool SxLayerFunStuffPlacementTool::isOnSelectedLayer (SxFunItem* item)
{
    auto* layer = ownerLayerOf (item);
    return layer != nullptr && layer->isSelected();
}

// Keeps the order of getAllItems. The starting placements are matched to this list by index, so
// that order must not change during a gesture. Every call searches the layers again for each item,
// so callers keep the result in a local variable.
std::vector<SxFunItem*> SxLayerFunStuffPlacementTool::getSelectedItems()
{
    std::vector<SxFunItem*> selected;
    for (auto* item : getAllItems())
        if (isOnSelectedLayer (item))
            selected.push_back (item);
    return selected;
}

PixelRect SxLayerFunStuffPlacementTool::unionBoundsOf (const std::vector<SxFunItem*>& list)
{
    if (list.empty())
        return { 0.0f, 0.0f, 0.0f, 0.0f };
    // Starts from the first item's bounds rather than an empty rectangle, which would pull the
    // origin into the union.
    PixelRect r = list.front()->getBounds();
    for (size_t i = 1; i < list.size(); ++i)
    {
        const PixelRect b = list[i]->getBounds();
        r = { std::min (r.left, b.left), std::min (r.top, b.top), std::max (r.right, b.right), std::max (r.bottom, b.bottom) };
    }
    return r;
}

//==============================================================================
// Selection through the layer panel

void SxLayerFunStuffPlacementTool::resetGroupFrame()
{
    groupFrame = freshFrame();
}

// Builds an upright frame around the rectangle, so an earlier turn of the group is forgotten.
// Right and bottom count as included pixels: left 10 and right 109 give a width of 100 and a
// centre at 59.5.
void SxLayerFunStuffPlacementTool::setGroupFrame (const PixelRect& r)
{
    groupFrame.scale = point ((float) (int) (r.right - r.left + 1.0f), (float) (int) (r.bottom - r.top + 1.0f));
    groupFrame.center = point ((r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f);
    groupFrame.orientation = 0.0;
    groupFrame.updateCorners();
}

// With fewer than two selected items the frame stays as it was, so callers that need a neutral
// frame call resetGroupFrame first.
void SxLayerFunStuffPlacementTool::rebuildGroupFrame()
{
    const auto selected = getSelectedItems();
    if (selected.size() >= 2)
        setGroupFrame (unionBoundsOf (selected));
}

void SxLayerFunStuffPlacementTool::selectItemOnLayer (SxFunItem* item, bool extend)
{
    resetGroupFrame();
    if (layerPanel == nullptr)
        return;
    if (item == nullptr)
    {
        layerPanel->selectRowOfLayer (nullptr, extend);
        return;
    }
    auto* layer = ownerLayerOf (item);
    if (layer == nullptr)
        return;
    if (layer->isSelected() && ! extend)
        return;
    // The panel sets the layers' selection, which rebuildGroupFrame reads, so the rebuild has to
    // come second.
    layerPanel->selectRowOfLayer (layer, extend);
    rebuildGroupFrame();
}

void SxLayerFunStuffPlacementTool::setSelected (bool shouldBeSelected)
{
    // Calls the placement tool directly and so skips the handling in SxFunStuffPlacementTool,
    // which picks a current item from a single owner's list.
    SxPlacementTool::setSelected (shouldBeSelected);
    if (shouldBeSelected)
        rebuildGroupFrame();
}

// The changed layer itself is not looked at. The frame is reset before the rebuild so that a
// selection that shrank below two items doesn't keep its old group box.
void SxLayerFunStuffPlacementTool::layerChanged (Layer*)
{
    repaintCanvas();
    showToolOptions (getSelectedItems().size() == 1);
    resetGroupFrame();
    rebuildGroupFrame();
}

void SxLayerFunStuffPlacementTool::removeSelectedLayers()
{
    if (layerPanel == nullptr)
        return;
    // The layers are collected first, each one once, because deleting a row changes the lists
    // being walked and a layer may hold several selected items.
    std::vector<Layer*> layers;
    for (auto* item : getSelectedItems())
        if (auto* layer = ownerLayerOf (item); layer != nullptr && std::find (layers.begin(), layers.end(), layer) == layers.end())
            layers.push_back (layer);
    for (auto* layer : layers)
        layerPanel->deleteRowOfLayer (layer);
}

void SxLayerFunStuffPlacementTool::resetSelectedItems()
{
    for (auto* item : getSelectedItems())
        if (auto* owner = ownerCallbackOf (item))
            owner->resetRequested (item);
}

void SxLayerFunStuffPlacementTool::reportPlacementsChanged (bool isFinal)
{
    const auto selected = getSelectedItems();
    // One region covers every selected item, and each owner gets that same region whichever of the
    // items it holds.
    PixelRect region;
    for (auto* item : selected)
        region.unionWith (item->getBounds());
    // Item i is paired with the placement stored for it at the press. An item without a stored
    // placement reports its current one as the starting point.
    for (size_t i = 0; i < selected.size(); ++i)
        if (auto* owner = ownerCallbackOf (selected[i]))
            owner->placementChanged (this, selected[i], i < dragStartPlacements.size() ? dragStartPlacements[i] : *selected[i],
                                     region, isFinal);
    // Pushed once, after the owners have been told, so a gesture on several items is undone in one
    // step.
    if (isFinal)
        if (auto* main = dynamic_cast<LayerCallback*> (getMainAppComponent()))
            main->pushUndoState();
}

// Works on the items remembered at the first key press rather than on the current selection, since
// the final report comes later from a timer and the selection may have changed by then.
void SxLayerFunStuffPlacementTool::reportNudgedPlacements (bool isFinal)
{
    PixelRect region;
    for (auto* item : nudgeItems)
        region.unionWith (item->getBounds());
    for (size_t i = 0; i < nudgeItems.size(); ++i)
        if (auto* owner = ownerCallbackOf (nudgeItems[i]))
            owner->placementChanged (this, nudgeItems[i], i < nudgeStartPlacements.size() ? nudgeStartPlacements[i] : *nudgeItems[i],
                                     region, isFinal);
    if (isFinal)
        if (auto* main = dynamic_cast<LayerCallback*> (getMainAppComponent()))
            main->pushUndoState();
}

void SxLayerFunStuffPlacementTool::showToolOptions (bool show)
{
    // Uses alpha instead of hiding, so the panel keeps its place and JUCE still treats it as
    // visible.
    if (optionsPanel != nullptr)
        optionsPanel->setAlpha (show ? 1.0f : 0.0f);
}

void SxLayerFunStuffPlacementTool::reportSingleSelection()
{
    // Exactly one selected item is reported; none or several report nothing.
    const auto selected = getSelectedItems();
    if (selected.size() == 1)
        if (auto* owner = ownerCallbackOf (selected.front()))
            owner->selectionChanged (this, selected.front());
}

void SxLayerFunStuffPlacementTool::buttonClicked (juce::Button* button)
{
    // The button is recognised by its component name, so renaming it where it is created breaks
    // the reset. Other buttons, and a null one, go to the placement tool.
    if (button != nullptr && button->getName() == "resetToolButton")
        resetSelectedItems();
    else
        SxPlacementTool::buttonClicked (button);
}

// Reset (kind 4) sits at the middle of the c1-c3 edge. The others share a row whose middle lies 34
// view pixels from the middle of the c0-c2 edge. At orientation 0 that offset is (0, 34), straight
// down the view, and the row runs along (1, 0). Both directions turn with the item.
juce::Point<float> SxLayerFunStuffPlacementTool::buttonPosition (SxFunItem* item, float spacing, int kind)
{
    const auto v0 = toView (item->c0), v1 = toView (item->c1), v2 = toView (item->c2), v3 = toView (item->c3);
    if (kind == 4)
        return (v1 + v3) / 2.0f;
    const float s = (float) std::sin (item->orientation), c = (float) std::cos (item->orientation);
    const auto base = (v0 + v2) / 2.0f + juce::Point<float> (s, c) * 34.0f;
    return buttonInRow (item, base, { c, -s }, spacing, kind);
}

//==============================================================================
// Overlay

void SxLayerFunStuffPlacementTool::paintItemFrame (juce::Graphics& g, SxPlacement* item, bool fullFrame, bool edgeHandles,
                                                   bool isLocked, float alpha)
{
    // The corners are derived from centre, size and orientation, so they are refreshed before
    // being read.
    item->updateCorners();
    const juce::Point<float> c[4] = { toView (item->c0), toView (item->c1), toView (item->c2), toView (item->c3) };
    // A wider dark line goes under the grey one, so the outline shows on light and dark pictures
    // alike.
    outline (g, c, juce::Colours::black.withAlpha ((fullFrame ? 100.0f : 45.0f) * alpha / 255.0f), 3.0f);
    // Locked items get a darker grey.
    const juce::uint8 grey = isLocked ? 140 : 200;
    outline (g, c, juce::Colour (grey, grey, grey).withAlpha (alpha), fullFrame ? 2.0f : 1.0f);
    if (! fullFrame)
        return;
    paintHandleDiscs (g, { c[0], c[1], c[2], c[3], toView (item->center) });
    if (edgeHandles)
        SxPlacementTool::paintSideHandles (g, {}, item);
}

void SxLayerFunStuffPlacementTool::paintOverlay (juce::Graphics& g, const PixelRect&)
{
    auto* view = getCanvas();
    // Draws nothing while the view hides tool drawing, unless showDuringFullRender is on.
    if (! showDuringFullRender && view != nullptr && view->hidesToolDrawing)
        return;
    const auto all = getAllItems();
    const auto selected = getSelectedItems();

    const bool mouseOverView = view != nullptr && view->isMouseOver (true);
    for (auto* item : all)
    {
        if (isOnSelectedLayer (item))
            continue;
        // The hover outline is drawn only while the outlines of the other layers are off, so an
        // item isn't outlined twice.
        if (item == hoveredItem && ! showOtherLayerItems && hoverOtherLayerItems && mouseOverView)
            paintItemFrame (g, item, false, false, item->locked, 0.65f);
        if (showOtherLayerItems)
            paintItemFrame (g, item, false, false, item->locked, 0.5f);
    }

    // In a group the items get thin outlines only. The handles belong to the shared frame, and no
    // buttons are painted.
    if (selected.size() >= 2)
    {
        for (auto* item : selected)
            paintItemFrame (g, item, false, false, item->locked, 0.5f);
        groupFrame.updateCorners();
        paintItemFrame (g, &groupFrame, true, false, false, 1.0f);
    }
    else
        for (auto* item : selected)
        {
            // Edge handles appear only on items whose width and height may change independently.
            paintItemFrame (g, item, true, item->freeFormAspect, item->locked, 1.0f);
            paintButtons (g, item);
        }

    if (layerAction == LayerAction::marquee && view != nullptr)
    {
        // Converted to view pixels first, so the lines keep their thickness at every zoom.
        PixelRect r = view->imageToViewRect (marqueeRect());
        // Right and bottom are included pixels, hence the added 1: left 10 and right 20 give a box
        // 11 wide. The lambda holds r by reference, so each call uses the rectangle as last grown.
        const auto box = [&r] { return juce::Rectangle<float>::leftTopRightBottom (r.left, r.top, r.right + 1.0f, r.bottom + 1.0f); };
        g.setColour (juce::Colour ((juce::uint8) 255, 255, 255, (juce::uint8) 85));
        g.fillRect (box());
        g.setColour (juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) 55));
        g.drawRect (box(), 1.0f);
        // Growing the box between strokes puts a white line between two dark ones.
        r = grown (r, 1.0f);
        g.setColour (juce::Colours::white);
        g.drawRect (box(), 1.0f);
        r = grown (r, 1.0f);
        g.setColour (juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) 55));
        g.drawRect (box(), 1.0f);
    }
}

//==============================================================================
// Hit tests

PixelRect SxLayerFunStuffPlacementTool::marqueeRect() const
{
    // The pointer may go up or left of the start, so the sides are sorted: start (80, 60) and
    // pointer (20, 90) give left 20, top 60, right 80, bottom 90.
    return { std::min (marqueeStart.x, marqueePoint.x), std::min (marqueeStart.y, marqueePoint.y),
             std::max (marqueeStart.x, marqueePoint.x), std::max (marqueeStart.y, marqueePoint.y) };
}

// Decides whether a press may start a marquee. Locked items count as hits too, so pressing one
// doesn't start a marquee even though it can't be dragged.
bool SxLayerFunStuffPlacementTool::hitTest (const StrokePoint& p)
{
    const auto all = getAllItems();
    for (auto* item : all)
        if (transformContainsPoint (*item, p))
            return true;
    const auto selected = getSelectedItems();
    const juce::Point<float> at = toView (p);
    // Measured in view pixels, so handles keep their reach on screen: 15 view pixels are 7.5
    // canvas pixels at zoom 2.
    const auto near = [&] (const StrokePoint& q) { return at.getDistanceFrom (toView (q)) < kHitReach; };
    // Handles reach beyond the outline they belong to, so they need tests of their own after the
    // items.
    if (selected.size() >= 2)
    {
        groupFrame.updateCorners();
        if (near (groupFrame.c0) || near (groupFrame.c1) || near (groupFrame.c2) || near (groupFrame.c3)
            || transformContainsPoint (groupFrame, p))
            return true;
        if (groupSideHandles)
            for (int h = 4; h < 8; ++h)
                if (near (groupFrame.handlePoint (h)))
                    return true;
        return false;
    }
    if (selected.size() == 1)
    {
        auto* item = selected.front();
        item->updateCorners();
        if (near (item->c0) || near (item->c1) || near (item->c2) || near (item->c3))
            return true;
        if (sideHandles)
            for (int h = 4; h < 8; ++h)
                if (near (item->handlePoint (h)))
                    return true;
        const bool buttons[] = { showCloseHandle, showEditHandle, showDuplicateHandle };
        const int kinds[] = { 0, 1, 2 };
        for (int i = 0; i < 3; ++i)
            if (buttons[i] && at.getDistanceFrom (buttonPosition (item, kButtonSpacing, kinds[i])) < kHitReach)
                return true;
        return transformContainsPoint (*item, p);
    }
    return false;
}

//==============================================================================
// Pointer

void SxLayerFunStuffPlacementTool::turnStart (const StrokePoint& centre, double orientation, const StrokePoint& p)
{
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    // With x passed first, angle 0 points down the canvas and grows towards the right, the same
    // sense as orientation. A pointer directly right of the centre gives a quarter turn.
    startAngle = std::atan2 (dx, dy);
    lastDistance = std::sqrt (dx * dx + dy * dy);
    startOrientation = (float) orientation;
}

float SxLayerFunStuffPlacementTool::cornerRatio (float largerSide, float r)
{
    // A press exactly on the centre leaves no distance to compare with, so the size stays
    // unchanged instead of dividing by zero.
    float ratio = lastDistance > 0.0f ? r / lastDistance : 1.0f;
    // Refuses a shrinking step that would bring the larger side under three handle reaches. At
    // zoom 2 the limit is 3 * 7 = 21 canvas pixels, so a side of 40 with ratio 0.5 would become 20
    // and the ratio is set to 1. Growing is not limited.
    if (ratio < 1.0f && largerSide * ratio < 3.0f * (float) (int) (15.0f / canvasZoom()))
        ratio = 1.0f;
    return ratio;
}

bool SxLayerFunStuffPlacementTool::pressOnGroup (const juce::Point<float>& at, const StrokePoint& p)
{
    groupFrame.updateCorners();
    // The distances are stored in outline order (0, 2, 3, 1), and cornerIndex turns a slot back
    // into its corner number.
    const float corner[4] = { at.getDistanceFrom (toView (groupFrame.c0)), at.getDistanceFrom (toView (groupFrame.c2)),
                              at.getDistanceFrom (toView (groupFrame.c3)), at.getDistanceFrom (toView (groupFrame.c1)) };
    const int cornerIndex[4] = { 0, 2, 3, 1 };
    float nearest = std::min ({ 5000.0f, corner[0], corner[1], corner[2], corner[3] });
    // On a frame with a diagonal under 50 view pixels, the centre competes with the corners so
    // that the box can still be moved. With a corner 12 pixels away and the centre 9, nearest is
    // 9, the corner loses and the press becomes a move.
    if (toView (groupFrame.c0).getDistanceFrom (toView (groupFrame.c3)) < 50.0f)
        nearest = std::min (nearest, at.getDistanceFrom (toView (groupFrame.center)));
    for (int i = 0; i < 4; ++i)
        if (corner[i] < kHitReach && corner[i] <= nearest)
        {
            layerAction = cornerAction (cornerIndex[i]);
            turnStart (groupFrame.center, groupFrame.orientation, p);
            // Each drag step carries the items from this frame to the new one, so both must be
            // equal when the gesture begins.
            previousGroupFrame = groupFrame;
            return true;
        }
    if (transformContainsPoint (groupFrame, p))
    {
        // lastPoint remains the press itself, because a group move adds up pointer steps instead
        // of keeping an offset from a centre.
        layerAction = LayerAction::move;
        return true;
    }
    return false;
}

// Tests corners first, then edges, buttons and finally the body. Returns false when nothing
// applies, which lets pointerDown look for another item.
bool SxLayerFunStuffPlacementTool::pressOnItem (SxFunItem* item, const juce::Point<float>& at, const StrokePoint& p)
{
    item->updateCorners();
    const float corner[4] = { at.getDistanceFrom (toView (item->c0)), at.getDistanceFrom (toView (item->c2)),
                              at.getDistanceFrom (toView (item->c3)), at.getDistanceFrom (toView (item->c1)) };
    const int cornerIndex[4] = { 0, 2, 3, 1 };
    // Edge midpoints in the order top, bottom, left, right (transform handles 4 to 7).
    const float edge[4] = { at.getDistanceFrom (toView (item->handlePoint (4))), at.getDistanceFrom (toView (item->handlePoint (5))),
                            at.getDistanceFrom (toView (item->handlePoint (6))), at.getDistanceFrom (toView (item->handlePoint (7))) };
    const LayerAction edgeActions[4] = { LayerAction::edgeTop, LayerAction::edgeBottom, LayerAction::edgeLeft, LayerAction::edgeRight };
    const float close = at.getDistanceFrom (buttonPosition (item, kButtonSpacing, 0));
    const float editOrLock = at.getDistanceFrom (buttonPosition (item, kButtonSpacing, 1));
    const float clone = at.getDistanceFrom (buttonPosition (item, kButtonSpacing, 2));
    const float reset = at.getDistanceFrom (buttonPosition (item, kButtonSpacing, 4));
    // Edit, clone and lock need this room; close and reset work without it.
    const bool room = hasRoomForButtons (item);

    float nearest = std::min ({ 5000.0f, corner[0], corner[1], corner[2], corner[3], edge[0], edge[1], edge[2], edge[3], close });
    if (toView (item->c0).getDistanceFrom (toView (item->c3)) < 50.0f)
        nearest = std::min (nearest, at.getDistanceFrom (toView (item->center)));

    // A locked item can't be scaled, turned or moved, but its close, edit, clone and lock buttons
    // still respond, so it can be unlocked again.
    if (! item->locked)
    {
        for (int i = 0; i < 4; ++i)
            if (corner[i] < kHitReach && corner[i] <= nearest)
            {
                layerAction = cornerAction (cornerIndex[i]);
                turnStart (item->center, item->orientation, p);
                return true;
            }
        if (item->freeFormAspect)
            for (int i = 0; i < 4; ++i)
                if (edge[i] < kHitReach && edge[i] <= nearest)
                {
                    layerAction = edgeActions[i];
                    turnStart (item->center, item->orientation, p);
                    return true;
                }
    }
    // Edit and lock share one position, and edit is tested first, so it wins on an item that shows
    // both.
    if (item->showCloseButton && close < kHitReach && close <= nearest)
        layerAction = LayerAction::close;
    else if (editOrLock < kHitReach && item->showEditButton && room)
        layerAction = LayerAction::edit;
    else if (clone < kHitReach && item->showCloneButton && room)
        layerAction = LayerAction::clone;
    else if (editOrLock < kHitReach && item->showLockButton && room)
        layerAction = LayerAction::lock;
    else if (reset < kHitReach && item->showResetButton)
        layerAction = item->locked ? LayerAction::none : LayerAction::reset;
    else if (! item->locked && transformContainsPoint (*item, p))
    {
        layerAction = LayerAction::move;
        // Keeps the press as an offset from the centre, so the item doesn't jump to the pointer.
        // With the centre at (100, 80) and a press at (110, 85) the offset is (10, 5), and a
        // pointer at (130, 85) puts the centre at (120, 80).
        lastPoint = point (p.x - item->center.x, p.y - item->center.y);
    }
    return layerAction != LayerAction::none;
}

void SxLayerFunStuffPlacementTool::pointerDown (const juce::MouseEvent& e)
{
    // Presses are ignored until the nudge has sent its final report, so a drag can't mix with a
    // keyboard move that is still open.
    if (nudging)
    {
        layerAction = LayerAction::none;
        return;
    }
    if (pressBelongsToPinch (e))
        return;

    layerAction = LayerAction::none;
    axisLock = 0;
    const auto selected = getSelectedItems();
    // Copies the placements before anything changes. They serve as the "before" of the reports and
    // as the reference for the Shift axis lock.
    dragStartPlacements.clear();
    for (auto* item : selected)
        dragStartPlacements.push_back (*item);
    const auto all = getAllItems();
    if (all.empty())
        return;

    const StrokePoint viewPoint = eventPoint (e);
    pointerView = point (viewPoint.x, viewPoint.y);
    const juce::Point<float> at (viewPoint.x, viewPoint.y);
    const StrokePoint p = imagePointOf (e);
    lastPoint = pressAt = p;

    // Empty canvas starts a marquee. The selection stays untouched until the release decides what
    // to do with it.
    if (marqueeSelect && ! hitTest (p))
    {
        layerAction = LayerAction::marquee;
        marqueeStart = marqueePoint = p;
        return;
    }

    const bool ctrl = e.mods.isCtrlDown() || e.mods.isCommandDown();
    bool pickNeeded = true;
    currentItem = selected.empty() ? nullptr : selected.front();
    // Without Ctrl the handles and buttons of the current selection come first, even where another
    // item lies over them.
    if (! ctrl && selected.size() >= 2)
        pickNeeded = ! pressOnGroup (at, p);
    else if (! ctrl && selected.size() == 1)
        pickNeeded = ! pressOnItem (selected.front(), at, p);
    else if (ctrl && ! selected.empty())
    {
        for (auto* item : all)
            if (! item->locked && transformContainsPoint (*item, p))
                if (auto* layer = ownerLayerOf (item); layer != nullptr && layer->isVisible())
                {
                    // A Ctrl press on an item changes the selection and ends here with no action,
                    // so it doesn't start a drag.
                    selectItemOnLayer (item, true);
                    repaintCanvas();
                    return;
                }
    }

    if (pickNeeded)
    {
        // A press that has to pick only selects: the action stays none, and dragging the newly
        // selected item takes another press.
        layerAction = LayerAction::none;
        SxFunItem* found = nullptr;
        // Runs from the end of the list to find the topmost item, passing over locked items and
        // those on hidden layers.
        for (auto it = all.rbegin(); it != all.rend() && found == nullptr; ++it)
            if (! (*it)->locked && transformContainsPoint (**it, p))
                if (auto* layer = ownerLayerOf (*it); layer != nullptr && layer->isVisible())
                    found = *it;
        currentItem = found;
        // When nothing was found this passes null, which hands the panel an empty selection.
        selectItemOnLayer (found, ctrl);
        repaintCanvas();
    }

    // The top edge asks for no render at the press (as the other handles do).
    if (currentItem != nullptr && (layerAction == LayerAction::move || isCorner (layerAction)
                                   || (isEdge (layerAction) && layerAction != LayerAction::edgeTop)))
        if (funCallback == nullptr || funCallback->shouldRenderWhileDragging())
            requestRender (wholeImage(), true);
    marqueeStart = lastPoint;
}

void SxLayerFunStuffPlacementTool::pointerDrag (const juce::MouseEvent& e)
{
    if (activePointers().size() >= 2)
    {
        SxTool::pointerDrag (e);
        return;
    }
    // After one finger of a pinch is lifted, the other must not start moving items; pointerUp
    // clears the flag once no pointer is down.
    if (pinching)
        return;
    const StrokePoint p = imagePointOf (e);
    const float zoom = canvasZoom();
    if (layerAction == LayerAction::marquee)
    {
        // Taken before the marquee point changes and then joined with the new rectangle, so the
        // old outline is erased as well. The margin is 50 view pixels converted to canvas pixels.
        PixelRect region = grown (marqueeRect(), 50.0f / zoom);
        marqueePoint = p;
        region.unionWith (grown (marqueeRect(), 50.0f / zoom));
        repaintImageRegion (region);
        return;
    }
    const auto selected = getSelectedItems();
    if (getAllItems().empty() || ! isHandling (layerAction) || selected.empty())
        return;
    currentItem = selected.front();
    // The bounds before the change are joined with the new ones below, so the place an item leaves
    // is redrawn too.
    const PixelRect before = unionBoundsOf (selected);
    const bool shift = e.mods.isShiftDown();
    const bool group = selected.size() >= 2;
    PixelRect groupBefore = groupFrame.getBounds();

    if (layerAction == LayerAction::move && ! group)
    {
        auto* item = currentItem;
        StrokePoint c = point (p.x - lastPoint.x, p.y - lastPoint.y);
        const StrokePoint start = dragStartPlacements.empty() ? item->center : dragStartPlacements.front().center;
        if (shift)
        {
            const float ax = std::abs (c.x - start.x), ay = std::abs (c.y - start.y);
            // The axis is chosen once, when either distance reaches 10 canvas pixels, and kept
            // until the next press. 1 keeps the move horizontal and 2 vertical: a displacement of
            // (12, 4) gives 1, and y goes back to its starting value.
            if (axisLock == 0 && (ax >= 10.0f || ay >= 10.0f))
                axisLock = ax <= ay ? 2 : 1;
            if (axisLock == 1)
                c.y = start.y;
            else if (axisLock == 2)
                c.x = start.x;
        }
        const auto size = wholeImage();
        // A step that would take the centre outside the image is dropped in both directions, so
        // the item can't get lost. With a right side of 999, x may reach 1000.
        if (c.x > 0.0f && c.x <= size.right + 1.0f && c.y > 0.0f && c.y <= size.bottom + 1.0f)
        {
            item->center.x = c.x;
            item->center.y = c.y;
        }
        item->updateCorners();
    }
    else if (layerAction == LayerAction::move)
    {
        float dx = p.x - lastPoint.x, dy = p.y - lastPoint.y;
        if (shift)
        {
            const float tx = std::abs (p.x - pressAt.x), ty = std::abs (p.y - pressAt.y);
            if (axisLock == 0 && (tx >= 10.0f || ty >= 10.0f))
                axisLock = tx <= ty ? 2 : 1;
        }
        for (size_t i = 0; i < selected.size(); ++i)
        {
            auto* item = selected[i];
            item->center.x += dx;
            item->center.y += dy;
            if (i < dragStartPlacements.size())
            {
                // The items have already moved a little before the lock is chosen, so the locked
                // coordinate is put back to its value at the press.
                if (axisLock == 1)
                    item->center.y = dragStartPlacements[i].center.y;
                else if (axisLock == 2)
                    item->center.x = dragStartPlacements[i].center.x;
            }
            item->updateCorners();
        }
        if (axisLock == 1)
            dy = 0.0f;
        else if (axisLock == 2)
            dx = 0.0f;
        groupFrame.center.x += dx;
        groupFrame.center.y += dy;
        groupFrame.updateCorners();
        // The next step is measured from here; otherwise the distance already covered would be
        // added again.
        lastPoint = p;
    }
    else if (isCorner (layerAction) && ! group)
    {
        auto* item = currentItem;
        const float dx = p.x - item->center.x, dy = p.y - item->center.y;
        const float a = std::atan2 (dx, dy), r = std::sqrt (dx * dx + dy * dy);
        const float ratio = cornerRatio (std::max (item->scale.x, item->scale.y), r);
        // Both sides take the same ratio, which keeps the item's proportions.
        item->scale.x *= ratio;
        item->scale.y *= ratio;
        // The turn is measured from the press rather than from the last step, so rounding doesn't
        // build up: orientation 0.2 at the press, with the angle going from 1.0 to 1.3, gives 0.5.
        // With Shift the orientation stays as it is.
        if (! shift)
            item->orientation = startOrientation - (startAngle - a);
        // Scaling goes step by step, so the distance is renewed each time. A pointer on the centre
        // keeps the old value, which saves the next step from a zero divisor.
        if (r > 0.0f)
            lastDistance = r;
        item->updateCorners();
    }
    else if (isCorner (layerAction))
    {
        const float dx = p.x - groupFrame.center.x, dy = p.y - groupFrame.center.y;
        const float a = std::atan2 (dx, dy), r = std::sqrt (dx * dx + dy * dy);
        const float ratio = cornerRatio (std::max (groupFrame.scale.x, groupFrame.scale.y), r);
        previousGroupFrame.updateCorners();
        groupFrame.scale.x *= ratio;
        groupFrame.scale.y *= ratio;
        if (! shift)
            groupFrame.orientation = startOrientation - (startAngle - a);
        groupFrame.updateCorners();
        // Only the turn since the last step, because it is added to orientations that already
        // contain the earlier ones.
        const double turn = groupFrame.orientation - previousGroupFrame.orientation;
        for (auto* item : selected)
        {
            float u = item->center.x, v = item->center.y;
            // The centre is expressed relative to the old frame and read back through the new one,
            // so it moves and turns with the box: an item halfway between centre and edge stays
            // halfway.
            previousGroupFrame.canvasToUnit (u, v);
            groupFrame.unitToCanvas (u, v);
            item->center.x = u;
            item->center.y = v;
            // The item follows the group's ratio. The minimum size was tested on the frame, not on
            // each item.
            item->scale.x *= ratio;
            item->scale.y *= ratio;
            item->orientation += turn;
            item->updateCorners();
        }
        if (r > 0.0f)
            lastDistance = r;
        // The next step starts from this frame; keeping the old one would apply this step's change
        // a second time.
        previousGroupFrame = groupFrame;
    }
    else if (isEdge (layerAction) && ! group)
    {
        currentItem->dragHandle (edgeHandle (layerAction), p, shift, false, point (50.0f, 50.0f));
        currentItem->updateCorners();
    }

    // Only moves report along the way; corner and edge drags report at the release.
    if (layerAction == LayerAction::move && reportWhileMoving)
        reportPlacementsChanged (false);

    PixelRect region = before;
    region.unionWith (unionBoundsOf (selected));
    // Groups and free-form items get a redraw margin of 95 view pixels, others 25. At zoom 0.5, 95
    // becomes 190 canvas pixels.
    const bool wide = group || (selected.size() == 1 && selected.front()->freeFormAspect);
    region = grown (region, (wide ? 95.0f : 25.0f) / zoom);
    // A turned group frame can reach beyond the bounds of its items, so its own old and new bounds
    // set the region.
    if (group && isCorner (layerAction))
    {
        groupBefore.unionWith (groupFrame.getBounds());
        region = grown (groupBefore, 95.0f / zoom);
    }
    if (funCallback == nullptr || funCallback->shouldRenderWhileDragging())
        requestRender (region, true);
    else
        repaintImageRegion (region);
}

void SxLayerFunStuffPlacementTool::pointerUp (const juce::MouseEvent& e)
{
    showToolOptions (getSelectedItems().size() == 1);
    const size_t stillDown = activePointers().size();
    // The end of a pinch is not a gesture on items: the action is dropped without a report, and
    // the flag lasts until the last pointer is up.
    if (stillDown > 0 || pinching)
    {
        if (stillDown == 1)
            SxTool::pointerUp (e);
        if (stillDown == 0)
            pinching = false;
        layerAction = LayerAction::none;
        return;
    }
    const auto selected = getSelectedItems();
    currentItem = selected.empty() ? nullptr : selected.front();
    const bool click = ! e.mouseWasDraggedSinceMouseDown();
    const bool ctrl = e.mods.isCtrlDown() || e.mods.isCommandDown();

    switch (layerAction)
    {
        case LayerAction::marquee:
        {
            // Without Ctrl the marquee replaces the selection, so the panel is given an empty one
            // before the touched layers are added.
            if (! ctrl)
                selectItemOnLayer (nullptr, false);
            const PixelRect r = marqueeRect();
            // Each touched layer is added once: a second item of a layer must not take it out again.
            for (auto* item : getAllItems())
                if (item->intersectsRect (r) && ! isOnSelectedLayer (item))
                    selectItemOnLayer (item, true);
            resetGroupFrame();
            rebuildGroupFrame();
            repaintCanvas();
            requestRender (wholeImage(), false);
            break;
        }
        case LayerAction::close:
            // The buttons act on release, and only if the pointer was not dragged, so the user can
            // back out by dragging away.
            if (click)
                removeSelectedLayers();
            break;
        case LayerAction::edit:
            if (click && selected.size() == 1)
                currentItem->openEditMenuAsync();
            break;
        case LayerAction::reset:
            if (click)
                resetSelectedItems();
            break;
        case LayerAction::lock:
            if (click && currentItem != nullptr)
            {
                currentItem->toggleLocked();
                repaintCanvas();
            }
            break;
        case LayerAction::move:
            if (currentItem != nullptr)
            {
                const StrokePoint start = dragStartPlacements.empty() ? currentItem->center : dragStartPlacements.front().center;
                const float moved = std::hypot (currentItem->center.x - start.x, currentItem->center.y - start.y);
                // A click that moved a single item less than 5 canvas pixels goes to the item
                // itself. Otherwise a single item is reported whatever the distance, while a group
                // needs more than 2 pixels: a group shift of 1.5 sends no report.
                if (selected.size() == 1 && moved < 5.0f && click)
                    currentItem->itemClicked (e);
                else if (selected.size() == 1 || moved > 2.0f)
                    reportPlacementsChanged (true);
                requestRender (wholeImage(), false);
            }
            break;
        case LayerAction::corner0: case LayerAction::corner1: case LayerAction::corner2: case LayerAction::corner3:
        case LayerAction::edgeTop: case LayerAction::edgeBottom: case LayerAction::edgeRight: case LayerAction::edgeLeft:
            reportPlacementsChanged (true);
            requestRender (wholeImage(), false);
            break;
        case LayerAction::clone:    // no action of its own here
        case LayerAction::none:
            break;
    }
    layerAction = LayerAction::none;
    pinching = false;
}

void SxLayerFunStuffPlacementTool::pointerMove (const juce::MouseEvent& e)
{
    const StrokePoint viewPoint = eventPoint (e);
    pointerView = point (viewPoint.x, viewPoint.y);
    const StrokePoint p = imagePointOf (e);
    const auto all = getAllItems();
    // Items on hidden layers can't be hovered, matching what a press is able to pick.
    const auto visible = [this] (SxFunItem* item) { auto* l = ownerLayerOf (item); return l != nullptr && l->isVisible(); };
    setHoveredItem (all, itemAt (all, p, visible));
}

//==============================================================================
// Keys

bool SxLayerFunStuffPlacementTool::toolKeyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey
        || code == juce::KeyPress::downKey)
    {
        // Counts the arrow presses, key repeats included, since the last key release. The first 20
        // move by 1 pixel and later ones by 5, so 25 presses cover 20 + 25 = 45 pixels.
        ++nudgeRepeat;
        // The snapshot is taken only at the start of a run, so the final report spans the whole
        // run rather than its last step.
        if (! nudging)
        {
            nudgeItems = getSelectedItems();
            nudgeStartPlacements.clear();
            for (auto* item : nudgeItems)
                nudgeStartPlacements.push_back (*item);
        }
        const float step = nudgeRepeat <= 20 ? 1.0f : 5.0f;
        // Collects the bounds before and after the step, so the place left behind is redrawn as
        // well.
        PixelRect region;
        for (auto* item : nudgeItems)
            region.unionWith (item->getBounds());
        for (auto* item : nudgeItems)
        {
            if (code == juce::KeyPress::rightKey)
                item->center.x += step;
            else if (code == juce::KeyPress::leftKey)
                item->center.x -= step;
            else if (code == juce::KeyPress::upKey)
                item->center.y -= step;
            else
                item->center.y += step;
            item->updateCorners();
            region.unionWith (item->getBounds());
        }
        const bool wide = nudgeItems.size() > 1 || (nudgeItems.size() == 1 && nudgeItems.front()->freeFormAspect);
        region = grown (region, (wide ? 95.0f : 25.0f) / canvasZoom());
        if (reportWhileMoving)
            reportNudgedPlacements (false);
        requestRender (region, true);
        // Another arrow key within the delay continues the same run, so the pending final report
        // is called off until the next release.
        stopTimer (nudgeTimerId);
        nudging = true;
        return true;
    }
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        if (layerPanel != nullptr)
        {
            // A temporary button with the expected name sends the key through the panel's own
            // remove handling.
            juce::TextButton remove ("removeLayerButton");
            layerPanel->buttonClicked (&remove);
        }
        return false;
    }
    return false;
}

bool SxLayerFunStuffPlacementTool::toolKeyStateChanged (bool isKeyDown)
{
    // The release returns the step to 1 pixel and starts the delay. Several short presses in quick
    // succession therefore end in one final report and one undo state.
    if (! isKeyDown && nudging)
    {
        nudgeRepeat = 0;
        startTimer (nudgeTimerId, nudgeFinalDelayMs);
    }
    return false;
}

void SxLayerFunStuffPlacementTool::timerCallback (int timerID)
{
    if (timerID != nudgeTimerId)
        return;
    // JUCE timers repeat, so it is stopped to fire once per run.
    stopTimer (nudgeTimerId);
    reportNudgedPlacements (true);
    // Presses on the canvas work again from here, and the next arrow key takes a new snapshot.
    nudging = false;
}
