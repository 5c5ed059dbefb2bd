#include "WidgetTestSupport.h"

#include "layers/Layer.h"

#include "widgets/bridge/SxLayerControlBridge.h"
#include "widgets/bridge/SxTabPage.h"
#include "widgets/bridge/SxWidgetFactory.h"
#include "widgets/base/SxUIComponent.h"
#include "widgets/buttons/SxComboBox.h"
#include "widgets/buttons/SxLabelComboBox.h"
#include "widgets/panels/SxCheckbox.h"
#include "widgets/sliders/SxSlider.h"

namespace
{
struct RecordingLayer : Layer
{
    std::unique_ptr<Layer> createInstance() const override { return std::make_unique<RecordingLayer>(); }
    void controlChanged (juce::Component* c) override     { changes.push_back (c); Layer::controlChanged (c); }
    void segmentChanged (int index, juce::Component*) override { segments.push_back (index); }
    void imageListItemSelected (juce::Component*, int index) override { pictures.push_back (index); }

    std::vector<juce::Component*> changes;
    std::vector<int> segments, pictures;
    float depth = 0.2f;
};

class LayerBridgeTest : public ::testing::Test
{
protected:
    LayerBridgeTest()           { installWidgetControlFactory(); }
    ~LayerBridgeTest() override { layer.destroyControls(); setLayerControlFactory (nullptr); }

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
    layer.getBoundControls().push_back (&elsewhere);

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
    SxLayerControlBridge bridge (layer);

    auto* box = new SxCheckbox ("invert", "Invert", &bridge);
    page.addAndMakeVisible (box);
    box->imageButton->triggerClick();
    pumpMessages();
    ASSERT_EQ (layer.changes.size(), 1u);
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
    juce::Component::SafePointer<juce::Component> page (&firstPage());
    {
        SxComponent tabHolder ("holder");
        tabHolder.addAndMakeVisible (page.getComponent());
    }
    ASSERT_NE (page.getComponent(), nullptr);          // the holder only detached it
    EXPECT_EQ (page->getParentComponent(), nullptr);

    SxComponent second ("second");
    second.addAndMakeVisible (page.getComponent());
    layer.destroyControls();                             // deleted by its owner, and detached
    EXPECT_EQ (page.getComponent(), nullptr);
    EXPECT_EQ (second.getNumChildComponents(), 0);
}
