/*
 * Fills a sprite list with brush dabs for a painting in two passes. The grid pass seeds the shared
 * generator, makes its cells in parallel from draws taken beforehand, hands the kept dabs over row
 * by row and shuffles the list. The detail pass seeds again, renders a focus mask and walks a
 * finer grid on one thread, laying a dab where a random draw falls below the mask. The same look
 * and picture give the same dabs only while the number and order of the shared draws stay as they
 * are.
 */
#include "layers/effect/pipeline/GridStrokeLayout.h"

#include "layers/effect/StrokeSampling.h"
#include "layers/effect/pipeline/GridCellRuns.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double kHalfPi = 1.5707963267948966;

    /** The focus mask: every ellipse's falloff, merged as out + (255 - out) t / 255. */
    SxRef<SxImageAlphaByte> renderFocusMask (const std::vector<SxEllipse>& ellipses, int width, int height)
    {
        SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::tryCreateBlank (width, height));
        if (mask == nullptr)
            return {};
        if (ellipses.size() == 1)
        {
            // Copied, so the caller's ellipse stays as it was. Drawing straight into the mask
            // gives what the merge below would, since merging t onto 0 yields t.
            auto e = ellipses.front();
            renderEllipseMask (e, *mask, true, false);
            return mask;
        }
        SxRef<SxImageAlphaByte> single (SxImageAlphaByte::tryCreateBlank (width, height));
        if (single == nullptr)
            return {};
        const size_t n = (size_t) width * (size_t) height;
        for (auto e : ellipses)
        {
            single->clear();
            renderEllipseMask (e, *single, true, false);
            for (size_t i = 0; i < n; ++i)
            {
                const int out = mask->pixels[i];
                // Overlaps add up without passing 255: 128 merged with 128 gives 128 + 127 * 128 /
                // 255 = 191 in whole numbers.
                mask->pixels[i] = (std::uint8_t) (out + (255 - out) * single->pixels[i] / 255);
            }
        }
        return mask;
    }
}

//==============================================================================
void GridStrokeLayout::generate (SpriteList& list, const Inputs& in, const Look& look, const StyleSteps& style)
{
    if (in.colourSource == nullptr || in.sheet == nullptr || in.width < 1 || in.height < 1)
        return;
    const auto& colourSource = *in.colourSource;
    const auto& sheet = *in.sheet;
    const auto* mask = in.fillMask;
    const int W = in.width, H = in.height;
    const float fw = (float) W, fh = (float) H;
    // Source pixels per picture pixel, 2 for a source of 2000 over a width of 1000. It serves both
    // axes, so the two pictures must have the same proportions.
    const float ratio = (float) colourSource.width / fw;
    const StrokeAngleLookup angles (W, H);
    const int frames = sheet.getNumFrames();
    const float bristleFactor = in.bristleFactor, densityFactor = in.densityFactor, sizeFactor = in.sizeFactor;
    // The row bands call this from several threads at once, so the style's step must bear that.
    const auto adjustAngle = [&style] (float angle) { return style.adjustStrokeAngle ? style.adjustStrokeAngle (angle) : angle; };

    // Main pass: a jittered grid over the whole image.
    const float b = look.brushSize;
    const float scale = in.strokeScale;
    // Before the scale and size factors, a brush size of 0.25 gives 21.25, or 31.25 for styles 9
    // and 10.
    float S = (look.brushStyle == 9 || look.brushStyle == 10) ? (b * 45.0f + 20.0f) * scale * sizeFactor
                                                              : (b * 25.0f + 15.0f) * scale * sizeFactor;
    if (style.mapStrokeSize)
        S = style.mapStrokeSize (S);
    const float m = sheet.smallestFrameExtent ({ S, S });

    // Must come before the grid takes its draws, which follow from this seed.
    seedSharedRandom ((int) (std::round (look.seed) + 0));

    // Packs the cells closer than the dab size: a bristle factor of 1 gives 1.45, so a width of
    // 1000 with an extent of 20 asks for 72.5 columns before the density factor.
    const float k = bristleFactor * 0.25f + 1.2f;
    const int cols = safeGridCount (fw / m * k * densityFactor, W);
    const int rows = safeGridCount (fh / m * k * densityFactor, H);
    // Without a mask the grid is left out, but the detail pass below still runs.
    if (frames > 0 && cols > 0 && rows > 0 && mask != nullptr)
    {
        list.sprites.reserve (list.sprites.size() + (size_t) (rows + 2) * (size_t) (cols + 2));
        const float stepX = fw / (float) cols, stepY = fh / (float) rows;
        // Cell (row, col) from its seven shared draws, which it takes whatever it makes;
        // a dab it keeps goes to the row's values.
        constexpr int drawsPerCell = 7;
        // Runs side by side for different rows, so it may write only to its own row's values and
        // must not call the shared generator. Reading one more draw means raising drawsPerCell
        // too, which is the stride between cells.
        const auto makeCell = [&] (int row, int col, const float* draw, std::vector<Sprite3Color>& out)
        {
            const float yBase = (float) (int) ((float) row * stepY);
            // Shifts the centre by up to half a stroke either way: with S = 20, a column start of
            // 41 and a draw of 0.75, x is 15 - 10 + 41 = 46.
            const int x = (int) (draw[0] * S - S / 2.0f + (float) (int) ((float) col * stepX));
            const int y = (int) (draw[1] * S - S / 2.0f + yBase);

            Sprite3Color cellDab;
            auto* dab = &cellDab;
            dab->setFadeFrame1 ((int) (draw[2] * 16.0f));
            dab->setFadeFrame2 ((int) (draw[3] * 16.0f));
            dab->setCanvasStrength ((draw[4] * 0.75f + 0.15f) * bristleFactor);

            // The minimum keeps a draw of 1 inside the sheet: with 8 frames it would give 8 and
            // becomes 7.
            const int frame = std::min (frames - 1, (int) (draw[5] * (float) frames));
            const auto size = sheet.dabSizeForFrame (frame, { S, S });
            const float jitter = draw[6] * 0.2f * look.variation + 1.0f;
            dab->setSheetFrame (sheet, frame);
            dab->setSize (size.x * jitter, size.y * jitter);
            // x and y are the dab's centre, while position is its top left corner.
            dab->setPosition ((float) x - dab->size.x / 2.0f, (float) y - dab->size.y / 2.0f);

            // Jitter and the extra last row and column can put the centre outside the picture. The
            // mask and the angle are read at the nearest pixel inside; the colours below take the
            // unclamped centre.
            const float cx = juce::jlimit (0.0f, fw - 1.0f, (float) x);
            const float cy = juce::jlimit (0.0f, fh - 1.0f, (float) y);
            dab->setOpacity (mask->pixels[(size_t) (int) cy * (size_t) mask->width + (size_t) (int) cx] >= 200 ? 1.0f : 0.0f);

            const float rotation = (float) ((double) adjustAngle (angles.angleAt (cx, cy)) + kHalfPi);
            dab->setRotation (rotation);
            dab->setOptions (perceivedBrightness (sampleColourSource (colourSource, (float) x, (float) y, ratio)), 0.0f, 0.0f);
            // The two colours come from a quarter of the dab's height on either side of its
            // centre, offsets of -10 and 10 for a height of 40.
            dab->colour1 = sampleColourSourceRotated (colourSource, (float) x, (float) y, -dab->size.y * 0.25f, rotation, ratio);
            dab->colour2 = sampleColourSourceRotated (colourSource, (float) x, (float) y, dab->size.y * 0.25f, rotation, ratio);
            dab->colour3 = sampleColourSource (colourSource, (float) x, (float) y, ratio);

            // Dabs the mask rejected have opacity 0 and end here. Their draws are already taken,
            // so dropping one shifts no other cell.
            if (dab->opacity > 0.01f && dab->size.x >= 1.0f && dab->size.y >= 1.0f)
                out.push_back (cellDab);
        };

        makeGridCellsSideBySide<std::vector<Sprite3Color>> (rows + 1, cols + 1, drawsPerCell, [&] (std::vector<Sprite3Color>& row)
        {
            // Row values are used again in the next run, so without the clear its dabs would be
            // laid twice. Reserving one place per cell keeps the parallel part from allocating.
            row.clear();
            row.reserve ((size_t) (cols + 1));
        }, makeCell, [&] (const std::vector<Sprite3Color>& row)
        {
            // Rows arrive in grid order on the calling thread, so the list does not depend on how
            // the bands were split.
            for (const auto& dab : row)
                list.sprites.push_back (std::make_unique<Sprite3Color> (dab));
        });
    }
    shuffleSpriteList (list);

    // Focus pass: finer detail dabs inside the focus ellipses, drawn last.
    if (in.focusEllipses == nullptr || in.focusEllipses->empty() || in.preview || frames < 1)
        return;

    // A seed of its own makes the detail independent of how many draws the grid and its shuffle
    // took.
    seedSharedRandom ((int) (std::round (look.seed) + 100));
    auto focusMask = renderFocusMask (*in.focusEllipses, W, H);
    if (focusMask == nullptr)
        return;

    float D = (look.detailBrushSize * 15.0f + 8.0f) * scale;
    if (look.brushStyle >= 3)
        D *= sizeFactor;
    const float m2 = sheet.smallestFrameExtent ({ D, D });
    const int cols2 = safeGridCount (fw / m2 * densityFactor, W);
    const int rows2 = safeGridCount (fh / m2 * densityFactor, H);
    if (cols2 < 1 || rows2 < 1)
        return;
    const float stepX2 = fw / (float) cols2, stepY2 = fh / (float) rows2;

    std::vector<std::unique_ptr<Sprite>> detail;
    detail.reserve ((size_t) (rows2 + 2) * (size_t) (cols2 + 2));
    // Stays on one thread because the draws per cell vary: none outside the picture, one for a
    // rejected cell, six for a chosen one. Each cell's values therefore depend on the cells before
    // it.
    for (int row = 0; row <= rows2; ++row)
    {
        const int y0 = (int) ((float) row * stepY2);
        for (int col = 0; col <= cols2; ++col)
        {
            const int x0 = (int) ((float) col * stepX2);
            // The last row and column usually start right at the edge, such as x0 = 100 for a
            // width of 100, where the mask has no pixel.
            if (x0 < 0 || x0 >= W || y0 < 0 || y0 >= H)
                continue;
            const float p = (float) focusMask->pixels[(size_t) y0 * (size_t) W + (size_t) x0] / 255.0f;
            // The mask value acts as a chance: 51 gives 0.2, so about one cell in five gets a dab.
            if (! (p > sharedRandomFloat()))
                continue;

            const int x = (int) (sharedRandomFloat() * D - D / 2.0f + (float) x0);
            const int y = (int) (sharedRandomFloat() * D - D / 2.0f + (float) y0);
            auto dab = std::make_unique<Sprite>();
            dab->setCanvasStrength ((sharedRandomFloat() * 0.65f + 0.35f) * bristleFactor);
            const int frame = std::min (frames - 1, (int) (sharedRandomFloat() * (float) frames));
            const auto size = sheet.dabSizeForFrame (frame, { D, D });
            const float jitter = sharedRandomFloat() * 0.2f * look.variation + 1.0f;
            dab->setSheetFrame (sheet, frame);
            dab->setSize (size.x * jitter, size.y * jitter);
            dab->setPosition ((float) x - dab->size.x / 2.0f, (float) y - dab->size.y / 2.0f);
            dab->setOpacity (1.0f);

            const float cx = juce::jlimit (0.0f, fw - 1.0f, (float) x);
            const float cy = juce::jlimit (0.0f, fh - 1.0f, (float) y);
            // The style's angle step is not applied to detail dabs; they follow the field angle
            // itself.
            const float rotation = (float) ((double) angles.angleAt (cx, cy) + kHalfPi);
            dab->setRotation (rotation);
            dab->setOptions (perceivedBrightness (sampleColourSource (colourSource, (float) x, (float) y, ratio)), 0.0f, 0.0f);
            dab->colour1 = sampleColourSourceRotated (colourSource, (float) x, (float) y, -dab->size.y * 0.5f, rotation, ratio);
            dab->colour2 = sampleColourSourceRotated (colourSource, (float) x, (float) y, dab->size.y * 0.5f, rotation, ratio);

            if (dab->size.x >= 1.0f && dab->size.y >= 1.0f)
                detail.push_back (std::move (dab));
        }
    }

    const size_t n = detail.size();
    // Shuffled apart from the grid's dabs and appended after them, so the detail stays on top.
    for (size_t i = 0; i < n; ++i)
        std::swap (detail[i], detail[std::min (n - 1, (size_t) (sharedRandomFloat() * (float) n))]);
    list.sprites.reserve (list.sprites.size() + n);
    for (auto& dab : detail)
        list.add (std::move (dab));
}
