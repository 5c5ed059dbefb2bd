#include "gpu/SpriteRenderer.h"

#include "GpuTestSupport.h"
#include "SpriteRendererTestSupport.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
    struct SpriteRendererTest : TestAtlasRendererGlTest
    {
        void fillList (SpriteList& list)
        {
            addDab (list, *atlas, 0, 4.0f, 6.0f, 20.0f, PackedArgb::fromArgb (255, 200, 30, 10));
            addDab (list, *atlas, 0, 20.3f, 17.6f, 30.0f, PackedArgb::fromArgb (255, 10, 220, 40), 0.7f, 0.6f);
            addDab (list, *atlas, 0, 40.0f, 35.0f, 26.0f, PackedArgb::fromArgb (200, 30, 40, 250), -1.2f);
            addDab (list, *atlas, 1, 50.0f, 2.0f, 12.0f, PackedArgb::fromArgb (255, 255, 255, 0));
        }
    };
}

TEST_F (SpriteRendererTest, TiledAndUntiledPaintAndEraseGiveTheSamePixels)
{
    struct Case { bool erase; bool colourMode; bool withStart; };
    const Case cases[] = { { false, true, false }, { false, true, true }, { true, true, true },
                           { false, false, false }, { true, false, true } };
    for (const auto& c : cases)
    {
        SpriteList list;
        fillList (list);
        SpriteRenderer renderer (sheetList);
        auto start = makeImage (64, 64, PackedArgb::fromArgb (255, 90, 120, 150));

        auto untiled = makeImage (64, 64, 0);
        {
            ScopedMaxTextureSize limit (16384);
            renderer.render (untiled.get(), &list, c.withStart ? start.get() : nullptr, SpriteRenderOptions().withColourMode (c.colourMode).startingFresh().releasingAfter().erasing (c.erase));
        }
        auto tiled = makeImage (64, 64, 0);
        {
            ScopedMaxTextureSize limit (96 + 24);   // 3 x 3 tiles of 24
            renderer.render (tiled.get(), &list, c.withStart ? start.get() : nullptr, SpriteRenderOptions().withColourMode (c.colourMode).startingFresh().releasingAfter().erasing (c.erase));
        }
        EXPECT_LE (maxByteDifference (*untiled, *tiled), 1) << "erase " << c.erase << " colour " << c.colourMode;

        // Something was drawn: the first dab's centre is its colour (paint) or cleared (erase).
        const uint32_t centre = untiled->pixels[16 * 64 + 14];
        if (c.colourMode && ! c.erase)
            EXPECT_EQ (centre, PackedArgb::fromArgb (255, 200, 30, 10));
        if (c.colourMode && c.erase)
            EXPECT_EQ (centre, 0u);
    }
}

TEST_F (SpriteRendererTest, DirtyReadBackChangesOnlyTheDirtyRectangleAndKeepsPremultipliedColour)
{
    SpriteList list;
    addDab (list, *atlas, 0, 10.0f, 12.0f, 16.0f, PackedArgb::fromArgb (255, 200, 100, 50), 0.0f, 0.5f);
    addDab (list, *atlas, 0, 30.0f, 20.0f, 10.0f, PackedArgb::fromArgb (255, 200, 100, 50), 0.785f, 0.5f);
    SpriteRenderer renderer (sheetList);

    const uint32_t sentinel = PackedArgb::fromArgb (7, 8, 9, 10);
    auto target = makeImage (64, 64, sentinel);
    PixelRect dirty;
    renderer.renderTile (target.get(), &list, true, nullptr, dirty, true, false, false, StrokePoint());

    // Bounds of the two dabs: the second, turned by 45 degrees, reaches 35.5 + 7.8 across and 25.5 + 7.8 down.
    EXPECT_NEAR (dirty.left, 10.0f, 1.0f);
    EXPECT_NEAR (dirty.top, 12.0f, 1.0f);
    EXPECT_NEAR (dirty.right, 42.0f, 1.0f);
    EXPECT_NEAR (dirty.bottom, 32.0f, 1.0f);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const bool inside = x >= dirty.left && x <= dirty.right && y >= dirty.top && y <= dirty.bottom;
            if (! inside)
                ASSERT_EQ (target->pixels[y * 64 + x], sentinel) << x << "," << y;
        }
    // Half-transparent dab over transparent black: colour x alpha, not divided.
    const uint32_t p = target->pixels[20 * 64 + 18];
    EXPECT_NEAR (PackedArgb::getAlpha (p), 128, 2);
    EXPECT_NEAR (PackedArgb::getRed (p), 100, 2);
    EXPECT_NEAR (PackedArgb::getGreen (p), 50, 2);

    // The GPU read-back of a release-after pass gives the colour itself.
    PixelRect unused;
    renderer.renderTile (target.get(), &list, true, nullptr, unused, false, true, false, StrokePoint());
    const uint32_t q = target->pixels[20 * 64 + 18];
    EXPECT_NEAR (PackedArgb::getRed (q), 200, 3);
    EXPECT_NEAR (PackedArgb::getGreen (q), 100, 3);
    EXPECT_GT (PackedArgb::getAlpha (q), 128 + 40);   // the two passes accumulated
    EXPECT_EQ (renderer.getFramebuffer(), 0u);

    // A dab wider than the target: the dirty rectangle spans whole rows, read straight in.
    SpriteList wide;
    addDab (wide, *atlas, 1, -8.0f, 20.0f, 80.0f, PackedArgb::fromArgb (255, 200, 100, 50), 0.0f, 0.5f);
    wide.sprites[0]->setSize (80.0f, 10.0f);
    auto rows = makeImage (64, 64, sentinel);
    PixelRect rowsDirty;
    renderer.renderTile (rows.get(), &wide, true, nullptr, rowsDirty, true, false, false, StrokePoint());
    EXPECT_EQ (rowsDirty.left, 0.0f);
    EXPECT_EQ (rowsDirty.right, 63.0f);
    EXPECT_EQ (rows->pixels[5 * 64 + 10], sentinel);
    const uint32_t r = rows->pixels[25 * 64 + 10];
    EXPECT_NEAR (PackedArgb::getAlpha (r), 128, 2);
    EXPECT_NEAR (PackedArgb::getRed (r), 100, 2);
    EXPECT_NEAR (PackedArgb::getBlue (r), 25, 2);

    // An empty list draws nothing and its dirty rectangle stays unset.
    SpriteList empty;
    PixelRect none;
    renderer.renderTile (target.get(), &empty, true, nullptr, none, true, false, false, StrokePoint());
    EXPECT_TRUE (none.isExactlyUnset());
    renderer.render (target.get(), &empty, nullptr, SpriteRenderOptions().releasingAfter());
}

TEST_F (SpriteRendererTest, DefaultBrushErasesCoverageAndGreyModeReadsRawBytes)
{
    SpriteRenderer renderer (sheetList);
    ASSERT_NE (renderer.defaultBrushSheet(), nullptr);
    EXPECT_EQ (renderer.defaultBrushSheet()->frame (0).name, "Brush");

    SpriteList list;
    list.erase = true;
    addDab (list, *atlas, 1, 16.0f, 16.0f, 32.0f, PackedArgb::fromArgb (255, 0, 0, 0));
    auto start = makeImage (64, 64, PackedArgb::fromArgb (255, 255, 0, 0));
    auto target = makeImage (64, 64, 0);
    PixelRect dirty;
    renderer.renderWithDefaultBrush (target.get(), &list, 64, 64, true, start.get(), dirty, true, true, true);
    EXPECT_EQ (list.sprites[0]->frameIndex, 0);
    EXPECT_EQ (target->pixels[32 * 64 + 32], 0u);                                    // fully erased
    EXPECT_EQ (target->pixels[2 * 64 + 2], PackedArgb::fromArgb (255, 255, 0, 0));   // untouched

    // Grey mode: framebuffer R lands in the A slot and coverage in the B slot.
    SpriteList grey;
    addDab (grey, *atlas, 0, 0.0f, 0.0f, 64.0f, PackedArgb::fromArgb (255, 0, 0, 0), 0.0f, 1.0f);
    auto raw = makeImage (64, 64, 0);
    renderer.render (raw.get(), &grey, nullptr, SpriteRenderOptions().withColourMode (false).startingFresh());
    const uint32_t p = raw->pixels[32 * 64 + 32];
    EXPECT_EQ (PackedArgb::getAlpha (p), 255);   // brush red (white) x coverage
    EXPECT_EQ (PackedArgb::getBlue (p), 255);    // coverage
    EXPECT_EQ (raw->pixels[0], 0u);
}

TEST_F (SpriteRendererTest, UnusedBrushColourVariantLinks)
{
    SpriteRenderer renderer (sheetList);
    GLProgram program (renderer.baseVertexShader(), renderer.brushColourFragmentShader());
    program.addAttribute ("a_position");
    program.addAttribute ("a_tex_coords");
    EXPECT_TRUE (program.link()) << program.fragmentShaderLog();
}

namespace
{
    /** Counts the tiles the tiling driver visits. */
    struct TileCountingRenderer : SpriteRenderer
    {
        using SpriteRenderer::SpriteRenderer;
        int tiles = 0;
        void tilePassStarting (const SxImageRgbaBytes&, const PixelRect&) override { ++tiles; }
    };
}

TEST_F (SpriteRendererTest, TilesOnlyBeyondTheEdgeAndStartsEveryTileAsThePassWould)
{
    ScopedMaxTextureSize limit (96 + 64);
    struct Case { int w, h, tiles; };
    for (const Case c : { Case { 64, 64, 0 }, Case { 65, 64, 2 }, Case { 64, 65, 2 }, Case { 130, 70, 6 } })
    {
        TileCountingRenderer renderer (sheetList);
        SpriteList list;
        addDab (list, *atlas, 0, 40.0f, 30.0f, 20.0f, PackedArgb::fromArgb (255, 250, 250, 0));
        const uint32_t background = PackedArgb::fromArgb (255, 10, 20, 30);
        auto target = makeImage (c.w, c.h, background);
        renderer.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        EXPECT_EQ (renderer.tiles, c.tiles) << c.w << " x " << c.h;
        EXPECT_EQ (target->pixels[2 * c.w + 2], 0u);   // a fresh pass starts transparent, tiled or not
        EXPECT_EQ (target->pixels[40 * c.w + 50], PackedArgb::fromArgb (255, 250, 250, 0));
    }
}

// A start image of one opaque colour is cleared to instead of uploaded and drawn: the
// pixels must be the bytes the upload gives. The same start with one pixel changed
// (away from every dab) takes the upload; everything else must match exactly.
TEST_F (SpriteRendererTest, OpaqueSingleColourStartGivesTheBytesOfItsUpload)
{
    const uint32_t colours[] = { PackedArgb::fromArgb (255, 127, 127, 127), PackedArgb::fromArgb (255, 90, 120, 150),
                                 PackedArgb::fromArgb (255, 0, 0, 0), PackedArgb::fromArgb (255, 255, 255, 255) };
    const size_t odd = 63 * 64;   // bottom-left pixel, outside every dab
    for (const bool colourMode : { false, true })
        for (const uint32_t colour : colours)
        {
            SpriteList list;
            fillList (list);
            SpriteRenderer renderer (sheetList);
            auto uniform = makeImage (64, 64, colour);
            auto varied = makeImage (64, 64, colour);
            varied->pixels[odd] = PackedArgb::fromArgb (255, 1, 2, 3);

            auto cleared = makeImage (64, 64, 0);
            auto uploaded = makeImage (64, 64, 0);
            const auto options = SpriteRenderOptions().withColourMode (colourMode).startingFresh().releasingAfter();
            renderer.render (cleared.get(), &list, uniform.get(), options);
            renderer.render (uploaded.get(), &list, varied.get(), options);
            cleared->pixels[odd] = uploaded->pixels[odd] = 0;
            EXPECT_TRUE (std::equal (cleared->pixels, cleared->pixels + 64 * 64, uploaded->pixels))
                << "colour mode " << colourMode << " start " << std::hex << colour;
            EXPECT_TRUE (std::any_of (cleared->pixels, cleared->pixels + 64 * 64,
                                      [&] (uint32_t p) { return p != cleared->pixels[2 * 64 + 40]; }));   // dabs were drawn
        }
}

// The rows a grey pass hands out strip by strip must be the bytes its read-back into an
// image gives, row for row, with every row handed out once and in order; sizes of one
// strip, of several with a short last one, and of a width that is no multiple of four.
TEST_F (SpriteRendererTest, GreyRowsAreTheBytesOfTheGreyReadBack)
{
    struct Case { int w, h; };
    for (const Case c : { Case { 64, 48 }, Case { 1100, 1000 }, Case { 1023, 1031 }, Case { 5000, 3 } })
    {
        SpriteList list;
        for (int i = 0; i < 40; ++i)
        {
            const float x = (float) ((i * 7919) % std::max (c.w, 1)) - 10.0f, y = (float) ((i * 104729) % c.h) - 10.0f;
            addDab (list, *atlas, i % 2, x, y, 20.0f + (float) (i % 9) * 13.0f,
                    PackedArgb::fromArgb (255, (uint8_t) (i * 37), 0, 0), (float) i * 0.37f, 0.3f + (float) (i % 5) * 0.15f);
        }
        SpriteRenderer renderer (sheetList);
        auto image = makeImage (c.w, c.h, 0);
        renderer.render (image.get(), &list, nullptr, SpriteRenderOptions().withColourMode (false).startingFresh().releasingAfter());

        std::vector<uint8_t> rows ((size_t) c.w * (size_t) c.h * 4, 0xab);
        int nextRow = 0, strips = 0;
        const bool drawn = renderer.renderGreyRows (list, c.w, c.h, [&] (const uint8_t* rgba, int firstRow, int endRow)
        {
            EXPECT_EQ (firstRow, nextRow);
            EXPECT_GT (endRow, firstRow);
            std::memcpy (rows.data() + (size_t) firstRow * (size_t) c.w * 4, rgba, (size_t) (endRow - firstRow) * (size_t) c.w * 4);
            nextRow = endRow;
            ++strips;
        });
        ASSERT_TRUE (drawn) << c.w << " x " << c.h;
        EXPECT_EQ (nextRow, c.h);
        EXPECT_EQ (strips > 1, (size_t) c.w * (size_t) c.h * 4 > ((size_t) 4 << 20)) << c.w << " x " << c.h;
        EXPECT_EQ (std::memcmp (rows.data(), image->pixels, rows.size()), 0) << c.w << " x " << c.h;
        EXPECT_TRUE (std::any_of (image->pixels, image->pixels + (size_t) c.w * (size_t) c.h, [] (uint32_t p) { return p != 0; }));
        EXPECT_EQ (renderer.getFramebuffer(), 0u);   // released after, like the read-back pass
    }
}

// Beyond one tile the rows are not drawn: the caller falls back to the tiled read-back.
TEST_F (SpriteRendererTest, GreyRowsDrawNothingBeyondOneTile)
{
    ScopedMaxTextureSize limit (96 + 64);
    SpriteList list;
    addDab (list, *atlas, 0, 10.0f, 10.0f, 20.0f, PackedArgb::fromArgb (255, 0, 0, 0));
    SpriteRenderer renderer (sheetList);
    int strips = 0;
    const auto count = [&] (const uint8_t*, int, int) { ++strips; };
    for (const auto& size : { std::pair<int, int> { 65, 64 }, { 64, 65 }, { 0, 10 } })
        EXPECT_FALSE (renderer.renderGreyRows (list, size.first, size.second, count)) << size.first << " x " << size.second;
    EXPECT_EQ (strips, 0);
    EXPECT_TRUE (renderer.renderGreyRows (list, 64, 64, count));
    EXPECT_EQ (strips, 1);
}
