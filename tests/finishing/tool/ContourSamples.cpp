// contour_samples: pen contours on photos, for a person to look at.
//
//   contour_samples [output folder] [long side] [photo ...]
//
// For each photo (default: three nature photos of mate-backgrounds) writes
// <name>-ink.png (black ink contours over the photo), <name>-painting.png (the
// contours over a canvas and an impressionist painting), <name>-painted-marks.png
// (the painted-stroke style with paint-coloured marks) and <name>-crop.png (the
// middle of the painting at 100 %) and <name>-contours.png (the coverage the ink is
// laid with, dark on white) into the folder (default "contour-samples").

#include "tests/layers/PaintingScene.h"

#include "effects/impressionism/Impressionism.h"
#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/contours/Tratto.h"
#include "finishing/softpaint/SoftPaintGenerateThread.h"

#include "core/formats/ImageFileSaving.h"
#include "core/raster/PackedArgb.h"

#include <cstdio>

namespace
{
    /** The painted-stroke style, which the shipped pen-contour layer does not select. */
    class PaintedMarks : public Tratto
    {
    public:
        bool usesPaintedStrokes() const override { return true; }
        std::unique_ptr<Layer> createInstance() const override { return std::make_unique<PaintedMarks>(); }
    };

    bool write (const SxImageRgbaBytes& image, const juce::File& file)
    {
        juce::String error;
        const bool ok = saveImageFile (image, file, ImageSaveOptions(), &error);
        std::printf ("%s %s\n", ok ? "wrote" : "FAILED", (file.getFullPathName() + " " + error).toRawUTF8());
        return ok;
    }

    /** A fixed ink look: the line-art extraction with a little lost-edge fade. */
    void inkLook (TrattoSettings& s)
    {
        s.edgeType = 6;
        s.strokeColor = PackedArgb::fromArgb (255, 24, 18, 14);
        s.opacity = 0.9f;
        s.smoothing = 0.6f;
        s.outlineSize = 0.6f;
        s.tensorSmoothing = 0.3f;
        s.lostEdges = 0.2f;
    }

    void paintingUnder (PaintingScene& scene)
    {
        auto* canvas = scene.add (std::make_unique<CanvasEffectV2>());
        canvas->settings.edgeStyle = 0;
        canvas->settings.underpaintStrength = 0.0f;
        auto* painting = scene.add (std::make_unique<Impressionism>());
        painting->brushStyle = 1;
        painting->mBrushSize = 0.75f;
        painting->brushThickness = 1.0f;
        painting->seed = 7.0f;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? juce::String::fromUTF8 (argv[1])
                                                                                               : juce::String ("contour-samples"));
    const int longSide = argc > 2 ? std::max (64, std::atoi (argv[2])) : 1024;
    juce::StringArray photos;
    for (int i = 3; i < argc; ++i)
        photos.add (juce::String::fromUTF8 (argv[i]));
    if (photos.isEmpty())
        for (const char* name : { "LadyBird.jpg", "TwoWings.jpg", "Garden.jpg" })
            photos.add (juce::String ("/usr/share/backgrounds/mate/nature/") + name);
    folder.createDirectory();
    BuiltContentBundle::install();

    int failures = 0;
    for (const auto& path : photos)
    {
        const juce::File file (path);
        auto photo = loadNaturePhoto (file.getFileName(), longSide);
        if (file.getParentDirectory().getFullPathName() != "/usr/share/backgrounds/mate/nature")
        {
            SxRef<SxImageRgbaBytes> loaded (file.existsAsFile() ? loadImageFile (file) : nullptr);
            photo = std::move (loaded);
        }
        if (photo == nullptr)
        {
            std::fprintf (stderr, "contour_samples: cannot read %s\n", path.toRawUTF8());
            ++failures;
            continue;
        }
        rebuildStrokeFields (*photo);
        const auto name = file.getFileNameWithoutExtension();

        {
            PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
            auto* contours = scene.add (std::make_unique<Tratto>());
            inkLook (contours->settings);
            const auto result = scene.render();
            failures += result != nullptr && write (*result, folder.getChildFile (name + "-ink.png")) ? 0 : 1;
            if (const auto* mask = contours->getStrokeMask() != nullptr ? contours->getStrokeMask() : contours->getContourMask())
            {
                SxRef<SxImageRgbaBytes> grey (SxImageRgbaBytes::createBlank (mask->width, mask->height));
                for (size_t i = 0; i < mask->getPixelCount(); ++i)
                {
                    const auto v = (std::uint8_t) (255 - mask->pixels[i]);
                    grey->pixels[i] = PackedArgb::fromArgb (255, v, v, v);
                }
                failures += write (*grey, folder.getChildFile (name + "-contours.png")) ? 0 : 1;
            }
        }
        {
            PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
            paintingUnder (scene);
            inkLook (scene.add (std::make_unique<Tratto>())->settings);
            const auto result = scene.render();
            failures += result != nullptr && write (*result, folder.getChildFile (name + "-painting.png")) ? 0 : 1;
            if (result != nullptr)
            {
                const int cw = std::min (512, result->width), ch = std::min (384, result->height);
                const float x0 = (float) ((result->width - cw) / 2), y0 = (float) ((result->height - ch) / 2);
                SxRef<SxImageRgbaBytes> crop (SxImageRgbaBytes::createBlank (cw, ch));
                crop->copyFrom (*result, { x0, y0, x0 + (float) cw - 1.0f, y0 + (float) ch - 1.0f }, { 0.0f, 0.0f });
                failures += write (*crop, folder.getChildFile (name + "-crop.png")) ? 0 : 1;
            }
        }
        {
            PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
            paintingUnder (scene);
            auto* marks = scene.add (std::make_unique<PaintedMarks>());
            marks->applyContourPreset (1);
            const auto result = scene.render();
            failures += result != nullptr && write (*result, folder.getChildFile (name + "-painted-marks.png")) ? 0 : 1;
        }
    }
    shutdownSoftPaintWorker();
    return failures == 0 ? 0 : 1;
}
