/*
 * Describes the bundled artwork as data: which brush sheets and pictures exist, how they are drawn
 * and under which names they are stored. Small builder functions fill one definition each, and
 * makeSheets and makePictures gather them into two lists that are built on first use and then
 * shared. No picture is drawn while the lists are built; a picture's definition holds a function
 * to be called later with its size and seed. The entry list is derived from these two lists, so a
 * new sheet or picture appears there by itself.
 */
#include "content/ContentCatalogue.h"

#include "content/FunStuffDrawing.h"
#include "content/TipPageDrawing.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The arguments follow the field order of StrokeLook, so a table row reads as bristles,
    // streaks, dry brush, bend, edge roughness, impasto, shortest length and half-width. They are
    // all floats: two swapped values still compile and merely change the mark.
    StrokeLook look (StrokeShape shape, float bristles, float streaks, float dry, float bend,
                     float rough, float impasto, float minLength, float width)
    {
        StrokeLook l;
        l.shape = shape;
        l.bristles = bristles;
        l.streaks = streaks;
        l.dryBrush = dry;
        l.bend = bend;
        l.edgeRough = rough;
        l.impasto = impasto;
        l.minLength = minLength;
        l.width = width;
        return l;
    }

    // Fields not set here keep their defaults, such as a margin of 3, no shared frames and no
    // sliver removal; callers change them on the returned definition.
    SheetDefinition sheet (const juce::String& group, const juce::String& name, int width, int height,
                           int cellWidth, int cellHeight, std::vector<StrokeLook> looks, std::uint32_t seed)
    {
        SheetDefinition d;
        d.group = group;
        d.spec.name = name;
        // Sizes are given lying (stroke length along x); the sheets are drawn upright.
        d.spec.width = height;
        // Width and height trade places for the atlas and the cell together, which keeps the frame
        // count. A lying 1024 x 512 sheet with 256 x 128 cells becomes 512 x 1024 with 128 x 256
        // cells, 4 x 4 = 16 frames either way.
        d.spec.height = width;
        d.spec.cellWidth = cellHeight;
        d.spec.cellHeight = cellWidth;
        d.spec.upright = true;
        d.spec.looks = std::move (looks);
        d.spec.seed = seed;
        return d;
    }

    /** Slivers of paint narrower than about a fourteenth of the marks' thickness are
        left out of the bristle brushes' sheets: laid at a large painting's size (about
        half the sheet's) a lone bristle's tip or a thread of paint at a ragged edge
        became a light scratch a pixel or two wide over dark paint. The dab and knife
        families' sheets keep theirs: opened, their dabs lost their broken texture and a
        small painting read as a blurred photo. */
    void leaveOutSlivers (SheetDefinition& d)
    {
        // The smaller cell side is the marks' thickness whichever way the sheet stands. For cells
        // of 128 x 256 it gives 128 / 14 = 9.14, rounded to 9 pixels. The cell size must be set
        // before this is called.
        d.spec.smallestFragment = (int) std::lround ((float) std::min (d.spec.cellWidth, d.spec.cellHeight) / 14.0f);
    }

    std::vector<SheetDefinition> makeSheets()
    {
        using S = StrokeShape;
        // The order of this list is the order of the sheets' entries, and brushStyleSheets returns
        // positions in it.
        std::vector<SheetDefinition> list;

        // The brush styles of the painting effects: one 1024 x 1024 sheet of 32 frames
        // each, all on the same grid and with the same frames, so that the depth
        // sheet's frames line up with every style's marks (the relief lays its frames
        // over the style's picture: frames of other lengths cut the marks short in
        // straight lines and took in pieces of their neighbours, lit into straight and
        // L-shaped lines over dark paint).
        const juce::String b2 = "Brushes_02";
        // Adds one brush-style sheet. What the styles have in common is set here and nowhere else,
        // so that no single sheet can drift from the others' grid.
        auto style = [&] (const juce::String& name, std::vector<StrokeLook> looks, std::uint32_t seed)
        {
            auto d = sheet (b2, name, 1024, 1024, 256, 128, std::move (looks), seed);
            // Asks for a second, quarter-size copy of the sheet in this group; entries() lists it.
            d.smallGroup = "Brushes_02_Small";
            // The same number for every sheet made here, unlike the drawing seed, which differs
            // from sheet to sheet. Giving one style another frame seed would part its frames from
            // those of Brushes_Depth.
            d.spec.frameSeed = 102;
            leaveOutSlivers (d);
            list.push_back (d);
        };
        // Looks take turns over the frames, so two looks on 32 frames give 16 marks of each kind.
        style ("Brushes_05", { look (S::round, 34, 0.55f, 0.5f, 0.15f, 0.5f, 0.6f, 0.7f, 0.8f),
                               look (S::filbert, 30, 0.5f, 0.4f, 0.12f, 0.45f, 0.6f, 0.7f, 0.84f) }, 105);
        style ("Brushes_06", { look (S::flat, 40, 0.65f, 0.3f, 0.08f, 0.35f, 0.6f, 0.75f, 0.88f) }, 106);
        style ("Brushes_Design", { look (S::rigger, 14, 0.45f, 0.35f, 0.35f, 0.3f, 0.5f, 0.8f, 0.5f),
                                   look (S::filbert, 20, 0.5f, 0.4f, 0.25f, 0.35f, 0.5f, 0.8f, 0.6f) }, 107);
        style ("Velmo_Brush_New_Style_1", { look (S::round, 42, 0.8f, 0.85f, 0.15f, 0.6f, 0.6f, 0.7f, 0.84f) }, 111);
        style ("Velmo_Brush_New_Style_2", { look (S::flat, 44, 0.75f, 0.75f, 0.1f, 0.45f, 0.6f, 0.7f, 0.88f),
                                            look (S::filbert, 40, 0.7f, 0.7f, 0.12f, 0.45f, 0.6f, 0.7f, 0.85f) }, 112);
        style ("Velmo_Brush_New_Style_Design", { look (S::rigger, 18, 0.6f, 0.55f, 0.4f, 0.35f, 0.5f, 0.75f, 0.5f),
                                                 look (S::comma, 22, 0.55f, 0.45f, 0.3f, 0.4f, 0.55f, 0.55f, 0.7f) }, 113);
        style ("Velmo_Brush_Ver_2_1", { look (S::round, 50, 0.7f, 0.45f, 0.12f, 0.5f, 0.9f, 0.7f, 0.85f) }, 121);
        style ("Velmo_Brush_Ver_2_2", { look (S::flat, 56, 0.7f, 0.5f, 0.08f, 0.4f, 0.9f, 0.7f, 0.88f) }, 122);
        style ("Velmo_Brush_Ver_2_Impression", { look (S::comma, 24, 0.55f, 0.35f, 0.3f, 0.5f, 0.8f, 0.4f, 0.85f),
                                                 look (S::round, 26, 0.55f, 0.35f, 0.2f, 0.5f, 0.8f, 0.45f, 0.85f) }, 123);
        style ("Velmo_Brush_Ver_2_Impression_2", { look (S::comma, 22, 0.6f, 0.4f, 0.35f, 0.55f, 0.8f, 0.35f, 0.88f),
                                                   look (S::filbert, 24, 0.6f, 0.4f, 0.2f, 0.55f, 0.8f, 0.4f, 0.88f) }, 124);
        // Goes through the same lambda as the styles to get their frames, with impasto at its full
        // 1.0 for the relief. It isn't named in brushStyleSheets, so it gets no style thumbnail.
        style ("Brushes_Depth", { look (S::round, 40, 0.8f, 0.5f, 0.12f, 0.5f, 1.0f, 0.7f, 0.85f),
                                  look (S::flat, 48, 0.8f, 0.55f, 0.08f, 0.4f, 1.0f, 0.7f, 0.88f) }, 130);

        // Made without the style lambda: it has the styles' grid but no shared frame seed and no
        // small copy.
        list.push_back (sheet ("Brushes_Abstract", "Abstract_01", 1024, 1024, 256, 128,
                               { look (S::splotch, 30, 0.5f, 0.2f, 0.25f, 0.9f, 0.7f, 0.6f, 0.8f) }, 140));
        // Only the atlas takes the suffix: the picture is stored as Abstract_01.png, its atlas as
        // Abstract_01_atlas.plist.
        list.back().atlasSuffix = "_atlas";
        leaveOutSlivers (list.back());

        // The multi-colour relief family: 16 frames on 1024 x 512, each with a normal map.
        const juce::String v2 = "Velmoria_2_Brushes";
        // Sheets of this family aren't passed to leaveOutSlivers, so their smallestFragment stays
        // 0 and the thin threads of paint remain.
        auto relief = [&] (const juce::String& name, int cellW, int cellH, std::vector<StrokeLook> looks, std::uint32_t seed)
        {
            auto d = sheet (v2, name, 1024, 512, cellW, cellH, std::move (looks), seed);
            // Makes entries() list a further sheet under the name with "_n" appended.
            d.normals = true;
            list.push_back (d);
        };
        relief ("MultiColor-1", 256, 128, { look (S::flat, 44, 0.85f, 0.45f, 0.1f, 0.4f, 0.7f, 0.7f, 0.88f),
                                            look (S::filbert, 40, 0.85f, 0.45f, 0.12f, 0.45f, 0.7f, 0.7f, 0.85f) }, 201);
        relief ("PaletteKnife-1", 256, 128, { look (S::knife, 14, 0.25f, 0.35f, 0.05f, 0.15f, 0.8f, 0.65f, 0.9f) }, 202);
        relief ("PaletteKnife-2", 256, 128, { look (S::knife, 18, 0.3f, 0.55f, 0.1f, 0.25f, 0.9f, 0.6f, 0.85f) }, 203);
        relief ("Flat-1", 256, 128, { look (S::flat, 48, 0.7f, 0.55f, 0.06f, 0.35f, 0.8f, 0.7f, 0.9f) }, 204);
        relief ("PetalStroke-1", 256, 128, { look (S::petal, 30, 0.55f, 0.3f, 0.35f, 0.3f, 0.7f, 0.6f, 0.85f) }, 205);
        // Round dabs in the family's long frames: the bokeh brush's size factor is made
        // for a frame twice as long as the dab is round.
        relief ("CircularDabs-1", 256, 128, { look (S::dab, 26, 0.6f, 0.4f, 0.0f, 0.35f, 0.8f, 1.0f, 0.9f) }, 206);
        // Changes the sheet added just above, so it has to stay directly after that call.
        list.back().spec.roundMarksInLongFrames = true;

        // Small knife marks for detail passes; stored under both names the effects use.
        auto detail = sheet (v2, "Velmoria_2_Palette_Detail", 512, 512, 128, 64,
                             { look (S::knife, 10, 0.25f, 0.4f, 0.08f, 0.2f, 0.8f, 0.6f, 0.88f) }, 207);
        // Sheet and atlas are listed once more under this name, which makes four entries from one
        // drawing.
        detail.aliases.add ("Velmo_2_Palette_Detail");
        list.push_back (detail);

        // Pointillist dots: 64 frames on 512 x 512, each with a normal map.
        const juce::String pb = "Pointillism_Brushes";
        // The cells are square, so the exchange of width and height in sheet() changes nothing
        // here.
        auto dots = [&] (const juce::String& name, StrokeLook l, int frameHeight, std::uint32_t seed)
        {
            // Each dot sheet has a single look, so its 64 frames differ just by the variation
            // drawn for each.
            auto d = sheet (pb, name, 512, 512, 64, 64, { l }, seed);
            d.spec.frameHeight = frameHeight;
            d.spec.margin = 2;
            d.normals = true;
            list.push_back (d);
        };
        dots ("Pointillism-1", look (S::dot, 12, 0.4f, 0.2f, 0.0f, 0.35f, 0.9f, 1.0f, 0.88f), 0, 301);
        // For round marks the length value is the ratio of length to thickness. A frame 38 pixels
        // thick at 1.5 is 57 long, which fits the 60 pixels that a 64-pixel cell leaves inside
        // margins of 2. A larger ratio or frame height would need checking against that limit.
        dots ("Pointillism-2", look (S::dot, 12, 0.45f, 0.25f, 0.0f, 0.4f, 0.9f, 1.5f, 0.9f), 38, 302);
        dots ("Pointillism-3", look (S::dot, 14, 0.55f, 0.5f, 0.0f, 0.9f, 0.85f, 0.8f, 0.85f), 0, 303);

        // Glaze brushes; the first also gives the relief (depth) sheet that shares its atlas.
        const juce::String g1 = "Velmoria_2_Brush_1";
        auto glaze = sheet (g1, "Velmoria_2_Brush_1", 1024, 512, 256, 128,
                            { look (S::round, 36, 0.5f, 0.55f, 0.15f, 0.5f, 0.5f, 0.7f, 0.82f) }, 401);
        // The depth sheet is listed under this name in the same group and size. It gets no atlas
        // entry, as its frames are those of the colour sheet.
        glaze.depthName = "Velmo_2_Brush_1";
        list.push_back (glaze);
        list.push_back (sheet (g1, "Velmoria_2_Brush_2", 1024, 512, 256, 128,
                               { look (S::flat, 40, 0.5f, 0.6f, 0.08f, 0.4f, 0.5f, 0.7f, 0.86f) }, 402));
        list.push_back (sheet (g1, "Velmoria_2_Brush_3", 1024, 512, 256, 128,
                               { look (S::filbert, 32, 0.45f, 0.45f, 0.2f, 0.45f, 0.5f, 0.7f, 0.84f) }, 403));
        return list;
    }

    /** Helpers that wrap the texture drawings as picture definitions. */
    PictureDefinition grey (const juce::String& group, const juce::String& name, int size, std::uint32_t seed,
                            std::function<GreyPixels (int, std::uint32_t)> fn, ContentKind kind = ContentKind::greyTexture)
    {
        // For square single-channel pictures: one size sets both sides, and just the width is
        // handed to the drawing function.
        PictureDefinition d;
        d.group = group;
        d.name = name;
        d.kind = kind;
        d.width = d.height = size;
        d.seed = seed;
        // The function is captured by value, since the definition outlives this call. Size and
        // seed are read from the definition at drawing time, and the colour output is left
        // untouched.
        d.draw = [fn] (const PictureDefinition& p, GreyPixels& g, RgbaPixels&) { g = fn (p.width, p.seed); };
        return d;
    }

    PictureDefinition colour (const juce::String& group, const juce::String& name, int width, int height, ContentKind kind,
                              std::uint32_t seed, std::function<RgbaPixels (int, int, std::uint32_t)> fn)
    {
        // The colour counterpart of grey(): it passes both sides on and fills the colour output,
        // leaving the grey one alone.
        PictureDefinition d;
        d.group = group;
        d.name = name;
        d.kind = kind;
        d.width = width;
        d.height = height;
        d.seed = seed;
        d.draw = [fn] (const PictureDefinition& p, GreyPixels&, RgbaPixels& c) { c = fn (p.width, p.height, p.seed); };
        return d;
    }

    WeaveSpec weave (WeavePattern pattern, int size, int threads, float width, float irregularity,
                     float slubs, float fibre, float ground, std::uint32_t seed)
    {
        // Priming isn't among the arguments and keeps its default; primed() sets it afterwards.
        WeaveSpec w;
        w.pattern = pattern;
        w.size = size;
        w.threads = threads;
        w.threadWidth = width;
        w.irregularity = irregularity;
        w.slubs = slubs;
        w.fibre = fibre;
        w.ground = ground;
        w.seed = seed;
        return w;
    }

    // Works on its own copy of the spec, so the weave passed in stays unprimed.
    WeaveSpec primed (WeaveSpec spec, float priming)
    {
        spec.priming = priming;
        return spec;
    }

    PictureDefinition weaveEntry (const juce::String& group, const juce::String& name, const WeaveSpec& spec)
    {
        // The weave is drawn from the captured spec, and the size and seed passed at drawing time
        // are ignored. Changing them in the finished definition would alter the listed size but
        // not the drawing, so change the spec instead.
        return grey (group, name, spec.size, spec.seed, [spec] (int, std::uint32_t) { return TextureDrawing::canvasWeave (spec); });
    }

    /** The numbered canvas weaves, shared by the canvas group and the relief layer's group. */
    WeaveSpec canvasAi (int n)
    {
        using W = WeavePattern;
        // The seed belongs to the number, not to the group, so the weaves 3, 5 and 6, which are
        // listed in both groups, come out the same in each. Numbers without a case of their own, 9
        // among them, get the crosshatch weave.
        switch (n)
        {
            case 1:  return weave (W::plain, 512, 32, 0.86f, 0.35f, 0.3f, 0.3f, 0.1f, 501);
            case 2:  return weave (W::plain, 512, 48, 0.88f, 0.25f, 0.2f, 0.25f, 0.1f, 502);
            case 3:  return weave (W::plain, 512, 24, 0.84f, 0.5f, 0.4f, 0.5f, 0.08f, 503);
            case 4:  return weave (W::twill, 512, 48, 0.9f, 0.25f, 0.2f, 0.3f, 0.1f, 504);
            case 5:  return weave (W::hessian, 512, 16, 0.62f, 0.6f, 0.5f, 0.45f, 0.0f, 505);
            case 6:  return weave (W::plain, 512, 32, 0.85f, 0.55f, 0.45f, 0.45f, 0.1f, 506);
            case 7:  return weave (W::plain, 512, 48, 0.86f, 0.4f, 0.7f, 0.35f, 0.1f, 507);
            default: return weave (W::crosshatch, 512, 32, 0.86f, 0.3f, 0.2f, 0.3f, 0.1f, 509);
        }
    }

    // Pads to two digits, so 3 gives "03" and 12 stays "12"; names then sort in number order.
    juce::String two (int n)   { return juce::String (n).paddedLeft ('0', 2); }

    std::vector<PictureDefinition> makePictures()
    {
        using K = ContentKind;
        namespace T = TextureDrawing;
        // As with the sheets, the order of adding is the order of the entries.
        std::vector<PictureDefinition> list;

        // Canvas textures of the painting effects.
        // The canvas layer's two grounds are primed canvases: the paint lies on them.
        list.push_back (weaveEntry ("Canvas", "Canvas_Large_t", primed (weave (WeavePattern::plain, 1024, 32, 0.88f, 0.3f, 0.15f, 0.2f, 0.1f, 601), 0.6f)));
        list.push_back (weaveEntry ("Canvas", "Canvas_Medium_t", primed (weave (WeavePattern::plain, 1024, 64, 0.86f, 0.45f, 0.6f, 0.25f, 0.1f, 602), 0.6f)));
        for (int n = 2; n <= 6; ++n)
            list.push_back (weaveEntry ("Canvas", "Canvas_AI_" + juce::String (n) + "_t", canvasAi (n)));
        list.push_back (weaveEntry ("Canvas", "Synthetic_t_small", weave (WeavePattern::plain, 256, 32, 0.92f, 0.05f, 0.0f, 0.1f, 0.05f, 603)));

        // Shared relief, paper and grain textures.
        const juce::String shared = "Generic_Shared_Content";
        // A picked set, not a range: 2, 4 and 8 are left out here.
        for (int n : { 1, 3, 5, 6, 7, 9 })
            list.push_back (weaveEntry (shared, "Canvas_AI_" + juce::String (n) + "_t", canvasAi (n)));
        list.push_back (grey (shared, "Newsprint_t", 1024, 701, [] (int s, std::uint32_t seed) { return T::newsprint (s, seed); }));
        list.push_back (grey (shared, "GrainF_t", 512, 702, [] (int s, std::uint32_t seed) { return T::paperGrain (s, seed); }));
        // The loop number is captured by value because the function runs long after the loop has
        // ended. It selects the variant and also moves the seed, 711 to 714 here.
        for (int n = 1; n <= 4; ++n)
            list.push_back (grey (shared, "Gouche" + juce::String (n), 1024, 710 + (std::uint32_t) n,
                                  [n] (int s, std::uint32_t seed) { return T::gouachePaper (s, n, seed); }));
        for (int n = 1; n <= 4; ++n)
            list.push_back (grey (shared, "Realism-" + juce::String (n), 1024, 720 + (std::uint32_t) n,
                                  [n] (int s, std::uint32_t seed) { return T::primedCanvas (s, n, seed); }));
        list.push_back (grey (shared, "Fibers", 1024, 730, [] (int s, std::uint32_t seed) { return T::fibres (s, seed); }));
        list.push_back (weaveEntry ("Oil_Effect_General", "Canvas", weave (WeavePattern::plain, 512, 32, 0.86f, 0.3f, 0.2f, 0.3f, 0.1f, 740)));

        // Wear textures.
        for (int n = 1; n <= 8; ++n)
            list.push_back (grey ("Abrasion", "Abrasion_" + two (n), 1024, 800 + (std::uint32_t) n,
                                  [n] (int s, std::uint32_t seed) { return T::abrasion (s, n, seed); }));

        // Fades: 16 of each kind.
        for (int n = 1; n <= 16; ++n)
            list.push_back (colour ("Brush_Fades", "Brush_Fade_" + two (n), 256, 256, K::colourFade, 900,
                                    [n] (int w, int, std::uint32_t seed) { return T::brushFade (w, n, seed); }));
        // All 16 share one seed, and the number passed to greyFade tells them apart. Its second
        // argument, 0, 1 or 2, separates the three grey fade groups. The kind is given explicitly
        // because grey() would otherwise make them textures, which are stored as JPEG.
        for (int n = 1; n <= 16; ++n)
            list.push_back (grey ("Brush_Fades_2", "Brush_Fade_2_" + two (n), 256, 910,
                                  [n] (int s, std::uint32_t seed) { return T::greyFade (s, 0, n, seed); }, K::greyFade));
        for (int n = 1; n <= 16; ++n)
            list.push_back (grey ("Brush_Fades_3", "Brush_Fade_3_" + two (n), 256, 920,
                                  [n] (int s, std::uint32_t seed) { return T::greyFade (s, 1, n, seed); }, K::greyFade));
        for (int n = 1; n <= 16; ++n)
            list.push_back (grey ("Canvas_Fades", "Canvas_Fade_" + two (n), 256, 930,
                                  [n] (int s, std::uint32_t seed) { return T::greyFade (s, 2, n, seed); }, K::greyFade));

        // Artistic finish overlays and their thumbnails (drawn small from the same texture).
        for (int n = 1; n <= 8; ++n)
            list.push_back (colour ("Artistic_Overlay", "Artistic_" + two (n), 1024, 1024, K::colourPicture, 1000 + (std::uint32_t) n,
                                    [n] (int w, int, std::uint32_t seed) { return T::artisticOverlay (w, n, seed); }));
        // Number and seed are those of the full-size overlay, so the thumbnail shows the same
        // design. It is drawn at 512 and scaled down to 128; changing the seed in one loop but not
        // in the other would make thumbnail and overlay disagree.
        for (int n = 1; n <= 8; ++n)
            list.push_back (colour ("Thumbnail_Artistic_Overlay", "Artistic_" + two (n), 128, 128, K::colourPicture, 1000 + (std::uint32_t) n,
                                    [n] (int w, int h, std::uint32_t seed) { return T::resampled (T::artisticOverlay (512, n, seed), w, h); }));

        // Papers for new projects and their thumbnails.
        for (int n = 0; n < 8; ++n)
            list.push_back (colour ("ScrapbookPapers", "sketch" + two (n), 1024, 768, K::colourPicture, 1100 + (std::uint32_t) n,
                                    [n] (int w, int h, std::uint32_t seed) { return T::scrapbookPaper (w, h, n, seed); }));
        // Drawn at 512 x 384, the papers' own 4:3 shape, and reduced by four to 128 x 96, so
        // nothing is stretched.
        for (int n = 0; n < 8; ++n)
            list.push_back (colour ("Thumbnail_ScrapbookPapers", "sketch" + two (n), 128, 96, K::colourPicture, 1100 + (std::uint32_t) n,
                                    [n] (int w, int h, std::uint32_t seed) { return T::resampled (T::scrapbookPaper (512, 384, n, seed), w, h); }));

        // The selective-mask wizard's tip pages.
        for (int n = 1; n <= 3; ++n)
            list.push_back (colour ("SelectiveMaskTips", "SelectiveMask_WizardPage_" + two (n), 1360, 954, K::colourPicture,
                                    1200 + (std::uint32_t) n,
                                    [n] (int w, int h, std::uint32_t seed) { return TipPageDrawing::maskTipPage (w, h, n, seed); }));

        // The placed items' pictures: panel buttons, command buttons and the items.
        for (const auto& f : FunStuffDrawing::pictures())
            list.push_back (colour (FunStuffDrawing::kGroup, f.name, f.width, f.height, K::iconPicture, 1300,
                                    [name = juce::String (f.name)] (int w, int h, std::uint32_t) { return FunStuffDrawing::draw (name, w, h); }));
        return list;
    }
}

namespace ContentCatalogue
{
    const std::vector<SheetDefinition>& sheets()
    {
        // A function-local static is built on the first call, once even when several threads
        // arrive together. It is const, so references and indices into it hold until the program
        // ends.
        static const auto list = makeSheets();
        return list;
    }

    const std::vector<PictureDefinition>& pictures()
    {
        // Building this list stores drawing functions without running them, so the first call
        // stays cheap in pixels and memory.
        static const auto list = makePictures();
        return list;
    }

    // Returns positions in sheets(), arranged in the styles' order and not in the list's.
    // Abstract_01 is the ninth name but the twelfth sheet, so the ninth element is 11.
    std::vector<int> brushStyleSheets()
    {
        // The painting effects' brush-style order.
        static const char* const order[] = { "Brushes_05", "Brushes_06", "Brushes_Design", "Velmo_Brush_New_Style_1",
                                             "Velmo_Brush_New_Style_2", "Velmo_Brush_New_Style_Design", "Velmo_Brush_Ver_2_1",
                                             "Velmo_Brush_Ver_2_2", "Abstract_01", "Velmo_Brush_Ver_2_Impression_2",
                                             "Velmo_Brush_Ver_2_Impression" };
        std::vector<int> indices;
        const auto& list = sheets();
        // A name that matches no sheet adds nothing: the result gets shorter and later styles move
        // up one place. Renaming a sheet in makeSheets therefore means renaming it above as well.
        for (const char* name : order)
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].spec.name == name)
                    indices.push_back ((int) i);
        return indices;
    }

    juce::String storedName (const juce::String& group, const juce::String& name, ContentKind kind)
    {
        // PNG is the default because brush, normal and depth sheets carry coverage in their alpha
        // channel, which JPEG can't hold. Fades and icons stay PNG too; grey textures and colour
        // pictures become JPEG.
        const char* extension = ".png";
        if (kind == ContentKind::brushAtlas)
            extension = ".plist";
        else if (kind == ContentKind::greyTexture || kind == ContentKind::colourPicture)
            extension = ".jpg";
        // The group is part of the name and is followed by a backslash, the form in which
        // ContentBundleWriter::addFolder names its entries, as in Canvas\Canvas_Large_t.jpg.
        return group + "\\" + name + extension;
    }

    // Goes through the sheets with their companions first, then the small copies, the pictures and
    // last the style thumbnails, which have no definition in either list.
    std::vector<CatalogueEntry> entries()
    {
        std::vector<CatalogueEntry> list;
        // The returned pointer leads into the growing vector and is good only until the next add,
        // which may move the entries.
        auto add = [&list] (const juce::String& group, const juce::String& name, ContentKind kind, int w, int h)
        {
            CatalogueEntry e;
            e.group = group;
            e.name = name;
            e.kind = kind;
            e.storedName = storedName (group, name, kind);
            e.width = w;
            e.height = h;
            list.push_back (e);
            return &list.back();
        };

        for (const auto& d : sheets())
        {
            const auto& s = d.spec;
            // Counts whole cells, so a remainder at the right or lower edge holds no frame. An
            // upright 1024 x 1024 atlas with 128 x 256 cells gives 8 x 4 = 32.
            const int frames = (s.width / s.cellWidth) * (s.height / s.cellHeight);
            juce::StringArray names { s.name };
            names.addArray (d.aliases);
            for (const auto& name : names)
            {
                add (d.group, name, ContentKind::brushSheet, s.width, s.height);
                // Filled in at once, before another add can invalidate the pointer. Group and
                // sheet name tie the atlas to its picture, whose name may lack the atlas suffix.
                auto* atlas = add (d.group, name + d.atlasSuffix, ContentKind::brushAtlas, s.width, s.height);
                atlas->frames = frames;
                atlas->sheetGroup = d.group;
                atlas->sheetName = name;
            }
            // Stands outside the loop over names: normal and depth sheets are listed once, without
            // the aliases.
            if (d.normals)
                add (d.group, s.name + "_n", ContentKind::normalSheet, s.width, s.height);
            if (d.depthName.isNotEmpty())
                add (d.group, d.depthName, ContentKind::depthSheet, s.width, s.height);
        }
        // A loop of its own places the small copies after all full-size sheets. A side of 1024
        // becomes 256, and no atlas is listed for the copy.
        for (const auto& d : sheets())
            if (d.smallGroup.isNotEmpty())
                add (d.smallGroup, d.spec.name, ContentKind::brushSheet, d.spec.width / 4, d.spec.height / 4);

        for (const auto& p : pictures())
            add (p.group, p.name, p.kind, p.width, p.height);

        // Numbered from 1 by place in the style order, not by sheet index, so the 11 styles give
        // Brush_Style_01 to Brush_Style_11. The index itself isn't needed; the loop just makes one
        // thumbnail for each style found.
        int style = 1;
        for (int i : brushStyleSheets())
        {
            juce::ignoreUnused (i);
            add ("Thumbnail_BrushStrokes", "Brush_Style_" + juce::String (style++).paddedLeft ('0', 2), ContentKind::colourPicture, 128, 128);
        }
        return list;
    }
}
