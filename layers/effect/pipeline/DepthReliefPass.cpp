/*
 * Scatters grey dabs over a jittered grid, draws them as a height field and shades that into the
 * relief of the brush strokes. A depth sheet kept between calls supplies the dabs' frames and
 * sizes, while the caller's brush sheet supplies the picture they are drawn with. The finished
 * dabs and the shading settings are fingerprinted, and drawing is skipped when the caller still
 * holds the shade made from the same. Random numbers come from a shared generator, so the order
 * and number of draws affect whatever uses it next.
 */
#include "layers/effect/pipeline/DepthReliefPass.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/StrokeSampling.h"
#include "layers/effect/kit/BrushStyleTable.h"
#include "layers/effect/kit/DabHeights.h"
#include "layers/effect/kit/RenderFingerprints.h"
#include "layers/effect/pipeline/StageImages.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer.h"
#include "gpu/SpriteSheet.h"
#include "shading/EmbossShading.h"

#include <algorithm>

namespace
{
    constexpr double kHalfPi = 1.5707963267948966;
}

// Unlisted styles get an empty entry, so users of the result test its sheet for null before
// loading.
DepthReliefPass::DepthBrush DepthReliefPass::depthBrushFor (int style)
{
    switch (style)
    {
        case 0: case 1: case 2: case 3: case 4: case 5: case 8:
            return { "Brushes_Depth", "Brushes_Depth_Atlas", 1.0f, 1.0f, 1.0f };
        case 6:  return { "Velmo_Brush_Ver_2_1", "Velmo_Brush_Ver_2_1_Atlas", 0.5f, 1.25f, 0.5f };
        case 7:  return { "Velmo_Brush_Ver_2_2", "Velmo_Brush_Ver_2_2_Atlas", 0.5f, 1.25f, 0.5f };
        case 9:  return { "Velmo_Brush_Ver_2_Impression_2", "Velmo_Brush_Ver_2_Impression_2_Atlas", 0.65f, 3.25f, 0.2f };
        case 10: return { "Velmo_Brush_Ver_2_Impression", "Velmo_Brush_Ver_2_Impression_Atlas", 0.65f, 3.25f, 0.2f };
        default: return {};
    }
}

DepthReliefPass::DepthReliefPass() = default;
DepthReliefPass::~DepthReliefPass() = default;

// Without a sheet the reuse test in paint fails, so the next paint loads it again.
void DepthReliefPass::forgetSheet()
{
    reliefSheet.reset();
}

void DepthReliefPass::paint (int W, int H, SpriteSheet& sheet, const Look& look, float strokeScale, bool thumbnail,
                             SxRef<SxImageAlphaByte>& shade)
{
    const auto depth = depthBrushFor (look.brushStyle);

    // The depth sheet only gives the dabs their frames and sizes: it is loaded once per
    // style and size class and kept.
    const int reliefSheetKey = depth.sheet != nullptr ? look.brushStyle * 2 + (thumbnail ? 1 : 0) : -1;
    // The key keeps thumbnail and full-size sheets apart: style 6 gives 12 at full size and 13 as
    // a thumbnail, and a style without a sheet gives -1. A new cache generation also forces a
    // reload.
    const unsigned int generation = BundleImageCache::generation();
    if (reliefSheet == nullptr || keptSheetKey != reliefSheetKey || keptSheetGeneration != generation)
    {
        reliefSheet = std::make_unique<SpriteSheet>();
        reliefSheet->setConvertsImage (false);
        keptSheetKey = reliefSheetKey;
        keptSheetGeneration = generation;
        if (depth.sheet != nullptr)
        {
            const auto atlasText = loadBundleText ("Brushes_02", depth.atlas);
            auto* image = BundleImageCache::copyImage (thumbnail ? "Brushes_02_Small" : "Brushes_02", depth.sheet);
            if (image != nullptr && atlasText.isNotEmpty())
                reliefSheet->loadAtlas (image, atlasText, thumbnail ? 0.25f : 1.0f);
            else if (image != nullptr)
                image->release();
        }
    }

    // The nominal dab size in pixels: a brush size of 0.5 with both factors at 1 gives 45.
    const float D = (look.brushSize * 20.0f + 35.0f) * strokeScale * depth.size;
    const float m = reliefSheet->smallestFrameExtent ({ D, D });
    const float t = thumbnail ? 0.65f : 1.0f;
    // The grid is denser than the dabs are wide, so that neighbours overlap. For W 1000, m 45 and
    // a count of 1 this asks for about 36.7 columns, or 23.8 for a thumbnail.
    const int cols = safeGridCount ((float) W / m * 1.65f * t * depth.count, W);
    const int rows = safeGridCount ((float) H / m * 1.65f * t * depth.count, H);
    const int frames = reliefSheet->getNumFrames();

    SpriteList dabs;
    if (frames > 0 && cols > 0 && rows > 0)
    {
        const StrokeAngleLookup angles (W, H);
        const float stepX = (float) W / (float) cols, stepY = (float) H / (float) rows;
        // Both loops include their last index, so the grid has one more row and column than the
        // counts say.
        dabs.sprites.reserve ((size_t) (rows + 1) * (size_t) (cols + 1));
        for (int row = 0; row <= rows; ++row)
            for (int col = 0; col <= cols; ++col)
            {
                // Moves the dab up to half of D either way from its grid point: with D 45 and a
                // point at 100, x falls between 77 and 122.
                const int x = (int) (sharedRandomFloat() * D - D / 2.0f + (float) (int) ((float) col * stepX));
                // Drawn before x is tested, so a cell dropped for its x uses up as many random
                // numbers as one dropped for its y. Moving it below the test would change all
                // later dabs.
                const float ry = sharedRandomFloat();
                if (x < 0 || x >= W)
                    continue;
                const int y = (int) (ry * D - D / 2.0f + (float) (int) ((float) row * stepY));
                if (y < 0 || y >= H)
                    continue;
                auto dab = std::make_unique<Sprite>();
                dab->setCanvasStrength (0.0f);
                // The upper limit keeps the index valid should the product round up to the frame
                // count.
                const int frame = std::min (frames - 1, (int) (sharedRandomFloat() * (float) frames));
                const auto size = reliefSheet->dabSizeForFrame (frame, { D, D });
                const float jitter = sharedRandomFloat() * 0.2f * look.variation + 1.0f;
                dab->setSize (size.x * jitter, size.y * jitter);
                dab->setSheetFrame (*reliefSheet, frame);
                // Positions are top-left corners, so half the size is taken off to centre the dab
                // on the point; the size must be set by then.
                dab->setPosition ((float) x - dab->size.x / 2.0f, (float) y - dab->size.y / 2.0f);
                dab->setOpacity (0.4f);
                // The grey is the dab's height and runs from 63 to about 191, leaving out both
                // extremes.
                const auto v = (std::uint8_t) (int) ((sharedRandomFloat() * 0.5f + 0.25f) * 255.0f);
                dab->colour1 = PackedArgb::fromArgb (255, v, v, v);
                dab->setRotation ((float) ((double) angles.angleAt ((float) x, (float) y) + kHalfPi));
                // Dabs under one pixel are dropped here, after their random numbers have been
                // used.
                if (dab->size.x >= 1.0f && dab->size.y >= 1.0f)
                    dabs.add (std::move (dab));
            }
        // Breaks up the grid order, so overlaps do not run row by row. It has to come before the
        // fingerprint, which depends on the order of the list.
        shuffleSpriteList (dabs);
    }

    // The shade is drawn from these dabs with the brush sheet and shaded by the depth: a
    // change that leaves all of them (the stroke density, the colours) keeps it. The dabs
    // are made in any case, so the shared generator goes on from the same state.
    const float shadeDepth = (look.bristleDepth * 5.0f + 1.0f) * depth.strength;
    const auto* sheetImage = sheet.getImage();
    std::uint64_t key = dabListFingerprint (dabs);
    // The brush sheet enters the key through its style, size, frame count and cache generation;
    // its pixels are not hashed.
    const int sizes[] = { W, H, look.brushStyle, thumbnail ? 1 : 0, sheetImage != nullptr ? sheetImage->width : 0,
                          sheetImage != nullptr ? sheetImage->height : 0, sheet.getNumFrames(), (int) generation };
    key = mixFingerprint (key, sizes, sizeof (sizes));
    key = mixFingerprint (key, &shadeDepth, sizeof (shadeDepth));
    if (shade != nullptr && shade.get() == keptShade && keptShadeKey == key && shade->width == W && shade->height == H)
        return;
    // Forgotten before drawing, so each early return below leaves no match and the next call draws
    // again.
    keptShade = nullptr;

    SxRef<SxImageAlphaByte> height (SxImageAlphaByte::tryCreateBlank (W, H));
    if (height == nullptr)
        return;
    if (! drawDabHeights (*height, dabs, sheet, SpriteRenderOptions().withColourMode (false).startingFresh().releasingAfter(), false))
        return;

    if (! StageImages::ensureCleared (shade, W, H))
        return;
    shadeFromHeight (*shade, *height, 1.0f, StageImages::kLightAzimuth, StageImages::kLightElevation, shadeDepth);
    // Taken after ensureCleared, which receives the reference itself and may put another picture
    // in it.
    keptShade = shade.get();
    keptShadeKey = key;
    ++reliefShadesDrawn;
}
