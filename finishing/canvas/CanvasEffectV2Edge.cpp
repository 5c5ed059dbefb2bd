/*
 * Gives the painted canvas a broken, brushed border and lets an underpainting show through it.
 * generateEdgeMask draws a coverage mask at the size of the output image and keeps it until it is
 * marked dirty or the size changes. renderEdge then places that mask on the canvas, and
 * drawEdgeStrokes roughens it with brush dabs and uses the same dabs again to build the reveal
 * mask. applyUnderpainting comes last, because it reads both placedEdgeMask and
 * underpaintRevealMask and does nothing when either is null. The dabs draw on the seeded shared
 * random sequence, so the order of the random calls is part of the result.
 */
#include "finishing/canvas/CanvasEffectV2.h"

#include "finishing/canvas/EdgeCoverage.h"
#include "finishing/canvas/UnderpaintBlend.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/LayerHost.h"

#include "core/formats/ContentBundle.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"
#include "imaging/TensorFields.h"
#include "imaging/parallel/RowBands.h"

#include <CImg.h>

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float kPi = 3.14159265358979f;

    // Evaluates the edge at a single point. The choice by style must stay the same as in
    // generateEdgeMask, or the reveal dabs would follow a different border from the mask.
    float edgeCoverageAt (int edgeStyle, float u, float v, float aspect, float strokeSize, std::int32_t seed) noexcept
    {
        return edgeStyle == 1 ? squareEdgeCoverage (u, v, aspect)
                              : oilStudyEdgeCoverage (u, v, aspect, 0.0f, strokeSize, seed);
    }

    /** How much underpainting a reveal dab lets through at unit position (u, v). */
    float revealAmount (float coverage, float u, float v, float aspect, std::int32_t seed) noexcept
    {
        if (coverage == 0.0f)
            return 0.0f;
        // The longer side is stretched by the aspect so the noise has the same grain in both
        // directions: at aspect 2, X runs from 0 to 2 while Y runs from 0 to 1.
        const float X = std::max (aspect, 1.0f) * u, Y = std::max (1.0f / aspect, 1.0f) * v;
        // Y enters the next lookup only through this first noise, which shifts the position read
        // along X by up to three units and so bends the pattern from row to row.
        float G = hashValueNoise1D (Y * 11.0f, seed + 601);
        G = hashValueNoise1D (G * 3.0f + X * 17.0f, seed + 503);
        // Noise up to 0.32 becomes 0 and noise from 0.70 becomes 1, with a ramp between: 0.51
        // gives 0.5. This leaves clear gaps and solid patches instead of an even haze.
        G = std::min (1.0f, std::max (0.0f, (G - 0.32f) / 0.38f));
        const float K = hashValueNoise1D (Y * 83.0f + X * 13.0f, seed + 701);
        // The fine noise only dims the result, from full strength at K = 1 down to 0.65 at K = 0.
        return edgeSmooth (G) * coverage * (0.35f * K + 0.65f);
    }

    /** The reference mask's size: the request size fitted to the brush reference bounds. */
    void referenceSize (int requestWidth, int requestHeight, int& fitW, int& fitH)
    {
        const auto bounds = getBrushReferenceBounds();
        const int RW = (int) (bounds.right - bounds.left), RH = (int) (bounds.bottom - bounds.top);
        const int W1 = requestWidth - 1, H1 = requestHeight - 1;
        // A request one pixel wide or high has a zero here and would divide by zero below, so it
        // keeps its own size.
        if (W1 != 0 && H1 != 0)
        {
            fitH = H1 * RW / W1;
            if (fitH > RH)
            {
                fitW = RH * W1 / H1;
                fitH = RH;
            }
            else
                fitW = RW;
        }
        else
        {
            fitW = W1;
            fitH = H1;
        }
        // Keeps the caller's size at one pixel or more after it adds 1.
        fitW = std::max (0, fitW);
        fitH = std::max (0, fitH);
    }

    /** The contrast mix: where the placed mask changes within rho pixels the strokes
        replace it, where it is flat it stays. */
    void mixStrokesIntoEdge (SxImageAlphaByte& placed, const SxImageAlphaByte& stroke, int rho)
    {
        // The neighbours must be read from an unchanged copy, since the bands overwrite placed
        // while other rows still need the old values. If the copy fails, the mask stays as it was.
        SxRef<SxImageAlphaByte> c0 (placed.clone());
        if (c0 == nullptr)
            return;
        const int W = placed.width, H = placed.height;
        runRowBands (H, W, [&] (int firstRow, int endRow)
        {
            for (int y = firstRow; y < endRow; ++y)
            {
                // Only nine points are sampled, at spacing rho and held inside the mask, so the
                // cost per pixel does not grow with rho.
                const int ys[3] = { std::max (0, y - rho), y, std::min (H - 1, y + rho) };
                for (int x = 0; x < W; ++x)
                {
                    const int xs[3] = { std::max (0, x - rho), x, std::min (W - 1, x + rho) };
                    int M = 0, m = 255;
                    for (int yy : ys)
                        for (int xx : xs)
                        {
                            const int c = c0->pixels[(size_t) yy * (size_t) W + (size_t) xx];
                            M = std::max (M, c);
                            m = std::min (m, c);
                        }
                    const size_t i = (size_t) y * (size_t) W + (size_t) x;
                    const int c = c0->pixels[i];
                    // The local contrast is the weight of the stroke. With c = 100 and a stroke of
                    // 200, a range of 255 gives 200, a range of 51 gives 120, and a range of 0
                    // leaves 100. The stroke mask is indexed with the width of placed, so both
                    // must have the same size.
                    placed.pixels[i] = (std::uint8_t) (int) ((float) (stroke.pixels[i] - c) * ((float) (M - m) / 255.0f) + (float) c);
                }
            }
        });
    }
    /** Which 32-pixel tiles of a mask hold pixels a later step reads. */
    struct EdgeTiles
    {
        static constexpr int kTile = 32;
        int columns = 0, rows = 0;
        // One byte per tile, row by row; the last column and row may cover only part of a tile.
        std::vector<std::uint8_t> flags;

        // Tests the tiles under the square around the circle, so it may accept a dab that just
        // misses but does not reject one that reaches a flagged tile. At cx = 40 and radius 10 the
        // span 30 to 50 covers columns 0 and 1. A dab wholly outside the mask gets an empty range
        // and returns false.
        bool touches (float cx, float cy, float radius) const noexcept
        {
            const int c0 = std::max (0, (int) std::floor ((cx - radius) / (float) kTile));
            const int c1 = std::min (columns - 1, (int) std::floor ((cx + radius) / (float) kTile));
            const int r0 = std::max (0, (int) std::floor ((cy - radius) / (float) kTile));
            const int r1 = std::min (rows - 1, (int) std::floor ((cy + radius) / (float) kTile));
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    if (flags[(size_t) r * (size_t) columns + (size_t) c] != 0)
                        return true;
            return false;
        }

        /** Tiles within reach (rho) of a change of the mask's value. */
        static EdgeTiles whereMaskVaries (const SxImageAlphaByte& mask, int rho)
        {
            EdgeTiles t;
            t.columns = (mask.width + kTile - 1) / kTile;
            t.rows = (mask.height + kTile - 1) / kTile;
            // Starting at 255 and 0 lets the first pixel set both limits. The tile counts are
            // rounded up from the mask size, so each tile holds at least one pixel.
            std::vector<std::uint8_t> lo ((size_t) t.columns * (size_t) t.rows, 255), hi (lo.size(), 0);
            for (int y = 0; y < mask.height; ++y)
                for (int x = 0; x < mask.width; ++x)
                {
                    const auto v = mask.pixels[(size_t) y * (size_t) mask.width + (size_t) x];
                    const size_t i = (size_t) (y / kTile) * (size_t) t.columns + (size_t) (x / kTile);
                    lo[i] = std::min (lo[i], v);
                    hi[i] = std::max (hi[i], v);
                }
            // A pixel on the rim of a tile can read rho pixels further on, so the reach covers
            // that distance: with rho = 40, pixel 31 of tile 0 reads pixel 71, which lies in tile
            // 2, and the reach is 2.
            const int reach = rho / kTile + 1;
            t.flags.assign (lo.size(), 0);
            for (int r = 0; r < t.rows; ++r)
                for (int c = 0; c < t.columns; ++c)
                {
                    int m = 255, M = 0;
                    for (int rr = std::max (0, r - reach); rr <= std::min (t.rows - 1, r + reach); ++rr)
                        for (int cc = std::max (0, c - reach); cc <= std::min (t.columns - 1, c + reach); ++cc)
                        {
                            m = std::min (m, (int) lo[(size_t) rr * (size_t) t.columns + (size_t) cc]);
                            M = std::max (M, (int) hi[(size_t) rr * (size_t) t.columns + (size_t) cc]);
                        }
                    // An unflagged tile has one single value across its whole reach, so
                    // mixStrokesIntoEdge finds zero contrast for its pixels and ignores the
                    // strokes there.
                    t.flags[(size_t) r * (size_t) t.columns + (size_t) c] = m != M ? 1 : 0;
                }
            return t;
        }

        /** Tiles holding a pixel below 255. */
        static EdgeTiles whereNotFull (const SxImageAlphaByte& mask)
        {
            EdgeTiles t;
            t.columns = (mask.width + kTile - 1) / kTile;
            t.rows = (mask.height + kTile - 1) / kTile;
            t.flags.assign ((size_t) t.columns * (size_t) t.rows, 0);
            for (int y = 0; y < mask.height; ++y)
                for (int x = 0; x < mask.width; ++x)
                    if (mask.pixels[(size_t) y * (size_t) mask.width + (size_t) x] != 255)
                        t.flags[(size_t) (y / kTile) * (size_t) t.columns + (size_t) (x / kTile)] = 1;
            return t;
        }
    };

    /** Draws, in list order, the dabs whose rotated footprint touches a flagged tile. */
    void renderTouching (SpriteRenderer& renderer, SxImageRgbaBytes& target, SpriteList& dabs, const EdgeTiles& tiles)
    {
        // The sprites are moved out for the draw and then moved back, so the caller's list is
        // complete again for the next pass.
        SpriteList chosen;
        std::vector<size_t> slots;
        for (size_t i = 0; i < dabs.sprites.size(); ++i)
        {
            const auto& dab = *dabs.sprites[i];
            const float cx = dab.position.x + dab.size.x / 2.0f, cy = dab.position.y + dab.size.y / 2.0f;
            // Half the diagonal covers the dab at any rotation about its centre, and 2 pixels are
            // added as a margin: a 30 by 40 dab gets 25 + 2 = 27.
            const float radius = 0.5f * std::sqrt (dab.size.x * dab.size.x + dab.size.y * dab.size.y) + 2.0f;
            if (tiles.touches (cx, cy, radius))
            {
                slots.push_back (i);
                chosen.sprites.push_back (std::move (dabs.sprites[i]));
            }
        }
        if (! chosen.sprites.empty())
            renderer.render (&target, &chosen, nullptr, SpriteRenderOptions().startingFresh());
        // Entry k of chosen goes back to slot k, so the list order, and with it which dab lies on
        // top, stays the same for both passes.
        for (size_t k = 0; k < slots.size(); ++k)
            dabs.sprites[slots[k]] = std::move (chosen.sprites[k]);
    }

}

//==============================================================================
void CanvasEffectV2::generateEdgeMask()
{
    const juce::ScopedLock lock (edgeLock);
    // Reading and clearing the mark in one step makes each mark drop the cached mask once.
    if (edgeDirty.exchange (false))
        generatedEdgeMask.reset();

    if (settings.edgeStyle == 0 || outputImage == nullptr)
    {
        generatedEdgeMask.reset();
        return;
    }

    // A mask of the right size that survived the dirty check is still valid and is not drawn
    // again.
    const int W = outputImage->width, H = outputImage->height;
    if (generatedEdgeMask != nullptr && generatedEdgeMask->width == W && generatedEdgeMask->height == H)
        return;

    // If the allocation fails the mask stays null, and renderEdge then returns without placing
    // anything.
    generatedEdgeMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (W, H));
    if (generatedEdgeMask != nullptr)
        drawEdgeCoverageMask (*generatedEdgeMask, settings.edgeStyle == 1 ? CanvasEdgeStyle::squareEdge : CanvasEdgeStyle::oilStudy,
                              settings.edgeStrokeSize, settings.edgeSeed());
}

void CanvasEffectV2::renderEdge (const RenderRequest& request)
{
    // Both results are dropped before any early return, so applyUnderpainting cannot pick up masks
    // from a previous render.
    underpaintRevealMask.reset();
    placedEdgeMask.reset();

    const auto* below = request.belowImage;
    if (settings.edgeStyle == 0 || outputImage == nullptr || below == nullptr || outputImage->width < 1
         || outputImage->height < 1 || below->width < 1 || below->height < 1 || generatedEdgeMask == nullptr)
        return;

    placedEdgeMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (outputImage->width, outputImage->height));
    if (placedEdgeMask == nullptr)
        return;
    {
        // The corners are updated on a copy, so rendering leaves the placement in the settings
        // untouched.
        SxPlacement placed = settings.edgePlacement;
        placed.updateCorners();
        placed.drawAlphaImage (*placedEdgeMask, *generatedEdgeMask, std::nullopt, false, request.highResolution != 0, 1.0f);
    }

    drawEdgeStrokes (request);
}

// Needs the placed mask from renderEdge. An early return before the mixing step leaves that mask
// with its smooth edge and no reveal mask, so the edge still works but shows no strokes or
// underpainting.
void CanvasEffectV2::drawEdgeStrokes (const RenderRequest& request)
{
    auto& placed = *placedEdgeMask;
    const auto& s = settings;
    const int maskW = placed.width, maskH = placed.height;
    const std::int32_t seed = s.edgeSeed();

    // Stroke directions follow the structure of the photo below.
    cimg_library::CImg<float> tensors;
    computeEdgeTensorsRgba (tensors, *request.belowImage, 1.75f, 1.0f, false, false);
    const int TW = (int) tensors.width(), TH = (int) tensors.height();
    if (TW < 1 || TH < 1 || tensors.spectrum() < 3)
        return;

    int fitW = 0, fitH = 0;
    referenceSize (request.belowImage->width, request.belowImage->height, fitW, fitH);
    SxRef<SxImageAlphaByte> reference (SxImageAlphaByte::tryCreateBlank (fitW + 1, fitH + 1));
    if (reference == nullptr)
        return;
    // A small copy of the placed mask is enough for the dabs, which each take one grey value from
    // it.
    reference->drawScaled (placed, placed.getPixelRect(), reference->getPixelRect(), 3);

    juce::MemoryBlock atlasBlock;
    ContentBundle::loadBundleData ("Brushes_02", "Brushes_06_Atlas", atlasBlock);
    const auto atlasText = atlasBlock.toString();
    SxImageRgbaBytes* sheetImage = BundleImageCache::copyImage (request.preview != 0 ? "Brushes_02_Small" : "Brushes_02", "Brushes_06");
    if (sheetImage == nullptr || atlasText.isEmpty())
    {
        // The sheet is held by a raw pointer at this point, so when only the atlas text is missing
        // its reference has to be given back by hand.
        if (sheetImage != nullptr)
            sheetImage->release();
        return;
    }

    // From here on each random number depends on how many were drawn before it. Adding, removing
    // or reordering a draw changes the dabs that follow, even with the same seed.
    seedSharedRandom (seed);
    auto sheet = std::make_unique<SpriteSheet>();
    // Both sheets share one atlas text, so the preview sheet has its coordinates scaled by 0.25.
    sheet->loadAtlas (sheetImage, atlasText, request.preview != 0 ? 0.25f : 1.0f);
    const int frameCount = sheet->getNumFrames();
    if (frameCount < 1)
        return;

    // The nominal dab size follows the render scale: at scale 1 an edgeStrokeSize of 0 gives 12.75
    // pixels and 1 gives 34.
    const float f = (s.edgeStrokeSize * 25.0f + 15.0f) * request.scale * 0.85f;
    const float e = sheet->smallestFrameExtent ({ f, f });
    // The extent divides the mask size below, so zero, negative and non-finite values stop here.
    if (! std::isfinite (e) || e <= 0.0f)
        return;

    // The blend runs from 0.25 to 1 as edgeBlend goes from 0 to 1. It raises the strength of the
    // canvas grain and also packs the dabs closer.
    const float blend = 0.75f * s.edgeBlend + 0.25f;
    const float k = 1.2f + 0.25f * blend;
    // For a mask 1000 wide, e = 20 and blend = 1, k is 1.45 and 50 * 1.45 * 1.15 gives 83 columns
    // of about 12 pixels. Cells smaller than the dabs make neighbours overlap.
    const int cols = std::max (1, (int) ((float) maskW / e * k * 1.15f));
    const int rows = std::max (1, (int) ((float) maskH / e * k * 1.15f));
    const float cellW = (float) maskW / (float) cols, cellH = (float) maskH / (float) rows;
    const int refW = reference->width, refH = reference->height;
    const float q = (float) refW / (float) maskW;
    const float* Jxx = tensors.data (0, 0, 0, 0);
    const float* Jxy = tensors.data (0, 0, 0, 1);
    const float* Jyy = tensors.data (0, 0, 0, 2);

    SpriteList dabs;
    dabs.sprites.reserve ((size_t) (rows + 2) * (size_t) (cols + 2));
    // The grid starts on the near border and runs one cell past the far one, so the jitter does
    // not leave the borders bare.
    for (int i = 0; i <= rows + 1; ++i)
        for (int j = 0; j <= cols + 1; ++j)
        {
            // Moves the dab centre by up to half a dab size either way from its grid point.
            const int x = (int) (sharedRandomFloat() * f - f / 2.0f + (float) (int) ((float) j * cellW));
            const int y = (int) (sharedRandomFloat() * f - f / 2.0f + (float) (int) ((float) i * cellH));
            auto dab = std::make_unique<Sprite>();
            dab->setCanvasStrength ((0.75f * sharedRandomFloat() + 0.15f) * blend * 0.85f);
            // The clamp keeps a random value of exactly 1 from choosing a frame past the last one.
            const int frame = std::min (frameCount - 1, std::max (0, (int) (sharedRandomFloat() * (float) frameCount)));
            auto size = sheet->dabSizeForFrame (frame, { f, f });
            // Thin frames are widened until the short side is 0.65 of the long one: 40 by 10
            // becomes 40 by 26.
            const float A = 0.65f * std::max (size.x, size.y);
            size.x = std::max (A, size.x);
            size.y = std::max (A, size.y);
            const float scale = 0.85f * sharedRandomFloat() + 0.65f;
            dab->setSheetFrame (*sheet, frame);
            dab->setSize (scale * size.x, scale * size.y);
            dab->setPosition ((float) x - dab->size.x / 2.0f, (float) y - dab->size.y / 2.0f);

            // Dabs centred outside the mask take the value of the nearest border pixel. The grey
            // carries the mask value through the colour renderer, and it is turned back into an
            // alpha mask after drawing.
            const int rx = std::min (refW - 1, std::max (0, (int) ((float) x * q)));
            const int ry = std::min (refH - 1, std::max (0, (int) ((float) y * q)));
            const auto g = reference->pixels[(size_t) ry * (size_t) refW + (size_t) rx];
            dab->colour1 = PackedArgb::fromArgb (255, g, g, g);
            dab->setOpacity (1.0f);

            const int tx = std::min (TW - 1, std::max (0, (int) ((float) std::min (maskW - 1, std::max (0, x)) * (float) TW / (float) maskW)));
            const int ty = std::min (TH - 1, std::max (0, (int) ((float) std::min (maskH - 1, std::max (0, y)) * (float) TH / (float) maskH)));
            const size_t t = (size_t) ty * (size_t) TW + (size_t) tx;
            const float delta = Jxx[t] - Jyy[t];
            // This is the gap between the tensor's two eigenvalues. It is large where one
            // direction dominates and zero where none does.
            const float mu = std::sqrt (delta * delta + 4.0f * Jxy[t] * Jxy[t]);
            float angle;
            // Below 5 percent of the total the direction is mostly noise, so the dab gets a random
            // angle. The small constant sends an all-zero tensor the same way. Both branches draw
            // exactly one random number, which keeps the later dabs in step.
            if (mu > (std::abs (Jxx[t]) + std::abs (Jyy[t]) + 1e-6f) * 0.05f)
                angle = (sharedRandomFloat() - 0.5f) * 0.7f + std::atan2 (2.0f * Jxy[t], delta) / 2.0f;
            else
                angle = sharedRandomFloat() * kPi;
            // The quarter turn lays the stroke across the main axis of the tensor. With Jxx = 4
            // and the other entries 0 the axis is at 0, so the stroke stands at 90 degrees, give
            // or take the 0.35 radian jitter.
            dab->setRotation (angle + kPi / 2.0f);

            // The random numbers are already drawn by now, so leaving out a tiny dab does not
            // shift the sequence.
            if (dab->opacity > 0.01f && dab->size.x >= 1.0f && dab->size.y >= 1.0f)
                dabs.add (std::move (dab));
        }

    const int n = dabs.size();
    // Mixes up the row-by-row order, which would otherwise show as a regular overlap down the
    // canvas.
    for (int i = 0; i < n; ++i)
        std::swap (dabs.sprites[(size_t) i], dabs.sprites[(size_t) std::min (n - 1, std::max (0, (int) (sharedRandomFloat() * (float) n)))]);
    reference.reset();

    SxRef<SxImageAlphaByte> texture (BundleImageCache::copyAlphaImage ("Canvas", s.canvasStyle == 0 ? "Canvas_Large_t" : "Canvas_Medium_t"));
    // The list gets a plain pointer while the unique_ptr still owns the sheet, so the sheet has to
    // outlive the renderer below.
    SpriteSheetList sheets;
    sheets.add (sheet.get());
    sheets.equalizeSheetSizes();

    // Only pixels where the placed mask changes within rho take the strokes, and only
    // pixels inside the broken edge read the reveal mask; dabs that touch neither are
    // never seen, so the GPU passes leave them out (every pixel read stays the same).
    const int rho = std::max (1, (int) (1.5f * f));
    SxRef<SxImageRgbaBytes> strokes (SxImageRgbaBytes::tryCreateBlank (maskW, maskH));
    if (strokes == nullptr)
        return;
    // Black stays wherever no dab is drawn. In unflagged tiles it does not reach the mask, because
    // the mix gives it a weight of 0.
    strokes->fill (PackedArgb::fromArgb (255, 0, 0, 0));

    {
        SpriteRenderer2ColorBrush renderer (sheets, SpritePaintSettings()
                                                        .painting (SpritePaintSettings::Colour::grain)
                                                        .withCanvas (texture.get(), request.scale * 0.25f));
        // The tiles are taken from the mask before the mix, the same values that the mix compares.
        const auto varying = EdgeTiles::whereMaskVaries (placed, rho);
        renderTouching (renderer, *strokes, dabs, varying);

        SxRef<SxImageAlphaByte> stroke (SxImageAlphaByte::createFromRgbaImage (*strokes));
        strokes.reset();
        if (stroke == nullptr)
            return;
        mixStrokesIntoEdge (placed, *stroke, rho);

        if (s.underpaintStrength > 0.0f && n > 0)
        {
            const float aspect = (float) generatedEdgeMask->width / (float) generatedEdgeMask->height;
            SxPlacement unitFrame = s.edgePlacement;
            unitFrame.updateCorners();
            // The reveal pass keeps the place, rotation and order of each dab but changes its
            // colour, size and canvas strength, so the underpainting breaks through along the same
            // strokes.
            for (auto& dab : dabs.sprites)
            {
                float u = dab->position.x + dab->size.x / 2.0f, v = dab->position.y + dab->size.y / 2.0f;
                // The centre is kept because canvasToUnit overwrites u and v, and the enlarged dab
                // must be put back around it.
                const float cx = u, cy = v;
                unitFrame.canvasToUnit (u, v);
                const float coverage = edgeCoverageAt (s.edgeStyle, u, v, aspect, s.edgeStrokeSize, seed);
                const auto p = (std::uint8_t) (int) (revealAmount (coverage, u, v, aspect, seed) * 255.0f + 0.5f);
                dab->colour1 = PackedArgb::fromArgb (255, p, p, p);
                // Reveal dabs are fuller and larger: 40 by 26 first becomes 40 by 34, then 70 by
                // 59.5.
                const float G = 0.85f * std::max (dab->size.x, dab->size.y);
                const float w = 1.75f * std::max (G, dab->size.x), h = 1.75f * std::max (G, dab->size.y);
                dab->setSize (w, h);
                dab->setPosition (cx - w / 2.0f, cy - h / 2.0f);
                dab->setCanvasStrength (0.2f);
            }
            SxRef<SxImageRgbaBytes> reveal (SxImageRgbaBytes::tryCreateBlank (maskW, maskH));
            if (reveal != nullptr)
            {
                reveal->fill (PackedArgb::fromArgb (255, 0, 0, 0));
                // This has to follow mixStrokesIntoEdge, since the strokes can lower pixels that
                // were 255 and the underpainting may then show there.
                renderTouching (renderer, *reveal, dabs, EdgeTiles::whereNotFull (placed));
                underpaintRevealMask = sxAdopt (SxImageAlphaByte::createFromRgbaImage (*reveal));
            }
        }
    }

    // The dabs were set up from frames of this sheet, so they go first. The sheet itself is freed
    // while the GL context object is still in scope.
    dabs.sprites.clear();
    const ScopedGLContext gl;
    sheet.reset();
}

//==============================================================================
void CanvasEffectV2::applyUnderpainting (SxImageRgbaBytes& canvas, const SxImageRgbaBytes* composite, const PixelRect& rect)
{
    const auto& s = settings;
    if (s.edgeStyle == 0 || composite == nullptr || placedEdgeMask == nullptr || underpaintRevealMask == nullptr
         || s.underpaintStrength <= 0.0f)
        return;

    auto R = rect;
    R.clipTo (canvas.getPixelRect());
    if (R.isExactlyUnset() || R.right < R.left || R.bottom < R.top)
        return;

    // The blend runs over the rectangle alone, on a copy of the painting cut to it.
    const int x0 = (int) R.left, y0 = (int) R.top;
    const auto& placed = *placedEdgeMask;
    const auto& reveal = *underpaintRevealMask;
    // The right and bottom edges are inclusive, so each limit is the last pixel index, and 0 to 99
    // makes a cut 100 wide. The smallest limit keeps the loop below inside all the images it
    // reads.
    const int x1 = std::min ({ (int) R.right, placed.width - 1, reveal.width - 1, composite->width - 1 });
    const int y1 = std::min ({ (int) R.bottom, placed.height - 1, reveal.height - 1, composite->height - 1 });
    if (x1 < x0 || y1 < y0)
        return;
    const int cw = x1 - x0 + 1, ch = y1 - y0 + 1;
    const auto cut = PixelRect::ofSize (cw, ch);
    SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::tryCreateBlank (cw, ch));
    SxRef<SxImageRgbaBytes> blended (SxImageRgbaBytes::tryCreateBlank (cw, ch));
    if (mask == nullptr || blended == nullptr)
        return;
    // Moves the cut to the origin, which is why the loop below subtracts x0 and y0 when it reads
    // blended.
    blended->copyFrom (*composite, { (float) x0, (float) y0, (float) x1, (float) y1 }, { 0.0f, 0.0f });
    SxRef<SxImageRgbaBytes> painting (blended->clone());
    if (painting == nullptr)
        return;
    // The blend is computed at full strength across the cut; the edge and reveal masks are applied
    // per pixel further down.
    mask->fill (255);
    // Styles are stored from 1 but passed on from 0.
    underpaintBlend (*blended, *painting, *mask, s.underpaintColor, s.underpaintStyle - 1, cut);
    painting.reset();

    runRowBands (ch, cw, [&] (int firstRow, int endRow)
    {
        for (int y = y0 + firstRow; y < y0 + endRow; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                const int m = reveal.pixels[(size_t) y * (size_t) reveal.width + (size_t) x];
                if (placed.pixels[(size_t) y * (size_t) placed.width + (size_t) x] == 255 || m == 0)
                    continue;
                // With m = 128 and a strength of 0.5, t is about 0.251, so a channel going from
                // 200 towards 100 ends at 174. The canvas keeps its own alpha.
                const float t = (float) m * s.underpaintStrength / 255.0f;
                const auto c = canvas.getPixel (x, y);
                const auto b = blended->getPixel (x - x0, y - y0);
                const auto mix = [t] (int from, int to) { return (std::uint8_t) std::min (255, std::max (0, (int) ((float) (to - from) * t + (float) from))); };
                canvas.setPixel (PackedArgb::fromArgb (PackedArgb::getAlpha (c),
                                                       mix (PackedArgb::getRed (c), PackedArgb::getRed (b)),
                                                       mix (PackedArgb::getGreen (c), PackedArgb::getGreen (b)),
                                                       mix (PackedArgb::getBlue (c), PackedArgb::getBlue (b))), x, y);
            }
    });
}
