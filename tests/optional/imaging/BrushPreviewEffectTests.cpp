/*
 * Renders the preview effect over nature photos in a painting scene and checks its strokes, its
 * saved settings and the numbered JPEG files it writes. Most tests go through paint(), which sets
 * one fixed look, renders, and hands back the finished picture and a copy of the strokes for byte
 * comparison. The series tests call the effect directly with a hand-made request and let it write
 * below a scratch folder that lives as long as one test. File checks rest on the writer's mark: a
 * file that carries it may be replaced, while anything else under the same name has to survive.
 */
#include "tests/layers/PaintingScene.h"
#include "tests/gpu/SpriteRendererTestSupport.h"

#include "optional/imaging/DormantEffectRegistration.h"
#include "optional/imaging/brushpreview/InternalBrushImageSaveEffect.h"
#include "optional/imaging/brushpreview/PreviewFolderWriter.h"

#include "layers/LayerRegistry.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/PackedArgb.h"

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace
{
    using PreviewEffect = InternalBrushImageSaveEffect;

    /** The number of bytes in which the images differ (every byte when the sizes do). */
    size_t differingBytes (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        // Images of unequal size give a number above their total byte count, so both an equality
        // with 0 and an upper limit fail: 4 pixels against 2 give 4 * 4 + 1 = 17. The added 1
        // keeps the result above 0 even when neither image has pixels.
        if (a.width != b.width || a.height != b.height)
            return std::max (a.getPixelCount(), b.getPixelCount()) * 4 + 1;
        size_t n = 0;
        const auto* pa = reinterpret_cast<const std::uint8_t*> (a.pixels);
        const auto* pb = reinterpret_cast<const std::uint8_t*> (b.pixels);
        for (size_t i = 0; i < a.getPixelCount() * 4; ++i)
            n += pa[i] != pb[i] ? 1 : 0;
        return n;
    }

    /** Every file and folder under the folder, as paths relative to it (links not followed). */
    juce::StringArray listTree (const juce::File& folder)
    {
        juce::StringArray names;
        // The walk goes into sub-folders and lists folders as well as files, so a folder created
        // by mistake shows up too. Hidden entries are left out.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories
                                                                                      | juce::File::ignoreHiddenFiles))
            names.add (entry.getFile().getRelativePathFrom (folder));
        // Directory order depends on the file system; sorting lets two listings be compared entry
        // by entry, as StringArray equality depends on order.
        names.sort (false);
        return names;
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    /** Renders of the brush preview effect over a nature photo with the built bundle, and
        a scratch folder for the files of a preview series. */
    class BrushPreviewEffectTest : public NaturePhotoPaintingTest
    {
    protected:
        // A skip in the base class only returns from the base SetUp, so it has to be asked for
        // here before going on. createTempFile merely picks an unused name; the folder itself is
        // made by createDirectory.
        void SetUp() override
        {
            NaturePhotoPaintingTest::SetUp();
            if (IsSkipped())
                return;
            sandbox = juce::File::createTempFile ("brush-previews");
            ASSERT_TRUE (sandbox.createDirectory().wasOk());
        }

        void TearDown() override
        {
            NaturePhotoPaintingTest::TearDown();
            // After a skipped SetUp the sandbox is still a default File, and nothing may be
            // deleted then. Passing false keeps the deletion from following symbolic links, which
            // one of the tests places in the sandbox.
            if (sandbox != juce::File())
                sandbox.deleteRecursively (false);
        }

        /** A fixed look, so that two effects paint the same. */
        static void fixLook (PreviewEffect& e)
        {
            // canvasDepth and bristleDepth are not set here and keep the values the effect was
            // constructed with.
            e.look.seed = 42.0f;
            e.look.mBrushSize = 0.5f;
            e.look.brushThickness = 0.7f;
            e.look.mVariation = 0.3f;
            e.look.spill = 0.3f;
            e.look.bristleStrength = 0.6f;
            e.look.brushStyle = 1;
        }

        /** The stack's render with the effect of a fixed look over the photo, and its stroke image. */
        struct Painted
        {
            // strokes stays null when the effect holds no stroke image after the render, so tests
            // check it before they dereference it.
            SxRef<SxImageRgbaBytes> composite, strokes;
        };

        // Renders one fresh effect over the photo, taking over the reference passed in. The adjust
        // callback runs after fixLook, so a test can override single settings of the fixed look.
        // The render has to come before getStrokeImage, and the stroke image is cloned because the
        // effect was handed to a scene that ends with this function.
        static Painted paint (SxRef<SxImageRgbaBytes> photo, const std::function<void (PreviewEffect&)>& adjust = {})
        {
            PaintingScene scene (std::move (photo));
            auto* effect = scene.add (std::make_unique<PreviewEffect>());
            fixLook (*effect);
            if (adjust)
                adjust (*effect);
            Painted painted;
            painted.composite = scene.render();
            if (effect->getStrokeImage() != nullptr)
                painted.strokes.reset (effect->getStrokeImage()->clone());
            return painted;
        }

        /** A request over the image as the stack makes one (no document). */
        static RenderRequest requestFor (SxImageRgbaBytes& image)
        {
            RenderRequest request;
            // The scale is the longer side relative to 1024 pixels: a longer side of 256 gives
            // 0.25, one of 512 gives 0.5.
            request.scale = (float) std::max (image.width, image.height) / 1024.0f;
            // The request only holds the address of the image, as both the picture below and the
            // base picture, so the caller must keep the image alive while the request is in use.
            request.belowImage = &image;
            request.baseImage = &image;
            return request;
        }

        // Scratch folder of the running test. It stays a default File until SetUp has got past the
        // skip check, and TearDown relies on that.
        juce::File sandbox;
    };
}

// The same settings and photo give the same bytes twice, and the same picture whether
// the canvas is drawn in one tile or in tiles of 64 pixels.
TEST_F (BrushPreviewEffectTest, RepeatsItsBytesAndPaintsTheSameInOneTileAndMany)
{
    const auto first = paint (cachedNaturePhoto (256));
    const auto again = paint (cachedNaturePhoto (256));
    Painted tiled;
    {
        // A limit of 160 leaves tiles of 64 pixels, so a side of 256 pixels takes four of them.
        // The limit object ends with this block, and the untiled pictures were painted before it.
        ScopedMaxTextureSize limit (96 + 64);
        tiled = paint (cachedNaturePhoto (256));
    }
    ASSERT_TRUE (first.strokes != nullptr && again.strokes != nullptr && tiled.strokes != nullptr);
    EXPECT_EQ (differingBytes (*first.strokes, *again.strokes), 0);
    EXPECT_EQ (differingBytes (*first.composite, *again.composite), 0);
    // Tiles place each dab's corners through a float offset: a few scattered pixels may
    // round one step apart (the dab renderer's own tile tests allow the same), never more.
    EXPECT_LE (maxByteDifference (*first.strokes, *tiled.strokes), 1);
    EXPECT_LE (maxByteDifference (*first.composite, *tiled.composite), 1);
    // The limit counts bytes against a share of the pixels. An image of 256 x 192 has 49152
    // pixels, so fewer than 245 of its 196608 bytes may differ. Together with the one-step limit
    // above, this allows scattered rounding but no visible seam.
    EXPECT_LT (differingBytes (*first.strokes, *tiled.strokes), first.strokes->getPixelCount() / 200);

    // Black strokes on a clear canvas: painted, never coloured.
    int covered = 0;
    // Walks over the stroke image alone, not the composite, since the photo would bring in colours
    // of its own.
    for (size_t i = 0; i < first.strokes->getPixelCount(); ++i)
    {
        const auto p = first.strokes->pixels[i];
        if (PackedArgb::getAlpha (p) == 0)
            continue;
        ++covered;
        // Dividing by a small alpha magnifies rounding: at alpha 4 a single step grows to about
        // 255 / 4 = 64 steps, which would already break the limit. From alpha 128 on, a step grows
        // to two at most.
        if (PackedArgb::getAlpha (p) >= 128)   // fainter colours are rounded much by the division by alpha
            ASSERT_LT (std::max ({ PackedArgb::getRed (p), PackedArgb::getGreen (p), PackedArgb::getBlue (p) }), 64) << i;
    }
    // At least a fiftieth of the pixels must be painted, which rules out an empty stroke image,
    // and at least one must stay clear, which rules out a filled background.
    EXPECT_GT (covered, (int) first.strokes->getPixelCount() / 50);
    EXPECT_LT (covered, (int) first.strokes->getPixelCount());
}

// The previews show the brush, not the picture: a one-colour photo gets the strokes of
// any photo of its size; a picture without pixels gets none, and no files.
TEST_F (BrushPreviewEffectTest, OneColourAndEmptyPicturesHaveDefinedPreviews)
{
    // The photo also gives the flat picture its size, as strokes can only be compared byte for
    // byte on canvases of equal size. It is cloned for painting, while the flat picture is no
    // longer needed and is moved in.
    const auto nature = cachedNaturePhoto (256);
    SxRef<SxImageRgbaBytes> flat (SxImageRgbaBytes::createBlank (nature->width, nature->height));
    flat->fill (PackedArgb::fromArgb (255, 90, 140, 60));
    const auto fromNature = paint (SxRef<SxImageRgbaBytes> (nature->clone()));
    const auto fromFlat = paint (std::move (flat));
    ASSERT_TRUE (fromNature.strokes != nullptr && fromFlat.strokes != nullptr);
    EXPECT_EQ (differingBytes (*fromNature.strokes, *fromFlat.strokes), 0);

    // This effect is driven without a scene, so the request for the picture without pixels reaches
    // renderPreview and writePreviewSeries directly.
    PreviewEffect effect;
    fixLook (effect);
    SxRef<SxImageRgbaBytes> empty (SxImageRgbaBytes::createEmpty());
    auto request = requestFor (*empty);
    effect.renderPreview (request);
    EXPECT_EQ (effect.getStrokeImage(), nullptr);
    BrushPreviewSeriesOptions options;
    options.folder = sandbox.getChildFile ("previews");
    options.count = 2;
    const auto result = effect.writePreviewSeries (request, options);
    EXPECT_EQ (result.written, 0);
    EXPECT_TRUE (result.error.isNotEmpty());
    // The listing includes folders, so an empty one proves that not even the previews folder was
    // made for a series that could not be painted.
    EXPECT_TRUE (listTree (sandbox).isEmpty());

    // A style index beyond the table paints as the last style.
    const auto last = paint (cachedNaturePhoto (128), [] (PreviewEffect& e) { e.look.brushStyle = 10; });
    // The callback replaces the style 1 that fixLook has set. Index 1000000 must neither fail nor
    // wrap round to some other style, so its strokes are compared with those of index 10.
    const auto beyond = paint (cachedNaturePhoto (128), [] (PreviewEffect& e) { e.look.brushStyle = 1000000; });
    ASSERT_TRUE (last.strokes != nullptr && beyond.strokes != nullptr);
    EXPECT_EQ (differingBytes (*last.strokes, *beyond.strokes), 0);
}

// Saves an effect, loads the result into a second one and saves that again. Comparing the two
// saved sets also covers saved settings that have no comparison of their own here.
TEST_F (BrushPreviewEffectTest, KeysRoundTripAndNameTheEffect)
{
    PreviewEffect source;
    fixLook (source);
    // 0.8125, 0.5625 and 0.9375 are 13, 9 and 15 sixteenths, which a float holds exactly. They
    // also replace or add to what fixLook sets, so the loaded values cannot come from the fixed
    // look.
    source.look.mBrushSize = 0.8125f;
    source.look.canvasDepth = 0.5625f;
    source.look.bristleDepth = 0.9375f;
    source.opacity = 0.75f;
    SxPropertySet first;
    source.saveSettings (first, nullptr);

    PreviewEffect loaded;
    loaded.loadSettings (first, nullptr);
    EXPECT_EQ (loaded.look.seed, source.look.seed);
    EXPECT_EQ (loaded.look.mBrushSize, source.look.mBrushSize);
    EXPECT_EQ (loaded.look.brushThickness, source.look.brushThickness);
    EXPECT_EQ (loaded.look.bristleStrength, source.look.bristleStrength);
    EXPECT_EQ (loaded.look.spill, source.look.spill);
    EXPECT_EQ (loaded.look.canvasDepth, source.look.canvasDepth);
    EXPECT_EQ (loaded.look.bristleDepth, source.look.bristleDepth);
    EXPECT_EQ (loaded.look.brushStyle, source.look.brushStyle);
    EXPECT_EQ (loaded.opacity, source.opacity);

    SxPropertySet second;
    loaded.saveSettings (second, nullptr);
    // Keys and values are compared as ordered lists, so both saves must also write their entries
    // in the same order.
    EXPECT_EQ (first.getAllProperties().getAllKeys(), second.getAllProperties().getAllKeys());
    EXPECT_EQ (first.getAllProperties().getAllValues(), second.getAllProperties().getAllValues());

    EXPECT_EQ (source.getDisplayName(), "Internal Brush Create Effect");
    EXPECT_EQ (source.getTypeKey(), "Internal Brush Create Effect");
    EXPECT_TRUE (source.traits().overlayTexture);
    // createInstance returns a temporary owner. The cast pointer is only compared with null inside
    // this statement and must not be kept beyond it.
    EXPECT_NE (dynamic_cast<PreviewEffect*> (source.createInstance().get()), nullptr);
}

// Renders a stack, saves it and lets the scene go, so that the second scene can only get the
// effect from the saved properties. The opacity of 0.8 has to survive as well, or the two renders
// would differ.
TEST_F (BrushPreviewEffectTest, SavedStackIsRecreatedByClassNameAndRendersTheSame)
{
    SxPropertySet saved;
    SxRef<SxImageRgbaBytes> before;
    {
        PaintingScene scene (cachedNaturePhoto (256));
        auto* effect = scene.add (std::make_unique<PreviewEffect>());
        fixLook (*effect);
        effect->opacity = 0.8f;
        before = scene.render();
        scene.manager.saveLayers (saved, nullptr);
    }
    ASSERT_NE (before, nullptr);

    // The registration must come before loadLayers, which can only recreate the effect from its
    // saved name once that name is known.
    registerDormantEffects();
    registerDormantEffects();   // a second call registers nothing twice
    PaintingScene again (cachedNaturePhoto (256));
    EXPECT_EQ (again.manager.loadLayers (saved, &again, nullptr, false), 0);
    // The count is asserted first because the next line reads index 1, which has to exist. The
    // effect was added on top of the scene's own layer and must return to that place.
    ASSERT_EQ (again.manager.getNumLayers(), 2);
    EXPECT_NE (dynamic_cast<PreviewEffect*> (again.manager.getLayers()[1]), nullptr);
    const auto after = again.render();
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (differingBytes (*before, *after), 0);
}

// The series: numbered 150 x 150 JPEGs over white in the given folder (made when
// missing) and nowhere else; settings left as the last preview had them; a second
// series replaces its own files.
TEST_F (BrushPreviewEffectTest, SeriesWritesNumberedPreviewsIntoTheGivenFolderOnly)
{
    auto photo = cachedNaturePhoto (128);   // smaller than a preview: the rest is white
    PreviewEffect effect;
    fixLook (effect);
    BrushPreviewSeriesOptions options;
    // Neither level of this path exists yet, since SetUp makes only the sandbox, so the series has
    // to create both folders.
    options.folder = sandbox.getChildFile ("nested").getChildFile ("previews");
    options.count = 3;
    const auto result = effect.writePreviewSeries (requestFor (*photo), options);
    EXPECT_TRUE (result.error.isEmpty()) << result.error;
    EXPECT_EQ (result.written, 3);
    EXPECT_TRUE (result.keptFiles.isEmpty());
    EXPECT_TRUE (result.failedFiles.isEmpty());
    // The whole sandbox is listed rather than the target folder, so a stray file beside or above
    // the previews would be noticed as well.
    EXPECT_EQ (listTree (sandbox), juce::StringArray ({ "nested", "nested/previews", "nested/previews/MultiBrush_Preview_01.jpg",
                                                        "nested/previews/MultiBrush_Preview_02.jpg",
                                                        "nested/previews/MultiBrush_Preview_03.jpg" }));
    // The third and last preview stands two size steps up. Thickness 0.15 and bristle strength 1
    // have replaced the 0.7 and 0.6 of fixLook, which shows that the series changes the effect's
    // own look and does not put it back.
    EXPECT_FLOAT_EQ (effect.look.mBrushSize, 2.0f * PreviewEffect::sizeStep);
    EXPECT_EQ (effect.look.brushThickness, 0.15f);
    EXPECT_EQ (effect.look.bristleStrength, 1.0f);

    for (int n = 1; n <= 3; ++n)
    {
        const auto file = options.folder.getChildFile (PreviewEffect::previewFileName ("MultiBrush_Preview_", n));
        EXPECT_TRUE (PreviewFolderWriter::isWriterMade (file));
        const auto image = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (image.isValid()) << n;
        EXPECT_EQ (image.getWidth(), PreviewEffect::previewSide);
        EXPECT_EQ (image.getHeight(), PreviewEffect::previewSide);
        // Pixel (140, 140) lies inside the 150-pixel preview but beyond the photo, whose sides are
        // at most 128. The limit is a little below 1 because JPEG does not keep white exactly.
        EXPECT_GE (image.getPixelAt (140, 140).getBrightness(), 0.97f) << "outside the picture the preview is white";
    }

    // The names are all taken now, but by files with the writer's mark, so they count as written
    // again and none as kept.
    const auto second = effect.writePreviewSeries (requestFor (*photo), options);
    EXPECT_EQ (second.written, 3);
    EXPECT_TRUE (second.keptFiles.isEmpty());

    // On a larger picture the preview is the stroke image's corner laid over white (the
    // effect keeps the last preview's strokes), within the JPEG's rounding.
    auto large = cachedNaturePhoto (512);
    // With a single preview, the strokes the effect still holds afterwards are those of file 01,
    // which makes the comparison below possible.
    options.count = 1;
    ASSERT_EQ (effect.writePreviewSeries (requestFor (*large), options).written, 1);
    const auto image = juce::ImageFileFormat::loadFrom (options.folder.getChildFile ("MultiBrush_Preview_01.jpg"));
    const auto* strokes = effect.getStrokeImage();
    ASSERT_TRUE (image.isValid() && strokes != nullptr);
    SxRef<SxImageRgbaBytes> expected (SxImageRgbaBytes::createBlank (PreviewEffect::previewSide, PreviewEffect::previewSide));
    // Rebuilds the expected preview by hand: opaque white, then the top left 150 x 150 pixels of
    // the strokes laid over it. The white has to come first, since JPEG has no alpha to keep clear
    // areas in.
    expected->fill (0xffffffffu);
    SxRef<SxImageRgbaBytes> corner (SxImageRgbaBytes::createBlank (PreviewEffect::previewSide, PreviewEffect::previewSide));
    corner->copyFrom (*strokes, strokes->getPixelRect(), { 0.0f, 0.0f });
    compositeOver (*expected, *corner);
    // worst collects the largest difference of any colour channel over all 22500 pixels. painted
    // makes sure that strokes are really compared, because a blank corner would match a white
    // preview without proving anything.
    int painted = 0, worst = 0;
    for (int y = 0; y < PreviewEffect::previewSide; ++y)
        for (int x = 0; x < PreviewEffect::previewSide; ++x)
        {
            painted += PackedArgb::getAlpha (corner->getPixel (x, y)) > 0 ? 1 : 0;
            const auto want = expected->getPixel (x, y);
            const auto got = image.getPixelAt (x, y);
            worst = std::max ({ worst, std::abs ((int) got.getRed() - (int) PackedArgb::getRed (want)),
                                std::abs ((int) got.getGreen() - (int) PackedArgb::getGreen (want)),
                                std::abs ((int) got.getBlue() - (int) PackedArgb::getBlue (want)) });
        }
    EXPECT_GT (painted, 50) << "the smallest brush is painted";
    EXPECT_LE (worst, 12);
}

// Whatever already has a preview's name and was not made by the writer stays as it is;
// names from outside that would leave the folder are refused before anything is made.
TEST_F (BrushPreviewEffectTest, SeriesLeavesOtherFilesAloneAndRefusesNamesThatLeaveTheFolder)
{
    auto photo = cachedNaturePhoto (64);
    const auto folder = sandbox.getChildFile ("previews");
    const auto outside = sandbox.getChildFile ("outside.jpg");
    struct Case
    {
        const char* name;
        std::function<void()> arrange;   ///< puts something in the way of preview 01
        std::function<void()> check;     ///< it is still as it was
    };
    // The callbacks capture the paths by reference and run inside the loop below, once the folder
    // has been made afresh. Each puts a different kind of obstacle under the name of the first
    // preview.
    const Case cases[] = {
        { "a user's text file",
          [&] { folder.getChildFile ("MultiBrush_Preview_01.jpg").replaceWithText ("mine"); },
          [&] { EXPECT_EQ (folder.getChildFile ("MultiBrush_Preview_01.jpg").loadFileAsString(), "mine"); } },
        { "a user's own JPEG",
          [&] { juce::Image own (juce::Image::RGB, 8, 8, true);
                // The stream is closed when the callback returns, so the JPEG is complete before
                // the series starts. Name and format are those of a preview; only the writer's
                // mark is lacking. Its width of 8 tells it from a new preview of 150.
                juce::FileOutputStream out (folder.getChildFile ("MultiBrush_Preview_01.jpg"));
                juce::JPEGImageFormat().writeImageToStream (own, out); },
          [&] { const auto image = juce::ImageFileFormat::loadFrom (folder.getChildFile ("MultiBrush_Preview_01.jpg"));
                EXPECT_EQ (image.getWidth(), 8); } },
        { "a link to a preview-made file outside",
          [&] { ASSERT_EQ (PreviewFolderWriter (sandbox).write ("outside.jpg", juce::Image (juce::Image::RGB, 4, 4, true), 1.0f),
                           PreviewFolderWriter::Outcome::written);
                // The link's target does carry the writer's mark, so a check that looked through
                // the link would take it for a file to replace. The check afterwards wants the
                // link still in place and the target still 4 pixels wide.
                ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(),
                                      folder.getChildFile ("MultiBrush_Preview_01.jpg").getFullPathName().toRawUTF8()), 0); },
          [&] { EXPECT_TRUE (folder.getChildFile ("MultiBrush_Preview_01.jpg").isSymbolicLink());
                EXPECT_EQ (juce::ImageFileFormat::loadFrom (outside).getWidth(), 4); } },
        { "a folder",
          [&] { folder.getChildFile ("MultiBrush_Preview_01.jpg").getChildFile ("keep.txt").create(); },
          [&] { EXPECT_TRUE (folder.getChildFile ("MultiBrush_Preview_01.jpg").getChildFile ("keep.txt").existsAsFile()); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from an empty sandbox, so an obstacle from the round before cannot
        // affect the next one. The folder must exist again before arrange puts something into it.
        sandbox.deleteRecursively (false);
        ASSERT_TRUE (folder.createDirectory().wasOk());
        c.arrange();
        PreviewEffect effect;
        fixLook (effect);
        BrushPreviewSeriesOptions options;
        options.folder = folder;
        options.count = 2;
        const auto result = effect.writePreviewSeries (requestFor (*photo), options);
        // Of two previews only the second is written: a name that is taken costs that one file and
        // does not end the series. The kept file is reported by its bare name, without the folder.
        EXPECT_EQ (result.written, 1);
        EXPECT_EQ (result.keptFiles, juce::StringArray ("MultiBrush_Preview_01.jpg"));
        EXPECT_TRUE (PreviewFolderWriter::isWriterMade (folder.getChildFile ("MultiBrush_Preview_02.jpg")));
        c.check();
    }

    // Hostile name prefixes and a folder path taken by a file: refused, nothing made.
    sandbox.deleteRecursively (false);
    ASSERT_TRUE (sandbox.createDirectory().wasOk());
    const auto taken = sandbox.getChildFile ("taken");
    taken.replaceWithText ("a file");
    // One attempt that has to be refused, either for its name prefix or for its folder; name only
    // labels the trace.
    struct Refusal { const char* name; juce::File folder; juce::String prefix; };
    const Refusal refusals[] = {
        { "parent folder", folder, "../escape_" },
        { "two levels up", folder, "../../escape_" },
        { "absolute path", folder, sandbox.getChildFile ("abs_").getFullPathName() },
        { "sub-folder", folder, "sub/name_" },
        { "back-slash", folder, "sub\\name_" },
        { "home folder", folder, "~/escape_" },
        { "dots inside", folder, "a..b_" },
        { "control character", folder, juce::String ("bad") + juce::String::charToString (10) + "name_" },
        { "folder is a file", taken, "MultiBrush_Preview_" },
    };
    // Only the file "taken" exists at this point. The previews folder does not, so a refusal that
    // came after creating it would change the listing.
    const auto before = listTree (sandbox);
    for (const auto& r : refusals)
    {
        SCOPED_TRACE (r.name);
        PreviewEffect effect;
        fixLook (effect);
        BrushPreviewSeriesOptions options;
        options.folder = r.folder;
        options.namePrefix = r.prefix;
        options.count = 1;
        const auto result = effect.writePreviewSeries (requestFor (*photo), options);
        EXPECT_EQ (result.written, 0);
        EXPECT_TRUE (result.error.isNotEmpty());
        EXPECT_EQ (listTree (sandbox), before);
        EXPECT_EQ (taken.loadFileAsString(), "a file");
    }
    // JUCE takes a path that begins with ~ as one in the home folder, where the sandbox listing
    // cannot see it, so that place is looked at separately.
    EXPECT_FALSE (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("escape_01.jpg").exists());
}

// The writer on its own: which names are plain, and that its mark is what tells its files.
TEST (PreviewFolderWriterTest, PlainNamesAndTheWritersMark)
{
    // A single leading dot is allowed, but two dots in a row are refused even inside a name, as
    // are both kinds of slash, a leading ~ and the empty name.
    const struct { const char* name; bool plain; } names[] = {
        { "MultiBrush_Preview_01.jpg", true }, { "preview 01.jpg", true }, { ".hidden.jpg", true },
        { "", false }, { ".", false }, { "..", false }, { "../x.jpg", false }, { "a/b.jpg", false },
        { "/abs.jpg", false }, { "a\\b.jpg", false }, { "~x.jpg", false }, { "x..jpg", false },
    };
    for (const auto& n : names)
        EXPECT_EQ (PreviewFolderWriter::isPlainFileName (n.name), n.plain) << n.name;

    const auto folder = juce::File::createTempFile ("preview-writer");
    // Deletes the folder on every way out of the test, including the early return of a failed
    // ASSERT.
    struct Cleanup { juce::File f; ~Cleanup() { f.deleteRecursively (false); } } cleanup { folder };
    const PreviewFolderWriter writer (folder);
    // The folder is only a name until prepare makes it, so this has to come before the first
    // write.
    ASSERT_TRUE (writer.prepare());
    juce::Image picture (juce::Image::ARGB, 20, 10, true);
    picture.clear (picture.getBounds(), juce::Colours::white);
    ASSERT_EQ (writer.write ("made.jpg", picture, 1.0f), PreviewFolderWriter::Outcome::written);
    EXPECT_TRUE (PreviewFolderWriter::isWriterMade (folder.getChildFile ("made.jpg")));
    const auto decoded = juce::ImageFileFormat::loadFrom (folder.getChildFile ("made.jpg"));
    ASSERT_TRUE (decoded.isValid()) << "the mark keeps the file a JPEG";
    EXPECT_EQ (decoded.getWidth(), 20);
    // Writing the same name again succeeds because the file already there carries the mark.
    EXPECT_EQ (writer.write ("made.jpg", picture, 1.0f), PreviewFolderWriter::Outcome::written);
    EXPECT_EQ (writer.write ("../made.jpg", picture, 1.0f), PreviewFolderWriter::Outcome::refusedName);

    // Encodes the same picture without the writer, giving a valid JPEG that lacks the mark. Its
    // bytes are read before the write attempt, so the last line can show that keptExisting left
    // them untouched.
    juce::MemoryOutputStream plain;
    juce::JPEGImageFormat().writeImageToStream (picture, plain);
    ASSERT_TRUE (folder.getChildFile ("plain.jpg").replaceWithData (plain.getData(), plain.getDataSize()));
    EXPECT_FALSE (PreviewFolderWriter::isWriterMade (folder.getChildFile ("plain.jpg")));
    const auto userBytes = bytesOf (folder.getChildFile ("plain.jpg"));
    EXPECT_EQ (writer.write ("plain.jpg", picture, 1.0f), PreviewFolderWriter::Outcome::keptExisting);
    EXPECT_EQ (bytesOf (folder.getChildFile ("plain.jpg")), userBytes);
}
