// Writes Impressionism over each nature photo of mate-backgrounds to PNG, for a person to look at.
// Usage: velmoria_impressionism_renders [output folder] [long side]

#include "../../layers/PaintingScene.h"
#include "tests/support/PictureFiles.h"

#include "effects/impressionism/Impressionism.h"

#include "core/raster/JuceImageBridge.h"

#include <iostream>

// The exit status is 1 when there are no photos or when one could not be rendered or saved; a
// photo that does not load is passed over and does not change the status.
int main (int argc, char** argv)
{
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "impressionism_renders"));
    // Text that is no number reads as 0 and is raised to 16, so the long side is at least 16
    // pixels.
    const int longSide = argc > 2 ? juce::jmax (16, juce::String (argv[2]).getIntValue()) : 1024;
    folder.createDirectory();
    BuiltContentBundle::install();

    const auto photos = juce::File ("/usr/share/backgrounds/mate/nature").findChildFiles (juce::File::findFiles, false, "*.jpg");
    if (photos.isEmpty())
    {
        std::cerr << "no photos (install mate-backgrounds)\n";
        return 1;
    }
    bool ok = true;
    for (const auto& file : photos)
    {
        auto photo = loadNaturePhoto (file.getFileName(), longSide);
        if (photo == nullptr)
            continue;
        // This has to come before the next line, which moves the photo into the scene and leaves
        // nothing here to work on.
        rebuildStrokeFields (*photo);
        PaintingScene scene (std::move (photo));
        auto* effect = scene.add (std::make_unique<Impressionism>());
        effect->randomize(); // as the layer code does after cloning a prototype
        // Set after randomize(), so that a seed drawn there cannot replace it.
        effect->look.seed = 7.0f;
        auto result = scene.render();
        const auto out = folder.getChildFile ("Impressionism_" + file.getFileNameWithoutExtension() + ".png");
        if (result == nullptr || ! savePngFile (toJuceImage (*result), out))
        {
            std::cerr << "could not render " << file.getFileName() << "\n";
            ok = false;
            continue;
        }
        std::cout << out.getFullPathName() << "\n";
    }
    return ok ? 0 : 1;
}
