#pragma once

// The layer panel on a small stack of flat colour layers over a photo, driven by
// synthetic pointer events, with a stand-in for the application behind it.

#include "app/shell/document/StaticImageLayer.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "layers/SubLayer.h"
#include "panels/layers/LayerController.h"
#include "panels/layers/LayerItem.h"
#include "panels/layers/PanelRowFactory.h"
#include "widgets/scroll/SxScroller.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

/** A layer that lays one flat colour over the image below, at its opacity and
    with its composite mode; it asks for a composite when its row changes it. */
class FlatColourLayer : public SubLayer
{
public:
    explicit FlatColourLayer (uint32_t rgb = 0xff0000, bool modeRow = false) : colour (rgb), modeItem (modeRow)
    {
        opacitySliderShown = true;
    }

    std::unique_ptr<Layer> createInstance() const override { return std::make_unique<FlatColourLayer> (colour, modeItem); }
    juce::String getDisplayName() const override           { return "Flat"; }
    bool usesCompositeModeItem() const override             { return modeItem; }
    bool acceptsBeforeSubLayers() const override            { return true; }
    bool acceptsAfterSubLayers() const override             { return true; }
    int getSubLayerStage() const override                   { return stage; }

    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override
    {
        Layer::saveSettings (set, options);
        set.setInt ("flatColour", (int) colour);
    }
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override
    {
        Layer::loadSettings (set, options);
        colour = (uint32_t) set.getIntValue ("flatColour", 0);
    }
    void controlChanged (juce::Component* control) override
    {
        Layer::controlChanged (control);
        ++controlReports;
        requestRender (nullptr);
    }
    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override
    {
        const SxImageRgbaBytes* below = request.belowImage;
        if (below == nullptr)
            return nullptr;
        setNeedsRender (false);
        prepareOutputImage (request);
        SxRef<SxImageRgbaBytes> paint = sxAdopt (SxImageRgbaBytes::createBlank (below->width, below->height));
        const auto a = (uint8_t) juce::roundToInt (255.0f * juce::jlimit (0.0f, 1.0f, opacity));
        for (int y = 0; y < below->height; ++y)
            for (int x = 0; x < below->width; ++x)
                paint->setPixel (PackedArgb::fromArgb (a, (uint8_t) (colour >> 16), (uint8_t) (colour >> 8), (uint8_t) colour), x, y);
        compositeWithMode (request, paint.get(), outputImage.get());
        ++renders;
        return outputImage.get();
    }

    uint32_t colour;
    bool modeItem;
    int stage = 0;
    int renders = 0, controlReports = 0;
};

/** The application behind the panel: the working image, undo snapshots, renders. */
struct PanelOwner : LayerCallback, LayerManagerCallback
{
    SxRef<SxImageRgbaBytes> working;
    int undoSnapshots = 0, renderRequests = 0;

    SxImageRgbaBytes* getWorkingImage() override { return working.get(); }
    void repaintCanvas() override {}
    void pushUndoState() override                { ++undoSnapshots; }
    void selectTool (LayerTool*) override {}
    void renderNeeded (bool, const PixelRect*) override { ++renderRequests; }
    void autoRenderNeeded() override {}
    float getRenderScale() override              { return 1.0f; }
    void selectionChanged() override {}
};

/** What the panel asks of the application, recorded. */
struct PanelDelegate : LayerControllerDelegate
{
    std::vector<Layer*> pages;   // every rebuildLayerPages argument
    Layer* createLayerFromPrototype (Layer* prototype) override { return prototype->createInstance().release(); }
    void rebuildLayerPages (Layer* layer) override             { pages.push_back (layer); }
    void fillAddLayerMenu (SxPopoverComboBox*) override {}
    void addLayerFromMenu (SxPopoverComboBox*, int) override {}
    void openSaveLayerPresetDialog() override {}
};

class LayerPanelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()    { SuiteGui::hold(); }
    static void TearDownTestSuite() { SuiteGui::release(); }

    juce::ScopedJuceInitialiser_GUI gui;
    PanelOwner owner;
    PanelDelegate delegate;
    LayerManager stack;
    std::unique_ptr<LayerController> panel;

    void SetUp() override
    {
        installPanelRowFactory();
        owner.working = sxAdopt (SxImageRgbaBytes::createBlank (8, 6));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                owner.working->setPixel (PackedArgb::fromArgb (255, (uint8_t) (x * 30), 90, (uint8_t) (y * 40)), x, y);
        stack.setCallback (&owner);
        auto base = std::make_unique<StaticImageLayer>();
        base->image = owner.working.get();
        base->visitOwner (&owner);
        stack.addLayer (base.release());
    }

    void TearDown() override
    {
        panel.reset();
        stack.clearLayers (true, true);
        setLayerControlFactory (nullptr);
    }

    /** Appends a layer to the stack (before the panel is built). */
    FlatColourLayer* addLayer (uint32_t rgb, const juce::String& name, bool modeRow = false)
    {
        auto layer = std::make_unique<FlatColourLayer> (rgb, modeRow);
        layer->name = name;
        layer->visitOwner (&owner);
        auto* raw = layer.get();
        stack.addLayer (layer.release());
        return raw;
    }

    void buildPanel (int height = 400)
    {
        panel = std::make_unique<LayerController>();
        panel->delegate = &delegate;
        panel->layerManager = &stack;
        panel->layerCallback = &owner;
        panel->maximumLayerCount = 10;
        panel->setSize (300, height);
        panel->update();
        panel->resized();
    }

    /** Names of the stack's layers above the base, bottom up. */
    juce::StringArray stackNames() const
    {
        juce::StringArray names;
        const auto layers = stack.getLayers();
        for (size_t i = 1; i < layers.size(); ++i)
            names.add (layers[i]->getLayerName());
        return names;
    }

    /** Names of the panel's rows, bottom up. */
    juce::StringArray rowNames() const
    {
        juce::StringArray names;
        for (auto* row : panel->getRows())
            names.add (row->layer.getLayerName());
        return names;
    }

    /** The composite of the stack as it stands. */
    std::vector<uint32_t> render (LayerManager& manager)
    {
        manager.invalidateAll();
        auto* image = manager.renderComposite (nullptr, false, false);
        return image != nullptr ? std::vector<uint32_t> (image->pixels, image->pixels + image->getPixelCount()) : std::vector<uint32_t>();
    }

    /** The composite a fresh stack of copies of the same layers, in the same order,
        gives: what the panel's changes must have rendered. */
    std::vector<uint32_t> renderFreshCopy()
    {
        LayerManager fresh;
        fresh.setCallback (&owner);
        auto base = std::make_unique<StaticImageLayer>();
        base->image = owner.working.get();
        fresh.addLayer (base.release());
        const auto layers = stack.getLayers();
        for (size_t i = 1; i < layers.size(); ++i)
        {
            auto copy = layers[i]->createInstance();
            copy->copySettingsFrom (layers[i]);
            copy->setVisible (layers[i]->isVisible());
            fresh.addLayer (copy.release());
        }
        auto pixels = render (fresh);
        fresh.clearLayers (true, true);
        return pixels;
    }

    //==============================================================================
    // Synthetic pointer events: the component's own handler first, then the panel,
    // which listens to everything inside its scroller (the framework's order).

    juce::MouseEvent event (juce::Component& c, juce::Point<int> at, juce::Point<int> downAt, bool dragged,
                            juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), mods,
                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(),
                                 downAt.toFloat(), juce::Time::getCurrentTime(), 1, dragged);
    }

    juce::Point<int> pressAt;            // in the list container
    juce::Component* pressed = nullptr;

    /** A point of the list container in the pressed component's present coordinates. */
    juce::Point<int> local (juce::Point<int> inList) const
    {
        return pressed->getLocalPoint (panel->getListContainer(), inList);
    }

    /** Presses the component at a point of its own. */
    void press (juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        pressed = &c;
        pressAt = panel->getListContainer()->getLocalPoint (&c, at);
        const auto e = event (c, at, at, false, mods);
        c.mouseDown (e);
        panel->mouseDown (e);
    }

    /** Drags the pointer to a point of the list container. */
    void dragTo (juce::Point<int> inList)
    {
        const auto e = event (*pressed, local (inList), local (pressAt), true);
        pressed->mouseDrag (e);
        panel->mouseDrag (e);
    }

    /** Drags by an offset from the press. */
    void dragBy (int dx, int dy)                 { dragTo (pressAt + juce::Point<int> (dx, dy)); }

    void release (juce::Point<int> inList, juce::ModifierKeys mods = {})
    {
        const auto e = event (*pressed, local (inList), local (pressAt), inList != pressAt, mods);
        pressed->mouseUp (e);
        panel->mouseUp (e);
    }

    void releaseBy (int dx, int dy)              { release (pressAt + juce::Point<int> (dx, dy)); }

    /** Fires the panel's timer as if its time had passed. */
    void fireTimer (int id)                      { panel->timerCallback (id); }

    LayerItem& row (int index)                   { return *panel->getRows()[(size_t) index]; }
};
