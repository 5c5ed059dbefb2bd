// Writes the painting stack the program ships with as its default-layer-settings
// file, exactly as "current settings as defaults" stores it: a canvas layer (when
// that class is built) under an Impressionism layer with settings chosen from
// renders of the sample photos.
// Usage: velmoria_shipped_stack <folder>   (writes "Quor Velmoria Studio_DefaultLayerSettings.plist")

#include "app/shell/GenericAppComponent.h"
#include "app/shell/StaticImageLayer.h"
#include "effects/BrushEffectRegistration.h"
#include "effects/Impressionism.h"
#include "layers/LayerRegistry.h"
#include "layers/effect/PaintingEffectRegistration.h"

#include <iostream>

namespace
{
    /** The look of the shipped brush layer (fixed, so every build ships the same stack). */
    void chooseImpressionismLook (Impressionism& effect)
    {
        effect.brushStyle = 1;
        effect.paintDetail = 0.75f;
        effect.extraPaintDetail = 0.6f;
        effect.strokeColorShift = 0.3f;
        effect.mBrushSize = 0.45f;
        effect.brushThickness = 0.75f;
        effect.mVariation = 0.35f;
        effect.canvasDepth = 0.35f;
        effect.saturation = 0.35f;
        effect.bristleDepth = 0.5f;
        effect.bristleStrength = 0.6f;
        effect.overlayStrength = 0.0f;
        effect.seed = 7.0f;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: velmoria_shipped_stack <folder>\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    registerPaintingEffectPrototypes();
    if (! isRegisteredLayerClassName ("Impressionism"))
        registerBrushEffectPrototypes();

    LayerManager stack;
    stack.addLayer (new StaticImageLayer());
    for (const char* className : { "CanvasEffectV2", "Impressionism" })
    {
        std::unique_ptr<Layer> layer = createLayerByClassName (className);
        if (layer == nullptr)
        {
            std::cerr << "velmoria_shipped_stack: " << className << " is not built; left out\n";
            continue;
        }
        if (auto* impressionism = dynamic_cast<Impressionism*> (layer.get()))
            chooseImpressionismLook (*impressionism);
        stack.addLayer (layer.release());
    }
    if (stack.getNumLayers() < 2)
    {
        std::cerr << "velmoria_shipped_stack: no painting layer is built\n";
        return 1;
    }

    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsBinary;
    juce::PropertiesFile file (folder.getChildFile ("Quor Velmoria Studio_DefaultLayerSettings.plist"), options);
    const bool ok = GenericAppComponent::writeDefaultLayerSettings (stack, file);
    stack.clearLayers (true, true);
    clearLayerPrototypes();
    if (! ok)
    {
        std::cerr << "velmoria_shipped_stack: could not write " << file.getFile().getFullPathName() << "\n";
        return 1;
    }
    std::cout << file.getFile().getFullPathName() << "\n";
    return 0;
}
