/*
 * Holds the building blocks of the picture list: containers that delete their children, and grid
 * buttons that show an enlarged preview while the mouse rests on them. All buttons share one
 * bubble record, so opening a preview first takes down the current one, whichever button it
 * belongs to. The button owns the preview component and the shared record owns the box around it,
 * so the box has to go before its content. Leaving the button, releasing the mouse, a timeout or
 * the button's destruction ends the preview.
 */
#include "widgets/imagelist/ImageListContainers.h"

#include "widgets/base/ColourWords.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/imagelist/GenericImageList.h"

namespace
{
/** The one hover bubble of the program, with the button whose preview it shows. */
struct HoverBubble
{
    std::unique_ptr<SxCallOutBox> box;
    ImageListButton* button = nullptr;
};

HoverBubble& hoverBubble()
{
    static HoverBubble bubble;
    return bubble;
}

juce::Component* bubbleParent (juce::Component& button)
{
    if (auto* main = getMainAppComponent())
        return main;
    return button.getTopLevelComponent();
}
} // namespace

//==============================================================================
ImageListModalContainer::ImageListModalContainer (GenericImageList* listOwner)
    : owner (listOwner)
{
}

ImageListModalContainer::~ImageListModalContainer()
{
    // juce::Component only detaches its children when it is destroyed, so they are deleted
    // explicitly.
    SxComponent::deleteOwnedChildren (*this);
}

void ImageListModalContainer::inputAttemptWhenModal()
{
    // Input outside the modal container closes the owner's list; without an owner it is ignored.
    // The owner is a plain pointer and must outlive its use here.
    if (owner != nullptr)
        owner->modalClickOutside();
}

//==============================================================================
SxDeleteChildrenComponent::SxDeleteChildrenComponent (const juce::String& name)
    : juce::Component (name)
{
}

SxDeleteChildrenComponent::~SxDeleteChildrenComponent()
{
    SxComponent::deleteOwnedChildren (*this);
}

//==============================================================================
ImageListButtonHoverOverComponent::ImageListButtonHoverOverComponent (ImageListButton* previewed)
    : button (previewed)
{
    setName ("hoverOverComponent");
    setSize (300, 300);

    auto* ground = new SxColorComponent();
    ground->setColour (makeColourWord (255, 52, 52, 52));
    ground->setInterceptsMouseClicks (false, false);
    sxAddAndMakeVisible (ground);
    setRelativeBounds (*ground, "0, 0, left + parent.width, top + parent.height");

    auto* picture = new SxImageComponent (juce::String());
    // The picture is taken once, at construction, and stretched to the full 300 x 300 area without
    // keeping its proportions. Without a button the preview stays blank.
    picture->setImage (button != nullptr ? button->getNormalImage() : juce::Image(), juce::RectanglePlacement::stretchToFit);
    picture->setInterceptsMouseClicks (false, false);
    sxAddAndMakeVisible (picture);
    setRelativeBounds (*picture, "0, 0, parent.width, parent.height");
}

//==============================================================================
ImageListButton::ImageListButton (const juce::String& name)
    : juce::ImageButton (name)
{
}

ImageListButton::~ImageListButton()
{
    stopTimer (1);
    auto& bubble = hoverBubble();
    // Only the button that holds the preview may touch the box; destroying another item must leave
    // it alone.
    if (bubble.button == this)
    {
        auto* host = getWidgetHost();
        if (host == nullptr || ! host->isQuitRequested())
            bubble.box.reset();
        else
            bubble.box.release();   // the window goes first; the box must not be touched again
        bubble.button = nullptr;
    }
    hoverComponent.reset();
    SxComponent::deleteOwnedChildren (*this);   // the number badge and its label
}

bool ImageListButton::isShowingPreview() const noexcept
{
    return hoverBubble().button == this && hoverBubble().box != nullptr;
}

SxCallOutBox* ImageListButton::getCurrentHoverBox() noexcept
{
    return hoverBubble().box.get();
}

void ImageListButton::dismissHover()
{
    // The preview may belong to another button than the one being entered, so the content is
    // released through the recorded button.
    auto& bubble = hoverBubble();
    if (bubble.box != nullptr)
    {
        if (! bubble.box->dismissed)
            bubble.box->dismissBox();
        bubble.box.reset();   // before its content goes
    }
    if (bubble.button != nullptr)
        bubble.button->hoverComponent.reset();
    bubble.button = nullptr;
}

void ImageListButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseEnter (e);
    dismissHover();

    // A button without a parent is its own top-level component; it gets no bubble.
    auto* parent = bubbleParent (*this);
    if (parent == nullptr || parent == this)
        return;
    if (hoverComponent == nullptr)
    {
        hoverComponent = std::make_unique<ImageListButtonHoverOverComponent> (this);
        SxComponent::setOwnedElsewhere (*hoverComponent);
    }

    // The box needs the button's area in the parent's coordinates: an item at (10, 20) in a grid
    // at (200, 50) gives (210, 70).
    const auto area = parent->getLocalArea (this, getLocalBounds());
    auto& bubble = hoverBubble();
    bubble.box = std::make_unique<SxCallOutBox> (*hoverComponent, area, parent, false);
    // Otherwise a box under the mouse could trigger mouseExit on the button and dismiss itself.
    bubble.box->setInterceptsMouseClicks (false, false);
    SxComponent::setOwnedElsewhere (*bubble.box);   // the one bubble is deleted here, never by its parent
    bubble.button = this;
    // The preview closes after 10 seconds even if the mouse stays.
    startTimer (1, 10000);
}

void ImageListButton::mouseExit (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseExit (e);
    // A late exit must not close a preview that another button has since opened.
    if (isShowingPreview())
    {
        stopTimer (1);
        dismissHover();
    }
}

void ImageListButton::mouseUp (const juce::MouseEvent& e)
{
    stopTimer (1);
    if (isShowingPreview())
        dismissHover();
    // Comes last because click listeners run inside it and may take down the grid, this button
    // included.
    juce::ImageButton::mouseUp (e);
}

void ImageListButton::timerCallback (int timerID)
{
    // Makes the timer fire once. It may still be running after another button took over the
    // bubble, hence the ownership check.
    stopTimer (timerID);
    if (timerID == 1 && isShowingPreview())
        dismissHover();
}
