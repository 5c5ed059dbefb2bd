#pragma once

#include "tools/SxTool.h"

/** Moves the canvas view: one pointer pans once it has moved more than 8 pixels,
    two pointers pinch-zoom and pan, and a double click fits the picture or zooms
    to twice the fit around the click. Changes only the view, never a layer. */
class SxPanTool : public SxTool
{
public:
    SxPanTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down);

    /** Whether one pointer pans (default true). */
    void setSinglePointerPanning (bool shouldPan) noexcept  { singlePointerPanning = shouldPan; }

    void pointerDown (const juce::MouseEvent& e) override;
    void pointerDrag (const juce::MouseEvent& e) override;
    void pointerUp (const juce::MouseEvent& e) override;

    /** Its own pinch, whatever the mode: starts at the midpoint of the two pointers. */
    void pinchDown (const std::vector<ToolPointer>& pressed) override;
    /** Zoom by the change of the pointers' distance (0.125 .. 3.0 requested), pan by
        the move of their midpoint. */
    void pinchDrag (int movedSource, const std::vector<ToolPointer>& pressed) override;
    /** Ends the gesture; a pinch that ends with one pointer left at or below the fit
        scale fits the picture. */
    void pinchUp (const std::vector<ToolPointer>& stillPressed) override;

private:
    bool hasLastPoint() const noexcept                      { return lastPoint.x != 0 && lastPoint.y != 0; }
    float fitScale() const;

    bool singlePointerPanning = true;
    juce::Point<int> lastPoint;
    bool panning = false;
    float pinchSpan = 0.0f;
};
