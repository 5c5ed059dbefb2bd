/*
 * Lays out a row of fixed-width segments in a sideways scrolling strip with an arrow at either
 * end. Titles are gathered first; the build turns them into buttons on a content component, inside
 * a scroller, inside one outer component that is replaced as a whole on the next build. A segment
 * click moves the choice and then tells the callback, while an arrow click only shifts the view
 * and refreshes the arrows. The build reads the bar's size and the segment width, so both must be
 * set before it.
 */
#include "widgets/segments/SxScrollingSegmentController.h"

#include "widgets/base/SxComponent.h"
#include "widgets/base/WidgetImages.h"

namespace
{
    juce::ImageComponent* stretchedImage (const juce::String& name)
    {
        auto* image = new juce::ImageComponent (name);
        image->setImage (getWidgetImage (name), juce::RectanglePlacement::stretchToFit);
        // The image covers part of the bar's area, so it must let the mouse through.
        image->setInterceptsMouseClicks (false, false);
        return image;
    }

    juce::ImageButton* arrowButton (const juce::String& name, const juce::String& picture)
    {
        auto* button = new juce::ImageButton (name);
        // The first argument keeps the button from resizing itself to the picture, leaving its
        // size to the build. The other two pictures are found by suffix: "tool_arrowL" also loads
        // "tool_arrowL-hover" and "tool_arrowL-down". The transparent overlays leave the pictures
        // untinted.
        button->setImages (false, true, true,
                           getWidgetImage (picture), 1.0f, juce::Colours::transparentBlack,
                           getWidgetImage (picture + "-hover"), 1.0f, juce::Colours::transparentBlack,
                           getWidgetImage (picture + "-down"), 1.0f, juce::Colours::transparentBlack);
        return button;
    }
}

SxScrollingSegmentController::SxScrollingSegmentController (bool centredFlag)
    : centred (centredFlag)
{
}

SxScrollingSegmentController::~SxScrollingSegmentController()
{
    // The scroller reports to this bar, so it is cut off first; a late report would otherwise
    // reach a bar that is being torn down.
    if (scroller != nullptr)
        scroller->callback = nullptr;
    SxComponent::deleteOwnedChildren (*this);
}

void SxScrollingSegmentController::addItem (const juce::String& title)   { titles.push_back (title); }

void SxScrollingSegmentController::clearItems()
{
    // Only the lists are emptied. The components already built stay in outer until the next build
    // replaces them.
    titles.clear();
    buttons.clear();
    chosen = nullptr;
}

void SxScrollingSegmentController::buildButtons()
{
    const int h = getHeight(), n = (int) titles.size();
    // These point at buttons that go with the old outer below. A chosen pointer kept past that
    // would make the next choose write to a deleted button.
    buttons.clear();
    chosen = nullptr;
    if (outer != nullptr)
    {
        removeChildComponent (outer);
        SxComponent::deleteOwnedChildren (*outer);
        delete outer;
    }
    outer = new SxComponent();   // deletes the scroller, bands and arrows with it
    addAndMakeVisible (outer);
    setRelativeBounds (*outer, "0, 0, left + parent.width, top + parent.height");

    scroller = new SxScroller ("SxScrollingSegementControllerScroller");
    outer->addAndMakeVisible (scroller);
    scroller->setComponentID ("PresetScrollerComponent");
    // This placing is provisional: the resized call that ends the build sets the final left edge
    // and width, but keeps the height the scroller has by then.
    setRelativeBounds (*scroller, "40, 0, left + parent.width-80, top + parent.height");
    scroller->setScrollBarsShown (false, true);
    scroller->setScrollBarThickness (0);
    scroller->horizontalDrag = true;
    scroller->callback = this;
    // The bands and background are added to outer after the scroller and would cover it if it were
    // not kept on top.
    scroller->setAlwaysOnTop (true);

    content = new SxComponent();   // deletes the buttons and captions with it
    scroller->setViewedComponent (content, true);
    content->setBounds (0, 0, n * segmentWidth, outer->getHeight());
    // The buttons cover the content, so the scroller listens to nested children too; drags that
    // start on a segment then still reach it.
    content->addMouseListener (scroller, true);
    content->setVisible (true);

    const int w = getWidth();
    auto* top = stretchedImage ("ui_butn-bar_shadowtop");
    outer->addAndMakeVisible (top);
    top->setBounds (1, 0, w - 2, 2);
    auto* bottom = stretchedImage ("ui_butn-bar_shadowbottom");
    outer->addAndMakeVisible (bottom);
    bottom->setBounds (1, h, w - 2, 2);
    auto* background = stretchedImage ("ui_butn-bar_preset");
    outer->addAndMakeVisible (background);
    background->setBounds (1, 0, w - 2, h);

    leftArrow = arrowButton ("leftArrowButton", "tool_arrowL");
    // Both arrows are added hidden; resized decides at the end of the build which of them to show.
    outer->addChildComponent (leftArrow);
    leftArrow->setBounds (0, 0, 30, h);
    leftArrow->addListener (this);
    rightArrow = arrowButton ("rightArrowButton", "tool_arrowR");
    outer->addChildComponent (rightArrow);
    rightArrow->setBounds (w - 30, 0, 30, h);
    rightArrow->addListener (this);

    for (int i = 0; i < n; ++i)
    {
        // The index becomes the button's name, which buttonClicked turns back into a number;
        // renaming a button would break its clicks.
        SxSegmentButton* button = SxSegmentButton::createAt (i, n, this);
        content->addAndMakeVisible (button);
        button->setBounds (i * segmentWidth, 0, segmentWidth, h);
        button->addListener (this);
        button->toFront (false);
        buttons.push_back (button);

        auto* caption = new juce::Label ("SxSegmentButtonsLabel", titles[(size_t) i]);
        caption->setFont (juce::Font (12.0f, juce::Font::plain));
        caption->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
        button->addAndMakeVisible (caption);
        caption->setSize (segmentWidth - 5, 23);
        caption->setCentrePosition (segmentWidth / 2, h / 2);
        caption->setJustificationType (juce::Justification::centred);
        caption->setInterceptsMouseClicks (false, false);
    }

    if (centred)
    {
        const double total = (double) (n * segmentWidth);
        setRelativeBounds (*scroller, "(parent.width / 2) - " + juce::String (total / 2.0) + ", 0, left + "
                                          + juce::String (total) + ", top + parent.height");
    }
    if (n > 0)
        setSelectedIndex (0);
    // Called directly because building does not change the bar's size, yet the arrows and the
    // scroller's final place depend on the new content width.
    resized();
}

void SxScrollingSegmentController::setSelectedIndex (int index)
{
    // choose indexes the list unchecked, so the range has to be tested here; with no buttons
    // built, every index is refused.
    if (index < 0 || index >= (int) buttons.size())
        return;
    SxSegmentButton::choose (buttons, (size_t) index, chosen);
}

int SxScrollingSegmentController::getSelectedIndex() const
{
    return SxSegmentButton::indexOfSelected (buttons);
}

void SxScrollingSegmentController::updateArrows (const juce::Rectangle<int>& area)
{
    if (leftArrow == nullptr || rightArrow == nullptr || content == nullptr)
        return;
    // Six segments of 50 px make the content 300 wide: a view from 50 to 250 shows both arrows,
    // and a view from 100 to 300 hides the right one.
    rightArrow->setVisible (area.getRight() < content->getWidth());
    leftArrow->setVisible (area.getX() != 0);
}

// This hides the framework's setEnabled, so isEnabled keeps its value and the segments, which dim
// by it, look the same.
void SxScrollingSegmentController::setEnabled (bool shouldAcceptClicks)   { acceptsClicks = shouldAcceptClicks; }

void SxScrollingSegmentController::resized()
{
    // The bar can be given its size before the first build, when there is nothing to place yet.
    if (content == nullptr || scroller == nullptr)
        return;
    const int c = content->getWidth(), w = getWidth();
    // The 60 px are the two 30 px arrows. In a 400 px bar a 300 px row fits and is centred without
    // arrows, while a 350 px row scrolls within the 340 px between them.
    if (c < w - 60)
    {
        leftArrow->setVisible (false);
        rightArrow->setVisible (false);
        setRelativeBounds (*scroller, "(parent.width / 2) - (width / 2), 0, left + " + juce::String (c)
                                          + ", top + " + juce::String (scroller->getHeight()));
    }
    else
    {
        rightArrow->setVisible (scroller->getViewPositionX() + scroller->getViewWidth() < c);
        leftArrow->setVisible (scroller->getViewPositionX() != 0);
        setRelativeBounds (*scroller, "30, 0, left + parent.width-60, top + " + juce::String (scroller->getHeight()));
    }
}

void SxScrollingSegmentController::buttonClicked (juce::Button* button)
{
    // This also stops the arrows, not just the segments.
    if (! acceptsClicks)
        return;
    if (button == leftArrow || button == rightArrow)
    {
        // One segment per click in the arrow's direction.
        const int step = button == leftArrow ? -segmentWidth : segmentWidth;
        scroller->setViewPosition (scroller->getViewPositionX() + step, 0);
        // The arrows are judged from the view area after the move, so this must follow
        // setViewPosition.
        updateArrows (scroller->getViewArea());
        return;
    }
    const int index = button->getName().getIntValue();
    // The choice moves before the callback runs, so a callback that asks getSelectedIndex gets the
    // new index.
    setSelectedIndex (index);
    if (callback != nullptr)
        callback->segmentChanged (index, this);
}
