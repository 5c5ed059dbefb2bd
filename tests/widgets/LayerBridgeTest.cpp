/*
 * Connects a layer to the widget toolkit and checks both directions of the traffic. The fixture
 * installs the control factory, createControls then builds the layer's page, and firstPage hands
 * it out, so it must be called after createControls. Row descriptions become components on the
 * page, and updateControls carries the layer's values into its sliders. Reports from widgets
 * travel back through the bridge, or straight to the layer as a listener, and are recorded there.
 * The layer owns its pages even while another parent shows them.
 */
#include "WidgetTestSupport.h"

#include "layers/Layer.h"

#include "widgets/bridge/SxLayerControlBridge.h"
#include "widgets/bridge/SxTabPage.h"
#include "widgets/bridge/SxWidgetFactory.h"
#include "widgets/base/SxUIComponent.h"
#include "widgets/buttons/SxComboBox.h"
#include "widgets/buttons/SxLabelComboBox.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/panels/SxCheckbox.h"
#include "widgets/sliders/SxSlider.h"

namespace
{
struct RecordingLayer : Layer
{
    std::unique_ptr<Layer> createInstance() const override { return std::make_unique<RecordingLayer>(); }
    // Records the report first and then passes it to Layer, so the base handling still runs. The
    // two handlers below record without passing on.
    void controlChanged (juce::Component* c) override     { changes.push_back (c); Layer::controlChanged (c); }
    void segmentChanged (int index, juce::Component*) override { segments.push_back (index); }
    void imageListItemSelected (juce::Component*, int index) override { pictures.push_back (index); }

    std::vector<juce::Component*> changes;
    std::vector<int> segments, pictures;
    // Sliders are bound to the address of this field, so it has to outlive them; the fixture
    // destroys the controls before the layer goes.
    float depth = 0.2f;
};

class LayerBridgeTest : public ::testing::Test
{
protected:
    LayerBridgeTest()           { installWidgetControlFactory(); }
    // The controls go first, while the layer, the host and the factory are all still there; only
    // then is the factory taken away.
    ~LayerBridgeTest() override { layer.destroyControls(); setLayerControlFactory (nullptr); }

    // Uses EXPECT because the ASSERT macros return without a value and so do not compile in a
    // function that returns a reference.
    SxTabPage& firstPage()
    {
        auto pages = layer.getTabPages();
        EXPECT_EQ (pages.size(), 1u);
        auto* page = dynamic_cast<SxTabPage*> (pages.front());
        EXPECT_NE (page, nullptr);
        return *page;
    }

    FakeWidgetHost host;
    RecordingLayer layer;
};
} // namespace

TEST_F (LayerBridgeTest, PagesComeFromTheToolkitAndUpdateControlsReloadsBoundSliders)
{
    layer.createControls();
    auto& page = firstPage();
    EXPECT_EQ (page.getComponentID(), "0");
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 0, 256, 1000));
    EXPECT_TRUE (page.isVisible());
    EXPECT_NE (dynamic_cast<SxUIComponent*> (layer.getPanel()), nullptr);

    auto* onPage = new SxSlider ("depthSlider", nullptr);
    onPage->setBounds (0, 0, 205, 45);
    onPage->setValuePointer (&layer.depth);
    page.addAndMakeVisible (onPage);

    SxSlider elsewhere ("alsoDepth", nullptr);
    elsewhere.setValuePointer (&layer.depth);
    // This slider sits on no page, so the list of bound controls is the way for updateControls to
    // find it. The other slider is reached through the page it was added to.
    layer.getBoundControls().push_back (&elsewhere);

    // Writing the field does not move a slider by itself; both follow once updateControls reloads
    // them.
    layer.depth = 0.7f;
    layer.updateControls();
    EXPECT_NEAR (onPage->slider->getValue(), 0.7, 1e-6);
    EXPECT_NEAR (elsewhere.slider->getValue(), 0.7, 1e-6);
    pumpMessages();
    EXPECT_TRUE (layer.changes.empty());     // reloading never notifies
}

TEST_F (LayerBridgeTest, WidgetReportsReachTheLayersHandlers)
{
    layer.createControls();
    auto& page = firstPage();
    // The checkbox and the combo box get the bridge as their callback, while the slider further
    // down has the layer itself as its listener.
    SxLayerControlBridge bridge (layer);

    auto* box = new SxCheckbox ("invert", "Invert", &bridge);
    page.addAndMakeVisible (box);
    // triggerClick posts the click as a message, so nothing is reported until the messages are
    // pumped.
    box->imageButton->triggerClick();
    pumpMessages();
    ASSERT_EQ (layer.changes.size(), 1u);
    // A checkbox reports itself and not its inner image button, whereas the labelled combo box
    // below reports its inner comboBox. A handler comparing pointers has to know which one
    // arrives.
    EXPECT_EQ (layer.changes[0], box);

    auto* combo = new SxLabelComboBox ("style", "Style", &bridge, 0);
    page.addAndMakeVisible (combo);
    combo->addItem ("One", 1);
    combo->selectItem (1);
    ASSERT_EQ (layer.changes.size(), 2u);
    EXPECT_EQ (layer.changes[1], combo->comboBox);

    auto* slider = new SxSlider ("depth", nullptr);
    slider->addListener (&layer);
    page.addAndMakeVisible (slider);
    // The synchronous notification reaches the layer before setValue returns, so no pumping is
    // needed here.
    slider->slider->setValue (0.9, juce::sendNotificationSync);
    ASSERT_EQ (layer.changes.size(), 3u);
    EXPECT_EQ (layer.changes[2], slider->slider);

    bridge.segmentChanged (2, nullptr);
    bridge.imageListItemSelected (nullptr, 5);
    EXPECT_EQ (layer.segments, std::vector<int> { 2 });
    EXPECT_EQ (layer.pictures, std::vector<int> { 5 });
}

TEST_F (LayerBridgeTest, APageInAToolkitParentIsDeletedOnceByTheLayer)
{
    layer.createControls();
    // A SafePointer turns null when its component is deleted, which lets the test tell a deleted
    // page from one that was merely detached.
    juce::Component::SafePointer<juce::Component> page (&firstPage());
    {
        // The holder is destroyed at the closing brace with the page still among its children.
        SxComponent tabHolder ("holder");
        tabHolder.addAndMakeVisible (page.getComponent());
    }
    ASSERT_NE (page.getComponent(), nullptr);          // the holder only detached it
    EXPECT_EQ (page->getParentComponent(), nullptr);

    // This parent outlives the page, so its child list can be checked after the layer has deleted
    // the page.
    SxComponent second ("second");
    second.addAndMakeVisible (page.getComponent());
    layer.destroyControls();                             // deleted by its owner, and detached
    EXPECT_EQ (page.getComponent(), nullptr);
    EXPECT_EQ (second.getNumChildComponents(), 0);
}

TEST_F (LayerBridgeTest, AColumnRowKeepsItsBoundsAndShowsItsHoldersInPlace)
{
    layer.createControls();
    auto& page = firstPage();
    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
    page.addRow (Row::single (Spec::slider ("above", "Above", layer.depth)), layer);
    // A column holding two holders, the first holding a third.
    auto first = Row::holder ("first", 0, { Spec::caption ("firstCaption", "First").at ("0, 0, left + 50, top + 20") });
    // The four parts of a placement are left, top, right and bottom, so "2, 3, left + 40, top +
    // 12" is 40 wide and 12 high. The inner holder has to be added before the column is built from
    // first.
    first.holders.push_back (Row::holder ("inner", 0, { Spec::caption ("innerCaption", "Inner").at ("2, 3, left + 40, top + 12") })
                                 .at ("5, 30, parent.width - 5, top + 40"));
    auto* column = page.addRow (Row::columnOf ("column", "0, 0, left + 150, top + 120",
                                               { Spec::caption ("columnCaption", "Column").at ("0, 0, left + parent.width, top + 20") },
                                               { first.at ("0, 25, left + parent.width, top + 80"),
                                                 Row::holder ("second", 0, {}).at ("10, 25, left + 100, top + 90") }),
                                layer);
    page.addRow (Row::single (Spec::slider ("below", "Below", layer.depth)), layer);
    ASSERT_NE (column, nullptr);
    page.finishLayout();

    // The column keeps its size; the page sets only its top, and the next row follows it.
    auto* below = page.findControl ("below");
    ASSERT_NE (below, nullptr);
    EXPECT_EQ (column->getWidth(), 150);
    EXPECT_EQ (column->getHeight(), 120);
    // The column's own height of 120 decides where the next row starts, whatever its holders
    // cover.
    EXPECT_EQ (below->getY(), column->getBottom() + page.controller->rowGap);
    // Holders are not rows of the page: they are missing from this list although findControl finds
    // them.
    EXPECT_EQ (page.getRowIds(), juce::StringArray ({ "above", "column", "below" }));

    // Holders inside it are placed by their bounds and found by ID with their controls.
    auto* firstHolder = page.findControl ("first");
    auto* second = page.findControl ("second");
    auto* inner = page.findControl ("inner");
    ASSERT_TRUE (firstHolder != nullptr && second != nullptr && inner != nullptr);
    EXPECT_EQ (firstHolder->getParentComponent(), column);
    EXPECT_EQ (firstHolder->getBounds(), juce::Rectangle<int> (0, 25, 150, 80));
    EXPECT_EQ (second->getBounds(), juce::Rectangle<int> (10, 25, 100, 90));
    EXPECT_EQ (inner->getParentComponent(), firstHolder);
    // Worked out against the first holder, which is 150 wide: the right edge is 150 - 5 = 145, so
    // the width is 145 - 5 = 140.
    EXPECT_EQ (inner->getBounds(), juce::Rectangle<int> (5, 30, 140, 40));
    for (auto [id, parent] : { std::pair<const char*, juce::Component*> { "firstCaption", firstHolder },
                               { "innerCaption", inner }, { "columnCaption", column } })
    {
        // Adds the caption's ID to a failure message, since the three pass through the same
        // checks.
        SCOPED_TRACE (id);
        ASSERT_NE (page.findControl (id), nullptr);
        EXPECT_EQ (page.findControl (id)->getParentComponent(), parent);
    }

    // Hiding a holder is queued like a row's; it vanishes in place at the next layout.
    page.setRowShown ("first", false);
    // isRowShown answers with the queued wish, while the component itself is still visible until a
    // layout applies it.
    EXPECT_FALSE (page.isRowShown ("first"));
    EXPECT_TRUE (firstHolder->isVisible());
    // Drops the wish before any layout has run, so isRowShown goes back to the holder's real
    // state.
    page.clearPendingVisibility();
    EXPECT_TRUE (page.isRowShown ("first"));

    const auto columnBounds = column->getBounds();
    const auto belowBounds = below->getBounds();
    page.setRowShown ("first", false);
    page.layoutRows (true);
    EXPECT_FALSE (firstHolder->isVisible());
    EXPECT_FALSE (page.isRowShown ("first"));
    EXPECT_TRUE (page.isRowShown ("second"));
    EXPECT_TRUE (page.isRowShown ("column"));
    // Hiding a holder frees no space: the column stays 120 high, and the row below does not move.
    EXPECT_EQ (column->getBounds(), columnBounds);
    EXPECT_EQ (below->getBounds(), belowBounds);

    page.setRowShown ("first", true);
    page.layoutRows (true);
    EXPECT_TRUE (firstHolder->isVisible());
    EXPECT_TRUE (page.isRowShown ("first"));
}

// A layer that reuses a row of its base gives the row's slider its own help text,
// which the slider shows in place of the one it was built with.
TEST_F (LayerBridgeTest, ASliderRowTakesANewHelpTextFromThePage)
{
    layer.createControls();
    auto& page = firstPage();
    page.addRow (LayerControlRow::single (LayerControlSpec::slider ("depthSlider", "Depth", layer.depth, "As built")), layer);
    // findControl returns a plain component, so the cast is needed to reach the inner slider,
    // which is where the tooltip is kept.
    auto* row = dynamic_cast<SxSlider*> (page.findControl ("depthSlider"));
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->slider->getTooltip(), "As built");

    page.setControlTooltip ("depthSlider", "Its own");
    EXPECT_EQ (row->slider->getTooltip(), "Its own");
    page.setControlTooltip ("noSuchSlider", "Nowhere");   // ignored
}
