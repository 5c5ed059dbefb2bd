/*
 * Keeps a layer stack's key set as XML in a settings file and fills a stack from it again: write
 * stores the set, read returns it, load applies it.
 */
#include "app/shell/document/DefaultLayerStack.h"

#include "core/formats/SafeXml.h"
#include "core/system/PhaseTimes.h"
#include "layers/LayerManager.h"

namespace DefaultLayerStack
{
    SxPropertySet read (juce::PropertiesFile& file)
    {
        SxPropertySet defaults;
        // Without parsable XML the set stays empty, which load turns down.
        if (auto xml = SafeXml::parse (file.getValue ("startupLayerSettings")))
            defaults.readFromXml (*xml);
        return defaults;
    }

    bool load (LayerManager& stack, SxPropertySet defaults, LayerCallback& owner, int& skipped)
    {
        // Tested before the stack is touched, so skipped also keeps its old value.
        if (defaults.getAllProperties().size() == 0)
            return false;
        const ScopedPhase phase ("stack set-up");
        skipped = stack.loadLayers (defaults, &owner, nullptr, false);
        stack.invalidateAll();
        return true;
    }

    bool write (const LayerManager& stack, juce::PropertiesFile& file)
    {
        SxPropertySet set;
        stack.saveLayers (set, nullptr);
        std::unique_ptr<juce::XmlElement> xml = set.createXml();
        xml->setTagName ("startupLayerSettings");
        file.setValue ("startupLayerSettings", xml.get());
        // On false, the properties object already holds the new value.
        return file.save();
    }
}
