#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"
#include "core/raster/SxBrush.h"
#include "layers/effect/SxBrushToolCallback.h"
#include "tools/SxTool.h"

#include <array>
#include <cstdint>
#include <memory>

class SxImageRgbaBytes;
class SxSlider;

/** The owner of the image a colour brush paints into: the brush tool's callback
    (point mapping and dab spacing) plus the image. */
class SxColorBrushToolCallback : public SxBrushToolCallback
{
public:
    /** The RGBA image the tool paints into (not owned); null while there is none. */
    virtual SxImageRgbaBytes* getColourImage() = 0;
};

/**
    A canvas tool that paints round dabs of one colour into its owner's RGBA image,
    or, built as an eraser, lowers that image's alpha.

    Dabs are stamped at the press, every dab spacing along the drag, and at a release
    that did not drag a full spacing (so a click stamps twice). After every stamp the
    program is asked to render the touched area; while the button is held the image
    is drawn over the canvas. The cursor is the brush's dab at the canvas zoom. Two
    pointers run the pinch zoom. Message thread.
*/
class SxColorBrushTool : public SxTool
{
public:
    /** The tool button with its pictures: size 40, softness 1, opacity 0.5, opaque red. */
    SxColorBrushTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                      const juce::Image& down, bool shouldErase);
    ~SxColorBrushTool() override;

    /** The paint colour (a colour word); the brush and cursor stay as they are. */
    void setColour (std::uint32_t newColour)                { colour = newColour; }
    /** Each rebuilds the brush and, while selected on a canvas, the cursor. */
    void setBrushOpacity (float newOpacity) override;
    void setBrushSize (float newSize) override;
    void setBrushSoftness (float newSoftness) override;

    /** The dab at the canvas zoom as the mouse cursor: white where the dab is above 25,
        grey (150) at its faint edge, the dab's value as alpha. */
    void updateCursor() override;
    /** The base behaviour, the cursor, and the option controls enabled only while selected. */
    void setSelected (bool shouldBeSelected) override;
    /** The owner's image stretched over the picture, while the button is held. */
    void paintOverlay (juce::Graphics& g, const PixelRect& shownImageRect) override;

    void pointerDown (const juce::MouseEvent& e) override;
    void pointerDrag (const juce::MouseEvent& e) override;
    void pointerUp (const juce::MouseEvent& e) override;
    void pointerMove (const juce::MouseEvent&) override     {}
    void pointerEnter (const juce::MouseEvent&) override    {}
    void pointerExit (const juce::MouseEvent&) override     {}

    std::uint32_t getColour() const noexcept                { return colour; }
    float getBrushSize() const noexcept                     { return size; }
    const SxBrush& getBrush() const noexcept                { return *brush; }
    /** The area touched since the last press (image coordinates). */
    const PixelRect& getDirtyRect() const noexcept          { return dirtyRect; }
    /** The cursor picture last made by updateCursor. */
    const juce::Image& getCursorImage() const noexcept      { return cursorImage; }

    //==============================================================================
    // Owners set these directly.
    SxColorBrushToolCallback* callback = nullptr;           ///< required before selection; not owned
    std::array<SxSlider*, 2> optionControls {};             ///< enabled only while selected; not owned
    bool overlayHidden = false;                             ///< no overlay at all
    const bool erase;

private:
    void rebuildBrush();
    StrokePoint imagePointOf (const juce::MouseEvent& e) const;
    /** Stamps at the point; its stamp box. */
    PixelRect stamp (const StrokePoint& q);
    float dabWidth() const;

    std::unique_ptr<SxBrush> brush;
    StrokePoint lastPoint;
    PixelRect dirtyRect;
    juce::Image cursorImage;
    std::uint32_t colour;
    float opacity = 0.5f;
    float size = 40.0f;
    float softness = 1.0f;
    bool pinching = false;
    bool buttonDown = false;
    bool moved = false;

    JUCE_DECLARE_NON_COPYABLE (SxColorBrushTool)
};
