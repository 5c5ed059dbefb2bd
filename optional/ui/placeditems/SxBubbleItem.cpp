/*
 * Keeps a text with its font, colour and alignment, and draws it into a picture that is shown
 * instead of the bare one. The control callbacks change a field and call renderBubble, which
 * replaces renderedImage and asks the layer host to composite the item's bounds. syncControls goes
 * the other way, from the fields to the controls; what it sets can come back as a callback, so
 * colour and text are compared first to end the round. Most controls exist only after
 * fillEditPanel, hence the null checks, while the font list is made with the item.
 */
#include "optional/ui/placeditems/SxBubbleItem.h"

#include "app/shell/document/GenericAppDocument.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/JuceImageBridge.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "layers/LayerHost.h"
#include "optional/ui/placeditems/FunStuffImages.h"
#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/buttons/SxComboBox.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/panels/SxPanelComponent.h"
#include "widgets/segments/SegmentController.h"

namespace
{
    const char* const greetings[] = { "Aha!", "Yes!", "Huh?", "Hey", "Hi", "Whats Up?", "Cool Beans", "Sup?" };

    /** A picture of the item group shown in a component that lets clicks through. */
    juce::ImageComponent* pictureComponent (const juce::String& name, juce::RectanglePlacement placement)
    {
        auto* c = new juce::ImageComponent();
        c->setImage (getFunStuffPicture (name), placement);
        c->setInterceptsMouseClicks (false, false);
        return c;
    }

    juce::Label* panelLabel (const juce::String& name, const juce::String& text)
    {
        auto* label = new juce::Label (name, text);
        label->setFont (juce::Font (12.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centredLeft);
        return label;
    }
}

SxBubbleItem::SxBubbleItem()
{
    alignmentMode = 1;
    textColour = makeColourWord (255, 0, 0, 0);
    fonts = SxBubbleLookAndFeel::installedFonts();
    drawFontIndex();

    // Ids are the font index plus one, because juce::ComboBox keeps id 0 for "nothing selected".
    // The list is marked as owned elsewhere since the item, not the panel that shows it, deletes
    // it.
    fontList = std::make_unique<SxComboBox> ("textFontComboBox", 0, 1);
    SxComponent::setOwnedElsewhere (*fontList);
    for (int i = 0; i < fonts.size(); ++i)
        fontList->addItem (fonts.getReference (i).getTypefaceName(), i + 1);
    fontList->setSelectedId (fontIndex + 1, juce::dontSendNotification);

    // A draw of 0.6 gives (int) 4.8 = 4, "Hi". The limit keeps the index within the eight
    // greetings.
    text = greetings[juce::jlimit (0, 7, (int) (juce::Random::getSystemRandom().nextFloat() * 8.0f))];
}

SxBubbleItem::~SxBubbleItem()
{
    // The panel goes first: it holds the font list, which the item deletes itself.
    callOut.reset();
    editPanel.reset();
    fontList.reset();
    if (renderedImage != nullptr)
        renderedImage->release();
}

void SxBubbleItem::drawFontIndex()
{
    // Without fonts the index is 0, which fontAt answers with the default font.
    fontIndex = fonts.isEmpty() ? 0 : (int) (juce::Random::getSystemRandom().nextFloat() * (float) (fonts.size() - 1));
}

juce::Font SxBubbleItem::fontAt (int index) const
{
    return juce::isPositiveAndBelow (index, fonts.size()) ? fonts.getReference (index) : juce::Font();
}

juce::String SxBubbleItem::dateText (const juce::Time& when)
{
    // getMonth counts from 0, hence the + 1: 5 March 2024 becomes "3-5-2024".
    return juce::String (when.getMonth() + 1) + "-" + juce::String (when.getDayOfMonth()) + "-" + juce::String (when.getYear());
}

//==============================================================================
void SxBubbleItem::copyFrom (const SxFunItem& other)
{
    SxFunItem::copyFrom (other);
    // Another kind of item hands over only what the base class copies.
    if (const auto* bubble = dynamic_cast<const SxBubbleItem*> (&other))
    {
        text = bubble->text;
        textColour = bubble->textColour;
        alignmentMode = bubble->alignmentMode;
        textBox = bubble->textBox;
        if (renderedImage != nullptr)
            renderedImage->release();
        // A clone, because each item releases its own renderedImage when it is destroyed or draws
        // again.
        renderedImage = bubble->renderedImage != nullptr ? bubble->renderedImage->clone() : nullptr;
        syncControls();
    }
}

std::unique_ptr<SxFunItem> SxBubbleItem::createInstance() const
{
    return std::make_unique<SxBubbleItem>();
}

juce::Point<float> SxBubbleItem::getEditPanelSize() const
{
    return { 340.0f, 330.0f };
}

juce::Point<float> SxBubbleItem::getDefaultSize()
{
    if (canvas == nullptr)
        refreshControls();
    const auto* view = dynamic_cast<GenericAppDocument*> (canvas);
    const float h = 200.0f * (view != nullptr ? view->getDisplayScale() : 1.0f);
    if (image == nullptr || image->height <= 0)
        return { h, h };
    // At display scale 2, h is 400, so a 300 x 150 picture gets 800 x 400. The height check above
    // keeps this division from dividing by zero.
    return { h * (float) image->width / (float) image->height, h };
}

juce::String SxBubbleItem::getTypeName() const
{
    return "BubbleItem";
}

SxImageRgbaBytes* SxBubbleItem::getImage() const
{
    // The item keeps ownership. The next renderBubble releases the drawn picture, so a caller
    // should fetch it again after a change rather than hold the pointer.
    return renderedImage != nullptr ? renderedImage : image;
}

//==============================================================================
void SxBubbleItem::fillEditPanel (SxComponent& content)
{
    textEditor = new juce::TextEditor ("SxBubbleItemTextEditor");
    textEditor->setMultiLine (true, true);
    textEditor->setReturnKeyStartsNewLine (true);
    textEditor->setTextToShowWhenEmpty ("Bubble Text....", juce::Colour (105, 105, 105));
    textEditor->addListener (this);
    // Set without a change message, so filling the panel does not count as an edit.
    textEditor->setText (text, false);
    content.addAndMakeVisible (textEditor);
    textEditor->setBounds (8, 10, 304, 176);

    auto* bar = pictureComponent ("ui_butn-bar", juce::RectanglePlacement::stretchToFit);
    content.addAndMakeVisible (bar);
    bar->setBounds (0, 194, 320, 44);

    auto* fontLabel = panelLabel ("textFontLabel", "Text Font : ");
    content.addAndMakeVisible (fontLabel);
    fontLabel->setBounds (5, 245, 72, 17);
    // The list outlives a panel, so the panel may be filled again with the same list; removing
    // first leaves the item registered once.
    fontList->removeListener (this);
    fontList->addListener (this);
    content.addAndMakeVisible (fontList.get());
    fontList->setBounds (74, 240, 240, 26);

    auto* colourLabel = panelLabel ("SxLabelColorPickerLabel", "Text Color : ");
    content.addAndMakeVisible (colourLabel);
    colourLabel->setBounds (5, 205, 80, 17);
    colourPicker = new SxColorPicker ("SxBubbleItemColorPicker", colourFromWord (textColour), juce::Colours::white, false);
    colourPicker->colourPickerCallback = this;
    content.addAndMakeVisible (colourPicker);
    colourPicker->setBounds (74, 201, 26, 25);

    dateButton = new SxThreeImageButton ("SxBubbleItemDateButton", {}, false);
    dateButton->addListener (this);
    content.addAndMakeVisible (dateButton);
    dateButton->setBounds (134, 201, 59, 25);
    auto* calendar = pictureComponent ("butn_calender", juce::RectanglePlacement::stretchToFit);
    dateButton->addAndMakeVisible (calendar);
    // Centres the 25 x 20 picture in the 59 x 25 button, in whole pixels: x = 17, y = 2.
    calendar->setBounds ((59 - 25) / 2, (25 - 20) / 2, 25, 20);

    alignmentControl = new SegmentController (true);
    alignmentControl->setName ("componentSegController");
    content.addAndMakeVisible (alignmentControl);
    alignmentControl->setBounds (223, 200, 95, 27);
    alignmentControl->addSegments (" ", 3);
    alignmentControl->buildButtons();
    alignmentControl->callback = this;
    // The order must match the segment indices, which segmentChanged stores as alignmentMode: 0
    // left, 1 centred, 2 right.
    const char* icons[] = { "align_left", "align_center", "align_right" };
    const float across[] = { 0.16f, 0.48f, 0.82f };
    for (int i = 0; i < 3; ++i)
    {
        auto* icon = pictureComponent (icons[i], juce::RectanglePlacement::centred);
        alignmentControl->addAndMakeVisible (icon);
        // Places each 16 x 16 icon around a point given as a fraction of the 95 x 27 control: the
        // x values come to 7, 37 and 69, and y to 6.
        icon->setBounds ((int) (95.0f * across[i]) - 8, (int) (27.0f * 0.52f) - 8, 16, 16);
    }

    lookAndFeel = std::make_unique<SxBubbleLookAndFeel>();
    drawFontIndex();
    syncControls();
}

void SxBubbleItem::syncAlignmentControl()
{
    if (alignmentControl != nullptr)
        alignmentControl->setSelectedIndex (alignmentMode);
}

// Does not touch the alignment control, which has syncAlignmentControl. The fields must hold their
// new values before this is called.
void SxBubbleItem::syncControls()
{
    if (colourPicker != nullptr)
    {
        colourPicker->setColour (textColour);
        colourPicker->repaint();
    }
    // The notification is synchronous, so a changed selection runs comboBoxChanged, and with it
    // renderBubble, before this call returns.
    if (fontList != nullptr)
        fontList->setSelectedId (fontIndex + 1, juce::sendNotificationSync);
    if (textEditor != nullptr)
    {
        // Text that already matches is left alone; setting it on each keystroke would disturb the
        // caret and report a change again.
        if (textEditor->getText() != text)
            textEditor->setText (text, true);
        textEditor->applyFontToAllText (fontAt (fontIndex).withHeight (40.0f));
    }
}

//==============================================================================
void SxBubbleItem::comboBoxChanged (juce::ComboBox* box)
{
    if (box != fontList.get())
        return;
    // Turns the id back into an index. With nothing selected the id is 0 and the index -1, for
    // which fontAt gives the default font.
    fontIndex = box->getSelectedId() - 1;
    if (textEditor != nullptr)
    {
        // setFont covers text typed from now on, applyFontToAllText the text already there. The
        // editor shows 40 high letters, while renderBubble draws at 225 in picture pixels.
        textEditor->setFont (fontAt (fontIndex).withHeight (40.0f));
        textEditor->applyFontToAllText (fontAt (fontIndex).withHeight (40.0f));
    }
    renderBubble();
}

void SxBubbleItem::colorChanged (juce::Component*, SxColourWord word)
{
    // Stops here when the picker reports the colour the item already has, which also ends a report
    // caused by syncControls setting the picker.
    if (word == textColour)
        return;
    textColour = word;
    syncControls();
    renderBubble();
}

void SxBubbleItem::buttonClicked (juce::Button* button)
{
    editControlClicked (button);
}

void SxBubbleItem::segmentChanged (int index, juce::Component* source)
{
    if (source == alignmentControl)
        alignmentMode = index;
    renderBubble();
}

void SxBubbleItem::textEditorTextChanged (juce::TextEditor& editor)
{
    // Line breaks are dropped without a space in their place, so "Hi" and "there" on two lines
    // become "Hithere". The syncControls call below then writes the joined text back into the
    // editor.
    text = editor.getText().removeCharacters ("\r\n");
    renderBubble();
    refreshControls();
    syncControls();
}

void SxBubbleItem::editControlClicked (juce::Component* control)
{
    if (control == nullptr)
        return;
    // Only the insertion is done here; the editor's own change report carries the date into text
    // and redraws the bubble.
    if (control == dateButton && textEditor != nullptr)
    {
        textEditor->insertTextAtCaret (dateText (juce::Time::getCurrentTime()));
        textEditor->repaint();
    }
    else if (control->getName() == kCloseButtonName)
        closeEditPanel();
}

void SxBubbleItem::closeEditPanel()
{
    refreshControls();
    syncControls();
    editPanelClosed();
    // The panel is taken off the main component but not deleted, so it can be shown again. A panel
    // with another parent stays where it is.
    if (auto* main = getMainAppComponent())
        if (editPanel != nullptr && editPanel->getParentComponent() == main)
            main->removeChildComponent (editPanel.get());
}

void SxBubbleItem::itemClicked (const juce::MouseEvent&)
{
    // Needed here because neither syncControls nor readItemKeys updates the alignment control, so
    // it may still show an earlier mode.
    syncAlignmentControl();
    if (renderedImage == nullptr)
        renderBubble();
    if (editPanel == nullptr)
        return;
    openEditCallOut();
}

//==============================================================================
void SxBubbleItem::renderBubble()
{
    if (renderedImage != nullptr)
        renderedImage->release();
    // Cleared before the early return, so that without a usable picture getImage falls back to
    // image and not to a released one.
    renderedImage = nullptr;
    if (image == nullptr || image->width <= 0 || image->height <= 0)
        return;

    juce::Image drawn = toJuceImage (*image);
    {
        juce::Graphics g (drawn);
        g.setFont (fontAt (fontIndex).withHeight (225.0f));
        // The alpha stored in textColour is overridden: the text is drawn opaque even when the
        // colour keys were absent and every byte is 0.
        g.setColour (colourFromWord (textColour).withAlpha ((juce::uint8) 255));
        g.setOpacity (1.0f);
        const auto justification = alignmentMode == 0 ? juce::Justification::topLeft
                                 : alignmentMode == 2 ? juce::Justification::topRight
                                                      : juce::Justification (juce::Justification::horizontallyCentred | juce::Justification::top);
        // Without a text box the whole picture holds the text.
        const PixelRect box = textBox.isUnset() ? PixelRect::ofSize (image->width, image->height) : textBox;
        // The box edges are inclusive, hence the + 1: left 10 and right 109 make w = 100. A margin
        // of 5 percent on each side then leaves x = 15 and a width of 90.
        const float w = (float) (int) (box.right - box.left + 1.0f), h = (float) (int) (box.bottom - box.top + 1.0f);
        const juce::Rectangle<float> area (box.left + 0.05f * w, box.top + 0.05f * h, 0.9f * w, 0.9f * h);
        // At most eight lines; the minimum horizontal scale of 1 keeps the letters from being
        // squeezed narrower.
        g.drawFittedText (text, area.toNearestInt(), justification, 8, 1.0f);
    }
    renderedImage = SxImageRgbaBytes::createFromJuceImage (drawn);
    if (auto* host = getLayerHost())
        host->renderRegion (getBounds(), false);
}

//==============================================================================
void SxBubbleItem::readItemKeys (const SxPropertySet& set)
{
    SxFunItem::readItemKeys (set);
    // A position in fonts, not a typeface name, so it means the same font only where the same list
    // is installed.
    fontIndex = set.getIntValue ("currentSelectedFont", 0);
    // A set without this key gives 0, left aligned, whereas a new item starts centred. The text,
    // by contrast, keeps its current value when its key is absent.
    alignmentMode = set.getIntValue ("alignmentMode", 0);
    text = set.getValue ("text", text);
    // Keeps the low eight bits, so a stored 266 is read as 10, and an absent key as 0.
    const auto byte = [&set] (const char* key) { return (juce::uint8) (set.getIntValue (key, 0) & 0xff); };
    textColour = makeColourWord (byte ("textColorAlpha"), byte ("textColorRed"), byte ("textColorGreen"), byte ("textColorBlue"));
    // Comes after all fields are read, since it copies them into the controls and may start a
    // redraw through the font list.
    syncControls();
    refreshControls();
}

void SxBubbleItem::writeItemKeys (SxPropertySet& set) const
{
    SxFunItem::writeItemKeys (set);
    set.setInt ("currentSelectedFont", fontIndex);
    set.setInt ("alignmentMode", alignmentMode);
    set.setString ("text", text);
    // Split into four channels under the same keys that readItemKeys joins again, alpha included
    // although drawing ignores it.
    const auto colour = colourFromWord (textColour);
    set.setInt ("textColorRed", colour.getRed());
    set.setInt ("textColorGreen", colour.getGreen());
    set.setInt ("textColorBlue", colour.getBlue());
    set.setInt ("textColorAlpha", colour.getAlpha());
}
