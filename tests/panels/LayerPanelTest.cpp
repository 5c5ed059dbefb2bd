// The layer panel on a stack of flat colour layers: adding, removing, hiding,
// reordering by dragging with the hold, opacity and composite mode, each leaving
// the stack in the rows' order and rendering what a fresh stack in that order
// renders; selection rules; sub-rows.

#include "panels/layers/CompositeModeLayerItem.h"
#include "tests/panels/LayerPanelFixture.h"
#include "widgets/buttons/SxComboBox.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/sliders/SxSliderBase.h"

namespace
{
    /** A point on a row that no control covers. */
    const juce::Point<int> rowBody { 260, 30 };
    /** A point on a row's grip of dots. */
    const juce::Point<int> rowGrip { 120, 6 };
}

// SetUp puts a base layer at the bottom of the stack and the panel gives it no row, so row i
// stands for stack layer i + 1. Row indices rise from the bottom up while y grows downwards: of
// three rows, row 0 lies at 2 * 42 = 84.
TEST_F (LayerPanelTest, RowsShowTheStackAboveTheBaseBottomUp)
{
    addLayer (0xff0000, "red");
    addLayer (0x00ff00, "green");
    addLayer (0x0000ff, "blue");
    buildPanel();

    EXPECT_EQ (rowNames(), juce::StringArray ({ "red", "green", "blue" }));
    // The top layer's row lies at the top; rows are 41 high and 1 apart.
    EXPECT_EQ (row (2).getY(), 0);
    EXPECT_EQ (row (1).getY(), 42);
    EXPECT_EQ (row (0).getY(), 84);
    EXPECT_EQ (row (0).getTotalHeight(), 41);
    EXPECT_EQ (row (0).getName(), "Layer0");
}

TEST_F (LayerPanelTest, AnEmptyStackShowsNoRowsAndLeavesRemoveEnabled)
{
    buildPanel();
    EXPECT_TRUE (panel->getRows().empty());
    EXPECT_EQ (panel->getScroller()->getViewPositionY(), 0);
    EXPECT_TRUE (panel->removeLayerButton->isEnabled());
}

// addLayerRow takes a layer made by the caller, and -1 leaves the place to the panel.
// renderFreshCopy builds new layers with the same settings in the same order, so equal pixels mean
// the result depends on those alone and not on how the stack came to be.
TEST_F (LayerPanelTest, AddingPutsTheLayerAboveTheSelectedOneAndRendersThatStack)
{
    addLayer (0xff0000, "red");
    addLayer (0x00ff00, "green");
    buildPanel();
    panel->selectRow (&row (0), false, false);
    const int snapshots = owner.undoSnapshots;

    auto* added = new FlatColourLayer (0xffff00);
    added->name = "yellow";
    added->opacity = 0.5f;
    added->visitOwner (&owner);
    panel->addLayerRow (added, -1);

    EXPECT_EQ (stackNames(), juce::StringArray ({ "red", "yellow", "green" }));
    EXPECT_EQ (rowNames(), stackNames());
    EXPECT_TRUE (added->isSelected());
    EXPECT_EQ (delegate.pages.back(), added);
    EXPECT_EQ (owner.undoSnapshots, snapshots + 1);
    EXPECT_EQ (render (stack), renderFreshCopy());

    // With nothing selected the new layer goes on top.
    panel->selectRow (nullptr, false, false);
    auto* top = new FlatColourLayer (0x00ffff);
    top->name = "cyan";
    // Adding yellow selected it, so without the deselection above cyan would land between yellow
    // and green.
    panel->addLayerRow (top, -1);
    EXPECT_EQ (stackNames(), juce::StringArray ({ "red", "yellow", "green", "cyan" }));
}

// The limit of 10 set in buildPanel counts rows, not stack layers: nine layers plus the base
// already make ten in the stack, yet the button stays on until the tenth row is added.
TEST_F (LayerPanelTest, TheAddButtonTurnsOffAtTheLayerLimit)
{
    for (int i = 0; i < 9; ++i)
        addLayer (0x101010 * (uint32_t) i, "l" + juce::String (i));
    buildPanel();
    EXPECT_TRUE (panel->addLayerButton->isEnabled());
    panel->addLayerRow (new FlatColourLayer(), -1);
    EXPECT_EQ ((int) panel->getRows().size(), 10);
    EXPECT_FALSE (panel->addLayerButton->isEnabled());
}

// Passing the button's pointer to controlChanged stands in for a click. Row 0 has no row below it,
// so there the selection goes to the row that slides down into its place.
TEST_F (LayerPanelTest, RemovingDeletesTheSelectedLayersAndSelectsTheRowBelow)
{
    addLayer (0xff0000, "red");
    addLayer (0x00ff00, "green");
    addLayer (0x0000ff, "blue");
    buildPanel();

    panel->selectRow (&row (2), false, false);
    panel->controlChanged (panel->removeLayerButton);
    EXPECT_EQ (stackNames(), juce::StringArray ({ "red", "green" }));
    EXPECT_EQ (rowNames(), stackNames());
    ASSERT_NE (panel->getSelectedRow(), nullptr);
    EXPECT_EQ (panel->getSelectedRow()->layer.getLayerName(), "green");
    EXPECT_EQ (render (stack), renderFreshCopy());

    // Deleting row 0 selects the new row 0.
    panel->selectRow (&row (0), false, false);
    panel->controlChanged (panel->removeLayerButton);
    EXPECT_EQ (stackNames(), juce::StringArray ({ "green" }));
    EXPECT_EQ (panel->getSelectedRow()->layer.getLayerName(), "green");
}

TEST_F (LayerPanelTest, RemovingSeveralSelectedRowsAtOnce)
{
    addLayer (0xff0000, "red");
    addLayer (0x00ff00, "green");
    addLayer (0x0000ff, "blue");
    buildPanel();
    panel->selectRow (&row (0), false, false);
    panel->selectRow (&row (2), true, false);
    const int snapshots = owner.undoSnapshots;
    panel->controlChanged (panel->removeLayerButton);
    EXPECT_EQ (stackNames(), juce::StringArray ({ "green" }));
    EXPECT_EQ (owner.undoSnapshots, snapshots + 1);
    EXPECT_EQ (render (stack), renderFreshCopy());
}

TEST_F (LayerPanelTest, PressesAreIgnoredWithoutAPhoto)
{
    addLayer (0xff0000, "red");
    buildPanel();
    // With no working image, getWorkingImage returns null, and the panel must then leave the stack
    // alone even though a layer exists to remove.
    owner.working = nullptr;
    panel->selectRow (&row (0), false, false);
    panel->controlChanged (panel->removeLayerButton);
    EXPECT_EQ (stackNames(), juce::StringArray ({ "red" }));
}

TEST_F (LayerPanelTest, HidingALayerLeavesItOutOfTheComposite)
{
    auto* red = addLayer (0xff0000, "red");
    addLayer (0x00ff00, "green");
    red->opacity = 1.0f;
    auto* green = dynamic_cast<FlatColourLayer*> (stack.getLayers()[2]);
    green->opacity = 0.5f;
    buildPanel();
    const auto before = render (stack);
    const int snapshots = owner.undoSnapshots, renders = owner.renderRequests;

    row (1).controlChanged (row (1).visibilityButton);   // the green dot
    EXPECT_FALSE (green->isVisible());
    EXPECT_GT (owner.renderRequests, renders);
    EXPECT_EQ (owner.undoSnapshots, snapshots + 1);
    const auto hidden = render (stack);
    EXPECT_NE (hidden, before);
    EXPECT_EQ (hidden, renderFreshCopy());
    // Only red shows now: pure red everywhere.
    EXPECT_EQ (hidden.front(), PackedArgb::fromArgb (255, 255, 0, 0));

    row (1).controlChanged (row (1).visibilityButton);
    EXPECT_TRUE (green->isVisible());
    EXPECT_EQ (render (stack), before);
}

TEST_F (LayerPanelTest, OpacityIsStoredOnReleaseAndTheLayerRendersAgain)
{
    addLayer (0xff0000, "red");
    auto* blue = addLayer (0x0000ff, "blue");
    buildPanel();
    auto* slider = row (1).opacitySlider;
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getTextFromValue (0.4).trim(), "40%");
    const int snapshots = owner.undoSnapshots;

    slider->setValue (0.4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (blue->opacity, 0.4f);
    EXPECT_EQ (blue->controlReports, 1);
    EXPECT_EQ (owner.undoSnapshots, snapshots);   // opacity takes no snapshot
    const auto pixels = render (stack);
    EXPECT_EQ (pixels, renderFreshCopy());
    // 40 % blue over red.
    EXPECT_NEAR ((int) PackedArgb::getRed (pixels.front()), 153, 1);
    EXPECT_NEAR ((int) PackedArgb::getBlue (pixels.front()), 102, 1);
}

// The true passed to addLayer makes usesCompositeModeItem answer yes, and the row for that layer
// is then a CompositeModeLayerItem. It is 61 high instead of 41, so the row below starts at 61 + 1
// = 62.
TEST_F (LayerPanelTest, CompositeModeRowShowsAndStoresTheMode)
{
    addLayer (0x808080, "grey");
    auto* top = addLayer (0x4080c0, "tinted", true);
    buildPanel();

    auto* modeRow = dynamic_cast<CompositeModeLayerItem*> (&row (1));
    ASSERT_NE (modeRow, nullptr);
    EXPECT_EQ (modeRow->getTotalHeight(), 61);
    EXPECT_EQ (row (0).getY(), 62);   // laid out as every row
    EXPECT_EQ (modeRow->modeBox->getText(), "Normal");
    const auto normal = render (stack);

    // The box's item ids are the stored mode plus one, as id 3 for mode 2 shows.
    struct Case { int id; int mode; const char* text; };
    for (const Case c : { Case { 3, 2, "Multiply" }, Case { 11, 10, "Vivid Light" }, Case { 6, 5, "Screen" } })
    {
        modeRow->modeBox->setSelectedId (c.id, juce::sendNotificationSync);
        EXPECT_EQ (top->compositeMode, c.mode) << c.text;
        EXPECT_EQ (modeRow->modeBox->getText(), c.text);
        const auto pixels = render (stack);
        // The grey below is what sets the modes apart from Normal: Multiply turns the tint 64,
        // 128, 192 over 128 into about 32, 64, 96.
        EXPECT_NE (pixels, normal) << c.text;
        EXPECT_EQ (pixels, renderFreshCopy()) << c.text;
    }

    top->compositeMode = 11;
    modeRow->update();
    EXPECT_EQ (modeRow->modeBox->getText(), "Linear Light");
}

TEST_F (LayerPanelTest, SelectionRules)
{
    addLayer (0xff0000, "red");
    addLayer (0x00ff00, "green");
    buildPanel();

    panel->selectRow (&row (1), false, false);
    // The delegate records each rebuildLayerPages call, so an unchanged size proves that the panel
    // did not even ask for the pages again.
    const auto pagesBefore = delegate.pages.size();
    // Clicking the row that is the only selected one does nothing at all.
    panel->selectRow (&row (1), false, false);
    EXPECT_EQ (delegate.pages.size(), pagesBefore);

    // Ctrl-click adds a row; two selected layers show no pages.
    panel->selectRow (&row (0), true, false);
    EXPECT_EQ (stack.getSelectedLayers().size(), 2u);
    EXPECT_EQ (delegate.pages.back(), nullptr);

    // Ctrl-click on a selected row takes it out again.
    panel->selectRow (&row (0), true, false);
    panel->selectRow (&row (1), true, false);
    EXPECT_TRUE (stack.getSelectedLayers().empty());
    EXPECT_EQ (delegate.pages.back(), nullptr);

    panel->selectAllRows();
    EXPECT_EQ (stack.getSelectedLayers().size(), 2u);
}

// The fixture's release marks the event as not dragged when its point equals pressAt, which makes
// this a plain click. Selecting must leave the picture alone: no snapshot, no render request, and
// timer 1000, which a finished reorder starts, stays off.
TEST_F (LayerPanelTest, PressAndReleaseWithoutMovingSelectsTheRowAndStartsNoRender)
{
    addLayer (0xff0000, "red");
    addLayer (0x00ff00, "green");
    buildPanel();
    const int snapshots = owner.undoSnapshots, renders = owner.renderRequests;

    press (row (0), rowBody);
    release (pressAt);
    EXPECT_TRUE (row (0).layer.isSelected());
    EXPECT_FALSE (panel->isTimerRunning (1000));
    EXPECT_EQ (owner.undoSnapshots, snapshots);
    EXPECT_EQ (owner.renderRequests, renders);
}

// Timer 100 is not fired before the first drag, so the hold has not been reached and the movement
// counts as scrolling. Offsets given to dragBy are measured from the press, not from the last
// position: 30 then 60 means 60 in all.
TEST_F (LayerPanelTest, DraggingWithoutTheHoldScrollsAndDoesNotReorder)
{
    addLayer (0xff0000, "red");
    addLayer (0x00ff00, "green");
    addLayer (0x0000ff, "blue");
    buildPanel();

    press (row (2), rowBody);
    dragBy (0, 30);            // more than 8 pixels at once: a scroll
    dragBy (0, 60);
    release (pressAt + juce::Point<int> (0, 60));
    EXPECT_EQ (stackNames(), juce::StringArray ({ "red", "green", "blue" }));
    EXPECT_FALSE (panel->reordering);
    EXPECT_FALSE (row (2).layer.isSelected());   // a drag does not select

    // Within 8 pixels after the hold nothing moves.
    press (row (2), rowBody);
    // Timer 100 is the hold; calling its callback by hand spares the real wait.
    fireTimer (100);
    dragBy (0, 6);
    EXPECT_FALSE (panel->reordering);
    EXPECT_EQ (row (2).getY(), 0);
    release (pressAt + juce::Point<int> (0, 6));
}

TEST_F (LayerPanelTest, HoldThenDragMovesTheRowAndTheStackFollows)
{
    addLayer (0xff0000, "red");
    addLayer (0x00ff00, "green");
    addLayer (0x0000ff, "blue");
    // All layers, the base included, get opacity 0.6 so that each one shows through to the result.
    // With opaque layers just the top one would count, and a wrong order lower down would go
    // unseen.
    for (auto* layer : stack.getLayers())
        layer->opacity = 0.6f;
    buildPanel();
    const auto before = render (stack);
    const int snapshots = owner.undoSnapshots;

    // Press blue (the top row), hold 400 ms, drag it down to the bottom.
    press (row (2), rowBody);
    fireTimer (100);
    // Rows lie at 0, 42 and 84, so 90 pixels carry blue past both others. Steps of 10 let the
    // panel reorder on the way, as it does under a moving pointer.
    for (int dy = 10; dy <= 90; dy += 10)
        dragBy (0, dy);
    EXPECT_TRUE (panel->reordering);
    EXPECT_EQ (rowNames(), juce::StringArray ({ "blue", "red", "green" }));
    EXPECT_EQ (stackNames(), rowNames());   // the stack follows every step
    releaseBy (0, 90);

    EXPECT_EQ (stackNames(), juce::StringArray ({ "blue", "red", "green" }));
    EXPECT_TRUE (panel->isTimerRunning (1000));
    EXPECT_EQ (panel->lowestMovedIndex, 0);
    EXPECT_FALSE (panel->getRows()[0]->layer.isSelected());   // the drag's release selects nothing
    fireTimer (1000);
    EXPECT_EQ (owner.undoSnapshots, snapshots + 1);
    const auto after = render (stack);
    EXPECT_NE (after, before);
    EXPECT_EQ (after, renderFreshCopy());
}

// Timer 100 is not fired here: a press on the grip stands in for the hold. Red starts at y 42, so
// 50 pixels upwards take it past green.
TEST_F (LayerPanelTest, TheGripArmsTheReorderWithoutTheHold)
{
    addLayer (0xff0000, "red");
    addLayer (0x00ff00, "green");
    buildPanel();
    press (row (0), rowGrip);
    dragBy (0, -2);                // a handle hit acts at once
    for (int dy = -10; dy >= -50; dy -= 10)
        dragBy (0, dy);
    releaseBy (0, -50);
    EXPECT_EQ (stackNames(), juce::StringArray ({ "green", "red" }));
}

// Row a starts at 126, three rows of 42 below the top, and c lies two rows above it with b
// between. The drag gathers both: they end side by side, keep their order, and leave b and d
// below.
TEST_F (LayerPanelTest, DraggingOneOfSeveralSelectedRowsMovesThemAsABlock)
{
    addLayer (0xff0000, "a");
    addLayer (0x00ff00, "b");
    addLayer (0x0000ff, "c");
    addLayer (0xffff00, "d");
    buildPanel();
    // Select a and c; drag a (bottom row) to the top.
    panel->selectRow (&row (0), false, false);
    panel->selectRow (&row (2), true, false);
    press (row (0), rowBody);
    fireTimer (100);
    for (int dy = -10; dy >= -130; dy -= 10)
        dragBy (0, dy);
    releaseBy (0, -130);
    EXPECT_EQ (stackNames(), juce::StringArray ({ "b", "d", "a", "c" }));
    EXPECT_EQ (rowNames(), stackNames());
    fireTimer (1000);
    EXPECT_EQ (render (stack), renderFreshCopy());
}

// The selection is c, yet the dragged a must move without it. It starts at y 84 and goes up 50
// pixels, more than one row spacing of 42 and less than two, so it passes b and stops under c.
TEST_F (LayerPanelTest, DraggingAnUnselectedRowMovesItAlone)
{
    addLayer (0xff0000, "a");
    addLayer (0x00ff00, "b");
    addLayer (0x0000ff, "c");
    buildPanel();
    panel->selectRow (&row (2), false, false);
    press (row (0), rowBody);
    fireTimer (100);
    for (int dy = -10; dy >= -50; dy -= 10)
        dragBy (0, dy);
    releaseBy (0, -50);
    EXPECT_EQ (stackNames(), juce::StringArray ({ "b", "a", "c" }));
}

// The first move exceeds the 8 pixel threshold, so a reorder can begin; coming back to the start
// must leave no trace, neither timer 1000 nor a snapshot.
TEST_F (LayerPanelTest, DroppingWhereItStartedRendersNothing)
{
    addLayer (0xff0000, "a");
    addLayer (0x00ff00, "b");
    buildPanel();
    const int snapshots = owner.undoSnapshots;
    press (row (1), rowBody);
    fireTimer (100);
    dragBy (0, 10);
    dragBy (0, 0);
    releaseBy (0, 0);
    EXPECT_EQ (stackNames(), juce::StringArray ({ "a", "b" }));
    EXPECT_FALSE (panel->isTimerRunning (1000));
    EXPECT_EQ (owner.undoSnapshots, snapshots);
}

TEST_F (LayerPanelTest, SubRowsFoldAndMoveWithinTheirStage)
{
    auto* parent = addLayer (0xff0000, "parent");
    for (int i = 0; i < 3; ++i)
    {
        auto* sub = new FlatColourLayer (0x000000);
        sub->name = "fx" + juce::String (i);
        sub->stage = 1;
        parent->addSubLayer (sub);
    }
    buildPanel();
    auto& r = row (0);
    ASSERT_EQ (r.subRows.size(), 3u);
    EXPECT_EQ (r.getTotalHeight(), 41 + 3 * 26);
    EXPECT_TRUE (r.disclosureButton->isVisible());

    // Folding while a sub-row is selected moves the selection to the row.
    panel->selectRow (r.subRows[1], false, false);
    r.controlChanged (r.disclosureButton);
    EXPECT_EQ (r.getTotalHeight(), 41);
    EXPECT_TRUE (parent->isSelected());
    r.controlChanged (r.disclosureButton);
    EXPECT_EQ (r.getTotalHeight(), 119);

    // moveSubRow keeps the sub-layer list in the rows' order.
    r.moveSubRow (0, r.subRows[2]);
    juce::StringArray names;
    for (auto* sub : parent->getSubLayers())
        names.add (sub->getLayerName());
    EXPECT_EQ (names, juce::StringArray ({ "fx2", "fx0", "fx1" }));
}

TEST_F (LayerPanelTest, ASubRowPressedAndDraggedByLessThanFourPixelsStays)
{
    auto* parent = addLayer (0xff0000, "parent");
    for (int i = 0; i < 2; ++i)
    {
        auto* sub = new FlatColourLayer (0x000000);
        sub->name = "fx" + juce::String (i);
        parent->addSubLayer (sub);
    }
    buildPanel();
    auto& r = row (0);
    const int snapshots = owner.undoSnapshots;
    auto* top = r.subRows[1];
    // Sub-rows may still be sliding into place. Cancelling with true puts each at its final
    // position, so the press and the drag distances start from a settled layout.
    for (auto* s : r.subRows)
        r.animator.cancelAnimation (s, true);
    press (*top, { 150, 13 });
    dragTo (pressAt + juce::Point<int> (0, 3));
    releaseBy (0, 3);
    EXPECT_EQ (parent->getSubLayers()[1]->getLayerName(), "fx1");
    EXPECT_EQ (owner.undoSnapshots, snapshots);

    // Dragged down by a row, the top sub-row becomes the first sub-layer.
    press (*top, { 150, 13 });
    // The drag of 30 pixels exceeds one sub-row height of 26. Unlike a drag on a row's body, it
    // needs no hold first, and the snapshot is there right after the release, without timer 1000
    // being fired.
    for (int dy = 5; dy <= 30; dy += 5)
        dragTo (pressAt + juce::Point<int> (0, dy));
    releaseBy (0, 30);
    EXPECT_EQ (parent->getSubLayers()[0]->getLayerName(), "fx1");
    EXPECT_EQ (owner.undoSnapshots, snapshots + 1);
}

// The copy goes directly above its source rather than on top of the stack, and its name gains a
// suffix that tells the two apart.
TEST_F (LayerPanelTest, DuplicatingPutsACopyAboveTheLayer)
{
    addLayer (0xff0000, "red");
    addLayer (0x00ff00, "green");
    buildPanel();
    panel->selectRow (&row (0), false, false);
    panel->duplicateSelection();
    EXPECT_EQ (stackNames(), juce::StringArray ({ "red", "red copy", "green" }));
    EXPECT_EQ (rowNames(), stackNames());
    EXPECT_EQ (render (stack), renderFreshCopy());
}
