/*
 * Ties a captioned segment bar to an int held elsewhere, and separately lays out a row of
 * captioned image buttons. In the bound bar, a click arrives at segmentChanged, which stores the
 * index, writes the int and then tells the listener; update carries the int back to the bar and
 * tells nobody. Segments must be added before the bar is built. The image buttons and their
 * captions are gathered in two lists matched by position and appear only when built.
 */
#include "widgets/segments/SxLabelSegmentController.h"

#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"

SxLabelSegmentController::SxLabelSegmentController (const juce::String& name, const juce::String& captionText, int* pointer,
                                                    bool inlineFlag, bool compact)
    : SxComponent (name), labelInline (inlineFlag), valuePointer (pointer)
{
    caption = new SxLabel ("SxLabelSegmentControllerLabel", captionText);
    caption->setFont (juce::Font (12.0f, juce::Font::plain));
    caption->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    caption->setBounds (0, 0, 190, 20);
    caption->setJustificationType (juce::Justification::centredLeft);
    caption->setInterceptsMouseClicks (false, false);
    sxAddAndMakeVisible (caption);

    segmentController = new SegmentController (true);
    segmentController->setName ("presetSegmentController");
    segmentController->callback = this;
    sxAddAndMakeVisible (segmentController);
    setRelativeBounds (*segmentController, compact ? "8, 20, left + parent.width - 8, top + 22"
                                                   : "8, 20, left + parent.width - 8, top + 27");

    // The caption's measured width becomes a fixed number in the bounds text, so a caption changed
    // later does not move the bar. With a text width of 60 in a 200 px parent, the bar starts at
    // 65 and is 135 wide, ending at the parent's right edge.
    if (labelInline)
    {
        caption->setTopLeftPosition (0, 3);
        const juce::String t (caption->getTextWidth());
        setRelativeBounds (*segmentController, t + " + 5, 0, left + parent.width - " + t + " - 5, top + " + (compact ? "22" : "27"));
    }
}

SxLabelSegmentController::~SxLabelSegmentController()
{
    deleteOwnedChildren (*this);
}

void SxLabelSegmentController::segmentChanged (int index, juce::Component*)
{
    // The index and the bound int are both written before the listener is told, so a listener that
    // reads either one sees the new choice.
    selectedIndex = index;
    if (valuePointer != nullptr)
        *valuePointer = index;
    if (changeListener != nullptr)
        changeListener->controlChanged (this);
}

void SxLabelSegmentController::update()
{
    if (valuePointer != nullptr)
    {
        selectedIndex = *valuePointer;
        // This moves the bar without a callback, so segmentChanged does not run and the int is not
        // written back.
        segmentController->setSelectedIndex (selectedIndex);
    }
    else
        selectedIndex = 0;
}

void SxLabelSegmentController::setSegmentsFromList (const juce::String& text)
{
    juce::StringArray titles;
    // No quote characters are given, so a title cannot contain a comma. Empty text yields no
    // tokens and ends as two blank segments; a single title gets both blanks too and ends as three
    // segments.
    titles.addTokens (text, ",", {});
    if (titles.size() < 2)
    {
        titles.add (" ");
        titles.add (" ");
    }
    segmentController->clearSegments();
    // An empty title would make addSegments number the segment instead, so "A,,B" passes a space
    // for the middle one to keep it blank.
    for (auto& title : titles)
        segmentController->addSegments (title.isEmpty() ? juce::String (" ") : title, 1);
    // Building chooses segment 0 without touching the bound int; a call to update afterwards
    // brings the bar back to the bound value.
    segmentController->buildButtons();
}

juce::String SxLabelSegmentController::getSegmentsAsList() const
{
    juce::StringArray titles;
    for (auto& title : segmentController->getTitles())
        titles.add (title);
    return titles.joinIntoString (",");
}

//==============================================================================
SxTiledButtons::SxTiledButtons (bool centredFlag)
    : SxComponent (juce::String()), centred (centredFlag)
{
}

SxTiledButtons::~SxTiledButtons()
{
    // The buttons are the lists' own, built or not: take them out of the holder first.
    for (auto* button : buttons)
        if (auto* parent = button->getParentComponent())
            parent->removeChildComponent (button);
    // The OwnedArray frees the buttons after this body ends, so a button still inside the holder
    // could be deleted twice.
    deleteOwnedChildren (*this);
}

void SxTiledButtons::addButton (const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                                const juce::String& captionText)
{
    auto* button = new SxImageButton ("newButton");
    // The last argument makes pixels less than half opaque ignore the mouse, so only the visible
    // shape of the picture takes clicks.
    button->setImages (true, true, true, normal, 0.9f, {}, over, 1.0f, {}, down, 1.0f, {}, 0.5f);
    button->setSize (normal.getWidth(), normal.getHeight());
    buttons.add (button);
    captions.add (captionText);
}

void SxTiledButtons::addImage (const juce::Image& image)
{
    auto* picture = new SxImageComponent ("newComp");
    picture->setImage (image);
    picture->setInterceptsMouseClicks (false, false);
    images.add (picture);
}

void SxTiledButtons::buildButtons()
{
    if (buttons.isEmpty())
        return;
    // The first button's picture sets the cell size for the whole row, at half its pixel size: an
    // 80 by 60 picture gives cells of 40 by 30.
    auto* first = dynamic_cast<juce::ImageButton*> (buttons.getFirst());
    const auto firstImage = first != nullptr ? first->getNormalImage() : juce::Image();
    const int w = firstImage.getWidth() / 2, h = firstImage.getHeight() / 2;

    for (int i = getNumChildComponents(); --i >= 0;)
    {
        auto* child = getChildComponent (i);
        removeChildComponent (child);
        if (! buttons.contains (child))
            delete child;
    }
    for (auto* button : buttons)
        if (auto* parent = button->getParentComponent())
            parent->removeChildComponent (button);

    auto* holder = new SxComponent (juce::String());
    sxAddAndMakeVisible (holder);
    // Three 40 px cells make a holder 120 px wide; centred in a 300 px parent it starts at 150 -
    // 60 = 90.
    const juce::String total (w * buttons.size());
    setRelativeBounds (*holder, centred ? "(parent.width / 2) - (width / 2), 0, left + " + total + ", top + parent.height"
                                        : "0, 0, left + " + total + ", top + parent.height");

    for (int i = 0; i < buttons.size(); ++i)
    {
        auto* button = dynamic_cast<juce::Button*> (buttons[i]);
        button->setName (juce::String (i));
        button->setBounds (i * w, 0, w, h);
        button->addListener (this);
        holder->addAndMakeVisible (button);
        button->toFront (false);

        auto* label = new juce::Label ("SxTiledButtonsLabel", i < captions.size() ? captions[i] : juce::String());
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setSize (190, 23);
        button->addAndMakeVisible (label);
        // The label may be wider than its cell, where the button clips it; matching the midpoints
        // keeps the text centred all the same.
        label->setCentrePosition (w / 2, h / 2);
        label->setJustificationType (juce::Justification::centred);
        // Otherwise the label, lying over the button, would take the clicks meant for it.
        label->setInterceptsMouseClicks (false, false);
    }
}

void SxTiledButtons::buttonClicked (juce::Button* button)
{
    juce::ignoreUnused (button->getName());
}
