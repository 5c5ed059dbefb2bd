// The fun-stuff placement tool on a canvas view: where its buttons sit for the
// buttons an item enables and the room its top edge gives, a table of drags that
// move, scale, turn and resize an item (with the reports the owner hears), clicks
// against drags, the clone, close and lock buttons, picking among overlapping and
// locked items, and the overlay drawn over placed pictures (a screenshot).

#include "FunStuffFixture.h"

#include "optional/ui/placeditems/SxFunStuffPlacementTool.h"

#include <cmath>

namespace
{
    struct Report
    {
        SxFunItem* item;
        SxPlacement before;
        PixelRect region;
        bool isFinal;
    };

    /** The owner of the items: it keeps them (clones the tool appends included) and
        records what the tool tells it. */
    struct ItemOwner : SxFunStuffPlacementToolCallback
    {
        ~ItemOwner() override
        {
            for (auto* item : list)
                delete item;
        }
        SxFunItem* add (std::unique_ptr<SxFunItem> item)
        {
            list.push_back (item.release());
            return list.back();
        }

        void placementChanged (SxFunStuffPlacementTool*, SxFunItem* item, const SxPlacement& before, const PixelRect& region,
                               bool isFinal) override
        {
            reports.push_back ({ item, before, region, isFinal });
        }
        std::vector<SxFunItem*>& getItems (SxFunStuffPlacementTool*) override { return list; }
        void closeRequested (SxFunItem* item) override                      { closed.push_back (item); }
        void selectionChanged (SxFunStuffPlacementTool*, SxFunItem* item) override { selections.push_back (item); }
        void resetRequested (SxFunItem* item) override                      { resets.push_back (item); }
        bool shouldRenderWhileDragging() override                           { return true; }
        void paintOverlay (SxFunStuffPlacementTool*, juce::Graphics&, GenericAppDocument*) override { ++overlays; }

        int count (bool isFinal) const
        {
            int n = 0;
            for (const auto& r : reports)
                n += r.isFinal == isFinal ? 1 : 0;
            return n;
        }

        std::vector<SxFunItem*> list;
        std::vector<Report> reports;
        std::vector<SxFunItem*> closed, selections, resets;
        int overlays = 0;
    };

    /** An item that counts the clicks the tool passes on. */
    struct ClickedItem : SxFunItem
    {
        std::unique_ptr<SxFunItem> createInstance() const override { return std::make_unique<ClickedItem>(); }
        void itemClicked (const juce::MouseEvent&) override        { ++clicks; }
        int clicks = 0;
    };

    /** The tool with its render requests recorded. */
    struct RecordingTool : SxFunStuffPlacementTool
    {
        RecordingTool() : SxFunStuffPlacementTool ("funStuffTool", {}, {}, {}) {}
        void requestRender (const PixelRect& region, bool interactive) override { renders.push_back ({ region, interactive }); }
        std::vector<std::pair<PixelRect, bool>> renders;
    };

    class FunStuffTool : public FunStuffFixture
    {
    protected:
        void SetUp() override
        {
            FunStuffFixture::SetUp();
            tool.funCallback = &owner;
        }
        void TearDown() override
        {
            view.setTool (nullptr);
            FunStuffFixture::TearDown();
        }
        void makeCurrent()
        {
            view.setTool (&tool);
            tool.setSelected (true);
        }
        juce::Point<float> viewOf (const StrokePoint& p) { return view.imageToViewPoint ({ p.x, p.y }); }
        /** The image point under a button of the item. */
        juce::Point<float> buttonAt (SxFunItem* item, int kind)
        {
            return imageAt (tool.buttonPosition (item, SxFunStuffPlacementTool::kButtonSpacing, kind));
        }

        ItemOwner owner;
        RecordingTool tool;
    };
}

TEST_F (FunStuffTool, ButtonsSitAlongTheTopEdgeAsTheItemAsks)
{
    makeCurrent();
    const float zoom = view.getScale();
    struct Case
    {
        const char* what;
        float viewWidth;
        bool edit, clone;
        float close, editOrLock, cloneAt;    // offsets along the top edge from its middle, view pixels
    };
    const Case cases[] = {
        { "close and clone, 120 wide: side by side", 120.0f, false, true, -17.0f, -17.0f, 17.0f },
        { "close and clone, 100 wide: close in the middle", 100.0f, false, true, 0.0f, -17.0f, 17.0f },
        { "close and edit, 120 wide", 120.0f, true, false, 17.0f, -17.0f, 17.0f },
        { "close, edit and clone: a row of three", 140.0f, true, true, 0.0f, -34.0f, 34.0f },
        { "close alone", 140.0f, false, false, 0.0f, -17.0f, 17.0f },
    };
    for (double turn : { 0.0, 0.6 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + " turned " + juce::String (turn));
            auto item = makeItem (400, 300, c.viewWidth / zoom, 80.0f / zoom, turn);
            item->showEditButton = c.edit;
            item->showCloneButton = c.clone;
            const auto v0 = viewOf (item->c0), v1 = viewOf (item->c1), v2 = viewOf (item->c2), v3 = viewOf (item->c3);
            const auto middle = (v0 + v2) / 2.0f, along = (v2 - v0) / v0.getDistanceFrom (v2);
            EXPECT_EQ (tool.hasRoomForButtons (item.get()), c.viewWidth >= 110.0f);
            const auto expect = [&] (int kind, float offset)
            {
                const auto at = tool.buttonPosition (item.get(), 34.0f, kind), want = middle + along * offset;
                EXPECT_NEAR (at.x, want.x, 1e-3f) << "kind " << kind;
                EXPECT_NEAR (at.y, want.y, 1e-3f) << "kind " << kind;
            };
            expect (0, c.close);
            expect (1, c.editOrLock);
            expect (2, c.cloneAt);
            const auto reset = tool.buttonPosition (item.get(), 34.0f, 4);
            EXPECT_NEAR (reset.x, ((v1 + v3) / 2.0f).x, 1e-3f);
            EXPECT_NEAR (reset.y, ((v1 + v3) / 2.0f).y, 1e-3f);
        }
}

TEST_F (FunStuffTool, DragsMoveScaleAndTurnTheSelectedItem)
{
    const float zoom = view.getScale();
    const float minimum = 3.0f * (float) (int) (15.0f / zoom);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
    struct Case
    {
        const char* what;
        std::vector<juce::Point<float>> path;   // image points; item centre (400, 300), 200 x 100
        juce::ModifierKeys mods;
        bool cornersScaleAndTurn, locked;
        float cx, cy, w, h;
        double orientation;
    };
    const double quarter = juce::MathConstants<double>::halfPi;
    const Case cases[] = {
        { "move by the drag", { { 420, 310 }, { 440, 320 }, { 470, 340 } }, {}, true, false, 450, 330, 200, 100, 0.0 },
        { "a move past the left border keeps the last centre", { { 420, 310 }, { 320, 310 }, { -60, 310 } }, {}, true, false, 300, 300, 200, 100, 0.0 },
        { "a corner drawn out along its diagonal doubles the size", { { 500, 350 }, { 600, 400 } }, {}, true, false, 400, 300, 400, 200, 0.0 },
        { "a corner carried a quarter turn turns the item", { { 500, 350 }, { 350, 400 } }, {}, true, false, 400, 300, 200, 100, -quarter },
        { "Shift scales without turning", { { 500, 350 }, { 300, 500 } }, shift, true, false, 400, 300, 400, 200, 0.0 },
        { "shrinking stops at three reaches", { { 500, 350 }, { 450, 325 }, { 410, 305 }, { 402, 301 } }, {}, true, false, 400, 300, 100, 50, 0.0 },
        { "growing is not limited", { { 500, 350 }, { 1400, 800 } }, {}, true, false, 400, 300, 2000, 1000, 0.0 },
        { "a locked item stays", { { 420, 310 }, { 470, 340 } }, {}, true, true, 400, 300, 200, 100, 0.0 },
        { "without corner turning a corner resizes against the opposite one", { { 500, 350 }, { 550, 400 } }, {}, false, false, 425, 325, 250, 150, 0.0 },
    };
    ASSERT_LT (minimum, 100.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        owner.reports.clear();
        for (auto* item : owner.list)
            delete item;
        owner.list.clear();
        auto* item = owner.add (makeItem (400, 300, 200, 100));
        item->locked = c.locked;
        item->isSelected = true;
        tool.cornerScalesAndRotates = c.cornersScaleAndTurn;
        makeCurrent();
        tool.renders.clear();
        drag (c.path, c.mods);

        EXPECT_NEAR (item->center.x, c.cx, 0.01f);
        EXPECT_NEAR (item->center.y, c.cy, 0.01f);
        EXPECT_NEAR (item->scale.x, c.w, 0.05f);
        EXPECT_NEAR (item->scale.y, c.h, 0.05f);
        EXPECT_NEAR (item->orientation, c.orientation, 1e-4);
        if (c.locked)
        {
            EXPECT_TRUE (owner.reports.empty());
            continue;
        }
        // One live report per drag step, one final report with the placement at the press.
        EXPECT_EQ (owner.count (false), (int) c.path.size() - 1);
        ASSERT_EQ (owner.count (true), 1);
        EXPECT_EQ (owner.reports.back().before.center.x, 400.0f);
        EXPECT_EQ (owner.reports.back().before.scale.x, 200.0f);
        // The press, every step and the release asked for a render; the steps urgently.
        ASSERT_EQ (tool.renders.size(), c.path.size() + 1);
        EXPECT_TRUE (tool.renders.front().second);
        EXPECT_FALSE (tool.renders.back().second);
    }
}

TEST_F (FunStuffTool, ClicksButtonsAndPicking)
{
    auto* back = owner.add (makeItem<ClickedItem> (300, 300, 240, 160));
    auto* front = owner.add (makeItem<ClickedItem> (380, 320, 240, 160));
    makeCurrent();
    // Switched on with nothing selected, the tool selects the first item.
    ASSERT_FALSE (owner.selections.empty());
    EXPECT_EQ (owner.selections.back(), back);
    EXPECT_TRUE (back->isSelected);

    // A click on the overlap of two unlocked items (neither selected) picks the later one.
    back->isSelected = false;
    click ({ 340, 310 });
    EXPECT_TRUE (front->isSelected);
    EXPECT_FALSE (back->isSelected);
    EXPECT_EQ (owner.selections.back(), front);
    EXPECT_EQ (static_cast<ClickedItem*> (front)->clicks, 0);   // a press that selects is no click on the item

    // Now selected: a click passes on to the item; a drag does not.
    click ({ 400, 330 });
    EXPECT_EQ (static_cast<ClickedItem*> (front)->clicks, 1);
    drag ({ { 400, 330 }, { 430, 360 } });
    EXPECT_EQ (static_cast<ClickedItem*> (front)->clicks, 1);
    EXPECT_EQ (front->center.x, 410.0f);

    // The clone button makes a selected copy 30 pixels right and down at the end of the list.
    front->showCloneButton = true;
    const int undo = host.main.undoSnapshots;
    click (buttonAt (front, 2));
    ASSERT_EQ (owner.list.size(), 3u);
    auto* clone = owner.list.back();
    EXPECT_NE (clone, front);
    EXPECT_TRUE (clone->isSelected);
    EXPECT_FALSE (front->isSelected);
    EXPECT_EQ (clone->center.x, front->center.x + 30.0f);
    EXPECT_EQ (clone->center.y, front->center.y + 30.0f);
    EXPECT_EQ (clone->scale.x, front->scale.x);
    EXPECT_NE (clone->getImage(), front->getImage());
    EXPECT_EQ (owner.selections.back(), clone);
    ASSERT_FALSE (owner.reports.empty());
    EXPECT_TRUE (owner.reports.back().isFinal);
    EXPECT_EQ (owner.reports.back().item, clone);
    EXPECT_EQ (host.main.undoSnapshots, undo + 1);

    // Lock: the lock button toggles; a locked item is still selected by a click but
    // not moved; its close button still works.
    clone->showLockButton = true;
    click (buttonAt (clone, 1));
    EXPECT_TRUE (clone->locked);
    const float x = clone->center.x;
    drag ({ { x, clone->center.y }, { x + 40.0f, clone->center.y } });
    EXPECT_EQ (clone->center.x, x);
    EXPECT_TRUE (front->isSelected);     // the press fell through to the unlocked item under it
    tool.selectItem (clone);
    click (buttonAt (clone, 0));
    ASSERT_EQ (owner.closed.size(), 1u);
    EXPECT_EQ (owner.closed.front(), clone);

    // Reset: a locked item's reset does nothing, an unlocked one's asks the owner.
    clone->showResetButton = true;
    click (buttonAt (clone, 4));
    EXPECT_TRUE (owner.resets.empty());
    clone->locked = false;
    click (buttonAt (clone, 4));
    ASSERT_EQ (owner.resets.size(), 1u);

    // A press on empty canvas deselects everything.
    click ({ 40, 560 });
    for (auto* item : owner.list)
        EXPECT_FALSE (item->isSelected);
    EXPECT_EQ (owner.selections.back(), nullptr);
}

TEST_F (FunStuffTool, OverlayOverPlacedPictures)
{
    auto* star = owner.add (makeItem (230, 200, 180, 180, -0.3));
    auto* bubble = owner.add (makeItem (520, 260, 300, 210, 0.15, "speech_bubble"));
    auto* locked = owner.add (makeItem (620, 470, 120, 120, 0.5));
    locked->locked = true;
    bubble->showEditButton = bubble->showCloneButton = bubble->showResetButton = true;
    bubble->isSelected = true;
    SxRef<SxImageRgbaBytes> shown = composeItems (*picture, owner.list);
    view.setDisplayImage (shown.get());
    makeCurrent();
    juce::ignoreUnused (star);
    const auto shot = host.screenshot ("fun_stuff_placement_tool");
    EXPECT_GT (owner.overlays, 0);

    // The selected item's corner discs and its buttons are drawn where they belong.
    const auto corner = viewOf (bubble->c2);
    EXPECT_EQ (shot.getPixelAt ((int) corner.x, (int) corner.y).getBrightness() > 0.9f, true);
    const auto close = tool.buttonPosition (bubble, 34.0f, 0);
    const auto closePixel = shot.getPixelAt ((int) close.x, (int) close.y - 6);
    EXPECT_LT (closePixel.getBrightness(), 0.95f);    // the dark close disc, not the bubble's white
}
