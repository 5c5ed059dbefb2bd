#pragma once

#include "content/BrushSheetDrawing.h"
#include "content/ContentPixels.h"

#include <cstdint>

/** Weave patterns of the canvas textures. */
enum class WeavePattern
{
    plain,       ///< one over, one under
    twill,       ///< two over, two under, stepped: diagonal ribs
    basket,      ///< pairs of threads woven as one
    hessian,     ///< loose plain weave of thick threads with open gaps
    crosshatch   ///< plain weave with a fine diagonal hatch pressed into it
};

/** A canvas weave texture. */
struct WeaveSpec
{
    int size = 1024;                 ///< square texture size (a multiple of threads)
    int threads = 32;                ///< threads across the texture in each direction
    WeavePattern pattern = WeavePattern::plain;
    float threadWidth = 0.86f;       ///< thread width as a fraction of the thread spacing
    float irregularity = 0.3f;       ///< 0..1: wobble of the threads and variation of their thickness
    float slubs = 0.2f;              ///< 0..1: thick and thin stretches along the threads (linen)
    float fibre = 0.25f;             ///< 0..1: fine fibre grain along the threads
    float ground = 0.12f;            ///< height of the ground (gesso) between the threads
    float priming = 0.0f;            ///< 0..1: gesso filling the gaps and rounding the threads' edges (primed canvas)
    std::uint32_t seed = 1;          ///< drawing seed
};

/** Drawing the grey textures, fades, overlays, papers and thumbnails. Every
    grey texture tiles without a seam: its noise repeats with the picture. */
namespace TextureDrawing
{
    /** A canvas weave as a height picture (bright = raised threads). */
    GreyPixels canvasWeave (const WeaveSpec& spec);

    /** Fine paper grain. */
    GreyPixels paperGrain (int size, std::uint32_t seed);

    /** Newsprint: mottled cheap paper with short fibres. */
    GreyPixels newsprint (int size, std::uint32_t seed);

    /** Cold-pressed gouache / watercolour paper: rounded bumps. Variants 1..4
        differ in bump size and depth. */
    GreyPixels gouachePaper (int size, int variant, std::uint32_t seed);

    /** Primed canvas with brushed gesso marks. Variants 1..4 differ in weave and marks. */
    GreyPixels primedCanvas (int size, int variant, std::uint32_t seed);

    /** Bright paper crossed by dark curved fibres. */
    GreyPixels fibres (int size, std::uint32_t seed);

    /** A wear texture (variants 1..8: mottling, scratches, crackle, scuffs,
        pitting, grit, streaks, ridges) equalised over the whole grey range. */
    GreyPixels abrasion (int size, int variant, std::uint32_t seed);

    /** A two-colour fade for brush dabs: red rises from 0 at the top to 1 at the
        bottom through a streaky edge, green and blue hold further fades, alpha is
        opaque. */
    RgbaPixels brushFade (int size, int variant, std::uint32_t seed);

    /** A grey fade: kind 0 along-stroke fades, 1 streaky loading fades, 2 cloudy
        canvas-strength patches. */
    GreyPixels greyFade (int size, int kind, int variant, std::uint32_t seed);

    /** A colour overlay texture around mid grey (neutral under overlay blending);
        variants 1..8. */
    RgbaPixels artisticOverlay (int size, int variant, std::uint32_t seed);

    /** A paper to start a painting on (variants 0..7); tiles. */
    RgbaPixels scrapbookPaper (int width, int height, int variant, std::uint32_t seed);

    /** A thumbnail of a brush style: three marks from the sheet painted in two
        colours each on a light primed canvas. */
    RgbaPixels brushStyleThumbnail (const BrushSheet& sheet, int size, std::uint32_t seed);

    /** The picture resampled to the size by area averaging (weighted by alpha). */
    RgbaPixels resampled (const RgbaPixels& picture, int width, int height);

    /** Maps the field to 0..255 by rank (equal use of every grey level), which
        gives the wear textures their wide spread. */
    GreyPixels equalised (const ContentPixels::FloatField& field);

    /** Maps the field linearly so that the given low and high fractions of its
        values clip to 0 and 255. */
    GreyPixels stretched (const ContentPixels::FloatField& field, float lowFraction, float highFraction);
}
