/*
 * Checks how picture bytes held in memory, in a bundle or on disk are found by name and decoded to
 * colour or grey images. The lookup tests register bytes, fetch them by name, then check a width
 * or pixel value that identifies the source picture. Registrations and shared caches outlast a
 * single test, so a table of local data is unregistered at the end and the shared index is
 * measured by its growth. Results wrapped in sxAdopt carry a reference the caller must release,
 * while pointers from the getCached functions are used without taking one.
 */
#include "core/store/EmbeddedResources.h"
#include "core/formats/ContentBundle.h"
#include "core/formats/SxPropertySet.h"
#include "platform/AppEnvironment.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/store/SxImageCache.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "tests/core/BundleInMemory.h"
#include "tests/core/CoreTestHelpers.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <png.h>

namespace
{
using Bytes = std::vector<unsigned char>;

// One opaque colour fills the picture, so a check may read any pixel.
Bytes pngOf (int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> rgba;
    for (int i = 0; i < w * h; ++i)
        rgba.insert (rgba.end(), { r, g, b, 255 });
    return coretest::pngOf (w, h, rgba);
}

// Red, green and blue of a pixel word.
unsigned red (uint32_t p) { return (p >> 8) & 0xFF; }
unsigned blue (uint32_t p) { return p >> 24; }

// Sizes and colours differ so that a width or one channel tells the two pictures apart. Both live
// until the program ends, so registered tables can point at their bytes.
const Bytes redPng = pngOf (4, 3, 200, 10, 20);
const Bytes bluePng = pngOf (2, 2, 0, 30, 240);
} // namespace

TEST (EmbeddedResources, IconLookupComparesTheNameHash)
{
    // The value follows from h = 31 * h + c, starting at 0 and wrapping at 32 bits: 'i' gives 105,
    // 'c' gives 105 * 31 + 99 = 3354, and so on. Raising one character by 1 and lowering the next
    // by 31 therefore cancels out.
    EXPECT_EQ ((uint32_t) resourceNameHash ("icon_png"), 0xD4093963u);
    // Starting at -1 proves that the 0 below was written by the failed lookup.
    int size = -1;
    setIconResource (nullptr, 0);
    EXPECT_EQ (lookupIconResource ("icon_png", size), nullptr);
    EXPECT_EQ (size, 0);

    setIconResource (redPng.data(), (int) redPng.size());
    const auto* data = static_cast<const unsigned char*> (lookupIconResource ("icon_png", size));
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (size, (int) redPng.size());
    EXPECT_EQ (png_sig_cmp (data, 0, 8), 0);
    // "jDon_png" has the same hash ('i' + 1, 'c' − 31): only the hash is compared.
    EXPECT_NE (lookupIconResource ("jDon_png", size), nullptr);
    // The hash depends on case, so "ICON_PNG" misses here, unlike in the table lookups of the next
    // test.
    for (const char* other : { "icon_jpg", "", "ICON_PNG" })
    {
        EXPECT_EQ (lookupIconResource (other, size), nullptr) << other;
        EXPECT_EQ (size, 0);
    }
    EXPECT_EQ (lookupIconResource (nullptr, size), nullptr);

    auto icon = sxAdopt (loadImageByName ("icon_png"));
    ASSERT_NE (icon, nullptr);
    EXPECT_EQ (icon->width, 4);
    // The icon is global state; clearing it keeps later tests from finding it by name.
    setIconResource (nullptr, 0);
}

TEST (EmbeddedResources, TableLookupsAndFileNames)
{
    static const EmbeddedResource table[] = {
        { "Layer_Box_Back", nullptr, 0 },
        { "tool_one-to-one", nullptr, 0 },
        { "empty_picture", nullptr, 0 },
    };
    // A writable copy, because the test swaps one entry's bytes further down while the table is
    // still registered.
    EmbeddedResource filled[3] = { table[0], table[1], table[2] };
    filled[0].data = redPng.data();
    filled[0].size = (int) redPng.size();
    filled[1].data = bluePng.data();
    filled[1].size = (int) bluePng.size();
    setEmbeddedImageTable (filled, 3);

    int size = 0;
    // Case is ignored, and the result is the registered pointer itself, not a copy.
    EXPECT_EQ (lookupEmbeddedResource ("layer_box_back", size), redPng.data());
    EXPECT_EQ (size, (int) redPng.size());
    EXPECT_EQ (lookupEmbeddedResource ("missing", size), nullptr);
    EXPECT_EQ (size, 0);

    struct Case { const char* file; const char* resource; };
    // The last extension goes, spaces and inner dots become underscores, and hyphens, '+' and 'é'
    // are dropped. "tool_one-to-one.png" thus yields a name that differs from the hyphenated table
    // entry.
    for (const Case c : { Case { "Layer Box.Back.png", "Layer_Box_Back" }, Case { "tool_one-to-one.png", "tool_onetoone" },
                          Case { "no extension", "no_extension" }, Case { "é+x.y.jpg", "x_y" } })
        EXPECT_EQ (resourceNameFromFileName (juce::String::fromUTF8 (c.file)), c.resource) << c.file;

    auto block = loadEmbeddedResourceByFileName ("Layer Box.Back.png");
    ASSERT_NE (block, nullptr);
    EXPECT_EQ (block->getSize(), redPng.size());
    // The name maps to "empty_picture", which is in the table, but an entry without data counts as
    // not found.
    EXPECT_EQ (loadEmbeddedResourceByFileName ("empty picture.png"), nullptr);

    auto image = sxAdopt (decodeEmbeddedImage ("LAYER_BOX_BACK"));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (red (image->getPixel (0, 0)), 200u);
    auto alpha = sxAdopt (decodeEmbeddedAlphaImage ("tool_one-to-one"));
    ASSERT_NE (alpha, nullptr);
    // Grey is the plain mean of the three channels, here 270 / 3 = 90, with no weighting by
    // brightness.
    EXPECT_EQ (alpha->pixels[0], (0 + 30 + 240) / 3);
    EXPECT_EQ (decodeEmbeddedImage ("empty_picture"), nullptr);

    // The shared caches decode once: after the table changes, the cached image stays.
    SxImageRgbaBytes* first = getCachedColourImage ("Layer_Box_Back");
    ASSERT_NE (first, nullptr);
    // bluePng has a red value of 0, so decoding again would turn the 200 checked below into 0.
    filled[0].data = bluePng.data();
    filled[0].size = (int) bluePng.size();
    EXPECT_EQ (getCachedColourImage ("Layer_Box_Back"), first);
    EXPECT_EQ (red (first->getPixel (0, 0)), 200u);
    SxImageAlphaByte* grey = getCachedGrayImage ("tool_one-to-one");
    ASSERT_NE (grey, nullptr);
    EXPECT_EQ (getCachedGrayImage ("tool_one-to-one"), grey);
    EXPECT_EQ (getCachedColourImage ("missing"), nullptr);
    // filled is a local array, so it must be unregistered before it goes out of scope.
    setEmbeddedImageTable (nullptr, 0);
}

TEST (EmbeddedResources, WizardPagesAndTheSharedIndex)
{
    // The index is shared by the whole program and may already hold entries, so only the growth is
    // checked.
    const int before = sharedBinaryResourceIndex().size();
    // The pages stay registered after the test, so their bytes and the table are static to outlive
    // it.
    static const Bytes page1 = pngOf (3, 2, 1, 2, 3), page2 = pngOf (5, 4, 90, 90, 90);
    static const EmbeddedResource pages[] = {
        { "velmoriaWizardPage_01", page1.data(), (int) page1.size() },
        { "velmoriaWizardPage_02", page2.data(), (int) page2.size() },
    };
    setWizardPageTable (pages, 2);
    EXPECT_EQ (sharedBinaryResourceIndex().size(), before + 2);

    int size = 0;
    EXPECT_EQ (lookupWizardPageResource ("VELMORIAWIZARDPAGE_02", size), page2.data());
    auto page = sxAdopt (decodeWizardPageImage ("velmoriawizardpage_02"));
    ASSERT_NE (page, nullptr);
    EXPECT_EQ (page->width, 5);
    auto pageAlpha = sxAdopt (decodeWizardPageAlphaImage ("velmoriaWizardPage_01"));
    ASSERT_NE (pageAlpha, nullptr);
    // (1 + 2 + 3) / 3 = 2, which identifies the first page.
    EXPECT_EQ (pageAlpha->pixels[0], 2);
    EXPECT_EQ (decodeWizardPageImage ("velmoriaWizardPage_03"), nullptr);

    // By name: the index ignores case for colour images, not for alpha images.
    auto byName = sxAdopt (loadImageByName ("VelmoriaWizardPage_01"));
    ASSERT_NE (byName, nullptr);
    EXPECT_EQ (byName->width, 3);
    auto alphaByName = sxAdopt (loadAlphaImageByName ("velmoriaWizardPage_02"));
    ASSERT_NE (alphaByName, nullptr);
    EXPECT_EQ (alphaByName->pixels[0], 90);
    EXPECT_EQ (loadAlphaImageByName ("VELMORIAWIZARDPAGE_02"), nullptr);

    // An entry without bytes decodes nothing.
    BinaryResourceIndex index;
    // The pointer is valid and only the size is 0, so the size alone has to stop the decoding.
    index.add ("nothing", page1.data(), 0);
    EXPECT_EQ (index.loadImage ("nothing"), nullptr);
}

TEST (EmbeddedResources, ByNameFallsBackToFiles)
{
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (juce::String ("h5_byname") + "_" + juce::Uuid().toString(), "", false);
    dir.createDirectory();
    const auto file = dir.getChildFile ("picture.png");
    file.replaceWithData (bluePng.data(), bluePng.size());

    // A full path matches no registered name, so the picture comes from the file.
    auto image = sxAdopt (loadImageByName (file.getFullPathName()));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (blue (image->getPixel (1, 1)), 240u);
    auto alpha = sxAdopt (loadAlphaImageByName (file.getFullPathName()));
    ASSERT_NE (alpha, nullptr);
    EXPECT_EQ (alpha->pixels[0], 90);
    EXPECT_EQ (loadImageByName (dir.getChildFile ("missing.png").getFullPathName()), nullptr);
    EXPECT_EQ (loadAlphaImageByName (dir.getChildFile ("missing.png").getFullPathName()), nullptr);
    EXPECT_EQ (loadImageByName (""), nullptr);
    dir.deleteRecursively();
}

TEST (ImageCaches, FindAddClearAndIdleExpiry)
{
    // JUCE timers need the message manager. It is created before the caches and so is destroyed
    // after them.
    const juce::ScopedJuceInitialiser_GUI framework;
    {
        SxColorImageCache cache;
        EXPECT_FALSE (cache.timerEnabled);
        EXPECT_EQ (cache.idleTimeoutMs, 10000);

        auto* a = SxImageRgbaBytes::createBlank (2, 2);
        EXPECT_EQ (cache.addIfAbsent ("a", a), a);
        EXPECT_EQ (cache.findByName ("a"), a);
        EXPECT_EQ (cache.findByName ("A"), nullptr);       // names are case-sensitive
        // The caller gives up its reference even when the name is taken, so duplicate must not be
        // used or released after the call.
        auto* duplicate = SxImageRgbaBytes::createBlank (1, 1);
        EXPECT_EQ (cache.addIfAbsent ("a", duplicate), a);  // the newcomer is released
        EXPECT_EQ (cache.size(), 1);
        EXPECT_FALSE (cache.isTimerRunning (0));          // disabled timers never start

        // A reference of the caller's own outlives the cache's.
        auto kept = sxRetain (a);
        cache.clear();
        EXPECT_EQ (cache.size(), 0);
        // A count of 1 means that the cache has dropped its reference and only the one in kept is
        // left.
        EXPECT_EQ (kept->getReferenceCount(), 1);
        EXPECT_EQ (kept->width, 2);
    }
    {
        SxGrayImageCache cache;
        // Set before the first image is added, since adding is what starts the timer.
        cache.timerEnabled = true;
        cache.idleTimeoutMs = 40;
        cache.addIfAbsent ("g", SxImageAlphaByte::createBlank (3, 3));
        EXPECT_TRUE (cache.isTimerRunning (0));
        ASSERT_NE (cache.findByName ("g"), nullptr);
        // Timer callbacks arrive through the message loop, so it has to be run; merely sleeping
        // would never empty the cache. The loop ends once the cache is empty, or after 200 rounds
        // of 10 ms.
        for (int waited = 0; waited < 2000 && cache.size() > 0; waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        EXPECT_EQ (cache.size(), 0);
        EXPECT_FALSE (cache.isTimerRunning (0));
        EXPECT_EQ (cache.findByName ("g"), nullptr);
    }
}

namespace
{
// The bytes of a bundle holding one PNG entry "G" / "pic.png" (unscrambled, version 0).
juce::MemoryBlock onePictureBundleBytes (const Bytes& png)
{
    SxPropertySet group;
    group.setString ("Count", "1");
    // Entries are numbered from 0, and Location0 is 8 because the PNG follows the 8-byte number at
    // the start.
    group.setString ("Name0", "pic.png");
    group.setString ("Location0", "8");
    group.setString ("Size0", juce::String ((int) png.size()));
    SxPropertySet index;
    index.setString ("G", SxPropertySet::toOneLineDocument (*group.createXml()));
    juce::MemoryOutputStream indexBytes;
    index.writeToStream (indexBytes);

    juce::MemoryOutputStream out;
    // The leading number is the position of the index length. With a PNG of 100 bytes it is 108,
    // the length occupies bytes 108 to 115 and the index starts at 116.
    out.writeInt64 ((juce::int64) (8 + png.size()));
    out.write (png.data(), png.size());
    out.writeInt64 ((juce::int64) indexBytes.getDataSize());
    out << indexBytes.getMemoryBlock();
    return out.getMemoryBlock();
}
} // namespace

TEST (EmbeddedResources, CachedBundlePictures)
{
    const coretest::BundleInMemory bundle (onePictureBundleBytes (redPng));
    // The entry is stored as "pic.png" but asked for without its extension.
    SxImageRgbaBytes* image = getCachedBundleImage ("G", "pic");
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->width, 4);
    EXPECT_EQ (red (image->getPixel (3, 2)), 200u);
    EXPECT_EQ (getCachedBundleImage ("G", "pic"), image);
    SxImageAlphaByte* grey = getCachedBundleAlphaImage ("G", "pic");
    ASSERT_NE (grey, nullptr);
    // Integer division cuts 230 / 3 to 76. The colour and grey versions are cached separately
    // under the same names.
    EXPECT_EQ (grey->pixels[0], (200 + 10 + 20) / 3);
    EXPECT_EQ (getCachedBundleAlphaImage ("G", "pic"), grey);
    EXPECT_EQ (getCachedBundleImage ("G", "other"), nullptr);
    EXPECT_EQ (getCachedBundleImage ("H", "pic"), nullptr);
}
