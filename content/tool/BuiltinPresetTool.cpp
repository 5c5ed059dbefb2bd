// Adds the built-in presets to the content bundle: for every preset of the
// catalogue, the shipped painting stack it starts from with its own changes,
// stored as a ".pre" container in the bundle group of its category, with the
// thumbnail of that stack painted at thumbnail size over our sample picture
// with the bundle's brushes (BuiltinPresetPainter). Groups of the catalogue's
// categories already in the bundle are replaced, so running it twice gives the
// same bundle.
// Usage: velmoria_builtin_presets <bundle> <shipped stacks folder> [<sheet.png>]
//   the optional sheet shows every thumbnail with its category and name.

#include "app/shell/ApplicationPrototypes.h"
#include "content/BuiltinPresetCatalogue.h"
#include "content/BuiltinPresetPainter.h"
#include "content/ContentBundleWriter.h"
#include "core/formats/ContentBundle.h"
#include "core/raster/JuceImageBridge.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "finishing/FinishingRegistration.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/LayerRegistry.h"
#include "platform/AppEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <set>

namespace
{
    /** The bundle being extended, read from its file. */
    class BundleFile : public AppEnvironmentDelegate
    {
    public:
        explicit BundleFile (juce::File f) : file (std::move (f)) {}
        // Each call opens a fresh stream, because ContentBundle takes one for the index and
        // another for each entry it reads. A missing file still gives a stream, so the index comes
        // out empty and main stops there.
        std::unique_ptr<juce::InputStream> openContentBundleStream() const override
        {
            return std::make_unique<juce::FileInputStream> (file);
        }

    private:
        juce::File file;
    };

    /** Copies every record of the bundle except the groups being replaced. */
    bool copyBundle (ContentBundleWriter& writer, const std::set<juce::String>& replaced)
    {
        const juce::String optionSuffix = "_optionData";
        for (const ContentBundleGroup& group : ContentBundle::getGroups())
        {
            if (replaced.count (group.name) > 0)
                continue;
            // A record made from an option pair has text but no entries, so it is copied through
            // setOptions with the suffix cut off: Canvas_optionData is passed as Canvas.
            if (group.entryNames.isEmpty() && group.name.endsWith (optionSuffix))
            {
                if (! writer.setOptions (group.name.dropLastCharacters (optionSuffix.length()), group.optionText))
                    return false;
                continue;
            }
            // An index pair with neither entries nor the suffix, such as the version number,
            // writes nothing here; main hands the version to the writer's constructor instead.
            for (const juce::String& entry : group.entryNames)
            {
                // One entry that can't be read or added ends the whole copy, so a bundle with
                // content missing never replaces the old one.
                const auto bytes = ContentBundle::readBundleEntry (group.name, entry);
                if (! bytes.has_value() || ! writer.addEntry (group.name, entry, *bytes))
                {
                    std::cerr << "velmoria_builtin_presets: cannot copy " << group.name << "/" << entry << "\n";
                    return false;
                }
            }
        }
        return true;
    }

    void writeSheet (const juce::File& file, const std::vector<std::pair<juce::String, juce::Image>>& tiles)
    {
        constexpr int tile = 200, label = 22, columns = 4, gap = 8;
        // Rounds up so that a part-filled last row gets its space: 9 tiles give (9 + 3) / 4 = 3
        // rows and a sheet of 840 x 698 pixels.
        const int rows = ((int) tiles.size() + columns - 1) / columns;
        juce::Image sheet (juce::Image::RGB, columns * (tile + gap) + gap, rows * (tile + label + gap) + gap, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xffe8e6e1));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        for (size_t i = 0; i < tiles.size(); ++i)
        {
            // Tile 5 falls in column 1 of row 1, so x = 8 + 208 = 216 and y = 8 + 230 = 238.
            const int x = gap + (int) (i % columns) * (tile + gap), y = gap + (int) (i / columns) * (tile + label + gap);
            g.drawImage (tiles[i].second, juce::Rectangle<float> ((float) x, (float) y, (float) tile, (float) tile));
            g.setColour (juce::Colours::black);
            g.setFont (14.0f);
            g.drawText (tiles[i].first, x, y + tile, tile, label, juce::Justification::centred, true);
        }
        juce::FileOutputStream out (file);
        if (out.openedOk())
        {
            // JUCE opens an existing file positioned at its end, so without these two calls the
            // new PNG would be appended to the old one.
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (sheet, out);
        }
    }
}

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: velmoria_builtin_presets <bundle> <shipped stacks folder> [<sheet.png>]\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // A relative path is taken from the working directory; getChildFile keeps an absolute one as
    // it is.
    const juce::File bundleFile = cwd.getChildFile (juce::String (juce::CharPointer_UTF8 (argv[1])));
    const juce::File shipped = cwd.getChildFile (juce::String (juce::CharPointer_UTF8 (argv[2])));

    BundleFile bundle (bundleFile);
    // Must come before the index is loaded, and stay set while entries are read, since every read
    // asks the environment for its stream again.
    AppEnvironment::setDelegate (&bundle);
    ContentBundle::loadBundleIndex();
    // Reading reports no error of its own: a missing or damaged bundle shows only as an index
    // without groups.
    if (ContentBundle::getGroups().empty())
    {
        std::cerr << "velmoria_builtin_presets: cannot read the bundle " << bundleFile.getFullPathName() << "\n";
        return 3;
    }

    registerApplicationPrototypes();

    // Lack of a GL context is no failure: the presets are still built and stored.
    const bool paint = GPUImageOpenGLESContext::isGpuAvailable();
    if (! paint)
        std::cerr << "velmoria_builtin_presets: no GL context; the thumbnails show the unpainted picture\n";

    const auto catalogue = builtinPresetCatalogue();
    // Presets may share a category, so a set names each group once. copyBundle leaves these groups
    // out and the loop below fills them afresh.
    std::set<juce::String> categories;
    for (const auto& spec : catalogue)
        categories.insert (spec.category);

    // The old version is carried over because readers go by it: above 0 they unscramble the entry
    // bytes, at 0 they take them as they are.
    ContentBundleWriter writer (ContentBundle::getBinaryFileVersion());
    bool ok = copyBundle (writer, categories);
    std::vector<std::pair<juce::String, juce::Image>> tiles;
    {
        // The enclosing block ends the painter's life before the layer prototypes are cleared
        // below.
        const BuiltinPresetPainter painter (shipped);
        for (const auto& spec : catalogue)
        {
            if (! ok)
                break;
            const BuiltinPresetPainter::Preset built = painter.paint (spec, paint);
            if (built.error.isNotEmpty())
                std::cerr << "velmoria_builtin_presets: " << built.error << "\n";
            // A preset with an error is not stored, and the false result ends the loop on its next
            // pass and keeps writeToFile from running.
            ok = built.error.isEmpty() && writer.addEntry (spec.category, juce::String (spec.name) + ".pre", built.container);
            if (built.thumbnail != nullptr)
                tiles.emplace_back (juce::String (spec.category) + " / " + spec.name, toJuceImage (*built.thumbnail));
        }
    }

    shutdownFinishingLayers();
    clearLayerPrototypes();
    // The delegate is a local of main, so the environment must let go of it before main returns.
    AppEnvironment::setDelegate (nullptr);
    // The output replaces the file that was being read, so this comes after the last copy and
    // painting. The second argument compresses the index.
    if (! ok || ! writer.writeToFile (bundleFile, true))
    {
        std::cerr << "velmoria_builtin_presets: the built-in presets were not added to " << bundleFile.getFullPathName() << "\n";
        return 1;
    }
    if (argc > 3)
        writeSheet (cwd.getChildFile (juce::String (juce::CharPointer_UTF8 (argv[3]))), tiles);
    std::cout << catalogue.size() << " built-in presets in " << bundleFile.getFullPathName() << "\n";
    return 0;
}
