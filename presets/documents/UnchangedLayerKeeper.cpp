#include "presets/documents/UnchangedLayerKeeper.h"

#include "core/formats/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"

namespace
{
    /** The selection flags of the twin's layer and sub-layers, given to the kept
        layer's (the two have the same sub-layers, as their descriptions are equal). */
    void copySelection (const Layer& from, Layer& to)
    {
        to.setSelected (from.isSelected());
        const auto fromSubs = from.getSubLayers();
        const auto toSubs = to.getSubLayers();
        for (size_t k = 0; k < fromSubs.size() && k < toSubs.size(); ++k)
            copySelection (*fromSubs[k], *toSubs[k]);
    }
}

UnchangedLayerKeeper::UnchangedLayerKeeper (LayerManager& stackToUse) : stack (stackToUse)
{
    const auto layers = stack.getLayers();
    for (size_t i = 1; i < layers.size(); ++i)
    {
        descriptions.push_back (describe (*layers[i]));
        stack.detachLayer (layers[i]);
        setAside.emplace_back (layers[i]);
    }
}

UnchangedLayerKeeper::~UnchangedLayerKeeper() = default;

juce::String UnchangedLayerKeeper::describe (Layer& layer)
{
    // The XML form holds every pair and image a layer saves (a layer's own set has
    // no child sets).
    SxPropertySet settings;
    layer.saveSettings (settings, nullptr);
    const auto xml = settings.createXml();
    juce::String text = getLayerClassName (layer) + "\n"
                      + (xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : juce::String());
    for (auto* sub : layer.getSubLayers())
        text << "\n[" << describe (*sub) << "]";
    return text;
}

int UnchangedLayerKeeper::putBackUnchanged()
{
    int kept = 0;
    const auto loaded = stack.getLayers();
    for (size_t i = 1; i < loaded.size() && i - 1 < setAside.size(); ++i)
    {
        Layer* twin = loaded[i];
        std::unique_ptr<Layer>& old = setAside[i - 1];
        const bool unchanged = old != nullptr && ! old->needsRender() && old->getOutputImage() != nullptr
                               && describe (*twin) == descriptions[i - 1];
        if (! unchanged)
            break;
        copySelection (*twin, *old);
        if (! stack.insertLayerBefore (old.get(), twin))
            break;
        old.release();
        stack.detachLayer (twin);
        delete twin;
        ++kept;
    }
    return kept;
}
