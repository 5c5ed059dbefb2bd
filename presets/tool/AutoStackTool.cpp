// Paints a photo's automatic painting stack (what Randomize Painting builds for it)
// into the painting stack a batch run paints with, stored as the default-layer-
// settings file.
// Usage:
//   velmoria_auto_stack <photo> <folder> [seed]
//     writes <folder>/Quor Velmoria Studio_DefaultLayerSettings.plist
// Without a seed the photo's own stamp seeds the run, so the same photo always
// gives the same stack (and, painted, the same bytes). The photo category is the
// classifier's suggestion (General without the models); the painting style is
// Standard. The content bundle is read from the program folder (VELMORIA_PROGRAM_DIR).

#include "app/shell/ApplicationPrototypes.h"
#include "app/shell/document/StaticImageLayer.h"
#include "core/formats/ImageFileLoading.h"
#include "core/system/ProgramLog.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "finishing/FinishingRegistration.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/mask/ImageStamp.h"
#include "presets/analysis/PhotoClassifier.h"
#include "layers/LayerCallback.h"
#include "presets/recipes/AutoPaintBuilder.h"
#include "presets/tool/DefaultStackFile.h"
#include "platform/AppEnvironment.h"

#include <iostream>

namespace
{
    /** A decimal seed of at most 18 digits, optionally signed; false otherwise. */
    bool parseSeed (const juce::String& text, std::int64_t& seed)
    {
        const juce::String digits = text.startsWithChar ('-') ? text.substring (1) : text;
        if (digits.isEmpty() || digits.length() > 18 || ! digits.containsOnly ("0123456789"))
            return false;
        seed = text.getLargeIntValue();
        return true;
    }

    /** The document the layers are built for: the photo is its working image, as
        in the program's batch run (layers size their edits and edges by it). */
    class PhotoDocument : public LayerCallback
    {
    public:
        explicit PhotoDocument (SxImageRgbaBytes* photoIn) : photo (photoIn) {}
        SxImageRgbaBytes* getWorkingImage() override    { return photo; }
        SxImageRgbaBytes* getOriginalImage() override   { return photo; }
        void repaintCanvas() override {}
        void pushUndoState() override {}
        void selectTool (LayerTool*) override {}

    private:
        SxImageRgbaBytes* photo;
    };
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    if (argc != 3 && argc != 4)
    {
        std::cerr << "usage: velmoria_auto_stack <photo> <folder> [seed]\n";
        return 2;
    }
    const juce::File cwd = juce::File::getCurrentWorkingDirectory();
    const juce::File photoFile = cwd.getChildFile (juce::String (juce::CharPointer_UTF8 (argv[1])));
    const juce::File folder = cwd.getChildFile (juce::String (juce::CharPointer_UTF8 (argv[2])));
    std::int64_t seed = 0;
    const bool seeded = argc == 4;
    if (seeded && ! parseSeed (juce::String (juce::CharPointer_UTF8 (argv[3])), seed))
    {
        std::cerr << "paint: the seed must be a whole number\n";
        return 2;
    }

    // What the analysis logs (a missing model file and the fallback it took) goes
    // to the program's log in the folder, as in the program's own run: stderr is
    // for what the person must act on.
    ProgramLog log (folder.getChildFile (juce::String (AppEnvironment::kApplicationFolderName) + ".log"),
                    "velmoria_auto_stack " + photoFile.getFullPathName());
    juce::Logger::setCurrentLogger (&log);

    SxRef<SxImageRgbaBytes> photo (loadImageFile (photoFile));
    if (photo == nullptr || photo->width < 1 || photo->height < 1)
    {
        std::cerr << "paint: cannot read the photo '" << photoFile.getFullPathName() << "'\n";
        return 3;
    }
    // The photo's stamp is a hash already; a seed given (1, 2, 3 ...) is spread first.
    seed = seeded ? spreadRecipeSeed (seed) : (std::int64_t) (std::uint32_t) computeImageStamp (photo.get());

    registerApplicationPrototypes();

    PhotoAnalysis analysis;
    analysePhoto (analysis, reinterpret_cast<const std::uint8_t*> (photo->pixels), photo->width, photo->height,
                  (std::int64_t) photo->width * 4);

    int status = 0;
    {
        PhotoDocument document (photo.get());
        LayerManager stack;
        stack.addLayer (new StaticImageLayer());

        AutoPaintRequest request;
        request.target.stack = &stack;
        request.target.owner = &document;
        request.target.workingImage = photo.get();
        request.target.maxLayerCount = 10;
        request.source = photo.get();
        request.analysis = analysis;
        request.photoCategory = analysis.category;
        seedSystemRandom (seed);   // the layers draw their own values from it
        request.random = seededRecipeRandom (seed);
        autoPaintStack (request);

        status = writeDefaultStackFile (stack, folder);
        stack.clearLayers (true, true);
    }
    shutdownFinishingLayers();
    clearLayerPrototypes();
    return status;
}
