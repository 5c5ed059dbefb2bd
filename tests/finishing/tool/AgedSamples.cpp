// aged_samples: aged paint and worn-through paint over paintings, for a person to look at.
//
//   aged_samples [output folder] [long side] [photo ...]
//
// For each photo (default: three nature photos of mate-backgrounds) writes into the
// folder (default "aged-samples"): <name>-aged.png (cracks over an impressionist
// painting), <name>-aged-crop.png (its middle at 100 %), <name>-aged-angled.png (the
// angled crack style, dark cracks), <name>-wear.png (paint worn through onto a light
// ground), <name>-relief.png (the lit canvas relief with worn patches),
// <name>-relief-crop.png and <name>-wear-crop.png (100 % crops).

#include "SamplePaintings.h"

#include "finishing/aged/AgedGenerateThread.h"
#include "finishing/aged/AgedPaint.h"
#include "finishing/softpaint/SoftPaintGenerateThread.h"

#if __has_include("finishing/abrasion/AbrasionEffect.h")
 #include "finishing/abrasion/AbrasionEffect.h"
 // Set only when the header is found, so a build without the abrasion layer still compiles and
 // leaves out the wear and relief samples.
 #define AGED_SAMPLES_ABRASION 1
#endif

namespace
{
    /** Writes the image laid over a paper-white ground, as the canvas view shows it, and
        its middle at 100 %. */
    int writeWithCrop (const SxImageRgbaBytes* image, const juce::File& folder, const juce::String& name)
    {
        // A null render counts as one failure here, so callers can pass scene.render().get()
        // unchecked.
        if (image == nullptr)
            return 1;
        // The red sum needs 64 bits: 4000 × 3000 pixels of red 255 already add up to 3.06 billion,
        // past a 32-bit int.
        long long holes = 0, sum = 0;
        for (size_t i = 0; i < image->getPixelCount(); ++i)
        {
            // Counted on the image as rendered, before the ground is laid under it, so the printed
            // line tells how much of the paint is not fully opaque.
            holes += PackedArgb::getAlpha (image->pixels[i]) < 250 ? 1 : 0;
            sum += PackedArgb::getRed (image->pixels[i]);
        }
        std::printf ("%s: %lld of %lld pixels below alpha 250, mean red %lld\n", name.toRawUTF8(), holes, (long long) image->getPixelCount(), sum / (long long) image->getPixelCount());
        // The image is const and the caller may still need it, so the ground goes under a copy.
        SxRef<SxImageRgbaBytes> shown (image->clone());
        shown->flattenOntoColour (PackedArgb::fromArgb (255, 236, 232, 224));
        int failures = writeSample (*shown, folder.getChildFile (name + ".png")) ? 0 : 1;
        failures += writeSample (*middleCrop (*shown), folder.getChildFile (name + "-crop.png")) ? 0 : 1;
        return failures;
    }

    // Sets the look by hand so that the crack samples differ only in the style and colour passed
    // in, not in values a new layer drew at random.
    void crackLook (AgedPaint& layer, int style, std::uint32_t colour)
    {
        auto& s = layer.settings;
        s.crackStyle = style;
        s.spacing = 0.45f;
        s.branching = 0.5f;
        s.irregularity = 0.55f;
        s.alignment = 0.5f;
        s.paintSensitivity = 0.4f;
        s.depth = 0.6f;
        s.shadowColorStrength = 0.6f;
        s.shadowColor = colour;
        s.variation = 0.37f;
        s.direction = 1.5707963f;
        layer.opacity = 0.6f;
        layer.maskEdits.initialFill = true;
    }
}

// Paints every sample of every photo, each in a scene of its own, and returns 1 if any render or
// save failed.
int main (int argc, char** argv)
{
    // Declared first so that it is destroyed last: the scenes and both worker shutdowns below run
    // while JUCE is still up.
    juce::ScopedJuceInitialiser_GUI framework;
    const SampleArguments arguments (argc, argv, "aged-samples");
    const juce::File& folder = arguments.folder;
    BuiltContentBundle::install();

    const auto load = [&arguments] (const juce::File& file) { return loadNaturePhoto (file.getFileName(), arguments.longSide); };
    // Called once for each photo that could be read. The random generator is restarted before each
    // call, not before each block, so adding or reordering blocks can change the look of the
    // samples after them.
    const int failed = paintEachPhoto (arguments, "aged_samples", load, [&folder] (const SxImageRgbaBytes& photo, const juce::String& name)
    {
        int failures = 0;
        {
            // Each block takes its own clone, since the photo is const and the later blocks start
            // from it again.
            PaintingScene scene (SxRef<SxImageRgbaBytes> (photo.clone()));
            addCanvasAndPainting (scene);
            // The painting without any ageing, to compare the other samples with. The temporary
            // render lives until the end of the whole statement, so the raw pointer stays valid
            // during the call.
            failures += writeWithCrop (scene.render().get(), folder, name + "-painting");
        }
        {
            PaintingScene scene (SxRef<SxImageRgbaBytes> (photo.clone()));
            addCanvasAndPainting (scene);
            auto* aged = scene.add (std::make_unique<AgedPaint>());
            crackLook (*aged, 0, PackedArgb::fromArgb (255, 40, 30, 22));
            failures += writeWithCrop (scene.render().get(), folder, name + "-aged");
            // Read after the render and while the scene still exists. A null shade writes no
            // picture and is not counted as a failure.
            if (const auto* shade = aged->getCrackShade())
            {
                SxRef<SxImageRgbaBytes> grey (SxImageRgbaBytes::createBlank (shade->width, shade->height));
                // Spreads the one-byte shade over three channels: a shade of 90 becomes opaque
                // (90, 90, 90). With every alpha at 255, the mean red printed for this picture is
                // the mean shade.
                for (size_t i = 0; i < shade->getPixelCount(); ++i)
                    grey->pixels[i] = PackedArgb::fromArgb (255, shade->pixels[i], shade->pixels[i], shade->pixels[i]);
                failures += writeWithCrop (grey.get(), folder, name + "-aged-shade");
            }
        }
        {
            PaintingScene scene (SxRef<SxImageRgbaBytes> (photo.clone()));
            addCanvasAndPainting (scene);
            crackLook (*scene.add (std::make_unique<AgedPaint>()), 1, PackedArgb::fromArgb (255, 20, 14, 10));
            failures += writeWithCrop (scene.render().get(), folder, name + "-aged-angled");
        }
#ifdef AGED_SAMPLES_ABRASION
        {
            PaintingScene scene (SxRef<SxImageRgbaBytes> (photo.clone()));
            addCanvasAndPainting (scene);
            auto* wear = scene.add (std::make_unique<AbrasionEffect>());
            wear->settings.styleMode = 0;
            wear->settings.threshold = 0.9f;
            wear->settings.wearSeed = 4321;
            wear->opacity = 1.0f;
            // Held in a variable because the loop below reads its pixels after the render call has
            // ended.
            auto result = scene.render();
            // Worn-through paint shows the light ground beneath it.
            if (result != nullptr)
            {
                SxRef<SxImageRgbaBytes> ground (SxImageRgbaBytes::createBlank (result->width, result->height));
                // This ground is darker and yellower than the paper white of writeWithCrop, so the
                // wear is blended here first. The result is opaque, so its printed count of pixels
                // below alpha 250 is 0.
                ground->fill (PackedArgb::fromArgb (255, 226, 214, 190));
                for (size_t i = 0; i < ground->getPixelCount(); ++i)
                {
                    const auto p = result->pixels[i];
                    const int a = PackedArgb::getAlpha (p);
                    // A weighted mean in whole numbers, so it stays within 0 to 255. Alpha 255
                    // gives the paint and 0 the ground; paint 100 at alpha 51 over ground 226
                    // gives (5100 + 46104) / 255 = 200.
                    const auto mix = [a] (int top, int bottom) { return (std::uint8_t) ((top * a + bottom * (255 - a)) / 255); };
                    const auto g = ground->pixels[i];
                    ground->pixels[i] = PackedArgb::fromArgb (255, mix (PackedArgb::getRed (p), PackedArgb::getRed (g)),
                                                              mix (PackedArgb::getGreen (p), PackedArgb::getGreen (g)),
                                                              mix (PackedArgb::getBlue (p), PackedArgb::getBlue (g)));
                }
                failures += writeWithCrop (ground.get(), folder, name + "-wear");
            }
            else
                ++failures;
        }
        {
            PaintingScene scene (SxRef<SxImageRgbaBytes> (photo.clone()));
            addCanvasAndPainting (scene);
            auto* relief = scene.add (std::make_unique<AbrasionEffect>());
            relief->settings.styleMode = 1;
            relief->settings.textureStyle = 2;
            relief->settings.textureScale = 0.5f;
            relief->settings.textureDepth = 0.7f;
            relief->settings.threshold = 0.5f;
            relief->settings.wearDepth = 0.7f;
            relief->settings.textureVariation = 0.5f;
            relief->settings.wearSeed = 77;
            relief->opacity = 1.0f;
            // Goes straight to writeWithCrop, which handles a null render and lays any see-through
            // parts over paper white.
            failures += writeWithCrop (scene.render().get(), folder, name + "-relief");
        }
#endif
        return failures;
    });
    // The workers are stopped once every scene has gone out of scope, so no layer of this program
    // is left to use them.
    shutdownAgedWorker();
    shutdownSoftPaintWorker();
    // The count is reduced to 0 or 1 because a POSIX exit status keeps only the low 8 bits: 256
    // failures would read as success.
    return failed == 0 ? 0 : 1;
}
