#pragma once

#include "tools/SxTool.h"

#include "core/geometry/SxEllipse.h"

class SxEllipseToolCallback;

/** Places, moves, resizes and turns up to four focus ellipses on the canvas: the
    list belongs to the callback (the painting effect), which hears of every change
    when a gesture ends. Handles sit on the sides of the selected ellipse's rotated
    box and at its centre. */
class SxEllipseTool : public SxTool
{
public:
    /** Drag modes: the side handles, a move, nothing, or only a new selection. */
    enum DragMode { topHandle = 0, rightHandle = 1, bottomHandle = 2, leftHandle = 3, moveCentre = 5,
                    noDrag = 10, selectionSwitched = 12 };

    SxEllipseTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down);

    /** Appends a selected copy (the others deselected) unless the list is full. */
    void addEllipse (const SxEllipse& ellipse) override;
    /** Drops the selected ellipses (not the last one unless forced); the first left
        becomes selected. */
    void deleteSelectedEllipse (bool force) override;
    int getMaximumEllipses() const override     { return maximumEllipses; }
    /** Shows the ellipses again. */
    void showOverlay() override                 { hideOverlay = false; repaintCanvas(); }

    /** Shows the ellipses again whenever the selection state changes. */
    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const PixelRect& shownImageRect) override;
    void pointerDown (const juce::MouseEvent& e) override;
    void pointerDrag (const juce::MouseEvent& e) override;
    void pointerUp (const juce::MouseEvent& e) override;

    bool isOverlayHidden() const noexcept       { return hideOverlay; }
    int getDragMode() const noexcept            { return dragMode; }

    SxEllipseToolCallback* callback = nullptr;  ///< owns the ellipses (not owned)
    int maximumEllipses = 4;

private:
    std::vector<SxEllipse>* ellipses() const;
    SxEllipse* editedEllipse() const;

    bool hideOverlay = false;
    StrokePoint moveOffset;
    int dragMode = noDrag;
    bool multiTouch = false;
    bool pressed = false;
    SxEllipse pressCopy;
    StrokePoint pressPoint { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f };
};
