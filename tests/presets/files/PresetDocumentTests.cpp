// The main component's own documents, painted with the real layers and the built
// bundle: presets and layer presets saved and applied, projects saved and opened
// again, damaged files that must change nothing, the built-in presets and their
// installation, and the first-run tour's content.

#include "tests/support/BuildPaths.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/MainComponentDocumentsHost.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "tests/support/SmallCanvasApp.h"
#include "core/formats/ContentBundle.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/store/ImagePersistence.h"
#include "finishing/signature/VelmoriaSignatureLayer.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "presets/browser/PresetContainer.h"
#include "presets/browser/PresetFolders.h"
#include "presets/documents/PresetDocumentController.h"
#include "presets/tour/ProductTour.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#if defined (VELMORIA_TEST_CONTENT_BUNDLE)

namespace
{
    /** A photo of our own: colour ramps with a few hard edges. */
    SxRef<SxImageRgbaBytes> makePhoto (int w, int h)
    {
        SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // The disc is centred a third across and half way down with a radius of h / 4: for
                // 160 x 120 that is (53, 60) and 30. Outside it red runs with x and green with y,
                // and both stay under 256: at most 159 * 255 / 160 = 253 and 80 + 119 = 199.
                // Everything is derived from the size, so equal sizes give equal photos.
                const bool disc = (x - w / 3) * (x - w / 3) + (y - h / 2) * (y - h / 2) < (h / 4) * (h / 4);
                photo->setPixel (disc ? PackedArgb::fromArgb (255, 220, 180, 40)
                                      : PackedArgb::fromArgb (255, (uint8_t) (x * 255 / w), (uint8_t) (80 + y * 120 / h), 150),
                                 x, y);
            }
        return photo;
    }

    /** The stack's key set as text, to see whether anything changed. */
    juce::String stackText (const LayerManager& stack)
    {
        // Goes through the same saveLayers call as settle(), so what isn't stored can't be seen
        // here; two equal texts mean equal stored keys, not equal pixels, which the tests compare
        // with render().
        SxPropertySet set;
        stack.saveLayers (set, nullptr);
        return set.createXml()->toString();
    }

    // Each test gets its own component, controller and temporary folder, wired in SetUp and taken
    // down in reverse. render() and settle() work on the component's stack, while the tests save
    // and open through documents.
    class PresetDocuments : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        // Declared first so that it is destroyed last, after the component and the other members.
        juce::ScopedJuceInitialiser_GUI gui;
        juce::File folder = juce::File::createTempFile ("presetdocs");
        std::unique_ptr<VelmoriaAppComponent> component;
        std::unique_ptr<MainComponentDocumentsHost> documentsHost;
        std::unique_ptr<PresetDocumentController> documents;

        void SetUp() override
        {
            // A skip here still runs TearDown, with the three pointers null, which reset()
            // accepts.
            if (! GPUImageOpenGLESContext::isGpuAvailable())
                GTEST_SKIP() << "no GL context";
            folder.createDirectory();
            // Both variables are set before the component exists, so that its start-up finds the
            // test's own folders and not the user's.
            setenv ("VELMORIA_APPDATA_DIR", folder.getChildFile ("appdata").getFullPathName().toRawUTF8(), 1);
            setenv ("VELMORIA_PROGRAM_DIR", juce::File (VELMORIA_TEST_CONTENT_BUNDLE).getParentDirectory().getFullPathName().toRawUTF8(), 1);
            component = std::make_unique<SmallCanvasAppComponent>();
            component->initialiseSettingsAndHost();
            component->setSize (900, 700);
            component->getRenderCycle().setBatchFlag (true);   // the test renders itself; no render thread
            ContentBundle::loadBundleIndex();
            // The controller is given a reference to the host and the host one to the component,
            // so they are built in this order and TearDown resets them in reverse.
            documentsHost = std::make_unique<MainComponentDocumentsHost> (*component);
            documents = std::make_unique<PresetDocumentController> (*documentsHost);
            component->setPhoto (makePhoto (160, 120));
        }
        void TearDown() override
        {
            documents.reset();
            documentsHost.reset();
            component.reset();
            unsetenv ("VELMORIA_APPDATA_DIR");
            unsetenv ("VELMORIA_PROGRAM_DIR");
            folder.deleteRecursively();
        }

        LayerManager& stack() { return *component->getLayerManager(); }

        /** The whole stack composited now; a copy the caller owns. */
        SxRef<SxImageRgbaBytes> render()
        {
            stack().invalidateAll();
            auto* composite = stack().renderComposite (nullptr, false, false);
            return SxRef<SxImageRgbaBytes> (composite != nullptr ? composite->clone() : nullptr);
        }

        /** Replaces the layers above the base by one layer of each class (randomized looks). */
        void buildStack (std::initializer_list<const char*> classNames)
        {
            // The base layer stays at index 0, so n class names give n + 1 layers and the first
            // name is at index 1.
            stack().clearLayers (false, true);
            for (const char* name : classNames)
            {
                auto layer = createLayerByClassName (name);
                // A failed ASSERT leaves only this helper; the test itself goes on with the layers
                // added so far.
                ASSERT_NE (layer, nullptr) << name;
                layer->visitManager (&stack());
                layer->visitOwner (component.get());
                layer->sourceChanged (component->getWorkingImage(), false);
                // The layer has its manager, owner and source before it joins the stack, and
                // release() gives up ownership to the stack.
                stack().addLayer (layer.release());
            }
        }

        /** Stores the stack and loads it back: after this the stack holds exactly
            what a file keeps. */
        void settle()
        {
            // buildStack starts from random looks, and a layer may hold more than its stored keys.
            // Reloading drops the rest, so a later save and load can be compared with what was on
            // the stack before. The round trip goes through a property set only, without the
            // container or a file.
            SxPropertySet set;
            stack().saveLayers (set, nullptr);
            stack().loadLayers (set, component.get(), nullptr, false);
        }

        juce::File category() { return PresetFolders::getCategoryFolder (PresetFolders::kUserCategory); }
    };
}

// Full circle for a whole-stack preset: save, change the look, apply, and compare both the stored
// keys and the pixels. The keys come first, so a pixel difference with equal keys points at
// rendering, not at storage.
TEST_F (PresetDocuments, SavedPresetPaintsTheSameBytesWhenAppliedAgain)
{
    buildStack ({ "CanvasEffectV2", "VelmoriaEffect", "GlazeEffect" });
    // Without this the first render could show details of the random look that the preset doesn't
    // keep.
    settle();
    const auto before = render();
    ASSERT_NE (before, nullptr);
    const juce::String savedStack = stackText (stack());

    const auto saved = documents->writePresetFile ("Evening", PresetFolders::Kind::wholeStack, category());
    ASSERT_TRUE (saved.ok) << saved.message;
    const juce::File file = category().getChildFile ("Evening.pre");
    EXPECT_EQ (PresetContainer::readThumbnailFile (file).getWidth(), 400);

    // Another look in between, then the preset again.
    stack().randomizeAllLayers();
    buildStack ({ "Impressionism" });
    const auto applied = documents->applyPresetFile (file);
    ASSERT_TRUE (applied.ok) << applied.message;
    EXPECT_EQ (stackText (stack()), savedStack);
    const auto after = render();
    ASSERT_NE (after, nullptr);
    EXPECT_TRUE (after->equals (*before));
}

TEST_F (PresetDocuments, OneNameHoldsOneKindAndNamesStayInTheirFolder)
{
    buildStack ({ "VelmoriaEffect", "GlazeEffect" });
    // Index 2 is the GlazeEffect, after the base and the VelmoriaEffect; a layer preset stores the
    // selected layers.
    stack().selectLayer (stack().getLayers()[2], true);
    const juce::File folder = category();
    ASSERT_TRUE (folder.createDirectory());
    folder.getChildFile ("Sunset.jpg").replaceWithText ("an old thumbnail");

    ASSERT_TRUE (documents->writePresetFile ("Sunset", PresetFolders::Kind::layers, folder).ok);
    EXPECT_TRUE (folder.getChildFile ("Sunset.prel").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("Sunset.jpg").existsAsFile());
    // The whole-stack save asks about the layer preset of that name, then replaces it.
    EXPECT_EQ (PresetFolders::existingPresetFile (folder, "Sunset", PresetFolders::Kind::wholeStack), folder.getChildFile ("Sunset.prel"));
    ASSERT_TRUE (documents->writePresetFile ("Sunset", PresetFolders::Kind::wholeStack, folder).ok);
    EXPECT_TRUE (folder.getChildFile ("Sunset.pre").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("Sunset.prel").existsAsFile());
    // A layer preset of the same name does not ask (no ".prel" exists) and removes the preset.
    EXPECT_EQ (PresetFolders::existingPresetFile (folder, "Sunset", PresetFolders::Kind::layers), juce::File());
    ASSERT_TRUE (documents->writePresetFile ("Sunset", PresetFolders::Kind::layers, folder).ok);
    EXPECT_FALSE (folder.getChildFile ("Sunset.pre").existsAsFile());

    // Separators of both kinds and a blank name must be refused with a message; "../escape" would
    // otherwise land one folder up, where the check after the loop looks for it.
    for (const char* name : { "../escape", "a/b", "  ", "a\\b" })
    {
        const auto r = documents->writePresetFile (name, PresetFolders::Kind::wholeStack, folder);
        EXPECT_FALSE (r.ok) << name;
        EXPECT_TRUE (r.message.isNotEmpty()) << name;
    }
    EXPECT_FALSE (folder.getParentDirectory().getChildFile ("escape.pre").existsAsFile());
    // The trailing dot is part of the name and the extension is added after it, hence the two dots
    // in the file name below.
    ASSERT_TRUE (documents->writePresetFile (juce::CharPointer_UTF8 ("Caf\xc3\xa9 au lait."), PresetFolders::Kind::wholeStack, folder).ok);
    EXPECT_TRUE (folder.getChildFile (juce::CharPointer_UTF8 ("Caf\xc3\xa9 au lait..pre")).existsAsFile());
}

TEST_F (PresetDocuments, LayerPresetsAppendUpToTheLayerLimit)
{
    buildStack ({ "VelmoriaEffect", "GlazeEffect", "OriginalLayer" });
    // With false each call adds to the selection. The base at the front is left out, so the preset
    // holds three layers.
    for (Layer* layer : stack().getLayers())
        if (layer != stack().getLayers().front())
            stack().selectLayer (layer, false);
    ASSERT_TRUE (documents->writePresetFile ("Three", PresetFolders::Kind::layers, category()).ok);
    const juce::File file = category().getChildFile ("Three.prel");

    buildStack ({ "CanvasEffectV2" });
    ASSERT_TRUE (documents->applyPresetFile (file).ok);
    // A layer preset adds and doesn't replace: 2 layers, the base and the canvas, plus 3 make 5.
    EXPECT_EQ (stack().getNumLayers(), 5);

    // Nine classes plus the base make 10 layers, and the preset's three would make 13. The refusal
    // has to come before the first layer is added: the stack text must be unchanged, not filled up
    // to the limit.
    buildStack ({ "CanvasEffectV2", "VelmoriaEffect", "GlazeEffect", "OriginalLayer", "VelmoriaEffect", "GlazeEffect",
                  "OriginalLayer", "VelmoriaEffect", "GlazeEffect" });
    const juce::String nine = stackText (stack());
    const auto refused = documents->applyPresetFile (file);
    EXPECT_FALSE (refused.ok);
    EXPECT_EQ (refused.message, "Cannot add this as it will exceed the maximum number of layers.");
    EXPECT_EQ (stackText (stack()), nine);

    // A ".pre" file in the layer-preset folder is a layer preset too.
    const juce::File layerFolder = PresetFolders::getPresetRoot().getChildFile (PresetFolders::kLayerPresetFolderName);
    ASSERT_TRUE (layerFolder.createDirectory());
    // With the extension of a whole-stack preset, it is the folder that decides; 5 layers again
    // show that it was appended.
    ASSERT_TRUE (file.copyFileTo (layerFolder.getChildFile ("Three.pre")));
    buildStack ({ "CanvasEffectV2" });
    ASSERT_TRUE (documents->applyPresetFile (layerFolder.getChildFile ("Three.pre")).ok);
    EXPECT_EQ (stack().getNumLayers(), 5);
}

// A failed apply must leave the open stack as it was and name the file in its message. The cases
// fail at different depths: some at the container, others only when layers are created from
// settings that read well.
TEST_F (PresetDocuments, DamagedPresetsChangeNothingAndSayWhy)
{
    buildStack ({ "CanvasEffectV2", "VelmoriaEffect" });
    ASSERT_TRUE (documents->writePresetFile ("Good", PresetFolders::Kind::wholeStack, category()).ok);
    juce::MemoryBlock good;
    ASSERT_TRUE (category().getChildFile ("Good.pre").loadFileAsData (good));
    buildStack ({ "GlazeEffect" });
    const juce::String open = stackText (stack());

    // The container and pair list are valid here, so the reader accepts them; the class name is
    // what no layer answers to.
    SxPropertySet unknown;
    unknown.setInt ("LayerCount", 1);
    unknown.setString ("ClassName1", "NoSuchEffect");
    unknown.setString ("EffectDictionary1", "<plist><dict/></plist>");
    SxPropertySet brokenDictionary;
    brokenDictionary.setInt ("LayerCount", 1);
    brokenDictionary.setString ("ClassName1", "VelmoriaEffect");
    brokenDictionary.setString ("EffectDictionary1", "<plist><dict>");

    struct Case { const char* name; juce::MemoryBlock bytes; };
    // The 9 is the length of the text without its terminating zero. The last case puts the XML
    // form under ".prel", which the layer-preset reader refuses.
    const Case cases[] = {
        { "cut.pre", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
        { "empty.pre", {} },
        { "text.pre", juce::MemoryBlock ("just text", 9) },
        { "unknown.pre", PresetContainer::encode (unknown, {}, false) },
        { "broken.pre", PresetContainer::encode (brokenDictionary, {}, false) },
        { "xml.prel", juce::MemoryBlock (unknown.createXml()->toString().toRawUTF8(), unknown.createXml()->toString().getNumBytesAsUTF8()) },
    };
    for (const Case& c : cases)
    {
        const juce::File file = category().getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        const auto r = documents->applyPresetFile (file);
        EXPECT_FALSE (r.ok) << c.name;
        EXPECT_TRUE (r.message.contains (c.name)) << c.name << ": " << r.message;
        EXPECT_EQ (stackText (stack()), open) << c.name;
    }
}

// Beyond the look, a project must restore the photo, the colours and the selected layer, and start
// a new history. The photo and the colours are changed before opening, so that they can't match
// merely by being left over.
TEST_F (PresetDocuments, ProjectOfEveryLayerKindOpensAsTheSameDocument)
{
    buildStack ({ "CanvasEffectV2", "VelmoriaEffect", "GardenVelmoriaEffect", "ImpressionEffect", "GlazeEffect",
                  "Impressionism", "StylizedColorEffect", "OriginalLayer", "VelmoriaSignatureLayer" });
    // The signature draws its dab jitter from a seed that is not among its stored
    // keys, so it paints differently each time it is loaded: it travels with the
    // project but stays hidden for the pixel comparison.
    stack().getLayers().back()->setVisible (false);
    settle();
    component->setColours ({ PackedArgb::fromArgb (255, 1, 2, 3), PackedArgb::fromArgb (255, 200, 100, 50) });
    const auto before = render();
    ASSERT_NE (before, nullptr);
    // As in the window: the signature was chosen (its tool strip selects its
    // placement), then another layer; every load shows the selected layer's pages
    // and tool strip again. The placement's selection travels with the project.
    auto* signature = dynamic_cast<VelmoriaSignatureLayer*> (stack().getLayers().back());
    ASSERT_NE (signature, nullptr);
    stack().selectLayer (signature, true);
    component->showSelectedLayerPages();
    // Index 2 is the VelmoriaEffect, after the base and the canvas; the same index is expected
    // again after opening.
    stack().selectLayer (stack().getLayers()[2], true);
    component->showSelectedLayerPages();
    ASSERT_TRUE (signature->settings.edgePlacement.isSelected);
    const juce::String savedStack = stackText (stack());
    SxRef<SxImageRgbaBytes> photo (component->getOriginalImage()->clone());

    const juce::File project = folder.getChildFile ("painting.qvpp");
    const auto saved = documents->saveProjectFile (project);
    ASSERT_TRUE (saved.ok) << saved.message;

    // Another photo and look, then the project again.
    component->setPhoto (makePhoto (90, 150));
    component->setColours ({});
    const auto opened = documents->openDocumentFile (project);
    ASSERT_TRUE (opened.ok) << opened.message;
    EXPECT_TRUE (component->getOriginalImage()->equals (*photo));
    EXPECT_EQ (stackText (stack()), savedStack);
    EXPECT_EQ (stack().getSelectedLayerIndex(), 2);
    EXPECT_EQ (component->getColours().size(), 2u);
    EXPECT_EQ (component->getSettings()->getValue ("ImagePath"), project.getFullPathName());
    const auto after = render();
    ASSERT_NE (after, nullptr);
    EXPECT_TRUE (after->equals (*before));
    EXPECT_EQ (component->getHistory().getSteps().getTopIndex(), 0);   // one snapshot: the opened stack
    EXPECT_EQ (documents->getOpenProjectFile(), project);   // "Save Project" rewrites it in place
    // Pushing an undo state counts as a change, and markSaved() makes the present state the saved
    // one.
    component->pushUndoState();
    EXPECT_TRUE (documents->hasUnsavedChanges());            // a change after opening
    documents->markSaved();
    EXPECT_FALSE (documents->hasUnsavedChanges());
}

TEST_F (PresetDocuments, DamagedProjectsChangeNothingAndOlderProjectsOpen)
{
    buildStack ({ "VelmoriaEffect" });
    const juce::File project = folder.getChildFile ("p.qvpp");
    ASSERT_TRUE (documents->saveProjectFile (project).ok);
    juce::MemoryBlock good;
    ASSERT_TRUE (project.loadFileAsData (good));

    buildStack ({ "GlazeEffect" });
    settle();
    const juce::String open = stackText (stack());
    SxRef<SxImageRgbaBytes> photo (component->getOriginalImage()->clone());
    SxPropertySet noPhoto;
    noPhoto.setInt ("LayerCount", 0);
    // A file one byte short, one cut to 40 bytes, a container with no photo in it, and eight bytes
    // with an unknown start. The third is well formed as a container, so its refusal has to come
    // from the check for the photo.
    for (const auto& bytes : { juce::MemoryBlock (good.getData(), good.getSize() - 1), juce::MemoryBlock (good.getData(), 40),
                               PresetContainer::encode (noPhoto, {}, false), juce::MemoryBlock ("XXXXjunk", 8) })
    {
        const juce::File bad = folder.getChildFile ("bad.qvpp");
        ASSERT_TRUE (bad.replaceWithData (bytes.getData(), bytes.getSize()));
        const auto r = documents->openDocumentFile (bad);
        EXPECT_FALSE (r.ok);
        EXPECT_TRUE (r.message.startsWith ("Could not open the project bad.qvpp")) << r.message;
        EXPECT_EQ (stackText (stack()), open);
        EXPECT_TRUE (component->getOriginalImage()->equals (*photo));
    }

    // The header-less form: the settings as XML text, then the photo; the resolution stays.
    SxPropertySet settings;
    // Takes the settings from the open stack, so after opening the text must equal the one noted
    // above.
    stack().saveLayers (settings, nullptr);
    juce::MemoryOutputStream legacy;
    legacy.writeInt (0);
    legacy.writeString (settings.createXml()->toString());
    SxRef<SxImageRgbaBytes> oldPhoto = makePhoto (160, 120);   // the open photo's size: the same working size
    // The open photo comes from the same makePhoto call and would be equal. One changed pixel
    // tells them apart: (5, 5) was red 7, green 85, blue 150 and becomes 1, 2, 3, so equality
    // below proves the file's photo was loaded.
    oldPhoto->setPixel (PackedArgb::fromArgb (255, 1, 2, 3), 5, 5);
    ASSERT_TRUE (ImagePersistence::writeToStream (*oldPhoto, legacy));
    const juce::File old = folder.getChildFile ("old.qvpp");
    ASSERT_TRUE (old.replaceWithData (legacy.getData(), legacy.getDataSize()));
    const float dpi = component->getResolution().x;
    const auto r = documents->openDocumentFile (old);
    ASSERT_TRUE (r.ok) << r.message;
    EXPECT_TRUE (component->getOriginalImage()->equals (*oldPhoto));
    EXPECT_EQ (stackText (stack()), open);
    EXPECT_FLOAT_EQ (component->getResolution().x, dpi);

    EXPECT_EQ (documents->projectFileFor (juce::File ("/tmp/x/name")).getFileName(), "name.qvpp");
    // The extension is matched without regard to case and written in lower case, not added a
    // second time as name.QVPP.qvpp.
    EXPECT_EQ (documents->projectFileFor (juce::File ("/tmp/x/name.QVPP")).getFileName(), "name.qvpp");
}

TEST_F (PresetDocuments, BuiltinPresetsAllLoadAndPaint)
{
    // Compared with the bare photo: the default stack may itself be a built-in look.
    const SxRef<SxImageRgbaBytes> photo (component->getWorkingImage()->clone());
    int count = 0;
    juce::StringArray categories = PresetFolders::getCategoryNames();
    // The user's category starts out empty, so the check below that a category has entries can't
    // include it.
    categories.removeString (PresetFolders::kUserCategory);
    for (const auto& category : categories)
    {
        const auto entries = ContentBundle::listBundleImageNames (category, true);
        EXPECT_FALSE (entries.isEmpty()) << category;
        for (const auto& entry : entries)
        {
            ++count;
            const auto bytes = ContentBundle::readBundleEntry (category, entry);
            ASSERT_TRUE (bytes.has_value()) << entry;
            EXPECT_EQ (PresetContainer::readThumbnail (bytes->getData(), bytes->getSize()).getWidth(), 400) << entry;
            const auto r = documents->applyPresetBytes (bytes->getData(), bytes->getSize());
            ASSERT_TRUE (r.ok) << category << "/" << entry << ": " << r.message;
            const auto painted = render();
            ASSERT_NE (painted, nullptr) << entry;
            // A preset that loads but paints nothing would give the bare photo back.
            EXPECT_FALSE (painted->equals (*photo)) << entry;
        }
    }
    // Guards against the loops passing because they found little or nothing to do.
    EXPECT_GE (count, 14);

    // The random built-in preset loads one of them.
    const juce::String beforeRandom = stackText (stack());
    EXPECT_TRUE (documents->applyRandomBuiltinPreset (false).ok);
    EXPECT_GE (stack().getNumLayers(), 2);
    (void) beforeRandom;
}

// Three runs over one folder: the first installs all, the second repairs what is missing or empty
// but leaves an edited file alone, the third finds nothing to do.
TEST_F (PresetDocuments, InstallingKeepsTheUsersFilesAndRestoresMissingOnes)
{
    const juce::File root = PresetFolders::getPresetRoot();
    auto report = PresetFolders::installBuiltinPresets (root);
    EXPECT_TRUE (report.changed);
    EXPECT_TRUE (report.messages.isEmpty()) << report.messages.joinIntoString ("\n");
    EXPECT_GE (report.installed, 14);
    EXPECT_TRUE (root.getChildFile (PresetFolders::kUserCategory).isDirectory());
    EXPECT_EQ (root.getChildFile (PresetFolders::kUserCategory).getNumberOfChildFiles (juce::File::findFiles), 0);

    const juce::File edited = root.getChildFile ("Impasto/Thick Paint.pre");
    const juce::File deleted = root.getChildFile ("Realism/Fine Detail.pre");
    const juce::File emptied = root.getChildFile ("Pointillism/Fine Dots.pre");
    ASSERT_TRUE (edited.existsAsFile() && deleted.existsAsFile() && emptied.existsAsFile());
    const auto original = deleted.loadFileAsString();
    edited.replaceWithText ("the user's own");
    deleted.deleteFile();
    emptied.replaceWithText ("");

    report = PresetFolders::installBuiltinPresets (root);
    // The deleted and the emptied file; an edited file that isn't empty counts as the user's.
    EXPECT_EQ (report.installed, 2);
    EXPECT_EQ (edited.loadFileAsString(), "the user's own");
    EXPECT_EQ (deleted.loadFileAsString(), original);
    EXPECT_GT (emptied.getSize(), 0);

    report = PresetFolders::installBuiltinPresets (root);
    EXPECT_EQ (report.installed, 0);
    EXPECT_FALSE (report.changed);
}

#endif

TEST (ProductTour, EntriesAreNumberedAndEndWithHowToGoOn)
{
    const auto painting = ProductTour::getEntries (ProductTour::Kind::painting);
    ASSERT_EQ (painting.size(), 9u);
    for (size_t i = 0; i < painting.size(); ++i)
    {
        // The index counts from 0 and the text from 1: entry 0 starts with "1 / 9" and the last,
        // 8, with "9 / 9", and that one ends with the words to begin instead of to continue.
        EXPECT_TRUE (painting[i].text.startsWith (juce::String ((int) i + 1) + " / 9\n\n")) << i;
        EXPECT_TRUE (painting[i].text.endsWith (i + 1 == painting.size() ? "\n\nClick outside this bubble to begin."
                                                                           : "\n\nClick outside this bubble to continue.")) << i;
    }
    EXPECT_EQ (painting[0].anchor, "getPhotoButton");
    EXPECT_EQ (painting[4].pointer, 0);
    EXPECT_EQ (painting[8].anchor, "randomizeButton");

    const auto load = ProductTour::getEntries (ProductTour::Kind::loadPhoto);
    ASSERT_EQ (load.size(), 1u);
    EXPECT_TRUE (load[0].text.endsWith ("\n\nClick outside this bubble, then open a photo."));

    // Of the combinations tried, only true with false gives the painting tour; the others fall
    // back to the one on loading a photo.
    EXPECT_EQ (ProductTour::chooseKind (true, false), ProductTour::Kind::painting);
    EXPECT_EQ (ProductTour::chooseKind (true, true), ProductTour::Kind::loadPhoto);
    EXPECT_EQ (ProductTour::chooseKind (false, false), ProductTour::Kind::loadPhoto);
}

TEST (ProductTour, ShownOnceUnlessForcedAndNeverInHostModes)
{
    juce::PropertySet settings;
    EXPECT_TRUE (ProductTour::shouldShow (settings, ProductTour::Kind::painting, false));
    // A stored false under this key stops the painting tour. The key belongs to that tour, so the
    // load-photo tour still shows, and the forced flag overrides it.
    settings.setValue ("SxPopupWizardControllerVELMORIA_STUDIO_PAINTING_TOUR_1", false);
    EXPECT_FALSE (ProductTour::shouldShow (settings, ProductTour::Kind::painting, false));
    EXPECT_TRUE (ProductTour::shouldShow (settings, ProductTour::Kind::painting, true));
    EXPECT_TRUE (ProductTour::shouldShow (settings, ProductTour::Kind::loadPhoto, false));

    // The first argument of schedule is the forced flag, the second host mode. A timer call that
    // returns false leaves the tour waiting; it fires once allow() has been called and neither a
    // render nor a modal window is in the way.
    ProductTour::Schedule schedule;
    EXPECT_FALSE (schedule.schedule (true, true));            // host mode: nothing
    EXPECT_TRUE (schedule.schedule (false, false));
    EXPECT_FALSE (schedule.timerFired (false, false, false)); // start-up not complete: keeps waiting
    schedule.allow();
    EXPECT_FALSE (schedule.timerFired (true, false, false));  // a render runs
    EXPECT_FALSE (schedule.timerFired (false, false, true));  // something is modal
    EXPECT_TRUE (schedule.schedule (true, false));            // "Product Tips"
    EXPECT_TRUE (schedule.timerFired (false, false, false));
    EXPECT_FALSE (schedule.isWaiting());
    // The flag comes from the forced request made while the first was still waiting. Taking it
    // clears it, so the second call returns false and an old request can't force a later tour.
    EXPECT_TRUE (schedule.takeForced());
    EXPECT_FALSE (schedule.takeForced());
}
