/*
 * Checks that the combo box notifies when the shown item changes and stays silent on a repeated or
 * muted selection, and that its font-list mode draws a typeface name in that typeface.
 */
#include "WidgetTestSupport.h"

#include "widgets/buttons/SxComboBox.h"

namespace
{
struct ChangeCounter : juce::ComboBox::Listener
{
    void comboBoxChanged (juce::ComboBox*) override { ++changes; }
    int changes = 0;
};

/** The font the box's text label shows. */
juce::Font shownFont (juce::ComboBox& box)
{
    // The box keeps its text label as an ordinary child, so it is found by type. A default font
    // comes back when there is none.
    for (auto* c : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (c))
            return label->getFont();
    return {};
}
} // namespace

TEST (SxComboBoxSelection, NotifiesOnlyRealChangesAndShowsTypefacesInThemselves)
{
    SxComboBox box ("compositeMode", 0, 0);
    box.setSize (160, 22);
    box.addItemList ({ "Normal", "Multiply", "Screen" }, 1);
    ChangeCounter counter;
    box.addListener (&counter);

    box.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (box.getText(), "Normal");
    EXPECT_EQ (counter.changes, 1);
    box.setSelectedId (1, juce::sendNotificationSync);   // already shown: nothing
    EXPECT_EQ (counter.changes, 1);
    box.setSelectedId (2, juce::dontSendNotification);
    EXPECT_EQ (counter.changes, 1);
    // Falling back to no item is still a change from "Multiply", so it counts.
    box.setSelectedId (42, juce::sendNotificationSync);  // no such item: empty text
    EXPECT_EQ (box.getText(), "");
    EXPECT_EQ (counter.changes, 2);
    EXPECT_FALSE (box.isFontListMode());
    EXPECT_FLOAT_EQ (shownFont (box).getHeight(), 13.0f);

    // The typeface chooser shows each typeface in itself, 17 high.
    SxComboBox fonts ("fontBox", 0, 1);
    fonts.setSize (160, 22);
    fonts.addItem ("DejaVu Sans", 1);
    fonts.setSelectedId (1, juce::dontSendNotification);
    EXPECT_TRUE (fonts.isFontListMode());
    EXPECT_EQ (shownFont (fonts).getTypefaceName(), "DejaVu Sans");
    EXPECT_FLOAT_EQ (shownFont (fonts).getHeight(), 17.0f);
    // The counter was declared after the box and is destroyed first, so it must be unregistered
    // here.
    box.removeListener (&counter);
}
