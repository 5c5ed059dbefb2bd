// Writes a few built-in recipes (base with overlay) applied to three photos to PNG,
// for a person to look at: the drawn portrait and two photos of mate-backgrounds.
// Usage: velmoria_recipe_renders [output folder] [long side]

#include "../RecipeScene.h"
#include "tests/support/PictureFiles.h"

#include "core/raster/JuceImageBridge.h"

#include <iostream>

int main (int argc, char** argv)
{
    const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File::getCurrentWorkingDirectory().getChildFile ("recipe_renders"));
    // Text that is not a number parses as 0 and is raised to 64. The value reaches only the loaded
    // photos; the drawn portrait keeps its 320 x 400.
    const int longSide = argc > 2 ? juce::jmax (64, juce::String (argv[2]).getIntValue()) : 768;
    folder.createDirectory();
    BuiltContentBundle::install();
    registerApplicationPrototypes();

    struct Photo { const char* name; SxRef<SxImageRgbaBytes> image; bool portrait; };
    std::vector<Photo> photos;
    {
        auto drawn = recipetest::portraitPhoto();
        photos.push_back ({ "portrait", std::move (drawn), true });
    }
    // A photo that does not load is left out without changing the exit code.
    for (const char* file : { "Garden.jpg", "Dune.jpg" })
        if (auto p = loadNaturePhoto (file, longSide))
            photos.push_back ({ file, std::move (p), false });

    struct Mix { int base, overlay; };
    // Indices into the built-in base and overlay lists, -1 for no overlay. The file name is built
    // with unchecked indexing before applyRecipe looks anything up, so each index has to exist in
    // its list.
    const Mix mixes[] = { { 0, 0 }, { 5, 2 }, { 21, -1 }, { 40, 5 }, { 3, 13 } };
    bool ok = true;
    for (auto& photo : photos)
    {
        rebuildStrokeFields (*photo.image);
        savePngFile (toJuceImage (*photo.image), folder.getChildFile (juce::String (photo.name).upToFirstOccurrenceOf (".", false, false) + "_photo.png"));
        for (const auto& mix : mixes)
        {
            // Seeding again for each mix keeps its picture independent of the mixes painted before
            // it; the clone below likewise starts each one from the bare photo.
            seedSystemRandom (2024);
            PaintingScene scene (SxRef<SxImageRgbaBytes> (photo.image->clone()));
            juce::String name = juce::String (photo.name).upToFirstOccurrenceOf (".", false, false) + "_"
                              + builtinBaseRecipes()[(size_t) mix.base].name;
            if (mix.overlay >= 0)
                name << " + " << builtinOverlayRecipes()[(size_t) mix.overlay].name;
            // For Garden.jpg, a base named A and an overlay named B give Garden_A_+_B.png.
            const auto file = folder.getChildFile (name.replaceCharacter (' ', '_') + ".png");
            SxRef<SxImageRgbaBytes> result;
            if (recipetest::applyRecipe (scene, mix.base, mix.overlay, 0.42f, recipetest::fixedServices (photo.portrait)))
                result = scene.render();
            // A recipe that did not load, a failed render and a failed write all end here: the
            // remaining mixes still run and the program returns 1.
            if (result == nullptr || ! savePngFile (toJuceImage (*result), file))
            {
                std::cerr << "could not render " << name << "\n";
                ok = false;
                continue;
            }
            std::cout << file.getFullPathName() << "\n";
        }
    }
    clearLayerPrototypes();
    return ok ? 0 : 1;
}
