// form_flow_samples: paints three nature photos with the form-flow effect over a
// canvas layer, for a person to look at.
//
//   form_flow_samples [output folder] [long side]
//
// Writes <photo>.png (the photo), <photo>-formflow.png (the painting at the long side,
// 1500 by default) and <photo>-formflow-crop.png (a 400 x 300 part from the middle at
// full size) for Garden, YellowFlower and Dune of Debian's mate-backgrounds.

#include "tests/layers/PaintingScene.h"
#include "tests/optional/imaging/tool/SampleTool.h"

#include "optional/imaging/formflow/FormFlowEffect.h"

#include "finishing/canvas/CanvasEffectV2.h"

#include "core/raster/PackedArgb.h"
#include "core/system/SharedRandom.h"

#include <cstdio>

namespace
{
    /** A linen canvas, then the form-flow painting over it. */
    SxRef<SxImageRgbaBytes> paint (SxRef<SxImageRgbaBytes> photo)
    {
        PaintingScene scene (std::move (photo));
        seedSystemRandom (7);   // a new layer draws a random look: the same one every run
        auto* canvas = scene.add (std::make_unique<CanvasEffectV2>());
        auto& s = canvas->settings;
        s.canvasStyle = 1;
        s.canvasColor = PackedArgb::fromArgb (255, 244, 238, 226);
        s.canvasColorStrength = 1.0f;
        s.canvasDepth = 0.5f;
        s.canvasScale = 0.5f;
        placeOverImage (s.edgePlacement, scene.photo->width, scene.photo->height);
        canvas->markEdgeDirty();

        auto* effect = scene.add (std::make_unique<FormFlowEffect>());
        effect->resetToDefaults();
        effect->look.seed = 7.0f;
        effect->look.mBrushSize = 0.35f;
        effect->look.mVariation = 0.3f;
        effect->look.bristleStrength = 0.5f;
        effect->look.bristleDepth = 0.5f;
        effect->macchia.castShadowStrength = 0.35f;
        // A full coat: thick paint, twice the foundation's dabs.
        effect->look.brushThickness = 1.0f;
        effect->macchia.randomizedFoundationDensity = 2.0f;
        return scene.render();
    }
}

int main (int argc, char** argv)
{
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "form-flow-samples");
    folder.createDirectory();
    const int longSide = argc > 2 ? std::max (64, juce::String (argv[2]).getIntValue()) : 1500;
    BuiltContentBundle::install();

    bool ok = true;
    for (const char* name : { "Garden", "YellowFlower", "Dune" })
    {
        auto photo = loadNaturePhoto (juce::String (name) + ".jpg", longSide);
        if (photo == nullptr)
        {
            std::fprintf (stderr, "form_flow_samples: no photo %s (install mate-backgrounds)\n", name);
            return 1;
        }
        rebuildStrokeFields (*photo);
        auto painting = paint (SxRef<SxImageRgbaBytes> (photo->clone()));
        if (painting == nullptr)
        {
            std::fprintf (stderr, "form_flow_samples: could not paint %s\n", name);
            ok = false;
            continue;
        }
        const int x = std::max (0, painting->width / 2 - 200), y = std::max (0, painting->height / 2 - 150);
        ok = sampletool::write (*photo, folder, juce::String (name) + ".png") && ok;
        ok = sampletool::write (*painting, folder, juce::String (name) + "-formflow.png") && ok;
        ok = sampletool::write (*sampletool::crop (*painting, x, y, 400, 300), folder, juce::String (name) + "-formflow-crop.png") && ok;
        std::printf ("%s\n", folder.getChildFile (juce::String (name) + "-formflow.png").getFullPathName().toRawUTF8());
    }
    return ok ? 0 : 1;
}
