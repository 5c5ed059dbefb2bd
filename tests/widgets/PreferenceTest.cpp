/*
 * Checks the preference panel against a real settings file: what it shows when opened, what it
 * stores when a control changes, and where its colour chip sits. The panel takes no arguments and
 * reaches its settings through the host, so a PreferenceHost has to exist before the panel is
 * made. The host logs the panel's calls as short strings whose order is compared. Clicks made with
 * triggerClick() are delivered as messages and take effect in pumpMessages().
 */
#include "WidgetTestSupport.h"

#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/colour/SxColorPickerRows.h"
#include "widgets/dialogs/SxPreferenceComponent.h"
#include "widgets/panels/SxCheckbox.h"

namespace
{
/** A host with a settings file in a temporary folder that records the panel's calls. */
class PreferenceHost : public FakeWidgetHost
{
public:
    PreferenceHost()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        settings = std::make_unique<juce::PropertiesFile> (folder.getFile(), options);
    }

    juce::PropertiesFile* getUserSettings() override  { return settings.get(); }
    void rebuildDefaultPresets() override             { calls.add ("rebuild"); }
    void createTooltipWindowIfEnabled() override      { calls.add ("tooltips on"); }
    void removeTooltipWindow() override               { calls.add ("tooltips off"); }
    void setUseImageLocation (bool b) override        { calls.add (b ? "image location" : "last location"); }

    // Declared before settings, so the file name exists when the constructor needs it, and the
    // settings object is destroyed before the TemporaryFile deletes the file.
    juce::TemporaryFile folder { ".plist" };
    std::unique_ptr<juce::PropertiesFile> settings;
    juce::StringArray calls;
};
} // namespace

TEST (SxPreferenceComponent, AFreshSettingsFileOpensWithDefaults)
{
    PreferenceHost host;
    SxPreferenceComponent panel;
    panel.setSize (450, 235);
    EXPECT_TRUE (panel.useImageLocationBox->isChecked());
    EXPECT_FALSE (panel.lastSavedLocationBox->isChecked());
    EXPECT_TRUE (panel.showTooltipsBox->isChecked());
    EXPECT_EQ (panel.backgroundColour, makeColourWord (0, 255, 255, 255));   // white, alpha 0
    EXPECT_TRUE (panel.colourChip->picker->isShowingAlpha());
    EXPECT_EQ (panel.colourChip->picker->getColour(), makeColourWord (0, 255, 255, 255));
    EXPECT_EQ (panel.colourChip->getName(), "backgroundColorChip");
    // Centred across at (450 - 193) / 2 = 128, with its top 72 px above the lower edge, at 163.
    EXPECT_EQ (panel.rebuildButton->getBounds(), juce::Rectangle<int> ((450 - 193) / 2, 235 - 72, 193, 31));
}

TEST (SxPreferenceComponent, ControlsWriteTheirSettingsAtOnce)
{
    PreferenceHost host;
    // Stored before the panel is made, because it reads its settings on construction. Red is the
    // one colour key present, so green and blue fall back to 255 and alpha to 0.
    host.settings->setValue ("useImageLocation", false);
    host.settings->setValue ("backgroundColor.red", 10);
    SxPreferenceComponent panel;
    EXPECT_FALSE (panel.useImageLocationBox->isChecked());
    EXPECT_TRUE (panel.lastSavedLocationBox->isChecked());
    EXPECT_EQ (panel.backgroundColour, makeColourWord (0, 10, 255, 255));

    // Each click toggles the clicked box and unchecks the other.
    panel.useImageLocationBox->imageButton->triggerClick();
    pumpMessages (10);
    EXPECT_TRUE (panel.useImageLocationBox->isChecked());
    EXPECT_FALSE (panel.lastSavedLocationBox->isChecked());
    // The default passed to these reads is the opposite of the expected value, so a key that was
    // not written fails the check.
    EXPECT_TRUE (host.settings->getBoolValue ("useImageLocation", false));
    panel.useImageLocationBox->imageButton->triggerClick();   // already checked: both unchecked, still true
    pumpMessages (10);
    EXPECT_FALSE (panel.useImageLocationBox->isChecked());
    EXPECT_FALSE (panel.lastSavedLocationBox->isChecked());
    // Which box was clicked decides the setting, not whether it ended up checked, so this click
    // stores true again and calls the host a second time.
    EXPECT_TRUE (host.settings->getBoolValue ("useImageLocation", false));
    panel.lastSavedLocationBox->imageButton->triggerClick();
    pumpMessages (10);
    EXPECT_TRUE (host.settings->containsKey ("useImageLocation"));
    EXPECT_FALSE (host.settings->getBoolValue ("useImageLocation", true));   // an empty value reads false

    panel.showTooltipsBox->imageButton->triggerClick();
    pumpMessages (10);
    EXPECT_FALSE (host.settings->getBoolValue ("showToolTips", true));
    panel.showTooltipsBox->imageButton->triggerClick();
    pumpMessages (10);
    EXPECT_TRUE (host.settings->getBoolValue ("showToolTips", false));
    EXPECT_EQ (host.calls.joinIntoString (","), "image location,image location,last location,tooltips off,tooltips on");

    // A colour from the chip reaches the four keys, and the file on disk.
    panel.colourChip->colorChanged (panel.colourChip->picker, makeColourWord (128, 1, 2, 3));
    EXPECT_EQ (panel.backgroundColour, makeColourWord (128, 1, 2, 3));
    EXPECT_EQ (host.settings->getIntValue ("backgroundColor.red"), 1);
    EXPECT_EQ (host.settings->getIntValue ("backgroundColor.green"), 2);
    EXPECT_EQ (host.settings->getIntValue ("backgroundColor.blue"), 3);
    EXPECT_EQ (host.settings->getIntValue ("backgroundColor.alpha"), 128);
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // A second PropertiesFile loads the file afresh, so it finds the 128 just when the panel has
    // already saved, not merely changed the values in memory.
    juce::PropertiesFile reread (host.folder.getFile(), options);
    EXPECT_EQ (reread.getIntValue ("backgroundColor.alpha"), 128);

    // Rebuild asks the main component; Done reports to the panel's owner, which closes it.
    int doneReports = 0;
    panel.onDone = [&doneReports] { ++doneReports; };
    // Both clicks wait in the queue and run in the one pump below. Done adds nothing to the log,
    // so the rebuild is still its last entry.
    panel.rebuildButton->triggerClick();
    panel.doneButton->triggerClick();
    pumpMessages (10);
    EXPECT_EQ (host.calls[host.calls.size() - 1], "rebuild");
    EXPECT_EQ (doneReports, 1);
    EXPECT_TRUE (host.reports.empty()) << "Done goes to the panel's owner alone";
}

TEST (SxPreferenceComponent, TheColourChipKeepsItsPlaceWhenThePanelIsSized)
{
    PreferenceHost host;
    SxPreferenceComponent panel;
    panel.setSize (450, 235);
    EXPECT_EQ (panel.colourChip->getBounds().getRight(), 290);
    EXPECT_EQ (panel.colourChip->getY(), 52);
    // The picker's bounds are relative to the chip, so the chip's position is added to get panel
    // coordinates. The picker ends at 266 + 23 = 289, one pixel inside the chip's right edge.
    const auto chip = panel.colourChip->picker->getBounds() + panel.colourChip->getPosition();
    EXPECT_EQ (chip, juce::Rectangle<int> (290 - 24, 52, 23, 23));
    // For text set against the caption's right edge this is the x where it starts; a negative
    // result would mean that its beginning is cut off.
    EXPECT_GE (panel.colourChip->caption->getX() + panel.colourChip->caption->getWidth()
                   - panel.colourChip->caption->getFont().getStringWidth ("Background Color"), 0);   // the caption shows whole
}
