/*
 * Shows the brush size as a disc while the slider moves. The first sliderValueChanged builds
 * container, disc and call-out, later ones only resize the disc, and timerCallback ends it through
 * closePreview. A non-null container is what marks the preview as open.
 */
#include "optional/ui/sliders/SxProBrushSizeSlider.h"

#include "layers/LayerHost.h"
#include "widgets/base/ColourWords.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/callout/SxCallOutBox.h"

float SxBrushSizeComponent::canvasScale()
{
    auto* host = getLayerHost();
    return host != nullptr ? host->getCanvasZoom() : 1.0f;
}

void SxBrushSizeComponent::paint (juce::Graphics& g)
{
    const float d = circleDiameter (brushSize, canvasScale());
    g.setColour (juce::Colours::white);
    // The centre uses whole pixels: in the 150 box it is 75, so a disc of 43 starts at 53.5.
    g.fillEllipse ((float) (getWidth() / 2) - d / 2.0f, (float) (getHeight() / 2) - d / 2.0f, d, d);
}

//==============================================================================
SxProBrushSizeSlider::SxProBrushSizeSlider (const juce::String& name, juce::Component* popupParent, const juce::String& labelText)
    : SxLabelSliderPro (name, popupParent, labelText)
{
}

SxProBrushSizeSlider::~SxProBrushSizeSlider()
{
    // Must be called explicitly: the container is not a child of this row, so deleteOwnedChildren
    // would not reach it.
    closePreview();
    deleteOwnedChildren (*this);
    slider = nullptr;
    stopTimer (previewTimerId);
}

// With nothing open this has no effect, since callOut is empty and deleting a null container does
// nothing.
void SxProBrushSizeSlider::closePreview()
{
    if (callOut != nullptr)
    {
        if (! callOut->dismissed)
            callOut->dismissBox();
        callOut.reset();   // the call-out goes before its content
    }
    delete container;      // and the preview inside it
    container = nullptr;
    preview = nullptr;
}

void SxProBrushSizeSlider::sliderValueChanged (juce::Slider*)
{
    const int size = (int) slider->getValue();
    if (container == nullptr)
    {
        container = new SxColorComponent();
        setRelativeBounds (*container, "0,0, 150, 150");
        container->setSize (150, 150);
        container->setColour (makeColourWord (255, 0, 0, 0));
        if (preview == nullptr)
        {
            preview = new SxBrushSizeComponent (size);
            setRelativeBounds (*preview, "0,0, 150, 150");
        }
        container->sxAddAndMakeVisible (preview);   // out of the main component
        preview->setBounds (0, 0, 150, 150);

        auto* main = getMainAppComponent();
        if (main != nullptr && main != this)   // off screen, the container keeps the preview until the timer
        {
            // The call-out lives in the main component, so the row's bounds are converted to that
            // component's coordinates.
            callOut = std::make_unique<SxHorizontalCallOutBox> (*container, main->getLocalArea (this, getLocalBounds()), main);
            SxComponent::setOwnedElsewhere (*callOut);   // this slider deletes it
            callOut->setArrowLength (0.0f);
            callOut->reposition();
        }
    }
    if (preview != nullptr)
    {
        preview->setBrushSize (size);
        preview->repaint();
    }
    // Starting a running timer again resets its countdown: changes at 0, 400 and 800 ms close the
    // preview at about 1800 ms.
    startTimer (previewTimerId, kCloseAfterMs);
    refreshNumber();
}

void SxProBrushSizeSlider::timerCallback (int timerID)
{
    // JUCE timers repeat until stopped; this makes it fire once per start.
    stopTimer (timerID);
    if (timerID == previewTimerId)
        closePreview();
}
