// finishing_samples: renders a photo through the stylized colour layer in every
// colour mode and a signed painting (canvas, impressionism, signature), for a
// person to look at.
//
//   finishing_samples [photo] [output folder] [long side]
//
// Writes stylized-1-original.png ... stylized-8-custom-color-palette.png,
// stylized-brush.png (a brush layer painting from a stylized source),
// signed-painting.png and signed-painting-signature.png (the signature's
// corner at 100 %) into the folder (default "finishing-samples").

#include "SamplePaintings.h"

#include "finishing/softpaint/SoftPaintGenerateThread.h"
#include "finishing/stylize/StylizedColorEffect.h"

namespace
{
    // Indexed by item - 1, so the order must follow the items 1 to 8 passed to
    // chooseColorModeItem; a new item needs a name here and a higher loop limit.
    const char* const kModeNames[] { "original", "source-variation", "artistic-palette", "saturated-original",
                                     "expressive-original", "color-wash", "enhanced-source-variation",
                                     "custom-color-palette" };
}

// Takes one photo as its first argument and the folder as its second, unlike the sample programs
// that use SampleArguments.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    const juce::File photoFile (argc > 1 ? juce::String::fromUTF8 (argv[1])
                                         : juce::String ("/usr/share/backgrounds/mate/nature/Garden.jpg"));
    // An absolute path replaces the working directory, while a relative one is resolved against
    // it.
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 2 ? juce::String::fromUTF8 (argv[2])
                                                                                               : juce::String ("finishing-samples"));
    // Text that is not a number reads as 0 and is raised to 64.
    const int longSide = argc > 3 ? std::max (64, std::atoi (argv[3])) : 1024;
    folder.createDirectory();
    BuiltContentBundle::install();

    auto photo = loadScaledPhoto (photoFile, longSide);
    if (photo == nullptr)
    {
        std::fprintf (stderr, "finishing_samples: cannot read %s\n", photoFile.getFullPathName().toRawUTF8());
        return 1;
    }
    // Done once, after the null check: every scene below starts from a clone of this same photo.
    rebuildStrokeFields (*photo);
    int failures = 0;

    for (int item = 1; item <= 8; ++item)
    {
        // Restarted for each item, so one mode's picture does not depend on the modes rendered
        // before it.
        startRepeatableLooks();
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
        auto* layer = scene.add (std::make_unique<StylizedColorEffect>());
        layer->settings.simplificationEnabled = true;
        // The item counts from 1. The seed for item 3 is set after this call, so it holds whatever
        // choosing the mode does to the settings.
        layer->chooseColorModeItem (item);
        if (item == 3)
            layer->settings.variationSeed = 7;
        const auto result = scene.render();
        std::printf ("mode %d: %s\n", item, layer->getMaskStatusText().toRawUTF8());
        // A null render skips the save and counts as one failure. Item 6 takes name 5 and is
        // written as stylized-6-color-wash.png.
        failures += result != nullptr && writeSample (*result, folder.getChildFile ("stylized-" + juce::String (item) + "-"
                                                                               + kModeNames[item - 1] + ".png")) ? 0 : 1;
    }

    {
        startRepeatableLooks();
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
        auto* painting = addCanvasAndPainting (scene).painting;
        auto* stylized = new StylizedColorSubLayer();
        stylized->settings.simplificationEnabled = true;
        stylized->settings.colorCount = 24.0f;
        stylized->chooseColorModeItem (5);
        painting->addSubLayer (stylized);
        const auto result = scene.render();
        failures += result != nullptr && writeSample (*result, folder.getChildFile ("stylized-brush.png")) ? 0 : 1;
    }

    {
        startRepeatableLooks();
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
        addCanvasAndPainting (scene).canvas->settings.canvasDepth = 0.35f;
        auto* signature = addSampleSignature (scene);
        const float w = (float) photo->width, h = (float) photo->height;
        // Placed in fractions of the photo so that it follows the long side: at 1000 × 800 the
        // centre is (800, 720).
        signature->settings.edgePlacement.createFromCentreScale ({ w * 0.8f, h * 0.9f }, { w * 0.3f, h * 0.1f }, 0.0);
        const auto result = scene.render();
        // Either failure counts once and skips the corner, which is cut from this same render.
        if (result == nullptr || ! writeSample (*result, folder.getChildFile ("signed-painting.png")))
            ++failures;
        else
        {
            const int cw = (int) (w * 0.4f), ch = (int) (h * 0.2f);
            SxRef<SxImageRgbaBytes> corner (SxImageRgbaBytes::createBlank (cw, ch));
            // The rectangle includes its last pixel, hence the - 1. At 1000 × 800 the crop is 400
            // × 160 and covers x 600 to 999 and y 640 to 799, which puts the signature's centre in
            // its middle.
            corner->copyFrom (*result, { w - (float) cw, h - (float) ch, w - 1.0f, h - 1.0f }, { 0.0f, 0.0f });
            failures += writeSample (*corner, folder.getChildFile ("signed-painting-signature.png")) ? 0 : 1;
        }
        // A font message is only printed; it does not change the exit code.
        if (signature->getFontMessage().isNotEmpty())
            std::printf ("%s\n", signature->getFontMessage().toRawUTF8());
    }
    shutdownSoftPaintWorker();
    return failures == 0 ? 0 : 1;
}
