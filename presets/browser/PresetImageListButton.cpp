/*
 * Shows a large picture and the name of a thumbnail while the mouse is over it. At most one pop-up
 * is open for all buttons together, because it lives in one function-local static, and opening a
 * new one first closes the old. Entering a button opens it and starts a timer. Leaving, releasing
 * without a drag, the timer running out and the creation of another button all close it.
 */
#include "presets/browser/PresetImageListButton.h"

#include "presets/browser/PresetImageList.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/callout/SxCallOutBox.h"

namespace
{
    /** The single open hover pop-up of all thumbnails and its content. */
    struct HoverBox
    {
        std::unique_ptr<SxCallOutBox> box;
        std::unique_ptr<PresetImageButtonHoverOverComponent> content;
    };

    HoverBox& hoverBox()
    {
        static HoverBox instance;
        return instance;
    }
}

PresetImageListButton::PresetImageListButton (const juce::String& name, PresetImageList& owner)
    : SxScaleToFillImageButton (name), list (owner)
{
    // A pop-up opened by another button goes away too, since the holder is shared.
    closeHoverBox();
}

PresetImageListButton::~PresetImageListButton()
{
    stopTimer (1);
    auto* host = getWidgetHost();
    // While the host is quitting, the shared pop-up is left alone; a missing host counts as not
    // quitting.
    if (host == nullptr || ! host->isQuitRequested())
        closeHoverBox();
}

void PresetImageListButton::closeHoverBox()
{
    auto& hover = hoverBox();
    if (hover.box != nullptr)
    {
        if (! hover.box->dismissed)
            hover.box->dismissBox();
        // The box goes before the content, because it was built around a reference to that
        // component.
        hover.box.reset();
    }
    hover.content.reset();
}

bool PresetImageListButton::isHoverBoxOpen()
{
    return hoverBox().box != nullptr;
}

void PresetImageListButton::mouseEnter (const juce::MouseEvent& e)
{
    SxScaleToFillImageButton::mouseEnter (e);
    // Runs before the checks below, so the old pop-up is gone even when no new one can be shown.
    closeHoverBox();

    juce::Component* parent = nullptr;
    if (auto* host = getWidgetHost())
        parent = host->getMainComponent();
    if (parent == nullptr)
        parent = getTopLevelComponent();
    if (parent == nullptr || parent == this || ! parent->isShowing())
        return;

    auto& hover = hoverBox();
    hover.content = std::make_unique<PresetImageButtonHoverOverComponent> (getNormalImage(),
                                                                          nameLabel != nullptr ? nameLabel->getText() : juce::String());
    // HoverBox holds both parts in unique_ptrs, so they are marked as owned elsewhere.
    SxComponent::setOwnedElsewhere (*hover.content);
    hover.box = std::make_unique<SxCallOutBox> (*hover.content, parent->getLocalArea (this, getLocalBounds()), parent, false);
    // The box lets the mouse through. If it took the mouse where it overlaps the thumbnail, the
    // button would get mouseExit and close it at once.
    hover.box->setInterceptsMouseClicks (false, false);
    SxComponent::setOwnedElsewhere (*hover.box);
    startTimer (1, 10000);
}

void PresetImageListButton::mouseExit (const juce::MouseEvent& e)
{
    SxScaleToFillImageButton::mouseExit (e);
    stopTimer (1);
    closeHoverBox();
}

void PresetImageListButton::mouseUp (const juce::MouseEvent& e)
{
    if (list.wasDragged)
    {
        // Skipping the base mouseUp keeps the end of a drag from counting as a click, so the
        // pressed look has to be reset here.
        setState (juce::Button::buttonNormal);
        return;
    }
    stopTimer (1);
    closeHoverBox();
    SxScaleToFillImageButton::mouseUp (e);
}

void PresetImageListButton::timerCallback (int timerID)
{
    stopTimer (timerID);
    if (timerID == 1)
        closeHoverBox();
}

//==============================================================================
PresetImageButtonHoverOverComponent::PresetImageButtonHoverOverComponent (const juce::Image& picture, const juce::String& text)
{
    setName ("hoverOverComponent");
    colour = makeColourWord (255, 52, 52, 52);
    setSize (300, 300);

    auto* image = new juce::ImageComponent();
    image->setImage (picture, juce::RectanglePlacement::stretchToFit);
    image->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (image);
    // The last two values are right and bottom edges: in the 300 x 300 box the picture spans y 22
    // to 300.
    setRelativeBounds (*image, "0, 22, parent.width, parent.height");

    auto* label = new juce::Label ("presetHoverOverLabel", text);
    label->setFont (juce::Font (17.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredTop);
    label->setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (label);
    setRelativeBounds (*label, "(parent.width / 2) - (250 / 2), 3, left + 250, top + 45");
}

PresetImageButtonHoverOverComponent::~PresetImageButtonHoverOverComponent() = default;
