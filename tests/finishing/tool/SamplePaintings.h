#pragma once

// What the sample programs of the finishing layers share: their command line, the
// painting they lay a finishing layer over, the signature they sign it with, and
// writing a render (and its middle at 100 %) as a PNG.

#include "tests/layers/PaintingScene.h"

#include "effects/impressionism/Impressionism.h"
#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/signature/SignatureMask.h"
#include "finishing/signature/VelmoriaSignatureLayer.h"

#include "core/formats/ImageFileSaving.h"
#include "core/raster/PackedArgb.h"
#include "core/system/SharedRandom.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

/** The command line `program [output folder] [long side] [photo ...]`: the folder
    (default defaultFolder, made here), the photos' long side (default 1024, at least
    64) and the photos (default three nature photos of mate-backgrounds). */
struct SampleArguments
{
    SampleArguments (int argc, char** argv, const char* defaultFolder)
    {
        folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? juce::String::fromUTF8 (argv[1])
                                                                                 : juce::String (defaultFolder));
        longSide = argc > 2 ? std::max (64, std::atoi (argv[2])) : 1024;
        for (int i = 3; i < argc; ++i)
            photos.add (juce::String::fromUTF8 (argv[i]));
        if (photos.isEmpty())
            for (const char* name : { "LadyBird.jpg", "TwoWings.jpg", "Garden.jpg" })
                photos.add (juce::String ("/usr/share/backgrounds/mate/nature/") + name);
        folder.createDirectory();
    }

    juce::File folder;
    int longSide = 1024;
    juce::StringArray photos;
};

/** A new layer draws its look from the process-wide generator; every sample starts
    it from this state, so a run gives the same bytes every time and one photo's
    samples do not depend on the photos painted before it. */
inline void startRepeatableLooks()
{
    seedSystemRandom (7);
}

/** Paints the samples of every photo of the command line: reads it with load (a
    file to a photo, null when it can't), builds the stroke fields from it and calls
    paint (photo, name without extension), which returns its failures. Returns all
    failures; a photo that can't be read is one, said on stderr. */
template <typename Load, typename Paint>
int paintEachPhoto (const SampleArguments& arguments, const char* program, Load&& load, Paint&& paint)
{
    int failures = 0;
    for (const auto& path : arguments.photos)
    {
        const juce::File file (path);
        SxRef<SxImageRgbaBytes> photo = load (file);
        if (photo == nullptr)
        {
            std::fprintf (stderr, "%s: cannot read %s\n", program, path.toRawUTF8());
            ++failures;
            continue;
        }
        rebuildStrokeFields (*photo);
        startRepeatableLooks();
        failures += paint (*photo, file.getFileNameWithoutExtension());
    }
    return failures;
}

/** Writes the render as a PNG through the program's own saver and says so: "wrote
    <path>" or "FAILED <path> <reason>". */
inline bool writeSample (const SxImageRgbaBytes& image, const juce::File& file)
{
    juce::String error;
    const bool ok = saveImageFile (image, file, ImageSaveOptions(), &error);
    std::printf ("%s %s\n", ok ? "wrote" : "FAILED", (file.getFullPathName() + " " + error).toRawUTF8());
    return ok;
}

/** The middle of the image at 100 %: at most 512 × 384 pixels. */
inline SxRef<SxImageRgbaBytes> middleCrop (const SxImageRgbaBytes& image)
{
    const int cw = std::min (512, image.width), ch = std::min (384, image.height);
    const float x0 = (float) ((image.width - cw) / 2), y0 = (float) ((image.height - ch) / 2);
    SxRef<SxImageRgbaBytes> crop (SxImageRgbaBytes::createBlank (cw, ch));
    crop->copyFrom (image, { x0, y0, x0 + (float) cw - 1.0f, y0 + (float) ch - 1.0f }, { 0.0f, 0.0f });
    return crop;
}

/** The impressionist painting the samples lay their layers over. */
inline Impressionism* addSamplePainting (PaintingScene& scene)
{
    auto* painting = scene.add (std::make_unique<Impressionism>());
    painting->look.brushStyle = 1;
    painting->look.mBrushSize = 0.75f;
    painting->look.brushThickness = 1.0f;
    painting->look.seed = 7.0f;
    return painting;
}

/** A plain canvas (no painted edge, no underpainting) under the sample painting. */
struct CanvasAndPainting
{
    CanvasEffectV2* canvas = nullptr;
    Impressionism* painting = nullptr;
};

inline CanvasAndPainting addCanvasAndPainting (PaintingScene& scene)
{
    CanvasAndPainting added;
    added.canvas = scene.add (std::make_unique<CanvasEffectV2>());
    added.canvas->settings.edgeStyle = 0;
    added.canvas->settings.underpaintStrength = 0.0f;
    added.painting = addSamplePainting (scene);
    return added;
}

/** The word "Velmoria" signed in a dark brown in the default font; the caller places it. */
inline VelmoriaSignatureLayer* addSampleSignature (PaintingScene& scene)
{
    auto* signature = scene.add (std::make_unique<VelmoriaSignatureLayer>());
    signature->settings.text = "Velmoria";
    signature->settings.alignmentMode = 2;
    signature->settings.currentSelectedFont = signatureFontItemId (kDefaultSignatureFont);
    signature->settings.sigColor = PackedArgb::fromArgb (255, 40, 24, 20);
    signature->settings.sigColorStrength = 0.95f;
    signature->settings.mBrushSize = 0.15f;
    signature->settings.brushThickness = 0.8f;
    signature->settings.seed = 3.0f;
    return signature;
}
