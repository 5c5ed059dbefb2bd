// crease_pencil_samples: creases a sheet of paper and sketches a photo in pencil, for a
// person to look at.
//
//   crease_pencil_samples [photo] [output folder]
//
// Writes creased-paper.png (a lit sheet with rounded creases, a step and a trough),
// creased-paper-100.png (a part of it at full size), pencil-sketch.png and
// pencil-sketch-100.png into the folder (default "crease-pencil-samples"). The photo
// defaults to one of the nature backgrounds installed with the desktop. With the
// program's content bundle beside the program (VELMORIA_PROGRAM_DIR) the paper gets
// the bundle's grain.

#include "optional/imaging/creases/PaperCreases.h"
#include "optional/imaging/grain/GrainTextureFill.h"
#include "optional/imaging/pencil/PencilSketch.h"
#include "optional/ui/creases/SxCreaseData.h"
#include "tests/optional/imaging/tool/SampleTool.h"

#include "core/formats/ContentBundle.h"
#include "core/formats/ImageFileLoading.h"
#include "core/geometry/SxSegment.h"
#include "core/raster/JuceImageBridge.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/SxImageAlphaFloat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
    using PackedArgb::fromArgb;

    /** Paper grain (the bundle's, else flat). */
    SxRef<SxImageAlphaByte> paperGrain (int w, int h)
    {
        auto grain = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        if (! fillAlphaWithGrainTexture (*grain, 0, 1.0f))
        {
            std::fprintf (stderr, "no grain in the content bundle: plain paper\n");
            std::fill (grain->pixels, grain->pixels + grain->getPixelCount(), (std::uint8_t) 128);
        }
        return grain;
    }

    /** The sheet lit from the upper left by its relief, with the grain's tooth. */
    SxRef<SxImageRgbaBytes> litPaper (const SxImageAlphaFloat& relief, const SxImageAlphaByte& grain)
    {
        const int w = relief.width, h = relief.height;
        auto sheet = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        const float lx = -0.55f, ly = -0.55f, lz = 0.63f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto height = [&] (int i, int j) { return relief.getRow (std::clamp (j, 0, h - 1))[std::clamp (i, 0, w - 1)]; };
                const float gx = (height (x + 1, y) - height (x - 1, y)) * 2.5f;
                const float gy = (height (x, y + 1) - height (x, y - 1)) * 2.5f;
                const float length = std::sqrt (gx * gx + gy * gy + 1.0f);
                const float light = (-gx * lx - gy * ly + lz) / length;
                const float tooth = 0.94f + 0.06f * (float) grain.pixels[(std::size_t) y * (std::size_t) w + (std::size_t) x] / 255.0f;
                const float shade = std::clamp ((0.35f + 0.65f * light / lz) * tooth, 0.0f, 1.2f);
                const auto channel = [&] (float base) { return (std::uint8_t) std::clamp (base * shade, 0.0f, 255.0f); };
                sheet->setPixel (fromArgb (255, channel (238.0f), channel (233.0f), channel (220.0f)), x, y);
            }
        return sheet;
    }

    SxSegment segment (float x1, float y1, float x2, float y2)    { return SxSegment (StrokePoint { x1, y1 }, StrokePoint { x2, y2 }); }

    SxCreaseData crease (int type, int wayUp, float depth, float width, int seed)
    {
        SxCreaseData c;
        c.mCreaseType = type;
        c.mWayup = wayUp;
        c.mDepth = depth;
        c.mWidth = width;
        c.mSeed = seed;
        return c;
    }

    /** The photo scaled so its longer side is the edge. */
    /** The photo as graphite: grey, darkened, opaque. */
    SxRef<SxImageRgbaBytes> graphiteOf (const SxImageRgbaBytes& photo)
    {
        auto grey = sxAdopt (photo.clone());
        for (std::size_t i = 0; i < grey->getPixelCount(); ++i)
        {
            const auto p = grey->pixels[i];
            const auto g = (std::uint8_t) ((PackedArgb::getRed (p) + PackedArgb::getGreen (p) + PackedArgb::getBlue (p)) / 3 * 3 / 5);
            grey->pixels[i] = fromArgb (255, g, g, g);
        }
        return grey;
    }
}

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder = sampletool::outputFolder (argc, argv, "crease-pencil-samples");
    ContentBundle::loadBundleIndex();

    // Creased paper: a sheet folded three times and smoothed out, with a pressed step
    // across it and a trough down it.
    {
        const int w = 1200, h = 850;
        SxImageAlphaFloat relief (w, h);
        const std::vector<SxSegment> segments { segment (-50, 120, 1250, 760), segment (820, -20, 300, 870),
                                                segment (-10, 430, 1210, 400), segment (-10, 200, 1210, 215),
                                                segment (1000, -10, 980, 860) };
        const std::vector<SxCreaseData> creases { crease (1, 0, 0.5f, 0.2f, 3), crease (0, 1, 0.7f, 0.3f, 7),
                                                  crease (0, 0, 0.4f, 0.2f, 11), crease (2, 1, 0.1f, 30.0f, 5),
                                                  crease (9, 0, 0.1f, 24.0f, 9) };
        renderPaperCreases (relief, nullptr, segments, creases, nullptr);
        const auto grain = paperGrain (w, h);
        const auto sheet = litPaper (relief, *grain);
        sampletool::write (*sheet, folder, "creased-paper.png");
        sampletool::write (*sampletool::crop (*sheet, 420, 250, 600, 400), folder, "creased-paper-100.png");
    }

    // Pencil sketch of the photo on white paper: tone strokes with white hatching,
    // then its outlines in dark graphite.
    {
        const auto photo = sampletool::loadScaledPhoto (sampletool::photoFile (argc, argv), 1200, "crease_pencil_samples");
        if (photo == nullptr)
            return 1;
        const auto graphite = graphiteOf (*photo);
        auto page = sxAdopt (SxImageRgbaBytes::createBlank (photo->width, photo->height));
        page->fill (fromArgb (255, 250, 249, 246));

        PencilSketchSettings settings;
        settings.density = 100;
        settings.seed = 4;
        settings.size = 3.0f;
        settings.paperStrength = 0.0f;
        drawPencilHatchedSketch (*graphite, *page, settings, PencilHatching { 18.0f, 0.6f, 45.0f });

        settings.size = 2.0f;
        drawPencilOutlineSketch (*graphite, *page, settings, fromArgb (255, 60, 60, 64), 0.5f);

        sampletool::write (*page, folder, "pencil-sketch.png");
        sampletool::write (*sampletool::crop (*page, page->width / 3, page->height / 4, 600, 400), folder, "pencil-sketch-100.png");
    }

    std::printf ("written to %s\n", folder.getFullPathName().toRawUTF8());
    return 0;
}
