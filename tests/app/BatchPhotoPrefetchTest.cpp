// A batch run's photo read ahead: what the run takes must be what reading the file
// itself gives (pixels turned upright, resolution, stroke fields), and only for the
// file and the image it was read for.

#include "app/shell/batch/BatchPhotoPrefetch.h"
#include "core/formats/ImageFileLoading.h"
#include "core/formats/ImageFileSaving.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/fields/StrokeFields.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace
{
    /** A photo with edges in several directions: a diagonal ramp crossed by rings. */
    SxRef<SxImageRgbaBytes> makePhoto (int width, int height)
    {
        // sxAdopt takes over the reference of the newly created image, so the returned SxRef is
        // its owner.
        SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Squared distance from a centre at one third of the width and half the height,
                // cut into bands. In a 320 x 200 photo the corner (0, 0) gives (106 * 106 + 100 *
                // 100) / 97 = 218, an even band, so its green is 20; odd bands get 220.
                const int ring = ((x - width / 3) * (x - width / 3) + (y - height / 2) * (y - height / 2)) / 97;
                const auto red = (uint8_t) ((x * 255) / width);
                const auto green = (uint8_t) ((ring % 2) * 200 + 20);
                // Blue wraps along the diagonals: x + y = 85 gives 255 and 86 gives 2, a hard
                // edge.
                const auto blue = (uint8_t) (((x + y) * 3) % 256);
                image->setPixel (PackedArgb::fromArgb (255, red, green, blue), x, y);
            }
        return image;
    }

    // Counts differing pixels and reports once, so a wrong image gives one failure instead of
    // thousands. The size checks come first because the loops index both images by the size of a.
    // A failed ASSERT leaves only this helper, not the calling test.
    void expectSamePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        ASSERT_EQ (a.width, b.width);
        ASSERT_EQ (a.height, b.height);
        int differing = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                differing += a.getPixel (x, y) != b.getPixel (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0);
    }

    // Compares cell values exactly, with no tolerance: both fields are expected to come from the
    // same computation on the same pixels. The name tells which field of the three failed.
    void expectSameField (const FloatField* a, const FloatField* b, const char* name)
    {
        ASSERT_NE (a, nullptr) << name;
        ASSERT_NE (b, nullptr) << name;
        ASSERT_EQ (a->width, b->width) << name;
        ASSERT_EQ (a->height, b->height) << name;
        int differing = 0;
        for (int i = 0; i < a->getCellCount(); ++i)
            differing += a->data[i] != b->data[i] ? 1 : 0;
        EXPECT_EQ (differing, 0) << name;
    }

    class BatchPhotoPrefetchTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // createTempFile only picks an unused name; the folder itself is made here. A failed
            // ASSERT in SetUp keeps the test body from running on absent files.
            ASSERT_TRUE (folder.createDirectory().wasOk());
            ImageSaveOptions options;
            options.dotsPerInchX = options.dotsPerInchY = 240.0f;
            options.jpegQuality = 0.9f;
            ASSERT_TRUE (saveImageFile (*makePhoto (320, 200), jpeg, options));
            ASSERT_TRUE (saveImageFile (*makePhoto (150, 260), png, options));
            ASSERT_TRUE (damaged.replaceWithText ("not a photo"));
        }

        void TearDown() override
        {
            // A prefetch a test left behind is dropped before its files are deleted, and the
            // process's stroke fields are reset so the next test starts without them.
            BatchPhotoPrefetch::discard();
            clearStrokeFields();
            folder.deleteRecursively();
        }

        // Declared before the three files, since members are initialised in this order and each
        // file path is built from the folder.
        const juce::File folder = juce::File::createTempFile ("prefetch");
        const juce::File jpeg = folder.getChildFile ("photo.jpg");
        const juce::File png = folder.getChildFile ("photo.png");
        const juce::File damaged = folder.getChildFile ("damaged.jpg");
    };
}

TEST_F (BatchPhotoPrefetchTest, HandsOverWhatReadingTheFileGives)
{
    for (const juce::File& file : { jpeg, png })
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        // Kept as a bare address, to be compared later for identity and not for content.
        const FloatField* processAngles = strokeAngleField.get();
        BatchPhotoPrefetch::start (file);
        auto read = BatchPhotoPrefetch::takePhoto (file);
        ASSERT_TRUE (read.has_value());
        ASSERT_NE (read->image, nullptr);

        SxRef<SxImageRgbaBytes> direct = sxAdopt (loadImageFile (file));
        ASSERT_NE (direct, nullptr);
        expectSamePixels (*read->image, *direct);
        const ImageResolution resolution = readImageFileResolution (file);
        EXPECT_EQ (read->resolution.x, resolution.x);
        EXPECT_EQ (read->resolution.y, resolution.y);

        // The process's fields stay as they were until the run installs the ones read.
        EXPECT_EQ (strokeAngleField.get(), processAngles);
        auto fields = BatchPhotoPrefetch::takeStrokeFields (*read->image);
        ASSERT_TRUE (fields.has_value());
        // Overwrites the process's fields with ones computed from the directly loaded image. It
        // has to come after the identity check above and after the prefetched fields were taken.
        rebuildStrokeFields (*direct);
        expectSameField (fields->angle.get(), strokeAngleField.get(), "angle");
        expectSameField (fields->coherence.get(), strokeCoherenceField.get(), "coherence");
        expectSameField (fields->edge.get(), strokeEdgeField.get(), "edge");
        clearStrokeFields();

        // Taken once.
        EXPECT_FALSE (BatchPhotoPrefetch::takeStrokeFields (*read->image).has_value());
        // Asking again for the very same file gives nothing, so a caller must keep what it took.
        EXPECT_FALSE (BatchPhotoPrefetch::takePhoto (file).has_value());
    }
}

TEST_F (BatchPhotoPrefetchTest, NothingForAnotherFileOrImage)
{
    BatchPhotoPrefetch::start (jpeg);
    EXPECT_FALSE (BatchPhotoPrefetch::takePhoto (png).has_value());
    // The read of the other file was dropped.
    EXPECT_FALSE (BatchPhotoPrefetch::takePhoto (jpeg).has_value());

    BatchPhotoPrefetch::start (jpeg);
    auto read = BatchPhotoPrefetch::takePhoto (jpeg);
    ASSERT_TRUE (read.has_value());
    // The copy has equal pixels at another address. That it is refused shows that the fields
    // belong to the image object, not to its content.
    SxRef<SxImageRgbaBytes> copy = sxAdopt (SxImageRgbaBytes::createCopyOf (*read->image));
    EXPECT_FALSE (BatchPhotoPrefetch::takeStrokeFields (*copy).has_value());
    // Asked for another image, the fields are dropped.
    EXPECT_FALSE (BatchPhotoPrefetch::takeStrokeFields (*read->image).has_value());
}

TEST_F (BatchPhotoPrefetchTest, AFileThatCannotBeDecodedIsLeftToTheRun)
{
    // A failed decode must come back as an empty optional, the same answer as for a file that was
    // never prefetched.
    BatchPhotoPrefetch::start (damaged);
    EXPECT_FALSE (BatchPhotoPrefetch::takePhoto (damaged).has_value());

    const juce::File missing = folder.getChildFile ("missing.jpg");
    BatchPhotoPrefetch::start (missing);
    EXPECT_FALSE (BatchPhotoPrefetch::takePhoto (missing).has_value());
}
