/*
 * Checks how a shading turns its lights and a height field into shadows, from the offset of one
 * light up to whole images. The offsets are compared with worked numbers, while the image tests
 * look at which pixels changed and on which side. Relief shadows come from a raised block in the
 * field; the cut-out test leaves its field flat, so there the shape comes from the picture itself.
 * Each test builds its own shading, but inside a test images are reused and lights added, so the
 * order of the steps matters.
 */
#include "shading/SxShading.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/SxImageAlphaFloat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    /** A shading with one light of the elevation (modifiers 0 and 1) and azimuth 0. */
    SxShading makeShading (float elevation, float azimuth = 0.0f)
    {
        SxShading shading;
        // Emptying the list first makes the new light index 0, the one the tests address. Its
        // shadow is opaque black at full strength, so it shows clearly on white or transparent
        // pixels.
        shading.clearLights();
        shading.lights.push_back (std::make_unique<SxLight> (azimuth, elevation, 0xffffffffu));
        shading.lights.back()->shadowColor = PackedArgb::fromArgb (255, 0, 0, 0);
        shading.lights.back()->shadowStrength = 1.0f;
        return shading;
    }

    /** A field with a raised square block in the middle. */
    SxImageAlphaFloat makeBlock (int w, int h)
    {
        // Integer thirds place the block: a side of 48 raises 16 to 31, a side of 64 raises 21 to
        // 41.
        SxImageAlphaFloat field (w, h);
        for (int y = h / 3; y < 2 * h / 3; ++y)
            for (int x = w / 3; x < 2 * w / 3; ++x)
                field.getRow (y)[x] = 1.0f;
        return field;
    }
}

TEST (CastShadows, OffsetLengthFollowsTheElevation)
{
    // The lengths are tan ((1 - e) pi / 2) with e = 0.35 + 0.65 * elevation. For 0.5, e is 0.675,
    // the angle 0.5105 and the tangent 0.5600.
    const struct { float elevation; float length; } cases[] = {
        { 1.0f, 0.0f },         // straight above: the shadow lies under the object
        { 0.0f, 1.6319f },      // lower modifier raised to 0.35: tan (0.65 pi / 2)
        { 0.5f, 0.5600f },      // e = 0.675
    };
    for (const auto& c : cases)
    {
        const SxShading shading = makeShading (c.elevation);
        std::array<float, 2> v { 0.0f, 0.0f };
        shading.shadowOffset (0.0f, v, 1.0f);
        EXPECT_NEAR (v[0], c.length, 1.0e-3f) << c.elevation;
        EXPECT_NEAR (v[1], 0.0f, 1.0e-3f);
        // v still holds the offset added above, so subtracting the same light's offset has to
        // bring it back to zero.
        shading.subtractShadowOffset (0.0f, v, 1.0f);
        EXPECT_NEAR (v[0], 0.0f, 1.0e-5f);
    }
    std::array<float, 2> untouched { 3.0f, 4.0f };
    makeShading (0.0f).shadowOffset (5.0f, untouched, 1.0f);
    EXPECT_EQ (untouched[0], 3.0f) << "an index outside the list changes nothing";

    SxImageAlphaFloat range (3, 1);
    range.getRow (0)[0] = 2.0f; range.getRow (0)[1] = 3.0f; range.getRow (0)[2] = 4.0f;
    EXPECT_EQ (range.valueRange(), (std::array<float, 3> { 2.0f, 4.0f, 1.0f }));
    // With no pixels there is no minimum to find, and the first entry, 2 in the case above, comes
    // back as 65535.
    EXPECT_EQ (SxImageAlphaFloat().valueRange()[0], 65535.0f);
}

TEST (CastShadows, ShadowPaperMarksBesideRaisedPartsAndNothingOnFlatGround)
{
    const int w = 48, h = 48;
    const SxShading shading = makeShading (0.3f, 0.125f);
    const std::uint32_t white = PackedArgb::fromArgb (255, 255, 255, 255);

    SxImageAlphaFloat flat (w, h), base (w, h);
    SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
    image->fill (white);
    shading.renderShadowPaper (*image, nullptr, flat, base, 1.0f, nullptr);
    // The same image is used for the block below, so it must still be all white here or the count
    // of shaded pixels would mean nothing.
    for (std::size_t i = 0; i < image->getPixelCount(); ++i)
        ASSERT_EQ (image->pixels[i], white) << "a flat field casts nothing";

    const SxImageAlphaFloat block = makeBlock (w, h);
    shading.renderShadowPaper (*image, nullptr, block, base, 30.0f, nullptr);
    int shaded = 0;
    for (std::size_t i = 0; i < image->getPixelCount(); ++i)
        shaded += image->pixels[i] != white ? 1 : 0;
    EXPECT_GT (shaded, 0);

    // Two threads give the same image as one when field and image have one size.
    SxRef<SxImageRgbaBytes> threaded (SxImageRgbaBytes::createBlank (w, h)), single (SxImageRgbaBytes::createBlank (w, h));
    // Both start from the same white because the shadows are drawn onto what the image already
    // holds.
    threaded->fill (white);
    single->fill (white);
    shading.renderShadowPaper (*single, nullptr, block, base, 30.0f, nullptr);
    shading.renderShadowPaperThreaded (*threaded, nullptr, block, base, 30.0f);
    EXPECT_TRUE (threaded->equals (*single));
}

TEST (CastShadows, BoundsCoverTheShadow)
{
    const int w = 64, h = 64;
    SxShading shading = makeShading (0.2f, 0.0f);
    const SxImageAlphaFloat block = makeBlock (w, h);
    // This rectangle encloses the block (21 to 41) and lies inside the field, so clipping leaves
    // it alone and out can be compared with it.
    PixelRect in (20.0f, 20.0f, 43.0f, 43.0f), out;
    shading.shadowBounds (out, in, block, 1.0f, 1.0f);
    EXPECT_LE (out.left, in.left);
    EXPECT_GE (out.right, in.right);
    EXPECT_GE (out.left, 0.0f);
    EXPECT_LE (out.right, (float) w - 1.0f);

    // The rectangle passed in is itself changed: -10 becomes 0 and 200 becomes 63, the last
    // column.
    PixelRect outside (-10.0f, -10.0f, 200.0f, 200.0f), covered;
    shading.shadowBounds (covered, outside, block, 1.0f, 1.0f);
    EXPECT_EQ (outside.left, 0.0f) << "the in rectangle is clipped to the field";
    EXPECT_EQ (outside.right, (float) w - 1.0f);
}

TEST (CastShadows, CutOutThrowsItsShadowBehindItself)
{
    const int w = 48, h = 48;
    const std::uint32_t red = PackedArgb::fromArgb (255, 220, 20, 20);
    SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
    for (int y = 16; y < 32; ++y)
        for (int x = 16; x < 32; ++x)
            image->setPixel (red, x, y);
    // No height is written to the field, so a shadow found below cannot come from relief.
    SxImageAlphaFloat field (w, h);

    // The light's direction points towards it: azimuth 0 throws the shadow towards -x.
    SxShading shading = makeShading (0.3f, 0.0f);
    shading.lights[0]->shadowHeight = 6.0f;
    shading.lights[0]->shadowRadius = 2.0f;
    SxRef<SxImageRgbaBytes> cut (image->clone());
    shading.castShadowsOnImage (*cut, field, nullptr, 1.0f, 1.0f);
    // The square spans 16 to 31 in both directions: x = 12 lies 4 pixels beyond its left edge, x =
    // 36 lies 5 beyond its right.
    EXPECT_GT (PackedArgb::getAlpha (cut->getPixel (12, 24)), 60) << "shadow on the far side";
    EXPECT_EQ (PackedArgb::getAlpha (cut->getPixel (36, 24)), 0) << "nothing on the lit side";
    EXPECT_EQ (cut->getPixel (24, 24), red) << "the shape itself stays";

    // A second light adds a shadow the other way.
    shading.lights.push_back (std::make_unique<SxLight> (0.5f, 0.3f, 0xffffffffu));
    shading.lights[1]->shadowColor = PackedArgb::fromArgb (255, 0, 0, 0);
    shading.lights[1]->shadowStrength = 1.0f;
    shading.lights[1]->shadowHeight = 6.0f;
    SxRef<SxImageRgbaBytes> two (image->clone());
    shading.castShadowsOnImage (*two, field, nullptr, 1.0f, 1.0f);
    EXPECT_GT (PackedArgb::getAlpha (two->getPixel (12, 24)), 60);
    EXPECT_GT (PackedArgb::getAlpha (two->getPixel (35, 24)), 60);

    // A mask of 255 everywhere leaves nothing to shade.
    SxRef<SxImageAlphaByte> full (SxImageAlphaByte::createBlank (w, h));
    full->fill (255);
    SxRef<SxImageRgbaBytes> untouched (image->clone());
    // Both lights are still set and darkened this picture's surroundings above, so an unchanged
    // copy shows the mask at work and not a lack of light.
    shading.castShadows (*untouched, full.get(), field, nullptr, 1.0f, 1.0f, true);
    EXPECT_TRUE (untouched->equals (*image));
}
