// Adds the built-in presets to the content bundle: for every preset of the
// catalogue, the shipped painting stack it starts from with its own changes,
// stored as a ".pre" container in the bundle group of its category, with the
// thumbnail of that stack painted over a picture of our own (drawn here) with
// the bundle's brushes. Groups of the catalogue's categories already in the
// bundle are replaced, so running it twice gives the same bundle.
// Usage: velmoria_builtin_presets <bundle> <shipped stacks folder> [<sheet.png>]
//   the optional sheet shows every thumbnail with its category and name.

#include "BuiltinPresetCatalogue.h"

#include "app/shell/ApplicationPrototypes.h"
#include "app/shell/StaticImageLayer.h"
#include "content/ContentBundleWriter.h"
#include "core/formats/ContentBundle.h"
#include "core/formats/SafeXml.h"
#include "core/raster/JuceImageBridge.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "finishing/FinishingRegistration.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "imaging/fields/StrokeFields.h"
#include "layers/effect/VelmoriaEffect.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "platform/AppEnvironment.h"
#include "presets/browser/PresetContainer.h"
#include "presets/browser/PresetRenderingLayerCallback.h"
#include "presets/browser/PresetThumbnail.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <set>

namespace
{
    constexpr const char* kStackFileName = "Quor Velmoria Studio_DefaultLayerSettings.plist";
    constexpr int kSceneSide = 512;

    /** The bundle being extended, read from its file. */
    class BundleFile : public AppEnvironmentDelegate
    {
    public:
        explicit BundleFile (juce::File f) : file (std::move (f)) {}
        std::unique_ptr<juce::InputStream> openContentBundleStream() const override
        {
            return std::make_unique<juce::FileInputStream> (file);
        }

    private:
        juce::File file;
    };

    /** A small landscape of our own: sky, sun, hills, a meadow with a house and a
        tree, and a lake; enough forms and colours for a painting to show its style. */
    SxRef<SxImageRgbaBytes> drawScene()
    {
        const float s = (float) kSceneSide;
        juce::Image image (juce::Image::ARGB, kSceneSide, kSceneSide, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5b8fd0), 0, 0, juce::Colour (0xfff2d3a6), 0, s * 0.5f, false));
        g.fillRect (0.0f, 0.0f, s, s * 0.55f);
        g.setColour (juce::Colour (0xfffff1b8));
        g.fillEllipse (s * 0.68f, s * 0.12f, s * 0.13f, s * 0.13f);

        juce::Path far;
        far.startNewSubPath (0, s * 0.5f);
        far.quadraticTo (s * 0.2f, s * 0.3f, s * 0.45f, s * 0.45f);
        far.quadraticTo (s * 0.7f, s * 0.28f, s, s * 0.46f);
        far.lineTo (s, s * 0.6f);
        far.lineTo (0, s * 0.6f);
        far.closeSubPath();
        g.setColour (juce::Colour (0xff6c7fa0));
        g.fillPath (far);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff7fae4a), 0, s * 0.52f, juce::Colour (0xff3d6b25), 0, s, false));
        juce::Path meadow;
        meadow.startNewSubPath (0, s * 0.58f);
        meadow.quadraticTo (s * 0.5f, s * 0.5f, s, s * 0.6f);
        meadow.lineTo (s, s);
        meadow.lineTo (0, s);
        meadow.closeSubPath();
        g.fillPath (meadow);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4f86b8), s * 0.5f, s * 0.78f, juce::Colour (0xff2b4f78), s * 0.5f, s, true));
        g.fillEllipse (s * 0.05f, s * 0.78f, s * 0.6f, s * 0.17f);

        g.setColour (juce::Colour (0xffe9dcc4));
        g.fillRect (s * 0.58f, s * 0.56f, s * 0.16f, s * 0.11f);
        juce::Path roof;
        roof.addTriangle (s * 0.56f, s * 0.565f, s * 0.66f, s * 0.48f, s * 0.76f, s * 0.565f);
        g.setColour (juce::Colour (0xffb4462f));
        g.fillPath (roof);
        g.setColour (juce::Colour (0xff3a3a48));
        g.fillRect (s * 0.64f, s * 0.61f, s * 0.03f, s * 0.06f);

        g.setColour (juce::Colour (0xff5a3b22));
        g.fillRect (s * 0.2f, s * 0.5f, s * 0.035f, s * 0.2f);
        g.setColour (juce::Colour (0xff2f5d1e));
        g.fillEllipse (s * 0.1f, s * 0.32f, s * 0.25f, s * 0.24f);
        g.setColour (juce::Colour (0xff467a2a));
        g.fillEllipse (s * 0.15f, s * 0.36f, s * 0.15f, s * 0.13f);

        // Flowers along the front: small bright touches.
        juce::Random random (47);
        for (int i = 0; i < 120; ++i)
        {
            const float x = random.nextFloat() * s, y = s * (0.88f + 0.11f * random.nextFloat());
            g.setColour (i % 3 == 0 ? juce::Colour (0xfff4e04d) : (i % 3 == 1 ? juce::Colour (0xffe0607e) : juce::Colour (0xfff7f3ea)));
            g.fillEllipse (x, y, 5.0f, 5.0f);
        }
        return sxAdopt (SxImageRgbaBytes::createFromJuceImage (image));
    }

    /** The shipped stack's key set, or an empty set with a message. */
    SxPropertySet readShippedStack (const juce::File& file)
    {
        SxPropertySet set;
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsBinary;
        juce::PropertiesFile properties (file, options);
        if (auto xml = SafeXml::parse (properties.getValue ("startupLayerSettings")))
            set.readFromXml (*xml);
        return set;
    }

    struct BuiltPreset
    {
        juce::MemoryBlock container;
        juce::Image thumbnail;
    };

    /** The preset's container: the adjusted stack and its painted thumbnail. */
    bool buildPreset (const BuiltinPresetSpec& spec, const juce::File& shipped, SxImageRgbaBytes& scene, bool paint,
                      BuiltPreset& built)
    {
        SxPropertySet stackSet = readShippedStack (shipped.getChildFile (spec.style).getChildFile (kStackFileName));
        if (stackSet.getAllProperties().size() == 0)
        {
            std::cerr << "velmoria_builtin_presets: no shipped stack '" << spec.style << "'\n";
            return false;
        }

        PresetRenderingLayerCallback owner (&scene);
        LayerManager stack;
        stack.setCallback (&owner);
        auto base = std::make_unique<StaticImageLayer>();
        base->image = &scene;
        base->visitOwner (&owner);
        stack.addLayer (base.release());
        if (stack.loadLayers (stackSet, &owner, nullptr, false) != 0 || stack.getNumLayers() < 2)
        {
            std::cerr << "velmoria_builtin_presets: the stack '" << spec.style << "' names layers that are not built\n";
            stack.clearLayers (true, true);
            return false;
        }
        if (spec.adjust != nullptr)
            for (Layer* layer : stack.getLayers())
                if (auto* effect = dynamic_cast<VelmoriaEffect*> (layer))
                    spec.adjust (*effect);
        stack.invalidateAll();

        SxPropertySet preset;
        stack.saveLayers (preset, nullptr);
        SxImageRgbaBytes* composite = paint ? stack.renderComposite (nullptr, false, false) : &scene;
        SxRef<SxImageRgbaBytes> thumbnail = PresetThumbnail::make (composite != nullptr ? *composite : scene);
        const juce::MemoryBlock jpeg = thumbnail != nullptr ? PresetThumbnail::encodeJpeg (*thumbnail) : juce::MemoryBlock();
        stack.clearLayers (true, true);
        if (jpeg.isEmpty())
        {
            std::cerr << "velmoria_builtin_presets: no thumbnail for '" << spec.name << "'\n";
            return false;
        }
        built.container = PresetContainer::encode (preset, jpeg, false);
        built.thumbnail = toJuceImage (*thumbnail);
        return true;
    }

    /** Copies every record of the bundle except the groups being replaced. */
    bool copyBundle (ContentBundleWriter& writer, const std::set<juce::String>& replaced)
    {
        const juce::String optionSuffix = "_optionData";
        for (const ContentBundleGroup& group : ContentBundle::getGroups())
        {
            if (replaced.count (group.name) > 0)
                continue;
            if (group.entryNames.isEmpty() && group.name.endsWith (optionSuffix))
            {
                if (! writer.setOptions (group.name.dropLastCharacters (optionSuffix.length()), group.optionText))
                    return false;
                continue;
            }
            for (const juce::String& entry : group.entryNames)
            {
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
        const int rows = ((int) tiles.size() + columns - 1) / columns;
        juce::Image sheet (juce::Image::RGB, columns * (tile + gap) + gap, rows * (tile + label + gap) + gap, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xffe8e6e1));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        for (size_t i = 0; i < tiles.size(); ++i)
        {
            const int x = gap + (int) (i % columns) * (tile + gap), y = gap + (int) (i / columns) * (tile + label + gap);
            g.drawImage (tiles[i].second, juce::Rectangle<float> ((float) x, (float) y, (float) tile, (float) tile));
            g.setColour (juce::Colours::black);
            g.setFont (14.0f);
            g.drawText (tiles[i].first, x, y + tile, tile, label, juce::Justification::centred, true);
        }
        juce::FileOutputStream out (file);
        if (out.openedOk())
        {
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
    const juce::File bundleFile = cwd.getChildFile (juce::String (juce::CharPointer_UTF8 (argv[1])));
    const juce::File shipped = cwd.getChildFile (juce::String (juce::CharPointer_UTF8 (argv[2])));

    BundleFile bundle (bundleFile);
    AppEnvironment::setDelegate (&bundle);
    ContentBundle::loadBundleIndex();
    if (ContentBundle::getGroups().empty())
    {
        std::cerr << "velmoria_builtin_presets: cannot read the bundle " << bundleFile.getFullPathName() << "\n";
        return 3;
    }

    registerApplicationPrototypes();

    SxRef<SxImageRgbaBytes> scene = drawScene();
    rebuildStrokeFields (*scene);
    const bool paint = GPUImageOpenGLESContext::isGpuAvailable();
    if (! paint)
        std::cerr << "velmoria_builtin_presets: no GL context; the thumbnails show the unpainted picture\n";

    const auto catalogue = builtinPresetCatalogue();
    std::set<juce::String> categories;
    for (const auto& spec : catalogue)
        categories.insert (spec.category);

    ContentBundleWriter writer (ContentBundle::getBinaryFileVersion());
    bool ok = copyBundle (writer, categories);
    std::vector<std::pair<juce::String, juce::Image>> tiles;
    for (const auto& spec : catalogue)
    {
        if (! ok)
            break;
        BuiltPreset built;
        ok = buildPreset (spec, shipped, *scene, paint, built)
          && writer.addEntry (spec.category, juce::String (spec.name) + ".pre", built.container);
        tiles.emplace_back (juce::String (spec.category) + " / " + spec.name, built.thumbnail);
    }

    shutdownFinishingLayers();
    clearLayerPrototypes();
    AppEnvironment::setDelegate (nullptr);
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
