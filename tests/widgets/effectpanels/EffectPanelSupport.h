#pragma once

#include "../WidgetTestSupport.h"
#include "effects/allaprima/AllaPrimaEffect.h"
#include "../../layers/PaintingScene.h"

#include "effects/allaprima/GardenVelmoriaEffect.h"
#include "effects/allaprima/ImpressionEffect.h"
#include "effects/finedetail/MacchiaDetailEffect.h"
#include "effects/finedetail/OilDetailEffect.h"
#include "effects/glaze/GlazeEffect.h"
#include "effects/impressionism/Impressionism.h"
#include "effects/macchia/BokehImpastoEffect.h"
#include "effects/macchia/Macchia.h"
#include "effects/macchia/PetalStrokeEffect.h"
#include "effects/macchia/PointillismD.h"
#include "effects/oilcontours/OilContoursEffect.h"
#include "effects/oilfusion/MacchiaFusionEffect.h"
#include "effects/oilfusion/OilFusionEffect.h"
#include "effects/paletteknife/FlatImpastoEffect.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"
#include "widgets/bridge/SxTabPage.h"
#include "widgets/bridge/SxWidgetFactory.h"

#include <functional>
#include <map>

/* The painting effects by display name, a document that counts the renders its
   layers ask for, and a fixture that opens one effect's controls at a time. */

/** A new effect of the display name, or null. */
inline std::unique_ptr<Layer> makePaintingEffect (const juce::String& name)
{
    static const std::map<juce::String, std::function<std::unique_ptr<Layer>()>> makers {
        { "Alla Prima", [] { return std::make_unique<AllaPrimaEffect>(); } },
        { "En Plein Air", [] { return std::make_unique<GardenVelmoriaEffect>(); } },
        { "Tache", [] { return std::make_unique<ImpressionEffect>(); } },
        { "Glaze", [] { return std::make_unique<GlazeEffect>(); } },
        { "Impressionism", [] { return std::make_unique<Impressionism>(); } },
        { "Macchia", [] { return std::make_unique<Macchia>(); } },
        { "Palette Knife", [] { return std::make_unique<PaletteKnifeEffect>(); } },
        { "Flat Impasto", [] { return std::make_unique<FlatImpastoEffect>(); } },
        { "Oil Fusion", [] { return std::make_unique<OilFusionEffect>(); } },
        { "Macchia Fusion", [] { return std::make_unique<MacchiaFusionEffect>(); } },
        { "Petal Stroke", [] { return std::make_unique<PetalStrokeEffect>(); } },
        { "Pointillism", [] { return std::make_unique<PointillismD>(); } },
        { "Bokeh Impasto", [] { return std::make_unique<BokehImpastoEffect>(); } },
        { "Macchia Detail", [] { return std::make_unique<MacchiaDetailEffect>(); } },
        { "Oil Detail", [] { return std::make_unique<OilDetailEffect>(); } },
        { "Oil Contours", [] { return std::make_unique<OilContoursEffect>(); } },
    };
    auto it = makers.find (name);
    return it != makers.end() ? it->second() : nullptr;
}

/** A document whose stack reports every render its layers ask for. */
struct CountingScene : PaintingScene
{
    using PaintingScene::PaintingScene;
    void renderNeeded (bool, const PixelRect*) override { ++renders; }
    int renders = 0;
};

/** Opens one effect's controls at a time in a small document. */
class EffectPanelTest : public ::testing::Test
{
protected:
    EffectPanelTest()           { installWidgetControlFactory(); BuiltContentBundle::install(); }
    ~EffectPanelTest() override { close(); setLayerControlFactory (nullptr); }

    /** A new effect of the name in a new document, with its controls built. */
    Layer* open (const juce::String& name)
    {
        close();
        scene = std::make_unique<CountingScene> (SxRef<SxImageRgbaBytes> (SxImageRgbaBytes::createBlank (64, 48)));
        auto layer = makePaintingEffect (name);
        if (layer == nullptr)
            return nullptr;
        effect = scene->add (std::move (layer));
        effect->createControls();
        pumpMessages();
        return effect;
    }

    /** Tears the controls and the document down. */
    void close()
    {
        if (effect != nullptr)
            effect->destroyControls();
        effect = nullptr;
        scene.reset();
        pumpMessages (5);
    }

    /** The first page of the layer's controls, or null. */
    static LayerTabPage* pageOf (Layer& layer)
    {
        auto pages = layer.getTabPages();
        return pages.empty() ? nullptr : pages.front();
    }

    FakeWidgetHost host;
    std::unique_ptr<CountingScene> scene;
    Layer* effect = nullptr;
};
