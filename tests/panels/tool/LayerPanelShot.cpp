// Pictures of the layer panel for a person to look at: the main window painting a
// photo with a three-layer stack in its layer panel (the middle layer selected),
// and the crop panel over the same window.
// Usage: velmoria_layer_panel_shot <bundle> <output folder>

#include "app/shell/LayerPanelSlot.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "app/ui/MainUserInterface.h"
#include "core/formats/ContentBundle.h"
#include "core/formats/ImageFileLoading.h"
#include "core/raster/PackedArgb.h"
#include "gpu/GPUImageOpenGLESContext.h"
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
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        const bool ok = out.openedOk() && png.writeImageToStream (image, out);
        std::cout << (ok ? "wrote " : "could not write ") << file.getFullPathName() << std::endl;
        return ok;
    }

    void settle (int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }
}

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: velmoria_layer_panel_shot <bundle> <output folder>" << std::endl;
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File bundle { juce::String (argv[1]) }, out { juce::String (argv[2]) };
    out.createDirectory();
    const juce::File appData = juce::File::createTempFile ("panelshot");
    appData.createDirectory();
    setenv ("VELMORIA_APPDATA_DIR", appData.getFullPathName().toRawUTF8(), 1);
    setenv ("VELMORIA_PROGRAM_DIR", bundle.getParentDirectory().getFullPathName().toRawUTF8(), 1);
    if (! GPUImageOpenGLESContext::isGpuAvailable())
    {
        std::cerr << "no GL context" << std::endl;
        return 1;
    }
    ContentBundle::loadBundleIndex();
    storeMaxTextureSize();
    MainLayerPanel::install();

    int failures = 0;
    {
        VelmoriaAppComponent component;
        component.initialiseSettingsAndHost();
        component.buildUserInterface();
        component.setUpTooltipsAndLayout();
        component.setSize (1280, 800);
        component.batchFlag = true;

        juce::File photoFile ("/usr/share/backgrounds/mate/nature/GreenMeadow.jpg");
        SxRef<SxImageRgbaBytes> photo = sxAdopt (photoFile.existsAsFile() ? loadImageFile (photoFile) : nullptr);
        if (photo == nullptr)
        {
            photo = sxAdopt (SxImageRgbaBytes::createBlank (900, 600));
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 900; ++x)
                    photo->setPixel (PackedArgb::fromArgb (255, (uint8_t) (x * 255 / 900), 140, (uint8_t) (y * 255 / 600)), x, y);
        }
        component.setPhoto (std::move (photo));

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
        component.renderAll();
        component.enableMainControls();
        component.refreshLayerPanel();
        auto& panel = dynamic_cast<MainLayerPanel&> (*component.getLayerPanel());
        std::cout << "rows " << panel.getController().getRows().size() << std::endl;
        if (panel.getController().getRows().size() >= 2)
            panel.getController().selectRow (panel.getController().getRows()[1], false, false);
        settle (600);   // the rows have faded in
        failures += writePng (component.createComponentSnapshot (component.getLocalBounds()), out.getChildFile ("layer-panel.png")) ? 0 : 1;
        failures += writePng (panel.getController().createComponentSnapshot (panel.getController().getLocalBounds(), true, 2.0f),
                              out.getChildFile ("layer-panel-100.png")) ? 0 : 1;

        // The crop panel, square mode.
        component.controlChanged (component.getUserInterface()->cropButton);
        if (auto* crop = panel.getCropPanel())
        {
            crop->setCrop ({ 0.1f, 0.15f, 0.8f, 0.9f }, 0);
            settle (300);
            failures += writePng (crop->createComponentSnapshot (crop->getLocalBounds()), out.getChildFile ("crop-panel.png")) ? 0 : 1;
            panel.closeCropPanel();
            settle (50);
        }
        else
            ++failures;
    }
    LayerPanelSlot::setFactory ({});
    setLayerControlFactory (nullptr);
    clearLayerPrototypes();
    appData.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
