// depth_knife_samples: paints three nature photos with the depth variant of
// Impressionism and with the second palette knife, for a person to look at.
//
//   depth_knife_samples [output folder] [long side]
//
// Writes <photo>-depth.png and <photo>-knife2.png (default 1200 pixels on the long
// side), their parents' paintings of the same look as <photo>-impressionism.png and
// <photo>-knife.png, and for each a "-crop" image of a 400 x 300 part at full size.
// The photos come from Debian's mate-backgrounds, the brushes from the built bundle.

#include "tests/layers/PaintingScene.h"
#include "tests/optional/imaging/tool/SampleTool.h"

#include "optional/imaging/brushvariants/ImpressionismWithDepth.h"
#include "optional/imaging/brushvariants/PaletteKnife2Effect.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"

#include "core/system/SharedRandom.h"

#include <cstdio>

namespace
{
    /** One look for a variant and its parent alike. */
    void fixLook (VelmoriaEffect& e)
    {
        e.look.seed = 7.0f;
        e.look.brushStyle = 1;
        e.look.mBrushSize = 0.4f;
        e.look.brushThickness = 0.75f;
        e.look.mVariation = 0.3f;
        e.look.saturation = 0.25f;
        e.look.strokeColorShift = 0.2f;
        e.look.bristleDepth = 0.6f;
        e.look.bristleStrength = 0.6f;
        e.look.strokeFillStyle = 0;
        e.look.overlayStrength = 0.0f;
        e.opacity = 1.0f;
    }

    template <typename Effect>
    bool paint (const SxImageRgbaBytes& photo, const juce::File& folder, const juce::String& name)
    {
        // a new layer draws a random look: the same one every run
        seedSystemRandom (7);
        seedSharedRandom (7);
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo.clone()));
        auto* effect = scene.add (std::make_unique<Effect>());
        fixLook (*effect);
        const auto result = scene.render();
        if (result == nullptr)
        {
            std::fprintf (stderr, "depth_knife_samples: could not paint %s\n", name.toRawUTF8());
            return false;
        }
        const bool ok = sampletool::write (*result, folder, name + ".png")
                     && sampletool::write (*sampletool::crop (*result, result->width / 2 - 200, result->height / 2 - 150, 400, 300),
                                           folder, name + "-crop.png");
        return ok;
    }
}

int main (int argc, char** argv)
{
    if (! GPUImageOpenGLESContext::isGpuAvailable())
    {
        std::fprintf (stderr, "depth_knife_samples: no GL context\n");
        return 1;
    }
    BuiltContentBundle::install();
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? juce::String::fromUTF8 (argv[1])
                                                                                         : juce::String ("depth-knife-samples"));
    folder.createDirectory();
    const int side = argc > 2 ? juce::jlimit (64, 4000, juce::String (argv[2]).getIntValue()) : 1200;

    bool ok = true;
    for (const char* name : { "Garden", "LadyBird", "Wood" })
    {
        const auto photo = sampletool::loadScaledPhoto (juce::File ("/usr/share/backgrounds/mate/nature/" + juce::String (name) + ".jpg"),
                                                        side, "depth_knife_samples");
        if (photo == nullptr)
            return 1;
        rebuildStrokeFields (*photo);
        const juce::String base = juce::String (name).toLowerCase();
        ok = paint<ImpressionismWithDepth> (*photo, folder, base + "-depth") && ok;
        ok = paint<Impressionism> (*photo, folder, base + "-impressionism") && ok;
        ok = paint<PaletteKnife2Effect> (*photo, folder, base + "-knife2") && ok;
        ok = paint<PaletteKnifeEffect> (*photo, folder, base + "-knife") && ok;
    }
    clearStrokeFields();
    return ok ? 0 : 1;
}
