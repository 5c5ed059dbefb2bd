/*
 * Registers offered layer and sub-layer classes in a fixed sequence, whatever sequence they are
 * offered in. Both registration functions feed one template with their name list, a register call
 * and a check against the registry. A registration takes effect at once, so the check also catches
 * duplicates within the same call. The sequence matters because the registry searches from the
 * front and lists its prototypes in registration order.
 */
#include "layers/LayerPrototypeOrder.h"

#include "layers/LayerRegistry.h"
#include "layers/SubLayer.h"

namespace
{
    template <typename Maker, typename Register, typename IsRegistered>
    void registerInOrder (const juce::StringArray& order, const std::vector<Maker>& offered,
                          Register&& registerOne, IsRegistered&& isRegistered)
    {
        const auto registerMaker = [&] (const Maker& maker)
        {
            // A maker with an empty function, or one that returns null, registers nothing.
            if (maker.make == nullptr || isRegistered (maker.className))
                return;
            if (auto prototype = maker.make())
                registerOne (std::move (prototype), maker.className);
        };

        for (const auto& name : order)
            for (const auto& maker : offered)
                if (maker.className == name)
                {
                    registerMaker (maker);
                    // Only the first maker of a listed name is tried. If it yields nothing, a
                    // later maker of the same name is not used, since the second pass skips listed
                    // names.
                    break;
                }

        for (const auto& maker : offered)
            if (! order.contains (maker.className))
                registerMaker (maker);
    }
}

const juce::StringArray& layerPrototypeOrder()
{
    static const juce::StringArray order {
        "CanvasEffectV2",
        "VelmoriaEffect",
        "Impressionism",
        "PointillismD",
        "GardenVelmoriaEffect",
        "ImpressionEffect",
        "Macchia",
        "OilDetailEffect",
        "PetalStrokeEffect",
        "PaletteKnifeEffect",
        "FlatImpastoEffect",
        "OilFusionEffect",
        "MacchiaFusionEffect",
        "MacchiaDetailEffect",
        "BokehImpastoEffect",
        "StylizedColorEffect",
        "VelmoriaSignatureLayer",
        "OriginalLayer",
        "GlazeEffect",
        "AgedPaint",
        "AbrasionEffect",
        "Tratto",
        "OilContoursEffect",
    };
    return order;
}

const juce::StringArray& subLayerPrototypeOrder()
{
    static const juce::StringArray order { "StylizedColorSubLayer", "TextureReliefSubLayer", "AgedPaintSubLayer",
                                           "GlazeSubLayer" };
    return order;
}

void registerLayerPrototypesInOrder (const std::vector<LayerPrototypeMaker>& offered)
{
    registerInOrder (layerPrototypeOrder(), offered,
                     [] (std::unique_ptr<Layer> prototype, const juce::String& storedName)
                     { registerLayerPrototype (std::move (prototype), storedName); },
                     [] (const juce::String& name) { return isRegisteredLayerClassName (name); });
}

void registerSubLayerPrototypesInOrder (const std::vector<SubLayerPrototypeMaker>& offered)
{
    // The check asks the sub-layer registry alone, by making and discarding an instance. The one
    // for layers looks in both registries, so a layer whose name a sub-layer already holds is
    // skipped.
    registerInOrder (subLayerPrototypeOrder(), offered,
                     [] (std::unique_ptr<SubLayer> prototype, const juce::String& storedName)
                     { registerSubLayerPrototype (std::move (prototype), storedName); },
                     [] (const juce::String& name) { return createSubLayerByClassName (name) != nullptr; });
}
