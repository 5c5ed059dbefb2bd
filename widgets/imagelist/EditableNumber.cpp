/*
 * Shows a number as a label and swaps in a text editor over it on a click. mouseUp copies the
 * label's text into the editor and gives it the focus; Return or a loss of focus runs finishEdit,
 * which copies the text back, hides the editor and reports. The editor's visibility marks an edit
 * in progress, and getValue reads from the editor, not from the label.
 */
#include "widgets/imagelist/EditableNumber.h"

#include "widgets/base/ColourWords.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"

namespace
{
const char* const kFill = "0, 0, left + parent.width, top + parent.height";

/** strtol's reading of a decimal integer: leading blanks, one sign, digits up to
    the first other character; no digits give 0. Saturates instead of overflowing. */
long readLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');
    long value = 0;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        value = juce::jmin (value * 10 + (long) (*p - '0'), (long) 1 << 40);
        ++p;
    }
    return negative ? -value : value;
}
} // namespace

EditableNumber::EditableNumber (const juce::String& initialText, EditableNumberCallback* numberCallback)
    : SxComponent (juce::String()),
      callback (numberCallback),
      text (initialText)
{
    // Children added later lie on top: dark ground, white ground, label, editor. The label's white
    // text on the white ground is therefore covered by the editor during an edit.
    background = new SxColorComponent();
    background->setColour (makeColourWord (255, 65, 65, 65));
    sxAddAndMakeVisible (background);
    setRelativeBounds (*background, kFill);

    editingBackground = new SxColorComponent();
    editingBackground->setColour (makeColourWord (255, 255, 255, 255));
    sxAddAndMakeVisible (editingBackground);
    setRelativeBounds (*editingBackground, kFill);
    editingBackground->setVisible (false);

    numberLabel = new SxLabel (juce::String(), juce::String());
    numberLabel->setText (text, juce::dontSendNotification);
    sxAddAndMakeVisible (numberLabel);
    setRelativeBounds (*numberLabel, kFill);
    numberLabel->setFont (juce::Font (12.0f));
    numberLabel->setJustificationType (juce::Justification::centredRight);
    numberLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    // The label covers the whole box and takes the clicks, so they are passed on to mouseUp here.
    numberLabel->addMouseListener (this, true);

    textEditor = new juce::TextEditor ("EditableNumberTextEditor");
    sxAddAndMakeVisible (textEditor);
    setRelativeBounds (*textEditor, kFill);
    textEditor->setMultiLine (false);
    textEditor->addListener (this);
    textEditor->setIndents (0, 0);
    textEditor->setBorder ({ 0, 0, 0, 0 });
    textEditor->setText (text, true);
    textEditor->setVisible (false);
    textEditor->setFont (juce::Font (12.0f));
    // setFont affects text inserted afterwards; this restyles the text set above.
    textEditor->applyFontToAllText (juce::Font (12.0f));
    textEditor->setSelectAllWhenFocused (true);
    textEditor->setInputRestrictions (4, "0123456789+-");
}

EditableNumber::~EditableNumber()
{
    // Listeners go first, while the children still exist.
    numberLabel->removeMouseListener (this);
    textEditor->removeListener (this);
    deleteOwnedChildren (*this);
}

void EditableNumber::setRange (double newMinimum, double newMaximum)
{
    minimum = (int) newMinimum;
    maximum = (int) newMaximum;
}

int EditableNumber::getValue()
{
    // With the default limits "250" gives 100, "-" gives 0 and "+5-3" gives 5.
    const float value = (float) readLeadingInteger (textEditor->getText());
    const float limited = value < (float) minimum ? (float) minimum : juce::jmin (value, (float) maximum);
    return (int) limited;
}

void EditableNumber::mouseUp (const juce::MouseEvent&)
{
    editingBackground->setVisible (true);
    // The text goes in before the focus arrives, so the select-all on focus covers it.
    textEditor->setText (numberLabel->getText(), true);
    textEditor->setVisible (true);
    textEditor->grabKeyboardFocus();
}

void EditableNumber::finishEdit (bool byReturn)
{
    if (! textEditor->isVisible())
        return;   // hiding the editor after Return takes its focus too: one report only
    const auto typed = textEditor->getText();
    // The label keeps the typed text unlimited: with the default limits "250" stays on show and is
    // reported as text, together with the value 100.
    numberLabel->setText (typed, juce::dontSendNotification);
    textEditor->setVisible (false);
    const int value = getValue();
    if (callback != nullptr)
    {
        if (byReturn)
            callback->numberEntered (typed, value);
        else
            callback->numberEditFinished (typed, value);
    }
    editingBackground->setVisible (false);
}

void EditableNumber::textEditorReturnKeyPressed (juce::TextEditor&)
{
    finishEdit (true);
}

void EditableNumber::textEditorFocusLost (juce::TextEditor&)
{
    finishEdit (false);
}
