/*
 * Tests sprite sheets from frame list to drawn pixels: parsing and clipping frames, building quads
 * and average colours, sharing a picture with its owner, equalising sheet sizes, and drawing dabs
 * through OpenGL. Most tests make a small picture, give it to a sheet with frames from a property
 * list or built by hand, and compare the result with numbers worked out beforehand. Frame edges
 * are inclusive, so a frame of width w ends at x0 + w - 1. A sheet may convert its picture's byte
 * order in place, which is why tests that share a picture settle ownership and conversion before
 * adding frames.
 */
#include "GpuTestSupport.h"

#include "gpu/GLProgram.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

namespace
{
    // Keys and values go in as they are, without XML escaping, so callers must pass text that
    // needs none.
    juce::String plist (std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>");
        for (const auto& p : pairs)
            text << "<key>" << p.first << "</key><string>" << p.second << "</string>";
        return text + "</dict></plist>";
    }

    void expectFrame (const SpriteFrame& f, float x0, float y0, float x1, float y1)
    {
        EXPECT_FLOAT_EQ (f.x0, x0);
        EXPECT_FLOAT_EQ (f.y0, y0);
        EXPECT_FLOAT_EQ (f.x1, x1);
        EXPECT_FLOAT_EQ (f.y1, y1);
    }

    // Returns a raw pointer, which the caller must hand to a sheet or to a counted reference.
    SxImageRgbaBytes* blank (int w, int h) { return SxImageRgbaBytes::createBlank (w, h); }
}

TEST (SpriteSheet, LoadsFramesAtScaleOneAndAQuarter)
{
    // The count 2.9 is cut down to 2, so the keys for frame 3 are there to prove that they are
    // ignored. Frame 2 has neither name nor stroke scale, to bring out the defaults.
    const auto text = plist ({ { "count", "2.9" },
                               { "1_name", "round" }, { "1_x", "10" }, { "1_y", "20" }, { "1_width", "30" }, { "1_height", "40" },
                               { "1_strokeWidthScale", "1.5" },
                               { "2_x", "64" }, { "2_y", "0" }, { "2_width", "16" }, { "2_height", "16" },
                               { "3_x", "1" }, { "3_y", "1" }, { "3_width", "1" }, { "3_height", "1" } });

    // Scaling comes before the inclusive edge is taken and nothing is rounded. At 0.25 the height
    // 40 becomes 10, so y1 = 5 + 10 - 1 = 14, while x0 stays at 2.5.
    const struct { float scale; float x0, y0, x1, y1; } cases[] = {
        { 1.0f,  10.0f, 20.0f, 39.0f, 59.0f },
        { 0.25f, 2.5f,  5.0f,  9.0f,  14.0f },   // width 7.5: x1 = 7.5 + 2.5 - 1
    };
    for (const auto& c : cases)
    {
        SpriteSheet sheet;
        ASSERT_TRUE (sheet.loadAtlas (blank (128, 128), text, c.scale));
        ASSERT_EQ (sheet.getNumFrames(), 2) << "count 2.9 gives two frames, from keys 1 and 2";
        expectFrame (sheet.frame (0), c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ (sheet.frame (0).name, "round");
        EXPECT_EQ (sheet.frame (0).strokeWidthScale, 1.5f);
        EXPECT_EQ (sheet.frame (1).name, "") << "no name key: empty";
        EXPECT_EQ (sheet.frame (1).strokeWidthScale, 1.0f) << "no scale key: 1";
        EXPECT_FLOAT_EQ (sheet.frame (1).x0, 64.0f * c.scale);
        // A frame takes six indices and four vertices, so the second frame begins at index 6 and
        // its triangles refer to vertices 4 to 7.
        EXPECT_EQ (sheet.frame (1).firstIndex, 6);
        EXPECT_FALSE (sheet.frame (1).flag);
        EXPECT_EQ (sheet.getVertices().size(), 8u);
        EXPECT_EQ (sheet.getIndices(), (std::vector<int32_t> { 0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4 }));
        EXPECT_TRUE (sheet.isImageConverted());
    }
}

TEST (SpriteSheet, VerticesTextureCoordinatesAndAverageColour)
{
    // The left half stays transparent and the right half turns red, so each frame has a single
    // colour and its average is known exactly.
    SxImageRgbaBytes* picture = blank (256, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 128; x < 256; ++x)
            picture->setPixel (PackedArgb::fromArgb (255, 255, 0, 0), x, y);

    SpriteSheet sheet;
    sheet.loadAtlas (picture, plist ({ { "count", "2" },
                                       { "1_x", "0" },   { "1_y", "0" }, { "1_width", "128" }, { "1_height", "128" },
                                       { "2_x", "128" }, { "2_y", "0" }, { "2_width", "128" }, { "2_height", "128" } }), 1.0f);
    ASSERT_EQ (sheet.getNumFrames(), 2);

    const auto& v = sheet.getVertices();
    // Texture coordinates end at the inclusive last pixel, 127, whereas the quad's corners below
    // use the full size of 128. The two differ by one pixel on purpose of the check, so changing
    // either convention alone makes this test fail.
    const float right = 127.0f / 256.0f, bottom = 127.0f / 128.0f;
    const SpriteVertex expected[4] = { { 0, 0, 0, 0 }, { 128, 0, right, 0 }, { 128, 128, right, bottom }, { 0, 128, 0, bottom } };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (v[(size_t) i].x, expected[i].x) << i;
        EXPECT_EQ (v[(size_t) i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ (v[(size_t) i].u, expected[i].u) << i;
        EXPECT_FLOAT_EQ (v[(size_t) i].v, expected[i].v) << i;
    }

    Sprite dab;
    dab.setSheetFrame (sheet, 0);
    EXPECT_EQ (dab.frameIndex, 0);
    // The coordinates are u, v pairs in corner order: item 2 is the u of the second corner and
    // item 5 the v of the third.
    EXPECT_FLOAT_EQ (dab.texCoords[2], right);
    EXPECT_FLOAT_EQ (dab.texCoords[5], bottom);

    EXPECT_EQ (sheet.frame (0).averageColour, 0u) << "a transparent frame averages to 0";
    EXPECT_EQ (sheet.frame (1).averageColour, PackedArgb::fromArgb (255, 255, 0, 0));
    // Pure sRGB red has L of about 53.24 and a of about 80.09 in CIE Lab with a D65 white. The
    // tolerances leave room for slightly different conversion constants.
    EXPECT_NEAR (sheet.frame (1).labColour.L, 53.24f, 0.05f);
    EXPECT_NEAR (sheet.frame (1).labColour.a, 80.09f, 0.1f);
    EXPECT_EQ (sheet.frame (1).labColour.word, 0u);

    // The copy of a frame is in the picture's current (converted) byte order.
    SxRef<SxImageRgbaBytes> copy (sheet.frameImage (1));
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->width, 128);
    // Pixel (5, 5) of the copy is pixel (133, 5) of the picture. The average colour above stays in
    // ARGB order even though the picture has been converted.
    EXPECT_EQ (copy->getPixel (5, 5), PackedArgb::toRgbaOrder (PackedArgb::fromArgb (255, 255, 0, 0)));
}

TEST (SpriteSheet, DabSizes)
{
    SpriteSheet sheet;
    sheet.loadAtlas (blank (200, 200), plist ({ { "count", "2" },
                                                { "1_width", "100" }, { "1_height", "50" },  { "1_strokeWidthScale", "2" },
                                                { "2_width", "50" },  { "2_height", "100" }, { "2_strokeWidthScale", "2" } }), 1.0f);
    // The stroke scale widens x alone, and the frame's shorter side is reduced by its proportions.
    // The wide frame gives x = 40 * 2 = 80 and y = 40 * 50 / 100 = 20; the tall one gives x = 40 *
    // 2 * 50 / 100 = 40 and y = 40.
    const StrokePoint wide = sheet.dabSizeForFrame (0, { 40, 40 });
    const StrokePoint tall = sheet.dabSizeForFrame (1, { 40, 40 });
    EXPECT_FLOAT_EQ (wide.x, 80.0f);
    EXPECT_FLOAT_EQ (wide.y, 20.0f);
    EXPECT_FLOAT_EQ (tall.x, 40.0f);
    EXPECT_FLOAT_EQ (tall.y, 40.0f);
    EXPECT_EQ (wide.pressure, 1.0f);
    // The smallest of the four sides 80, 20, 40 and 40.
    EXPECT_FLOAT_EQ (sheet.smallestFrameExtent ({ 40, 40 }), 20.0f);

    SpriteSheet none;
    // With no frames there is no minimum to take, and the result is this large value instead of
    // zero.
    EXPECT_EQ (none.smallestFrameExtent ({ 40, 40 }), 50000.0f);
}

TEST (SpriteSheet, DamagedFrameListsAreClippedAndBounded)
{
    SpriteSheet sheet;
    // The far edge is worked out before clipping. In frame 1, x1 = 60 + 30 - 1 = 89 is cut to 63,
    // and y1 = -4 + 10 - 1 = 5 stays 5 while y0 rises to 0. Clipping y0 first would give y1 = 9.
    ASSERT_TRUE (sheet.loadAtlas (blank (64, 32), plist ({ { "count", "1000000000" },
                                                           { "1_x", "60" }, { "1_y", "-4" }, { "1_width", "30" }, { "1_height", "10" },
                                                           { "2_x", "500" }, { "2_y", "500" }, { "2_width", "8" }, { "2_height", "8" },
                                                           { "3_x", "nonsense" }, { "3_width", "4" }, { "3_height", "4" } }), 1.0f));
    // The list holds twelve entries, so a count of a thousand million must not lead to that many
    // frames being allocated.
    EXPECT_LE (sheet.getNumFrames(), 13) << "the count is bounded by the entries present";
    ASSERT_GE (sheet.getNumFrames(), 3);
    expectFrame (sheet.frame (0), 60, 0, 63, 5);    // clipped to the picture
    expectFrame (sheet.frame (1), 63, 31, 63, 31);  // wholly outside: one pixel at the corner
    expectFrame (sheet.frame (2), 0, 0, 3, 3);      // a value that is not a number reads as 0
    // Frames past the third have no keys at all, yet each one kept must still yield an image.
    for (int i = 0; i < sheet.getNumFrames(); ++i)
    {
        SxRef<SxImageRgbaBytes> copy (sheet.frameImage (i));
        ASSERT_NE (copy, nullptr) << i;
    }

    // Empty text, text that is not XML, a negative count and a count given through an entity all
    // end with no frames. The entity's text is not a number, so the count is no use whether or not
    // it is expanded.
    for (const char* text : { "", "not xml at all", "<plist><dict><key>count</key><string>-3</string></dict></plist>",
                              "<!DOCTYPE plist [<!ENTITY a \"aaaa\">]><plist><dict><key>count</key><string>&a;</string></dict></plist>" })
    {
        SpriteSheet s;
        s.loadAtlas (blank (8, 8), text, 1.0f);
        EXPECT_EQ (s.getNumFrames(), 0) << text;
        EXPECT_TRUE (s.isImageConverted()) << "the picture is kept and converted";
    }
}

TEST (SpriteSheet, BorrowedPictureSurvivesInItsOwnByteOrder)
{
    SxRef<SxImageRgbaBytes> picture (blank (4, 4));
    picture->fill (PackedArgb::fromArgb (255, 20, 30, 40));
    {
        SpriteSheet sheet;
        // Set before loading, so that the sheet treats the picture as borrowed from the start.
        sheet.setOwnsImage (false);
        sheet.loadAtlas (picture.get(), plist ({ { "count", "1" }, { "1_width", "4" }, { "1_height", "4" } }), 1.0f);
        // The conversion happens in the caller's own picture, so its pixels are in RGBA order
        // while the sheet lives. The average colour is still reported as ARGB.
        EXPECT_EQ (picture->getPixel (0, 0), PackedArgb::toRgbaOrder (PackedArgb::fromArgb (255, 20, 30, 40)));
        EXPECT_EQ (sheet.frame (0).averageColour, PackedArgb::fromArgb (255, 20, 30, 40));
    }
    // The sheet's end must drop its own reference and undo its conversion, leaving the test as
    // sole holder of the original pixels.
    EXPECT_EQ (picture->getReferenceCount(), 1);
    EXPECT_EQ (picture->getPixel (3, 3), PackedArgb::fromArgb (255, 20, 30, 40));

    // A borrowed picture the atlas never converted is not "converted back".
    {
        SpriteSheet sheet;
        sheet.setOwnsImage (false);
        // Passing false leaves the bytes in ARGB order. If the sheet still converted on its way
        // out, the pixel check after this block would find the wrong order.
        sheet.setImage (picture.get(), false);
        SpriteFrame f;
        f.x1 = 3;
        f.y1 = 3;
        sheet.addFrame (f, 0);
        EXPECT_EQ (sheet.frame (0).averageColour, PackedArgb::fromArgb (255, 20, 30, 40));
    }
    EXPECT_EQ (picture->getPixel (3, 3), PackedArgb::fromArgb (255, 20, 30, 40));
}

TEST (SpriteSheet, FramesAddedTogetherEqualFramesAddedOneByOne)
{
    // A 1024 x 512 picture of varied colours and alphas, cut into 200 frames (some
    // overlapping, some reaching past the edge): enough pixels for several threads.
    const int w = 1024, h = 512;
    SxRef<SxImageRgbaBytes> picture = sxAdopt (blank (w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture->setPixel (PackedArgb::fromArgb ((std::uint8_t) ((x * 7 + y * 3) % 256), (std::uint8_t) (x ^ y),
                                                     (std::uint8_t) (x * y), (std::uint8_t) (x + 2 * y)), x, y);
    std::vector<SpriteFrame> list;
    for (int i = 0; i < 200; ++i)
    {
        SpriteFrame f;
        // The steps 37 and 53 scatter the frames over the picture. Frame 27 starts at x = 999 and
        // is given x1 = 999 + 20 + 27 = 1046, past the last column 1023, so clipping is compared
        // too.
        f.x0 = (float) ((i * 37) % w);
        f.y0 = (float) ((i * 53) % h);
        f.x1 = f.x0 + (float) (20 + i % 90);
        f.y1 = f.y0 + (float) (10 + i % 70);
        list.push_back (f);
    }

    SpriteSheet oneByOne, together;
    for (auto* sheet : { &oneByOne, &together })
    {
        // Both sheets borrow one picture and leave its byte order alone, so neither changes what
        // the other reads.
        sheet->setOwnsImage (false);
        sheet->setImage (picture.get(), false);
    }
    // The first frame goes in singly on both sides. The batch then starts on a sheet that already
    // has a frame, and its indices and vertices must carry on from there and not from zero.
    oneByOne.addFrame (list[0], 0);
    together.addFrame (list[0], 0);
    for (size_t i = 1; i < list.size(); ++i)
        oneByOne.addFrame (list[i], (int) i);
    together.addFrames (std::vector<SpriteFrame> (list.begin() + 1, list.end()));

    ASSERT_EQ (together.getNumFrames(), oneByOne.getNumFrames());
    for (int i = 0; i < oneByOne.getNumFrames(); ++i)
    {
        const auto& a = oneByOne.frame (i);
        const auto& b = together.frame (i);
        EXPECT_EQ (b.firstIndex, a.firstIndex) << i;
        EXPECT_EQ (b.averageColour, a.averageColour) << i;
        // Compared exactly, without tolerance: sharing the work between threads must not change
        // even the last bit.
        EXPECT_EQ (b.labColour.L, a.labColour.L) << i;
        EXPECT_EQ (b.labColour.a, a.labColour.a) << i;
        EXPECT_EQ (b.labColour.b, a.labColour.b) << i;
        expectFrame (b, a.x0, a.y0, a.x1, a.y1);
    }
    ASSERT_EQ (together.getVertices().size(), oneByOne.getVertices().size());
    // Comparing bytes is stricter than comparing floats, since 0 and -0 differ here.
    for (size_t i = 0; i < oneByOne.getVertices().size(); ++i)
        EXPECT_EQ (std::memcmp (&together.getVertices()[i], &oneByOne.getVertices()[i], sizeof (SpriteVertex)), 0) << i;
    EXPECT_EQ (together.getIndices(), oneByOne.getIndices());
    // Guards against a hollow pass in which both sheets report zero for their colours.
    EXPECT_NE (oneByOne.frame (100).averageColour, 0u);
}

// Atlases built again and again (an effect builds its own for every render) must
// each get the colours of the picture they hold now: the same picture again gives
// the same colours, and a picture changed in one frame's pixels, in byte order or
// in its frames gives that frame's colours worked out afresh.
TEST (SpriteSheet, RebuiltAtlasesTakeTheColoursOfThePictureTheyHoldNow)
{
    const int w = 512, h = 256;
    // The argument changes red in the top left 64 x 64 pixels alone, which is the whole of frame 0
    // at full width. The other seven frames keep their pixels from case to case.
    const auto makePicture = [w, h] (std::uint8_t redOfFirstFrame)
    {
        SxRef<SxImageRgbaBytes> picture = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture->setPixel (PackedArgb::fromArgb (255, x < 64 && y < 64 ? redOfFirstFrame : (std::uint8_t) (x ^ y),
                                                         (std::uint8_t) (x + y), (std::uint8_t) (3 * x)), x, y);
        return picture;
    };
    // Eight frames of 64 pixels span the 512 columns of the top 64 rows. Narrowing the first to 32
    // gives it x1 = 31 and leaves the others where they were.
    const auto frameList = [] (int firstWidth)
    {
        std::vector<SpriteFrame> list;
        for (int i = 0; i < 8; ++i)
        {
            SpriteFrame f;
            f.x0 = (float) (i * 64);
            f.x1 = f.x0 + (float) (i == 0 ? firstWidth : 64) - 1.0f;
            f.y1 = 63.0f;
            list.push_back (f);
        }
        return list;
    };
    // Worked out one frame at a time (never looked up) for comparison.
    const auto expected = [] (SxImageRgbaBytes* picture, bool convert, const SpriteFrame& f)
    {
        SpriteSheet sheet;
        sheet.setOwnsImage (false);
        sheet.setImage (picture, convert);
        sheet.addFrame (f, 0);
        const auto colour = sheet.frame (0).averageColour;
        // The sheet lets go of the picture before its byte order is put back, so the next call
        // starts again from ARGB pixels.
        sheet.setImage (nullptr, false);
        if (convert)
            picture->toArgbByteOrder();
        return colour;
    };
    struct Case { const char* what; std::uint8_t red; bool convert; int firstWidth; };
    // The order of the rows is part of the test. The second repeats the first, the next three each
    // change one thing from the row before, and the last returns to the first after all three have
    // changed. Colours kept from an earlier row by mistake would show up as a mismatch.
    const Case cases[] = { { "first build", 10, false, 64 }, { "same again", 10, false, 64 },
                           { "one frame's pixels changed", 250, false, 64 }, { "byte order changed", 250, true, 64 },
                           { "first frame narrower", 250, true, 32 }, { "back to the first", 10, false, 64 } };
    for (const auto& c : cases)
    {
        // Picture and sheet are new in each round, so anything remembered between rounds must be
        // held outside them.
        auto picture = makePicture (c.red);
        const auto list = frameList (c.firstWidth);
        SpriteSheet sheet;
        sheet.setOwnsImage (false);
        sheet.setImage (picture.get(), c.convert);
        sheet.addFrames (list);
        ASSERT_EQ (sheet.getNumFrames(), (int) list.size()) << c.what;
        // Copied out while the sheet still holds the picture, because the comparison below needs
        // the picture back in ARGB order.
        std::vector<std::uint32_t> colours;
        for (int i = 0; i < sheet.getNumFrames(); ++i)
            colours.push_back (sheet.frame (i).averageColour);
        sheet.setImage (nullptr, false);
        if (c.convert)
            picture->toArgbByteOrder();
        for (int i = 0; i < (int) list.size(); ++i)
            EXPECT_EQ (colours[(size_t) i], expected (picture.get(), c.convert, list[(size_t) i])) << c.what << ", frame " << i;
    }
}

TEST (SpriteSheetListSizes, EqualiseToTheLargestPicture)
{
    // 512 x 512 and 1024 x 256 scaled down by 8: both become 128 x 64.
    const auto frameList = plist ({ { "count", "1" }, { "1_x", "4" }, { "1_y", "4" }, { "1_width", "8" }, { "1_height", "8" } });
    SpriteSheet a, b;
    a.loadAtlas (blank (64, 64), frameList, 1.0f);
    b.loadAtlas (blank (128, 32), frameList, 1.0f);

    SpriteSheetList list;
    list.add (&a);
    list.add (&b);
    // The common size takes the larger of each dimension separately: 64 x 64 and 128 x 32 give 128
    // x 64, a size neither sheet had.
    list.equalizeSheetSizes();
    EXPECT_TRUE (list.sizesEqualised);
    for (auto* s : { &a, &b })
    {
        EXPECT_EQ (s->getImage()->width, 128);
        EXPECT_EQ (s->getImage()->height, 64);
    }
    // Inclusive edges are multiplied as they stand. The frame runs from 4 to 11, so the doubled
    // axis runs from 8 to 22, not 23.
    expectFrame (a.frame (0), 8, 4, 22, 11);   // x doubled
    expectFrame (b.frame (0), 4, 8, 11, 22);   // y doubled

    SpriteSheetList empty;
    empty.equalizeSheetSizes();
    EXPECT_TRUE (empty.sizesEqualised);
}

namespace
{
    struct SpriteDrawTest : GlTest {};

    struct CountingHooks : SpriteDabHooks
    {
        int before = 0, after = 0;
        void beforeDab (Sprite&, const SpriteUniformTable&) override { ++before; }
        void afterDab (Sprite&, const SpriteUniformTable&) override { ++after; }
    };

    const char* dabVertex =
        "attribute vec2 a_pos;\n"
        "attribute vec2 a_tc;\n"
        "uniform mat4 u_model_matrix;\n"
        "uniform mat4 u_projection;\n"
        "varying vec2 v_tc;\n"
        "void main() { v_tc = a_tc; gl_Position = u_projection * u_model_matrix * vec4(a_pos, 0.0, 1.0); }\n";

    // Texel, colour and opacity are multiplied, so a white texel at full opacity shows the dab's
    // first colour unchanged.
    const char* dabFragment =
        "precision highp float;\n"
        "uniform sampler2D u_sheet;\n"
        "uniform vec4 u_color;\n"
        "uniform float u_opacity;\n"
        "varying vec2 v_tc;\n"
        "void main() { gl_FragColor = texture2D(u_sheet, v_tc) * u_color * u_opacity; }\n";
}

TEST_F (SpriteDrawTest, DabsLandAtImagePixelsFromTheirSheet)
{
    const int W = 16, H = 12;

    // A 2 x 1 atlas: left frame white, right frame transparent.
    SxImageRgbaBytes* picture = blank (2, 1);
    // The list below names just this white pixel as a frame. Its x0 and x1 are both 0, so all four
    // corners of the quad share one texture coordinate.
    picture->setPixel (PackedArgb::fromArgb (255, 255, 255, 255), 0, 0);
    SpriteSheet sheet;
    sheet.loadAtlas (picture, plist ({ { "count", "1" }, { "1_x", "0" }, { "1_width", "1" }, { "1_height", "1" } }), 1.0f);
    SpriteSheetList sheets;
    sheets.add (&sheet);
    sheets.uploadTextures (true);
    ASSERT_EQ (sheets.getTextures().size(), 1u);
    EXPECT_EQ (sheet.textureId, sheets.getTextures()[0]);

    GLProgram program (dabVertex, dabFragment);
    program.addAttribute ("a_pos");
    program.addAttribute ("a_tc");
    ASSERT_TRUE (program.link());
    program.use();

    SpriteUniformTable table;
    // Keys the shaders lack, such as u_pos, are stored as -1, a location that OpenGL silently
    // ignores when a uniform is set.
    for (const char* key : { "u_opacity", "u_color", "u_color2", "u_color3", "u_options", "u_model_matrix", "u_pos" })
        table.set (key, program.uniformIndex (key));
    table.set ("a_pos", program.attributeIndex ("a_pos"));
    table.set ("a_tc", program.attributeIndex ("a_tc"));
    EXPECT_EQ (table.get ("u_color2"), -1) << "a uniform the program lacks is -1";

    Matrix4 projection;
    // Row 0 of the image maps to the bottom row of the framebuffer, which is also the first row
    // glReadPixels returns. The pixels can therefore be compared without a flip.
    mat4Orthographic (&projection, 0, (float) W, 0, (float) H, -1, 1);
    glUniformMatrix4fv (program.uniformIndex ("u_projection"), 1, GL_FALSE, projection.m);
    // The sampler reads texture unit 4, so the sheet list has to bind its texture there for the
    // dab to appear.
    glUniform1i (program.uniformIndex ("u_sheet"), 4);

    GLuint fb = 0, target = 0;
    glGenFramebuffers (1, &fb);
    glGenTextures (1, &target);
    glBindTexture (GL_TEXTURE_2D, target);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer (GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glViewport (0, 0, W, H);
    // The target texture was created without data, so its contents are undefined until this clear.
    glClearColor (0, 0, 0, 0);
    glClear (GL_COLOR_BUFFER_BIT);

    Sprite dab;
    dab.setPosition (5, 4);
    dab.setSize (4, 3);
    dab.colour1 = PackedArgb::fromArgb (255, 255, 0, 0);  // red
    dab.setSheetFrame (sheet, 0);
    CountingHooks hooks;
    dab.draw (&hooks, &sheets, table, { -2, -1 });        // drawn at (3, 3) in the tile
    // An identical second dab leaves the same pixels but runs the hooks again. It must find its
    // sheet already bound.
    dab.draw (&hooks, &sheets, table, { -2, -1 });
    EXPECT_EQ (hooks.before, 2);
    EXPECT_EQ (hooks.after, 2);
    EXPECT_EQ (sheets.getBindCount(), 1) << "the bound sheet is not bound again";

    // Each row is 16 * 4 = 64 bytes, a multiple of the default pack alignment, so the rows follow
    // each other without padding.
    std::vector<uint32_t> pixels ((size_t) W * H);
    glReadPixels (0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            // The position is the dab's corner, not its centre: 5 - 2 = 3 and 4 - 1 = 3, with size
            // 4 x 3, cover columns 3 to 6 and rows 3 to 5.
            const bool covered = x >= 3 && x < 7 && y >= 3 && y < 6;
            const uint32_t px = pixels[(size_t) (y * W + x)];
            ASSERT_EQ (px, covered ? 0xff0000ffu : 0u) << x << "," << y;  // R, G, B, A bytes: opaque red
        }

    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers (1, &fb);
    glDeleteTextures (1, &target);

    // Without recreation the names go back to the atlases; deleting forgets them.
    sheet.textureId = 0;
    // Passing false keeps the existing texture and just writes its name back into the sheet, whose
    // copy was cleared above.
    sheets.uploadTextures (false);
    EXPECT_EQ (sheet.textureId, sheets.getTextures()[0]);
    sheets.deleteTextures();
    EXPECT_TRUE (sheets.getTextures().empty());
    EXPECT_EQ (sheets.getBoundSheet(), -1);
}

// The part is left, top, right, bottom as fractions of the quad, which spans 31 texels from first
// to last column. Each side reaches 1.5 texels from a drawn texel's centre, so texel t covers t -
// 1 to t + 2. In the first case, columns 40 to 49 are 8 to 17 within frame 1 and give 7/31 to
// 19/31. Results outside the quad are cut to 0 or 1, as for the texel at the corner.
TEST (SpriteSheet, DrawnPartCoversEveryTexelAFilteredFetchCanBlendIn)
{
    // A 64 x 32 picture in two 32 x 32 frames side by side. A fetch at texel coordinate u
    // blends the texels whose centres lie within one texel of u; the part keeps half a
    // texel more on each side.
    const struct { const char* what; int frame; std::vector<std::pair<int, int>> texels; std::array<float, 4> part; } cases[] = {
        { "a block inside frame 1", 1, { { 40, 5 }, { 49, 20 } },
          { 7.0f / 31.0f, 4.0f / 31.0f, 19.0f / 31.0f, 22.0f / 31.0f } },
        { "one texel at frame 0's corner", 0, { { 0, 0 } }, { 0.0f, 0.0f, 2.0f / 31.0f, 2.0f / 31.0f } },
        { "frame 0's last column, fetched from frame 1's edge", 1, { { 31, 10 } },
          { 0.0f, 9.0f / 31.0f, 1.0f / 31.0f, 12.0f / 31.0f } },
        { "nothing drawn: the whole quad", 0, {}, { 0.0f, 0.0f, 1.0f, 1.0f } },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes* picture = blank (64, 32);
        // With the rest at zero, the listed texels alone count as drawn. One non-zero byte is
        // enough, even at the value 1.
        picture->fill (0);
        for (const auto& [x, y] : c.texels)
            picture->pixels[y * 64 + x] = 0x01000000u;   // one byte of the four
        SpriteSheet sheet;
        sheet.setImage (picture, false);
        // Ownership passes to the sheet, so the test does not release the picture itself.
        sheet.setOwnsImage (true);
        for (int i = 0; i < 2; ++i)
        {
            SpriteFrame f;
            f.x0 = (float) (32 * i); f.y0 = 0.0f; f.x1 = (float) (32 * i + 31); f.y1 = 31.0f;
            sheet.addFrame (f, i);
        }
        Sprite dab;
        dab.setSheetFrame (sheet, c.frame);
        std::array<float, 4> part {};
        ASSERT_TRUE (sheet.drawnPartOf (dab, part)) << c.what;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR (part[(size_t) k], c.part[(size_t) k], 1.0e-6f) << c.what << ", side " << k;

        // Only the frame laid on the quad upright, as setFrameTexCoords lays it.
        Sprite mirrored = dab;
        // Swapping the u of the first two corners breaks the upright layout. A part measured for
        // the upright frame would then not match what the quad shows, so the call must refuse.
        std::swap (mirrored.texCoords[0], mirrored.texCoords[2]);
        EXPECT_FALSE (sheet.drawnPartOf (mirrored, part)) << c.what;
        Sprite elsewhere = dab;
        // The sheet has frames 0 and 1, so index 5 names none, although the texture coordinates
        // are still those of a real frame.
        elsewhere.frameIndex = 5;
        EXPECT_FALSE (sheet.drawnPartOf (elsewhere, part)) << c.what;
    }
}
