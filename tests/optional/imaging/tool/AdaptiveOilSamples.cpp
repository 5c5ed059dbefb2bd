// adaptive_oil_samples: paints photos with Adaptive Oil over a plain canvas, for a
// person to look at.
//
//   adaptive_oil_samples [output folder] [long side] [photo ...]
//
// For every photo (default: the yellow flower, the dune and the water of
// mate-backgrounds, as the paint check uses them) writes <photo>-adaptive-oil.png,
// its middle at 100 % (<photo>-adaptive-oil-100.png) and the same middle painted
// without settling (<photo>-unsettled-100.png), to see what the settling does, into
// the folder (default "adaptive-oil-samples"; long side 1024).

#include "tests/finishing/tool/SamplePaintings.h"

#include "optional/imaging/adaptiveoil/AdaptiveOilEffect.h"

#include "imaging/fields/StrokeFields.h"

namespace
{
    /** A new layer's look, seeded, over a plain canvas. */
    SxRef<SxImageRgbaBytes> paintOverCanvas (const SxImageRgbaBytes& photo, bool settles)
    {
        startRepeatableLooks();
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo.clone()));
        auto* canvas = scene.add (std::make_unique<CanvasEffectV2>());
        canvas->settings.edgeStyle = 0;
        canvas->settings.underpaintStrength = 0.0f;
        auto* oil = scene.add (std::make_unique<AdaptiveOilEffect>());
        oil->resetToDefaults();
        oil->look.seed = 7.0f;
        if (! settles)
            oil->adaptiveOil.alongBleed = oil->adaptiveOil.reliefBlend = 0.0f;
        return scene.render();
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    SampleArguments arguments (argc, argv, "adaptive-oil-samples");
    if (argc <= 3)
    {
        arguments.photos.clear();
        for (const char* name : { "YellowFlower.jpg", "Dune.jpg", "Aqua.jpg" })
            arguments.photos.add (juce::String ("/usr/share/backgrounds/mate/nature/") + name);
    }
    BuiltContentBundle::install();

    const int failures = paintEachPhoto (arguments, "adaptive_oil_samples",
        [&] (const juce::File& file) { return loadScaledPhoto (file, arguments.longSide); },
        [&] (const SxImageRgbaBytes& photo, const juce::String& name)
        {
            int failed = 0;
            const auto painted = paintOverCanvas (photo, true);
            const auto unsettled = paintOverCanvas (photo, false);
            if (painted == nullptr || unsettled == nullptr)
                return 1;
            failed += writeSample (*painted, arguments.folder.getChildFile (name + "-adaptive-oil.png")) ? 0 : 1;
            failed += writeSample (*middleCrop (*painted), arguments.folder.getChildFile (name + "-adaptive-oil-100.png")) ? 0 : 1;
            failed += writeSample (*middleCrop (*unsettled), arguments.folder.getChildFile (name + "-unsettled-100.png")) ? 0 : 1;
            return failed;
        });
    return failures == 0 ? 0 : 1;
}
