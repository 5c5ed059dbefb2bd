#pragma once

#include "core/raster/PackedArgb.h"
#include "tools/SxTool.h"

class GenericAppDocument;
class SxEyeDropperTool;

/** What an eye-dropper tool asks of its owner. */
class SxEyeDropperToolCallback
{
public:
    virtual ~SxEyeDropperToolCallback() = default;

    /** A release on the canvas picked the image point (shiftDown: Shift was held). */
    virtual void colourPicked (SxEyeDropperTool* tool, const StrokePoint& point, bool shiftDown) = 0;

    /** Drawn over the canvas before the tool's swatch; nothing by default. */
    virtual void paintToolOverlay (SxEyeDropperTool* tool, juce::Graphics& g, GenericAppDocument* canvas,
                                   const PixelRect& imageViewRect);

    /** The colour the swatch shows for an image point. By default the working image's
        pixel: the point is clamped to 0 .. width and 0 .. height (written back), and
        the pixel at the truncated position is returned, transparent black outside
        the image (x = width or y = height) or without a working image. */
    virtual std::uint32_t colourAtPoint (SxEyeDropperTool* tool, StrokePoint& point);
};

//==============================================================================
/** A canvas tool that picks a colour: while it is current the cursor is an
    eye-dropper and a 30-pixel swatch of the colour under the pointer follows it;
    every release reports the image point to the callback. Presses and drags do
    nothing (no pinch zoom while it is current). Message thread. */
class SxEyeDropperTool : public SxTool
{
public:
    SxEyeDropperTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                      const juce::Image& down, SxEyeDropperToolCallback* callback);

    /** The base selection; when selected, the canvas shows the eye-dropper cursor. */
    void setSelected (bool shouldBeSelected) override;

    /** The callback's overlay, then the swatch at the pointer's position on the canvas. */
    void paintOverlay (juce::Graphics& g, const PixelRect& imageViewRect) override;

    /** The swatch for a pointer at a view position: drawn only over the inside of
        the photo (image x and y above 0 and below the size). */
    void paintSwatchAt (juce::Graphics& g, juce::Point<int> viewPosition);

    /** The swatch's top-left corner for a pointer at a view position. */
    juce::Point<int> swatchPosition (juce::Point<int> viewPosition) const;

    /** The cursor's hot spot for a cursor image: the left edge, halfway down. */
    static juce::Point<int> cursorHotSpot (const juce::Image& cursorImage) noexcept;

    void pointerDown (const juce::MouseEvent&) override {}
    void pointerDrag (const juce::MouseEvent&) override {}
    /** Repaints where the swatch was and where it goes. */
    void pointerMove (const juce::MouseEvent& e) override;
    /** Reports the image point under the release. */
    void pointerUp (const juce::MouseEvent& e) override;

    SxEyeDropperToolCallback* callback;        ///< not owned
    juce::Point<int> lastCursorPosition;       ///< view coordinates of the last move

    static constexpr int kSwatchSize = 30;

private:
    StrokePoint imagePointAt (juce::Point<int> viewPosition) const;
};
