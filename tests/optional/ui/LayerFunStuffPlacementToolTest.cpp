// The layered fun-stuff placement tool over a small stack whose layers hold items,
// with the real layer panel behind it: items and selection follow the panel,
// Ctrl+click adds a layer, a marquee selects exactly the touched layers, a group
// moves, scales and turns inside its frame, Shift locks a move to one axis, the top
// edge of a free-form item stops at 50 pixels, arrow nudges step 1 then 5 pixels
// with one final report after the keys go up, hidden layers' items are neither
// picked nor hovered, and Delete removes the selected items' layers.

#include "FunStuffFixture.h"

#include "app/shell/document/StaticImageLayer.h"
#include "layers/Layer.h"
#include "layers/LayerControls.h"
#include "layers/LayerManager.h"
#include "layers/LayerManagerCallback.h"
#include "optional/ui/placeditems/SxLayerFunStuffPlacementTool.h"
#include "panels/layers/LayerController.h"
#include "panels/layers/PanelRowFactory.h"

#include <cmath>

namespace
{
    struct Report
    {
        SxFunItem* item;
        SxPlacement before;
        bool isFinal;
    };

    /** A layer that holds placed items and hears the tool as their owner. */
    class ItemLayer : public Layer,
                      public SxFunStuffPlacementToolCallback
    {
    public:
        ~ItemLayer() override
        {
            for (auto* item : items)
                delete item;
        }
        std::unique_ptr<Layer> createInstance() const override { return std::make_unique<ItemLayer>(); }
        juce::String getDisplayName() const override           { return "Items"; }

        void placementChanged (SxFunStuffPlacementTool*, SxFunItem* item, const SxPlacement& before, const PixelRect&,
                               bool isFinal) override
        {
            reports->push_back ({ item, before, isFinal });
        }
        std::vector<SxFunItem*>& getItems (SxFunStuffPlacementTool*) override { return items; }
        void closeRequested (SxFunItem*) override {}
        void selectionChanged (SxFunStuffPlacementTool*, SxFunItem*) override {}
        void resetRequested (SxFunItem* item) override                        { resets.push_back (item); }
        bool shouldRenderWhileDragging() override                             { return true; }
        void paintOverlay (SxFunStuffPlacementTool*, juce::Graphics&, GenericAppDocument*) override {}

        std::vector<SxFunItem*> items;
        std::vector<Report>* reports = nullptr;
        std::vector<SxFunItem*> resets;
    };

    struct StackOwner : LayerManagerCallback
    {
        void renderNeeded (bool, const PixelRect*) override {}
    };

    struct PanelDelegate : LayerControllerDelegate
    {
        Layer* createLayerFromPrototype (Layer* prototype) override { return prototype->createInstance().release(); }
        void rebuildLayerPages (Layer*) override {}
        void fillAddLayerMenu (SxPopoverComboBox*) override {}
        void addLayerFromMenu (SxPopoverComboBox*, int) override {}
        void openSaveLayerPresetDialog() override {}
    };

    struct RecordingTool : SxLayerFunStuffPlacementTool
    {
        RecordingTool() : SxLayerFunStuffPlacementTool ("layerFunStuffTool", {}, {}, {}) {}
        void requestRender (const PixelRect& region, bool interactive) override { renders.push_back ({ region, interactive }); }
        std::vector<std::pair<PixelRect, bool>> renders;
    };

    class LayerFunStuffTool : public FunStuffFixture
    {
    protected:
        void SetUp() override
        {
            FunStuffFixture::SetUp();
            installPanelRowFactory();
            stack.setCallback (&stackOwner);
            auto base = std::make_unique<StaticImageLayer>();
            base->image = picture.get();
            base->visitOwner (&host.main);
            stack.addLayer (base.release());
            a = addLayer ("A", makeItem (200, 200, 160, 120));
            b = addLayer ("B", makeItem (420, 260, 160, 120));
            c = addLayer ("C", makeItem (620, 420, 120, 120));

            panel = std::make_unique<LayerController>();
            panel->delegate = &delegate;
            panel->layerManager = &stack;
            panel->layerCallback = &host.main;
            panel->maximumLayerCount = 10;
            panel->setSize (300, 400);
            panel->update();
            panel->resized();
            panel->addLayerChangedDelegate (&tool);

            tool.layerManager = &stack;
            tool.layerPanel = panel.get();
            view.setTool (&tool);
            tool.setSelected (true);
            panel->selectRowOfLayer (nullptr, false);
        }

        void TearDown() override
        {
            view.setTool (nullptr);
            panel->removeLayerChangedDelegate (&tool);
            panel.reset();
            stack.clearLayers (true, true);
            setLayerControlFactory (nullptr);
            FunStuffFixture::TearDown();
        }

        SxFunItem* addLayer (const juce::String& name, std::unique_ptr<SxFunItem> item)
        {
            auto layer = std::make_unique<ItemLayer>();
            layer->name = name;
            layer->reports = &reports;
            layer->visitOwner (&host.main);
            layer->items.push_back (item.release());
            auto* raw = layer->items.back();
            layers.push_back (layer.get());
            stack.addLayer (layer.release());
            return raw;
        }

        juce::StringArray selectedNames()
        {
            juce::StringArray names;
            for (auto* layer : stack.getSelectedLayers())
                names.add (layer->getLayerName());
            names.sort (false);
            return names;
        }

        int finals() const
        {
            int n = 0;
            for (const auto& r : reports)
                n += r.isFinal ? 1 : 0;
            return n;
        }

        static juce::ModifierKeys mods (int flags) { return juce::ModifierKeys (flags | juce::ModifierKeys::leftButtonModifier); }

        StackOwner stackOwner;
        PanelDelegate delegate;
        LayerManager stack;
        std::unique_ptr<LayerController> panel;
        RecordingTool tool;
        std::vector<ItemLayer*> layers;
        std::vector<Report> reports;
        SxFunItem *a = nullptr, *b = nullptr, *c = nullptr;
    };
}

TEST_F (LayerFunStuffTool, SelectionFollowsTheLayerPanel)
{
    EXPECT_EQ (tool.getAllItems(), (std::vector<SxFunItem*> { a, b, c }));
    EXPECT_TRUE (tool.getSelectedItems().empty());

    click ({ 420, 260 });
    EXPECT_EQ (selectedNames(), juce::StringArray ("B"));
    EXPECT_EQ (tool.getSelectedItems(), std::vector<SxFunItem*> { b });

    // Ctrl+click adds a layer; the group frame wraps both items.
    click ({ 200, 200 }, mods (juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (selectedNames(), juce::StringArray ("A", "B"));
    const PixelRect both = tool.unionBoundsOf ({ a, b });
    EXPECT_EQ (tool.groupFrame.center.x, (both.left + both.right) / 2.0f);
    EXPECT_EQ (tool.groupFrame.scale.x, (float) (int) (both.right - both.left + 1.0f));

    // A plain click on an item of a selected layer leaves the selection alone.
    click ({ 210, 205 });
    EXPECT_EQ (selectedNames(), juce::StringArray ("A", "B"));

    // Items on a hidden layer are neither picked nor hovered; the press on them
    // hits nothing and starts a marquee that selects nothing.
    layers[2]->setVisible (false);
    click ({ 620, 420 });
    EXPECT_TRUE (selectedNames().isEmpty());
    view.mouseMove (eventAt ({ 620, 420 }, { 620, 420 }, false));
    EXPECT_EQ (tool.hoveredItem, nullptr);
    view.mouseMove (eventAt ({ 420, 260 }, { 420, 260 }, false));
    EXPECT_EQ (tool.hoveredItem, b);

    // Without a panel the tool sees no items.
    tool.layerPanel = nullptr;
    EXPECT_TRUE (tool.getAllItems().empty());
    tool.layerPanel = panel.get();
}

TEST_F (LayerFunStuffTool, MarqueeSelectsExactlyTheTouchedLayers)
{
    click ({ 620, 420 });
    ASSERT_EQ (selectedNames(), juce::StringArray ("C"));
    // Two items on one layer: the layer is taken once.
    layers[0]->items.push_back (makeItem (150, 330, 60, 60).release());
    drag ({ { 20, 20 }, { 200, 200 }, { 450, 340 } });
    EXPECT_EQ (selectedNames(), juce::StringArray ("A", "B"));
    EXPECT_EQ (tool.groupFrame.scale.x, (float) (int) (tool.unionBoundsOf (tool.getSelectedItems()).right
                                                     - tool.unionBoundsOf (tool.getSelectedItems()).left + 1.0f));
}

TEST_F (LayerFunStuffTool, GroupMovesScalesAndTurnsTogether)
{
    click ({ 200, 200 });
    click ({ 420, 260 }, mods (juce::ModifierKeys::ctrlModifier));
    ASSERT_EQ (tool.getSelectedItems().size(), 2u);

    // A press inside the group frame (between the items) moves both.
    drag ({ { 310, 230 }, { 330, 240 }, { 350, 250 } });
    EXPECT_EQ (a->center.x, 240.0f);
    EXPECT_EQ (a->center.y, 220.0f);
    EXPECT_EQ (b->center.x, 460.0f);
    EXPECT_EQ (finals(), 2);

    // A group corner drawn out along the diagonal doubles sizes and distances from the group centre.
    reports.clear();
    const StrokePoint centre = tool.groupFrame.center, corner = tool.groupFrame.c3;
    const float ax = a->center.x - centre.x, ay = a->center.y - centre.y;
    drag ({ { corner.x, corner.y }, { centre.x + 2.0f * (corner.x - centre.x), centre.y + 2.0f * (corner.y - centre.y) } });
    EXPECT_NEAR (a->scale.x, 320.0f, 1.0f);
    EXPECT_NEAR (b->scale.y, 240.0f, 1.0f);
    EXPECT_NEAR (a->center.x - centre.x, 2.0f * ax, 2.0f);
    EXPECT_NEAR (a->center.y - centre.y, 2.0f * ay, 2.0f);
    EXPECT_NEAR (a->orientation, 0.0, 0.02);
    EXPECT_EQ (finals(), 2);
    EXPECT_EQ (reports.back().before.scale.x, 160.0f);   // against the placement at the press
}

TEST_F (LayerFunStuffTool, ShiftLocksAMoveToOneAxis)
{
    click ({ 200, 200 });
    const auto shift = mods (juce::ModifierKeys::shiftModifier);
    view.mouseDown (eventAt ({ 200, 200 }, { 200, 200 }, false, shift));
    view.mouseDrag (eventAt ({ 212, 203 }, { 200, 200 }, true, shift));
    EXPECT_EQ (a->center.x, 212.0f);
    EXPECT_EQ (a->center.y, 200.0f);
    view.mouseDrag (eventAt ({ 230, 260 }, { 200, 200 }, true, shift));   // now mostly down: still horizontal
    EXPECT_EQ (a->center.x, 230.0f);
    EXPECT_EQ (a->center.y, 200.0f);
    view.mouseUp (eventAt ({ 230, 260 }, { 200, 200 }, true, shift));
    EXPECT_EQ (tool.axisLock, 1);                     // horizontal only
}

TEST_F (LayerFunStuffTool, FreeFormTopEdgeStopsAtFifty)
{
    auto* item = addLayer ("D", makeItem (420, 470, 100, 60));
    panel->rebuildRows();
    item->freeFormAspect = true;
    click ({ 420, 470 });
    ASSERT_EQ (tool.getSelectedItems(), std::vector<SxFunItem*> { item });
    const StrokePoint top = item->handlePoint (4);
    drag ({ { top.x, top.y }, { top.x, top.y + 5.0f }, { top.x, top.y + 40.0f } });
    EXPECT_NEAR (item->scale.y, 50.0f, 0.01f);
    EXPECT_EQ (item->scale.x, 100.0f);
    // A corner of the same item still scales evenly.
    const StrokePoint c3 = item->c3;
    drag ({ { c3.x, c3.y }, { item->center.x + 2.0f * (c3.x - item->center.x), item->center.y + 2.0f * (c3.y - item->center.y) } });
    EXPECT_NEAR (item->scale.x, 200.0f, 0.5f);
}

TEST_F (LayerFunStuffTool, ArrowNudgesAndTheirFinalReport)
{
    click ({ 420, 260 });
    reports.clear();
    CanvasViewTool& keys = tool;                       // as the canvas view hands keys on
    const auto right = juce::KeyPress (juce::KeyPress::rightKey);
    for (int i = 0; i < 25; ++i)                       // held down: auto-repeat, no release
        EXPECT_TRUE (keys.keyPressed (right));
    EXPECT_EQ (b->center.x, 420.0f + 20.0f * 1.0f + 5.0f * 5.0f);
    EXPECT_TRUE (reports.empty());
    keys.keyStateChanged (false);                      // released: the final report waits 1000 ms
    EXPECT_TRUE (reports.empty());
    tool.timerCallback (SxPlacementTool::nudgeTimerId);
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_TRUE (reports.front().isFinal);
    EXPECT_EQ (reports.front().before.center.x, 420.0f);

    // Releasing between presses starts again at one-pixel steps.
    for (int i = 0; i < 22; ++i)
    {
        keys.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
        keys.keyStateChanged (false);
    }
    EXPECT_EQ (b->center.y, 260.0f - 22.0f);
    tool.timerCallback (SxPlacementTool::nudgeTimerId);
    EXPECT_EQ (reports.size(), 2u);
}

TEST_F (LayerFunStuffTool, DeleteRemovesTheSelectedItemsLayers)
{
    click ({ 420, 260 });
    CanvasViewTool& keys = tool;
    EXPECT_FALSE (keys.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));   // not consumed
    juce::StringArray names;
    for (auto* layer : stack.getLayers())
        names.add (layer->getLayerName());
    EXPECT_FALSE (names.contains ("B"));
    EXPECT_TRUE (names.contains ("A"));
    EXPECT_EQ (tool.getAllItems(), (std::vector<SxFunItem*> { a, c }));
}

TEST_F (LayerFunStuffTool, OverlayOfAGroupAndAMarquee)
{
    click ({ 200, 200 });
    click ({ 420, 260 }, mods (juce::ModifierKeys::ctrlModifier));
    std::vector<SxFunItem*> all = tool.getAllItems();
    SxRef<SxImageRgbaBytes> shown = composeItems (*picture, all);
    view.setDisplayImage (shown.get());
    tool.showOtherLayerItems = true;
    view.mouseDown (eventAt ({ 560, 330 }, { 560, 330 }, false));
    view.mouseDrag (eventAt ({ 760, 560 }, { 560, 330 }, true));
    view.repaint();
    host.screenshot ("layer_fun_stuff_group_and_marquee");
    view.mouseUp (eventAt ({ 760, 560 }, { 560, 330 }, true));
    EXPECT_EQ (selectedNames(), juce::StringArray ("C"));
}
