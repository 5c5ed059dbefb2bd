#include "gpu/SpriteRenderer2ColorBrush.h"

#include "core/raster/SxImageAlphaByte.h"
#include "GpuTestSupport.h"
#include "SpriteRendererTestSupport.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace
{
    constexpr uint32_t kWhiteLight = 0xffffffffu;

    /** A 4 x 4 canvas whose columns 0 and 1 are 0 and columns 2 and 3 are 255. */
    SxRef<SxImageAlphaByte> makeStripedCanvas()
    {
        SxRef<SxImageAlphaByte> c (SxImageAlphaByte::createBlank (4, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                c->pixels[y * 4 + x] = x < 2 ? 0 : 255;
        return c;
    }

    /** A fade atlas of two 8 x 8 frames: 0 white, 1 black. */
    SpriteSheet* makeFadeAtlas()
    {
        SxImageRgbaBytes* picture = SxImageRgbaBytes::createBlank (16, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                picture->pixels[y * 16 + x] = x < 8 ? 0xffffffffu : PackedArgb::fromArgb (255, 0, 0, 0);
        auto* sheet = new SpriteSheet();
        sheet->setImage (picture, true);
        for (int i = 0; i < 2; ++i)
        {
            SpriteFrame f;
            f.x0 = (float) (8 * i) + 2.0f; f.x1 = (float) (8 * i) + 5.0f; f.y0 = 2.0f; f.y1 = 5.0f;
            sheet->addFrame (f, i);
        }
        return sheet;
    }

    struct PaintedDabRenderersTest : TestAtlasRendererGlTest
    {
        /** One opaque-frame dab (frame 1, alpha 1 over the whole quad) drawn by the renderer
            into a transparent 64 x 64 image with the GPU read-back. */
        SxRef<SxImageRgbaBytes> drawOpaqueDab (SpriteRenderer& renderer, uint32_t colour, float canvasStrength,
                                               int fadeFrame = -1, uint32_t colour2 = 0)
        {
            SpriteList list;
            Sprite* dab = fadeFrame >= 0 ? addDab<Sprite3Color> (list, *atlas, 1, 16.0f, 16.0f, 32.0f, colour)
                                         : addDab (list, *atlas, 1, 16.0f, 16.0f, 32.0f, colour);
            dab->setCanvasStrength (canvasStrength);
            dab->colour2 = colour2;
            if (auto* d3 = dynamic_cast<Sprite3Color*> (dab))
                d3->setFadeFrame1 (fadeFrame);
            auto target = makeImage (64, 64, 0);
            PixelRect dirty;
            renderer.renderTile (target.get(), &list, true, nullptr, dirty, true, true, false, StrokePoint());
            return target;
        }
    };
}

TEST_F (PaintedDabRenderersTest, TexturedWithoutCanvasDrawsLikeTheBase)
{
    SpriteList list;
    addDab (list, *atlas, 0, 5.0f, 7.0f, 30.0f, PackedArgb::fromArgb (200, 10, 200, 90), 0.4f);
    addDab (list, *atlas, 0, 25.0f, 20.0f, 30.0f, PackedArgb::fromArgb (255, 250, 20, 90), 0.0f, 0.7f);
    SpriteRenderer base (sheetList);
    SpriteRenderer2ColorBrush textured (sheetList, grainPaint (nullptr, 1.0f));
    auto a = makeImage (64, 64, 0), b = makeImage (64, 64, 0);
    base.render (a.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
    textured.render (b.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
    EXPECT_EQ (maxByteDifference (*a, *b), 0);
}

TEST_F (PaintedDabRenderersTest, CanvasGrainFollowsTheDabsStrength)
{
    auto canvas = makeStripedCanvas();
    const uint32_t colour = PackedArgb::fromArgb (255, 40, 80, 160);
    struct Case { float strength; bool striped; };
    for (const Case c : { Case { 0.0f, false }, Case { 0.35f, true }, Case { 1.0f, true } })
    {
        SpriteRenderer2ColorBrush renderer (sheetList, grainPaint (canvas.get(), 1.0f));
        auto img = drawOpaqueDab (renderer, colour, c.strength);
        for (int x = 20; x < 44; ++x)
        {
            // Fragment x + 0.5 plus the dab position 16: canvas columns 0-1 (value 0) keep
            // the dab, columns 2-3 (value 255) remove it when the grain applies fully.
            const bool keep = ! c.striped || ((x + 16) % 4) < 2;
            const uint32_t p = img->pixels[30 * 64 + x];
            if (keep)
                EXPECT_EQ (p, colour) << "strength " << c.strength << " x " << x;
            else
                EXPECT_EQ (PackedArgb::getAlpha (p), 0) << "strength " << c.strength << " x " << x;
        }
    }
}

TEST_F (PaintedDabRenderersTest, SpillFadesPaintUnlikeThePhoto)
{
    auto white = makeImage (64, 64, 0xffffffffu);
    auto grey = makeImage (64, 64, PackedArgb::fromArgb (255, 128, 128, 128));
    struct Case { SxImageRgbaBytes* photo; uint32_t colour; float spill; int alpha; };
    const Case cases[] = {
        { white.get(), PackedArgb::fromArgb (255, 0, 0, 0), 0.0f, 255 },        // spill 0: unchanged
        { grey.get(), PackedArgb::fromArgb (255, 128, 128, 128), 1.0f, 255 },   // equal brightness: unchanged
        { white.get(), PackedArgb::fromArgb (255, 0, 0, 0), 1.0f, 0 },          // far apart: gone
        { white.get(), PackedArgb::fromArgb (255, 0, 0, 0), 0.3f, 129 },        // 1 - 1.65 x 0.3
        { nullptr, PackedArgb::fromArgb (255, 0, 0, 0), 1.0f, 255 },            // no photo: test off
    };
    for (const auto& c : cases)
    {
        SpriteRenderer2ColorBrush renderer (sheetList, nullptr, 1.0f, c.photo, nullptr, c.spill, -45.0f, 55.0f, 0.0f, kWhiteLight);
        auto img = drawOpaqueDab (renderer, c.colour, 0.0f);
        EXPECT_NEAR (PackedArgb::getAlpha (img->pixels[32 * 64 + 32]), c.alpha, 2) << "spill " << c.spill;
    }
}

TEST_F (PaintedDabRenderersTest, TwoColourDabFollowsItsFadeFrame)
{
    const uint32_t c1 = PackedArgb::fromArgb (255, 200, 20, 20), c2 = PackedArgb::fromArgb (255, 20, 20, 200);
    struct Case { int fadeFrame; uint32_t expected; };
    for (const Case c : { Case { 0, c2 }, Case { 1, c1 } })
    {
        SpriteRenderer2ColorBrush renderer (sheetList, nullptr, 1.0f, nullptr, makeFadeAtlas(), 0.0f, -45.0f, 55.0f, 0.0f, kWhiteLight);
        auto img = drawOpaqueDab (renderer, c1, 0.0f, c.fadeFrame, c2);
        EXPECT_EQ (img->pixels[32 * 64 + 32], c.expected) << "fade frame " << c.fadeFrame;
        EXPECT_EQ (img->pixels[18 * 64 + 45], c.expected);
    }
    // Without a fade atlas the dab is painted in colour 1.
    SpriteRenderer2ColorBrush plain (sheetList, nullptr, 1.0f, nullptr, nullptr, 0.0f, -45.0f, 55.0f, 0.0f, kWhiteLight);
    EXPECT_EQ (drawOpaqueDab (plain, c1, 0.0f, 0, c2)->pixels[32 * 64 + 32], c1);
}

TEST_F (PaintedDabRenderersTest, BumpLightIsFlatAtDepthZeroAndShadesEdgesAtDepthOne)
{
    auto canvas = makeStripedCanvas();
    SpriteList list;
    addDab (list, *atlas, 0, 8.0f, 8.0f, 48.0f, PackedArgb::fromArgb (255, 120, 120, 120));
    auto reference = makeImage (64, 64, 0);
    SpriteRenderer2ColorBrush textured (sheetList, grainPaint (canvas.get(), 1.0f));
    textured.render (reference.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());

    for (float depth : { 0.0f, 1.0f })
    {
        SpriteRenderer2ColorBrush spill (sheetList, spillPaint (canvas.get(), 1.0f, nullptr, 0.0f, 0.1f, 0.3f, depth, kWhiteLight));
        auto img = makeImage (64, 64, 0);
        spill.render (img.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        if (depth == 0.0f)
            EXPECT_LE (maxByteDifference (*reference, *img), 1);
        else
        {
            EXPECT_EQ (img->pixels[32 * 64 + 32], reference->pixels[32 * 64 + 32]);   // flat inside
            EXPECT_GT (maxByteDifference (*reference, *img), 20);                     // edges lit or shaded
        }
    }
}

TEST_F (PaintedDabRenderersTest, TiledSpillRenderComparesEachTileWithItsPartOfThePhoto)
{
    auto photo = makeImage (64, 64, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            photo->pixels[y * 64 + x] = PackedArgb::fromArgb (255, (uint8_t) (x * 4), (uint8_t) (x * 4), (uint8_t) (y * 4));
    SpriteList list;
    for (int i = 0; i < 6; ++i)
        addDab<Sprite3Color> (list, *atlas, i % 2, 3.0f + 9.0f * (float) i, 2.0f + 8.0f * (float) i, 20.0f,
                              PackedArgb::fromArgb (255, 30, 200, 90), 0.3f * (float) i);
    SpriteRenderer2ColorBrush renderer (sheetList, nullptr, 1.0f, photo.get(), makeFadeAtlas(), 0.5f, -45.0f, 55.0f, 0.0f, kWhiteLight);
    auto untiled = makeImage (64, 64, 0), tiled = makeImage (64, 64, 0);
    {
        ScopedMaxTextureSize limit (16384);
        renderer.render (untiled.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
    }
    {
        ScopedMaxTextureSize limit (96 + 20);
        renderer.render (tiled.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
    }
    EXPECT_EQ (renderer.origImage, photo.get());
    EXPECT_LE (maxByteDifference (*untiled, *tiled), 2);
}

TEST_F (PaintedDabRenderersTest, SurfaceNormalRendererWithoutNormalsPaintsLikeMultiColour)
{
    SpriteList list;
    addDab (list, *atlas, 0, 10.0f, 10.0f, 40.0f, PackedArgb::fromArgb (255, 220, 60, 10))->setOptions (0.0f, 1.0f, 0.0f);
    SpriteRenderer2ColorBrush multi (sheetList, brushMixPaint (nullptr, 1.0f, nullptr, nullptr, 0.0f, -45.0f, 55.0f, 1.0f, kWhiteLight));
    SpriteRenderer2ColorBrush normal (sheetList, surfaceNormalPaint (nullptr, 1.0f, nullptr, nullptr, nullptr, 0.0f, -45.0f,
                                                      55.0f, 1.0f, kWhiteLight));
    auto a = makeImage (64, 64, 0), b = makeImage (64, 64, 0);
    multi.render (a.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
    normal.render (b.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
    EXPECT_EQ (maxByteDifference (*a, *b), 0);
    // White brush texels give colour 1.
    EXPECT_EQ (a->pixels[30 * 64 + 30], PackedArgb::fromArgb (255, 220, 60, 10));
}

TEST_F (PaintedDabRenderersTest, DabsBeyondTheFirstQuadRangeKeepTheirOwnVertices)
{
    // 16,384 quads share one range of 16-bit indices; the dab after them starts the next.
    const uint32_t c1 = PackedArgb::fromArgb (255, 200, 20, 20), c2 = PackedArgb::fromArgb (255, 20, 20, 200);
    SpriteList list;
    for (int i = 0; i < 16384; ++i)
        addDab<Sprite3Color> (list, *atlas, 1, 0.0f, 0.0f, 8.0f, c1, 0.0f, 0.0f);   // invisible
    auto* last = addDab<Sprite3Color> (list, *atlas, 1, 40.0f, 40.0f, 16.0f, c1);
    last->colour2 = c2;
    last->setFadeFrame1 (0);   // white: colour 2
    SpriteRenderer2ColorBrush renderer (sheetList, nullptr, 1.0f, nullptr, makeFadeAtlas(), 0.0f, -45.0f, 55.0f, 0.0f, kWhiteLight);
    auto target = makeImage (64, 64, 0);
    renderer.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
    EXPECT_EQ (target->pixels[48 * 64 + 48], c2);
    EXPECT_EQ (target->pixels[4 * 64 + 4], 0u);
}

TEST_F (PaintedDabRenderersTest, EveryRangeOfTheDabStreamPaintsItsOwnDabsOverTheRangesBefore)
{
    // The stream goes to the GL 16,384 quads at a time, each range's corners made and
    // uploaded just before its draws into the one buffer. Three ranges: a dab of the third
    // covers one of the first at the same place, the second's dab lies alone, and no range
    // may draw corners another range left in the buffer (the invisible dabs of every range
    // lie where nothing visible is).
    const uint32_t red = PackedArgb::fromArgb (255, 220, 30, 30), blue = PackedArgb::fromArgb (255, 30, 30, 220),
                   green = PackedArgb::fromArgb (255, 30, 200, 40);
    const int firstOfThird = 2 * 16384;
    SpriteList list;
    for (int i = 0; i < firstOfThird + 100; ++i)
    {
        Sprite* dab = nullptr;
        if (i == 5)
            dab = addDab (list, *atlas, 0, 0.0f, 0.0f, 32.0f, red);
        else if (i == 16384 + 7)
            dab = addDab (list, *atlas, 0, 32.0f, 0.0f, 32.0f, blue);
        else if (i == firstOfThird + 50)
            dab = addDab (list, *atlas, 0, 0.0f, 0.0f, 32.0f, green);
        else
            dab = addDab (list, *atlas, 0, 0.0f, 32.0f, 32.0f, red, 0.0f, 0.0f);
        dab->setOptions (0.0f, 1.0f, 0.0f);
    }
    SpriteRenderer2ColorBrush renderer (sheetList, brushMixPaint (nullptr, 1.0f, nullptr, nullptr, 0.0f, -45.0f, 55.0f, 1.0f, kWhiteLight));
    auto target = makeImage (64, 64, 0);
    renderer.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
    EXPECT_EQ (target->pixels[16 * 64 + 16], green);
    EXPECT_EQ (target->pixels[16 * 64 + 48], blue);
    EXPECT_EQ (target->pixels[48 * 64 + 16], 0u);
    EXPECT_EQ (target->pixels[48 * 64 + 48], 0u);
}

namespace
{
    /** A two-colour renderer whose photo sampling the test can read, or force to linear. */
    struct PhotoSamplingRenderer : SpriteRenderer2ColorBrush
    {
        PhotoSamplingRenderer (const SpriteSheetList& sheets, SxImageRgbaBytes* photo, bool forceLinear)
            : SpriteRenderer2ColorBrush (sheets, nullptr, 1.0f, photo, nullptr, 1.0f, -45.0f, 55.0f, 0.0f, kWhiteLight),
              linear (forceLinear) {}

        bool readsPhotoAtTexelCentres() const override
        {
            return ! linear && SpriteRenderer2ColorBrush::readsPhotoAtTexelCentres();
        }

        /** The min and mag filters of the photo texture (0 when there is none). */
        std::pair<int, int> photoFilters() const
        {
            if (origTexture == 0)
                return { 0, 0 };
            GLint min = 0, mag = 0;
            glActiveTexture (GL_TEXTURE5);
            glBindTexture (GL_TEXTURE_2D, origTexture);
            glGetTexParameteriv (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
            glGetTexParameteriv (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
            return { min, mag };
        }

        bool linear;
    };

    /** An opaque photo of noise: neighbouring texels differ widely, so a read between
        texel centres shows. */
    SxRef<SxImageRgbaBytes> makeNoisePhoto (int w, int h)
    {
        const auto bytes = makePatternPixels (w, h, 7);
        SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (w, h));
        for (size_t i = 0; i < (size_t) w * (size_t) h; ++i)
            photo->pixels[i] = PackedArgb::fromArgb (255, bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2]);
        return photo;
    }

    /** Opaque ramp-frame dabs of several colours tiled over a w x h target. */
    void coverWithDabs (SpriteList& list, const SpriteSheet& atlas, int w, int h)
    {
        int i = 0;
        for (int y = -8; y < h; y += 24)
            for (int x = -8; x < w; x += 24, ++i)
                addDab<Sprite3Color> (list, atlas, 1, (float) x + 0.37f, (float) y + 0.61f, 40.0f,
                                      PackedArgb::fromArgb (255, (uint8_t) (i * 37), (uint8_t) (i * 91), (uint8_t) (i * 53)),
                                      0.21f * (float) i);
    }
}

TEST_F (PaintedDabRenderersTest, PhotoReadNearestAtTexelCentresPaintsAsLinear)
{
    // The spill text reads the photo at gl_FragCoord / the target's size: with a photo of
    // the target's size nearest sampling is used and paints the same bytes as linear.
    for (const auto size : { std::pair<int, int> { 61, 47 }, std::pair<int, int> { 1201, 899 } })
    {
        const int w = size.first, h = size.second;
        auto photo = makeNoisePhoto (w, h);
        SpriteList list;
        coverWithDabs (list, *atlas, w, h);
        PhotoSamplingRenderer nearest (sheetList, photo.get(), false), linear (sheetList, photo.get(), true);
        auto a = makeImage (w, h, 0), b = makeImage (w, h, 0);
        nearest.render (a.get(), &list, nullptr, SpriteRenderOptions().startingFresh());
        EXPECT_EQ (nearest.photoFilters(), std::make_pair (GL_NEAREST, GL_NEAREST)) << w;
        linear.render (b.get(), &list, nullptr, SpriteRenderOptions().startingFresh());
        EXPECT_EQ (linear.photoFilters(), std::make_pair (GL_LINEAR, GL_LINEAR)) << w;
        EXPECT_EQ (maxByteDifference (*a, *b), 0) << w << " x " << h;

        // The photo does reach the pixels: a flat one paints otherwise.
        auto flat = makeImage (w, h, PackedArgb::fromArgb (255, 128, 128, 128));
        PhotoSamplingRenderer flatRenderer (sheetList, flat.get(), false);
        auto c = makeImage (w, h, 0);
        flatRenderer.render (c.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        EXPECT_GT (maxByteDifference (*a, *c), 50) << w;
    }
}

TEST_F (PaintedDabRenderersTest, PhotoOfAnotherSizeThanTheTargetIsReadLinear)
{
    auto photo = makeNoisePhoto (40, 30);
    SpriteList list;
    coverWithDabs (list, *atlas, 64, 48);
    PhotoSamplingRenderer renderer (sheetList, photo.get(), false);
    auto target = makeImage (64, 48, 0);
    renderer.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh());
    EXPECT_EQ (renderer.photoFilters(), std::make_pair (GL_LINEAR, GL_LINEAR));

    // The same renderer over a target of the photo's size samples it nearest.
    auto fitting = makeImage (40, 30, 0);
    renderer.render (fitting.get(), &list, nullptr, SpriteRenderOptions().startingFresh());
    EXPECT_EQ (renderer.photoFilters(), std::make_pair (GL_NEAREST, GL_NEAREST));
}

namespace
{
    /** The two-colour renderer with its canvas grain and fade as RGBA textures: the canvas
        byte in red, green and blue over opaque alpha, the fade atlas's pixels as they are. */
    struct RgbaGrainAndFadeRenderer : SpriteRenderer2ColorBrush
    {
        using SpriteRenderer2ColorBrush::SpriteRenderer2ColorBrush;

        void setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms) override
        {
            SpriteRenderer2ColorBrush::setupUniforms (target, fresh, uniforms);
            if (canvas != nullptr)
            {
                std::vector<uint8_t> rgba ((size_t) canvasWidth * (size_t) canvasHeight * 4);
                for (size_t i = 0; i < (size_t) canvasWidth * (size_t) canvasHeight; ++i)
                {
                    rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = canvas->pixels[i];
                    rgba[i * 4 + 3] = 255;
                }
                deleteTextureName (canvasTexture);
                canvasTexture = makeTexture (2, canvasWidth, canvasHeight, rgba.data());
            }
            if (const auto* image = fadeSheet != nullptr ? fadeSheet->getImage() : nullptr)
            {
                deleteTextureName (fadeTexture);
                fadeTexture = makeTexture (3, image->width, image->height, image->pixels);
            }
        }
    };

    /** A 37 x 29 canvas grain of noise. */
    SxRef<SxImageAlphaByte> makeNoiseCanvas()
    {
        const auto noise = makePatternPixels (37, 29, 4);
        SxRef<SxImageAlphaByte> canvas (SxImageAlphaByte::createBlank (37, 29));
        for (size_t i = 0; i < (size_t) 37 * 29; ++i)
            canvas->pixels[i] = noise[i * 4];
        return canvas;
    }

    /** A fade atlas of two 32 x 32 frames of noise. */
    SpriteSheet* makeNoiseFadeAtlas()
    {
        const auto bytes = makePatternPixels (64, 32, 9);
        SxImageRgbaBytes* picture = SxImageRgbaBytes::createBlank (64, 32);
        std::memcpy (picture->pixels, bytes.data(), bytes.size());
        auto* sheet = new SpriteSheet();
        sheet->setImage (picture, true);
        for (int i = 0; i < 2; ++i)
        {
            SpriteFrame f;
            f.x0 = (float) (32 * i); f.x1 = (float) (32 * i + 31); f.y0 = 0.0f; f.y1 = 31.0f;
            sheet->addFrame (f, i);
        }
        return sheet;
    }
}

TEST_F (PaintedDabRenderersTest, LuminanceGrainAndFadePaintAsRgbaTexturesWould)
{
    const auto canvas = makeNoiseCanvas();
    SpriteList list;
    for (int i = 0; i < 9; ++i)
    {
        auto* dab = addDab<Sprite3Color> (list, *atlas, i % 2, (float) (i * 9) - 4.3f, (float) (i * 7) + 1.7f, 34.0f,
                                          PackedArgb::fromArgb (255, (uint8_t) (30 * i), 200, 90), 0.37f * (float) i);
        dab->colour2 = PackedArgb::fromArgb (255, 20, (uint8_t) (25 * i), 220);
        dab->setCanvasStrength (0.4f + 0.05f * (float) i);
        dab->setFadeFrame1 (i % 2);
    }
    for (float scale : { 0.37f, 0.125f })
    {
        SpriteRenderer2ColorBrush luminance (sheetList, canvas.get(), scale, nullptr, makeNoiseFadeAtlas(), 0.0f, -45.0f, 55.0f, 0.0f, kWhiteLight);
        RgbaGrainAndFadeRenderer rgba (sheetList, canvas.get(), scale, nullptr, makeNoiseFadeAtlas(), 0.0f, -45.0f, 55.0f, 0.0f, kWhiteLight);
        auto a = makeImage (96, 80, 0), b = makeImage (96, 80, 0);
        luminance.render (a.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        rgba.render (b.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        EXPECT_EQ (maxByteDifference (*a, *b), 0) << "canvas scale " << scale;

        // The grain and the fade do reach the pixels.
        SpriteRenderer2ColorBrush plain (sheetList, nullptr, scale, nullptr, nullptr, 0.0f, -45.0f, 55.0f, 0.0f, kWhiteLight);
        auto c = makeImage (96, 80, 0);
        plain.render (c.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        EXPECT_GT (maxByteDifference (*a, *c), 50);
    }
}

namespace
{
    /** A renderer of the class that records the brush channels each pass asks for, or
        uploads its brush atlases whole (RGBA) when told to, as every pass did before the
        passes uploaded only the channels their texts read. */
    template <typename Renderer>
    struct ChannelsProbe : Renderer
    {
        template <typename... Args>
        explicit ChannelsProbe (bool uploadWhole, Args&&... args) : Renderer (std::forward<Args> (args)...), whole (uploadWhole) {}

        SpriteSheetList::Channels brushChannels (bool colourMode) const override
        {
            asked.push_back (Renderer::brushChannels (colourMode));
            return whole ? SpriteSheetList::Channels::all : asked.back();
        }

        bool whole = false;
        mutable std::vector<SpriteSheetList::Channels> asked;
    };

    /** A 64 x 32 atlas of two 32 x 32 frames of noise in all four channels, with
        transparent stretches, so that the sampled alpha and red vary within a texel. */
    std::unique_ptr<SpriteSheet> makeNoiseBrushAtlas()
    {
        auto bytes = makePatternPixels (64, 32, 11);
        for (size_t i = 0; i < bytes.size(); i += 4)
            if (bytes[i + 1] < 60)
                bytes[i + 3] = 0;
        SxImageRgbaBytes* picture = SxImageRgbaBytes::createBlank (64, 32);
        std::memcpy (picture->pixels, bytes.data(), bytes.size());
        auto sheet = std::make_unique<SpriteSheet>();
        sheet->setImage (picture, true);
        sheet->setOwnsImage (true);
        for (int i = 0; i < 2; ++i)
        {
            SpriteFrame f;
            f.x0 = (float) (32 * i); f.x1 = (float) (32 * i + 31); f.y0 = 0.0f; f.y1 = 31.0f;
            sheet->addFrame (f, i);
        }
        return sheet;
    }

    /** Turned two-colour dabs of both frames and several sizes at fractional places, over
        a 96 x 80 target: the brush is sampled between texels, magnified and minified. */
    void scatterNoiseDabs (SpriteList& list, const SpriteSheet& atlas)
    {
        for (int i = 0; i < 24; ++i)
        {
            const float size = 9.0f + (float) ((i * 7) % 50);
            auto* dab = addDab<Sprite3Color> (list, atlas, i % 2, (float) ((i * 29) % 90) - 10.3f, (float) ((i * 17) % 72) - 6.7f,
                                              size, PackedArgb::fromArgb (255, (uint8_t) (i * 37), (uint8_t) (i * 91), 120),
                                              0.33f * (float) i, 0.45f + 0.02f * (float) i);
            dab->colour2 = PackedArgb::fromArgb (255, 30, (uint8_t) (i * 23), 200);
            dab->setCanvasStrength (0.5f);
            dab->setFadeFrame1 (i % 2);
        }
    }
}

TEST_F (PaintedDabRenderersTest, BrushAtlasOfTheChannelsReadPaintsAsTheWholeAtlas)
{
    using Channels = SpriteSheetList::Channels;
    auto brushes = makeNoiseBrushAtlas();
    SpriteSheetList brushList;
    brushList.add (brushes.get());
    SpriteList list;
    scatterNoiseDabs (list, *brushes);
    const auto canvas = makeNoiseCanvas();
    auto photo = makeNoisePhoto (96, 80);

    // Both passes of the base, two-colour (with grain, spill and fade), canvas and spill
    // texts read fewer channels than the atlas has, and paint the bytes of the whole atlas.
    struct Case { bool colourMode; Channels expected; };
    for (const Case c : { Case { true, Channels::alphaOnly }, Case { false, Channels::redAndAlpha } })
    {
        const auto options = SpriteRenderOptions().withColourMode (c.colourMode).startingFresh().releasingAfter();
        const auto paint = [&] (SpriteRenderer& renderer)
        {
            auto target = makeImage (96, 80, 0);
            renderer.render (target.get(), &list, nullptr, options);
            return target;
        };
        ChannelsProbe<SpriteRenderer> base (false, brushList), baseWhole (true, brushList);
        const auto a = paint (base), b = paint (baseWhole);
        EXPECT_EQ (maxByteDifference (*a, *b), 0) << "base text, colour mode " << c.colourMode;
        ASSERT_FALSE (base.asked.empty());
        EXPECT_EQ (base.asked.back(), c.expected);

        ChannelsProbe<SpriteRenderer2ColorBrush> two (false, brushList, canvas.get(), 0.37f, photo.get(), makeNoiseFadeAtlas(),
                                                      0.4f, -45.0f, 55.0f, 0.0f, kWhiteLight);
        ChannelsProbe<SpriteRenderer2ColorBrush> twoWhole (true, brushList, canvas.get(), 0.37f, photo.get(), makeNoiseFadeAtlas(),
                                                           0.4f, -45.0f, 55.0f, 0.0f, kWhiteLight);
        const auto d = paint (two), e = paint (twoWhole);
        EXPECT_EQ (maxByteDifference (*d, *e), 0) << "two-colour text, colour mode " << c.colourMode;
        ASSERT_FALSE (two.asked.empty());
        EXPECT_EQ (two.asked.back(), c.expected);
        EXPECT_GT (maxByteDifference (*d, *makeImage (96, 80, 0)), 50);

        ChannelsProbe<SpriteRenderer2ColorBrush> grain (false, brushList, grainPaint (canvas.get(), 0.37f));
        ChannelsProbe<SpriteRenderer2ColorBrush> grainWhole (true, brushList, grainPaint (canvas.get(), 0.37f));
        const auto f = paint (grain), g = paint (grainWhole);
        EXPECT_EQ (maxByteDifference (*f, *g), 0) << "canvas text, colour mode " << c.colourMode;
        ASSERT_FALSE (grain.asked.empty());
        EXPECT_EQ (grain.asked.back(), c.expected);

        // The spill text with its bump light, which reads the brush's alpha around the fragment.
        ChannelsProbe<SpriteRenderer2ColorBrush> spill (false, brushList, spillPaint (canvas.get(), 0.37f, photo.get(), 0.4f,
                                                           -45.0f, 55.0f, 0.8f, kWhiteLight));
        ChannelsProbe<SpriteRenderer2ColorBrush> spillWhole (true, brushList, spillPaint (canvas.get(), 0.37f, photo.get(), 0.4f,
                                                                -45.0f, 55.0f, 0.8f, kWhiteLight));
        const auto h = paint (spill), k = paint (spillWhole);
        EXPECT_EQ (maxByteDifference (*h, *k), 0) << "spill text, colour mode " << c.colourMode;
        ASSERT_FALSE (spill.asked.empty());
        EXPECT_EQ (spill.asked.back(), c.expected);

        // A text that reads the brush's colours keeps the whole atlas.
        ChannelsProbe<SpriteRenderer2ColorBrush> multi (false, brushList, brushMixPaint (canvas.get(), 0.37f, photo.get(), nullptr,
                                                            0.4f, -45.0f, 55.0f, 0.0f, kWhiteLight));
        paint (multi);
        ASSERT_FALSE (multi.asked.empty());
        EXPECT_EQ (multi.asked.back(), Channels::all);
    }
}

TEST_F (PaintedDabRenderersTest, PassNeedingMoreBrushChannelsUploadsTheAtlasAgain)
{
    // A fresh colour pass uploads the brush's alpha alone; a grey pass drawn on without a
    // fresh start reads red too, and paints as it would from the whole atlas.
    auto brushes = makeNoiseBrushAtlas();
    SpriteSheetList brushList;
    brushList.add (brushes.get());
    SpriteList first, second;
    scatterNoiseDabs (first, *brushes);
    scatterNoiseDabs (second, *brushes);
    for (auto& dab : second.sprites)
        dab->setPosition (dab->position.x + 5.5f, dab->position.y - 3.25f);

    const auto paint = [&] (SpriteRenderer& renderer)
    {
        auto target = makeImage (96, 80, 0);
        renderer.render (target.get(), &first, nullptr, SpriteRenderOptions().startingFresh());
        renderer.render (target.get(), &second, nullptr, SpriteRenderOptions().withColourMode (false).releasingAfter());
        return target;
    };
    ChannelsProbe<SpriteRenderer> reduced (false, brushList), whole (true, brushList);
    const auto a = paint (reduced), b = paint (whole);
    EXPECT_EQ (maxByteDifference (*a, *b), 0);
    EXPECT_EQ (reduced.asked, (std::vector<SpriteSheetList::Channels> { SpriteSheetList::Channels::alphaOnly,
                                                                        SpriteSheetList::Channels::redAndAlpha }));
    EXPECT_GT (maxByteDifference (*a, *makeImage (96, 80, 0)), 50);
}

namespace
{
    /** The two-colour renderer drawing every dab's whole quad. */
    struct WholeQuadsTwoColour : SpriteRenderer2ColorBrush
    {
        using SpriteRenderer2ColorBrush::SpriteRenderer2ColorBrush;
        bool trimsDabQuads() const override { return false; }
    };
}

TEST_F (PaintedDabRenderersTest, TwoColourDabsCutToWhereTheBrushDrawsPaintWhatTheirWholeQuadsPaint)
{
    // Brush pictures in wide empty margins, a fade of noise whose frame coordinates shrink
    // with the quads, dabs turned and sized every way, canvas grain, colour and grey: the
    // pixels come out as with whole quads, but for the odd step where the GL interpolates
    // the cut quad's coordinates a rounding apart. Fade coordinates left whole over a cut
    // quad would squeeze the noise, and a cut into the drawn texels would lose dabs' edges.
    auto blobs = makeBlobAtlas();
    SpriteSheetList blobSheets;
    blobSheets.add (blobs.get());
    const auto canvas = makeNoiseCanvas();
    SpriteList list;
    for (int i = 0; i < 40; ++i)
    {
        auto* dab = addDab<Sprite3Color> (list, *blobs, i % 2, (float) ((i * 23) % 110) - 12.3f, (float) ((i * 17) % 90) - 8.6f,
                                          20.0f + (float) ((i * 7) % 31) + 0.37f * (float) (i % 3),
                                          PackedArgb::fromArgb (255, (uint8_t) (30 + 5 * i), 200, 90), 0.61f * (float) i,
                                          0.5f + 0.5f * (float) (i % 2));
        dab->colour2 = PackedArgb::fromArgb (255, 20, (uint8_t) (6 * i), 220);
        dab->setCanvasStrength (0.3f + 0.01f * (float) i);
        dab->setFadeFrame1 (i % 2);
    }
    for (const bool colourMode : { true, false })
    {
        SpriteRenderer2ColorBrush cut (blobSheets, canvas.get(), 0.37f, nullptr, makeNoiseFadeAtlas(), 0.0f, -45.0f, 55.0f,
                                       0.0f, kWhiteLight);
        WholeQuadsTwoColour whole (blobSheets, canvas.get(), 0.37f, nullptr, makeNoiseFadeAtlas(), 0.0f, -45.0f, 55.0f, 0.0f,
                                   kWhiteLight);
        ASSERT_TRUE (cut.trimsDabQuads());
        const auto paint = [&] (SpriteRenderer& r)
        {
            auto target = makeImage (120, 100, 0);
            PixelRect dirty = PixelRect::ofSize (120, 100);
            r.renderTile (target.get(), &list, colourMode, nullptr, dirty, true, true, false, StrokePoint());
            return target;
        };
        const auto a = paint (cut), b = paint (whole);
        const auto context = ::testing::Message() << (colourMode ? "colour" : "grey");
        EXPECT_LE (maxByteDifference (*a, *b), 2) << context;
        EXPECT_LT (pixelsApartByMoreThan (*a, *b, 0), 120 * 100 / 50) << context;
        EXPECT_GT (maxByteDifference (*b, *makeImage (120, 100, 0)), 50) << context << ": something was drawn";
    }
}
