/*
 * Builds the preferences panel from the user settings and writes each change straight back. The
 * constructor reads the stored values, with defaults where there are none, before it shows them in
 * the controls. The checkboxes and the colour row report to controlChanged, which stores the
 * value, informs the host where it is concerned and finishes in settingsChanged to save and
 * repaint. The two push buttons go through buttonClicked and store nothing. Host and settings may
 * both be absent, and the panel then still works on its defaults.
 */
#include "widgets/dialogs/SxPreferenceComponent.h"

#include "widgets/buttons/SxImageComponent.h"

#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/colour/SxColorPickerRows.h"
#include "widgets/panels/SxCheckbox.h"

namespace
{
    // Null without a host, and also when the host has no settings to give, so callers check the
    // result.
    juce::PropertiesFile* preferenceSettings()
    {
        auto* host = getWidgetHost();
        return host != nullptr ? host->getUserSettings() : nullptr;
    }

    juce::Label* makePreferenceLabel (const juce::String& name, const juce::String& text, juce::Justification justification)
    {
        auto* label = new juce::Label (name, text);
        label->setFont (juce::Font (12.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (justification);
        label->setSize (190, 23);
        return label;
    }
}

SxPreferenceComponent::SxPreferenceComponent()
{
    // The two backgrounds are added first and so lie behind the other children.
    auto* back = new SxColorComponent();
    back->setColour (makeColourWord (255, 45, 45, 45));
    sxAddAndMakeVisible (back);
    setRelativeBounds (*back, "0, 0, left + parent.width, top + parent.height");
    auto* body = new SxColorComponent();
    body->setColour (makeColourWord (255, 65, 65, 65));
    sxAddAndMakeVisible (body);
    // The body leaves the darker colour visible as a 4 pixel border on the left, right and bottom,
    // but not on top: in a 300 x 400 panel it covers x 4 to 296 and y 0 to 396.
    setRelativeBounds (*body, "4, 0, left + parent.width - 8, top + parent.height - 4");

    auto* heading = makePreferenceLabel ("SxPreferenceComponentLabel", "Save Info:", juce::Justification::centredLeft);
    sxAddAndMakeVisible (heading);
    setRelativeBounds (*heading, "5, 30, left + 190, top + 23");

    auto* settings = preferenceSettings();
    // The two location boxes show one yes-or-no setting between them, so exactly one is ticked at
    // the start; a setting never stored counts as true.
    const bool useImageLocation = settings != nullptr ? settings->getBoolValue ("useImageLocation", true) : true;
    useImageLocationBox = new SxCheckbox ("useImageLocationCheckbox", "Use Image Location", this);
    sxAddAndMakeVisible (useImageLocationBox);
    useImageLocationBox->setBounds (25, 55, 180, 15);
    lastSavedLocationBox = new SxCheckbox ("useSaveLocationCheckbox", "Last Saved Location", this);
    sxAddAndMakeVisible (lastSavedLocationBox);
    lastSavedLocationBox->setBounds (25, 73, 180, 15);
    (useImageLocation ? useImageLocationBox : lastSavedLocationBox)->setChecked (true);

    showTooltipsBox = new SxCheckbox ("showTooltips", "Show Tooltips", this);
    sxAddAndMakeVisible (showTooltipsBox);
    showTooltipsBox->setBounds (25, 100, 180, 15);
    showTooltipsBox->setChecked (settings != nullptr ? settings->getBoolValue ("showToolTips", true) : true);

    // The value is limited before the cast to 8 bits: a stored 300 becomes 255, where the bare
    // cast would wrap it to 44, and -5 becomes 0.
    auto channel = [settings] (const char* key, int fallback)
    { return (uint8_t) juce::jlimit (0, 255, settings != nullptr ? settings->getIntValue (key, fallback) : fallback); };
    // With nothing stored this is white with alpha 0, which is fully transparent.
    backgroundColour = makeColourWord (channel ("backgroundColor.alpha", 0), channel ("backgroundColor.red", 255),
                                       channel ("backgroundColor.green", 255), channel ("backgroundColor.blue", 255));

    // The row keeps working on backgroundColour through this pointer, so the member must be filled
    // before and must outlive the row.
    colourChip = new SxLabelColorPicker ("backgroundColorChip", "Background Color", &backgroundColour, false, false);
    colourChip->picker->setShowAlpha (true);
    sxAddAndMakeVisible (colourChip);
    // Placed, not stretched over the panel's width: the chip ends at x 290 as laid out,
    // and the row starts 40 pixels further left so that its right-aligned caption shows whole.
    dropRelativeBounds (*colourChip);
    colourChip->setBounds (130, 52, 160, 35);
    // The row's reports arrive in colorChanged, which passes them on to controlChanged.
    colourChip->ownerCallback = this;
    colourChip->update();

    const auto image = getWidgetImage ("butn_blk-dialog-long");
    // The picture is drawn at half its pixel size: one of 300 x 60 gives a button of 150 x 30. A
    // picture that cannot be loaded has width and height 0, and so has the button.
    const int halfWidth = image.getWidth() / 2, halfHeight = image.getHeight() / 2;
    rebuildButton = new SxImageButton ("rebuildButton");   // deletes its caption with it
    rebuildButton->setSize (halfWidth, halfHeight);
    // The leading false keeps the button at the half size set above instead of growing to the
    // picture. Hovering uses the same picture and only raises its opacity from 0.9 to 1.
    rebuildButton->setImages (false, true, true, image, 0.9f, {}, image, 1.0f, {}, getWidgetImage ("butn_blk-dialog-long-down"), 1.0f, {});
    sxAddAndMakeVisible (rebuildButton);
    setRelativeBounds (*rebuildButton, "(parent.width / 2) - (width / 2), parent.height - 72, left + " + juce::String (halfWidth)
                                           + ", top + " + juce::String (halfHeight));
    rebuildButton->setTooltip ("Click to rebuild the default presets, will not overwrite custom ones.");
    rebuildButton->addListener (this);
    auto* rebuildLabel = makePreferenceLabel ("rebuildLabel", "Rebuild Default Presets", juce::Justification::centred);
    // The caption lies on top of the button and would otherwise swallow the clicks meant for it.
    rebuildLabel->setInterceptsMouseClicks (false, false);
    rebuildButton->addAndMakeVisible (rebuildLabel);
    rebuildLabel->setCentreRelative (0.5f, 0.45f);

    doneButton = new SxThreeImageButton ("savePreferenceDoneButton", "Done", true);
    sxAddAndMakeVisible (doneButton);
    // The button starts 33 pixels above the lower edge and is 23 high, which leaves 10 below it;
    // the rebuild button starts 39 pixels higher.
    setRelativeBounds (*doneButton, "(parent.width / 2) - (width / 2), parent.height - 33, left + 92, top + 23");
    doneButton->addListener (this);
}

SxPreferenceComponent::~SxPreferenceComponent()
{
    rebuildButton->removeListener (this);
    doneButton->removeListener (this);
    // The children go while the members still exist, because they hold pointers to this panel and
    // to backgroundColour.
    deleteOwnedChildren (*this);
}

void SxPreferenceComponent::settingsChanged()
{
    if (auto* settings = preferenceSettings())
        settings->saveIfNeeded();
    if (auto* main = getMainAppComponent())
        main->repaint();
}

void SxPreferenceComponent::buttonClicked (juce::Button* button)
{
    auto* host = getWidgetHost();
    // Without an onDone the click has no effect. Nothing in the panel is used after the call, as
    // its receiver may close the panel.
    if (button == doneButton && onDone != nullptr)
        onDone();
    else if (button == rebuildButton && host != nullptr)
        host->rebuildDefaultPresets();
}

void SxPreferenceComponent::controlChanged (juce::Component* control)
{
    auto* host = getWidgetHost();
    auto* settings = preferenceSettings();

    if (control == showTooltipsBox)
    {
        if (settings != nullptr)
            settings->setValue ("showToolTips", showTooltipsBox->isChecked());
        // The stored value decides whether the tooltip window exists; the box itself is asked only
        // when there are no settings.
        const bool shown = settings != nullptr ? settings->getBoolValue ("showToolTips", true) : showTooltipsBox->isChecked();
        if (host != nullptr)
        {
            if (shown)
                host->createTooltipWindowIfEnabled();
            else
                host->removeTooltipWindow();
        }
    }
    else if (control == useImageLocationBox)
    {
        // The other box is unticked by hand, as nothing else links the two. The host switches at
        // once, and the stored value restores the choice when the panel is next built.
        lastSavedLocationBox->setChecked (false);
        if (host != nullptr)
            host->setUseImageLocation (true);
        if (settings != nullptr)
            settings->setValue ("useImageLocation", true);
    }
    else if (control == lastSavedLocationBox)
    {
        useImageLocationBox->setChecked (false);
        if (host != nullptr)
            host->setUseImageLocation (false);
        if (settings != nullptr)
            settings->setValue ("useImageLocation", juce::String());   // reads back as false
    }
    else if (control == colourChip)
    {
        if (settings != nullptr)
        {
            // The word is split into four numbers from 0 to 255 under the keys the constructor
            // reads. Alpha 128 with pure red is stored as 128, 255, 0, 0 for alpha, red, green and
            // blue, and gives the same word again.
            const auto c = colourFromWord (backgroundColour);
            settings->setValue ("backgroundColor.red", (int) c.getRed());
            settings->setValue ("backgroundColor.blue", (int) c.getBlue());
            settings->setValue ("backgroundColor.green", (int) c.getGreen());
            settings->setValue ("backgroundColor.alpha", (int) c.getAlpha());
        }
    }
    else
    {
        // A report from an unknown control neither saves nor repaints.
        return;
    }
    settingsChanged();
}
