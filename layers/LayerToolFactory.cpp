/*
 * Hands layers their canvas tools through one process-wide factory pointer, which must be
 * installed before tools are requested. Each request is a filled-in spec passed to that factory,
 * and a null result travels back to the caller. Finished brush tools go into the layer's own list.
 */
#include "layers/LayerToolFactory.h"

#include "layers/Layer.h"
#include "layers/LayerCallback.h"

#include <atomic>

namespace
{
    std::atomic<LayerToolFactory*> installedToolFactory { nullptr };
}

void setLayerToolFactory (LayerToolFactory* factory) { installedToolFactory.store (factory); }
LayerToolFactory* getLayerToolFactory()              { return installedToolFactory.load(); }

std::unique_ptr<LayerTool> createLayerTool (const LayerToolSpec& spec)
{
    // Read once, so the null check and the call use the same pointer even if another factory is
    // installed in between.
    auto* factory = getLayerToolFactory();
    return factory != nullptr ? factory->createTool (spec) : nullptr;
}

BrushToolPair addBrushToolPair (Layer& layer, SxBrushLineToolCallback& callback, float softness, float size,
                                float brushOnOpacity, float brushOffOpacity,
                                const juce::String& brushOnTooltip, const juce::String& brushOffTooltip)
{
    BrushToolPair pair;
    for (const bool erase : { false, true })
    {
        LayerToolSpec spec;
        spec.kind = LayerToolKind::brushLine;
        spec.name = erase ? "brushOffTool" : "brushOnTool";
        spec.tooltip = erase ? brushOffTooltip : brushOnTooltip;
        spec.brushCallback = &callback;
        spec.shouldErase = erase;
        spec.brushSize = size;
        spec.brushOpacity = erase ? brushOffOpacity : brushOnOpacity;
        spec.brushSoftness = softness;
        auto tool = createLayerTool (spec);
        if (tool == nullptr)
            return {};
        (erase ? pair.brushOff : pair.brushOn) = tool.get();
        // The pair took its raw pointer first because release() empties tool; from here the layer
        // owns it.
        layer.addTool (tool.release(), true);
    }
    return pair;
}

void reselectLayerTool (Layer& layer, LayerTool* tool)
{
    if (tool == nullptr)
        return;
    if (auto* owner = layer.getOwner())
    {
        owner->selectTool (nullptr);
        owner->selectTool (tool);
    }
    // Runs even for a layer without an owner.
    layer.activateTool (tool);
}
