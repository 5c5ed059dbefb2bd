#pragma once

// A landed layer to attach add-ons to, owned by the test host's main component
// (its current-tool keeper), with a working image of a chosen size and a layer
// host that records the region renders the add-ons ask for.

#include "OptionalUiHost.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "layers/Layer.h"
#include "layers/LayerHost.h"

#include <memory>
#include <vector>

class AddonTestBench
{
public:
    /** Stands in for the main component's region renders. */
    struct RenderRecorder : public LayerHost
    {
        void renderRegion (const PixelRect& rect, bool) override { regions.push_back (rect); }
        std::vector<PixelRect> regions;
    };

    /** The host's main component with a working image. */
    struct Owner : public OptionalUiHost::MainArea
    {
        SxImageRgbaBytes* getWorkingImage() override { return working.get(); }
        SxRef<SxImageRgbaBytes> working;
        int undoSnapshots = 0;
        void pushUndoState() override { ++undoSnapshots; }
    };

    AddonTestBench()
    {
        setLayerHost (&renders);
        layer = std::make_unique<Layer>();
        layer->visitOwner (&owner);
    }

    ~AddonTestBench()
    {
        layer.reset();
        setLayerHost (nullptr);
    }

    /** Gives the owner a working image of the size (and the layer the same source). */
    void setWorkingSize (int width, int height)
    {
        owner.working.reset (SxImageRgbaBytes::createBlank (width, height));
        layer->sourceChanged (owner.working.get(), false);
    }

    /** The names of a component's children in order. */
    static std::vector<juce::String> childNames (juce::Component& parent)
    {
        std::vector<juce::String> names;
        for (auto* child : parent.getChildren())
            names.push_back (child->getName());
        return names;
    }

    /** The child of the parent (any depth) with the name, or null. */
    template <class T = juce::Component>
    static T* find (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == name)
                if (auto* typed = dynamic_cast<T*> (child))
                    return typed;
            if (auto* inner = find<T> (*child, name))
                return inner;
        }
        return nullptr;
    }

    OptionalUiHost host;
    Owner owner;
    RenderRecorder renders;
    std::unique_ptr<Layer> layer;
};
