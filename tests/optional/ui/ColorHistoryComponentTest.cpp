// The colour-history component: its chips and buttons where they belong, every
// action handed to the delegate with the history left as it was, and the palette
// menu's two entries.

#include "OptionalUiHost.h"

#include "optional/ui/colour/ColorHistoryComponent.h"
#include "tests/core/CoreTestHelpers.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/buttons/SxRoundRectangleButton.h"

namespace
{
    // Drives the history component with a shared history of 27 colours and a delegate that only
    // logs what it is asked. A triggered click is posted as a message, so it passes through the
    // message loop to the component and from there to the delegate, and the tests pump before they
    // check its effect. The component shows its own copy of the colours and reads the history
    // again at update(). Each test hands its component to the holder and detaches the history's
    // listener as its last step, before the fixture deletes the component.
    constexpr SxColourWord word (int a, int r, int g, int b) { return makeColourWord ((uint8_t) a, (uint8_t) r, (uint8_t) g, (uint8_t) b); }

    struct Delegate : public ColorHistoryComponentCallback
    {
        void addColourRequested() override              { events.add ("add"); }
        void removeColourRequested() override           { events.add ("remove"); }
        // The word is stored beside the event name so that a test can check its alpha byte too.
        void colourChosen (SxColourWord c) override     { events.add ("chosen"); chosen.push_back (c); }
        juce::StringArray events;
        std::vector<SxColourWord> chosen;
    };

    /** Counts the palette lists it would open and the names it would save. */
    struct CountingHistoryComponent : public ColorHistoryComponent
    {
        using ColorHistoryComponent::ColorHistoryComponent;
        // Replaces the real list, so picking the menu's first entry leaves a number to check and
        // opens nothing.
        void showPaletteList() override                          { ++listsShown; }
        int listsShown = 0;
    };

    // Hues step by 1/count, so no two entries match and a chip showing the wrong one is noticed.
    // Entry 13 gets alpha 0.5; it is also the last entry that the 14 chips can reach. Equal counts
    // give equal lists, so a test can rebuild the starting colours.
    std::vector<SxColourWord> rainbow (int count)
    {
        std::vector<SxColourWord> colours;
        for (int i = 0; i < count; ++i)
            colours.push_back (wordFromColour (juce::Colour::fromHSV ((float) i / (float) count, 0.8f, 0.9f, (i == 13 ? 0.5f : 1.0f))));
        return colours;
    }

    class HistoryComponent : public ::testing::Test
    {
    protected:
        // 27 colours are more than the 14 chips can show, so the tests run with a history that
        // does not fit.
        HistoryComponent()
        {
            history.setColours (rainbow (27));
            host.controlColumn.addAndMakeVisible (holder);
            holder.setBounds (10, 10, 236, 240);
        }

        // Declared first, so the folder exists before the history is built and outlasts every
        // other member.
        coretest::TemporaryAppDataFolder appData { "colour_history_component" };
        OptionalUiHost host;
        ColorHistoryAddon history;
        Delegate delegate;
        // Declared last, so it is destroyed first: the component goes while the history, delegate
        // and host it was given still exist.
        SxComponent holder;   // owns the component under test
    };
}

TEST_F (HistoryComponent, ChipsAndButtonsArePlacedAndShowTheHistory)
{
    // A plain new without a delete is right here, because the holder takes ownership on the next
    // line.
    auto* component = new CountingHistoryComponent ("history", &history, &delegate);
    holder.addAndMakeVisible (component);
    // The test gives the component no bounds, so these come from the component: the holder's
    // width, but 198 high and not the holder's 240.
    EXPECT_EQ (component->getBounds(), juce::Rectangle<int> (0, 0, 236, 198));
    EXPECT_EQ (component->getName(), "history");

    ASSERT_EQ (component->chips.size(), 14u);
    const int xs[] = { 0, 26, 52, 78, 104, 130, 156 };
    for (int i = 0; i < 14; ++i)
    {
        SCOPED_TRACE (i);
        auto* chip = component->chips[(size_t) i];
        EXPECT_EQ (chip->getName(), "colorButton" + juce::String (i));
        // Seven chips to a row, 26 apart across and 28 down. Chip 9 is column 9 % 7 = 2 of row 9 /
        // 7 = 1, so it sits at (52, 28).
        EXPECT_EQ (chip->getBounds(), juce::Rectangle<int> (xs[i % 7], 28 * (i / 7), 23, 23));
        EXPECT_EQ (wordFromColour (chip->chipColour), history.getColours()[(size_t) i]);
        EXPECT_EQ (chip->referenceColour, juce::Colours::black);
    }

    // Slots stay null when no child has the name. The first is asserted before use; the other two
    // are compared with the component's own pointers.
    juce::Component* byName[3] = {};
    for (auto* child : component->getChildren())
    {
        if (child->getName() == "addColorButton")    byName[0] = child;
        if (child->getName() == "removeColorButton") byName[1] = child;
        if (child->getName() == "loadColorButton")   byName[2] = child;
    }
    ASSERT_NE (byName[0], nullptr);
    // The x values count back from the right edge, 236 - 55 = 181 here, and the top at -10 lies
    // above the component's own area.
    EXPECT_EQ (byName[0]->getBounds(), juce::Rectangle<int> (236 - 55, -10, 35, 44));
    EXPECT_EQ (byName[1], component->removeButton);
    EXPECT_EQ (byName[1]->getBounds(), juce::Rectangle<int> (236 - 27, -10, 35, 44));
    EXPECT_EQ (byName[2], component->loadButton);
    EXPECT_EQ (byName[2]->getBounds(), juce::Rectangle<int> (236 - 37, 19, 35, 44));
    EXPECT_TRUE (byName[0]->isEnabled());
    // Nothing has been chosen yet, so there is nothing to remove; a chip click enables it.
    EXPECT_FALSE (component->removeButton->isEnabled());
    EXPECT_TRUE (component->loadButton->isEnabled());

    // It listens to the history (its own listener does nothing), and follows it at each update.
    history.addColour (word (255, 1, 2, 3));
    EXPECT_EQ (component->chips[0]->chipColour, colourFromWord (rainbow (27)[0]));   // not yet
    component->update();
    EXPECT_EQ (wordFromColour (component->chips[0]->chipColour), word (255, 1, 2, 3));
    // A list of one colour fills chip 0 only. The chips after it must be cleared, not keep their
    // earlier colours.
    component->setColours ({ word (255, 9, 9, 9) });
    EXPECT_EQ (wordFromColour (component->chips[0]->chipColour), word (255, 9, 9, 9));
    EXPECT_EQ (component->chips[5]->chipColour.getARGB(), 0u);   // past the end: empty

    history.setListener (nullptr);
}

// The remove button goes on, off and on again through chip, remove and add, although the delegate
// does nothing. Its state therefore follows the clicks, not the contents of the history.
TEST_F (HistoryComponent, ActionsGoToTheDelegateAndChangeNothing)
{
    auto* component = new CountingHistoryComponent ("history", &history, &delegate);
    holder.addAndMakeVisible (component);
    // Plain auto makes a copy, so later changes to the history could not alter what it is compared
    // with.
    const auto before = history.getColours();

    // A chip: its entry goes out with all four bytes (entry 13 is half transparent).
    component->chips[13]->triggerClick();
    OptionalUiHost::pump();
    ASSERT_EQ (delegate.chosen.size(), 1u);
    EXPECT_EQ (delegate.chosen[0], before[13]);
    // Alpha is the lowest byte of a colour word; below 255 shows that it was not forced opaque on
    // the way out.
    EXPECT_LT (delegate.chosen[0] & 0xffu, 255u);
    EXPECT_TRUE (component->removeButton->isEnabled());

    // Remove and add are requests: the history and the chips stay as they were.
    component->removeButton->triggerClick();
    OptionalUiHost::pump();
    EXPECT_FALSE (component->removeButton->isEnabled());
    // The add button is found by its name among the children, and the cast relies on that child
    // being a button.
    for (auto* child : component->getChildren())
        if (child->getName() == "addColorButton")
            static_cast<juce::Button*> (child)->triggerClick();
    OptionalUiHost::pump();
    EXPECT_TRUE (component->removeButton->isEnabled());
    EXPECT_EQ (delegate.events, juce::StringArray ({ "chosen", "remove", "add" }));
    EXPECT_EQ (history.getColours(), before);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ (wordFromColour (component->chips[(size_t) i]->chipColour), before[(size_t) i]);

    history.setListener (nullptr);
}

TEST_F (HistoryComponent, PaletteMenuOpensTheListOrTheNameDialog)
{
    auto* component = new CountingHistoryComponent ("history", &history, &delegate);
    holder.addAndMakeVisible (component);

    component->loadButton->triggerClick();
    OptionalUiHost::pump();
    // The menu is made by the click's handler, so it can be looked at only after the pump; the
    // assert guards the uses below.
    ASSERT_NE (component->paletteMenu, nullptr);
    EXPECT_EQ (component->paletteMenu->getName(), "popoverBox");
    ASSERT_EQ (component->paletteMenu->getNumItems(), 2);
    EXPECT_EQ (component->paletteMenu->getItemText (0), "Load Palette");
    EXPECT_EQ (component->paletteMenu->getItemText (1), "Save Palette");
    host.screenshot ("colour_history_component_menu");

    // The selection handler is called directly with the entry's index, so no click on the menu
    // itself is needed.
    component->popoverItemSelected (component->paletteMenu.get(), 0);
    EXPECT_EQ (component->listsShown, 1);

    // "Save Palette": a name dialog; confirming a name changes no file and no colour.
    const auto before = history.getColours();
    // Counts files and folders at every depth, so a palette saved in a subfolder would show up as
    // well.
    const auto filesBefore = appData.root.findChildFiles (juce::File::findFilesAndDirectories, true).size();
    component->popoverItemSelected (component->paletteMenu.get(), 1);
    // A safe pointer turns null when the dialog is deleted, which is how its closing is checked
    // below.
    juce::Component::SafePointer<SxNamingDialog> dialog;
    // The dialog is looked for in the host's main component, not in the history component. A child
    // of another type would give null and stop the test at the assert.
    for (auto* child : host.main.getChildren())
        if (child->getName() == "saveDialog")
            dialog = dynamic_cast<SxNamingDialog*> (child);
    ASSERT_NE (dialog.getComponent(), nullptr);
    // The animator is ticked by hand, here after opening and again after the done button, so the
    // test does not wait for real time.
    dialog->animator.processTickAfter (500);
    dialog->nameBox->setText ("Autumn", false);
    dialog->buttonClicked (dialog->doneButton);
    dialog->animator.processTickAfter (500);
    OptionalUiHost::pump (60);
    EXPECT_EQ (dialog.getComponent(), nullptr);   // gone, the name handed over
    EXPECT_EQ (history.getColours(), before);
    EXPECT_EQ (appData.root.findChildFiles (juce::File::findFilesAndDirectories, true).size(), filesBefore);
    EXPECT_TRUE (delegate.events.isEmpty());

    // Drops the menu while the component and the host window still exist.
    component->paletteMenu.reset();
    history.setListener (nullptr);
}

TEST_F (HistoryComponent, Screenshot)
{
    // No menu entry is picked here, so the plain class serves without the counting override.
    auto* component = new ColorHistoryComponent ("history", &history, &delegate);
    holder.addAndMakeVisible (component);
    // A chosen chip also enables the remove button, so the picture shows that state.
    component->chips[2]->triggerClick();
    OptionalUiHost::pump();
    host.screenshot ("colour_history_component");
    history.setListener (nullptr);
}
