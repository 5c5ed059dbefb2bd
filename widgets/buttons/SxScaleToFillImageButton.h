#pragma once

#include "widgets/buttons/SxImageComponent.h"

/** Hears of an image file dropped on a button. */
class SxImageDropListener
{
public:
    virtual ~SxImageDropListener() = default;

    /** The full path of the dropped file. */
    virtual void imageDropped (const juce::String& path) = 0;
};

//==============================================================================
/** An image button whose picture covers the whole button (cropped, centred), and
    which can accept a dropped image file. Its pictures are given through
    setFillImages, which keeps the placement, opacities and overlays it draws with. */
class SxScaleToFillImageButton : public SxImageButton,
                                 public juce::FileDragAndDropTarget
{
public:
    explicit SxScaleToFillImageButton (const juce::String& name) : SxImageButton (name) {}

    /** The framework button's setImages, keeping what the painting needs. */
    void setFillImages (bool rescale, bool keepProportions,
                        const juce::Image& normal, float normalOpacity, juce::Colour normalOverlay,
                        const juce::Image& over, float overOpacity, juce::Colour overOverlay,
                        const juce::Image& down, float downOpacity, juce::Colour downOverlay);

    /** Covers the button with the picture kept in proportion (it may overflow on one
        axis), stretches it without proportions, or centres it when not rescaled; with
        the state's overlay and opacity. Nothing without a picture. */
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    /** While drops are accepted: one path ending in JPG, PNG, JPEG, TIF or TIFF (any case). */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    /** Hands the first file's full path to the listener. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    juce::Rectangle<int> imageBounds;                     ///< where the picture was last drawn
    bool acceptsImageDrops = false;                       ///< drops accepted
    SxImageDropListener* imageDropListener = nullptr;     ///< not owned

private:
    bool rescales = true, keepsProportions = true;
    float opacities[3] { 1.0f, 1.0f, 1.0f };
    juce::Colour overlays[3];
};
