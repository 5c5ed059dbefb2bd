// Writes each painting style's render of a sample photo to PNG, for a person to look at.
// Usage: velmoria_effect_renders [output folder] [long side] [photo name]

#include "../PaintingScene.h"

#include "layers/effect/GardenVelmoriaEffect.h"
#include "layers/effect/ImpressionEffect.h"

#include "core/raster/JuceImageBridge.h"

#include <iostream>

namespace
{
    bool writePng (const SxImageRgbaBytes& image, const juce::File& file)
    {
        // A juce::FileOutputStream opens an existing file at its end, so without this a second run
        // would append the new PNG to the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (toJuceImage (image), out);
    }

    template <typename Effect>
    bool renderStyle (const juce::String& name, SxRef<SxImageRgbaBytes> photo, const juce::File& folder)
    {
        PaintingScene scene (std::move (photo));
        auto* effect = scene.add (std::make_unique<Effect>());
        effect->randomize(); // as the layer code does after cloning a prototype
        // Set after randomize, so the seed is 7 whatever randomize chose.
        effect->seed = 7.0f;
        auto result = scene.render();
        const auto file = folder.getChildFile (name + ".png");
        if (result == nullptr || ! writePng (*result, file))
        {
            std::cerr << "could not render " << name << "\n";
            return false;
        }
        std::cout << file.getFullPathName() << "\n";
        return true;
    }
}

int main (int argc, char** argv)
{
    // A relative folder is resolved against the working directory; an absolute path is taken as it
    // is.
    const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File::getCurrentWorkingDirectory().getChildFile ("effect_renders"));
    // Text that is not a number reads as 0 and so becomes 16, the smallest side accepted.
    const int longSide = argc > 2 ? juce::jmax (16, juce::String (argv[2]).getIntValue()) : 1024;
    const juce::String photoName = argc > 3 ? juce::String (argv[3]) : juce::String ("Garden.jpg");
    folder.createDirectory();
    BuiltContentBundle::install();

    // Asks for the photo again on each call, because renderStyle moves the reference it is given
    // into its scene.
    auto photo = [&] { return loadNaturePhoto (photoName, longSide); };
    if (photo() == nullptr)
    {
        std::cerr << "no photo " << photoName << " (install mate-backgrounds)\n";
        return 1;
    }
    writePng (*photo(), folder.getChildFile ("photo.png"));
    rebuildStrokeFields (*photo());
    bool ok = renderStyle<VelmoriaEffect> ("AllaPrima", photo(), folder);
    // The render stands to the left of &&, so a style is still painted after an earlier one has
    // failed, and one failure is enough for exit code 1.
    ok = renderStyle<ImpressionEffect> ("Tache", photo(), folder) && ok;
    ok = renderStyle<GardenVelmoriaEffect> ("EnPleinAir", photo(), folder) && ok;
    return ok ? 0 : 1;
}
