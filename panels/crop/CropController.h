#pragma once

#include "core/geometry/PixelRect.h"
#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetCallbacks.h"
#include "widgets/segments/SxSegmentButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CropInsideComponent;
class SxImageRgbaBytes;
class SxScrollingSegmentController;

/** The crop panel: a title, the uncut photo with its crop frame, a "Custom" /
    "Square" segment bar and an "Apply" button. It only edits the frame; its
    button clicks go to the application's listener, which reads the frame back
    with getCrop. Escape removes the panel and reports the apply button, renamed
    "cropCancel", as clicked (a cancellation). */
class CropController : public SxComponent,
                       public juce::Button::Listener,
                       public SxControlChangedCallback,
                       public SegmentControllerCallback
{
public:
    CropController();
    ~CropController() override;

    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override {}
    /** Selects the mode's segment (no notification), sets the mode, then the frame. */
    virtual void setCrop (const PixelRect& fractions, int mode);
    /** The frame as fractions; the mode goes to the out-parameter. */
    virtual PixelRect getCrop (int& mode) const;

    /** Builds the children (the source image and the size set first). */
    void buildPanel();

    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component* control) override   { buttonClicked (dynamic_cast<juce::Button*> (control)); }
    void segmentChanged (int index, juce::Component* source) override;

    juce::Button::Listener* listener = nullptr;   ///< the application's; not owned
    CropInsideComponent* cropView = nullptr;      ///< a child
    juce::ImageButton* applyButton = nullptr;     ///< a child, ID "applyButton"
    const SxImageRgbaBytes* sourceImage = nullptr;   ///< the uncut photo; not owned
    SxScrollingSegmentController* segments = nullptr;   ///< a child
};
