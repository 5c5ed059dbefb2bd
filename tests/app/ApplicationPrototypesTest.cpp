#include "app/shell/ApplicationPrototypes.h"

#include "layers/Layer.h"
#include "layers/LayerPrototypeOrder.h"
#include "layers/LayerRegistry.h"
#include "layers/SubLayer.h"

#include <gtest/gtest.h>

namespace
{
    juce::StringArray namesOf (const std::vector<Layer*>& prototypes)
    {
        juce::StringArray names;
        for (auto* p : prototypes)
            names.add (getLayerClassName (*p));
        return names;
    }
}

TEST (ApplicationPrototypes, EveryBuiltClassIsRegisteredInTheApplicationsOrder)
{
    juce::ScopedJuceInitialiser_GUI framework;
    clearLayerPrototypes();
    registerApplicationPrototypes();
    registerApplicationPrototypes();   // a second start-up step registers nothing twice

    // The classes this program builds, as the order lists them; the table grows as
    // the remaining classes land.
    const juce::StringArray expected { "CanvasEffectV2", "VelmoriaEffect", "Impressionism", "PointillismD",
                                       "GardenVelmoriaEffect", "ImpressionEffect", "Macchia", "OilDetailEffect",
                                       "PetalStrokeEffect", "PaletteKnifeEffect", "FlatImpastoEffect", "OilFusionEffect",
                                       "MacchiaFusionEffect", "MacchiaDetailEffect", "BokehImpastoEffect",
                                       "StylizedColorEffect", "VelmoriaSignatureLayer", "OriginalLayer", "GlazeEffect",
                                       "AgedPaint", "AbrasionEffect", "Tratto", "OilContoursEffect" };
    const auto layers = namesOf (getLayerPrototypes());
    EXPECT_EQ (layers, expected);

    // Every registered name is one of the order's names, in the order's sequence.
    int last = -1;
    for (const auto& name : layers)
    {
        const int at = layerPrototypeOrder().indexOf (name);
        EXPECT_GT (at, last) << name;
        last = at;
    }

    juce::StringArray subLayers;
    for (auto* p : getSubLayerPrototypes())
        subLayers.add (getLayerClassName (*p));
    EXPECT_EQ (subLayers, juce::StringArray ({ "StylizedColorSubLayer", "TextureReliefSubLayer", "AgedPaintSubLayer", "GlazeSubLayer" }));

    // Creation by name, old names through their aliases, sub-layers through both lookups.
    struct Case { const char* stored; const char* made; };
    for (auto c : { Case { "Macchia", "Macchia" }, Case { "PointillismD", "PointillismD" },
                    Case { "PetalStrokeEffect", "PetalStrokeEffect" }, Case { "BokehImpastoEffect", "BokehImpastoEffect" },
                    Case { "StylizedColorV4Effect", "StylizedColorEffect" },
                    Case { "StylizedColorV4SubLayer", "StylizedColorSubLayer" }, Case { "GlazeSubLayer", "GlazeSubLayer" },
                    Case { "OilContoursEffect", "OilContoursEffect" } })
    {
        auto layer = createLayerByClassName (c.stored);
        ASSERT_NE (layer, nullptr) << c.stored;
        EXPECT_EQ (getLayerClassName (*layer), c.made);
    }
    EXPECT_NE (createSubLayerByClassName ("StylizedColorV4SubLayer"), nullptr);
    EXPECT_EQ (createSubLayerByClassName ("Macchia"), nullptr);
    // The oil-contour effect's guide is no prototype of its own.
    EXPECT_EQ (createLayerByClassName ("OilContoursEffect::TrattoMask"), nullptr);
    clearLayerPrototypes();
}
