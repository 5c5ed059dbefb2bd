// Pictures of the layer panel for a person to look at: the main window painting a
// photo with a three-layer stack in its layer panel (the middle layer selected),
// and the crop panel over the same window.
// Usage: velmoria_layer_panel_shot <bundle> <output folder>

#include "WindowShots.h"
#include "app/shell/RenderCycle.h"

#include "app/shell/LayerPanelSlot.h"
#include "app/shell/ui/MainUserInterface.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "panels/crop/CropController.h"
#include "panels/layers/LayerItem.h"
#include "panels/layers/MainLayerPanel.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/panels/SxMainMenuButton.h"

#include <iostream>

namespace
{
    void settle (int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }
}

int main (int argc, char** argv)
{
    WindowShotSession session (argc, argv);
    if (! session.arguments)
        return 2;
    juce::ScopedJuceInitialiser_GUI gui;
    if (const int exitCode = session.start ("panelshot"))
        return exitCode;
    const juce::File& out = session.out;
    MainLayerPanel::install();

    int failures = 0;
    {
        VelmoriaAppComponent component;
        buildMainWindow (component);
        component.setPhoto (meadowPhoto());

        // Three layers: the canvas, a painting and a finishing pass.
        LayerManager& stack = *component.getLayerManager();
        stack.clearLayers (false, true);
        const char* classes[] = { "CanvasEffectV2", "Impressionism", "StylizedColorEffect" };
        const char* names[] = { "", "Meadow strokes", "" };
        for (int i = 0; i < 3; ++i)
            if (auto layer = createLayerByClassName (classes[i]))
            {
                layer->visitOwner (&component);
                layer->name = names[i];
                if (i == 2)
                    layer->opacity = 0.7f;
                stack.addLayer (layer.release());
            }
        stack.invalidateAll();
        component.getRenderCycle().renderAll();
        component.enableMainControls();
        component.refreshLayerPanel();
        auto& panel = dynamic_cast<MainLayerPanel&> (*component.getLayerPanel());
        std::cout << "rows " << panel.getController().getRows().size() << std::endl;
        if (panel.getController().getRows().size() >= 2)
            panel.getController().selectRow (panel.getController().getRows()[1], false, false);
        settle (600);   // the rows have faded in
        failures += writePngFile (component.createComponentSnapshot (component.getLocalBounds()), out.getChildFile ("layer-panel.png")) ? 0 : 1;
        failures += writePngFile (panel.getController().createComponentSnapshot (panel.getController().getLocalBounds(), true, 2.0f),
                              out.getChildFile ("layer-panel-100.png")) ? 0 : 1;

        // The crop panel, square mode.
        component.controlChanged (component.getUserInterface()->cropButton);
        if (auto* crop = panel.getCropPanel())
        {
            crop->setCrop ({ 0.1f, 0.15f, 0.8f, 0.9f }, 0);
            settle (300);
            failures += writePngFile (crop->createComponentSnapshot (crop->getLocalBounds()), out.getChildFile ("crop-panel.png")) ? 0 : 1;
            panel.closeCropPanel();
            settle (50);
        }
        else
            ++failures;
    }
    LayerPanelSlot::setFactory ({});
    setLayerControlFactory (nullptr);
    clearLayerPrototypes();
    return failures == 0 ? 0 : 1;
}
