// glaze_smudge_samples: paints three nature photos with Glaze D (a bristle sheet with
// normals and the original glaze sheet) and with Background Paint over the photo, for a
// person to look at.
//
//   glaze_smudge_samples [long side] [output folder]
//
// Writes <photo>-original.png, <photo>-glaze-d-knife.png, <photo>-glaze-d-original.png
// and <photo>-background-paint.png at the long side (1600 by default), and for each a
// "-crop" image of a 400 x 300 part at full size. The built content bundle is read.

#include "tests/layers/PaintingScene.h"
#include "tests/optional/imaging/tool/SampleTool.h"

#include "optional/imaging/glazed/GlazeDEffect.h"
#include "optional/imaging/smudge/SmudgeEffect.h"

#include "core/system/SharedRandom.h"

#include <cstdio>
#include <functional>

namespace
{
    bool write (const SxImageRgbaBytes& image, const juce::File& folder, const juce::String& name)
    {
        const int x = image.width / 2 - 200, y = image.height / 2 - 150;
        const bool ok = sampletool::write (image, folder, name + ".png")
                     && sampletool::write (*sampletool::crop (image, std::max (0, x), std::max (0, y), 400, 300), folder, name + "-crop.png");
        return ok;
    }

    /** The photo painted by one effect with the look the setter gives a randomized layer. */
    SxRef<SxImageRgbaBytes> paint (const SxImageRgbaBytes& photo, std::unique_ptr<VelmoriaEffect> effect,
                                   const std::function<void (VelmoriaEffect&)>& look)
    {
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo.clone()));
        auto* layer = scene.add (std::move (effect));
        layer->randomize();   // as the layer code does with a new layer
        look (*layer);
        return scene.render();
    }
}

int main (int argc, char** argv)
{
    const int side = argc > 1 ? std::max (64, juce::String::fromUTF8 (argv[1]).getIntValue()) : 1600;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 2 ? juce::String::fromUTF8 (argv[2])
                                                                                               : juce::String ("glaze-smudge-samples"));
    folder.createDirectory();
    if (! GPUImageOpenGLESContext::isGpuAvailable())
    {
        std::fprintf (stderr, "glaze_smudge_samples: no GL context\n");
        return 1;
    }
    BuiltContentBundle::install();

    bool ok = true;
    for (const char* name : { "Garden", "YellowFlower", "Storm" })
    {
        const auto photo = sampletool::loadScaledPhoto (juce::File (juce::String ("/usr/share/backgrounds/mate/nature/") + name + ".jpg"),
                                                        side, "glaze_smudge_samples");
        if (photo == nullptr)
            return 1;
        rebuildStrokeFields (*photo);
        const juce::String base = juce::String (name).toLowerCase();
        ok = write (*photo, folder, base + "-original") && ok;

        const auto glazeStyle = [] (int style)
        {
            return [style] (VelmoriaEffect& e)
            {
                auto& g = dynamic_cast<GlazeDEffect&> (e);
                g.glaze.glazeStyle = style;
                g.look.seed = 7.0f;
                g.look.bristleDepth = 0.3f;
            };
        };
        const struct { const char* suffix; std::function<std::unique_ptr<VelmoriaEffect>()> make; std::function<void (VelmoriaEffect&)> look; } looks[] {
            { "-glaze-d-knife", [] { return std::make_unique<GlazeDEffect>(); }, glazeStyle (0) },
            { "-glaze-d-original", [] { return std::make_unique<GlazeDEffect>(); }, glazeStyle (4) },
            { "-background-paint", [] { return std::make_unique<SmudgeEffect>(); }, [] (VelmoriaEffect& e) { e.look.seed = 7.0f; } },
        };
        for (const auto& l : looks)
        {
            // a new layer draws a random look: the same one every run
            seedSystemRandom (7);
            seedSharedRandom (7);
            const auto painted = paint (*photo, l.make(), l.look);
            ok = painted != nullptr && write (*painted, folder, base + l.suffix) && ok;
        }
    }
    return ok ? 0 : 1;
}
