/*
 * Builds rows of colour chips that keep external colour words and the chips on screen in step. A
 * change made in a picker arrives at the shared colorChanged, which stores the word, tells the
 * owner with the row as source, and then calls update() to copy the bound words back into the
 * pickers. Changes made from code travel the other way only: the owner alters a word and calls
 * update(). The row of seven plain buttons stands apart, reading its words during construction and
 * passing clicks on. Bound words are held by pointer, so they must outlive their use by the row.
 */
#include "widgets/colour/SxColorPickerRows.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxColorButton.h"

namespace
{
    constexpr SxColourWord skyBlueWord = 0xFACE87FF;   // alpha 255, red 135, green 206, blue 250

    juce::Label* makePickerRowCaption (const juce::String& name, const juce::String& text, juce::Justification justification)
    {
        auto* label = new juce::Label (name, text);
        label->setFont (juce::Font (12.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (justification);
        // Lets clicks pass through the caption to whatever lies beneath it.
        label->setInterceptsMouseClicks (false, false);
        // Rows that only position the caption keep this size; SxLabelColorPicker replaces it with
        // relative bounds.
        label->setSize (190, 23);
        return label;
    }
}

void SxColorPickerRowBase::colorChanged (juce::Component* source, SxColourWord word)
{
    if (isOwnPicker (source))
    {
        if (auto* bound = boundWordOf (source))
        {
            // An unchanged word ends here, so neither the owner nor the other pickers are
            // disturbed.
            if (*bound == word)
                return;
            *bound = word;
        }
    }
    if (ownerCallback != nullptr)
        ownerCallback->colorChanged (this, word);
    // Runs after the owner's callback, so a word the owner adjusts there is what the chips show.
    // It cannot loop back here, because setColour never reports.
    update();
}

SxColorPicker* SxColorPickerRowBase::addRowPicker (const juce::String& name, bool fullWindow)
{
    auto* picker = new SxColorPicker (name + "Color", juce::Colours::white, juce::Colours::white, fullWindow);
    sxAddAndMakeVisible (picker);
    // Only the callback is set, not the picker's own boundColour: the row does the storing, and a
    // word already written by the picker could match in colorChanged and silence the report.
    picker->colourPickerCallback = this;
    return picker;
}

//==============================================================================
SxColorPickerStandAlone::SxColorPickerStandAlone (const juce::String& name, const juce::String&, SxColourWord* bound, bool fullWindow)
    : SxColorPickerRowBase (juce::String()), boundColour (bound)
{
    setRelativeBounds (*this, "0, 0, left + parent.width, top + parent.height");
    picker = addRowPicker (name, fullWindow);
    setRelativeBounds (*picker, "0, 0, left + parent.width, top + parent.height");
    // Must follow addRowPicker, since update() uses the picker without a null test.
    update();
}

void SxColorPickerStandAlone::update()
{
    if (boundColour != nullptr)
        picker->setColour (*boundColour);
    picker->repaint();
}

//==============================================================================
SxLabelColorPicker::SxLabelColorPicker (const juce::String& name, const juce::String& captionText, SxColourWord* bound,
                                        bool tall, bool fullWindow)
    : SxColorPickerRowBase (juce::String()), boundColour (bound)
{
    setName (name);
    setRelativeBounds (*this, tall ? "0, 0, left + parent.width, top + 60" : "0, 0, left + parent.width, top + 35");
    caption = makePickerRowCaption ("SxLabelColorPickerLabel", captionText, juce::Justification::centredRight);
    sxAddAndMakeVisible (caption);
    // The caption ends just left of the chip. In a row 300 wide, the low form puts it at 83 to 273
    // with the chip starting at 276; the tall form puts it at 90 to 240 with the chip at 249.
    if (tall)
        setRelativeBounds (*caption, "parent.width - 50 - 10 - 150, (parent.height / 2) - 5, left + 150, top + 23");
    else
        setRelativeBounds (*caption, "parent.width - (23  - 1) - 5 - 190, 0, left + 190, top + 23");

    picker = addRowPicker (name, fullWindow);
    setRelativeBounds (*picker, tall ? "parent.width - 50 - 1, 10, left + 50, top + 50"
                                     : "parent.width - 23 - 1, 0, left + 23, top + 23");
    update();
}

void SxLabelColorPicker::update()
{
    if (boundColour != nullptr)
        picker->setColour (*boundColour);
    picker->repaint();
}

//==============================================================================
template <int N>
SxLabelMultiColorPickers<N>::SxLabelMultiColorPickers (const juce::String& name, const juce::String& captionText,
                                                       const std::array<SxColourWord*, N>& bound, bool fullWindow)
    : SxColorPickerRowBase (juce::String()), boundColours (bound)
{
    setRelativeBounds (*this, N == 5 ? "0, 0, left + parent.width - 10, top + 50" : "0, 0, left + parent.width - 6, top + 50");
    caption = makePickerRowCaption ("SxLabelFiveColorPickersLabel", captionText, juce::Justification::centredLeft);
    this->sxAddAndMakeVisible (caption);
    caption->setTopLeftPosition (0, 0);
    for (auto& picker : pickers)
    {
        picker = this->addRowPicker (name, fullWindow);
        // A starting colour only: the bound words are not read here, so they show once update()
        // runs. Setting it reports nothing and leaves those words untouched.
        picker->setColour (skyBlueWord);
    }
    // Lays the chips out now that all exist; an earlier call returns at the null test in
    // resized().
    resized();
}

template <int N>
std::array<int, N> SxLabelMultiColorPickers<N>::chipPositions (int w)
{
    std::array<int, N> x {};
    if constexpr (N == 5)
    {
        // The division drops the remainder, leaving spare pixels at the right. At width 325, g is
        // 50 and the chips start at 11, 83, 155, 227 and 299, the last ending at 322.
        const int g = (w - 125) / 4;
        for (int i = 0; i < 5; ++i)
            x[(size_t) i] = i * g + 11 + 22 * i;
    }
    else
    {
        // At width 348, g is 40 and the chips start at 11, 74, 137, 200, 263 and 324, the last
        // ending at 347.
        const int g = (w - 148) / 5;
        const int fixed[] = { 11, 34, 57, 80, 103, 124 };   // the last step is 21 pixels
        for (int i = 0; i < 6; ++i)
            x[(size_t) i] = i * g + fixed[i];
    }
    return x;
}

template <int N>
void SxLabelMultiColorPickers<N>::resized()
{
    // Sizing the row in the constructor can call this before any picker exists. Only the first is
    // tested, so the row must not be resized while the pickers are being added.
    if (pickers[0] == nullptr || this->getWidth() == 0)
        return;
    const auto x = chipPositions (this->getWidth());
    for (size_t i = 0; i < (size_t) N; ++i)
        pickers[i]->setBounds (x[i], 25, 23, 23);
}

template <int N>
void SxLabelMultiColorPickers<N>::update()
{
    for (size_t i = 0; i < (size_t) N; ++i)
    {
        // A picker without a word keeps its present colour and is merely repainted.
        if (boundColours[i] != nullptr)
            pickers[i]->setColour (*boundColours[i]);
        pickers[i]->repaint();
    }
}

template <int N>
SxColourWord* SxLabelMultiColorPickers<N>::boundWordOf (juce::Component* p)
{
    for (size_t i = 0; i < (size_t) N; ++i)
        if (pickers[i] == p)
            return boundColours[i];
    // Null therefore means either a foreign component or an unbound picker; isOwnPicker tells them
    // apart.
    return nullptr;
}

template <int N>
bool SxLabelMultiColorPickers<N>::isOwnPicker (juce::Component* p)
{
    for (auto* picker : pickers)
        if (picker == p)
            return true;
    return false;
}

// The template's member bodies are in this source file, so only the sizes instantiated here will
// link. Another size also needs its own branch in chipPositions, whose fallback fills exactly six
// places.
template class SxLabelMultiColorPickers<5>;
template class SxLabelMultiColorPickers<6>;

void SxLabelSixColorPickers::setTooltip (const juce::String& text)
{
    for (auto* picker : pickers)
        picker->setTooltip (text);
}

//==============================================================================
SxLabelSevenColorButton::SxLabelSevenColorButton (const juce::String& name, const juce::String& captionText, SxColourWord* first)
    : SxComponent (juce::String()), boundColours (first)
{
    setRelativeBounds (*this, "0, 0, left + parent.width - 10, top + 50");
    caption = makePickerRowCaption ("SxLabelSevenColorButtonsLabel", captionText, juce::Justification::centredLeft);
    sxAddAndMakeVisible (caption);
    caption->setTopLeftPosition (0, 0);
    for (int i = 0; i < 7; ++i)
    {
        // Reads seven words with no null test, so the pointer must already be valid. Alpha is
        // forced to 255 so that a word with alpha 0 still shows its colour; the cast selects the
        // byte overload of withAlpha rather than the 0 to 1 float one.
        const auto c = colourFromWord (boundColours[i]).withAlpha ((uint8_t) 255);
        auto* chip = new SxColorButton (name + juce::String (i), c, juce::Colours::black, true);
        sxAddAndMakeVisible (chip);
        chip->addListener (this);
        chips[(size_t) i] = chip;
    }
    resized();
}

SxLabelSevenColorButton::~SxLabelSevenColorButton()
{
    // The chips hold a plain pointer to this row as listener, so it is withdrawn before the row
    // goes.
    for (auto* chip : chips)
        if (chip != nullptr)
            chip->removeListener (this);
}

void SxLabelSevenColorButton::buttonClicked (juce::Button* button)
{
    // Passes on the clicked chip, not the row, so the owner can tell the seven apart by pointer or
    // by the digit 0 to 6 ending the name.
    if (ownerListener != nullptr)
        ownerListener->buttonClicked (button);
}

void SxLabelSevenColorButton::resized()
{
    if (chips[0] == nullptr || getWidth() == 0)
        return;
    // A step is g plus the chip's 23 pixels, so g is the gap itself: at width 351 it is 30, and
    // the chips start at 11, 64, 117 and so on.
    const int g = (getWidth() - 171) / 6;
    for (int i = 0; i < 7; ++i)
        chips[(size_t) i]->setBounds (i * g + 11 + 23 * i, 25, 23, 23);
}

void SxLabelSevenColorButton::setTooltip (const juce::String& text)
{
    chips[0]->setTooltip (text);
}
