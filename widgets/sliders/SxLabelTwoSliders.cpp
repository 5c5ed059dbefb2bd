/*
 * Builds rows that hold two or three sliders. Each row uses the inherited slider as its first,
 * gets the others from makeExtraSlider, and forwards listener registration and refreshing to the
 * whole set. The owner therefore handles a row as one control and tells its sliders apart by
 * pointer. Relative expressions place the children, except the middle slider of three, which
 * resized() places with whole numbers. Expressions that name a sibling find it by component ID, so
 * those IDs must match the strings exactly.
 */
#include "widgets/sliders/SxLabelTwoSliders.h"

#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/sliders/SxLabelSlider.h"

namespace
{
    // Registers one owner with several sliders; a null owner is accepted and leaves them
    // unchanged.
    void addListenerTo (juce::Slider::Listener* owner, std::initializer_list<SxSliderBase*> sliders)
    {
        if (owner == nullptr)
            return;
        for (auto* s : sliders)
            s->addListener (owner);
    }
}

SxLabelTwoSliders::SxLabelTwoSliders (const juce::String& name, juce::Component* popupParent,
                                      const juce::String& caption, const juce::String& secondCaption)
    : SxSlider (name, popupParent)
{
    setRelativeBounds (*this, "0, 0, left + parent.width, top + 44");
    label = new juce::Label ("SxLabelTwoSlidersLabel", caption);
    styleSliderCaption (*label);
    sxAddAndMakeVisible (label);
    label->setTopLeftPosition (0, 0);
    secondLabel = new juce::Label ("SxLabelTwoSlidersLabelSecondary", secondCaption);
    styleSliderCaption (*secondLabel);
    sxAddAndMakeVisible (secondLabel);
    setRelativeBounds (*secondLabel, "(parent.width / 2) - 5, 0, left + 190, top + 23");

    // The two sliders meet at the row's middle: in a 300 row the first spans 5 to 150 and the
    // second 150 to 300.
    setRelativeBounds (*slider, "5, 10, left + (parent.width / 2) - 5, top + 34");
    secondSlider = makeExtraSlider (name, popupParent);
    sxAddAndMakeVisible (secondSlider);
    setRelativeBounds (*secondSlider, "(parent.width / 2), 10, left + (parent.width / 2), top + 34");
}

SxLabelTwoSliders::~SxLabelTwoSliders()                     { deleteOwnedChildren (*this); }
void SxLabelTwoSliders::addSliderListener (juce::Slider::Listener* owner) { addListenerTo (owner, { slider, secondSlider }); }

// Each slider has its own bound variable, so both need refreshing; skipping one would leave it
// showing an old value.
void SxLabelTwoSliders::update()
{
    slider->refreshFromValuePointer();
    secondSlider->refreshFromValuePointer();
}

void SxLabelTwoSliders::setSliderEnabled (bool on)
{
    slider->setEnabledWithLook (on);
    secondSlider->setEnabledWithLook (on);
}

//==============================================================================
SxLabelThreeSliders::SxLabelThreeSliders (const juce::String& name, juce::Component* popupParent,
                                          const juce::String& c1, const juce::String& c2, const juce::String& c3)
    : SxSlider (name, popupParent)
{
    setRelativeBounds (*this, "0, 0, left + parent.width, top + 44");
    slider->setComponentID ("firstSlider");
    // The outer sliders follow the row through expressions. In a 300 row the first spans 5 to 105
    // and the third 200 to 300, leaving 105 to 200 for the middle one.
    setRelativeBounds (*slider, "5, 10, left + parent.width - (parent.width / 3 * 2), top + 34");
    secondSlider = makeExtraSlider (name, popupParent);
    secondSlider->setComponentID ("secondSlider");
    sxAddAndMakeVisible (secondSlider);
    thirdSlider = makeExtraSlider (name, popupParent);
    thirdSlider->setComponentID ("thirdSlider");
    sxAddAndMakeVisible (thirdSlider);
    setRelativeBounds (*thirdSlider, "(parent.width / 3 * 2), 10, left + parent.width - (parent.width / 3 * 2), top + 34");

    // The three arrays run in parallel: entry i gives the name, text and anchoring slider of label
    // i, so their order must stay the same.
    const char* names[] = { "buttonLabel", "secondaryButtonLabel", "thirdButtonLabel" };
    const juce::String texts[] = { c1, c2, c3 };
    const char* ids[] = { "firstSlider", "secondSlider", "thirdSlider" };
    for (int i = 0; i < 3; ++i)
    {
        labels[i] = new juce::Label (names[i], texts[i]);
        styleSliderCaption (*labels[i]);
        sxAddAndMakeVisible (labels[i]);
    }
    // The middle slider needs its bounds before its label is placed from secondSlider.left below.
    // In a 300 row that label lands at 105 - 5 = 100.
    resized();
    for (int i = 0; i < 3; ++i)
        setRelativeBounds (*labels[i], juce::String (ids[i]) + ".left-5, 0, left + 190, top + 23");
}

SxLabelThreeSliders::~SxLabelThreeSliders()                 { deleteOwnedChildren (*this); }
void SxLabelThreeSliders::addSliderListener (juce::Slider::Listener* owner) { addListenerTo (owner, { slider, secondSlider, thirdSlider }); }

void SxLabelThreeSliders::resized()
{
    // The middle slider: x 5 + W / 3, width W - 5 - W * 2 / 3.
    const int w = getWidth();
    // The constructor sets the row's bounds before it creates this slider, so a resize can arrive
    // while there is nothing to place. The division truncates: for w = 200 the slider starts at 5
    // + 66 = 71 and is 195 - 133 = 62 wide, ending at 133. Writing w / 3 * 2 instead would give
    // 132.
    if (secondSlider != nullptr)
        secondSlider->setBounds (5 + w / 3, 10, w - 5 - w * 2 / 3, 34);
}

void SxLabelThreeSliders::update()
{
    slider->refreshFromValuePointer();
    secondSlider->refreshFromValuePointer();
    thirdSlider->refreshFromValuePointer();
}

void SxLabelThreeSliders::setSliderEnabled (bool on)
{
    slider->setEnabledWithLook (on);
    secondSlider->setEnabledWithLook (on);
    thirdSlider->setEnabledWithLook (on);
}

//==============================================================================
SxRGBSlider::SxRGBSlider (const juce::String& name, juce::Component* popupParent, const juce::String&, bool isCompact)
    : SxSlider (name, popupParent), compact (isCompact)
{
    // The value pop-ups open in the main component; popupParent goes to the base constructor and
    // is replaced here for the red slider. The caption argument is unnamed and unused, since the
    // colour labels take its place. Unlike the other rows here, this constructor sets no bounds
    // for the row itself.
    auto* main = getMainAppComponent();
    slider->setPopupDisplayEnabled (true, false, main);
    slider->setComponentID ("SxRGBSliderRedSlider");
    slider->setTooltip ("Red Filter Strength.");
    greenSlider = makeExtraSlider (name + "Green", main);
    greenSlider->setComponentID ("SxRGBSliderGreenSlider");
    greenSlider->setTooltip ("Green Filter Strength.");
    sxAddAndMakeVisible (greenSlider);
    blueSlider = makeExtraSlider (name + "Blue", main);
    blueSlider->setComponentID ("SxRGBSliderBlueSlider");
    blueSlider->setTooltip ("Blue Filter Strength.");
    sxAddAndMakeVisible (blueSlider);

    const char* names[] = { "SxRGBSliderRedLabel", "SxRGBSliderGreenLabel", "SxRGBSliderBlueLabel" };
    const char* texts[] = { "Red", "Green", "Blue" };
    const char* letters[] = { "R", "G", "B" };
    const char* ids[] = { "SxRGBSliderRedSlider", "SxRGBSliderGreenSlider", "SxRGBSliderBlueSlider" };
    for (int i = 0; i < 3; ++i)
    {
        labels[i] = new juce::Label (names[i], compact ? letters[i] : texts[i]);
        styleSliderCaption (*labels[i]);
        labels[i]->setJustificationType (juce::Justification::centred);
        sxAddAndMakeVisible (labels[i]);
    }

    if (! compact)
    {
        setRelativeBounds (*slider, "5, 10, left + parent.width - (parent.width / 3 * 2), top + 34");
        setRelativeBounds (*blueSlider, "(parent.width / 3 * 2), 10, left + parent.width - (parent.width / 3 * 2), top + 34");
    }
    else
    {
        // Compact sliders are each a third of the row less 25, with 30 pixels between them for the
        // next letter. In a 300 row red spans 15 to 90, green 120 to 195 and blue 225 to 300.
        setRelativeBounds (*slider, "15, 0, left + (parent.width / 3 - 25), top + 34");
        setRelativeBounds (*blueSlider, "SxRGBSliderGreenSlider.right + 30, 0, left + (parent.width / 3) - 25, top + 34");
    }
    // Places the green slider now, because the labels below, and the compact blue slider above,
    // take their positions from its edges.
    resized();
    for (int i = 0; i < 3; ++i)
    {
        const juce::String id (ids[i]);
        if (compact)
        {
            labels[i]->setSize (23, 23);
            setRelativeBounds (*labels[i], id + ".left - 15, 5, left + 20, top + 23");
        }
        else
            setRelativeBounds (*labels[i], "(" + id + ".width / 2) + " + id + ".left - 95, 0, left + 190, top + 23");
    }
}

SxRGBSlider::~SxRGBSlider()                                   { deleteOwnedChildren (*this); }
void SxRGBSlider::addSliderListener (juce::Slider::Listener* owner) { addListenerTo (owner, { slider, greenSlider, blueSlider }); }

void SxRGBSlider::resized()
{
    // The green slider is placed by numbers: centred third, or 30 px right of the red one.
    const int w = getWidth();
    if (greenSlider == nullptr)
        return;
    // Repeats the red slider's compact expression in whole numbers, so a change to the 15, 25 or
    // 30 must be made in both places. For w = 300 this gives x 120 and width 75.
    if (compact)
        greenSlider->setBounds (15 + (w / 3 - 25) + 30, 0, w / 3 - 25, 34);   // the red slider's right edge + 30
    else
        greenSlider->setBounds (5 + w / 3, 10, w - 5 - w * 2 / 3, 34);
}

// Covers the three colour channels; a slider added to the row must be added here and in
// addSliderListener too.
void SxRGBSlider::update()
{
    slider->refreshFromValuePointer();
    greenSlider->refreshFromValuePointer();
    blueSlider->refreshFromValuePointer();
}
