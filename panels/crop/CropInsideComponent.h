#pragma once

#include "core/geometry/PixelRect.h"
#include "widgets/base/SxComponent.h"

class CropController;
class SxImageRgbaBytes;

/** The crop panel's picture: the uncut photo fitted into the view with a crop
    frame that is dragged by its corners (handles 1 to 4: upper-left, upper-right,
    lower-left, lower-right) or moved as a whole (handle 5). The frame never leaves
    the image area and never gets narrower or lower than 20 pixels on screen. The
    aspect mode (0 free, 1 square, 2 2:3, 3 3:2, 4 3:4, 5 5:4, 6 16:9) keeps the
    frame's ratio on screen while corners are dragged. */
class CropInsideComponent : public SxComponent
{
public:
    explicit CropInsideComponent (CropController& owner);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override {}

    /** Left, top, right, bottom as fractions (0..1) of the image area. */
    virtual void setCropFractions (const PixelRect& fractions);
    virtual PixelRect getCropFractions() const;
    virtual void setAspectMode (int mode);
    virtual int getAspectMode() const                 { return aspectMode; }
    /** width / height of the mode; the image area's own in mode 0. */
    virtual float getAspectRatio() const;
    /** A (width, height) size kept at the mode's ratio (unchanged in mode 0). */
    virtual juce::Point<float> constrainSize (juce::Point<float> size) const;
    /** (width, height for that width on screen, 1, 0) in a fixed mode. */
    virtual juce::Point<float> heightForWidth (juce::Point<float> size) const;

    /** Lays the image area out (when still empty) and makes the display image. */
    void layOutImageArea();

    const PixelRect& getImageArea() const noexcept    { return imageArea; }
    const PixelRect& getCropRect() const noexcept     { return cropRect; }
    int getDragHandle() const noexcept                { return dragHandle; }

private:
    static bool isEmptyRect (const PixelRect& r)      { return r.isUnset(); }
    void repaintAround (const PixelRect& a, const PixelRect& b);

    CropController& owner;
    juce::Image displayImage;
    PixelRect imageArea, cropRect;
    int dragHandle = 0;
    int aspectMode = 0;
    static juce::Point<int> lastMouse;   ///< shared by every instance
};
