#pragma once

#include "tools/brush/SxBrushTool.h"

#include <vector>

class SxBrushLineToolCallback;

/** The brush that paints on layer masks: it paints nothing itself but turns the
    pointer's path into evenly spaced stroke points in image coordinates, hands each
    new point to its callback to paint live and the whole list when the stroke ends.
    Keeps the brush settings, cursor and cursor handling of SxBrushTool. */
class SxBrushLineTool : public SxBrushTool
{
public:
    /** The tool with the brush of SxBrushTool; no line callback. */
    SxBrushLineTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                     const juce::Image& down, bool shouldErase);

    void setSelected (bool shouldBeSelected) override;
    /** The callback's overlay, then the cursor. */
    void paintOverlay (juce::Graphics& g, const PixelRect& shownImageRect) override;

    /** False once the stroke is refused; asks the callback otherwise (refusing on no). */
    bool canContinueStroke();

    /** Scripted strokes in view coordinates (pressure 1, no pen values). */
    void beginStrokeAt (int x, int y) override;
    void continueStrokeTo (int x, int y) override;
    void endStrokeAt (int x, int y) override;

    void pointerDown (const juce::MouseEvent& e) override;
    void pointerDrag (const juce::MouseEvent& e) override;
    void pointerUp (const juce::MouseEvent& e) override;

    /** The points of the current or last stroke (image coordinates). */
    const std::vector<StrokePoint>& getStrokePoints() const noexcept { return strokePoints; }

    /** Hears the stroke (not owned); the stroke can't start without it. */
    SxBrushLineToolCallback* lineCallback = nullptr;

private:
    StrokePoint pointOf (float x, float y) const;
    PixelRect areaOf (const StrokePoint& p) const;
    float stepLength();
    void askForRender (const PixelRect& r);
    bool refuseUnlessAllowed();
    /** Appends the points of whole steps from the last point towards cur; returns
        whether any were added. */
    bool addSteps (const StrokePoint& cur, const StrokePoint& pen, PixelRect& r);

    std::vector<StrokePoint> strokePoints;
    bool drawing = false;
    bool lineMoved = false;
    bool refused = false;
};
