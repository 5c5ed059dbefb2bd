/*
 * Checks pixel traffic between the project's RGBA image and juce::Image in both directions.
 * Outbound there are three routes: a separate copy, a write into an existing framework image, and
 * a share that rewrites the image's own buffer. Inbound, a new image is created or an existing one
 * is overwritten. Results are mostly compared as raw premultiplied bytes, because the routes round
 * differently and a colour read back through the framework could hide that.
 */
#include "RgbaTestImages.h"

#include "core/raster/JuceImageBridge.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

using namespace rgbatest;

namespace
{
    /** The four bytes of a framework ARGB pixel in memory order (B, G, R, A). */
    std::array<int, 4> bytesAt (const juce::Image& image, int x, int y)
    {
        // The bitmap view gives access to the stored bytes, so the premultiplied values are seen
        // as they lie in memory.
        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
        const std::uint8_t* p = bitmap.getPixelPointer (x, y);
        return { p[0], p[1], p[2], p[3] };
    }

    // Writes the bytes to consecutive addresses from the pixel's start. The list has to match the
    // pixel format: four for ARGB, three for RGB, one for SingleChannel. A longer list would run
    // on into the next pixel.
    void setBytes (juce::Image& image, int x, int y, std::initializer_list<int> bytes)
    {
        juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
        std::uint8_t* p = bitmap.getPixelPointer (x, y);
        for (int b : bytes)
            *p++ = (std::uint8_t) b;
    }

    // Counts change messages from one image's pixel data. It must be taken off the listener list
    // before it goes out of scope.
    struct ChangeCounter : juce::ImagePixelData::Listener
    {
        int changes = 0;
        void imageDataChanged (juce::ImagePixelData*) override { ++changes; }
        void imageDataBeingDeleted (juce::ImagePixelData*) override {}
    };
}

// The copy holds colour * alpha / 255, rounded. Pixel 3 has alpha 51, a fifth of 255, so red 100
// becomes 20, green 255 becomes 51 and blue 7 becomes 1. The image is three wide, so that pixel
// sits at (0, 1).
TEST (JuceImageBridge, CopyIsPremultipliedBySingleFloat)
{
    auto image = blank (3, 2);
    image->pixels[0] = argb (128, 255, 255, 255);
    image->pixels[1] = argb (0, 200, 100, 50);
    image->pixels[2] = argb (255, 10, 20, 30);
    image->pixels[3] = argb (51, 100, 255, 7);

    const juce::Image copy = toJuceImage (*image);
    ASSERT_TRUE (copy.isValid());
    EXPECT_EQ (copy.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (copy.getWidth(), 3);
    EXPECT_EQ (copy.getHeight(), 2);
    EXPECT_EQ (bytesAt (copy, 0, 0), (std::array<int, 4> { 128, 128, 128, 128 }));
    // Alpha 0 wipes the colour: 200, 100, 50 can't be recovered from the copy.
    EXPECT_EQ (bytesAt (copy, 1, 0), (std::array<int, 4> { 0, 0, 0, 0 }));
    EXPECT_EQ (bytesAt (copy, 2, 0), (std::array<int, 4> { 30, 20, 10, 255 }));
    EXPECT_EQ (bytesAt (copy, 0, 1), (std::array<int, 4> { 1, 51, 20, 51 }));

    image->pixels[2] = argb (255, 1, 1, 1);   // later changes don't show
    EXPECT_EQ (bytesAt (copy, 2, 0), (std::array<int, 4> { 30, 20, 10, 255 }));

    // A clone converts the source's current pixels again.
    const juce::Image recopied = copy.createCopy();
    // The clone shows the new 1, 1, 1 while the copy it came from still holds 30, 20, 10. A copy
    // is a snapshot for reading, but cloning it goes back to the source.
    EXPECT_EQ (bytesAt (recopied, 2, 0), (std::array<int, 4> { 1, 1, 1, 255 }));

    // An image without pixels gives a null framework image, so a caller has to test isValid()
    // before drawing.
    auto empty = sxAdopt (SxImageRgbaBytes::createEmpty());
    EXPECT_FALSE (toJuceImage (*empty).isValid());
}

TEST (JuceImageBridge, FrameworkCanDrawIntoTheCopy)
{
    auto image = blank (8, 8);
    juce::Image copy = toJuceImage (*image);
    {
        // The inner scope ends the graphics context before any pixel is read back.
        juce::Graphics g (copy);
        g.setColour (juce::Colours::red);
        // Covers columns and rows 2 to 4, so (3, 3) is inside and (6, 6) outside.
        g.fillRect (2, 2, 3, 3);
    }
    EXPECT_EQ (copy.getPixelAt (3, 3), juce::Colours::red);
    EXPECT_EQ (copy.getPixelAt (6, 6).getAlpha(), 0);
    EXPECT_EQ (image->getPixel (3, 3), 0u);   // the source is untouched
}

// The expected bytes fit colour * alpha / 256, cut off: 250 * 200 / 256 gives 195 where the copy's
// division by 255 would give 196, and half-transparent white gives 127 instead of 128. Opaque
// pixels keep their colour exactly; the same formula would turn 30 into 29.
TEST (JuceImageBridge, CopyToJuceImageUsesTheIntegerForm)
{
    auto image = blank (2, 2);
    image->pixels[0] = argb (128, 255, 255, 255);
    image->pixels[1] = argb (0, 9, 9, 9);
    image->pixels[2] = argb (255, 10, 20, 30);
    image->pixels[3] = argb (200, 100, 150, 250);

    juce::Image target (juce::Image::ARGB, 3, 3, true);
    // Marks the pixel whose source is transparent. Finding zeros there later proves that
    // transparent pixels are written, not skipped.
    setBytes (target, 1, 0, { 7, 7, 7, 7 });
    ChangeCounter counter;
    target.getPixelData()->listeners.add (&counter);
    image->copyToJuceImage (target, PixelRect::unset(), false);
    // Taken as a baseline instead of expecting zero, so the test only demands that the notifying
    // call adds to the count.
    const int changesWithoutTelling = counter.changes;

    EXPECT_EQ (bytesAt (target, 0, 0), (std::array<int, 4> { 127, 127, 127, 128 }));
    EXPECT_EQ (bytesAt (target, 1, 0), (std::array<int, 4> { 0, 0, 0, 0 }));
    EXPECT_EQ (bytesAt (target, 0, 1), (std::array<int, 4> { 30, 20, 10, 255 }));
    EXPECT_EQ (bytesAt (target, 1, 1), (std::array<int, 4> { 195, 117, 78, 200 }));

    image->copyToJuceImage (target, { 0, 0, 0, 0 }, true);
    EXPECT_GT (counter.changes, changesWithoutTelling);
    // The counter is destroyed before target, whose listener list would otherwise still point at
    // it.
    target.getPixelData()->listeners.remove (&counter);

    // Only the rectangle is written.
    juce::Image partial (juce::Image::ARGB, 2, 2, true);
    // Edges are inclusive, so this rectangle is the single pixel (1, 1).
    image->copyToJuceImage (partial, { 1, 1, 1, 1 }, false);
    EXPECT_EQ (bytesAt (partial, 0, 0), (std::array<int, 4> { 0, 0, 0, 0 }));
    EXPECT_EQ (bytesAt (partial, 1, 1), (std::array<int, 4> { 195, 117, 78, 200 }));

    // An RGB framework image gets nothing; a smaller one only what fits.
    juce::Image rgb (juce::Image::RGB, 2, 2, true);
    image->copyToJuceImage (rgb, PixelRect::unset(), false);
    // Still the cleared black, although the source pixel there is a visible colour.
    EXPECT_EQ (rgb.getPixelAt (1, 1), juce::Colour (0xff000000));
    juce::Image tiny (juce::Image::ARGB, 1, 1, true);
    image->copyToJuceImage (tiny, PixelRect::unset(), false);
    EXPECT_EQ (bytesAt (tiny, 0, 0), (std::array<int, 4> { 127, 127, 127, 128 }));
}

// Sharing rewrites the source's own pixels into the framework's premultiplied B, G, R, A order.
// From then on the image's buffer no longer holds its usual form.
TEST (JuceImageBridge, ShareConvertsInPlaceWithoutCopy)
{
    auto image = blank (2, 1);
    image->pixels[0] = argb (255, 10, 20, 30);
    image->pixels[1] = argb (128, 255, 255, 255);
    juce::Image shared = image->shareAsJuceImage();
    ASSERT_TRUE (shared.isValid());

    // Read as bytes so that the order in memory is checked directly.
    const auto* bytes = reinterpret_cast<const std::uint8_t*> (image->pixels);
    EXPECT_EQ (bytes[0], 30);
    EXPECT_EQ (bytes[1], 20);
    EXPECT_EQ (bytes[2], 10);
    EXPECT_EQ (bytes[3], 255);
    // White at alpha 128 gives 128, as in toJuceImage, not the 127 of copyToJuceImage.
    EXPECT_EQ (bytes[4], 128);
    EXPECT_EQ (bytes[7], 128);
    EXPECT_EQ (shared.getPixelAt (0, 0), juce::Colour (10, 20, 30));

    {
        juce::Graphics g (shared);   // drawing lands in the image's own buffer
        g.setColour (juce::Colours::white);
        g.fillRect (0, 0, 1, 1);
    }
    // Opaque white has the same value in either byte order, so the word can be compared directly.
    EXPECT_EQ (image->pixels[0], 0xffffffffu);

    const juce::Image twin = shared.createCopy();   // a clone over the same buffer
    EXPECT_EQ (twin.getPixelAt (0, 0), juce::Colours::white);
}

// Each colour is multiplied by 255 and divided by alpha, then cut off: 64 * 255 / 128 is 127.5 and
// gives 127.
TEST (JuceImageBridge, FromJuceImageUnpremultiplies)
{
    juce::Image argbImage (juce::Image::ARGB, 3, 1, true);
    setBytes (argbImage, 0, 0, { 64, 64, 64, 128 });
    setBytes (argbImage, 1, 0, { 90, 90, 90, 0 });
    setBytes (argbImage, 2, 0, { 30, 20, 10, 255 });
    auto image = sxAdopt (SxImageRgbaBytes::createFromJuceImage (argbImage));
    EXPECT_EQ (image->getPixel (0, 0), argb (128, 127, 127, 127));
    // With alpha 0 there is nothing to divide by; the whole pixel becomes 0 and the stored 90s are
    // dropped.
    EXPECT_EQ (image->getPixel (1, 0), 0u);
    EXPECT_EQ (image->getPixel (2, 0), argb (255, 10, 20, 30));

    juce::Image rgbImage (juce::Image::RGB, 1, 1, true);
    // Three bytes in B, G, R order; the missing alpha becomes 255.
    setBytes (rgbImage, 0, 0, { 3, 2, 1 });
    auto rgb = sxAdopt (SxImageRgbaBytes::createFromJuceImage (rgbImage));
    EXPECT_EQ (rgb->getPixel (0, 0), argb (255, 1, 2, 3));

    juce::Image greyImage (juce::Image::SingleChannel, 1, 1, true);
    setBytes (greyImage, 0, 0, { 77 });
    auto grey = sxAdopt (SxImageRgbaBytes::createFromJuceImage (greyImage));
    // The single channel is taken as a grey level, not as alpha.
    EXPECT_EQ (grey->getPixel (0, 0), argb (255, 77, 77, 77));

    // A null framework image still yields an object, one with no size and no buffer.
    auto none = sxAdopt (SxImageRgbaBytes::createFromJuceImage (juce::Image()));
    EXPECT_EQ (none->width, 0);
    EXPECT_EQ (none->pixels, nullptr);
}

TEST (JuceImageBridge, CopyFromJuceImage)
{
    juce::Image source (juce::Image::ARGB, 2, 2, true);
    setBytes (source, 0, 0, { 64, 64, 64, 128 });
    setBytes (source, 1, 1, { 30, 20, 10, 255 });

    auto image = pattern (2, 2);
    const auto untouched = image->getPixel (1, 0);
    image->copyFromJuceImage (source, { 0, 0, 0, 0 });   // all-zero: the whole image
    EXPECT_EQ (image->getPixel (0, 0), argb (128, 127, 127, 127));
    EXPECT_EQ (image->getPixel (1, 1), argb (255, 10, 20, 30));
    // The source is transparent here, so the old pattern is overwritten with 0 and not blended.
    EXPECT_EQ (image->getPixel (1, 0), 0u);
    (void) untouched;

    auto part = pattern (2, 2);
    const auto kept = part->getPixel (0, 0);
    part->copyFromJuceImage (source, { 1, 1, 1, 1 });
    EXPECT_EQ (part->getPixel (0, 0), kept);
    EXPECT_EQ (part->getPixel (1, 1), argb (255, 10, 20, 30));

    // A different size: the image takes the framework image's size with a buffer of its own.
    auto small = pattern (1, 1);
    small->copyFromJuceImage (source, PixelRect::unset());
    EXPECT_EQ (small->width, 2);
    EXPECT_EQ (small->height, 2);
    // This position lies outside the former 1 x 1 buffer, so it can only be right if the pixels
    // were reallocated.
    EXPECT_EQ (small->getPixel (1, 1), argb (255, 10, 20, 30));
}
