/*
 * Lays out a row of segment buttons with captions and keeps one of them chosen. Titles and
 * tooltips are collected first, and buildButtons then turns them into components at the current
 * size, so the controller needs its bounds before that call. The container owns the buttons, while
 * the buttons list and chosen only point at them and must be cleared whenever the container is
 * emptied. Clicks come back through buttonClicked, the one place that calls the callback.
 */
#include "widgets/segments/SegmentController.h"

#include "widgets/base/SxComponent.h"
#include "widgets/base/WidgetImages.h"

SegmentController::SegmentController (bool fullWidthFlag)
    : fullWidth (fullWidthFlag)
{
}

SegmentController::~SegmentController()
{
    SxComponent::deleteOwnedChildren (*this);   // the container with the buttons and captions
}

void SegmentController::addSegments (const juce::String& title, int count)
{
    // Untitled segments are numbered by their place in the whole row: three of them give 1, 2, 3,
    // and a later call goes on with 4.
    for (int i = 0; i < count; ++i)
        titles.push_back (title.isEmpty() ? juce::String ((int) titles.size() + 1) : title);
}

void SegmentController::addTooltip (const juce::String& text)
{
    tooltips.push_back (text);
}

void SegmentController::buildButtons()
{
    const int width = fullWidth ? getWidth() : getWidth() - 10;
    const int n = (int) titles.size();

    container = new SxComponent();   // deletes the buttons and captions with it
    addAndMakeVisible (container);
    setRelativeBounds (*container, "0, 0, parent.width, parent.height");
    // Returning here also keeps the division below from having a zero divisor.
    if (n == 0)
        return;

    const int common = width / n;
    int x = 0;
    for (int i = 0; i < n; ++i)
    {
        SxSegmentButton* button = SxSegmentButton::createAt (i, n, this);
        container->addAndMakeVisible (button);

        // Segments beyond the end of the tooltip list fall back to the common text.
        if (! tooltips.empty())
            button->setTooltip (i < (int) tooltips.size() ? tooltips[(size_t) i] : commonTooltip);
        else
            button->setTooltip (commonTooltip);

        int w = common;
        // The last button takes up the rounding remainder and any margin. With a width of 300, not
        // full width, and 4 segments, each gets 290 / 4 = 72 and the last runs from 216 to 300, 84
        // px wide.
        if (i == n - 1 && x + common < getWidth())
            w = getWidth() - x;
        button->setBounds (x, 0, w, getHeight());
        button->addListener (this);
        button->toFront (false);
        buttons.push_back (button);

        auto* caption = new juce::Label ("SxSegmentButtonsLabel", titles[(size_t) i]);
        caption->setFont (juce::Font ((float) fontHeight, juce::Font::plain));
        caption->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
        button->addAndMakeVisible (caption);
        caption->setSize (w - 5, 23);
        caption->setCentrePosition (w / 2, getHeight() / 2);
        caption->setJustificationType (juce::Justification::centred);
        // Clicks on the caption must reach the button below it.
        caption->setInterceptsMouseClicks (false, false);

        x += w;
    }
    setSelectedIndex (0);
}

void SegmentController::setSelectedIndex (int index)
{
    if (buttons.empty())
        return;
    // Any index out of range, negative ones included, selects the last segment.
    if (index < 0 || index >= (int) buttons.size())
        index = (int) buttons.size() - 1;
    SxSegmentButton::choose (buttons, (size_t) index, chosen);
}

int SegmentController::getSelectedIndex() const
{
    return SxSegmentButton::indexOfSelected (buttons);
}

// Rebuilds the whole row to show the new text, so the selection returns to the first segment.
void SegmentController::setSegmentTitle (int index, const juce::String& title)
{
    if (index < 0 || index >= (int) titles.size())
        return;
    titles[(size_t) index] = title;
    // The list and chosen are emptied before the buttons they point at are deleted.
    buttons.clear();
    chosen = nullptr;
    if (container != nullptr)
    {
        removeChildComponent (container);
        SxComponent::deleteOwnedChildren (*container);
        delete container;
        container = nullptr;
    }
    buildButtons();
}

void SegmentController::clearSegments()
{
    titles.clear();
    buttons.clear();
    chosen = nullptr;
    if (container != nullptr)
        SxComponent::deleteOwnedChildren (*container);
}

// Only sets a flag for buttonClicked; setSelectedIndex still works from code.
void SegmentController::setEnabled (bool shouldAcceptClicks)
{
    acceptsClicks = shouldAcceptClicks;
}

void SegmentController::buttonClicked (juce::Button* button)
{
    if (! acceptsClicks)
        return;
    auto* segment = dynamic_cast<SxSegmentButton*> (button);
    // A click on the chosen segment is dropped, so the callback hears of changes only.
    if (segment == nullptr || segment == chosen)
        return;
    // The index is read back from the button's name, so that name must hold the segment's number.
    const int index = button->getName().getIntValue();
    // The selection moves first, so the callback already finds the new segment chosen.
    setSelectedIndex (index);
    if (callback != nullptr)
        callback->segmentChanged (index, this);
}
