/*
 * Runs the panel on which the user picks a background and a size and starts a painting.
 * buildWizard resets the state, reads the saved choices and then creates the widgets from them.
 * Widgets report to controlChanged, which tells them apart by component name, updates the shared
 * fields and in many cases ends in commonTail, which refreshes the panel and saves. A picked or
 * dropped picture goes straight on to starting the project. startProject packs the fields into
 * settings for the delegate, and closeWizard then forgets the widgets and schedules the deletion.
 */
#include "optional/ui/newproject/SxNewProjectWizard.h"

#include "core/formats/ContentBundle.h"
#include "core/formats/ImageFileLoading.h"
#include "core/raster/PackedArgb.h"
#include "core/store/ImagePersistence.h"
#include "optional/ui/newproject/SxNewProjectImageSizeButton.h"
#include "optional/ui/newproject/SxNewProjectTextBoxItem.h"
#include "panels/wizards/WizardPictures.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/SxRoundedComponent.h"
#include "widgets/base/SxUIComponent.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/colour/SxColorPickerRows.h"
#include "widgets/segments/SxLabelSegmentController.h"

namespace
{
    // User settings.
    const char* const keyBackgroundMode = "newProjectWizardBackgroundMode";
    const char* const keySizeMode       = "newProjectWizardCurrentSelectedSizeMode";
    // Choosing a preset writes its size here too, but the two values are read back just when the
    // saved mode is custom.
    const char* const keyCustomWidth    = "newProjectWizardCustomWidth";
    const char* const keyCustomHeight   = "newProjectWizardCustomHeight";
    const char* const keyColourRed      = "newProjectWizardImageColor.red";
    const char* const keyColourGreen    = "newProjectWizardImageColor.green";
    const char* const keyColourBlue     = "newProjectWizardImageColor.blue";
    const char* const keyTexture        = "newProjectWizardTextureImage";

    // The index is the size mode: 0 square, 1 tall, 2 wide, 3 custom. controlChanged compares
    // reported names with these, so both order and spelling matter.
    const char* const sizeButtonNames[4] = { "squareImageSizeButton", "tallImageSizeButton",
                                             "wideImageSizeButton", "customImageSizeButton" };
    const juce::Colour wizardText = WizardPictures::text;
    const juce::Colour wizardCyan = WizardPictures::cyan;

    // Null when there is no host; the callers then keep the defaults and save nothing.
    juce::PropertiesFile* wizardSettings()
    {
        auto* host = getWidgetHost();
        return host != nullptr ? host->getUserSettings() : nullptr;
    }

    /** The pictures of the wizard: the table's picture of that name, or a drawn one
        (numbered step circles, page dots, arrows) when the table lacks it. */
    juce::Image wizardPicture (const juce::String& name)
    {
        auto picture = getWidgetImage (name);
        if (picture.isValid())
            return picture;

        if (name.startsWith ("open_circle_"))
        {
            // Drawn at 82 pixels, twice the 41 of the step markers. The ring is 5 wide and centred
            // on a circle from 4 to 78, so it covers 1.5 to 80.5 and isn't cut off at the edge.
            picture = juce::Image (juce::Image::ARGB, 82, 82, true);
            juce::Graphics g (picture);
            g.setColour (wizardCyan);
            g.drawEllipse (4.0f, 4.0f, 74.0f, 74.0f, 5.0f);
            g.setColour (wizardText);
            g.setFont (juce::Font (44.0f, juce::Font::bold));
            // The text after the last underscore is the number: "open_circle_2" draws "2".
            g.drawText (name.fromLastOccurrenceOf ("_", false, false), picture.getBounds(), juce::Justification::centred);
            return picture;
        }
        if (name.startsWith ("BlueButton"))
            return WizardPictures::drawPageDot (name == "BlueButton");
        // Whatever name is left is drawn as an arrow, so a misspelt name shows up as one too.
        return WizardPictures::drawArrow (name.contains ("right"), name.endsWith ("_down"));
    }

    SxLabel* wizardLabel (juce::Component& parent, const juce::String& name, const juce::String& text, float fontHeight,
                          juce::Justification justification, const juce::String& bounds)
    {
        auto* label = new SxLabel (name, text);
        label->setComponentID (name);
        label->setFont (juce::Font (fontHeight));
        label->setColour (juce::Label::textColourId, wizardText);
        label->setJustificationType (justification);
        // Text lets clicks through to whatever lies under it.
        label->setInterceptsMouseClicks (false, false);
        parent.addAndMakeVisible (label);
        setRelativeBounds (*label, bounds);
        return label;
    }

    SxImageComponent* stepMarker (juce::Component& parent, const juce::String& picture, juce::Rectangle<int> bounds)
    {
        auto* marker = new SxImageComponent (picture);
        marker->setImage (wizardPicture (picture), juce::RectanglePlacement::stretchToFit);
        marker->setInterceptsMouseClicks (false, false);
        parent.addAndMakeVisible (marker);
        marker->setBounds (bounds);
        return marker;
    }
}

//==============================================================================
SxNewProjectWizard::SxNewProjectWizard (SxNewProjectWizardDelegate* d, const juce::Array<juce::Image>& tips,
                                        const juce::String& url, const juce::StringArray& captions)
    : delegate (d), tipImages (tips), moreInfoUrl (url), tipCaptions (captions)
{
    presetSizeChosen = false;
    resetState();
}

SxNewProjectWizard::~SxNewProjectWizard()
{
    // Covers a wizard destroyed without closeWizard, which would already have stopped the timer
    // and let go of the canvas.
    stopTimer (kDoneTimerId);
    if (listenedCanvas != nullptr)
        listenedCanvas->removeMouseListener (this);
    resetState();
}

// Forgets the widgets without deleting them. Methods such as takePicture and swapSizeBoxFocus test
// their pointers for null, so they can still be called afterwards.
void SxNewProjectWizard::clearWidgetPointers()
{
    container = nullptr;
    separator = nullptr;
    colourPicker = nullptr;
    segmentControl = nullptr;
    customImage = nullptr;
    paperList = nullptr;
    captionLabel = nullptr;
    hintLabel = nullptr;
    tipPainter = nullptr;
    customSizePanel = nullptr;
    hintPanel = nullptr;
    for (auto*& b : sizeButtons)
        b = nullptr;
    leftButton = rightButton = nullptr;
    widthBox = heightBox = nullptr;
    doneButton = nullptr;
    pageDots.clear();
}

// These values stand when there are no user settings to read. The constructor and destructor run
// this as well, so it must not reach into a widget.
void SxNewProjectWizard::resetState()
{
    backgroundMode = NewProjectSettings::colourBackground;
    sizeMode = 2;
    backgroundColour = PackedArgb::fromArgb (255, 255, 255, 255);
    width = 4000;
    height = 2500;
    textureName = "sketch00";
    const int count = tipImages.size();
    // The random number is below 1, so five tips give 0 to 4. With no tips, count - 1 is -1 and
    // the outer jmax turns the result into 0.
    pageIndex = juce::jmax (0, juce::jmin ((int) (juce::Random::getSystemRandom().nextFloat() * (float) count), count - 1));
    clearWidgetPointers();
}

// Limits each side first, then the area by shortening the height alone, so the proportions aren't
// kept. If the area limit were 12 pixels, 5 by 4 would become 5 by 2. A zero or negative side
// becomes 1, which also keeps the division by the width valid.
juce::Point<int> SxNewProjectWizard::clampToDocumentLimits (int w, int h)
{
    const int most = ImagePersistence::kMaxStoredSide;
    w = juce::jlimit (1, most, w);
    h = juce::jlimit (1, most, h);
    // The product is taken as long long so that it can't overflow an int.
    if ((long long) w * (long long) h > maxDecodedPixels)
        h = (int) juce::jmax (1LL, maxDecodedPixels / (long long) w);
    return { w, h };
}

//==============================================================================
// Settings

void SxNewProjectWizard::readSettings()
{
    auto* settings = wizardSettings();
    if (settings == nullptr)
        return;
    // Stored numbers are forced into range, because buildWizard uses sizeMode as an index into its
    // presets.
    backgroundMode = juce::jlimit (0, 2, settings->getIntValue (keyBackgroundMode, 1));
    sizeMode = juce::jlimit (0, 3, settings->getIntValue (keySizeMode, 2));
    // Keeps the low eight bits, so a stored 300 becomes 44.
    const int red = settings->getIntValue (keyColourRed, 255) & 0xff;
    const int green = settings->getIntValue (keyColourGreen, 255) & 0xff;
    const int blue = settings->getIntValue (keyColourBlue, 255) & 0xff;
    backgroundColour = PackedArgb::fromArgb (255, (std::uint8_t) red, (std::uint8_t) green, (std::uint8_t) blue);
    textureName = settings->getValue (keyTexture, "sketch01");
    // For the other modes buildWizard takes the size from its presets.
    if (sizeMode == 3)
    {
        width = settings->getIntValue (keyCustomWidth, 2000);
        height = settings->getIntValue (keyCustomHeight, 2000);
    }
}

void SxNewProjectWizard::saveValue (const juce::String& key, const juce::var& value)
{
    if (auto* settings = wizardSettings())
    {
        settings->setValue (key, value);
        // Written out at once, so the choice is kept even if no project is started.
        settings->saveIfNeeded();
    }
}

void SxNewProjectWizard::saveColourAndTexture()
{
    auto* settings = wizardSettings();
    if (settings == nullptr)
        return;
    // All four values are set before the single save at the end, so the file is written once for
    // the group.
    settings->setValue (keyColourRed, (int) PackedArgb::getRed (backgroundColour));
    settings->setValue (keyColourGreen, (int) PackedArgb::getGreen (backgroundColour));
    settings->setValue (keyColourBlue, (int) PackedArgb::getBlue (backgroundColour));
    settings->setValue (keyTexture, textureName);
    settings->saveIfNeeded();
}

//==============================================================================
// Building

void SxNewProjectWizard::buildWizard()
{
    // Has to come first: it forgets the widget pointers and sets the defaults that readSettings
    // then replaces.
    resetState();
    // Mouse releases on the canvas arrive in mouseUp, which can close the wizard. The pointer is
    // kept so that the listener can be removed again.
    if (auto* host = getWidgetHost())
        if ((listenedCanvas = host->getCanvasView()) != nullptr)
            listenedCanvas->addMouseListener (this, false);

    container = new SxRoundedComponent ("projectWizardContainer", 4.5f, false, false, true, true);
    container->setComponentID ("projectWizardContainer");
    sxAddAndMakeVisible (container);
    setRelativeBounds (*container, "0, 0, left + parent.width, top + parent.height");

    // The user's last choices; the size follows the size mode.
    readSettings();
    // Indexed by size mode; wide is tall with its sides swapped. chooseSize holds the same
    // mapping, so the two have to change together.
    const juce::Point<int> presets[3] = { { kSquareSide, kSquareSide }, { kPortraitWidth, kPortraitHeight },
                                          { kPortraitHeight, kPortraitWidth } };
    if (sizeMode < 3)
    {
        width = presets[sizeMode].x;
        height = presets[sizeMode].y;
    }
    // Applied to presets and stored custom sizes alike, before the size boxes are filled from the
    // result.
    const auto limited = clampToDocumentLimits (width, height);
    width = limited.x;
    height = limited.y;

    auto& c = *container;
    wizardLabel (c, "projectWizardMainLabel", "Welcome! Start a new painting", 30.0f, juce::Justification::centred,
                 "(parent.width / 2) - (300 / 2), 35, left + 300, top + 40");
    // Drawn by the wizard's paintComponent, which tells this component and tipPainter apart by
    // pointer.
    separator = new SxPaintComponent ("underScoreSeperatorComponent", *this);
    separator->setInterceptsMouseClicks (false, false);
    c.addAndMakeVisible (separator);
    setRelativeBounds (*separator, "60, 80, parent.width - 60, top + 10");

    auto* tips = new SxRoundedComponent ("tipsContainer", 4.5f, false, true, false, false);
    c.addAndMakeVisible (tips);
    setRelativeBounds (*tips, "55, 100, left + 400, top + 300");
    tipPainter = new SxPaintComponent ("tipsPaintContainer", *this);
    tipPainter->setInterceptsMouseClicks (false, false);
    tips->addAndMakeVisible (tipPainter);
    setRelativeBounds (*tipPainter, "3, 3, parent.width - 3, parent.height - 3");
    // A StringArray gives an empty string for an index past its end, so a tip without a caption
    // shows no text.
    captionLabel = wizardLabel (c, "tipsCaptionLabel", tipCaptions[pageIndex], 14.0f, juce::Justification::topLeft,
                                "72, 405, left + 350, top + 80");
    captionLabel->setMinimumHorizontalScale (1.0f);

    wizardLabel (c, "createProjectLabel", "Create a New Project", 20.0f, juce::Justification::centred,
                 "468, 100, left + 190, top + 23");
    stepMarker (c, "open_circle_1", { 468, 150, 41, 41 });

    // The control is given the address of backgroundMode, so the field already holds the new
    // choice when controlChanged runs.
    segmentControl = new SxLabelSegmentController ("backgroundImageSegmentControl", "Choose a Background Style",
                                                   &backgroundMode, false, false);
    segmentControl->setComponentID ("backgroundImageSegmentControl");
    c.addAndMakeVisible (segmentControl);
    segmentControl->setBounds (521, 140, 225, 53);
    if (segmentControl->caption != nullptr)
        segmentControl->caption->setFont (juce::Font (14.0f));
    segmentControl->setSegmentsFromList ("Image,Color,Paper");
    segmentControl->changeListener = this;
    segmentControl->update();

    // The three choosers share one rectangle, so just one of them may be visible at a time;
    // showChooserFor sees to that.
    const juce::String chooserBounds ("757, 145, left + 53, top + 53");
    customImage = new SxCustomImageComponent ("customImageComponent", "");
    customImage->setComponentID ("customImageComponent");
    customImage->callbacks.push_back (this);
    c.addAndMakeVisible (customImage);
    setRelativeBounds (*customImage, chooserBounds);
    if (customImage->caption != nullptr)
        customImage->caption->setVisible (false);
    if (customImage->pictureButton != nullptr)
        setRelativeBounds (*customImage->pictureButton, "0, 0, left + parent.width, top + parent.height");

    // Works on backgroundColour through the pointer, which is why colorChanged can ignore the
    // colour it is handed.
    colourPicker = new SxColorPickerStandAlone ("backgroundColorPicker", "", &backgroundColour, false);
    colourPicker->setComponentID ("backgroundColorPicker");
    colourPicker->ownerCallback = this;
    c.addAndMakeVisible (colourPicker);
    setRelativeBounds (*colourPicker, chooserBounds);
    colourPicker->update();

    paperList = new GenericImageList (false, true, "473, 115, left + 360, top + 350", false);
    paperList->setName ("imageList");
    paperList->setComponentID ("imageList");
    paperList->popUp = true;
    paperList->title = "Background";
    paperList->callback = this;
    c.addAndMakeVisible (paperList);
    setRelativeBounds (*paperList, chooserBounds);
    paperList->setImageSource ("Thumbnail_ScrapbookPapers", {});
    paperList->columns = 4;
    paperList->itemSize = 65;
    paperList->selectByName (textureName);
    paperList->rebuild();

    stepMarker (c, "open_circle_2", { 468, 250, 41, 41 });
    wizardLabel (c, "projectSizeLabel", "Choose Project Size (or Drag Image Here)", 14.0f,
                 juce::Justification::centredLeft, "518, 220, left + 290, top + 23");

    const char* captions[4] = { "Square", "Tall", "Wide", "Custom" };
    const char* bounds[4] = { "528, 250, left + 55, top + 55", "593, 245, left + 55, top + 75",
                              "658, 250, left + 75, top + 55", "745, 250, left + 65, top + 60" };
    for (int i = 0; i < 4; ++i)
    {
        sizeButtons[i] = new SxNewProjectImageSizeButton (captions[i], this);
        sizeButtons[i]->setName (sizeButtonNames[i]);
        sizeButtons[i]->setComponentID (sizeButtonNames[i]);
        c.addAndMakeVisible (sizeButtons[i]);
        setRelativeBounds (*sizeButtons[i], bounds[i]);
    }

    hintPanel = new SxComponent ("hintPanel");
    hintPanel->setInterceptsMouseClicks (false, false);
    c.addAndMakeVisible (hintPanel);
    // The custom size row ends at 391 (371 + 20), so the panel sits at 403 when the row shows and
    // at 343 when it doesn't. chooseSize passes the same two heights to moveHintPanel.
    setRelativeBounds (*hintPanel, sizeMode == 3 ? "462, 403, parent.width, top + 45" : "462, 343, parent.width, top + 45");
    // moveHintPanel animates the panel to fixed bounds, so its position mustn't stay tied to the
    // expression above.
    dropRelativeBounds (*hintPanel);
    stepMarker (*hintPanel, "open_circle_3", { 5, 3, 41, 41 });
    hintLabel = wizardLabel (*hintPanel, "startNewProjectLabel", "Click the New Project button to start ... ", 14.0f,
                             juce::Justification::centredLeft, "55, 10, left + 290, top + 23");

    customSizePanel = new SxComponent ("customSizePanel");
    // The panel covers the whole container, so it lets clicks through to the buttons under it
    // while the size boxes inside it still receive theirs.
    customSizePanel->setInterceptsMouseClicks (false, true);
    c.addAndMakeVisible (customSizePanel);
    setRelativeBounds (*customSizePanel, "0, 0, left + parent.width, top + parent.height");
    wizardLabel (*customSizePanel, "customSizeLabel", "Image Size", 12.0f, juce::Justification::centredLeft,
                 "518, 340, left + 190, top + 23");
    wizardLabel (*customSizePanel, "widthLabel", "Width : ", 12.0f, juce::Justification::centredLeft,
                 "528, 370, left + 190, top + 23");
    wizardLabel (*customSizePanel, "heightLabel", "Height : ", 12.0f, juce::Justification::centredLeft,
                 "668, 370, left + 190, top + 23");
    widthBox = new SxNewProjectTextBoxItem (juce::String (width), this);
    heightBox = new SxNewProjectTextBoxItem (juce::String (height), this);
    const char* boxNames[2] = { "widthTextEditor", "heightTextEditor" };
    const char* boxBounds[2] = { "573, 371, left + 90, top + 20", "718, 371, left + 90, top + 20" };
    SxNewProjectTextBoxItem* boxes[2] = { widthBox, heightBox };
    for (int i = 0; i < 2; ++i)
    {
        boxes[i]->setName (boxNames[i]);
        boxes[i]->setComponentID (boxNames[i]);
        // The box reads and clears presetSizeChosen through this pointer when it loses the focus.
        boxes[i]->owner = this;
        customSizePanel->addAndMakeVisible (boxes[i]);
        setRelativeBounds (*boxes[i], boxBounds[i]);
        boxes[i]->buildContents();
    }

    auto arrowButton = [&] (const juce::String& name, const juce::String& picture, const juce::String& expression)
    {
        auto* button = new SxImageButton (name);
        button->setComponentID (name);
        const auto normal = wizardPicture (picture), down = wizardPicture (picture + "_down");
        // Hovering shows the pressed picture at 0.8 opacity. The final 0 makes the whole rectangle
        // clickable, transparent pixels included.
        button->setImages (true, true, true, normal, 1.0f, {}, down, 0.8f, {}, down, 1.0f, {}, 0.0f);
        button->addListener (this);
        c.addAndMakeVisible (button);
        setRelativeBounds (*button, expression);
        return button;
    };
    rightButton = arrowButton ("rightButton", "ui_arrow-right", "390, parent.height - 65, left + 41, top + 30");
    leftButton = arrowButton ("leftButton", "ui_arrow-left", "60, parent.height - 65, left + 41, top + 30");

    auto textButton = [&] (const juce::String& name, const juce::String& text, bool active, const juce::String& expression)
    {
        auto* button = new SxThreeImageButton (name, text, active);
        button->setComponentID (name);
        button->addListener (this);
        c.addAndMakeVisible (button);
        setRelativeBounds (*button, expression);
        return button;
    };
    doneButton = textButton ("projectWizardDoneButton", "New Project", true, "parent.width - 150, parent.height - 63, left + 90, top + 25");
    textButton ("urlButton", "More Info...", false, "parent.width - 400, parent.height - 63, left + 90, top + 25");
    textButton ("openProjectButton", "Open Project", false, "parent.width - 253, parent.height - 63, left + 90, top + 25");

    // Has to wait until all three choosers exist, as it dereferences each of them.
    showChooserFor (backgroundMode);

    for (int i = 0; i < 4; ++i)
        sizeButtons[i]->setSelected (i == sizeMode, true);
    customSizePanel->setVisible (sizeMode == 3);

    // The page dots.
    const int count = tipImages.size();
    // Dots are 9 wide and start every 19, with no gap needed after the last: five tips give 5 * 19
    // - 10 = 85, which is 4 * 19 + 9.
    const int n = count * 19 - 10;
    auto* dots = new SxComponent ("wizardPageHolderComp");
    dots->setInterceptsMouseClicks (false, false);
    c.addAndMakeVisible (dots);
    setRelativeBounds (*dots, juce::String::formatted ("(parent.width / 2) - (%d / 2) - 180, parent.height - 65, left + %d, top + 35", n, n));
    for (int i = 0; i < count; ++i)
    {
        auto* dot = new SxImageComponent (juce::String::formatted ("PageButton%d", i));
        dot->setImage (wizardPicture (i == pageIndex ? "BlueButton" : "BlueButtonDisabled"));
        dots->addAndMakeVisible (dot);
        setRelativeBounds (*dot, juce::String::formatted ("%d, (parent.height / 2) - (9/2) - 2, left + 9, top + 9", i * 19));
        pageDots.push_back (dot);
    }

    if (pageIndex == 0)
        leftButton->setEnabled (false);
    else if (pageIndex == count - 1)
        rightButton->setEnabled (false);
}

// Whatever is neither colour nor paper counts as a picture background.
void SxNewProjectWizard::showChooserFor (int mode)
{
    customImage->setVisible (mode != NewProjectSettings::colourBackground && mode != NewProjectSettings::paperBackground);
    colourPicker->setVisible (mode == NewProjectSettings::colourBackground);
    paperList->setVisible (mode == NewProjectSettings::paperBackground);
}

//==============================================================================
// Reports

void SxNewProjectWizard::controlChanged (juce::Component* component)
{
    // The branches dereference the widgets, so reports are dropped unless the wizard is built. A
    // name that matches no branch still reaches commonTail, which is how a colour change passed on
    // by colorChanged gets saved.
    if (component == nullptr || ! isBuilt())
        return;
    const int count = tipImages.size();
    pageIndex = juce::jlimit (0, juce::jmax (0, count - 1), pageIndex);
    const juce::String name = component->getName();

    if (name == "rightButton" || name == "leftButton")
    {
        const bool right = name == "rightButton";
        // The ends are checked here as well, so pageIndex stays valid whatever the arrows' enabled
        // state.
        if (right ? pageIndex >= count - 1 : pageIndex <= 0)
            return;
        pageIndex += right ? 1 : -1;
        captionLabel->setText (tipCaptions[pageIndex], juce::dontSendNotification);
    }
    else if (name == "openProjectButton")
    {
        if (delegate != nullptr)
            delegate->openProjectRequested (this);
        return;
    }
    else if (name == "urlButton")
    {
        if (auto* host = getWidgetHost())
            host->openUrl (moreInfoUrl);
        return;
    }
    else if (name == sizeButtonNames[0] || name == sizeButtonNames[1] || name == sizeButtonNames[2])
    {
        chooseSize (name == sizeButtonNames[0] ? 0 : name == sizeButtonNames[1] ? 1 : 2);
    }
    else if (name == sizeButtonNames[3])
    {
        chooseSize (3);
    }
    else if (name == "widthTextEditor" || name == "heightTextEditor")
    {
        // The boxes' texts, read as integers (anything else reads as 0), held to the limits.
        const auto limited = clampToDocumentLimits (widthBox->getText().getIntValue(), heightBox->getText().getIntValue());
        width = limited.x;
        height = limited.y;
        saveValue (keyCustomWidth, width);
        saveValue (keyCustomHeight, height);
        // Goes on like a click on Custom: chooseSize selects that mode and writes the limited
        // numbers back into the boxes.
        return controlChanged (sizeButtons[3]);
    }
    else if (name == "backgroundImageSegmentControl")
    {
        customImage->setVisible (false);
        colourPicker->setVisible (false);
        paperList->setVisible (false);
        if (backgroundMode == NewProjectSettings::imageBackground)
        {
            customImage->setVisible (true);
            if (! customImage->hasPicture)
                customImage->browseForImage();
            // Returns before the mode is saved, so a picture background isn't carried over to the
            // next wizard.
            return;
        }
        saveValue (keyBackgroundMode, backgroundMode);
        showChooserFor (backgroundMode);
    }
    else if (name == "projectWizardDoneButton")
    {
        // Must not go on to commonTail, which uses pointers that closeWizard has cleared by then.
        return startProject();
    }

    commonTail();
}

// The mode is an index into sizeButtons, 0 to 3. A preset sets the size and hides the custom row.
// Custom keeps the current size, so choosing Tall and then Custom opens the boxes with the tall
// numbers, ready to change.
void SxNewProjectWizard::chooseSize (int mode)
{
    for (auto* b : sizeButtons)
        b->setSelected (false, true);
    sizeButtons[mode]->setSelected (true, true);
    sizeMode = mode;
    saveValue (keySizeMode, mode);

    if (mode < 3)
    {
        // Set before the fade, because hiding the panel can take the focus from a size box being
        // edited. The box then finds the flag and doesn't report its number, which would select
        // Custom again.
        presetSizeChosen = true;
        width = mode == 0 ? kSquareSide : mode == 1 ? kPortraitWidth : kPortraitHeight;
        height = mode == 0 ? kSquareSide : mode == 1 ? kPortraitHeight : kPortraitWidth;
        saveValue (keyCustomWidth, width);
        saveValue (keyCustomHeight, height);
        if (customSizePanel->isVisible())
            animator.fadeOut (customSizePanel, 400);
        moveHintPanel (343);
        return;
    }

    // Reports from the boxes come through here too, with the panel already showing, and must not
    // fade it in again.
    if (! customSizePanel->isVisible())
        animator.fadeIn (customSizePanel, 400);
    // The box's setText sends no change message, so this doesn't lead back into controlChanged.
    widthBox->setText (juce::String (width));
    heightBox->setText (juce::String (height));
    moveHintPanel (403);
}

void SxNewProjectWizard::moveHintPanel (int y)
{
    animator.animateComponent (hintPanel, { hintPanel->getX(), y, getWidth(), 45 }, 1.0f, 300, false, 0.5, 0.5, 0);
}

// Uses the arrows and the tip painter without null checks, so it must run only while the wizard is
// built.
void SxNewProjectWizard::commonTail()
{
    const int count = tipImages.size();
    leftButton->setEnabled (pageIndex > 0);
    rightButton->setEnabled (pageIndex < count - 1);
    // Makes paintComponent draw the picture that belongs to the current pageIndex.
    tipPainter->repaint();
    saveColourAndTexture();
    for (size_t i = 0; i < pageDots.size(); ++i)
        pageDots[i]->setImage (wizardPicture ((int) i == pageIndex ? "BlueButton" : "BlueButtonDisabled"));
}

// Keeps the decoded picture in image for startProject. On failure an earlier picture is dropped
// and the hint label tells the user; imageFile and backgroundMode are left to the caller in both
// cases.
bool SxNewProjectWizard::takePicture (const juce::File& file)
{
    auto decoded = sxAdopt (loadImageFile (file));
    if (decoded == nullptr || decoded->width <= 0 || decoded->height <= 0)
    {
        image = nullptr;
        if (hintLabel != nullptr)
            hintLabel->setText ("That picture can't be read: try a JPEG, PNG or TIFF photo.", juce::dontSendNotification);
        return false;
    }
    image = std::move (decoded);
    return true;
}

// The delegate gets the settings before closeWizard runs, since that call reports the wizard as
// closed and schedules its deletion. The size is limited once more because chooseSize sets the
// presets without doing so.
void SxNewProjectWizard::startProject()
{
    auto settings = std::make_unique<NewProjectSettings>();
    const auto limited = clampToDocumentLimits (width, height);
    settings->width = limited.x;
    settings->height = limited.y;
    settings->backgroundMode = backgroundMode;
    settings->backgroundColour = backgroundColour;
    settings->textureName = textureName;
    settings->imageFile = imageFile;

    // A picture starts a project only as the photo loader reads it.
    if (backgroundMode == NewProjectSettings::imageBackground)
    {
        // A picture already held, from a drop or from the chooser, isn't decoded again. If
        // decoding fails, no project is requested and the wizard is shown again, because
        // customImageChanged may have hidden it.
        if (image == nullptr && ! takePicture (imageFile))
            return setVisible (true);
        // The settings get a reference of their own beside the wizard's.
        settings->image = sxRetain (image.get());
    }

    if (delegate != nullptr)
        delegate->newProjectRequested (std::move (settings));
    closeWizard();
}

// Turns the list's index into a name, so the ScrapbookPapers names have to come in the same order
// as the thumbnails on show. An index outside the names keeps the previous paper.
void SxNewProjectWizard::imageListItemSelected (GenericImageList*, int index)
{
    const auto names = ContentBundle::listBundleImageNames ("ScrapbookPapers", false);
    if (juce::isPositiveAndBelow (index, names.size()))
        textureName = names[index];
    saveColourAndTexture();
}

// Choosing a picture starts the project without a click on the button. The wizard hides at once,
// and the timer triggers the Done branch from a later message, so the chooser's own callback is
// over before startProject and closeWizard run.
void SxNewProjectWizard::customImageChanged (SxImageRgbaBytes* picture, juce::String path)
{
    if (picture == nullptr)
        return;
    backgroundMode = NewProjectSettings::imageBackground;
    imageFile = juce::File (path);
    // Cloned so that the wizard's picture doesn't depend on the caller's.
    image = sxAdopt (picture->clone());
    startTimer (kDoneTimerId, 1);
    setVisible (false);
}

// A picture chosen earlier stays in place. Without one the background goes back to colour, as a
// picture background would have nothing to use.
void SxNewProjectWizard::customImageChoiceCancelled()
{
    if (customImage != nullptr && ! customImage->hasPicture)
        customImageRemoved();
}

// Goes through the segment control's branch of controlChanged, which saves the colour mode and
// swaps the visible chooser.
void SxNewProjectWizard::customImageRemoved()
{
    if (segmentControl == nullptr)
        return;
    backgroundMode = NewProjectSettings::colourBackground;
    image = nullptr;
    segmentControl->update();      // shows "Color"
    controlChanged (segmentControl);
}

void SxNewProjectWizard::colorChanged (juce::Component* source, SxColourWord)
{
    controlChanged (source);
}

// One matching file is enough. Endings are compared without regard to case, and "JPEG" needs its
// own entry because it doesn't end in "JPG".
bool SxNewProjectWizard::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& f : files)
        for (const char* ending : { "JPG", "PNG", "JPEG", "TIF", "TIFF" })
            if (f.endsWithIgnoreCase (ending))
                return true;
    return false;
}

// Tries the first file alone. It is decoded before the mode and file change, and startProject then
// finds it in image. The project starts at once, with the size currently chosen.
void SxNewProjectWizard::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.isEmpty() || ! isBuilt())
        return;
    // A picture the photo loader does not read leaves the choices as they were.
    const juce::File dropped (files[0]);
    if (! takePicture (dropped))
        return;
    backgroundMode = NewProjectSettings::imageBackground;
    imageFile = dropped;
    controlChanged (doneButton);
}

void SxNewProjectWizard::timerCallback (int timerId)
{
    if (timerId != kDoneTimerId)
        return;
    // Makes the timer fire once. It would otherwise repeat, even after startProject has failed and
    // left the wizard open for another choice.
    stopTimer (kDoneTimerId);
    controlChanged (doneButton);
}

void SxNewProjectWizard::paintComponent (SxPaintComponent* component, juce::Graphics& g)
{
    if (component == separator)
    {
        g.setColour (juce::Colour::greyLevel (0.83f));
        // Coordinates are the separator's own. The wizard's width is more than it needs and is
        // clipped to its bounds, and 3 of its 10 pixels of height are filled.
        g.fillRect (0, 0, getWidth(), 3);
    }
    else if (component == tipPainter && juce::isPositiveAndBelow (pageIndex, tipImages.size()))
    {
        // Stretched to fill the frame, so a tip picture of other proportions is distorted.
        g.drawImage (tipImages[pageIndex], component->getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }
}

// Releases on other components can arrive here as well, so the name picks out the ones that close
// the wizard.
void SxNewProjectWizard::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != nullptr && e.eventComponent->getName() == "GenericAppDocument")
        closeWizard();
}

// beginEditing takes the focus, so the box left behind closes its editor and goes through its
// focus-loss report. False means that neither box had the focus and nothing was done.
bool SxNewProjectWizard::swapSizeBoxFocus()
{
    if (widthBox == nullptr || heightBox == nullptr)
        return false;
    if (widthBox->editor->hasKeyboardFocus (true))
    {
        heightBox->beginEditing();
        return true;
    }
    if (heightBox->editor->hasKeyboardFocus (true))
    {
        widthBox->beginEditing();
        return true;
    }
    return false;
}

// The flag lets the steps run once, even if the delegate calls back into this method from
// wizardClosed.
void SxNewProjectWizard::closeWizard()
{
    if (closing)
        return;
    closing = true;
    stopTimer (kDoneTimerId);
    if (listenedCanvas != nullptr)
        listenedCanvas->removeMouseListener (this);
    // Nulled so that the destructor doesn't remove the listener a second time.
    listenedCanvas = nullptr;
    if (delegate != nullptr)
        delegate->wizardClosed (this);
    // Hidden before the pointers are cleared, so a size box that loses the focus at this moment
    // still reports into a complete wizard.
    setVisible (false);
    clearWidgetPointers();
    // A child's click may still be on the stack: the wizard and its children go on a later turn.
    SxComponent::deleteWhenIdle (this);
}
