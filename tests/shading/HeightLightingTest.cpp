/*
 * Checks the lighting of a surface described by a float height field: bump shades written to an
 * alpha image, lit colour images, single pixels, separate diffuse and specular maps, texture bumps
 * and perspective displacement. The material holds the surface settings and the shading holds the
 * lights. Coloured lighting needs prepareLights first, since that derives the intensities, image
 * size and normalisation which the later calls read. Expected values come either from a flat
 * field, whose normal points straight at the viewer, or from comparing a rectangle with the same
 * pixels of a whole-image run.
 */
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/SxImageAlphaFloat.h"
#include "shading/HeightLighting.h"
#include "shading/SxMaterial.h"
#include "shading/SxShading.h"

#include "tests/shading/ShadingTestImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using shadingtest::Alpha;
    using shadingtest::Rgba;
    using shadingtest::argb;
    // The unit normal of a flat surface. With it, the dot product with a light direction is just
    // that direction's z.
    const std::array<float, 3> up { 0.0f, 0.0f, 1.0f };
}

TEST (HeightLighting, FlatBumpShadeValues)
{
    SxImageAlphaFloat field (16, 16);
    // The fill of 7 is a marker: a pixel still at 7 after a call was not written.
    Alpha shade (16, 16, 7);
    SxShading shading;
    SxMaterial material;
    material.textureStrength = 0.0f;
    material.bindHeightField (&field, false);
    shading.normalisation = 1.0f;

    // The sine of 45 degrees, about 0.7071, is the z of the default light direction and so the
    // diffuse term d on a flat field.
    const float d = std::sin (0.7853981633974483f);
    struct Case { float specular; const SxImageAlphaFloat* field; };
    // All three cases must end at the same byte. The highlight adds only about 0.0008 at this
    // angle, so 122.23 with specular and 122.03 without both truncate to 122, and a null field
    // counts as flat.
    for (const Case& c : { Case { 0.15f, &field }, Case { 0.0f, &field }, Case { 0.15f, nullptr } })
    {
        material.specular = c.specular;
        renderBumpShading (shading, *shade.image, c.field, material, PixelRect (0, 0, 15, 15));
        // Ambient 0.125, plus half the diffuse term, plus half the highlight. With specular 0.15
        // this is 0.125 + 0.3536 + 0.0008 = 0.4793.
        const float s = 0.125f + d * 0.5f + std::pow (d, 17.015625f) * 1.875f * (2.0f * c.specular) * 0.5f;
        const int expected = (int) (s * 255.0f);
        EXPECT_EQ (expected, 122);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (shade.image->pixels[i], expected);
    }

    // normalisation scales the shade; the rectangle is clipped to the image
    shading.normalisation = 2.0f;
    // Refilled because the loop above left 122 everywhere, which would hide writes outside the
    // rectangle.
    shade.image->fill (7);
    renderBumpShading (shading, *shade.image, &field, material, PixelRect (10, 12, 40, 40));
    // Twice 0.4793 x 255 is 244.46, truncated to 244. The factor is applied before the conversion
    // to a byte. The next two pixels lie one column left of the rectangle and one row above it, so
    // they keep the marker.
    EXPECT_EQ (shade.at (12, 14), 244);
    EXPECT_EQ (shade.at (9, 14), 7);
    EXPECT_EQ (shade.at (12, 11), 7);
}

TEST (HeightLighting, BumpShadeSlopes)
{
    SxShading shading;
    shading.normalisation = 1.0f;
    SxMaterial material;
    material.textureStrength = 0.0f;
    Alpha shade (8, 8, 9);

    SxImageAlphaFloat away (8, 8);   // falls toward +x and +y: faces away from the light at -135 degrees
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            away.data[y * 8 + x] = -10.0f * (float) (x + y);
    // The rectangle stays one pixel off the border, and the pixel checked has neighbours on all
    // sides, so border handling does not affect the slope.
    renderBumpShading (shading, *shade.image, &away, material, PixelRect (1, 1, 6, 6));
    // A result of 0 is darker than the ambient 31 checked below: on a slope facing away the
    // diffuse term turns negative, eats up the ambient part, and the sum stops at 0.
    EXPECT_EQ (shade.at (3, 3), 0);

    // Rises gently toward +x and +y, so the normal leans toward the light. The slope is small to
    // keep the shade only somewhat above the flat value of 122.
    SxImageAlphaFloat toward (8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            toward.data[y * 8 + x] = 0.01f * (float) (x + y);
    renderBumpShading (shading, *shade.image, &toward, material, PixelRect (1, 1, 6, 6));
    EXPECT_GT (shade.at (3, 3), 122);

    // no relief height at all (depth 0 on a flat field): d = 0 gives the ambient 0.125
    shading.depth = 0.0f;
    SxImageAlphaFloat flat (8, 8);
    renderBumpShading (shading, *shade.image, &flat, material, PixelRect (0, 0, 7, 7));
    // 0.125 x 255 = 31.875, truncated to 31.
    EXPECT_EQ (shade.at (0, 0), 31);
}

TEST (HeightLighting, FlatFieldKeepsGreysWhenNormalised)
{
    const int w = 8, h = 6;
    SxImageAlphaFloat field (w, h);
    SxMaterial material;
    material.specular = 0.0f;
    material.textureStrength = 0.0f;
    material.bindHeightField (&field, false);

    // White is included because a normalisation factor above 1 must not push a channel past 255
    // and wrap it.
    for (int grey : { 64, 128, 255 })
    {
        Rgba image (w, h, argb (255, grey, grey, grey));
        SxShading shading;
        // The last argument asks for normalisation, the factor that cancels the overall darkening
        // or brightening of a flat surface.
        shading.prepareLights (image.image, &material, true);
        // Source and target are the same image, so the light is applied in place. That is why each
        // grey gets a new image.
        renderLitImage (shading, image.image, *image.image, nullptr, field, material, 1.0f);
        EXPECT_EQ (image.at (3, 3), argb (255, grey, grey, grey)) << "grey " << grey;
    }

    // unnormalised, mask 0 skips, mask 255 lights fully, amount 0 changes nothing
    Rgba image (w, h, argb (255, 200, 10, 10));
    Alpha mask (w, h, 255);
    mask.at (1, 1) = 0;
    SxShading shading;
    shading.prepareLights (image.image, &material, false);
    // The call with amount 0 comes first because rendering is in place: after the full-strength
    // call the original colour would be gone.
    renderLitImage (shading, image.image, *image.image, mask.image, field, material, 0.0f);
    EXPECT_EQ (image.at (2, 2), argb (255, 200, 10, 10));
    renderLitImage (shading, image.image, *image.image, mask.image, field, material, 1.0f);
    EXPECT_EQ (image.at (1, 1), argb (255, 200, 10, 10));
    // The exact product is 193.89, so the channel is truncated, not rounded.
    EXPECT_EQ (PackedArgb::getRed (image.at (2, 2)), 193);   // 200 x (0.498 ambient + 0.667 x 0.707 diffuse)

    // a given rectangle is clipped to the image
    Rgba part (w, h, argb (255, 200, 10, 10));
    const PixelRect rect (5, 4, 50, 50);
    // The rectangle goes in by pointer, and leaving it out lights the whole image. Here only
    // columns 5 to 7 and rows 4 to 5 exist, so (4, 4) is just outside and (7, 5) is the last pixel
    // of the image.
    renderLitImage (shading, part.image, *part.image, nullptr, field, material, 1.0f, &rect);
    EXPECT_EQ (part.at (4, 4), argb (255, 200, 10, 10));
    EXPECT_EQ (PackedArgb::getRed (part.at (7, 5)), 193);
}

TEST (HeightLighting, TranslucencyGlowAndReflection)
{
    SxMaterial material;
    material.specular = 0.0f;
    material.textureStrength = 0.0f;
    // Used only to give prepareLights a 64 x 64 image size.
    Rgba size (64, 64, 0u);

    {
        SxImageAlphaFloat field (4, 4);
        for (bool translucent : { false, true })
        {
            Rgba image (4, 4, argb (128, 100, 100, 100));
            SxShading shading;
            // With this flag the light also raises the alpha of the pixel. Without it the alpha
            // must stay at exactly 128.
            shading.illuminateAsTranslucent = translucent;
            shading.prepareLights (image.image, &material, true);
            renderLitImage (shading, image.image, *image.image, nullptr, field, material, 1.0f);
            if (translucent)
                EXPECT_GT (PackedArgb::getAlpha (image.at (1, 1)), 128);
            else
                EXPECT_EQ (PackedArgb::getAlpha (image.at (1, 1)), 128);
        }
    }
    {
        // a glow light straight up centres on the image: full inside r / 2, half at 0.75 r, none beyond r
        SxShading shading;
        // No ambient light, so whatever reaches the black pixel comes from the glow alone.
        shading.ambientLight = 0;
        shading.lights[0]->lightType = 1;
        shading.lights[0]->elevation = 1.0f;
        shading.lights[0]->lightColor = argb (255, 255, 255, 255);
        shading.prepareLights (size.image, &material, false);
        // r is 24 pixels around the centre (32, 32), so the cases sit at distances 0, 12, 18 and
        // 25. Between r / 2 and r the glow falls off, and 18 is the middle of that stretch.
        const float r = 64.0f * 0.375f;
        struct Case { float dx; int red; };
        for (const auto& c : { Case { 0.0f, 255 }, Case { r / 2, 255 }, Case { 0.75f * r, 127 }, Case { r + 1, 0 } })
        {
            // Starts black for each case since lightPixel changes p in place. Black also shows
            // that a glow is added: a light that multiplied the pixel would leave it black.
            std::uint32_t p = argb (255, 0, 0, 0);
            lightPixel (shading, nullptr, p, up, material, 1.0f, 0.0f, 32.0f + c.dx, 32.0f);
            EXPECT_EQ (PackedArgb::getRed (p), c.red) << "at distance " << c.dx;
        }
    }
    {
        // a reflection with no source image takes its scale from the prepared image size
        Rgba blue (8, 8, argb (255, 0, 0, 255));
        material.reflectionImage = blue.image;
        material.reflectionMix = 1.0f;
        SxShading shading;
        shading.ambientLight = argb (255, 255, 255, 255);
        // Without lights, and with white ambient, the reflection is the only thing that can turn
        // the pixel blue.
        shading.clearLights();
        std::uint32_t p = argb (255, 0, 0, 0);
        lightPixel (shading, nullptr, p, up, material, 1.0f, 0.0f, 3.0f, 3.0f);
        EXPECT_EQ (p, argb (255, 0, 0, 0)) << "nothing prepared: the reflection is skipped";
        // Stores the image size that the reflection lookup needs. The same call as before then
        // replaces black with blue, because reflectionMix is 1.
        shading.prepareLights (size.image, &material, false);
        lightPixel (shading, nullptr, p, up, material, 1.0f, 0.0f, 3.0f, 3.0f);
        EXPECT_EQ (p, argb (255, 0, 0, 255));
        // The material outlives blue, which goes out of scope at the end of this block, so the
        // pointer must not stay behind.
        material.reflectionImage = nullptr;
    }
}

TEST (HeightLighting, LightMaps)
{
    SxImageAlphaFloat field (6, 5), diffuse (6, 5), specular (6, 5);
    SxMaterial material;
    material.textureStrength = 0.0f;
    material.bindHeightField (&field, false);
    Rgba image (6, 5, argb (255, 100, 100, 100));
    SxShading shading;
    shading.prepareLights (image.image, &material, true);

    // Rectangle edges are inclusive: 0 to 5 and 0 to 4 cover the whole 6 x 5 field.
    computeLightMaps (shading, diffuse, specular, field, material, 0, PixelRect (0, 0, 5, 4));
    const float d = shading.lights[0]->cachedDirection[2];
    // Index 7 is column 1 of row 1 (1 x 6 + 1). On a flat field the diffuse map holds the z of the
    // light direction.
    EXPECT_FLOAT_EQ (diffuse.data[7], d);
    // The 0.3 is 2 x specular for a specular of 0.15, the same factor as in the bump shade
    // formula.
    EXPECT_FLOAT_EQ (specular.data[7], std::pow (d, material.specularExponent) * material.specularGain * 0.3f);

    // The two calls that must change nothing run before the one that does, because the maps are
    // applied to the image in place.
    applyLightMaps (shading, *image.image, diffuse, specular, 0, 0.0f, PixelRect (0, 0, 5, 4));
    EXPECT_EQ (image.at (2, 2), argb (255, 100, 100, 100));
    applyLightMaps (shading, *image.image, diffuse, specular, 3, 1.0f, PixelRect (0, 0, 5, 4));
    EXPECT_EQ (image.at (2, 2), argb (255, 100, 100, 100)) << "no such light";
    // Covers pixels 0 to 2 on both axes, so (3, 3) is the first diagonal pixel left alone.
    applyLightMaps (shading, *image.image, diffuse, specular, 0, 1.0f, PixelRect (0, 0, 2, 2));
    EXPECT_NE (image.at (1, 1), argb (255, 100, 100, 100));
    EXPECT_EQ (image.at (3, 3), argb (255, 100, 100, 100));
}

TEST (HeightLighting, TextureBumpAndPerspective)
{
    SxMaterial material;
    // A material without a texture gives no bump.
    EXPECT_EQ (textureBumpAt (material, 3, 3, 10, 10), 0.0f);

    Alpha texture (4, 4, 255);
    material.texture = texture.image;
    material.textureStrength = 1.0f;
    material.heightMode = true;
    EXPECT_NEAR (textureBumpAt (material, 3, 3, 10, 10), 0.765f, 1e-5f);
    material.heightMode = false;
    // Outside height mode the same texel counts 1.35 times as much.
    EXPECT_NEAR (textureBumpAt (material, 3, 3, 10, 10), 0.765f * 1.35f, 1e-5f);

    // One black texel in an otherwise white texture shows which column is sampled: only column 3
    // of row 0 can return 0.
    texture.at (3, 0) = 0;
    material.tileTexture = true;
    material.textureScale = 1.0f;
    EXPECT_EQ (textureBumpAt (material, 3, 0, 10, 10), 0.0f);
    EXPECT_EQ (textureBumpAt (material, 7, 0, 10, 10), 0.0f) << "tiled every 4 pixels";
    material.tileTexture = false;
    EXPECT_EQ (textureBumpAt (material, 10, 0, 10, 10), 0.0f) << "the texture width stays and sampling clamps to the last column";

    // A new field holds zeros, and zero height moves nothing.
    SxImageAlphaFloat field (10, 10);
    float x = 0, y = 9;
    perspectiveDisplace (x, y, field, 1.0f);
    EXPECT_EQ (x, 0.0f);
    EXPECT_EQ (y, 9.0f);
    for (int i = 0; i < 100; ++i)
        field.data[i] = 1.0f;
    x = 0;
    y = 5;
    perspectiveDisplace (x, y, field, 1.0f);
    // The point moves 0.55 of the way to the centre of the field: 0 + 0.55 x 5 = 2.75. On the
    // other axis 5 is the centre already, so y stays.
    EXPECT_FLOAT_EQ (x, 2.75f);
    EXPECT_FLOAT_EQ (y, 5.0f);
    x = 9;
    y = 0;
    // A negative amount pushes away from the centre. From this corner that would leave the field,
    // so both coordinates are held at 9 and 0.
    perspectiveDisplace (x, y, field, -2.0f);
    EXPECT_EQ (x, 9.0f) << "kept inside the field";
    EXPECT_EQ (y, 0.0f);
}

TEST (HeightLighting, BumpShadingOfALargeImageMatchesItsRectangles)
{
    // A field large enough for the whole image to be shaded in several row bands; each
    // small rectangle (shaded in one piece) crosses the borders between those bands.
    const int w = 600, h = 300;
    SxImageAlphaFloat field (w, h);
    // Gives a rough but repeatable surface of 23 levels, with a slight ramp along x. The product
    // stays within int: 179999 x 7919 is about 1.43 billion.
    for (int i = 0; i < w * h; ++i)
        field.data[i] = (float) ((i * 7919) % 23) * 0.05f + (float) (i % w) * 0.001f;
    SxMaterial material;
    material.bindHeightField (&field, false);
    Rgba lit (w, h, argb (255, 100, 100, 100));
    SxShading shading;
    shading.prepareLights (lit.image, &material, true);
    // Set after prepareLights, which computes its own factor and would overwrite this one.
    shading.normalisation = 1.0f;

    Alpha whole (w, h);
    // Right and bottom are one past the last pixel and rely on clipping.
    renderBumpShading (shading, *whole.image, &field, material, PixelRect (0, 0, (float) w, (float) h));
    for (const PixelRect& r : { PixelRect (10, 0, 90, 120), PixelRect (300, 30, 420, 160), PixelRect (520, 200, 599, 299) })
    {
        Alpha shade (w, h);
        renderBumpShading (shading, *shade.image, &field, material, r);
        for (int y = (int) r.top; y <= (int) r.bottom; ++y)
            for (int x = (int) r.left; x <= (int) r.right; ++x)
                ASSERT_EQ (shade.at (x, y), whole.at (x, y)) << x << ", " << y;
    }
}

TEST (HeightLighting, RectangleMatchesTheWholeImage)
{
    // A rough field with a tiled texture: every normal at a rectangle's edge reads
    // neighbours outside the rectangle, and those must be the ones the whole image uses.
    const int w = 13, h = 11;
    SxImageAlphaFloat field (w, h), diffuse (w, h), specular (w, h), wholeDiffuse (w, h), wholeSpecular (w, h);
    for (int i = 0; i < w * h; ++i)
        field.data[i] = (float) ((i * 7919) % 23) * 0.05f;
    // A side of 5 divides neither 13 nor 11, and the rectangles below start or end in the middle
    // of a tile. The byte cast wraps, so texel 7 is 287 - 256 = 31.
    Alpha texture (5, 5);
    for (int i = 0; i < 25; ++i)
        texture.image->pixels[i] = (std::uint8_t) (i * 41);
    SxMaterial material;
    material.bindHeightField (&field, false);
    material.texture = texture.image;
    material.tileTexture = true;
    material.textureScale = 1.0f;
    Rgba lit (w, h, argb (255, 100, 100, 100));
    SxShading shading;
    shading.prepareLights (lit.image, &material, true);
    shading.normalisation = 1.0f;

    Alpha whole (w, h);
    renderBumpShading (shading, *whole.image, &field, material, PixelRect (0, 0, (float) w, (float) h));
    computeLightMaps (shading, wholeDiffuse, wholeSpecular, field, material, 0, PixelRect (0, 0, (float) w, (float) h));
    Rgba wholeLit (w, h, argb (255, 100, 100, 100));
    // No source image and no rectangle: the whole target is lit.
    renderLitImage (shading, nullptr, *wholeLit.image, nullptr, field, material, 1.0f);

    // One rectangle inside the image, one in the top left corner and one in the bottom right, so
    // both inner edges and image borders are covered.
    for (const PixelRect& r : { PixelRect (3, 2, 8, 6), PixelRect (0, 0, 4, 3), PixelRect (9, 7, 12, 10) })
    {
        Alpha shade (w, h);
        renderBumpShading (shading, *shade.image, &field, material, r);
        // The two maps are reused between rectangles. Old values outside r do no harm, as only
        // pixels inside r are compared.
        computeLightMaps (shading, diffuse, specular, field, material, 0, r);
        Rgba part (w, h, argb (255, 100, 100, 100));
        renderLitImage (shading, nullptr, *part.image, nullptr, field, material, 1.0f, &r);

        for (int y = (int) r.top; y <= (int) r.bottom; ++y)
            for (int x = (int) r.left; x <= (int) r.right; ++x)
            {
                ASSERT_EQ (shade.at (x, y), whole.at (x, y)) << x << ", " << y;
                // Floats are compared exactly on purpose: a pixel must go through the same
                // arithmetic whichever rectangle it was asked for in.
                ASSERT_EQ (diffuse.data[y * w + x], wholeDiffuse.data[y * w + x]) << x << ", " << y;
                ASSERT_EQ (specular.data[y * w + x], wholeSpecular.data[y * w + x]) << x << ", " << y;
                ASSERT_EQ (part.at (x, y), wholeLit.at (x, y)) << x << ", " << y;
            }
    }
}
