// Writes a pencil drawing of a nature photo to a PNG for a person to look at:
//   pencil_drawing_preview [photo.jpg] [out.png]
// Defaults: LadyBird.jpg of the installed nature backgrounds, and
// pencil_drawing.png in the working folder.

#include "core/formats/ImageFileLoading.h"
#include "core/raster/JuceImageBridge.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "shading/SxStroke.h"
#include "shading/pencil/PencilRendering.h"
#include "shading/pencil/PencilStrokeGenerators.h"
#include "shading/pencil/SxPencilBrush.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>

namespace
{
    /** The photo as graphite: grey, darkened a little, opaque. */
    SxRef<SxImageRgbaBytes> graphiteOf (const SxImageRgbaBytes& photo)
    {
        auto grey = sxAdopt (photo.clone());
        for (std::size_t i = 0; i < grey->getPixelCount(); ++i)
        {
            const auto p = grey->pixels[i];
            const int v = (PackedArgb::getRed (p) + PackedArgb::getGreen (p) + PackedArgb::getBlue (p)) / 3;
            const auto g = (std::uint8_t) (v * 3 / 5);
            grey->pixels[i] = PackedArgb::fromArgb (255, g, g, g);
        }
        return grey;
    }
}

bool writePng (const SxImageRgbaBytes& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (out.openedOk() && png.writeImageToStream (toJuceImage (image), out))
        return true;
    std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
    return false;
}

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File photoFile (argc > 1 ? juce::String (argv[1])
                                         : juce::String ("/usr/share/backgrounds/mate/nature/LadyBird.jpg"));
    const juce::File outFile = argc > 2 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])
                                        : juce::File::getCurrentWorkingDirectory().getChildFile ("pencil_drawing.png");

    auto loaded = sxAdopt (loadImageFile (photoFile));
    if (loaded == nullptr)
    {
        std::fprintf (stderr, "cannot read %s\n", photoFile.getFullPathName().toRawUTF8());
        return 1;
    }

    // Work at 900 pixels wide.
    const int w = 900, h = std::max (1, loaded->height * 900 / std::max (loaded->width, 1));
    auto photo = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
    photo->drawScaled (*loaded, loaded->getPixelRect(), photo->getPixelRect(), 3);
    auto graphite = graphiteOf (*photo);

    // Paper: white with a faint grain.
    auto canvas = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
    auto grain = sxAdopt (SxImageAlphaByte::createBlank (w, h));
    paperGrainImage (*grain, 3, 1.0f);
    for (std::size_t i = 0; i < canvas->getPixelCount(); ++i)
    {
        const auto v = (std::uint8_t) (248 - (255 - grain->pixels[i]) / 24);
        canvas->pixels[i] = PackedArgb::fromArgb (255, v, v, v);
    }

    // Shading: hatching where the photo is dark, turned by its brightness.
    auto darkness = sxAdopt (SxImageAlphaByte::createFromRgbaImage (*photo));
    darkness->invert();
    SxPencilBrush brush (3.0f, 1.0f, 1.0f);
    std::vector<SxStroke> strokes;
    HatchingSettings hatching;
    hatching.pattern = (int) HatchingPattern::gridLines;
    hatching.count = 9000;
    hatching.seed = 11;
    hatching.length = 26.0f;
    hatching.randomness = 0.6f;
    hatching.diameter = 2.2f;
    hatching.angleOffset = 60.0f;
    hatching.angleRange = 90.0f;
    hatching.opacityFromMask = true;
    generatePencilHatching (*graphite, darkness.get(), hatching, brush, strokes);
    brush.setParameters (hatching.diameter, 1.0f, 1.0f);   // the generator left the first stroke's opacity on it
    drawPencilStrokeList (*canvas, strokes, brush, 0.0f, nullptr, 1.0f, true, 1);
    std::printf ("hatching strokes: %zu\n", strokes.size());

    // Lines: short strokes along the edges of the photo's sketch tone.
    SxPencilBrush lineBrush (2.4f, 1.0f, 1.0f);
    strokes.clear();
    generateToneSegmentStrokes (*graphite, strokes, 100, 5, 20.0f, lineBrush);
    drawPencilStrokeList (*canvas, strokes, lineBrush, 0.0f, nullptr, 1.0f, true, 2);
    std::printf ("line strokes: %zu\n", strokes.size());

    // Outlines: contours of the sketch tones, thinned and smoothed.
    strokes.clear();
    ContourStrokeSettings contours;
    contours.thinDistance = 3.0f;
    contours.smoothAmount = 0.5f;
    contours.minimumLength = 40.0f;
    generateToneContourStrokes (*graphite, strokes, 20.0f, contours);
    for (auto& s : strokes)
        s.setOpacity (0.8f);
    SxPencilBrush outlineBrush (2.0f, 1.0f, 1.0f);
    drawPencilStrokeList (*canvas, strokes, outlineBrush, 0.0f, nullptr, 1.0f, true, 3);
    std::printf ("outline strokes: %zu\n", strokes.size());

    if (! writePng (*canvas, outFile) || ! writePng (*photo, outFile.getSiblingFile (outFile.getFileNameWithoutExtension() + "_photo.png")))
        return 1;
    std::printf ("wrote %s (%d x %d)\n", outFile.getFullPathName().toRawUTF8(), w, h);
    return 0;
}
