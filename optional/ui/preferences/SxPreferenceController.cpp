/*
 * Builds and runs a small settings panel around one integer, imageQuality. The build loads it from
 * the user settings, hands its address to the quality segments and registers this object with the
 * segments and both buttons. Segment changes store the value straight away, while Done, Escape and
 * a finished rebuild all pass through closePreferences, which stores it again before telling the
 * close listener. The panel must have its size before the build, because several widths are
 * computed from it once.
 */
#include "optional/ui/preferences/SxPreferenceController.h"

#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/panels/SxPanelComponent.h"
#include "widgets/segments/SxLabelSegmentController.h"

namespace
{
    juce::PropertiesFile* userSettings()
    {
        // Null without a widget host, so callers test the result; the panel then works with
        // imageQuality in memory only.
        auto* host = getWidgetHost();
        return host != nullptr ? host->getUserSettings() : nullptr;
    }

    /** A caption laid over a button; clicks go through to the button. */
    juce::Label* makeButtonLabel (const juce::String& id, const juce::String& text)
    {
        auto* label = new juce::Label (id, text);
        label->setComponentID (id);
        label->setFont (juce::Font (12.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        return label;
    }

    /** Normal at 0.9, hover the same at 1.0, pressed the second picture, kept in proportion. */
    void setButtonImages (juce::ImageButton& button, const juce::Image& normal, const juce::Image& pressed)
    {
        // The first false keeps the button's own bounds instead of resizing it to the picture; the
        // empty colours add no tint.
        button.setImages (false, true, true, normal, 0.9f, {}, normal, 1.0f, {}, pressed, 1.0f, {});
    }
}

SxPreferenceController::SxPreferenceController() : SxComponent (juce::String())
{
    setWantsKeyboardFocus (true);
}

SxPreferenceController::~SxPreferenceController()
{
    // The listeners come off while the buttons still exist, before the children are deleted below.
    // Both pointers are null if the panel was never built.
    if (rebuildButton != nullptr)
        rebuildButton->removeListener (this);
    if (closeButton != nullptr)
        closeButton->removeListener (this);
    deleteOwnedChildren (*this);
}

// A second call would add another panel and overwrite the button pointers, leaving the destructor
// to detach only from the newer buttons.
void SxPreferenceController::buildPreferencePanel()
{
    auto* panel = new SxPanelComponent (false, false);
    panel->setComponentID ("preferenceControllerPanelComponent");
    panel->setTitle ("Settings");
    sxAddAndMakeVisible (panel);
    setRelativeBounds (*panel, "0, 0, left + parent.width, top + parent.height");
    panel->buildChrome();
    panel->modalInputListener = this;

    // Loaded before the segments are created and updated, since they work on this member through
    // its address. The 2 applies when the key is absent.
    if (auto* settings = userSettings())
        imageQuality = settings->getIntValue (kImageQualitySetting, 2);

    qualitySegments = new SxLabelSegmentController ("imageQualitySegmentController", "Image Quality", &imageQuality, false, false);
    qualitySegments->setComponentID ("imageQualitySegmentController");
    qualitySegments->changeListener = this;
    panel->sxAddAndMakeVisible (qualitySegments);
    qualitySegments->setBounds (10, 35, getWidth() - 20, 50);
    qualitySegments->setSegmentsFromList ("Low,Medium,High");
    qualitySegments->update();

    const auto rebuildImage = getWidgetImage ("butn_blk-dialog-long");
    rebuildButton = new SxImageButton ("rebuildButton");
    setButtonImages (*rebuildButton, rebuildImage, getWidgetImage ("butn_blk-dialog-long-down"));
    // Half the picture's height: a 60 pixel picture gives a 30 pixel button. The segments end at
    // 35 + 50 = 85, which leaves a gap of 10.
    rebuildButton->setBounds (10, 95, getWidth() - 20, rebuildImage.getHeight() / 2);
    rebuildButton->setTooltip ("Click to rebuild the default presets, will not overwrite custom ones.");
    rebuildButton->addListener (this);
    panel->sxAddAndMakeVisible (rebuildButton);
    auto* rebuildLabel = makeButtonLabel ("rebuildLabel", "Rebuild Default Presets");
    rebuildButton->addAndMakeVisible (rebuildLabel);
    setRelativeBounds (*rebuildLabel, "0, 0, left + parent.width, top + parent.height");

    const auto closeImage = getWidgetImage ("butn_blu-dialog-r");
    const int w2 = closeImage.getWidth() / 2, h2 = closeImage.getHeight() / 2;
    closeButton = new SxImageButton ("sxPreferenceControllerCloseButton");
    setButtonImages (*closeButton, closeImage, getWidgetImage ("butn_blu-dialog-r-down"));
    closeButton->addListener (this);
    panel->sxAddAndMakeVisible (closeButton);
    // With a parent 200 high and h2 = 30, the top is 200 - 30 - 20 = 150 and the bottom 180,
    // leaving 20 pixels below.
    setRelativeBounds (*closeButton, "(parent.width / 2) - (width / 2), parent.height - " + juce::String (h2) + " - 20, left + "
                                         + juce::String (w2) + ", top + " + juce::String (h2));
    auto* doneLabel = makeButtonLabel ("doneLabel", "Done");
    closeButton->addAndMakeVisible (doneLabel);
    setRelativeBounds (*doneLabel, "0, 0, left + parent.width, top + parent.height");

    layout = std::make_unique<SxLayoutComponent> (1, 0);
    update();
}

bool SxPreferenceController::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    // Before the build there is no close button, so Escape is consumed but closes nothing.
    if (closeButton != nullptr)
        buttonClicked (closeButton);
    return true;
}

void SxPreferenceController::storeImageQuality()
{
    if (auto* settings = userSettings())
    {
        // Setting an equal value does not mark the file as changed, so the repeated store on
        // closing causes no extra write by itself.
        settings->setValue (kImageQualitySetting, imageQuality);
        settings->saveIfNeeded();
    }
}

void SxPreferenceController::closePreferences (juce::Component* component)
{
    // Stored first because the listener may remove this panel; no member is touched after the
    // call.
    storeImageQuality();
    if (closeListener != nullptr)
        closeListener->controlChanged (component);
}

void SxPreferenceController::controlChanged (juce::Component*)
{
    storeImageQuality();
}

void SxPreferenceController::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // Matched by component name, so these strings must stay equal to those given to the buttons in
    // the build.
    if (button->getName() == "sxPreferenceControllerCloseButton")
        closePreferences (this);
    else if (button->getName() == "rebuildButton")
    {
        // The report is kept before closing, so the close listener can already read it.
        lastRebuild = PresetFolders::installBuiltinPresets (PresetFolders::getPresetRoot());
        closePreferences (this);
    }
}
