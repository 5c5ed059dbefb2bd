/*
 * Runs a crop panel inside a call-out box. Opening makes a reduced picture of the source for the
 * screen, builds the child widgets and sets the first frame; the crop view then keeps the frame
 * and gives it back as fractions, so the cut is taken from the full-size source and not from the
 * reduced picture. Apply, Escape and the box's own dismissal all end in closeAndDelete, which a
 * flag limits to one run. Panel and box are deleted on a later turn, since their own code may
 * still be running.
 */
#include "optional/ui/crop/CropWithAspectController.h"

#include "core/raster/JuceImageBridge.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "optional/ui/crop/CropWithAspectInsideComponent.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/callout/SxCallOutBox.h"

CropWithAspectController::CropWithAspectController (CropWithAspectDelegate* d)
    : SxComponent (juce::String()), delegate (d)
{
    setWantsKeyboardFocus (true);
}

// The box is a member and so outlives this body; it is first cut off from the panel, with no more
// reports and no pointer to the panel as its child. After closeAndDelete the box has already been
// released and that part is skipped. The children go last because applyButton is one of them.
CropWithAspectController::~CropWithAspectController()
{
    if (applyButton != nullptr)
        applyButton->removeListener (this);
    if (callOut != nullptr)
    {
        callOut->dismissListener = nullptr;
        callOut->removeChildComponent (this);
    }
    deleteOwnedChildren (*this);
}

int CropWithAspectController::panelSideFor (int width, int height) noexcept
{
    // Two thirds of the shorter side, truncated: 1200 x 900 gives min (800, 600) = 600.
    return (int) juce::jmin ((float) width / 1.5f, (float) height / 1.5f);
}

void CropWithAspectController::openAspectCrop (SxRef<SxImageRgbaBytes> source, const PixelRect& initialCrop,
                                               const SxImageRgbaBytes* reference, juce::Component* pointAt)
{
    auto* main = getMainAppComponent();
    // The 400 is only for a missing main component, and that case leaves at the check below.
    const int side = main != nullptr ? panelSideFor (main->getWidth(), main->getHeight()) : 400;
    setSize (side, side);
    name = juce::String();

    if (source == nullptr || source->width < 1 || source->height < 1 || main == nullptr)
    {
        SxComponent::deleteWhenIdle (this);
        return;
    }
    sourceImage = std::move (source);

    // The picture shown: the source fitted into 1.5 x the panel (kept sharp when zoomed).
    PixelRect fitted = PixelRect::ofSize (sourceImage->width, sourceImage->height);
    fitted.fitCenteredInside ({ 0.0f, 0.0f, 1.5f * (float) getWidth() - 1.0f, 1.5f * (float) getHeight() - 1.0f });
    const int dw = juce::jmax (1, (int) fitted.getWidth()), dh = juce::jmax (1, (int) fitted.getHeight());
    SxRef<SxImageRgbaBytes> scaled = sxAdopt (SxImageRgbaBytes::createBlank (dw, dh));
    scaled->drawScaled (*sourceImage, sourceImage->getPixelRect(), scaled->getPixelRect(), 4);
    displayImage = toJuceImage (*scaled);

    // buildPanel lays out the crop view from the source and the panel's size, and fitFrameToAspect
    // reads the reference, so all three must be set by now.
    referenceImage = reference;
    buildPanel();
    const float sw = (float) sourceImage->width, sh = (float) sourceImage->height;
    cropView->setCropFractions ({ initialCrop.left / sw, initialCrop.top / sh, initialCrop.right / sw, initialCrop.bottom / sh });
    cropView->fitFrameToAspect();

    juce::Component* target = pointAt != nullptr ? pointAt : main;
    const auto area = main->getLocalArea (target, target->getLocalBounds());
    callOut = std::make_unique<SxCallOutBox> (*this, area, main, false);
    callOut->dismissListener = this;
    if (auto* host = getWidgetHost())
        host->beginModalOverlay (*callOut, false);
    // Focus lets Escape reach keyPressed; JUCE expects a component to be showing when it grabs the
    // focus.
    if (isShowing())
        grabKeyboardFocus();
}

void CropWithAspectController::buildPanel()
{
    auto* back = new SxColorComponent();
    back->colour = makeColourWord (255, 32, 32, 32);
    sxAddAndMakeVisible (back);
    setRelativeBounds (*back, "0, 0, left + parent.width, top+parent.height");

    auto* band = new SxColorComponent();
    band->colour = makeColourWord (255, 72, 72, 72);
    sxAddAndMakeVisible (band);
    setRelativeBounds (*band, "0, 0, left + parent.width, top + 26");

    auto* bottomBand = new SxColorComponent();
    bottomBand->colour = makeColourWord (255, 72, 72, 72);
    sxAddAndMakeVisible (bottomBand);
    setRelativeBounds (*bottomBand, "0, parent.height - 59, parent.width, parent.height");

    auto* title = new SxLabel ({}, "Crop");
    title->setComponentID ("presetEffectTitleLabel");
    title->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    title->setFont (juce::Font (14.0f));
    title->setJustificationType (juce::Justification::centred);
    sxAddAndMakeVisible (title);
    setRelativeBounds (*title, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");

    applyButton = new SxThreeImageButton ("applyButton", "Apply", true);
    applyButton->setComponentID ("applyButton");
    applyButton->addListener (this);
    sxAddAndMakeVisible (applyButton);
    setRelativeBounds (*applyButton, "(parent.width / 2) - (width / 2), parent.height - 31 - 10 + 1, left + 92, top + 23");

    cropView = new CropWithAspectInsideComponent (*this);
    sxAddAndMakeVisible (cropView);
    // For a 600-pixel panel the view spans 4 to 596 across and 27 to 541 down, between the two
    // bands. Its bounds must be set before layOutImageArea, which does nothing for an empty view.
    setRelativeBounds (*cropView, "4, 27, left+parent.width - 8, parent.height - 59");
    cropView->layOutImageArea();
}

bool CropWithAspectController::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (callOut != nullptr && ! callOut->dismissed)
        callOut->dismissBox();   // reports back: the panel closes
    else
        closeAndDelete();
    return true;
}

juce::Rectangle<int> CropWithAspectController::getCropPixels() const
{
    if (cropView == nullptr || sourceImage == nullptr)
        return {};
    const auto f = cropView->getCropFractions();
    const float w = (float) sourceImage->width, h = (float) sourceImage->height;
    const int left = (int) (f.left * w), right = (int) (f.right * w);
    const int top = (int) (f.top * h), bottom = (int) (f.bottom * h);
    return juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom);
}

void CropWithAspectController::controlChanged (juce::Component* control)
{
    if (control == nullptr || closing)
        return;
    if (control == callOut.get())
    {
        closeAndDelete();
        return;
    }
    if (control->getName() == "applyButton")
        apply();
}

void CropWithAspectController::apply()
{
    if (callOut != nullptr)
    {
        // The listener goes first: a report from dismissBox would run closeAndDelete, which drops
        // sourceImage, and the cut below would be skipped.
        callOut->dismissListener = nullptr;
        if (! callOut->dismissed)
            callOut->dismissBox();
    }

    if (delegate != nullptr && sourceImage != nullptr)
    {
        // getCropPixels gives inclusive right and bottom edges.
        const auto crop = getCropPixels();
        // A frame from 0.25 to 1 on a 4000-pixel width arrives as 1000 and 4000; the right edge is
        // clamped to 3999, and the cut is 3999 - 1000 + 1 = 3000 pixels wide.
        const int left = juce::jmax (0, crop.getX()), top = juce::jmax (0, crop.getY());
        const int right = juce::jmin (sourceImage->width - 1, crop.getRight());
        const int bottom = juce::jmin (sourceImage->height - 1, crop.getBottom());
        if (right >= left && bottom >= top)
        {
            SxRef<SxImageRgbaBytes> cut = sxAdopt (SxImageRgbaBytes::createBlank (right - left + 1, bottom - top + 1));
            cut->drawScaled (*sourceImage, { (float) left, (float) top, (float) right, (float) bottom }, cut->getPixelRect(), 1);
            // A second reference, so the panel still holds the cut if the delegate moves it out of
            // the variable.
            sourceImage = sxRetain (cut.get());
            delegate->takeCroppedImage (*this, cut);
        }
    }
    closeAndDelete();
}

void CropWithAspectController::closeAndDelete()
{
    if (closing)
        return;
    // Set before dismissBox, so that a report arriving during the closing is ignored by
    // controlChanged.
    closing = true;
    if (callOut != nullptr)
    {
        callOut->dismissListener = nullptr;
        if (! callOut->dismissed)
            callOut->dismissBox();
        callOut->removeChildComponent (this);
        // The box may be on the stack of this very click: it goes on a later turn.
        SxComponent::deleteWhenIdle (callOut.release());
    }
    sourceImage = nullptr;
    SxComponent::deleteWhenIdle (this);
}
