// The layer's canvas tools: made through the installed tool factory when its
// controls show; the layer owns them and forgets them in destroyControls.

#include "finishing/abrasion/AbrasionEffect.h"

#include "layers/LayerCallback.h"
#include "layers/LayerToolFactory.h"
#include "shading/SxShading.h"

// Sets up the base strip first, then the two mask brushes, then the light tool. The brush pair is
// reselected as the last step, once the light tool is in the strip.
juce::Component* AbrasionEffect::createToolStrip()
{
    Layer::createToolStrip();
    const BrushToolPair pair = addMaskBrushTools ("Add back the abrasion effect",
                                                  "Remove the abrasion effect on specific parts of the image");

    LayerToolSpec light;
    light.kind = LayerToolKind::light;
    light.name = "lightTool";
    light.tooltip = "Drag the light to set the relief light and shadow direction. Only applies to the Texture Relief style.";
    light.lightCallback = this;
    light.shading = shading.get();
    light.resetButtonListener = this;
    if (auto tool = createLayerTool (light))
    {
        // The plain pointer has to be taken before release() empties the smart pointer; from then
        // on lightTool is just a handle to a tool that was handed over to the strip.
        lightTool = tool.get();
        addTool (tool.release(), false);
    }
    // An existing selection is kept; the first light is marked as selected if none was.
    if (shading != nullptr && ! shading->lights.empty())
    {
        bool anySelected = false;
        for (auto& l : shading->lights)
            anySelected = anySelected || l->selected;
        if (! anySelected)
            shading->lights.front()->selected = true;
    }

    reselectMaskBrushTool (pair);
    return getPanel();
}

//==============================================================================
void AbrasionEffect::lightChanged (SxLight*)
{
    // A changed light counts as an edit, so it also records an undo state and asks for a render,
    // while lightSelected stops after refreshing the controls.
    updateControls();
    pushUndoState();
    requestRender (nullptr);
}

void AbrasionEffect::lightSelected (SxLight*)
{
    updateControls();
}

void AbrasionEffect::refreshLightControls()
{
    updateControls();
}
