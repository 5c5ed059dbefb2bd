// The tool strip's layout over the stack's selection: shared tools first, then the
// selected layer's, the divider and the options container after them; the current
// tool kept or picked; disabling covers the strip.

#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "layers/LayerTool.h"
#include "widgets/tabs/SxToolTabController.h"

#include <gtest/gtest.h>

namespace
{
    class FakeTool : public LayerTool
    {
    public:
        explicit FakeTool (const juce::String& name) : button (name), options (name + "Options") {}
        bool isSelected() const override                        { return selected; }
        juce::String getToolName() const override               { return button.getName(); }
        juce::Component* getToolButton() override               { return &button; }
        juce::Component* getOptionsPanel() override             { return &options; }
        void setSelectionListeners (SxToolCallback* p, SxToolCallback*) override { listener = p; }

        juce::Component button, options;
        SxToolCallback* listener = nullptr;
        bool selected = false;
    };

    /** Makes the asked tool the only selected one and tells its listener, as the main component does. */
    class Owner : public LayerCallback
    {
    public:
        void repaintCanvas() override {}
        void pushUndoState() override {}
        void selectTool (LayerTool* tool) override
        {
            if (tool == current)
                return;
            if (auto* old = dynamic_cast<FakeTool*> (current))
            {
                old->selected = false;
                if (old->listener != nullptr)
                    old->listener->toolSelectionChanged (old, false);
            }
            current = tool;
            if (auto* now = dynamic_cast<FakeTool*> (tool))
            {
                now->selected = true;
                if (now->listener != nullptr)
                    now->listener->toolSelectionChanged (now, true);
            }
        }
        LayerTool* current = nullptr;
    };

    class ToolStripLayoutTest : public ::testing::Test
    {
    protected:
        juce::ScopedJuceInitialiser_GUI gui;
    };
}

TEST_F (ToolStripLayoutTest, ToolsDividerAndOptionsFollowEachOther)
{
    LayerManager stack;
    Owner owner;
    auto* layer = new Layer();
    stack.addLayer (new Layer());   // the base
    stack.addLayer (layer);
    FakeTool pan ("pan"), zoom ("zoom");
    auto* a = new FakeTool ("a");
    auto* b = new FakeTool ("b");
    auto* c = new FakeTool ("c");
    for (auto* t : { a, b, c })
        layer->addTool (t, false);
    layer->activateTool (b);

    SxToolTabController strip (&stack, &owner);
    strip.setBounds (0, 0, 800, 30);
    strip.setSharedTools ({ &pan, &zoom });

    // Nothing selected: the shared tools only; divider at 81, options at 101.
    strip.rebuild (true, true);
    ASSERT_EQ (strip.getShownTools().size(), 2u);
    auto* divider = strip.getChildComponent (2);
    ASSERT_NE (divider, nullptr);
    EXPECT_EQ (divider->getX(), 81);
    EXPECT_EQ (strip.getToolOptionsContainer()->getX(), 101);

    // One layer selected: its three tools follow; divider at 198, options at 218; the
    // layer's active tool becomes current and its options show.
    stack.selectLayer (layer, true);
    strip.rebuild (true, true);
    ASSERT_EQ (strip.getShownTools().size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (strip.getShownTools()[i]->getToolButton()->getBounds(), juce::Rectangle<int> ((int) i * 39, 3, 24, 24));
    EXPECT_EQ (strip.getChildComponent (5)->getX(), 198);
    EXPECT_EQ (strip.getToolOptionsContainer()->getX(), 218);
    EXPECT_EQ (strip.getCurrentTool(), b);
    EXPECT_EQ (owner.current, b);
    EXPECT_EQ (b->options.getParentComponent(), strip.getToolOptionsContainer());

    // Selecting another layer tool swaps the options but keeps the strip's current tool;
    // a shared tool becomes current.
    owner.selectTool (a);
    EXPECT_EQ (a->options.getParentComponent(), strip.getToolOptionsContainer());
    EXPECT_EQ (b->options.getParentComponent(), nullptr);
    EXPECT_EQ (strip.getCurrentTool(), b);
    owner.selectTool (&zoom);
    EXPECT_EQ (strip.getCurrentTool(), &zoom);

    // Without layer tools the layer's buttons leave the strip.
    strip.rebuild (false, false);
    EXPECT_EQ (strip.getShownTools().size(), 2u);
    EXPECT_FALSE (strip.isParentOf (&a->button));
    EXPECT_FALSE (strip.getToolOptionsContainer()->isVisible());

    // Disabled, a blocking component covers the strip; enabled again, it is gone.
    strip.sxSetEnabled (false);
    ASSERT_GT (strip.getNumChildComponents(), 0);
    juce::Component* top = strip.getChildComponent (strip.getNumChildComponents() - 1);
    EXPECT_EQ (top->getName(), "blockingComponent");
    EXPECT_EQ (top->getBounds(), strip.getLocalBounds());
    strip.sxSetEnabled (true);
    for (auto* child : strip.getChildren())
        EXPECT_NE (child->getName(), "blockingComponent");

    owner.selectTool (nullptr);
    stack.clearLayers (true, true);
}
