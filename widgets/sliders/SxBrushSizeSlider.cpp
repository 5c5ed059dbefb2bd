/*
 * Shows the brush while its size slider moves. A value change opens the preview if there is none,
 * hands it the new value and restarts the closing timer; when the timer fires, call-out, container
 * and box go together. Both change handlers take a null previewContainer to mean that no preview
 * exists, so it must be cleared whenever the content is deleted. The bound variable is written
 * last, once the preview is up to date.
 */
#include "widgets/sliders/SxBrushSizeSlider.h"

#include "widgets/base/ColourWords.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/sliders/SxBrushPreviewBox.h"
#include "widgets/sliders/SxLabelSlider.h"

SxBrushSizeSlider::SxBrushSizeSlider (const juce::String& name)
    : SxSlider (name, nullptr)
{
    slider->setRange (0.0, 1.0, 0.01);
    slider->setScrollWheelEnabled (false);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider->setPopupDisplayEnabled (true, false, getMainAppComponent());
    slider->setChangeNotificationOnlyOnRelease (false);
    // Every step reaches the owners' listeners first; this widget, the first listener
    // registered and so the last one told, then writes the bound variable.
    slider->deferBoundWrite = true;
}

SxBrushSizeSlider::~SxBrushSizeSlider()
{
    stopTimer (kCloseTimer);
    closePreview();
}

SxBrushPreviewBox* SxBrushSizeSlider::createPreviewBox (int size)
{
    // The two flags are copied when the box is made, so a change to them on the slider takes
    // effect with the next preview.
    if (brushPreviewProvider != nullptr)
        return new SxBrushTexturePreviewBox (size, brushPreviewProvider, previewStrokeSample, previewFineScale);
    return new SxBrushPreviewBox (size);
}

// Call only while previewContainer is null, as both change handlers check: the pointer is
// overwritten here.
void SxBrushSizeSlider::openPreview (SxBrushPreviewBox* box)
{
    previewContainer = new SxColorComponent();
    setRelativeBounds (*previewContainer, "0,0, 150, 150");
    previewContainer->setSize (150, 150);
    previewContainer->setColour (makeColourWord (255, 0, 0, 0));

    previewBox = box;
    setRelativeBounds (*previewBox, "0,0, 150, 150");
    previewContainer->sxAddAndMakeVisible (previewBox);
    previewBox->setBounds (0, 0, 150, 150);

    auto* main = getMainAppComponent();
    if (main == nullptr)
        main = getTopLevelComponent();
    // getTopLevelComponent() returns this slider itself when it has no parent, so main == this
    // means there is nothing to place a call-out in.
    if (main == nullptr || main == this)
        return;   // not on screen: the container keeps the box until the preview closes
    const auto area = main->getLocalArea (this, getLocalBounds());
    previewCallOut = std::make_unique<SxHorizontalCallOutBox> (*previewContainer, area, main);
    SxComponent::setOwnedElsewhere (*previewCallOut);   // the slider deletes it, never the main component
    previewCallOut->setArrowLength (0.0f);
    previewCallOut->reposition();
}

void SxBrushSizeSlider::closePreview()
{
    if (previewCallOut != nullptr)
    {
        if (! previewCallOut->dismissed)
            previewCallOut->dismissBox();
        previewCallOut.reset();   // the call-out goes with its content, never after it
    }
    delete previewContainer;      // and the preview box inside it
    previewContainer = nullptr;
    previewBox = nullptr;
}

void SxBrushSizeSlider::sliderValueChanged (juce::Slider* changed)
{
    // Truncates: 37.8 previews as 37, for which circleDiameter() gives 37 x 0.9 - 2 = 31.3 at zoom
    // 1.
    const int size = (int) slider->getValue();
    if (previewContainer == nullptr)
        openPreview (previewBox != nullptr ? previewBox : createPreviewBox (size));
    if (previewBox != nullptr)
    {
        previewBox->setBrushSize (size);
        previewBox->repaint();
    }
    // Starting a running timer resets it: changes at 0, 400 and 900 ms close the preview at about
    // 1900 ms.
    startTimer (kCloseTimer, kCloseAfterMs);
    juce::ignoreUnused (changed);
    // The constructor deferred the inner slider's own write to this call, so an override that does
    // not call this method must write the value itself, as the image slider does.
    slider->writeBoundValue();
}

void SxBrushSizeSlider::timerCallback (int timerID)
{
    // A MultiTimer repeats until it is stopped, so this makes each run a single shot.
    stopTimer (timerID);
    if (timerID == kCloseTimer && previewContainer != nullptr)
        closePreview();
}

//==============================================================================
SxBrushSizeLabelSlider::SxBrushSizeLabelSlider (const juce::String& name, const juce::String& captionText, bool isInline)
    : SxBrushSizeSlider (name),
      inlineLabel (isInline)
{
    setRelativeBounds (*this, inlineLabel ? "0, 0, left + parent.width, top + 34" : "0, 0, left + parent.width, top + 44");
    label = new SxLabel ("SxLabelSliderLabel", captionText);
    styleSliderCaption (*label);
    sxAddAndMakeVisible (label);
    setInlineLabel (inlineLabel);
}

SxBrushSizeLabelSlider::~SxBrushSizeLabelSlider()
{
    // The preview is not a child of this slider; the base destructor, which runs next, closes it.
    deleteOwnedChildren (*this);
}

// An inline slider starts where the caption's text ends: with text 60 wide in a row 300 wide it
// runs from 60 to 300. The text width is read here, so call this again after changing the caption.
// The row's own height stays as the constructor chose it.
void SxBrushSizeLabelSlider::setInlineLabel (bool shouldBeInline)
{
    inlineLabel = shouldBeInline;
    label->setTopLeftPosition (0, inlineLabel ? 5 : 0);
    if (inlineLabel)
        setRelativeBounds (*slider, juce::String (label->getTextWidth()) + ", 2, left + parent.width - left, top + 34");
    else
        setRelativeBounds (*slider, "5, 10, left + parent.width - 5, top + 34");
}

//==============================================================================
SxBrushImageSizeSlider::SxBrushImageSizeSlider (const juce::String& name)
    : SxBrushSizeSlider (name)
{
}

void SxBrushImageSizeSlider::sliderValueChanged (juce::Slider*)
{
    const int value = (int) slider->getValue();
    if (previewContainer == nullptr)
    {
        auto* strokes = dynamic_cast<SxBrushStrokesPreviewBox*> (previewBox);
        if (strokes == nullptr)
            strokes = new SxBrushStrokesPreviewBox (previewBrushSize, value);
        strokes->canvasZoom = canvasZoom;
        openPreview (strokes);
    }
    if (auto* strokes = dynamic_cast<SxBrushStrokesPreviewBox*> (previewBox))
    {
        strokes->canvasZoom = canvasZoom;
        // The value only scales the picture; the circle keeps previewBrushSize.
        strokes->setStrokeValue (value);
        strokes->setBrushSize (previewBrushSize);
        strokes->repaint();
    }
    startTimer (kCloseTimer, kCloseAfterMs);
    slider->writeBoundValue();
}
