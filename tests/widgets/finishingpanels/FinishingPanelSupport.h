#pragma once

#include "../WidgetTestSupport.h"
#include "../../layers/PaintingScene.h"

#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/aged/AgedPaint.h"
#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/contours/Tratto.h"
#include "finishing/signature/VelmoriaSignatureLayer.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "finishing/stylize/StylizedColorEffect.h"
#include "core/raster/PackedArgb.h"
#include "layers/LayerTool.h"
#include "layers/LayerToolFactory.h"
#include "widgets/bridge/SxTabPage.h"
#include "widgets/base/SxComponent.h"
#include "widgets/bridge/SxWidgetFactory.h"

#include <algorithm>
#include <functional>
#include <map>

/* The finishing layers by display name, a document that counts the renders its
   layers ask for, stand-in canvas tools, and a fixture that opens one layer's
   controls at a time. */

/** A new finishing layer of the name, or null. */
inline std::unique_ptr<Layer> makeFinishingLayer (const juce::String& name)
{
    static const std::map<juce::String, std::function<std::unique_ptr<Layer>()>> makers {
        { "Canvas", [] { return std::make_unique<CanvasEffectV2>(); } },
        { "Soft Paint", [] { return std::make_unique<OriginalLayer>(); } },
        { "Aged Paint", [] { return std::make_unique<AgedPaint>(); } },
        { "Texture Relief", [] { return std::make_unique<AbrasionEffect>(); } },
        { "Stylized Color", [] { return std::make_unique<StylizedColorEffect>(); } },
        { "Signature", [] { return std::make_unique<VelmoriaSignatureLayer>(); } },
        { "Pen Contours", [] { return std::make_unique<Tratto>(); } },
    };
    auto it = makers.find (name);
    return it != makers.end() ? it->second() : nullptr;
}

/** A canvas tool that only records what it is given, with an options panel (the
    size of the window's option strip) that the layer fills. */
struct RecordingTool : LayerTool
{
    explicit RecordingTool (const LayerToolSpec& s) : spec (s), size (s.brushSize), opacity (s.brushOpacity)
    {
        options.setBounds (0, 0, 760, 30);
    }
    bool isSelected() const override            { return selected; }
    juce::String getToolName() const override   { return spec.name; }
    void setBrushSize (float s) override        { size = s; }
    void setBrushOpacity (float o) override     { opacity = o; }
    juce::Component* getOptionsPanel() override { return &options; }

    /** The option bar's control of the ID, or null. */
    juce::Component* optionControl (const juce::String& id)
    {
        for (auto* row : options.getChildren())
            if (auto* c = row->findChildWithID (id))
                return c;
        return nullptr;
    }

    /** The option bar's controls, left to right, by ID. */
    juce::StringArray optionIds()
    {
        std::vector<juce::Component*> found;
        for (auto* row : options.getChildren())
            for (auto* c : row->getChildren())
                found.push_back (c);
        std::stable_sort (found.begin(), found.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
        juce::StringArray ids;
        for (auto* c : found)
            ids.add (c->getComponentID());
        return ids;
    }

    LayerToolSpec spec;
    float size, opacity;
    bool selected = false;
    SxComponent options { "toolOptions" };
};

/** Makes recording tools of every kind. */
struct RecordingToolFactory : LayerToolFactory
{
    std::unique_ptr<LayerTool> createTool (const LayerToolSpec& spec) override
    {
        return std::make_unique<RecordingTool> (spec);
    }
};

/** A document whose stack reports every render its layers ask for and whose tool
    selection is remembered. */
struct CountingScene : PaintingScene
{
    using PaintingScene::PaintingScene;
    void renderNeeded (bool, const PixelRect*) override { ++renders; }
    void selectTool (LayerTool* tool) override
    {
        if (auto* old = dynamic_cast<RecordingTool*> (current))
            old->selected = false;
        current = tool;
        if (auto* now = dynamic_cast<RecordingTool*> (tool))
            now->selected = true;
    }
    LayerTool* getCurrentTool() override { return current; }
    SxImageRgbaBytes* getWorkingImage() override { return showsWorkingImage ? PaintingScene::getWorkingImage() : nullptr; }
    int renders = 0;
    bool showsWorkingImage = true;
    LayerTool* current = nullptr;
};

/** Opens one finishing layer's controls (and tool strip) at a time in a small
    document. */
class FinishingPanelTest : public ::testing::Test
{
protected:
    FinishingPanelTest()
    {
        installWidgetControlFactory();
        setLayerToolFactory (&tools);
        BuiltContentBundle::install();
    }
    ~FinishingPanelTest() override
    {
        close();
        setLayerToolFactory (nullptr);
        setLayerControlFactory (nullptr);
    }

    /** A new layer of the name in a new document, with its controls and tools built. */
    Layer* open (const juce::String& name, int width = 64, int height = 48)
    {
        close();
        SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (width, height));
        photo->fill (PackedArgb::fromArgb (255, 150, 160, 150));   // an opaque grey-green photo
        scene = std::make_unique<CountingScene> (std::move (photo));
        auto layer = makeFinishingLayer (name);
        if (layer == nullptr)
            return nullptr;
        layer_ = scene->add (std::move (layer));
        layer_->createControls();
        layer_->createToolStrip();
        pumpMessages();
        return layer_;
    }

    /** Tears the controls and the document down. */
    void close()
    {
        if (layer_ != nullptr)
            layer_->destroyControls();
        layer_ = nullptr;
        scene.reset();
        pumpMessages (5);
    }

    /** The first page of the layer's controls, or null. */
    static LayerTabPage* pageOf (Layer& layer)
    {
        auto pages = layer.getTabPages();
        return pages.empty() ? nullptr : pages.front();
    }

    /** The layer's tool of the name, or null. */
    static RecordingTool* toolOf (Layer& layer, const juce::String& name)
    {
        for (auto* tool : layer.getTools())
            if (tool->getToolName() == name)
                return dynamic_cast<RecordingTool*> (tool);
        return nullptr;
    }

    FakeWidgetHost host;
    RecordingToolFactory tools;
    std::unique_ptr<CountingScene> scene;
    Layer* layer_ = nullptr;
};
