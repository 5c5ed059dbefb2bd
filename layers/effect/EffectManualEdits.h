#pragma once

#include "layers/effect/SxBrushToolCallback.h"

#include "layers/effect/ManualMaskStroke.h"

#include <memory>
#include <vector>

class SpriteList;
class VelmoriaEffect;
struct PixelRect;
class SxImageAlphaByte;

/** The manual brush of a painting effect as the brush-on and brush-off tools drive
    it: each step of a stroke is laid (by the effect's paintSegment: mask strokes
    with the compact mask bar, scattered dabs otherwise) and drawn at once over the
    painted strokes, and a finished stroke is kept as a mask stroke or a manual dab
    list with the effect's edits. Held by the effect; message thread. */
class EffectManualEdits : public SxBrushLineToolCallback
{
public:
    /** The effect the tools paint on (not owned; outlives this). */
    explicit EffectManualEdits (VelmoriaEffect& effect) noexcept : effect (effect) {}

    /** Brush-off: a fifth of the manual brush; brush-on: the multi-brush spacing. */
    float dabSpacing (float brushWidth) override;
    /** The effect's paintSegment (a style lays its own dabs). */
    void paintSegment (LayerTool* tool, const StrokePoint& point, const StrokePoint& previous,
                       const SxBrush* toolBrush, bool shouldErase) override;
    /** Draws the dabs of the last step and asks for a region render. */
    void strokeStep() override;
    /** Stores the finished stroke as a mask stroke or a manual dab list. */
    void strokeFinished (LayerTool* tool, const std::vector<StrokePoint>& points) override;
    /** Whether a manual stroke can be painted now. */
    bool canPaint() override;

    /** Lays one brush-off dab of the manual brush size at the point into the stroke
        being painted (nothing without the effect's sprite renderer). */
    void addEraseDab (const StrokePoint& point);

    /** One dab point chosen by the recipe engine: position and size as fractions of the
        working image, rotation in radians. */
    struct RecipeDabPoint
    {
        float x = 0.0f;          ///< fraction of the working image's width
        float y = 0.0f;          ///< fraction of the working image's height
        float size = 0.0f;       ///< size fraction
        float rotation = 0.0f;   ///< radians
    };

    /** Builds one manual dab list of the effect's brush style from the points (sized
        by targetSize when above 0, else by the point's size over the stroke sizes);
        false when nothing could be built. */
    bool addRecipeDabs (const std::vector<RecipeDabPoint>& points, float targetSize);

    /** The finished dab strokes (owned by the effect's render stages). */
    std::vector<std::unique_ptr<SpriteList>>& dabLists() noexcept;
    /** The finished mask strokes (compact mask bar). */
    std::vector<ManualMaskStroke>& maskStrokes() noexcept;
    /** The manual mask of the last render; null before the first. */
    SxImageAlphaByte* mask() const noexcept;
    /** Toggles the fill flag and every mask stroke's removal flag. */
    void invert();
    /** Maps the effect's hand edits (dab strokes, mask strokes, selection, focus
        ellipses) from the size of one working image to another's and drops the
        manual brush; nothing when either is missing or empty. */
    void rescale (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to);

private:
    VelmoriaEffect& effect;

    bool brushOffSelected() const;
    void drawDabListForStep (SpriteList& list, bool erase, PixelRect& dirty);

    EffectManualEdits (const EffectManualEdits&) = delete;
    EffectManualEdits& operator= (const EffectManualEdits&) = delete;
};
