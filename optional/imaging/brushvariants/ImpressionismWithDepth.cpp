/*
 * Adds one more layer of brush dabs, kept only where a mask is bright, on top of the settings and
 * strokes of Impressionism. paintDepthStrokePass lays a jittered grid, gives each dab a random
 * size and frame, an angle from strokeAngleField and colours from the source image, then shuffles
 * the list. Up to three sizes are in play, the grid, the canvas with its mask, and the colour
 * source, and each lookup scales the grid position by its own ratios. Random draws come from the
 * shared generator, seeded once per pass, so their order is part of the result.
 */
#include "optional/imaging/brushvariants/ImpressionismWithDepth.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/StrokeSampling.h"
#include "layers/LayerCallback.h"
#include "layers/RenderRequest.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"
#include "imaging/fields/StrokeFields.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float kHalfPi = 1.5707964f;
    /** Scale of a pixel of a 1024-pixel reference side. */
    constexpr float kPerReferencePixel = 1.0f / 1024.0f;

    inline float clampf (float v, float lo, float hi) noexcept
    {
        // A value that is no number becomes lo, which keeps the later casts to int and the array
        // indexes defined.
        return std::isfinite (v) ? std::min (std::max (v, lo), hi) : lo;
    }

    /** A position as a whole number; one from an out-of-range size stays defined. */
    inline float wholePixel (float v) noexcept
    {
        // The cast drops the fraction towards zero, so 2.7 becomes 2 and -2.7 becomes -2; the
        // limit of 1e9 fits an int.
        return std::isfinite (v) ? (float) (int) std::min (std::max (v, -1.0e9f), 1.0e9f) : 0.0f;
    }

    /** Rows or columns of the grid: at least 1, at most one per pixel of the side
        (a count that is no number, from a broken size or density, becomes 1). */
    inline int gridCount (double count, int side) noexcept
    {
        if (! std::isfinite (count) || count < 1.0)
            return 1;
        return std::max (1, (int) std::min (count, (double) std::max (1, side)));
    }

    /** The image's pixel at a grid position scaled per axis, clamped to the image. */
    inline std::uint32_t pixelAt (const SxImageRgbaBytes& image, float x, float y, float rx, float ry) noexcept
    {
        // With a grid 600 wide and an image 1200 wide rx is 2, so x = 300 reads column 600; a
        // jittered x below 0 reads column 0.
        const int col = (int) clampf (x * rx, 0.0f, (float) (image.width - 1));
        const int row = (int) clampf (y * ry, 0.0f, (float) (image.height - 1));
        return image.pixels[(size_t) row * (size_t) image.width + (size_t) col];
    }
}

//==============================================================================
ImpressionismWithDepth::ImpressionismWithDepth()
{
    useTraits (traitsRow());
    Impressionism::resetToDefaults();
}

ImpressionismTraits ImpressionismWithDepth::traitsRow()
{
    auto row = Impressionism::traitsRow();
    row.displayName = "Velmoria Pro 2 Depth";
    row.depthFactor = 1.0f;
    return row;
}

StyleBrushSheet ImpressionismWithDepth::loadDetailSheet (const RenderRequest&) const
{
    StyleBrushSheet result;
    result.density = 2.0f;
    result.size = 0.75f;
    result.atlasText = loadBundleText ("Velmoria_2_Brushes", "Velmo_2_Palette_Detail_Atlas");
    // Without the atlas text the image is not loaded, so the result has a null image.
    if (result.atlasText.isNotEmpty())
        result.image = BundleImageCache::copyImage ("Velmoria_2_Brushes", "Velmo_2_Palette_Detail");
    return result;
}

//==============================================================================
void ImpressionismWithDepth::paintDepthStrokePass (SpriteList& list, const SxImageRgbaBytes& colourSource,
                                                   const SpriteSheet& sheet, float sizeFactor, float densityFactor,
                                                   float, const RenderRequest& request)
{
    const auto* canvas = strokeImage != nullptr ? strokeImage.get() : request.belowImage;
    const int frameCount = sheet.getNumFrames();
    if (canvas == nullptr || canvas->width < 1 || canvas->height < 1 || frameCount < 1
         || colourSource.pixels == nullptr || colourSource.width < 1 || colourSource.height < 1)
        return;

    // The grid: the canvas, or in a high-resolution render the working image (the
    // preview's strokes, scaled up onto the canvas).
    float W = (float) canvas->width, H = (float) canvas->height;
    float s = request.scale, cx = 1.0f, cy = 1.0f;
    const auto* working = owner != nullptr ? owner->getWorkingImage() : nullptr;
    if (request.highResolution != 0 && working != nullptr && working->width > 0 && working->height > 0)
    {
        // For a 4000 x 3000 canvas and a 1000 x 750 working image, cx and cy are 4 and s is 1000 /
        // 1024, about 0.98. Dabs are laid out at working size and enlarged fourfold at the end.
        cx = W / (float) working->width;
        cy = H / (float) working->height;
        W = (float) working->width;
        H = (float) working->height;
        s = (float) std::max (working->width, working->height) * kPerReferencePixel;
    }

    // The mask must have the canvas's size, because the lookup below turns grid positions into
    // canvas pixels with cx and cy.
    SxRef<SxImageAlphaByte> mask (buildMask (request));
    if (mask == nullptr || mask->width != canvas->width || mask->height != canvas->height)
        return;

    // The look this picture paints with: the copy its render took as it started.
    const PaintingLook& painting = heldLook.look();
    const float b = painting.mBrushSize, v = painting.mVariation;
    // Before s and sizeFactor, b = 0 gives 15 x 1.25 = 18.75 and b = 1 gives 140 x 1 = 140; the
    // second bracket slows the growth at large sizes.
    const float g = (b * 125.0f + 15.0f) * (1.25f - 0.25f * b) * s * sizeFactor;
    if (! std::isfinite (g) || g <= 0.0f)
        return;
    const float e = sheet.smallestFrameExtent ({ g, g });
    seedSharedRandom (strokeSeed());

    // With H = 768, e = 32 and a density factor of 2 there are 48 rows of 16 pixels. An e of 0
    // makes the count infinite, which gridCount turns into 1.
    const int rows = gridCount ((double) H / e * densityFactor, (int) H);
    const int columns = gridCount ((double) W / e * densityFactor, (int) W);
    const float cellW = W / (float) columns, cellH = H / (float) rows;
    list.sprites.reserve (list.sprites.size() + (size_t) (rows + 2) * (size_t) (columns + 2));

    const auto* field = strokeAngleField.get();
    const bool hasField = field != nullptr && field->data != nullptr && field->width > 0 && field->height > 0;
    const float fx = hasField ? (float) field->width / W : 0.0f, fy = hasField ? (float) field->height / H : 0.0f;
    const float px = (float) colourSource.width / W, py = (float) colourSource.height / H;
    const bool remap = cx != 1.0f || cy != 1.0f;

    // Both loops include their upper limit, so dabs are also centred around the right and bottom
    // edges, making (rows + 1) x (columns + 1) candidates.
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= columns; ++j)
        {
            // v blends between a fixed and a random size: v = 0 gives exactly g, v = 0.5 gives
            // 0.625 g to 1.25 g, and v = 1 gives 0.25 g to 1.5 g.
            const float w = ((sharedRandomFloat() * 1.25f + 0.25f) * v + (1.0f - v)) * g;
            // The centre moves by up to half the dab's own size either way from the cell's corner,
            // so large dabs stray further and may lie outside the grid.
            const float x = wholePixel (sharedRandomFloat() * w - w / 2.0f + (float) (int) ((float) j * cellW));
            const float y = wholePixel (sharedRandomFloat() * w - w / 2.0f + (float) (int) ((float) i * cellH));

            auto dab = std::make_unique<Sprite3Color>();
            dab->setFadeFrame1 ((int) (sharedRandomFloat() * 16.0f));
            dab->setFadeFrame2 ((int) (sharedRandomFloat() * 16.0f));
            dab->setCanvasStrength (painting.bristleStrength);
            // The upper limit keeps the frame valid even if the draw times frameCount rounds up to
            // frameCount.
            const int frame = std::min ((int) (sharedRandomFloat() * (float) frameCount), frameCount - 1);
            const auto size = sheet.dabSizeForFrame (frame, { w, w });
            dab->setSheetFrame (sheet, frame);
            dab->setSize (size.x, size.y);
            dab->setPosition (x - size.x / 2.0f, y - size.y / 2.0f);

            float angle = 0.0f;
            if (hasField)
            {
                // The position is clamped to the grid first and to the field after scaling, so a
                // dab centred outside the picture takes the angle at the nearest edge.
                const int col = (int) clampf (clampf (x, 0.0f, W - 1.0f) * fx, 0.0f, (float) (field->width - 1));
                const int row = (int) clampf (clampf (y, 0.0f, H - 1.0f) * fy, 0.0f, (float) (field->height - 1));
                angle = field->data[(size_t) row * (size_t) field->width + (size_t) col];
            }
            const float theta = (std::isfinite (angle) ? angle : 0.0f) + kHalfPi;
            dab->setRotation (theta);

            const int mx = (int) clampf (x * cx, 0.0f, (float) (mask->width - 1));
            const int my = (int) clampf (y * cy, 0.0f, (float) (mask->height - 1));
            // Mask values 200 to 255 paint at full opacity and 0 to 199 give 0, which the test
            // further down drops; there are no half-transparent dabs.
            dab->setOpacity (mask->pixels[(size_t) my * (size_t) mask->width + (size_t) mx] > 199 ? 1.0f : 0.0f);

            dab->setOptions (perceivedBrightness (pixelAt (colourSource, x, y, px, py)), 0.7f * sharedRandomFloat(), 0.0f);
            // Sampling must come before the enlargement below, since x, y, size.y and the ratios
            // px and py all refer to the grid.
            const auto colours = sampleDabColors (colourSource, x, y, 0.25f * size.y, theta, px, py);
            dab->colour1 = colours[0];
            dab->colour2 = colours[1];
            dab->colour3 = colours[2];

            // Comes after this cell's own random draws, so a dropped dab does not shift the
            // numbers the next cells get. The size is tested in grid pixels: 0.8 is dropped even
            // if cx would make it 3.2.
            if (! (dab->opacity > 0.01f && dab->size.x >= 1.0f && dab->size.y >= 1.0f))
                continue;
            if (remap)
            {
                // The position is the top-left corner, so scaling corner and size alike keeps the
                // centre in place: corner 10 and size 20 with cx = 4 become 40 and 80, moving the
                // centre from 20 to 80.
                dab->setPosition (dab->position.x * cx, dab->position.y * cy);
                dab->setSize (dab->size.x * cx, dab->size.y * cy);
            }
            list.add (std::move (dab));
        }

    // Breaks up the row-by-row order in which neighbouring dabs would overlap. It is handed the
    // whole list, including sprites that were there before this pass.
    shuffleSpriteList (list);
}
