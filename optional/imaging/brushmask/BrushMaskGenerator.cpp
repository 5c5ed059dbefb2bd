/*
 * Draws brush dabs on the GPU into an RGBA canvas and copies the canvas's alpha into a byte mask.
 * paintPoint draws one dab and records it in the current stroke, endStroke files that stroke, and
 * renderMask replays the filed strokes on an empty or full canvas. A brush sheet must be set
 * first: without a renderer paintPoint does nothing and renderMask yields only the starting fill.
 * Dab variation comes from one random sequence, restarted by a replay. Strokes are saved as Base64
 * text.
 */
#include "optional/imaging/brushmask/BrushMaskGenerator.h"

#include "core/formats/DataEncoding.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"
#include "imaging/fields/FloatField.h"
#include "layers/GlobalRenderLock.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int kStrokeVersion = 256;
    constexpr size_t kStrokeHeaderBytes = 3 * sizeof (int32_t);
    constexpr size_t kPointBytes = 5 * sizeof (float);
    // Beyond this a float holds no fractions and no dab can reach a mask: positions
    // outside it (and those that are not numbers, as stored points may be) are not drawn.
    constexpr float kFarthestPosition = 16777216.0f;

    bool isDrawablePosition (float x, float y) noexcept
    {
        // Comparisons with a value that is not a number are false, which is how such positions are
        // refused.
        return std::abs (x) <= kFarthestPosition && std::abs (y) <= kFarthestPosition;
    }
}

BrushMaskGenerator::BrushMaskGenerator (const FloatField* field) : angleField (field) {}

BrushMaskGenerator::~BrushMaskGenerator()
{
    releaseRenderer();
}

void BrushMaskGenerator::releaseRenderer()
{
    // The renderer's GL objects go with the context made current.
    if (renderer == nullptr)
        return;
    // Must stay in scope until the reset is done; with no renderer the context is not touched at
    // all.
    const ScopedGLContext gl;
    renderer.reset();
}

// Takes ownership of the sheet; null leaves the generator without a brush. The old renderer goes
// first because it was built from a plain pointer to the old sheet. Recorded strokes stay, so the
// next renderMask draws them with the new brush.
void BrushMaskGenerator::setBrushSheet (std::unique_ptr<SpriteSheet> newSheet)
{
    releaseRenderer();
    sheet = std::move (newSheet);
    if (sheet == nullptr)
        return;
    SpriteSheetList list;
    list.add (sheet.get());
    renderer = std::make_unique<SpriteRenderer> (list);
}

// Leaves the canvas, the mask and the unfinished stroke as they are; renderMask brings the picture
// into line.
void BrushMaskGenerator::clearStrokes()
{
    strokes.clear();
}

// Touches filed strokes only, neither the current one nor the canvas, so a renderMask must follow
// to show the result.
void BrushMaskGenerator::rescaleStrokes (const StrokePoint& newSize, const StrokePoint& oldSize, MaskRescaleMode mode)
{
    for (auto& stroke : strokes)
        stroke.rescalePoints (newSize, oldSize, mode);
}

std::unique_ptr<Sprite> BrushMaskGenerator::makeDab (float x, float y, float q, float opacity, float angle)
{
    // Both draws are made for every dab, drawn or not, so a repaint meets the same values.
    const float r1 = random.nextFloat();
    const float r2 = random.nextFloat();
    if (sheet == nullptr || sheet->getNumFrames() < 1 || ! isDrawablePosition (x, y))
        return nullptr;
    // The minimum guards against the product rounding up to the frame count. With 4 frames, r1 =
    // 0.6 picks frame 2.
    const int frame = std::min ((int) (r1 * (float) sheet->getNumFrames()), sheet->getNumFrames() - 1);
    StrokePoint request;
    request.x = q;
    request.y = q;
    const StrokePoint size = sheet->dabSizeForFrame (frame, request);
    // Enlarges the dab by up to a fifth: r2 = 0.5 turns a width of 40 into 44.
    const float k = 1.0f + 0.2f * r2;

    auto dab = std::make_unique<Sprite>();
    dab->setCanvasStrength (0.0f);
    dab->setSheetFrame (*sheet, frame);
    dab->setSize (size.x * k, size.y * k);
    // Centres the dab on the point, so the size must be set before: at x = 100 a width of 44
    // starts at 78.
    dab->setPosition (x - dab->size.x / 2.0f, y - dab->size.y / 2.0f);
    dab->colour1 = 0xffffffffu;
    dab->setOpacity (opacity);
    dab->setRotation ((float) ((double) angle + juce::MathConstants<double>::halfPi));
    // Negated tests also drop an opacity or size that is not a number.
    if (! (opacity > 0.01f) || ! (dab->size.x >= 1.0f) || ! (dab->size.y >= 1.0f))
        return nullptr;
    return dab;
}

// Looks up the field cell under a mask pixel, the two being free to differ in size: with a mask
// 200 wide and a field 50 wide, x = 120 reads column 30. Points outside the mask use its nearest
// edge pixel. Unusable positions are refused first, because clamp lets a NaN through to the
// integer cast.
float BrushMaskGenerator::angleAt (float x, float y, const SxImageAlphaByte& mask) const
{
    if (angleField == nullptr || angleField->data == nullptr || angleField->width < 1 || angleField->height < 1
        || ! isDrawablePosition (x, y))
        return 0.0f;
    const int cx = (int) std::clamp (x, 0.0f, (float) (mask.width - 1));
    const int cy = (int) std::clamp (y, 0.0f, (float) (mask.height - 1));
    const int column = std::min ((int) ((double) cx * angleField->width / mask.width), angleField->width - 1);
    const int row = std::min ((int) ((double) cy * angleField->height / mask.height), angleField->height - 1);
    return angleField->at (column, row);
}

// A change of mask size discards the painted canvas; renderMask can rebuild it from the filed
// strokes.
void BrushMaskGenerator::ensureCanvas (const SxImageAlphaByte& mask)
{
    if (canvas != nullptr && canvas->width == mask.width && canvas->height == mask.height)
        return;
    canvas.reset (SxImageRgbaBytes::createBlank (mask.width, mask.height));
    canvas->fill (0);
}

void BrushMaskGenerator::copyAlpha (SxImageAlphaByte& mask, const PixelRect& area) const
{
    if (area.isExactlyUnset())
        return;
    // Right and bottom are inclusive here, so they are limited to the last column and row of both
    // images.
    const int x0 = std::max (0, (int) area.left), y0 = std::max (0, (int) area.top);
    const int x1 = std::min ({ (int) area.right, mask.width - 1, canvas->width - 1 });
    const int y1 = std::min ({ (int) area.bottom, mask.height - 1, canvas->height - 1 });
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            mask.pixels[(size_t) y * (size_t) mask.width + (size_t) x]
                = PackedArgb::getAlpha (canvas->pixels[(size_t) y * (size_t) canvas->width + (size_t) x]);
}

void BrushMaskGenerator::paintPoint (float px, float py, SxImageAlphaByte& mask, float brushSize, float opacity,
                                     bool shouldErase, PixelRect& changed)
{
    // Reset before the checks, so an early return reports no changed area.
    changed = PixelRect();
    if (mask.width < 1 || mask.height < 1 || mask.pixels == nullptr || renderer == nullptr)
        return;
    const juce::ScopedLock renderLock (getGlobalRenderLock());
    const ScopedGLContext gl;
    ensureCanvas (mask);

    SpriteList dabs;
    // Below this opacity nothing is recorded and no random number is drawn, yet the empty list is
    // still rendered.
    if (opacity > 0.01f)
    {
        const float x = std::trunc (px), y = std::trunc (py);
        // Two factors apply: a brush of 40 is stored as 30 and drawn at 22.5. renderMask applies
        // the second factor to the stored size, so both must stay in step.
        const float stored = 0.75f * brushSize;
        const float angle = angleAt (x, y, mask);
        if (auto dab = makeDab (x, y, 0.75f * stored, opacity, angle))
            dabs.add (std::move (dab));
        // Recorded even when makeDab returned nothing, because its random draws were used up and a
        // replay has to use them up too.
        current.points.push_back ({ x, y, stored, angle, opacity });
        // Erasing belongs to the whole stroke on replay, so the last recorded point decides for
        // all of them.
        current.erase = shouldErase;
    }

    PixelRect dirty;
    renderer->renderTile (canvas.get(), &dabs, true, nullptr, dirty, false, false, shouldErase, StrokePoint());

    changed = dirty;
    changed.clipTo (PixelRect::ofSize (mask.width, mask.height));
    copyAlpha (mask, changed);
}

// Until this runs, the points are missing from renderMask and saveSettings. A stroke without
// points is filed as well.
void BrushMaskGenerator::endStroke()
{
    strokes.push_back (current);
    current.points.clear();
}

void BrushMaskGenerator::renderMask (SxImageAlphaByte& mask, bool shouldStartFilled)
{
    if (mask.width < 1 || mask.height < 1 || mask.pixels == nullptr)
        return;
    ensureCanvas (mask);
    canvas->fill (shouldStartFilled ? 0xffffffffu : 0u);
    mask.clear();
    if (renderer == nullptr)
    {
        copyAlpha (mask, PixelRect::ofSize (canvas->width, canvas->height));
        return;
    }

    // The renderer's framebuffer starts from the canvas; every stroke then draws on it.
    SpriteList none;
    renderer->render (canvas.get(), &none, canvas.get(), SpriteRenderOptions().startingFresh());
    // Seeded once for all strokes, so equal strokes repeat the same dabs; removing an early stroke
    // shifts the variation of later ones.
    random.setSeed (0);
    // Strokes are rendered one by one in order, since erasing is set per render and must act only
    // on what was drawn before it.
    for (const auto& stroke : strokes)
    {
        SpriteList dabs;
        for (const auto& p : stroke.points)
            if (p.opacity > 0.01f)
                if (auto dab = makeDab (std::trunc (p.x), std::trunc (p.y), 0.75f * p.size, p.opacity, p.angle))
                    dabs.add (std::move (dab));
        renderer->render (canvas.get(), &dabs, nullptr, SpriteRenderOptions().erasing (stroke.erase));
    }
    copyAlpha (mask, PixelRect::ofSize (canvas->width, canvas->height));
}

// Writes a 12-byte header and 20 bytes per point, so two points take 52 bytes. The field order
// must match decodeStroke.
juce::String BrushMaskGenerator::encodeStroke (const MaskStroke& stroke)
{
    juce::MemoryOutputStream out;
    out.writeInt (kStrokeVersion);
    out.writeInt (stroke.erase ? 1 : 0);
    out.writeInt ((int) stroke.points.size());
    for (const auto& p : stroke.points)
    {
        out.writeFloat (p.x);
        out.writeFloat (p.y);
        out.writeFloat (p.size);
        out.writeFloat (p.angle);
        out.writeFloat (p.opacity);
    }
    return DataEncoding::toBase64Block (out.getData(), out.getDataSize());
}

// Text that cannot be decoded gives an empty stroke, not an error.
MaskStroke BrushMaskGenerator::decodeStroke (const juce::String& text)
{
    MaskStroke stroke;
    juce::MemoryBlock block;
    if (text.isEmpty() || ! DataEncoding::fromBase64Block (text, block) || block.getSize() == 0)
        return stroke;
    // The stream reads the block without copying it, so the block must outlive it.
    juce::MemoryInputStream in (block, false);
    in.readInt();   // version: every version so far has this layout
    stroke.erase = in.readInt() != 0;
    const int announced = in.readInt();
    // Never more points than the block holds, whatever the count says.
    const size_t held = block.getSize() > kStrokeHeaderBytes ? (block.getSize() - kStrokeHeaderBytes) / kPointBytes : 0;
    // A count of 5 in a 52-byte block yields (52 - 12) / 20 = 2 points; a negative count yields
    // none.
    const size_t count = std::min ((size_t) std::max (announced, 0), held);
    stroke.points.resize (count);
    for (auto& p : stroke.points)
    {
        p.x = in.readFloat();
        p.y = in.readFloat();
        p.size = in.readFloat();
        p.angle = in.readFloat();
        p.opacity = in.readFloat();
    }
    return stroke;
}

// The unfinished stroke is not saved. Higher-numbered keys from an earlier save are not removed
// here; the count keeps them from being read.
void BrushMaskGenerator::saveSettings (SxPropertySet& set) const
{
    set.setInt ("StrokeCount", (int) strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i)
        set.setString ("Stroke_" + juce::String ((int) i), encodeStroke (strokes[i]));
}

// Replaces the filed strokes without redrawing. An unreadable entry stays as an empty stroke, so
// the others keep their numbers.
void BrushMaskGenerator::loadSettings (const SxPropertySet& set)
{
    strokes.clear();
    // Every stroke needs a key of its own: a larger count is damage, not strokes.
    const int count = set.getStoredCount ("StrokeCount");
    for (int i = 0; i < count; ++i)
        strokes.push_back (decodeStroke (set.getValue ("Stroke_" + juce::String (i))));
}
