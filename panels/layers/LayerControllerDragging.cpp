// The layer panel's pointer handling: presses, drags and releases on rows and
// sub-rows, the hold that arms a reorder, and the moves of single rows and of
// groups of selected rows.

#include "panels/layers/LayerController.h"

#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "panels/layers/LayerItem.h"
#include "panels/layers/LayerPanelPictures.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/scroll/SxScroller.h"

namespace
{
    /** The grip of dots at the top centre of every row, in the row's coordinates. */
    bool isOnGrip (juce::Point<int> p)
    {
        // Both ends are included, so the grip covers 76 by 9 pixels; x 163, y 10 is on it, x 164
        // is not.
        return p.x >= 88 && p.x <= 163 && p.y >= 2 && p.y <= 10;
    }

    // The fraction is cut off, not rounded: a distance of 8.9 gives 8, which fails the "more than
    // 8" test in mouseDrag, so a drag there starts at a full 9 pixels.
    int truncatedDistance (juce::Point<int> a, juce::Point<int> b)
    {
        return (int) a.getDistanceFrom (b);
    }
}

// The panel owns the shadow through a raw pointer, since adding it to the list container passes on
// no ownership. The pointer is cleared so that a second call does nothing and reorderStep builds a
// new shadow on the next drag.
void LayerController::deleteDragShadow()
{
    if (dragShadow != nullptr)
    {
        if (listContainer != nullptr)
            listContainer->removeChildComponent (dragShadow);
        delete dragShadow;
        dragShadow = nullptr;
    }
}

void LayerController::mouseDown (const juce::MouseEvent& e)
{
    // State of the previous press is cleared before any early return below. A press that is
    // refused therefore leaves null pointers, and mouseDrag and mouseUp find no old row to move.
    pressedRow = nullptr;
    pressedSubRow = nullptr;
    pressedSubRowParent = nullptr;
    stopTimer (100);
    reordering = reorderArmed = false;

    if (scroller == nullptr || ! hasWorkingImage())
        return;

    // Climbs from the component hit towards the scroller. A button, slider or combo box met first
    // keeps the press for itself, even inside a sub-row; a sub-row met first takes it before layer
    // rows are looked at.
    for (auto* c = e.eventComponent; c != nullptr && c != scroller; c = c->getParentComponent())
    {
        if (dynamic_cast<juce::Button*> (c) != nullptr || dynamic_cast<juce::Slider*> (c) != nullptr
             || dynamic_cast<juce::ComboBox*> (c) != nullptr)
            return;
        if (auto* sub = dynamic_cast<SubLayerItem*> (c))
        {
            pressedSubRow = sub;
            pressedSubRowParent = sub->parentRow;
            if (pressedSubRowParent == nullptr)
                return;
            auto& list = pressedSubRowParent->subRows;
            // The index at the press is kept so that mouseUp can tell a real change of order from
            // a drag that came back to its place.
            pressedSubRowIndex = (int) (std::find (list.begin(), list.end(), sub) - list.begin());
            sub->dragMoved = false;
            selectRow (sub, false, true);
            // The distance from the sub-row's top to the pointer, in the sub-row container's
            // coordinates. Pressing at y 60 on a sub-row at y 53 gives 7, which subRowDrag
            // subtracts again so the sub-row does not jump under the pointer.
            grabOffset = e.getEventRelativeTo (pressedSubRowParent->subRowContainer).getPosition().y - sub->getY();
            pressPosition = e.getEventRelativeTo (pressedSubRowParent->subRowContainer).getPosition();
            return;
        }
    }

    deleteDragShadow();
    // 1000 means that no row has changed place. reorderStep only lowers the value, and mouseUp
    // starts its follow-up timer only when it is below 1000.
    lowestMovedIndex = 1000;

    LayerItem* row = nullptr;
    auto* pressed = e.eventComponent;
    if (auto* centre = dynamic_cast<LayerCenterItem*> (pressed))
        row = centre->owner;
    else if (auto* parentCentre = pressed != nullptr ? dynamic_cast<LayerCenterItem*> (pressed->getParentComponent()) : nullptr)
        row = parentCentre->owner;
    else if (auto* item = dynamic_cast<LayerItem*> (pressed))
        row = item;
    else if (pressed != nullptr)
        row = dynamic_cast<LayerItem*> (pressed->getParentComponent());

    reordering = reorderArmed = false;
    // A pinned row, or one no longer in the list, leaves pressedRow null, so the drag neither
    // scrolls nor reorders.
    if (row != nullptr && ! row->pinned && std::find (rows.begin(), rows.end(), row) != rows.end())
    {
        pressedRow = row;
        row->dragMoved = false;
        pressPosition = e.getEventRelativeTo (listContainer).getPosition();
        lastPointerY = pressPosition.y;
        // The row's y at the press is kept because the grip test in mouseDrag measures against it.
        pressedRowY = row->getY();
        pressedRowHeight = row->getHeight();
        startTimer (100, 400);
        scroller->mouseDown (e.getEventRelativeTo (scroller));
    }
}

void LayerController::subRowDrag (const juce::MouseEvent& e)
{
    auto* parent = pressedSubRowParent;
    if (parent == nullptr || pressedSubRow->parentRow != parent)
        return;
    const auto pointer = e.getEventRelativeTo (parent->subRowContainer).getPosition();
    // The 4 pixel threshold counts only until the first move. After that dragMoved is set, and the
    // sub-row also follows the pointer back to where it was pressed.
    if (! pressedSubRow->dragMoved && truncatedDistance (pointer, pressPosition) < 4)
        return;
    const int n = (int) parent->subRows.size();
    if (n < 2)
        return;

    pressedSubRow->dragMoved = true;
    parent->animator.cancelAnimation (pressedSubRow, false);

    // A sub-row may move only within the range held by its own stage: j becomes the first index
    // with that stage and i the last. The dragged sub-row matches itself, so both are found.
    const int stage = pressedSubRow->layer.getSubLayerStage();
    int j = -1, i = -1;
    for (int k = 0; k < n; ++k)
        if (parent->subRows[(size_t) k]->layer.getSubLayerStage() == stage)
        {
            if (j < 0) j = k;
            i = k;
        }

    // Sub-rows are 26 pixels apart with the highest index at the top, so index k lies at 26 * (n -
    // k) - 25. With n = 4 and the stage at indices 1 to 2, y is held between 27 (index 2) and 53
    // (index 1).
    int y = pointer.y - grabOffset;
    if (y < 26 * (n - i) - 25)
        y = 26 * (n - i) - 25;
    else
        y = juce::jmin (y, 26 * (n - j) - 25);

    dropRelativeBounds (*pressedSubRow);
    pressedSubRow->setTopLeftPosition (0, y);
    pressedSubRow->toFront (false);

    // Adding 12 picks the nearest slot, and the subtraction turns the top-down slot into a
    // bottom-up index. With n = 4, y 39 gives slot 1 and index 2, while y 40 gives slot 2 and
    // index 1.
    const int slot = juce::jlimit (0, n - 1, (y + 12) / 26);
    parent->moveSubRow (n - slot - 1, pressedSubRow);
}

void LayerController::mouseDrag (const juce::MouseEvent& e)
{
    if (pressedSubRow != nullptr)
        return subRowDrag (e);
    if (! hasWorkingImage() || listContainer == nullptr)
        return;

    bool handleHit = false;
    if (! reordering && ! reorderArmed && pressedRow != nullptr)
    {
        // The pressed row's own grip: the row as it lay at the press.
        const auto pointer = e.getEventRelativeTo (listContainer).getPosition();
        handleHit = isOnGrip ({ pointer.x - pressedRow->getX(), pointer.y - pressedRowY });
        reorderArmed = handleHit;
    }

    if (pressedRow == nullptr)
        return;
    const auto pointer = e.getEventRelativeTo (listContainer).getPosition();
    // Once reordering has begun the distance no longer matters, so a row can be brought back to
    // its starting point. A hit on the grip also skips the threshold.
    if (! (truncatedDistance (pointer, pressPosition) > 8 || reordering || handleHit))
        return;

    // Each drag event past the threshold restarts the hold, so the 400 ms count from the last
    // movement and a pause while scrolling can still arm a reorder.
    startTimer (100, 400);
    if (! reorderArmed)
    {
        pressedRow->dragMoved = true;
        scroller->mouseDrag (e.getEventRelativeTo (scroller));
        // Kept current while scrolling, so that if the hold arms midway the first reorder step
        // moves the row only by the latest movement and not by the whole distance scrolled.
        lastPointerY = pointer.y;
        return;
    }
    reorderStep (e);
}

void LayerController::reorderStep (const juce::MouseEvent& e)
{
    // An unselected row moves alone, whatever else is selected. Otherwise all selected rows move,
    // gathered from the top of the list down because rows runs bottom up; moving.back() is thus
    // the lowest one.
    std::vector<LayerItem*> moving;
    if (! pressedRow->layer.isSelected())
        moving.push_back (pressedRow);
    else
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if ((*it)->layer.isSelected())
                moving.push_back (*it);
    for (auto* row : moving)
        row->dragMoved = true;
    if (moving.empty())
        return;

    // Built once per drag. It is 15 pixels taller than the row, and the shade fills that strip, so
    // it shows below the row's lower edge. It takes no mouse clicks, leaving the pointer to the
    // components beneath.
    if (dragShadow == nullptr)
    {
        dragShadow = new SxComponent (juce::String());
        dragShadow->setSize (pressedRow->getWidth(), pressedRow->getHeight() + 15);
        dragShadow->setInterceptsMouseClicks (false, false);
        auto* shade = new SxImageComponent ({});
        shade->setComponentID ("topBarShadow");
        shade->setImage (getLayerPanelPicture ("dragShadow"), juce::RectanglePlacement::stretchToFit);
        shade->setInterceptsMouseClicks (false, false);
        dragShadow->addAndMakeVisible (shade);
        setRelativeBounds (*shade, "0, parent.height - 15, left + parent.width, top + 15");
        listContainer->addAndMakeVisible (dragShadow);
    }
    reordering = true;

    const int pointerY = e.getEventRelativeTo (listContainer).getPosition().y;
    const int dy = pointerY - lastPointerY;

    auto indexOf = [this] (LayerItem* r) { return (int) (std::find (rows.begin(), rows.end(), r) - rows.begin()); };

    int singleTarget = -1;
    if (moving.size() == 1)
    {
        const int newIndex = dropIndexForRow (pressedRow);
        singleTarget = newIndex;
        dropRelativeBounds (*pressedRow);
        pressedRow->setTopLeftPosition (pressedRow->getX(), pressedRow->getY() + dy);
        dragShadow->toFront (false);
        pressedRow->toFront (false);
        dragShadow->setTopLeftPosition (pressedRow->getPosition());
        const int idx = indexOf (pressedRow);
        // Both ends of the move count: going from index 2 to 5 records 2, and so does going from 5
        // to 2.
        if (newIndex != idx)
            lowestMovedIndex = juce::jmin (lowestMovedIndex, idx, newIndex);
    }
    else
    {
        for (auto* row : moving)
            row->toFront (false);
        // Only the pressed row is placed by hand. arrangeGroup ties the other selected rows to it,
        // so they follow.
        dropRelativeBounds (*pressedRow);
        pressedRow->setTopLeftPosition (pressedRow->getX(), pressedRow->getY() + dy);
        dragShadow->toFront (false);
        dragShadow->setTopLeftPosition (pressedRow->getPosition());
        auto* lowest = moving.back();
        const int idx = indexOf (lowest), newIndex = dropIndexForRow (lowest);
        if (newIndex != idx)
            lowestMovedIndex = juce::jmin (lowestMovedIndex, idx, newIndex);
    }
    lastPointerY = pointerY;

    if (moving.size() == 1)
        moveSingleRow (pressedRow, singleTarget);   // the place found before this step's move
    else
        arrangeGroup (pressedRow);

    // While the list scrolls at its edge the pointer may be still, and no drag events would come.
    // The auto-repeat sends one every 50 ms, which keeps both the scrolling and the reordering
    // going.
    const auto inScroller = e.getEventRelativeTo (scroller).getPosition();
    if (scroller->autoScroll (inScroller.x, inScroller.y, 15, 30))
        beginDragAutoRepeat (50);
}

// Finds the slot whose centre is nearest to the row's centre, walking from the top row (last
// index) down with a 1 pixel gap. Three rows of total height 50 have centres 26, 77 and 128; a row
// of height 50 dragged to y 60 has centre 85 and gets index 1. On a tie the upper slot wins.
int LayerController::dropIndexForRow (LayerItem* row)
{
    auto found = std::find (rows.begin(), rows.end(), row);
    int best = found == rows.end() ? -1 : (int) (found - rows.begin());
    if (row == nullptr)
        return best;
    const int centre = row->getY() + row->getHeight() / 2;
    int bestDistance = 10000, y = 0;
    for (int k = (int) rows.size() - 1; k >= 0; --k)
    {
        const int total = rows[(size_t) k]->getTotalHeight();
        const int candidate = y + total / 2 + 1;
        y += total + 1;
        if (std::abs (candidate - centre) < bestDistance)
        {
            bestDistance = std::abs (candidate - centre);
            best = k;
        }
    }
    return best;
}

void LayerController::moveSingleRow (LayerItem* row, int newIndex)
{
    auto found = std::find (rows.begin(), rows.end(), row);
    if (found == rows.end() || newIndex < 0)
        return;
    const int idx = (int) (found - rows.begin());
    if (newIndex == idx)
        return;

    // newIndex is the final place, counted after the row is taken out: moving A to 2 in A B C D
    // gives B C A D.
    rows.erase (found);
    rows.insert (rows.begin() + newIndex, row);
    if (layerManager != nullptr)
    {
        // The layer is placed by its upper neighbour and not by number, because the stack also
        // holds the base photo layer, which has no row. A row at the end of the list has no
        // neighbour above, so its layer goes on top.
        layerManager->detachLayer (&row->layer);
        if (newIndex + 1 < (int) rows.size())
            layerManager->insertLayerBefore (&row->layer, &rows[(size_t) newIndex + 1]->layer);
        else
            layerManager->addLayer (&row->layer);
    }

    // The dragged row stays under the pointer, but its height is still counted, so the others
    // slide apart and leave a gap for it.
    int y = 0;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    {
        auto* other = *it;
        if (other != row)
            animator.animateComponent (other, { 0, y, other->getWidth(), other->getTotalHeight() }, 1.0f, 150, false, 0.5, 0.5, 0);
        y += other->getTotalHeight() + 1;
    }
}

// Gathers the selected rows into one block around the dragged row, keeping their order, and puts
// the block among the unselected rows by the anchor's position. The stack is rewritten on each
// step.
void LayerController::arrangeGroup (LayerItem* anchor)
{
    // The relative bounds below refer to the anchor by this ID, so no other row may still carry it
    // from an earlier drag.
    for (auto* row : rows)
        row->setComponentID ({});
    anchor->setComponentID ("draggingLayer");

    std::vector<LayerItem*> order (rows.rbegin(), rows.rend());   // top down
    const auto anchorAt = std::find (order.begin(), order.end(), anchor);
    int nAbove = 0;
    LayerItem* topmostAbove = nullptr;
    for (auto it = order.begin(); it != anchorAt; ++it)
        if ((*it)->layer.isSelected())
        {
            if (topmostAbove == nullptr)
                topmostAbove = *it;
            ++nAbove;
        }
    const int hAbove = topmostAbove != nullptr ? nAbove * topmostAbove->getTotalHeight() : 0;

    std::vector<LayerItem*> selected, unselected;
    for (auto* row : order)
        (row->layer.isSelected() ? selected : unselected).push_back (row);

    const int anchorTotal = juce::jmax (1, anchor->getTotalHeight());
    // k is how many unselected rows lie above the block, judged from the block's top edge and
    // rounded by half a row. With totals of 50, one selected row above and the anchor at y 160:
    // (25 + 110) / 50 = 2.7, so 2. The divisor is at least 1, and take is limited to the rows
    // there are.
    const int k = (int) (((double) (anchorTotal / 2) + (double) (anchor->getY() - hAbove)) / (double) anchorTotal);
    const int take = k <= 0 ? 0 : juce::jmin (k, (int) unselected.size());

    std::vector<LayerItem*> newOrder (unselected.begin(), unselected.begin() + take);
    newOrder.insert (newOrder.end(), selected.begin(), selected.end());
    newOrder.insert (newOrder.end(), unselected.begin() + take, unselected.end());

    // newOrder runs top down and rows bottom up, hence the reversal; it must come before the stack
    // is rebuilt from rows.
    rows.assign (newOrder.rbegin(), newOrder.rend());
    rebuildStackFromRows();

    int nAboveNew = 0;
    for (auto* row : newOrder)
    {
        if (row == anchor)
            break;
        if (row->layer.isSelected())
            ++nAboveNew;
    }
    // Offsets from the anchor's top, including the 1 pixel gaps. With two selected rows above and
    // totals of 50, the upper one sits 102 above and the next 51; rows below get 51, then 102.
    int offUp = nAboveNew * (anchor->getTotalHeight() + 1), offDown = 0;
    bool pastAnchor = false;
    int y = 0;
    for (auto* row : newOrder)
    {
        if (row == anchor)
            pastAnchor = true;
        else if (! row->layer.isSelected())
            animator.animateComponent (row, { 0, y, row->getWidth(), row->getTotalHeight() }, 1.0f, 150, false, 0.5, 0.5, 0);
        else if (! pastAnchor)
        {
            animator.cancelAnimation (row, false);
            setRelativeBounds (*row, "0, draggingLayer.top - " + juce::String (offUp) + ", left + parent.width, top + " + juce::String (row->getHeight()));
            offUp -= row->getTotalHeight() + 1;
        }
        else
        {
            animator.cancelAnimation (row, false);
            offDown += row->getTotalHeight() + 1;
            setRelativeBounds (*row, "0, draggingLayer.top + " + juce::String (offDown) + ", left + parent.width, top + " + juce::String (row->getHeight()));
        }
        y += row->getTotalHeight() + 1;
    }
}

// Row 0 is the lowest, so adding the layers in list order restores the stack from the bottom up.
// The rows refer to these layers, so they must outlive the clearing.
void LayerController::rebuildStackFromRows()
{
    if (layerManager == nullptr)
        return;
    layerManager->clearLayers (false, false);
    for (auto* row : rows)
        layerManager->addLayer (&row->layer);
}

void LayerController::mouseUp (const juce::MouseEvent& e)
{
    if (pressedSubRow != nullptr)
    {
        auto* sub = pressedSubRow;
        auto* parent = pressedSubRowParent;
        pressedSubRow = nullptr;
        pressedSubRowParent = nullptr;
        stopTimer (100);
        if (parent == nullptr || std::find (parent->subRows.begin(), parent->subRows.end(), sub) == parent->subRows.end())
            return;
        const int index = (int) (std::find (parent->subRows.begin(), parent->subRows.end(), sub) - parent->subRows.begin());
        // Read before dragMoved is cleared. A sub-row dragged away and back to its old index is
        // only laid out again, with no render and no undo state.
        const bool moved = sub->dragMoved && index != pressedSubRowIndex;
        sub->dragMoved = false;
        parent->layoutSubRows();
        if (moved)
        {
            sub->layer.requestRender (nullptr);
            pushUndoState();
        }
        return;
    }

    // Done before the early return, so that the shadow cannot stay in the list when the working
    // image is gone.
    deleteDragShadow();
    if (scroller == nullptr || ! hasWorkingImage())
        return;

    SubLayerItem* subUnder = e.eventComponent != nullptr ? dynamic_cast<SubLayerItem*> (e.eventComponent->getParentComponent()) : nullptr;
    for (auto* row : rows)
        row->dragMoved = false;
    scroller->mouseUp (e.getEventRelativeTo (scroller));

    if (reordering && pressedRow != nullptr)
    {
        rebuildStackFromRows();
        if (layerManager != nullptr)
        {
            // A drag can push another layer below the pinned one. The pinned layer is then moved
            // back to be the first effect layer, and its row to index 0, so that list and stack
            // agree again.
            Layer* pinnedLayer = layerManager->findPinnedLayer();
            if (pinnedLayer != nullptr && pinnedLayer != layerManager->getFirstEffectLayer())
            {
                layerManager->movePinnedLayerDown();
                lowestMovedIndex = 1;
                if (auto* pinnedRow = findRowOfLayer (pinnedLayer))
                {
                    rows.erase (std::find (rows.begin(), rows.end(), pinnedRow));
                    rows.insert (rows.begin(), pinnedRow);
                }
            }
        }
        // Waits 160 ms, just longer than the 150 ms slides started by the moves, and only when
        // some row changed its index.
        if (lowestMovedIndex < 1000)
            startTimer (1000, 160);
        if (subUnder != nullptr && subUnder->parentRow != nullptr)
            subUnder->parentRow->layoutSubRows();
        else
            animateRowLayout();
    }

    if (dynamic_cast<juce::ImageComponent*> (e.eventComponent) != nullptr && subUnder != nullptr)
        subUnder->mouseUp (e.getEventRelativeTo (subUnder));
}
