#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"
#include "core/system/SxSmartPtr.h"
#include "optional/imaging/brushmask/MaskStroke.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class FloatField;
class Sprite;
class SpriteRenderer;
class SpriteSheet;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxPropertySet;

/** Paints an alpha mask with brush dabs turned along a per-pixel angle field (not along
    the stroke's path): each dab is drawn on the GPU as white paint into an RGBA canvas
    of the mask's size, whose alpha is copied into the mask. Every painted point is
    remembered in strokes, so the whole mask can be repainted from them, rescaled with
    the image and stored in a property set ("StrokeCount", "Stroke_0", ...).

    Calling order: construct with an angle field that outlives the generator, set a
    brush sheet, renderMask once, then paintPoint for each point of a stroke and
    endStroke after it; renderMask again after loading, clearing or rescaling strokes.
    paintPoint takes the global render lock and the shared GL context itself; the other
    members run where the caller already serialises rendering. */
class BrushMaskGenerator
{
public:
    /** No strokes, no sheet, renderer or canvas; the random generator seeded with 0. */
    explicit BrushMaskGenerator (const FloatField* angleField);
    /** Deletes the canvas, renderer, sheet and strokes (not the angle field). */
    virtual ~BrushMaskGenerator();

    /** Replaces the brush atlas (taken over) and builds a plain dab renderer over it. */
    void setBrushSheet (std::unique_ptr<SpriteSheet> sheet);

    /** Removes every stored stroke; the current stroke is left alone. */
    virtual void clearStrokes();
    /** Rescales every stored stroke (not the current one) from a mask of oldSize to
        one of newSize (width and height in x and y) by the mode. */
    virtual void rescaleStrokes (const StrokePoint& newSize, const StrokePoint& oldSize, MaskRescaleMode mode);
    /** Paints one dab at the point into the mask (erasing when shouldErase), records the
        point in the current stroke and returns the changed area in changed (clipped to
        the mask). A point of opacity 0.01 or less is neither drawn nor recorded. */
    virtual void paintPoint (float x, float y, SxImageAlphaByte& mask, float brushSize, float opacity, bool shouldErase,
                             PixelRect& changed);
    /** Stores a copy of the current stroke and empties its points. */
    virtual void endStroke();
    /** Repaints the mask from the stored strokes over an empty canvas, or a full one
        when shouldStartFilled. */
    virtual void renderMask (SxImageAlphaByte& mask, bool shouldStartFilled);
    /** Replaces the stored strokes by the ones in the set. */
    virtual void loadSettings (const SxPropertySet& set);
    /** Writes "StrokeCount" and every stored stroke. */
    virtual void saveSettings (SxPropertySet& set) const;

    /** The finished strokes, oldest first. */
    const std::vector<MaskStroke>& getStrokes() const noexcept { return strokes; }
    /** The stroke being painted. */
    const MaskStroke& getCurrentStroke() const noexcept { return current; }

    /** The stored text of one stroke: the base-64 block of version 256, the erase flag,
        the point count (int32 each) and five float32 per point, little-endian. */
    static juce::String encodeStroke (const MaskStroke& stroke);
    /** The stroke of stored text; a missing, damaged or empty value gives an empty stroke
        that does not erase, and never more points than the block holds. */
    static MaskStroke decodeStroke (const juce::String& text);

private:
    /** One white dab centred on the whole-pixel point (x, y) at request size q, turned
        to angle + pi/2; null (after the same two random draws) when it would not be
        drawn: too faint, smaller than a pixel, or placed where no mask can be. */
    std::unique_ptr<Sprite> makeDab (float x, float y, float q, float opacity, float angle);
    /** The angle field's value under the mask pixel (x, y), clamped into the mask; 0
        without a field. */
    float angleAt (float x, float y, const SxImageAlphaByte& mask) const;
    /** Makes the canvas anew, cleared, when it is missing or not of the mask's size. */
    void ensureCanvas (const SxImageAlphaByte& mask);
    /** Deletes the renderer (with the shared context current for its GL objects). */
    void releaseRenderer();
    /** Copies the canvas alpha inside the rectangle into the mask. */
    void copyAlpha (SxImageAlphaByte& mask, const PixelRect& area) const;

    std::vector<MaskStroke> strokes;
    MaskStroke current;
    std::unique_ptr<SpriteSheet> sheet;
    std::unique_ptr<SpriteRenderer> renderer;
    const FloatField* angleField = nullptr;
    SxRef<SxImageRgbaBytes> canvas;
    juce::Random random { 0 };

    JUCE_DECLARE_NON_COPYABLE (BrushMaskGenerator)
};
