/*
 * Shows a number as a label and lays a text field over it while the user edits. buildContents
 * stacks four children over the same area, and a click on the label ends in beginEditing, which
 * reveals the editor. Typing is mirrored into the label, so getText can read the label in both
 * states. Return or loss of focus hides the editor and reports to the receiver, which then reads
 * the text back.
 */
#include "optional/ui/newproject/SxNewProjectTextBoxItem.h"

#include "optional/ui/newproject/SxNewProjectWizard.h"
#include "core/raster/PackedArgb.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"

SxNewProjectTextBoxItem::SxNewProjectTextBoxItem (const juce::String& initialText, SxControlChangedCallback* receiver)
    : changeReceiver (receiver), text (initialText)
{
}

SxNewProjectTextBoxItem::~SxNewProjectTextBoxItem()
{
    // Null if the box is destroyed before buildContents has run.
    if (editor != nullptr)
        editor->removeListener (this);
}

void SxNewProjectTextBoxItem::buildContents()
{
    const char* const fill = "0, 0, left + parent.width, top + parent.height";

    auto* box = new SxColorComponent();
    box->colour = PackedArgb::fromArgb (255, 77, 77, 77);
    box->setInterceptsMouseClicks (false, false);
    sxAddAndMakeVisible (box);
    setRelativeBounds (*box, fill);

    highlight = new SxColorComponent();
    highlight->setInterceptsMouseClicks (false, false);
    sxAddAndMakeVisible (highlight);
    setRelativeBounds (*highlight, fill);
    highlight->setVisible (false);

    label = new SxLabel ("SxNewProjectTextBoxItemLabel", text);
    label->setFont (juce::Font (12.0f));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    // The label lies over the box and takes its clicks, so the box has to listen to it to get the
    // mouseUp that starts editing.
    label->addMouseListener (this, false);
    sxAddAndMakeVisible (label);
    setRelativeBounds (*label, fill);

    editor = new juce::TextEditor ("SxNewProjectTextBoxItemTextEditor");
    editor->setMultiLine (false);
    editor->setIndents (2, 2);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    editor->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    editor->setJustification (juce::Justification::centred);
    editor->addListener (this);
    // Signs pass the filter, so a text such as "-5" can be reported; the receiver has to bring it
    // into range.
    editor->setInputRestrictions (4, "0123456789+-");
    editor->setFont (juce::Font (12.0f));
    editor->setText (text, false);
    sxAddAndMakeVisible (editor);
    setRelativeBounds (*editor, fill);
    // The editor is the topmost child: shown too early, it would cover the label and take its
    // clicks.
    editor->setVisible (false);
}

void SxNewProjectTextBoxItem::beginEditing()
{
    if (editor == nullptr)
        return;
    highlight->setVisible (true);
    // Filled without a change message, since textEditorTextChanged would hide the highlight just
    // shown. The editor has to be visible before it can take the focus.
    editor->setText (label->getText(), false);
    editor->setVisible (true);
    editor->grabKeyboardFocus();
}

juce::String SxNewProjectTextBoxItem::getText() const
{
    return label != nullptr ? label->getText() : text;
}

void SxNewProjectTextBoxItem::setText (const juce::String& newText)
{
    // Kept for a call made before buildContents, which fills the label and the editor from it.
    // Typing doesn't update it.
    text = newText;
    if (label != nullptr)
        label->setText (newText, juce::dontSendNotification);
    if (editor != nullptr)
        editor->setText (newText, false);
}

bool SxNewProjectTextBoxItem::isEditing() const
{
    return editor != nullptr && editor->isVisible();
}

void SxNewProjectTextBoxItem::textEditorTextChanged (juce::TextEditor& e)
{
    label->setText (e.getText(), juce::dontSendNotification);
    highlight->setVisible (false);
}

void SxNewProjectTextBoxItem::textEditorReturnKeyPressed (juce::TextEditor& e)
{
    label->setText (e.getText(), juce::dontSendNotification);
    editor->setVisible (false);
    if (changeReceiver != nullptr)
        changeReceiver->controlChanged (this);
    if (highlight != nullptr)
        highlight->setVisible (false);
}

void SxNewProjectTextBoxItem::textEditorFocusLost (juce::TextEditor& e)
{
    label->setText (e.getText(), juce::dontSendNotification);
    editor->setVisible (false);
    // Read before it is cleared below. The preset has already set the size, and a report of the
    // old number would make the wizard switch back to Custom.
    const bool presetJustChosen = owner != nullptr && owner->presetSizeChosen;
    if (! presetJustChosen && changeReceiver != nullptr)
        changeReceiver->controlChanged (this);
    if (owner != nullptr)
        owner->presetSizeChosen = false;
    if (highlight != nullptr)
        highlight->setVisible (false);
}
