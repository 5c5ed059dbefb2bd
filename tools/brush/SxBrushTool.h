#pragma once

#include "tools/SxTool.h"

#include "core/raster/SxBrush.h"

class SxBrushToolCallback;

/** The mask brush: stamps round dabs (SxBrush) along the pointer's path into the
    mask its callback supplies, adding to it or, as an eraser, taking away; shows a
    brush-sized ring as the cursor and asks for a render of the touched area. The
    base of the brush line tool, which keeps its brush, cursor and cursor handling. */
class SxBrushTool : public SxTool
{
public:
    /** The tool with opacity 0.5, size 40 and softness 1 and its brush built. */
    SxBrushTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                 const juce::Image& down, bool shouldErase);
    ~SxBrushTool() override;

    /** The three brush settings: the brush is rebuilt and, while selected on a
        canvas, the cursor too; a size change repaints the old cursor area. */
    void setBrushSize (float newSize) override;
    void setBrushOpacity (float newOpacity) override;
    void setBrushSoftness (float newSoftness) override;

    float getBrushSize() const noexcept                 { return size; }
    float getBrushOpacity() const noexcept              { return opacity; }
    float getBrushSoftness() const noexcept             { return softness; }
    bool isErasing() const noexcept                     { return erase; }
    SxBrush& getBrush() noexcept                        { return *brush; }

    /** The image area the current stroke touched (unset before a stroke). */
    const PixelRect& getDirtyRect() const noexcept      { return dirtyRect; }
    /** The last pointer position in view coordinates; x or y -1000 = no cursor. */
    const StrokePoint& getCursorPoint() const noexcept  { return cursorPoint; }
    /** The cursor picture (invalid when none). */
    const juce::Image& getCursorImage() const noexcept  { return cursor; }

    /** The ring cursor: (1 - min(softness x 0.15, 0.15)) of the size, twice, at the
        canvas zoom, 8..2048 pixels, drawn at half size. */
    void updateCursor() override;
    void setSelected (bool shouldBeSelected) override;
    /** The cursor only. */
    void paintOverlay (juce::Graphics& g, const PixelRect& shownImageRect) override;
    /** Draws the cursor picture centred on the cursor point. */
    virtual void paintCursor (juce::Graphics& g, const PixelRect& shownImageRect);

    void pointerDown (const juce::MouseEvent& e) override;
    void pointerDrag (const juce::MouseEvent& e) override;
    void pointerUp (const juce::MouseEvent& e) override;
    void pointerMove (const juce::MouseEvent& e) override;
    void pointerEnter (const juce::MouseEvent& e) override;
    void pointerExit (const juce::MouseEvent& e) override;

    /** Supplies the mask and the stroke rules (not owned). */
    SxBrushToolCallback* callback = nullptr;

protected:
    /** Rebuilds the brush from the three settings. */
    void rebuildBrush();
    /** Repaints the cursor squares around the old point (when set) and the new
        one, and stores the new one. */
    void moveCursorTo (const StrokePoint& viewPoint);
    /** The view square the cursor at a point covers, for repaints. */
    PixelRect cursorSquare (const StrokePoint& viewPoint) const;
    static bool hasCursorPoint (const StrokePoint& p) noexcept { return p.x != -1000.0f && p.y != -1000.0f; }

    std::unique_ptr<SxBrush> brush;
    StrokePoint lastPoint;                          ///< image coordinates
    PixelRect dirtyRect;
    juce::Image cursor;
    StrokePoint cursorPoint { -1000.0f, -1000.0f, 1.0f, 0.0f, 0.0f, 0.0f };
    bool multiTouch = false;
    float opacity = 0.5f;
    float size = 40.0f;
    float softness = 1.0f;
    const bool erase;

private:
    StrokePoint mapEvent (const juce::MouseEvent& e) const;
    void stamp (const StrokePoint& imagePoint, float pressure);
    PixelRect dabArea (const StrokePoint& p) const;

    bool moved = false;
};
