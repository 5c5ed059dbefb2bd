#pragma once

#include "core/geometry/PixelRect.h"
#include "core/system/SxSmartPtr.h"
#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetCallbacks.h"
#include "widgets/segments/SxSegmentButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CropWithAspectController;
class CropWithAspectInsideComponent;
class SxCallOutBox;
class SxImageRgbaBytes;
class SxThreeImageButton;

/** Receives the cut image of an aspect-locked crop panel. */
class CropWithAspectDelegate
{
public:
    virtual ~CropWithAspectDelegate() = default;

    /** The panel's cut image: move it out of image and return true to keep it;
        whatever is left in image is released. */
    virtual bool takeCroppedImage (CropWithAspectController& controller, SxRef<SxImageRgbaBytes>& image) = 0;
};

//==============================================================================
/** A crop panel whose frame keeps the width-to-height ratio of a reference image,
    shown in a call-out box and handing the cut image to its delegate. The panel
    owns itself while open: it deletes itself after Apply, when its box is dismissed
    (a click outside, Escape) and after an opening without a source image. */
class CropWithAspectController : public SxComponent,
                                 public juce::Button::Listener,
                                 public SxControlChangedCallback,
                                 public SegmentControllerCallback
{
public:
    /** A panel reporting to the delegate (not owned; may be null). */
    explicit CropWithAspectController (CropWithAspectDelegate* delegate);
    ~CropWithAspectController() override;

    /** Opens the panel over the main component, pointing at the component: the
        source (owned from now on), the first frame in source pixels, the reference
        image whose ratio the frame keeps (not owned; kept alive by the caller while
        the panel is open; null counts as square). */
    void openAspectCrop (SxRef<SxImageRgbaBytes> source, const PixelRect& initialCrop,
                         const SxImageRgbaBytes* reference, juce::Component* pointAt);

    /** Escape dismisses the panel and is consumed. */
    bool keyPressed (const juce::KeyPress& key) override;
    /** The frame in whole source pixels: each edge is its fraction x the source's
        width or height, truncated; getRight and getBottom carry the right and bottom
        edges, which reach the width or height for a frame at the photo's edge (Apply
        clamps them to the last column and row). */
    virtual juce::Rectangle<int> getCropPixels() const;

    void buttonClicked (juce::Button* button) override     { controlChanged (button); }
    /** "applyButton" cuts and hands over; the call-out box's report closes the panel. */
    void controlChanged (juce::Component* control) override;
    void segmentChanged (int, juce::Component*) override {}

    /** The panel's side for a main component of that size. */
    static int panelSideFor (int width, int height) noexcept;

    CropWithAspectDelegate* delegate;                      ///< not owned
    CropWithAspectInsideComponent* cropView = nullptr;     ///< a child
    SxThreeImageButton* applyButton = nullptr;             ///< "applyButton", a child
    std::unique_ptr<SxCallOutBox> callOut;                 ///< the box showing the panel while open
    SxRef<SxImageRgbaBytes> sourceImage;                   ///< owned while open
    const SxImageRgbaBytes* referenceImage = nullptr;      ///< not owned
    juce::Image displayImage;                              ///< the source fitted into 1.5 x the panel
    juce::String name;                                     ///< reset on opening

private:
    void buildPanel();
    void apply();
    void closeAndDelete();

    bool closing = false;
};
