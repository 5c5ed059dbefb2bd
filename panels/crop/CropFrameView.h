#pragma once

#include "core/geometry/PixelRect.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** What every crop view shares about its frame: which handle a press takes, the
    screen area a frame change repaints, and how the photo, its dimmed border, the
    frame and its corner circles are drawn. Handles 1 to 4 are the corners
    (upper-left, upper-right, lower-left, lower-right), 5 the frame as a whole,
    0 none. */
namespace CropFrameView
{
    /** The handle a press at p takes: a corner within 20 pixels, else the frame
        when p is inside it, else 0. */
    int handleAt (const PixelRect& cropRect, juce::Point<int> p);

    /** The screen area to repaint when the frame moves from a to b (the corner
        circles included). */
    juce::Rectangle<int> repaintArea (const PixelRect& a, const PixelRect& b);

    /** Draws the photo into the image area, dims it outside the frame, and draws
        the frame with its corner circles. Nothing without an image area or image. */
    void paint (juce::Graphics& g, const juce::Image& displayImage, const PixelRect& imageArea, const PixelRect& cropRect);

    /** Where a photo of imageWidth x imageHeight shows in a view of viewWidth x
        viewHeight: fitted inside the view, less a margin of 10 pixels across the
        longer side (in proportion across the shorter) on every side, centred; 85 %
        of the fitted size, centred, when the margins leave nothing. */
    PixelRect fitImageArea (int imageWidth, int imageHeight, int viewWidth, int viewHeight);

    /** The frame's sides as fractions of the image area (left and top from its
        upper-left corner, right and bottom from its lower-right one); the whole
        area without an image area or with one a pixel wide or high. */
    PixelRect cropFractions (const PixelRect& imageArea, const PixelRect& cropRect);

    /** The size a corner drag gives the frame, from the width and height the pointer
        asks for and the room between the corner that stays put and the image area's
        far edges. */
    using CornerSize = std::function<juce::Point<float> (float w, float h, float roomW, float roomH)>;

    /** Follows a drag of handle to the pointer at p: a corner follows the pointer
        inside the image area and at least 20 pixels from the opposite sides, the frame
        sized by cornerSize from the corner that stays put; the whole frame moves by
        the pointer's step from lastMouse, kept inside the image area. lastMouse
        becomes the pointer's place. False, with nothing changed, for no handle. */
    bool dragFrame (PixelRect& cropRect, int handle, const PixelRect& imageArea, juce::Point<int> p,
                    juce::Point<int>& lastMouse, const CornerSize& cornerSize);
}
