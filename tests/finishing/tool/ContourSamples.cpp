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

#include "SamplePaintings.h"

#include "finishing/contours/Tratto.h"
#include "finishing/softpaint/SoftPaintGenerateThread.h"

namespace
{
    /** The painted-stroke style, which the shipped pen-contour layer does not select. */
    class PaintedMarks : public Tratto
    {
    public:
        bool usesPaintedStrokes() const override { return true; }
        std::unique_ptr<Layer> createInstance() const override { return std::make_unique<PaintedMarks>(); }
    };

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
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    const SampleArguments arguments (argc, argv, "contour-samples");
    const juce::File& folder = arguments.folder;
    BuiltContentBundle::install();

    // A nature photo is scaled to the long side; any other photo is painted at its own size.
    const auto load = [&arguments] (const juce::File& file)
    {
        auto photo = loadNaturePhoto (file.getFileName(), arguments.longSide);
        if (file.getParentDirectory().getFullPathName() != "/usr/share/backgrounds/mate/nature")
        {
            SxRef<SxImageRgbaBytes> loaded (file.existsAsFile() ? loadImageFile (file) : nullptr);
            photo = std::move (loaded);
        }
        return photo;
    };
    const int failed = paintEachPhoto (arguments, "contour_samples", load, [&folder] (const SxImageRgbaBytes& photo, const juce::String& name)
    {
        int failures = 0;
        {
            PaintingScene scene (SxRef<SxImageRgbaBytes> (photo.clone()));
            auto* contours = scene.add (std::make_unique<Tratto>());
            inkLook (contours->settings);
            const auto result = scene.render();
            failures += result != nullptr && writeSample (*result, folder.getChildFile (name + "-ink.png")) ? 0 : 1;
            if (const auto* mask = contours->getStrokeMask() != nullptr ? contours->getStrokeMask() : contours->getContourMask())
            {
                SxRef<SxImageRgbaBytes> grey (SxImageRgbaBytes::createBlank (mask->width, mask->height));
                for (size_t i = 0; i < mask->getPixelCount(); ++i)
                {
                    const auto v = (std::uint8_t) (255 - mask->pixels[i]);
                    grey->pixels[i] = PackedArgb::fromArgb (255, v, v, v);
                }
                failures += writeSample (*grey, folder.getChildFile (name + "-contours.png")) ? 0 : 1;
            }
        }
        {
            PaintingScene scene (SxRef<SxImageRgbaBytes> (photo.clone()));
            addCanvasAndPainting (scene);
            inkLook (scene.add (std::make_unique<Tratto>())->settings);
            const auto result = scene.render();
            failures += result != nullptr && writeSample (*result, folder.getChildFile (name + "-painting.png")) ? 0 : 1;
            if (result != nullptr)
                failures += writeSample (*middleCrop (*result), folder.getChildFile (name + "-crop.png")) ? 0 : 1;
        }
        {
            PaintingScene scene (SxRef<SxImageRgbaBytes> (photo.clone()));
            addCanvasAndPainting (scene);
            auto* marks = scene.add (std::make_unique<PaintedMarks>());
            marks->applyContourPreset (1);
            const auto result = scene.render();
            failures += result != nullptr && writeSample (*result, folder.getChildFile (name + "-painted-marks.png")) ? 0 : 1;
        }
        return failures;
    });
    shutdownSoftPaintWorker();
    return failed == 0 ? 0 : 1;
}
