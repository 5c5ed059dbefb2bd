#pragma once

#include "core/geometry/PixelRect.h"
#include "widgets/base/SxComponent.h"

class CropWithAspectController;

/** The aspect-locked crop panel's picture: the photo fitted into the view with a
    crop frame dragged by its corners (handles 1 to 4: upper-left, upper-right,
    lower-left, lower-right) or moved as a whole (handle 5). Every corner drag keeps
    the reference image's width-to-height ratio; the frame never leaves the image
    area and never gets narrower or lower than 20 pixels on screen. */
class CropWithAspectInsideComponent : public SxComponent
{
public:
    explicit CropWithAspectInsideComponent (CropWithAspectController& owner);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override {}

    /** When the frame covers the whole image area exactly: the frame takes the
        reference ratio (as large as fits), centred where it was. */
    virtual void fitFrameToAspect();
    /** Left, top, right, bottom as fractions (0..1) of the image area; each edge is
        rounded to a whole pixel. */
    virtual void setCropFractions (const PixelRect& fractions);
    virtual PixelRect getCropFractions() const;
    /** Reference width / height; 1 without a reference image. */
    virtual float getAspectRatio() const;
    /** A (width, height) size at the reference ratio: from the width when the
        reference is wider than high, else from the height (a missing reference
        counts as square). */
    virtual juce::Point<float> constrainSize (juce::Point<float> size) const;

    /** Lays the image area out for the source image's size (when still empty). */
    void layOutImageArea();

    const PixelRect& getImageArea() const noexcept    { return imageArea; }
    const PixelRect& getCropRect() const noexcept     { return cropRect; }
    int getDragHandle() const noexcept                { return dragHandle; }

private:
    /** The size shrunk, keeping its ratio, so that it fits maxW x maxH. */
    static juce::Point<float> shrinkToFit (juce::Point<float> size, float maxW, float maxH);
    void repaintAround (const PixelRect& a, const PixelRect& b);

    CropWithAspectController& owner;
    PixelRect imageArea, cropRect;
    int dragHandle = 0;
    juce::Point<int> lastMouse;
};
