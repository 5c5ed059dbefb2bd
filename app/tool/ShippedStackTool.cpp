// Writes the painting stack the program ships with as its default-layer-settings
// file, exactly as "current settings as defaults" stores it: a canvas layer (when
// that class is built) under an Impressionism layer with settings chosen from
// renders of the sample photos.
// Usage: velmoria_shipped_stack <folder> [effect class]
//   writes "Quor Velmoria Studio_DefaultLayerSettings.plist"; with an effect class
//   (such as GlazeEffect) that style with its own defaults takes the brush layer's
//   place over the same canvas (the benchmark's table of styles).

#include "app/shell/GenericAppComponent.h"
#include "app/shell/StaticImageLayer.h"
#include "effects/BrushEffectRegistration.h"
#include "effects/impressionism/Impressionism.h"
#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/FinishingRegistration.h"
#include "layers/LayerRegistry.h"
#include "effects/PaintingEffectRegistration.h"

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
        effect.mBrushSize = 0.75f;
        effect.brushThickness = 1.0f;
        effect.mVariation = 0.35f;
        effect.canvasDepth = 0.35f;
        effect.saturation = 0.35f;
        effect.bristleDepth = 0.5f;
        effect.bristleStrength = 0.6f;
        effect.overlayStrength = 0.0f;
        effect.seed = 7.0f;
    }

    /** The canvas under it: plain white canvas texture, no painted edge, no underpainting. */
    void chooseCanvasLook (CanvasEffectV2& canvas)
    {
        CanvasSettings& s = canvas.settings;
        s.edgeStyle = 0;
        s.edgeStrokeSize = 0.6f;
        s.edgeBlend = 0.6f;
        s.edgeVariation = 0.37f;
        s.underpaintStrength = 0.0f;
        s.underpaintStyle = 5;
        s.canvasColor = PackedArgb::fromArgb (255, 255, 255, 255);
        s.canvasColorStrength = 1.0f;
        s.canvasColorFromImage = true;
        s.canvasDepth = 0.35f;
        s.canvasScale = 0.5f;
        s.canvasStyle = 0;
        s.artisticEdge = 0.3f;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: velmoria_shipped_stack <folder> [effect class]\n";
        return 2;
    }
    const juce::String brushClass = argc > 2 ? juce::String (argv[2]) : juce::String ("Impressionism");
    juce::ScopedJuceInitialiser_GUI framework;
    registerPaintingEffectPrototypes();
    if (! isRegisteredLayerClassName ("Impressionism"))
        registerBrushEffectPrototypes();
    registerFinishingLayerPrototypes();

    LayerManager stack;
    stack.addLayer (new StaticImageLayer());
    for (const juce::String& className : { juce::String ("CanvasEffectV2"), brushClass })
    {
        std::unique_ptr<Layer> layer = createLayerByClassName (className);
        if (layer == nullptr)
        {
            std::cerr << "velmoria_shipped_stack: " << className << " is not built; left out\n";
            if (argc > 2 && className == brushClass)
                return 1;   // the asked-for style must not pass as a canvas-only stack
            continue;
        }
        if (auto* impressionism = dynamic_cast<Impressionism*> (layer.get()))
            chooseImpressionismLook (*impressionism);
        if (auto* canvas = dynamic_cast<CanvasEffectV2*> (layer.get()))
            chooseCanvasLook (*canvas);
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
    shutdownFinishingLayers();
    clearLayerPrototypes();
    if (! ok)
    {
        std::cerr << "velmoria_shipped_stack: could not write " << file.getFile().getFullPathName() << "\n";
        return 1;
    }
    std::cout << file.getFile().getFullPathName() << "\n";
    return 0;
}
