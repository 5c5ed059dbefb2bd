/*
 * Builds the crop panel and routes its input. The segment bar and setCrop steer the crop view,
 * which holds the frame and its mode; getCrop reads both back. Button clicks pass straight to the
 * listener, while Escape detaches the panel at once and reports through a posted message. Before
 * buildPanel has run, the children are null and these methods fall back to doing nothing or to
 * defaults.
 */
#include "panels/crop/CropController.h"

#include "panels/crop/CropInsideComponent.h"
#include "panels/layers/LayerPanelPictures.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/segments/SxScrollingSegmentController.h"

namespace
{
    /** Delivered after Escape removed the panel: reports the cancellation. */
    struct CancelCropDialogMessage : juce::CallbackMessage
    {
        // The button is held weakly, so nothing is reported if it is deleted before delivery. The
        // listener is a plain pointer and must outlive the pending message.
        explicit CancelCropDialogMessage (juce::Component::SafePointer<juce::ImageButton> b, juce::Button::Listener* l)
            : button (b), listener (l) {}
        void messageCallback() override
        {
            if (button == nullptr || listener == nullptr)
                return;
            // Renamed before the call, because the same button reports both outcomes and the name
            // tells them apart.
            button->setName ("cropCancel");
            listener->buttonClicked (button.getComponent());
        }
        juce::Component::SafePointer<juce::ImageButton> button;
        juce::Button::Listener* listener;
    };
}

CropController::CropController() : SxComponent (juce::String())
{
    setWantsKeyboardFocus (true);
}

CropController::~CropController() = default;

void CropController::buildPanel()
{
    // Later children lie on top of earlier ones, so the backdrop comes first and the title band
    // second.
    auto* back = new SxColorComponent();
    back->colour = makeColourWord (255, 32, 32, 32);
    addAndMakeVisible (back);
    setRelativeBounds (*back, "0, 0, left + parent.width, top+parent.height");

    auto* band = new SxColorComponent();
    band->colour = makeColourWord (255, 72, 72, 72);
    addAndMakeVisible (band);
    setRelativeBounds (*band, "0, 0, left + parent.width, top + 26");

    auto* title = new SxLabel ({}, "Crop");
    title->setComponentID ("presetEffectTitleLabel");
    title->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    title->setFont (juce::Font (14.0f));
    title->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (title);
    setRelativeBounds (*title, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");

    applyButton = new SxImageButton ("applyButton");   // deletes its caption with it
    applyButton->setComponentID ("applyButton");
    const auto normal = getLayerPanelPicture ("cropApply"), down = getLayerPanelPicture ("cropApplyDown");
    applyButton->setImages (false, true, true, normal, 1.0f, juce::Colours::transparentBlack,
                            normal, 1.0f, juce::Colours::transparentBlack, down, 1.0f, juce::Colours::transparentBlack);
    applyButton->addListener (this);
    addAndMakeVisible (applyButton);
    setRelativeBounds (*applyButton, "(parent.width / 2) - (width / 2), parent.height - 31 - 10 + 1, left + 92, top + 31");
    auto* applyLabel = new SxLabel ({}, "Apply");
    applyLabel->setComponentID ("cancelImageListLabel");
    applyLabel->setFont (juce::Font (12.0f));
    applyLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    applyLabel->setJustificationType (juce::Justification::centred);
    // The caption lies over the button, so it must let clicks through to it.
    applyLabel->setInterceptsMouseClicks (false, false);
    applyButton->addAndMakeVisible (applyLabel);
    setRelativeBounds (*applyLabel, "(parent.width / 2) - 95, (parent.height / 2) - 11, left + 190, top + 23");

    segments = new SxScrollingSegmentController (true);
    segments->segmentWidth = 100;
    segments->callback = this;
    segments->addItem ("Custom");
    segments->addItem ("Square");
    addAndMakeVisible (segments);
    setRelativeBounds (*segments, "0, parent.height - 76, left + parent.width, top + 27");
    segments->buildButtons();
    // On a first build cropView is still null here, so a segmentChanged call at this point would
    // have no effect.
    segments->setSelectedIndex (0);

    cropView = new CropInsideComponent (*this);
    addAndMakeVisible (cropView);
    // In a panel 600 high the view spans 27 to 521, just under the title band and 3 pixels above
    // the segment bar at 524. The bar ends at 551 and the button starts at 560, so change these
    // offsets together.
    setRelativeBounds (*cropView, "4, 27, left+parent.width - 8, top + parent.height - (79 + 27)");
    update();
    cropView->layOutImageArea();
}

bool CropController::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    // Removing the panel from its parent does not delete it, so the button can still be reported.
    // Posting the message lets this key handler return before the listener runs.
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
    (new CancelCropDialogMessage (applyButton, listener))->post();
    return true;
}

void CropController::setCrop (const PixelRect& fractions, int mode)
{
    if (segments != nullptr)
        segments->setSelectedIndex (juce::jlimit (0, 1, mode));
    if (cropView != nullptr)
    {
        // The mode goes first so that the given fractions are applied last.
        cropView->setAspectMode (mode);
        cropView->setCropFractions (fractions);
    }
}

PixelRect CropController::getCrop (int& mode) const
{
    // An unbuilt panel reads as mode 0 with the whole photo selected.
    mode = cropView != nullptr ? cropView->getAspectMode() : 0;
    return cropView != nullptr ? cropView->getCropFractions() : PixelRect (0.0f, 0.0f, 1.0f, 1.0f);
}

void CropController::buttonClicked (juce::Button* button)
{
    // controlChanged passes null for a control that is not a button; such calls end here.
    if (button != nullptr && listener != nullptr)
        listener->buttonClicked (button);
}

void CropController::segmentChanged (int index, juce::Component*)
{
    // The segment index is used directly as the aspect mode, so the order of the addItem calls in
    // buildPanel fixes the numbers: 0 for Custom, 1 for Square.
    if (cropView != nullptr)
        cropView->setAspectMode (index);
}
