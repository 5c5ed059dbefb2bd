// The painting effect's canvas tools: made through the installed tool factory when
// the effect's controls show, forgotten (the layer deletes them) when they go.

#include "layers/effect/VelmoriaEffect.h"

#include "layers/LayerCallback.h"
#include "layers/LayerToolFactory.h"

#include <cctype>

juce::Component* VelmoriaEffect::createToolStrip()
{
    Layer::createToolStrip();
    auto& shared = sharedManualBrush();

    const BrushToolPair pair = addBrushToolPair (*this, *this, 0.2f, shared.manualBrushSize, shared.manualBrushOpacity,
                                                 shared.manualBrushOffOpacity,
                                                 "Add back in the effect that was removed (B)",
                                                 "Remove the effect on specific parts of the image (E)");
    setBrushTools (pair.brushOn, pair.brushOff);

    LayerToolSpec light;
    light.kind = LayerToolKind::light;
    light.name = "lightTool";
    light.tooltip = "Drag light around to move light and shadow direction. Use sub-menus to edit, delete and clone a "
                    "selected light. Click anywhere on the desktop area to hide and show lights.";
    light.lightCallback = this;
    light.shading = shading.get();
    light.hideLightHandles = true;
    if (auto tool = createLayerTool (light))
    {
        lightTool = tool.get();
        addTool (tool.release(), true);
    }

    if (hasEllipseTool())
    {
        LayerToolSpec ellipse;
        ellipse.kind = LayerToolKind::ellipse;
        ellipse.name = "ellipseTool";
        ellipse.tooltip = "Show or hide the detail tool ellipse. Move and resize the ellipse to an area where fine detail "
                          "or focus is needed (D)";
        ellipse.ellipseCallback = this;
        if (auto tool = createLayerTool (ellipse))
        {
            ellipseTool = tool.get();
            addTool (tool.release(), true);
        }
    }

    updateBrushTools();
    reselectLayerTool (*this, brushOnTool);
    if (shared.brushOnToolWasSelected)
        reselectLayerTool (*this, brushOnTool);
    else if (shared.brushOffToolWasSelected)
        reselectLayerTool (*this, brushOffTool);
    else if (shared.ellipseToolWasSelected && ellipseTool != nullptr && owner != nullptr)
    {
        owner->selectTool (nullptr);
        owner->selectTool (ellipseTool);
    }
    updateControls();
    return getPanel();
}

void VelmoriaEffect::updateBrushTools()
{
    const auto& shared = sharedManualBrush();
    for (LayerTool* tool : { brushOnTool, brushOffTool })
        if (tool != nullptr)
            tool->setBrushSize (shared.manualBrushSize);
    if (brushOnTool != nullptr)
        brushOnTool->setBrushOpacity (shared.manualBrushOpacity);
    if (brushOffTool != nullptr)
        brushOffTool->setBrushOpacity (shared.manualBrushOffOpacity);
}

void VelmoriaEffect::destroyControls()
{
    auto& shared = sharedManualBrush();
    if (brushOnTool != nullptr)
        shared.brushOnToolWasSelected = brushOnTool->isSelected();
    if (brushOffTool != nullptr)
        shared.brushOffToolWasSelected = brushOffTool->isSelected();
    if (owner != nullptr && (brushOnTool != nullptr || brushOffTool != nullptr))
        owner->selectTool (nullptr);
    shared.ellipseToolWasSelected = ellipseTool != nullptr && ellipseTool->isSelected();
    if (ellipseTool != nullptr && owner != nullptr)
        owner->selectTool (nullptr);
    brushOnTool = brushOffTool = lightTool = ellipseTool = nullptr;
    liveStroke = false;
    SubLayer::destroyControls();
}

bool VelmoriaEffect::keyPressed (const juce::KeyPress& key)
{
    if (liveStroke)
        return false;
    const int code = std::toupper (key.getKeyCode());
    LayerTool* tool = code == 'B' ? brushOnTool : code == 'E' ? brushOffTool : code == 'D' ? ellipseTool : nullptr;
    if (tool != nullptr && ! tool->isSelected() && owner != nullptr)
        owner->selectTool (tool);
    return false;
}
