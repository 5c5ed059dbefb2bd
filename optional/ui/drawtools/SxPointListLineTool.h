#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"
#include "tools/SxTool.h"

#include <cstdint>
#include <vector>

/** What a point-list line tool reports to its owner. The tool never deletes it. */
class SxPointListLineToolCallback
{
public:
    /** A press released without moving: the release point (image coordinates). */
    virtual void pointClicked (StrokePoint point, std::uint8_t tag) = 0;
    /** A press released after moving: the line resampled to 10-pixel spacing. */
    virtual void lineFinished (std::vector<StrokePoint> points, std::uint8_t tag) = 0;

protected:
    ~SxPointListLineToolCallback() = default;
};

/**
    A canvas tool that records a freehand line as a list of image points.

    While the pointer is dragged it collects points one image pixel apart (short
    steps accumulate until they reach a pixel) and draws the line over the canvas
    as a grey and white double stroke with rings at both ends, adding only the new
    pieces at each repaint; or, with renderLive set, asks the program to render the
    touched area instead. The release reports the line resampled to a 10-pixel
    spacing, or the point alone when the press did not move. A second pointer turns
    the gesture into a pinch, with no report. Message thread.
*/
class SxPointListLineTool : public SxTool
{
public:
    /** The tool button with its pictures; the tag comes back with every report. */
    SxPointListLineTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                         const juce::Image& down, std::uint8_t tag);

    void updateCursor() override                            {}
    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const PixelRect& shownImageRect) override;

    void pointerDown (const juce::MouseEvent& e) override;
    void pointerDrag (const juce::MouseEvent& e) override;
    void pointerUp (const juce::MouseEvent& e) override;
    void pointerMove (const juce::MouseEvent&) override     {}
    void pointerEnter (const juce::MouseEvent&) override    {}
    void pointerExit (const juce::MouseEvent&) override     {}

    /** The points of the stroke being drawn (image coordinates). */
    const std::vector<StrokePoint>& getPoints() const noexcept  { return points; }
    /** Everything the current stroke touched (image coordinates). */
    const PixelRect& getDirtyRect() const noexcept              { return dirtyRect; }
    bool isStrokeInProgress() const noexcept                    { return strokeInProgress; }

    //==============================================================================
    // Owners set these directly.
    SxPointListLineToolCallback* callback = nullptr;    ///< not owned; a release without one reports nothing
    bool renderLive = false;                            ///< render the area instead of drawing the line
    const std::uint8_t tag;

private:
    StrokePoint imagePointOf (const juce::MouseEvent& e) const;

    StrokePoint lastPoint;
    PixelRect dirtyRect;
    std::vector<StrokePoint> points;
    juce::Path greyOutline, whiteOutline;
    size_t outlinedCount = 0;
    bool pinching = false;
    bool strokeInProgress = false;

    JUCE_DECLARE_NON_COPYABLE (SxPointListLineTool)
};
