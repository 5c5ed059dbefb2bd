/*
 * Holds the row of tab buttons, marks the chosen one and passes clicks on to the page controller.
 * Buttons are collected with addSegment() and laid out by buildSegments(), which does nothing more
 * until clearSegments() has removed the container. The bar owns its buttons and deletes them. A
 * click goes from buttonClicked() through selectSegment() to the page controller, whose own call
 * back comes with reporting off and so ends there.
 */
#include "widgets/tabs/SxTabSegmentController.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/tabs/SxMainTabController.h"
#include "widgets/tabs/SxTabSegmentButton.h"
#include "widgets/tabs/SxTabTextAnimationComponent.h"

SxTabSegmentController::SxTabSegmentController()
    : SxComponent (juce::String())
{
}

SxTabSegmentController::~SxTabSegmentController()
{
    titleBubble.reset();
    for (auto* button : segments)
        delete button;   // a deleted child leaves its parent, so each goes once
    mainTabController = nullptr;
    container = nullptr;
    selectedSegment = nullptr;
    segments.clear();
}

void SxTabSegmentController::addSegment (SxTabSegmentButton* button)
{
    if (button == nullptr)
        return;
    button->addListener (this);
    // The name holds the button's position in the list, which buttonClicked() reads back as the
    // index.
    button->setName (juce::String ((int) segments.size()));
    segments.push_back (button);
}

void SxTabSegmentController::buildSegments()
{
    if (segments.empty() || container != nullptr)
        return;
    const int n = (int) segments.size();
    const int w = segments.front()->selectedImage.getWidth();
    const int s = segmentSpacing;
    // Three buttons with 48 wide pictures and a spacing of 10 need 3 * 24 + 3 * 10 = 102. The loop
    // below then places them at 5, 39 and 73, provided that each is half its picture wide.
    const int total = n * (w / 2) + n * s;

    container = new SxComponent (juce::String());
    sxAddAndMakeVisible (container);
    if (centred)
        setRelativeBounds (*container, "(parent.width / 2) - (" + juce::String (total / 2) + "), 0, left + "
                                           + juce::String (total) + ", top + parent.height");
    else
        setRelativeBounds (*container, "0, 0, left + " + juce::String (total) + ", top + parent.height");

    int x = s / 2;
    for (auto* segment : segments)
    {
        container->addAndMakeVisible (segment);
        segment->setTopLeftPosition (x, (int) ((container->getHeight() - segment->getHeight()) * 0.5));
        x += segment->getWidth() + s;
    }
    selectedSegment = segments.front();
    container->setVisible (n >= 2);
    // Reported so that the first page shows, but not remembered, so that the layer's stored index
    // survives.
    selectSegment (0, true, false);
}

void SxTabSegmentController::selectSegment (int index, bool report, bool remember)
{
    if (index < 0 || index >= (int) segments.size())
        return;
    if (selectedSegment != nullptr)
    {
        auto* old = selectedSegment;
        old->setImages (false, true, true, old->normalImage, 1.0f, {}, old->normalImage, 1.0f, {}, old->pressedImage, 1.0f, {});
        // The chosen button ignores the mouse, so the one losing the selection has to get its
        // clicks back.
        old->setInterceptsMouseClicks (true, true);
    }
    auto* chosen = segments[(size_t) index];
    chosen->setImages (false, true, true, chosen->selectedImage, 1.0f, {}, chosen->selectedImage, 1.0f, {},
                       chosen->selectedImage, 1.0f, {});
    chosen->setInterceptsMouseClicks (false, false);
    selectedSegment = chosen;
    if (report && mainTabController != nullptr)
        mainTabController->selectTab (index, remember);
    repaint();
}

void SxTabSegmentController::clearSegments()
{
    // Deleting a button also takes it out of the container, so it is not met again when the
    // container's children are deleted.
    for (auto* button : segments)
        delete button;
    segments.clear();
    selectedSegment = nullptr;
    if (container != nullptr)
    {
        removeChildComponent (container);
        deleteOwnedChildren (*container);
        delete container;
        container = nullptr;
    }
}

void SxTabSegmentController::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    if (selectedSegment != nullptr && container != nullptr && ! (segments.size() < 2))
    {
        g.setColour (markerColour);
        // The marker reaches half a spacing past the button on both sides: a button at 39, 24
        // wide, with a spacing of 10 is marked from 34 to 68 within the container.
        g.fillRect (container->getX() + selectedSegment->getX() - segmentSpacing / 2, 0,
                    selectedSegment->getWidth() + segmentSpacing, container->getHeight());
    }
}

void SxTabSegmentController::buttonClicked (juce::Button* button)
{
    if (mainTabController == nullptr || button == selectedSegment)
        return;
    auto* segment = dynamic_cast<SxTabSegmentButton*> (button);
    if (segment == nullptr)
        return;
    const int index = button->getName().getIntValue();

    titleBubble.reset();   // an earlier title and its picture go before the new one shows
    titleBubble = std::make_unique<SxTabTextAnimationComponent>();
    titleBubble->setText (segment->labelText);
    titleBubble->placeAbove (button, -5);
    titleBubble->showMessage (300);

    selectSegment (index, true, true);
}
