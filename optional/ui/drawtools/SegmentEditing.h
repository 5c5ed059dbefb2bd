#pragma once

// What the segment tool and the crease tool share: the pick distances, the boxes of
// the small buttons over the selected segment, the repaint area around a segment,
// the search for the segment under a press, and the overlay drawing of the lines
// and handles. Message thread.

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"
#include "core/geometry/SxSegment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SxTool;

namespace SegmentEditing
{
    /** End handles are picked within this many view pixels (÷ zoom in image pixels). */
    inline constexpr float kHandlePickRadius = 25.0f;
    /** The body of the selected segment is picked within this many image pixels. */
    inline constexpr float kBodyPickDistance = 25.0f;
    /** The side of a button over the selected segment, in view pixels. */
    inline constexpr int kButtonSize = 22;
    /** A button's hit box reaches this far beyond its box. */
    inline constexpr int kButtonHitMargin = 3;
    /** A drag from empty canvas makes a segment once it is longer than this (image pixels). */
    inline constexpr float kNewSegmentDistance = 10.0f;
    /** A whole-segment move is reported when released at least this far from the press. */
    inline constexpr float kMoveReportDistance = 5.0f;
    /** Added around a segment's view bounds after the button size when repainting. */
    inline constexpr int kRepaintMargin = 5;

    /** The button box around a centre in view pixels: centre - 11 to centre + 10 on
        each axis, inclusive. */
    PixelRect buttonBox (juce::Point<float> centre) noexcept;

    /** Whether a view point lies in the button's hit box (its box grown by 3), inclusive. */
    bool hitsButton (juce::Point<float> centre, juce::Point<float> viewPoint) noexcept;

    /** The integer view bounding box of two image points grown by the button size
        and then the repaint margin; an unset or all-zero box is left as it is. */
    PixelRect repaintBounds (const SxTool& tool, const StrokePoint& a, const StrokePoint& b);

    /** Repaints the union of two view rectangles on the tool's canvas. */
    void repaintUnion (const SxTool& tool, PixelRect before, const PixelRect& after);

    /** Refreshes every segment's derived values in list order and returns the first
        whose distance to the point is below the radius; -1 when none. */
    int pickSegment (std::vector<SxSegment>& segments, const StrokePoint& imagePoint, float radius);

    /** The midpoint of a segment in view coordinates. */
    juce::Point<float> viewMidpoint (const SxTool& tool, const SxSegment& segment);

    /** Draws every segment as a 3-pixel dark line under a 1-pixel white one, and for
        the selected one (an index inside the list) white discs at both ends and the
        middle. */
    void paintSegments (juce::Graphics& g, const SxTool& tool, const std::vector<SxSegment>& segments, int selectedIndex);

    /** Draws a button picture scaled into its box around the centre. */
    void paintButtonPicture (juce::Graphics& g, const juce::Image& picture, juce::Point<float> centre);

    /** The button pictures "butn_close", "butn_clone" and "butn_edit": the toolkit's
        picture of that name, or a drawn stand-in when the picture table lacks it. */
    juce::Image buttonPicture (const juce::String& name);
}
