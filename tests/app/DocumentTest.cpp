// The document of the main component: opening photos (orientation, resolution,
// a bad file keeps the old photo), undo and redo, free names for saving, and the
// batch run with its exit codes. A small test layer stands in for the painting.

#include "../core/ExifTestBuilder.h"
#include "app/shell/document/DefaultLayerStack.h"
#include "app/shell/RenderCycle.h"
#include "TintTestLayer.h"

#include "app/shell/batch/BatchCommandLine.h"
#include "app/shell/batch/BatchRun.h"
#include "app/shell/document/GenericAppDocument.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "core/formats/ImageFileLoading.h"
#include "core/formats/ImageFileResolution.h"
#include "core/formats/ImageFileSaving.h"
#include "core/raster/PackedArgb.h"
#include "layers/Layer.h"
#include "layers/LayerRegistry.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include <tiffio.h>

namespace
{
    // Red grows with x, green with y, and blue stays at 90, so a pixel's position can be told from
    // its colour. Red at x = 10 of a 64-pixel row is 10 * 255 / 64 = 39, a value the batch test
    // relies on. The alpha is the same throughout.
    SxRef<SxImageRgbaBytes> gradient (int width, int height, uint8_t alpha = 255)
    {
        SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->setPixel (PackedArgb::fromArgb (alpha, (uint8_t) (x * 255 / width), (uint8_t) (y * 255 / height), 90), x, y);
        return image;
    }

    // The load result is not checked: a missing file simply gives an empty byte list.
    Bytes readBytes (const juce::File& f)
    {
        juce::MemoryBlock m;
        f.loadFileAsData (m);
        return Bytes ((const uint8_t*) m.getData(), (const uint8_t*) m.getData() + m.getSize());
    }

    void writeBytes (const juce::File& f, const Bytes& b)
    {
        f.replaceWithData (b.data(), b.size());
    }

    /** A JPEG whose EXIF says orientation 6 (turn 90 degrees clockwise) at 300 dpi. */
    void writeRotatedJpeg (const juce::File& file, int width, int height)
    {
        // The file is first saved at 96 dpi and then given an EXIF block that says 300, so a
        // reader that prefers the wrong source is told apart by its number.
        ImageSaveOptions options;
        options.dotsPerInchX = options.dotsPerInchY = 96.0f;
        ASSERT_TRUE (saveImageFile (*gradient (width, height), file, options));
        ExifTestBuilder exif (true);
        // The four entries are the EXIF tags for orientation, horizontal resolution, vertical
        // resolution and resolution unit. Type 3 is a 16-bit value and type 5 a fraction, here 300
        // / 1; unit 2 means inches.
        exif.dirs[0].entries.push_back ({ 0x0112, 3, 1, exif.u16 (6) });
        exif.dirs[0].entries.push_back ({ 0x011A, 5, 1, exif.rational (300, 1) });
        exif.dirs[0].entries.push_back ({ 0x011B, 5, 1, exif.rational (300, 1) });
        exif.dirs[0].entries.push_back ({ 0x0128, 3, 1, exif.u16 (2) });
        // The finished JPEG is read back whole, the segment is put in behind its start marker, and
        // the result replaces the file. The picture data itself isn't encoded again.
        writeBytes (file, spliceAfterSoi (readBytes (file), exif.segment()));
    }

    // Writes a tiny 4 x 2 RGB picture whose only interesting content is its resolution tags. The
    // value and its unit are stored as given, without conversion, so that the reader has to do the
    // arithmetic.
    void writeTiffWithResolution (const juce::File& file, float resolution, uint16_t unit)
    {
        TIFF* t = TIFFOpen (file.getFullPathName().toRawUTF8(), "w");
        ASSERT_NE (t, nullptr);
        TIFFSetField (t, TIFFTAG_IMAGEWIDTH, 4);
        TIFFSetField (t, TIFFTAG_IMAGELENGTH, 2);
        TIFFSetField (t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField (t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField (t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField (t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField (t, TIFFTAG_XRESOLUTION, resolution);
        TIFFSetField (t, TIFFTAG_YRESOLUTION, resolution);
        TIFFSetField (t, TIFFTAG_RESOLUTIONUNIT, unit);
        // Four pixels of three 8-bit samples make the 12 bytes that one scanline must supply; both
        // rows use the same buffer.
        uint8_t row[12] = { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120 };
        TIFFWriteScanline (t, row, 0, 0);
        TIFFWriteScanline (t, row, 1, 0);
        TIFFClose (t);
    }

    /** The product's component with only the test layer registered (no default canvas). */
    struct TestComponent : VelmoriaAppComponent
    {
        // Left empty so that the registry keeps just what SetUp put there when a component
        // initialises.
        void buildLayerPrototypes() override {}
    };

    class DocumentTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        // Declared before the component, so the GUI framework is destroyed after it even if
        // TearDown did not get to reset it.
        juce::ScopedJuceInitialiser_GUI gui;
        juce::File folder = juce::File::createTempFile ("documenttest");
        std::unique_ptr<TestComponent> component;

        void SetUp() override
        {
            folder.createDirectory();
            // Set before a test body makes its component. It points the application data into this
            // test's own folder, which keeps stored settings from passing between tests.
            setenv ("VELMORIA_APPDATA_DIR", folder.getChildFile ("appdata").getFullPathName().toRawUTF8(), 1);
            clearLayerPrototypes();
            registerLayerPrototype (std::make_unique<TintTestLayer>());
        }
        void TearDown() override
        {
            // The component goes first, while the prototypes, the environment variable and the
            // folder it may still use are in place. The folder is deleted last.
            component.reset();
            clearLayerPrototypes();
            unsetenv ("VELMORIA_APPDATA_DIR");
            folder.deleteRecursively();
        }

        /** Stores a stack of test layers (and an entry of an unknown class) as the
            default layer settings. */
        void storeDefaultStack (int tintLayers, bool withUnknownClass)
        {
            // A separate, short-lived component writes the settings. The component under test is a
            // different object, so it can only learn of the stack through what was stored.
            TestComponent writer;
            writer.initialiseSettingsAndHost();
            LayerManager stack;
            stack.addLayer (new StaticImageLayer());
            for (int i = 0; i < tintLayers; ++i)
            {
                auto layer = std::make_unique<TintTestLayer>();
                layer->tint = 40;
                // release() gives up the unique_ptr's ownership as the raw pointer goes to the
                // stack.
                stack.addLayer (layer.release());
            }
            ASSERT_TRUE (DefaultLayerStack::write (stack, *writer.getDefaultLayerSettings()));
            stack.clearLayers (true, true);
            if (! withUnknownClass)
                return;
            auto xml = writer.getDefaultLayerSettings()->getXmlValue ("startupLayerSettings");
            ASSERT_NE (xml, nullptr);
            SxPropertySet set;
            set.readFromXml (*xml);
            // Appends one entry behind the stored ones. If LayerCount reads 2, n becomes "3", the
            // count is raised to 3 and the new keys are ClassName3 and EffectDictionary3. Keys and
            // count have to change together, or the added entry would lie beyond the count.
            const juce::String n (set.getIntValue ("LayerCount") + 1);
            set.setValue ("LayerCount", n.getIntValue());
            set.setValue ("ClassName" + n, "NoSuchLayer");
            set.setValue ("EffectDictionary" + n, "<plist><dict/></plist>");
            auto out = set.createXml();
            out->setTagName ("startupLayerSettings");
            writer.getDefaultLayerSettings()->setValue ("startupLayerSettings", out.get());
            // Saved at once, because the test's own component is created later and reads the
            // settings for itself.
            writer.getDefaultLayerSettings()->save();
        }

        // Replaces the fixture's component and returns a reference to the new one. The new
        // component is constructed before the old one is destroyed, and a reference from an
        // earlier call dangles afterwards, so tests that call this twice must not go on using the
        // first.
        VelmoriaAppComponent& makeComponent()
        {
            component = std::make_unique<TestComponent>();
            component->initialiseSettingsAndHost();
            component->setSize (800, 600);
            return *component;
        }
    };
}

TEST (BatchDestinationTest, ExistingNamesGetTheFirstFreeNumber)
{
    const juce::File dir = juce::File::createTempFile ("freename");
    dir.createDirectory();
    struct Case { juce::StringArray existing; const char* asked; const char* written; };
    // The number goes before the last ending only, so "a.jpg.png" becomes "a.jpg (1).png", and to
    // the end of a name without one. With out.jpg and out (1).jpg taken, the search moves on to 2.
    // The first case shows that a free name is returned unchanged.
    const Case cases[] = {
        { {}, "out.jpg", "out.jpg" },
        { { "out.jpg", "out (1).jpg" }, "out.jpg", "out (2).jpg" },
        { { "a.jpg.png" }, "a.jpg.png", "a.jpg (1).png" },
        { { "noext" }, "noext", "noext (1)" },
        { { "OUT.JPG" }, "OUT.JPG", "OUT (1).JPG" },
    };
    for (const Case& c : cases)
    {
        // Emptied for each case: leftovers from an earlier one would count as taken names. On a
        // disk that ignores case, an old "out.jpg" would even clash with "OUT.JPG".
        for (const auto& f : dir.findChildFiles (juce::File::findFiles, false))
            f.deleteFile();
        // Empty files are enough, since the search is about names that exist and not about their
        // content.
        for (const auto& name : c.existing)
            dir.getChildFile (name).create();
        EXPECT_EQ (BatchCommandLine::firstFreeFile (dir.getChildFile (c.asked)).getFileName(), c.written) << c.asked;
    }
    dir.deleteRecursively();
}

TEST_F (DocumentTest, ResolutionComesFromJfifExifPhysAndTiffTags)
{
    const juce::File jpeg = folder.getChildFile ("rotated.jpg");
    writeRotatedJpeg (jpeg, 30, 20);
    EXPECT_FLOAT_EQ (readImageFileResolution (jpeg).x, 300.0f);   // EXIF over JFIF

    ImageSaveOptions options;
    options.dotsPerInchX = 150.0f;
    options.dotsPerInchY = 200.0f;
    const juce::File png = folder.getChildFile ("alpha.png");
    ASSERT_TRUE (saveImageFile (*gradient (8, 8, 128), png, options));
    // PNG stores whole pixels per metre, so 150 dpi can't be kept exactly: 150 / 0.0254 = 5905.5,
    // and either neighbouring integer reads back within about 0.013 of 150. Hence the tolerance.
    // Different values for x and y would reveal swapped axes.
    EXPECT_NEAR (readImageFileResolution (png).x, 150.0f, 0.1f);
    EXPECT_NEAR (readImageFileResolution (png).y, 200.0f, 0.1f);

    struct Case { float value; uint16_t unit; float dpi; };
    // 118.11 per centimetre times 2.54 is 299.9994, within the 0.05 allowed. Without a unit the
    // stored 300 has no physical meaning, and the expected answer is 72. Inches pass through
    // unchanged.
    for (const Case c : { Case { 118.11f, RESUNIT_CENTIMETER, 300.0f }, Case { 300.0f, RESUNIT_NONE, 72.0f },
                          Case { 240.0f, RESUNIT_INCH, 240.0f } })
    {
        // One name serves the three cases, as opening a TIFF for writing truncates what was there.
        const juce::File tiff = folder.getChildFile ("res.TIFF");
        writeTiffWithResolution (tiff, c.value, c.unit);
        EXPECT_NEAR (readImageFileResolution (tiff).x, c.dpi, 0.05f) << c.unit;
    }

    // A file that is no image still has to give a usable resolution, 72, and not zero or an error.
    const juce::File junk = folder.getChildFile ("junk.png");
    junk.replaceWithText ("not an image");
    EXPECT_FLOAT_EQ (readImageFileResolution (junk).x, 72.0f);
}

TEST_F (DocumentTest, OpeningTurnsThePhotoUprightAndABadFileKeepsTheOldOne)
{
    VelmoriaAppComponent& c = makeComponent();
    const juce::File jpeg = folder.getChildFile ("portrait.jpg");
    // Stored as 300 x 400 and turned by a quarter, so the opened photo must measure 400 x 300.
    // Unequal sides make a missed turn visible in the size alone.
    writeRotatedJpeg (jpeg, 300, 400);

    ASSERT_TRUE (c.openImageFile (jpeg.getFullPathName(), false));
    EXPECT_EQ (c.getOriginalImage()->width, 400);
    EXPECT_EQ (c.getOriginalImage()->height, 300);
    // The working image keeps the photo's aspect: 1501 / 400 * 300 = 1125.75, cut to 1125.
    EXPECT_EQ (c.getWorkingImage()->width, 1501);
    EXPECT_EQ (c.getWorkingImage()->height, 1125);
    EXPECT_FLOAT_EQ (c.getResolution().x, 300.0f);
    // The base layer must point at the very image the component works on. A stale pointer here
    // would make the stack composite another photo.
    EXPECT_EQ (c.getBaseLayer()->image, c.getWorkingImage());
    EXPECT_EQ (c.getSettings()->getValue ("ImagePath"), jpeg.getFullPathName());
    EXPECT_TRUE (c.getSettings()->getBoolValue ("freshProject"));
    EXPECT_EQ (c.getSettings()->getIntValue ("freshProjectUndoCount"), 1);

    // The address is kept so that the checks below can tell an untouched photo from one that was
    // reloaded with equal pixels.
    SxImageRgbaBytes* before = c.getOriginalImage();
    const juce::File broken = folder.getChildFile ("broken.jpg");
    // The first two bytes are the JPEG start marker and the rest is text, so the file looks like a
    // JPEG at its beginning but holds no picture. The missing file covers the other way to fail.
    broken.replaceWithText ("\xff\xd8 truncated");
    EXPECT_FALSE (c.openImageFile (broken.getFullPathName(), false));
    EXPECT_FALSE (c.openImageFile (folder.getChildFile ("missing.png").getFullPathName(), false));
    EXPECT_EQ (c.getOriginalImage(), before);
    EXPECT_EQ (c.getBaseLayer()->image, c.getWorkingImage());
    EXPECT_EQ (c.getDocumentFile(), jpeg);
}

TEST_F (DocumentTest, DropsOpenTheFirstPhotoAndAreRefusedInHostMode)
{
    // Derives from the test component because hostMode can be set from inside the class, and the
    // test has to switch it on a live object.
    struct HostableComponent : TestComponent
    {
        void setHostMode (int mode) { hostMode = mode; }
    };
    HostableComponent c;
    c.initialiseSettingsAndHost();
    const juce::File png = folder.getChildFile ("first.png"), tiff = folder.getChildFile ("second.tif");
    ASSERT_TRUE (saveImageFile (*gradient (30, 20), png, {}));
    ASSERT_TRUE (saveImageFile (*gradient (40, 20), tiff, {}));

    // One file that can be opened is enough to accept a mixed list, here behind a text file. The
    // "/x/" paths are mere names, which shows that the answer rests on the ending, in upper case
    // too, and that text and GIF files are turned down.
    EXPECT_TRUE (c.isInterestedInFileDrag ({ folder.getChildFile ("a.txt").getFullPathName(), png.getFullPathName() }));
    EXPECT_TRUE (c.isInterestedInFileDrag ({ "/x/painting.QVPP" }));
    EXPECT_FALSE (c.isInterestedInFileDrag ({ "/x/notes.txt", "/x/picture.gif" }));
    // The two photos differ in width, 30 against 40, so the width checked below tells which of
    // them was opened.
    c.filesDropped ({ png.getFullPathName(), tiff.getFullPathName() }, 0, 0);
    ASSERT_NE (c.getOriginalImage(), nullptr);
    EXPECT_EQ (c.getOriginalImage()->width, 30);

    // The same PNG that was welcome before is now refused, so the host mode alone makes the
    // difference.
    c.setHostMode (2);
    EXPECT_FALSE (c.isInterestedInFileDrag ({ png.getFullPathName() }));
}

TEST_F (DocumentTest, UndoKeepsFiveSnapshotsAndRedoOnlyWhatUndoLeft)
{
    VelmoriaAppComponent& c = makeComponent();
    c.setPhoto (gradient (40, 30));
    auto* layer = new TintTestLayer();
    layer->visitOwner (&c);
    c.getLayerManager()->addLayer (layer);

    // Looks the layer up on each call, because restoring a state may put another layer object in
    // place of the one added above. The cast holds since the fixture registers no other effect
    // layer class.
    const auto tintNow = [&] { return static_cast<TintTestLayer*> (c.getLayerManager()->getFirstEffectLayer())->tint; };
    // Six changes are pushed but five snapshots are kept, so those with tint 2 to 6 remain, at
    // indices 0 to 4. The current index is therefore 4 afterwards.
    for (int change = 1; change <= 6; ++change)
    {
        static_cast<TintTestLayer*> (c.getLayerManager()->getFirstEffectLayer())->tint = change;
        c.pushUndoState();
    }
    EXPECT_EQ (c.getHistory().getSteps().getCurrentIndex(), 4);
    EXPECT_FALSE (c.getSettings()->getBoolValue ("freshProject", true));

    // Four steps back lead from index 4 (tint 6) to index 0 (tint 2), the oldest snapshot left.
    for (int i = 0; i < 4; ++i)
        c.getHistory().undo();
    EXPECT_EQ (tintNow(), 2);
    c.getHistory().undo();   // the state after opening is gone: nothing to restore
    EXPECT_EQ (tintNow(), 2);
    EXPECT_EQ (c.getHistory().getSteps().getCurrentIndex(), 0);

    // Redo goes to index 1, tint 3. Pushing tint 9 there puts it at index 2 and drops the
    // snapshots with 4, 5 and 6, leaving 2, 3 and 9. That is why the next redo changes nothing and
    // the top index is 2.
    c.getHistory().redo();
    EXPECT_EQ (tintNow(), 3);
    static_cast<TintTestLayer*> (c.getLayerManager()->getFirstEffectLayer())->tint = 9;
    c.pushUndoState();
    c.getHistory().redo();   // a new change drops what undo had left above it
    EXPECT_EQ (tintNow(), 9);
    EXPECT_EQ (c.getHistory().getSteps().getTopIndex(), 2);
}

TEST_F (DocumentTest, UndoAndRedoShowThePaintingOfTheRestoredStackAtOnceAndItsRenderKeepsIt)
{
    VelmoriaAppComponent& c = makeComponent();
    c.buildUserInterface();
    c.setPhoto (gradient (40, 30));
    auto* layer = new TintTestLayer();
    layer->visitOwner (&c);
    c.getLayerManager()->addLayer (layer);
    auto* canvas = dynamic_cast<GenericAppDocument*> (c.getDocument());
    ASSERT_NE (canvas, nullptr);
    // Copies the displayed pixels into a vector, because the image behind the pointer may be
    // redrawn or replaced by the next render. Without an image the result is empty, which the test
    // checks for separately.
    const auto shown = [canvas]
    {
        const SxImageRgbaBytes* image = canvas->getDisplayedImage();
        return image != nullptr ? std::vector<uint32_t> (image->pixels, image->pixels + (size_t) image->width * (size_t) image->height)
                                : std::vector<uint32_t>();
    };
    // Runs the message loop in slices of 10 ms, for 1000 slices or about ten seconds at most,
    // because the render's completion is delivered as a message to this thread. Just sleeping here
    // would never let it finish. Returns false when the render is still going at the end.
    const auto settle = [&]
    {
        for (int i = 0; i < 1000 && (c.getRenderCycle().isRendering() || c.getRenderCycle().isBusy()); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return ! c.getRenderCycle().isRendering();
    };
    // Marks the layer dirty, stores the state and only then asks for a render, so that the
    // snapshot already holds the new tint when its painting is made.
    const auto change = [&] (int tint)
    {
        static_cast<TintTestLayer*> (c.getLayerManager()->getFirstEffectLayer())->tint = tint;
        c.getLayerManager()->getFirstEffectLayer()->markDirty();
        c.pushUndoState();
        c.getRenderCycle().renderNeeded (true, nullptr);
        return settle();
    };
    ASSERT_TRUE (change (0));
    const auto first = shown();
    ASSERT_TRUE (change (60));
    const auto second = shown();
    ASSERT_FALSE (first.empty());
    // The later comparisons prove nothing if both paintings look alike, so the tints 0 and 60 must
    // show a difference first.
    ASSERT_NE (second, first);

    // Each step shows the painting of the state it restores while that state renders
    // again, and the render ends on the same pixels.
    const std::pair<const char*, const std::vector<uint32_t>*> steps[] = { { "undo", &first }, { "redo", &second } };
    // The order matters: undo leads from tint 60 back to 0, and redo needs that undo to have
    // something to return to.
    for (const auto& [name, expected] : steps)
    {
        SCOPED_TRACE (name);
        if (std::string (name) == "undo")
            c.getHistory().undo();
        else
            c.getHistory().redo();
        // The render must still be running at this point. Otherwise the comparison that follows
        // could pass thanks to a finished render, and not because the stored painting was shown.
        EXPECT_TRUE (c.getRenderCycle().isRendering());
        EXPECT_TRUE (shown() == *expected) << "shown at once";
        ASSERT_TRUE (settle());
        EXPECT_TRUE (shown() == *expected) << "after the render";
    }
}

namespace
{
    /** A tint layer whose render takes a while and which notes being deleted
        while one of its renders still runs. */
    struct SlowTintLayer : TintTestLayer
    {
        // Static, so that the flags can still be read after the layer is gone and apply whichever
        // object is rendered. Atomic, because the render sets them on a background thread while
        // the test reads them here.
        static inline std::atomic<bool> rendering { false }, deletedWhileRendering { false };
        ~SlowTintLayer() override   { if (rendering) deletedWhileRendering = true; }
        SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override
        {
            rendering = true;
            // The pause holds the render open for 300 ms, long enough for the test to change the
            // stack in the middle of it. The rendering flag covers the pause and the tint work
            // after it.
            juce::Thread::sleep (300);
            auto* result = TintTestLayer::getRenderedImage (request);
            rendering = false;
            return result;
        }
    };
}

TEST_F (DocumentTest, ChangingTheStackWaitsForTheBackgroundRenderThatReadsIt)
{
    VelmoriaAppComponent& c = makeComponent();
    c.setPhoto (gradient (40, 30));
    // One state is stored without the slow layer and one with it, so the undo below has to remove
    // a layer whose render is under way.
    c.pushUndoState();
    c.getLayerManager()->addLayer (new SlowTintLayer());
    c.pushUndoState();

    struct Change { const char* name; std::function<void()> apply; };
    const Change changes[] = {
        { "undo", [&] { c.getHistory().undo(); } },
        { "delete", [&] { c.getLayerManager()->deleteLayer (c.getLayerManager()->getFirstEffectLayer()); } },
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        // The undo of the first pass has taken the layer away, so the second pass gets a new one
        // to delete.
        if (c.getLayerManager()->getFirstEffectLayer() == nullptr)
            c.getLayerManager()->addLayer (new SlowTintLayer());
        c.getLayerManager()->getFirstEffectLayer()->markDirty();
        SlowTintLayer::deletedWhileRendering = false;
        c.getRenderCycle().renderNeeded (false, nullptr);
        ASSERT_TRUE (c.getRenderCycle().isRendering());
        // Waits until the background thread has really entered the layer's render, for up to 2000
        // * 5 ms, ten seconds. Asking for the render only starts it; a change made before this
        // point would not meet a running render. Sleeping handles no messages, so nothing else is
        // processed on this thread meanwhile.
        for (int i = 0; i < 2000 && ! SlowTintLayer::rendering; ++i)
            juce::Thread::sleep (5);
        ASSERT_TRUE (SlowTintLayer::rendering.load());
        // Runs while the render is in its pause. The change has to hold back until the render has
        // left the layer; if it went ahead, the destructor would find the rendering flag set and
        // record it.
        change.apply();
        EXPECT_FALSE (SlowTintLayer::deletedWhileRendering.load());
        // The finished render's message composites the changed stack.
        for (int i = 0; i < 400 && c.getRenderCycle().isRendering(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        EXPECT_FALSE (c.getRenderCycle().isRendering());
    }
}

TEST_F (DocumentTest, BatchRunFailsWithAReasonAndWritesNothing)
{
    const juce::File photo = folder.getChildFile ("photo.PNG");
    ImageSaveOptions options;
    options.dotsPerInchX = options.dotsPerInchY = 240.0f;
    ASSERT_TRUE (saveImageFile (*gradient (64, 48, 200), photo, options));

    // One row per way a batch run can fail, each with the exit code it must report. The rows
    // differ from a working setup in one respect, so the code can be put down to that cause.
    struct Case
    {
        const char* name;
        int tintLayers;
        bool unknownClass;
        juce::String source, destination;
        int exitCode;
    };
    const juce::String out = folder.getChildFile ("out.png").getFullPathName();
    // An unknown class in the stored stack fails the run instead of being painted without that
    // layer. The name "out.png.gif" is judged by its last ending, and "no/dir" is a folder that
    // was never created.
    const Case cases[] = {
        { "no stack", 0, false, photo.getFullPathName(), out, BatchRun::noPaintingStack },
        { "skipped layer", 1, true, photo.getFullPathName(), out, BatchRun::noPaintingStack },
        { "missing photo", 1, false, folder.getChildFile ("nope.jpg").getFullPathName(), out, BatchRun::sourceUnreadable },
        { "unknown ending", 1, false, photo.getFullPathName(), out + ".gif", BatchRun::unknownEnding },
        { "unwritable", 1, false, photo.getFullPathName(), folder.getChildFile ("no/dir/out.png").getFullPathName(), BatchRun::writeFailed },
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE (k.name);
        // Settings and output of the previous case are removed first. Otherwise the stack stored
        // for one case would be found by another, and an old output file would look like one this
        // run had written.
        folder.getChildFile ("appdata").deleteRecursively();
        juce::File (out).deleteFile();
        if (k.tintLayers > 0)
            storeDefaultStack (k.tintLayers, k.unknownClass);
        VelmoriaAppComponent& c = makeComponent();
        c.requestBatchRun (k.source, k.destination).run();
        EXPECT_EQ (c.getBatchRun()->getExitCode(), k.exitCode);
        EXPECT_FALSE (juce::File (out).existsAsFile());
    }

}

TEST_F (DocumentTest, BatchRunWritesThePaintingAndNeverOverwrites)
{
    const juce::File photo = folder.getChildFile ("photo.PNG");
    ImageSaveOptions options;
    options.dotsPerInchX = options.dotsPerInchY = 240.0f;
    ASSERT_TRUE (saveImageFile (*gradient (64, 48, 200), photo, options));
    const juce::String out = folder.getChildFile ("out.png").getFullPathName();
    storeDefaultStack (1, false);
    {
        // The block ends the reference before makeComponent is called again below, which destroys
        // the component it refers to.
        VelmoriaAppComponent& c = makeComponent();
        c.requestBatchRun (photo.getFullPathName(), out).run();
        EXPECT_EQ (c.getBatchRun()->getExitCode(), BatchRun::succeeded);
    }

    // The painted file: full size, alpha kept, resolution kept, the layer applied;
    // a second run writes beside it instead of over it.
    SxRef<SxImageRgbaBytes> written = sxAdopt (loadImageFile (juce::File (out)));
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->width, 64);
    EXPECT_EQ (written->height, 48);
    EXPECT_NEAR (readImageFileResolution (juce::File (out)).x, 240.0f, 0.1f);
    // The source was saved with alpha 200 throughout, so any other value here would mean that the
    // photo's transparency was lost on the way.
    EXPECT_EQ (PackedArgb::getAlpha (written->getPixel (10, 10)), 200);
    // 10 * 255 / 64 is 39, plus the stored layer's tint of 40 makes 79. The margin of 2 leaves
    // room for rounding in the scaling and compositing.
    EXPECT_NEAR (PackedArgb::getRed (written->getPixel (10, 10)), 10 * 255 / 64 + 40, 2);

    VelmoriaAppComponent& again = makeComponent();
    again.requestBatchRun (photo.getFullPathName(), out).run();
    EXPECT_EQ (again.getBatchRun()->getExitCode(), BatchRun::succeeded);
    // out.png exists from the first run, so the second takes the first free number.
    EXPECT_EQ (again.getLastSavedFile().getFileName(), "out (1).png");
    // The ending is taken from photo.PNG with its capitals. On a case-sensitive disk out.PNG and
    // out.png are two names, so no number is added.
    again.requestBatchRun (photo.getFullPathName(), folder.getChildFile ("out").getFullPathName()).run();   // no ending: the photo's
    EXPECT_EQ (again.getLastSavedFile().getFileName(), "out.PNG");
}
