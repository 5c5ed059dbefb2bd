// The program's content bundle as the build draws it, read through the real
// bundle reader and the real atlas loader; and the drawing library itself.

#include "tests/support/BuildPaths.h"
#include "content/BrushSheetDrawing.h"
#include "content/ContentCatalogue.h"
#include "content/ContentImageEncoding.h"
#include "content/TextureDrawing.h"

#include "core/formats/ContentBundle.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "gpu/SpriteSheet.h"
#include "platform/AppEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#ifndef VELMORIA_TEST_CONTENT_BUNDLE
 #error "the build passes the generated bundle's path"
#endif

namespace
{
    /** Serves the bundle the build drew as the program's content bundle. */
    class BuiltBundle : public AppEnvironmentDelegate
    {
    public:
        // Each call opens a new stream on the bundle file, owned by the caller, so that one
        // reader's position doesn't disturb another's.
        std::unique_ptr<juce::InputStream> openContentBundleStream() const override
        {
            return std::make_unique<juce::FileInputStream> (juce::File (VELMORIA_TEST_CONTENT_BUNDLE));
        }
    };

    // The bundle is installed once per test suite and not once per test. The two parameterised
    // fixtures below derive from this one, so their suites run the same set-up and tear-down.
    class GeneratedBundle : public ::testing::Test
    {
    protected:
        // The delegate has to be in place before the index is loaded, or the index would not come
        // from the generated bundle.
        static void SetUpTestSuite()
        {
            AppEnvironment::setDelegate (&delegate());
            ContentBundle::loadBundleIndex();
        }

        // Takes the delegate away and loads the index again, so that suites running later in the
        // same process don't go on reading the generated bundle.
        static void TearDownTestSuite()
        {
            AppEnvironment::setDelegate (nullptr);
            ContentBundle::loadBundleIndex();
        }

        // A function-local static outlives every suite, so the pointer handed to AppEnvironment
        // stays valid for as long as it is installed.
        static BuiltBundle& delegate()
        {
            static BuiltBundle d;
            return d;
        }
    };

    /** Mean absolute step across the wrap-around seam versus inside the picture, for rows
        (across) or columns (down). A tiling texture has seam steps like its inner steps. */
    void seamAndInnerSteps (const SxImageAlphaByte& t, bool across, double& seam, double& inner)
    {
        const int w = t.width, h = t.height;
        double seamSum = 0, innerSum = 0;
        long seamCount = 0, innerCount = 0;
        // The outer index a picks a row (across) or a column (down), and i walks along it. Each
        // line gives one seam step and n - 1 inner steps.
        for (int a = 0; a < (across ? h : w); ++a)
        {
            // Pixels lie row after row: along a row the index is a * w + i, down a column it is i
            // * w + a.
            auto at = [&] (int i) { return across ? (int) t.pixels[a * w + i] : (int) t.pixels[i * w + a]; };
            const int n = across ? w : h;
            // When the picture repeats, the last pixel of a line lies next to the first. A row of
            // 10, 12, 14, 12 has the seam step |10 - 12| = 2 and the inner steps 2, 2 and 2, so
            // both means are 2.
            seamSum += std::abs (at (0) - at (n - 1));
            ++seamCount;
            for (int i = 1; i < n; ++i, ++innerCount)
                innerSum += std::abs (at (i) - at (i - 1));
        }
        seam = seamSum / (double) seamCount;
        // A picture only one pixel long in this direction has no inner steps; dividing by at least
        // 1 then gives 0 and not a division by zero.
        inner = innerSum / (double) std::max (1L, innerCount);
    }

    // Tells only whether the entry is in the index; nothing is decoded, and an entry of no bytes
    // counts as present.
    bool alwaysLoadedEntry (const juce::String& group, const juce::String& name)
    {
        return ContentBundle::readBundleEntry (group, name).has_value();
    }
}

//==============================================================================
// Every name the program asks for, as the loading code spells it.
TEST_F (GeneratedBundle, HoldsEveryGroupAndEntryTheProgramLoads)
{
    struct Wanted { const char* group; const char* name; };
    // The spelling has to follow the loading code to the letter, as with the lower-case "_atlas"
    // of Abstract_01. Brushes_02_Small has pictures but no atlas names here, because a small sheet
    // is loaded with the atlas of its full-size group.
    static const Wanted wanted[] = {
        { "Brushes_02", "Brushes_05" }, { "Brushes_02", "Brushes_05_Atlas" }, { "Brushes_02", "Brushes_06" }, { "Brushes_02", "Brushes_06_Atlas" },
        { "Brushes_02", "Brushes_Design" }, { "Brushes_02", "Brushes_Design_Atlas" },
        { "Brushes_02", "Velmo_Brush_New_Style_1" }, { "Brushes_02", "Velmo_Brush_New_Style_1_Atlas" },
        { "Brushes_02", "Velmo_Brush_New_Style_2" }, { "Brushes_02", "Velmo_Brush_New_Style_2_Atlas" },
        { "Brushes_02", "Velmo_Brush_New_Style_Design" }, { "Brushes_02", "Velmo_Brush_New_Style_Design_Atlas" },
        { "Brushes_02", "Velmo_Brush_Ver_2_1" }, { "Brushes_02", "Velmo_Brush_Ver_2_1_Atlas" },
        { "Brushes_02", "Velmo_Brush_Ver_2_2" }, { "Brushes_02", "Velmo_Brush_Ver_2_2_Atlas" },
        { "Brushes_02", "Velmo_Brush_Ver_2_Impression" }, { "Brushes_02", "Velmo_Brush_Ver_2_Impression_Atlas" },
        { "Brushes_02", "Velmo_Brush_Ver_2_Impression_2" }, { "Brushes_02", "Velmo_Brush_Ver_2_Impression_2_Atlas" },
        { "Brushes_02", "Brushes_Depth" }, { "Brushes_02", "Brushes_Depth_Atlas" },
        { "Brushes_02_Small", "Brushes_05" }, { "Brushes_02_Small", "Brushes_06" }, { "Brushes_02_Small", "Brushes_Design" },
        { "Brushes_02_Small", "Velmo_Brush_New_Style_1" }, { "Brushes_02_Small", "Velmo_Brush_New_Style_2" },
        { "Brushes_02_Small", "Velmo_Brush_New_Style_Design" }, { "Brushes_02_Small", "Velmo_Brush_Ver_2_1" },
        { "Brushes_02_Small", "Velmo_Brush_Ver_2_2" }, { "Brushes_02_Small", "Velmo_Brush_Ver_2_Impression" },
        { "Brushes_02_Small", "Velmo_Brush_Ver_2_Impression_2" }, { "Brushes_02_Small", "Brushes_Depth" },
        { "Brushes_Abstract", "Abstract_01" }, { "Brushes_Abstract", "Abstract_01_atlas" },
        { "Velmoria_2_Brush_1", "Velmoria_2_Brush_1" }, { "Velmoria_2_Brush_1", "Velmoria_2_Brush_1_Atlas" },
        { "Velmoria_2_Brush_1", "Velmoria_2_Brush_2" }, { "Velmoria_2_Brush_1", "Velmoria_2_Brush_2_Atlas" },
        { "Velmoria_2_Brush_1", "Velmoria_2_Brush_3" }, { "Velmoria_2_Brush_1", "Velmoria_2_Brush_3_Atlas" },
        { "Velmoria_2_Brush_1", "Velmo_2_Brush_1" },
        { "Velmoria_2_Brushes", "MultiColor-1" }, { "Velmoria_2_Brushes", "MultiColor-1_Atlas" }, { "Velmoria_2_Brushes", "MultiColor-1_n" },
        { "Velmoria_2_Brushes", "PaletteKnife-1" }, { "Velmoria_2_Brushes", "PaletteKnife-1_Atlas" }, { "Velmoria_2_Brushes", "PaletteKnife-1_n" },
        { "Velmoria_2_Brushes", "PaletteKnife-2" }, { "Velmoria_2_Brushes", "PaletteKnife-2_Atlas" }, { "Velmoria_2_Brushes", "PaletteKnife-2_n" },
        { "Velmoria_2_Brushes", "Flat-1" }, { "Velmoria_2_Brushes", "Flat-1_Atlas" }, { "Velmoria_2_Brushes", "Flat-1_n" },
        { "Velmoria_2_Brushes", "PetalStroke-1" }, { "Velmoria_2_Brushes", "PetalStroke-1_Atlas" }, { "Velmoria_2_Brushes", "PetalStroke-1_n" },
        { "Velmoria_2_Brushes", "CircularDabs-1" }, { "Velmoria_2_Brushes", "CircularDabs-1_Atlas" }, { "Velmoria_2_Brushes", "CircularDabs-1_n" },
        { "Velmoria_2_Brushes", "Velmoria_2_Palette_Detail" }, { "Velmoria_2_Brushes", "Velmoria_2_Palette_Detail_Atlas" },
        { "Velmoria_2_Brushes", "Velmo_2_Palette_Detail" }, { "Velmoria_2_Brushes", "Velmo_2_Palette_Detail_Atlas" },
        { "Pointillism_Brushes", "Pointillism-1" }, { "Pointillism_Brushes", "Pointillism-1_Atlas" }, { "Pointillism_Brushes", "Pointillism-1_n" },
        { "Pointillism_Brushes", "Pointillism-2" }, { "Pointillism_Brushes", "Pointillism-2_Atlas" }, { "Pointillism_Brushes", "Pointillism-2_n" },
        { "Pointillism_Brushes", "Pointillism-3" }, { "Pointillism_Brushes", "Pointillism-3_Atlas" }, { "Pointillism_Brushes", "Pointillism-3_n" },
        { "Canvas", "Canvas_Large_t" }, { "Canvas", "Canvas_Medium_t" }, { "Canvas", "Canvas_AI_2_t" }, { "Canvas", "Canvas_AI_3_t" },
        { "Canvas", "Canvas_AI_4_t" }, { "Canvas", "Canvas_AI_5_t" }, { "Canvas", "Canvas_AI_6_t" }, { "Canvas", "Synthetic_t_small" },
        { "Generic_Shared_Content", "Canvas_AI_1_t" }, { "Generic_Shared_Content", "Canvas_AI_3_t" }, { "Generic_Shared_Content", "Canvas_AI_5_t" },
        { "Generic_Shared_Content", "Canvas_AI_6_t" }, { "Generic_Shared_Content", "Canvas_AI_7_t" }, { "Generic_Shared_Content", "Canvas_AI_9_t" },
        { "Generic_Shared_Content", "Newsprint_t" }, { "Generic_Shared_Content", "GrainF_t" }, { "Generic_Shared_Content", "Fibers" },
        { "Generic_Shared_Content", "Gouche1" }, { "Generic_Shared_Content", "Gouche4" },
        { "Generic_Shared_Content", "Realism-1" }, { "Generic_Shared_Content", "Realism-4" },
        { "Oil_Effect_General", "Canvas" },
        { "Artistic_Overlay", "Artistic_01" }, { "Thumbnail_Artistic_Overlay", "Artistic_01" },
        { "ScrapbookPapers", "sketch00" }, { "ScrapbookPapers", "sketch01" },
    };
    // EXPECT goes on after a failure, so one run names all the missing entries.
    for (const auto& w : wanted)
        EXPECT_TRUE (alwaysLoadedEntry (w.group, w.name)) << w.group << " / " << w.name;

    // No single names are asked of these groups here; it is enough that each of them has something
    // to choose from.
    for (const char* group : { "Abrasion", "Brush_Fades", "Brush_Fades_2", "Brush_Fades_3", "Canvas_Fades", "Artistic_Overlay",
                               "Thumbnail_Artistic_Overlay", "Thumbnail_BrushStrokes", "ScrapbookPapers", "Thumbnail_ScrapbookPapers" })
        EXPECT_GT (ContentBundle::countBundleImages (group), 0) << group;
}

TEST_F (GeneratedBundle, IndexMatchesTheCatalogueEntryForEntry)
{
    // Version 1 is one of the versions whose entries are stored scrambled, so the tests here also
    // go through the unscrambling.
    EXPECT_EQ (ContentBundle::getBinaryFileVersion(), 1);
    // With true the list holds stored names, so an entry whose folder or extension differs from
    // the catalogue fails as well as one that is absent.
    for (const auto& e : ContentCatalogue::entries())
        EXPECT_TRUE (ContentBundle::listBundleImageNames (e.group, true).contains (e.storedName)) << e.storedName;
}

TEST_F (GeneratedBundle, ListsTheProgramPicksFromLineUp)
{
    // Thumbnails stand for the entries of their full-size group, in the same order.
    EXPECT_EQ (ContentBundle::listBundleImageNames ("Artistic_Overlay", false),
               ContentBundle::listBundleImageNames ("Thumbnail_Artistic_Overlay", false));
    EXPECT_EQ (ContentBundle::listBundleImageNames ("ScrapbookPapers", false),
               ContentBundle::listBundleImageNames ("Thumbnail_ScrapbookPapers", false));
    // Indexing a StringArray past its end gives an empty string, so an empty group fails the
    // comparison and does not crash.
    EXPECT_EQ (ContentBundle::listBundleImageNames ("Artistic_Overlay", false)[0], "Artistic_01");

    // One brush-style thumbnail per style of the painting effects' table.
    EXPECT_EQ (ContentBundle::countBundleImages ("Thumbnail_BrushStrokes"), 11);

    // The fade atlas is built from 16 cells chosen among each fade group's entries.
    for (const char* group : { "Brush_Fades", "Brush_Fades_2", "Brush_Fades_3", "Canvas_Fades" })
        EXPECT_GE (ContentBundle::countBundleImages (group), 16) << group;
}

// The relief of the painting effects lays the depth sheet's frames over the brush
// style's picture: every style's sheet has the depth sheet's frames, or the relief
// cuts its marks short in straight lines and takes in pieces of their neighbours.
TEST_F (GeneratedBundle, EveryBrushStyleSheetHasTheDepthSheetsFrames)
{
    // A missing atlas gives an empty string, which then fails the comparison under the name of its
    // style.
    const auto atlas = [] (const juce::String& name)
    {
        const auto bytes = ContentBundle::readBundleEntry ("Brushes_02", name + "_Atlas");
        return bytes.has_value() ? bytes->toString() : juce::String();
    };
    const juce::String depth = atlas ("Brushes_Depth");
    // Without this stop, a missing depth atlas could be compared with missing style atlases, and
    // empty text would equal empty text.
    ASSERT_TRUE (depth.contains ("Brushes_Depth_32"));
    // The expected text is the depth atlas with only the frame names changed, such as
    // Brushes_Depth_32 to Brushes_05_32. All the rest must be equal character for character, so a
    // frame moved or resized by one pixel in one sheet fails.
    for (const char* style : { "Brushes_05", "Brushes_06", "Brushes_Design", "Velmo_Brush_New_Style_1", "Velmo_Brush_New_Style_2",
                               "Velmo_Brush_New_Style_Design", "Velmo_Brush_Ver_2_1", "Velmo_Brush_Ver_2_2",
                               "Velmo_Brush_Ver_2_Impression", "Velmo_Brush_Ver_2_Impression_2" })
        EXPECT_EQ (atlas (style), depth.replace ("Brushes_Depth_", juce::String (style) + "_")) << style;
}

//==============================================================================
// Brush sheets through the atlas loader, one case per sheet.
class GeneratedSheet : public GeneratedBundle, public ::testing::WithParamInterface<int> {};

// The parameter is an index into the catalogue's sheets. A sheet is loaded under each of its names
// first; its normals, small copy and depth sheet are then checked where the definition has them.
TEST_P (GeneratedSheet, LoadsAsAnAtlasWithFramesOfPaintAndMatchingNormals)
{
    const auto& def = ContentCatalogue::sheets()[(size_t) GetParam()];
    const auto& spec = def.spec;
    // One frame for each whole cell: a sheet of 256 x 128 with cells of 128 x 64 has 2 * 2 = 4.
    // The integer divisions leave out a cell that is cut off at the edge.
    const int expectedFrames = (spec.width / spec.cellWidth) * (spec.height / spec.cellHeight);

    // An alias is stored as a picture and an atlas of its own, so each name has to load by itself
    // with the same size and number of frames.
    juce::StringArray names { spec.name };
    names.addArray (def.aliases);
    for (const auto& name : names)
    {
        SCOPED_TRACE (name.toStdString());
        SpriteSheet sheet;
        // Picture group and name come first, then atlas group and name, then the scale applied to
        // the frames. ASSERT, because the image and the frames are used right after.
        ASSERT_TRUE (sheet.loadAtlasFromBundle (def.group, name, def.group, name + def.atlasSuffix, 1.0f));
        ASSERT_NE (sheet.getImage(), nullptr);
        EXPECT_EQ (sheet.getImage()->width, spec.width);
        EXPECT_EQ (sheet.getImage()->height, spec.height);
        ASSERT_EQ (sheet.getNumFrames(), expectedFrames);

        for (int i = 0; i < sheet.getNumFrames(); ++i)
        {
            const auto& f = sheet.frame (i);
            EXPECT_GE (f.x0, 0.0f);
            EXPECT_GE (f.y0, 0.0f);
            // The upper bounds are strict: a frame whose x1 equals the sheet's width already
            // fails, while x0 and y0 may be 0.
            EXPECT_LT (f.x1, (float) spec.width);
            EXPECT_LT (f.y1, (float) spec.height);
            EXPECT_GT (f.x1 - f.x0, 3.0f);
            // Each frame holds a mark of paint: its coverage averages well above nothing.
            EXPECT_GT (PackedArgb::getAlpha (f.averageColour), 40) << "frame " << i;
        }
    }

    // Only the sheet's main name has its normals compared; the aliases are not looked at here.
    if (def.normals)
    {
        const auto colour = sxAdopt (ContentBundle::loadBundleImage (def.group, spec.name));
        const auto normals = sxAdopt (ContentBundle::loadBundleImage (def.group, spec.name + "_n"));
        ASSERT_TRUE (colour != nullptr && normals != nullptr);
        // The sizes must agree before the loop, which reads both pictures at the same coordinates.
        ASSERT_EQ (normals->width, colour->width);
        ASSERT_EQ (normals->height, colour->height);
        long covered = 0, tilted = 0;
        // Every third pixel in both directions, about one in nine, is enough for the shares
        // measured here.
        for (int y = 0; y < colour->height; y += 3)
            for (int x = 0; x < colour->width; x += 3)
            {
                const auto c = colour->getPixel (x, y), n = normals->getPixel (x, y);
                // Strength follows the paint; normals point out of the surface.
                EXPECT_NEAR (PackedArgb::getAlpha (n), PackedArgb::getAlpha (c), 2);
                // Thin paint has had its alpha compared already. Only pixels with an alpha of 200
                // or more take part in the checks of direction and in the share of tilted ones.
                if (PackedArgb::getAlpha (n) < 200)
                    continue;
                ++covered;
                // 128 is the middle of the byte range and stands for zero, so a blue above it
                // points out of the surface.
                EXPECT_GT (PackedArgb::getBlue (n), 128);
                // Red and green hold the sideways lean. A pixel counts as tilted when either is
                // more than 6 away from the middle: 135 counts, 134 does not.
                if (std::abs (PackedArgb::getRed (n) - 128) > 6 || std::abs (PackedArgb::getGreen (n) - 128) > 6)
                    ++tilted;
            }
        // Stops here if no thick paint was sampled, as the share below would divide by zero.
        ASSERT_GT (covered, 0);
        // Relief from the bristles: a good share of the paint is not flat.
        EXPECT_GT ((double) tilted / (double) covered, 0.2);
    }

    if (def.smallGroup.isNotEmpty())
    {
        SpriteSheet small;
        // The picture comes from the small group but the atlas text from the full-size one. The
        // scale of 0.25 brings the frames down to the smaller picture: an edge at 400 lands at
        // 100.
        ASSERT_TRUE (small.loadAtlasFromBundle (def.smallGroup, spec.name, def.group, spec.name + def.atlasSuffix, 0.25f));
        EXPECT_EQ (small.getImage()->width, spec.width / 4);
        EXPECT_EQ (small.getImage()->height, spec.height / 4);
        EXPECT_EQ (small.getNumFrames(), expectedFrames);
        for (int i = 0; i < small.getNumFrames(); ++i)
        {
            // An atlas whose scale was not applied would put the right-hand frames beyond the
            // quarter width and fail here.
            EXPECT_LT (small.frame (i).x1, (float) spec.width / 4.0f);
            // The limit is lower than the 40 asked of the full-size sheet.
            EXPECT_GT (PackedArgb::getAlpha (small.frame (i).averageColour), 30) << "frame " << i;
        }
    }

    if (def.depthName.isNotEmpty())
    {
        // The relief sheet shares the colour sheet's atlas text.
        SpriteSheet depth;
        // Only the picture name changes, so the frames are those of the colour sheet. The width
        // check shows that they fall on a picture of the same width.
        ASSERT_TRUE (depth.loadAtlasFromBundle (def.group, def.depthName, def.group, spec.name + def.atlasSuffix, 1.0f));
        EXPECT_EQ (depth.getImage()->width, spec.width);
        EXPECT_EQ (depth.getNumFrames(), expectedFrames);
    }
}

// Range leaves out its end, so the parameters run from 0 to the number of sheets less one.
INSTANTIATE_TEST_SUITE_P (AllSheets, GeneratedSheet,
                          ::testing::Range (0, (int) ContentCatalogue::sheets().size()),
                          [] (const ::testing::TestParamInfo<int>& info)
                          {
                              // GoogleTest takes only letters, digits and underscores in these
                              // names, so a sheet such as MultiColor-1 becomes MultiColor_1.
                              auto name = ContentCatalogue::sheets()[(size_t) info.param].spec.name.toStdString();
                              std::replace (name.begin(), name.end(), '-', '_');
                              return name;
                          });

//==============================================================================
/** The catalogue's grey textures, one test case each. */
std::vector<CatalogueEntry> greyTextures()
{
    // The entries are copied in catalogue order, so each test parameter stands on its own.
    std::vector<CatalogueEntry> list;
    for (const auto& e : ContentCatalogue::entries())
        if (e.kind == ContentKind::greyTexture)
            list.push_back (e);
    return list;
}

// The parameter is the catalogue entry itself and not an index, so the test reads group, name and
// size directly from it.
class GeneratedTexture : public GeneratedBundle, public ::testing::WithParamInterface<CatalogueEntry> {};

TEST_P (GeneratedTexture, TilesAndSpansTheGreyRange)
{
    const auto& e = GetParam();
    // The alpha image holds one byte per pixel, the average of red, green and blue. For a grey
    // picture that is the grey value unchanged.
    const auto t = sxAdopt (ContentBundle::loadBundleAlphaImage (e.group, e.name));
    ASSERT_NE (t, nullptr);
    EXPECT_EQ (t->width, e.width);
    EXPECT_EQ (t->height, e.height);

    // Both directions are measured, since a texture can join up left to right and still show a
    // line from top to bottom.
    for (bool across : { true, false })
    {
        double seam = 0, inner = 0;
        seamAndInnerSteps (*t, across, seam, inner);
        // The seam may be somewhat rougher than the inside: with a mean inner step of 5 the limit
        // is 5 * 1.6 + 3 = 11. The added 3 keeps an almost flat texture, whose inner steps are
        // near 0, from failing over a difference of one or two levels.
        EXPECT_LT (seam, inner * 1.6 + 3.0) << (across ? "left/right" : "top/bottom") << " seam " << seam << " inner " << inner;
    }

    // The grey values at the 2nd and 98th percentile, counted rather than sorted.
    std::array<size_t, 256> counts {};
    for (size_t i = 0; i < t->getPixelCount(); ++i)
        ++counts[t->pixels[i]];
    // Gives the smallest grey value at which the running count exceeds the rank, which starts from
    // 0. With 10 pixels of value 5 and 90 of value 200, rank 2 gives 5 because 10 > 2, and rank 98
    // gives 200 because 100 > 98.
    const auto valueAt = [&counts] (size_t rank)
    {
        size_t below = 0;
        for (int v = 0; v < 256; ++v)
            if ((below += counts[(size_t) v]) > rank)
                return v;
        // Reached only when the rank is not below the number of pixels; the two ranks used here
        // stay below it for a picture that has pixels.
        return 255;
    };
    // Leaving out a fiftieth of the pixels at either end keeps a few stray black or white dots
    // from passing for a wide range.
    const int low = valueAt (t->getPixelCount() / 50), high = valueAt (t->getPixelCount() * 49 / 50);
    // Wear textures are shaped by percentiles: they need the whole range.
    EXPECT_GT (high - low, e.group == "Abrasion" ? 200 : 60);
}

INSTANTIATE_TEST_SUITE_P (AllTextures, GeneratedTexture, ::testing::ValuesIn (greyTextures()),
                          [] (const ::testing::TestParamInfo<CatalogueEntry>& info)
                          {
                              // The group is part of the test name because one entry name can
                              // occur in several groups, as Canvas_AI_3_t does in Canvas and
                              // Generic_Shared_Content, and GoogleTest does not accept duplicate
                              // names.
                              auto name = (info.param.group + "_" + info.param.name).toStdString();
                              std::replace (name.begin(), name.end(), '-', '_');
                              return name;
                          });

TEST_F (GeneratedBundle, FadesAndPicturesHaveTheirSizesAndLayout)
{
    for (const auto& e : ContentCatalogue::entries())
    {
        // The other kinds of entry, such as the grey textures, are passed over here; those have a
        // test of their own above.
        if (e.kind != ContentKind::colourFade && e.kind != ContentKind::greyFade && e.kind != ContentKind::colourPicture)
            continue;
        // All entries share this one test, so the trace is what tells which of them a failure
        // belongs to.
        SCOPED_TRACE ((e.group + "/" + e.name).toStdString());
        const auto p = sxAdopt (ContentBundle::loadBundleImage (e.group, e.name));
        // ASSERT leaves the whole test, so the entries after the first one that does not decode
        // are not checked in that run.
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->width, e.width);
        EXPECT_EQ (p->height, e.height);

        if (e.kind == ContentKind::colourFade)
        {
            // Red, the colour mix, runs from the first colour at the top to the second at the bottom.
            double top = 0, bottom = 0;
            // The rows measured lie two in from the top and the bottom edge, and each is averaged
            // over the full width, so single pixels may stray as long as the mean stays below 80
            // at the top and above 175 at the bottom. Opacity is checked on the very first row.
            for (int x = 0; x < p->width; ++x)
            {
                top += PackedArgb::getRed (p->getPixel (x, 2));
                bottom += PackedArgb::getRed (p->getPixel (x, p->height - 3));
                EXPECT_EQ (PackedArgb::getAlpha (p->getPixel (x, 0)), 255);
            }
            EXPECT_LT (top / p->width, 80.0);
            EXPECT_GT (bottom / p->width, 175.0);
        }
    }
}

//==============================================================================
// The drawing library.
TEST (ContentDrawing, SameSpecDrawsTheSameBytesAndFramesStayInTheirCells)
{
    // A small sheet of 256 x 128 with cells of 128 x 64: two columns by two rows, four frames.
    BrushSheetSpec spec;
    spec.name = "Test";
    spec.width = 256;
    spec.height = 128;
    spec.cellWidth = 128;
    spec.cellHeight = 64;
    // The first look keeps its default values. The dab comes third in the list and is looked for
    // in the third frame below.
    StrokeLook round, knife, dab;
    knife.shape = StrokeShape::knife;
    dab.shape = StrokeShape::dab;
    dab.minLength = 1.0f;
    spec.looks = { round, knife, dab };
    spec.seed = 7;

    // Two separate calls must give identical bytes, so all variation in the drawing has to come
    // from the spec and its seed and not from the clock or from state kept between calls.
    const auto a = BrushSheetDrawing::drawSheet (spec), b = BrushSheetDrawing::drawSheet (spec);
    EXPECT_EQ (a.colour.data, b.colour.data);
    ASSERT_EQ (a.frames.size(), 4u);
    for (size_t i = 0; i < a.frames.size(); ++i)
    {
        const auto& f = a.frames[i];
        // Frames are numbered row by row: frame 3 has column 3 % 2 = 1 and row 3 / 2 = 1, so its
        // cell starts at (128, 64).
        const int cellX = (int) (i % 2) * 128, cellY = (int) (i / 2) * 64;
        EXPECT_GE (f.x, cellX + spec.margin);
        // The margin holds on both sides: a frame in the right-hand column lies between 128 +
        // margin and 256 - margin.
        EXPECT_LE (f.x + f.width, cellX + 128 - spec.margin);
        EXPECT_GE (f.y, cellY + spec.margin);
        EXPECT_LE (f.y + f.height, cellY + 64 - spec.margin);
    }
    // The round look's dab frame is square (minLength 1).
    EXPECT_EQ (a.frames[2].width, a.frames[2].height);

    // Nothing is painted in the margins between cells.
    for (int y = 0; y < spec.height; ++y)
        EXPECT_EQ (a.colour.pixel (127, y)[3], 0);

    // Only the seed changes, so this shows that it really reaches the drawing; equal bytes above
    // would also come from a drawing that ignores it.
    spec.seed = 8;
    EXPECT_NE (BrushSheetDrawing::drawSheet (spec).colour.data, a.colour.data);
}

TEST (ContentDrawing, WeaveTilesAndItsPngDecodesToTheSamePixels)
{
    // Small enough to draw quickly; the loops below are written for this size of 128 and have to
    // change along with it.
    WeaveSpec spec;
    spec.size = 128;
    spec.threads = 16;
    const auto weave = TextureDrawing::canvasWeave (spec);
    ASSERT_EQ (weave.width, 128);

    // PNG loses nothing, which is why the pixels can be compared for equality and not within a
    // tolerance.
    const auto png = ContentImageEncoding::pngGrey (weave);
    ASSERT_FALSE (png.isEmpty());
    // false means the stream reads the block in place and does not copy it, so png has to stay
    // alive until the image is loaded.
    juce::MemoryInputStream in (png, false);
    const auto image = juce::ImageFileFormat::loadFrom (in);
    ASSERT_TRUE (image.isValid());
    // The steps of 7 and 5 share no factor with 128, so the samples don't fall in line with a
    // pattern that repeats by powers of two. Red alone is enough for a grey picture.
    for (int y = 0; y < 128; y += 7)
        for (int x = 0; x < 128; x += 5)
            EXPECT_EQ (image.getPixelAt (x, y).getRed(), weave.at (x, y));

    // Across the wrap-around the steps are no larger than inside.
    double seam = 0, inner = 0;
    // Columns 0 and 127 become neighbours when the weave repeats sideways. Each of the 128 rows
    // adds one seam step and 127 inner steps.
    for (int y = 0; y < 128; ++y)
    {
        seam += std::abs ((int) weave.at (0, y) - (int) weave.at (127, y));
        for (int x = 1; x < 128; ++x)
            inner += std::abs ((int) weave.at (x, y) - (int) weave.at (x - 1, y));
    }
    // The sums are divided by their own number of steps, 128 and 127 * 128, before the comparison.
    // The bound is the one used for the stored textures above.
    EXPECT_LT (seam / 128.0, inner / (127.0 * 128.0) * 1.6 + 3.0);
}
