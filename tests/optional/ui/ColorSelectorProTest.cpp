// The colour panel with palettes: its layout, the owner's colour word following the
// selector, the rows and the chips (with the listener told at each change), and the
// history buttons.

#include "OptionalUiHost.h"

#include "optional/ui/colour/SxColorSelectorPro.h"
#include "optional/ui/colour/SxColourSelectorBase.h"
#include "optional/ui/sliders/SxLabelSliderPro.h"
#include "tests/core/CoreTestHelpers.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/sliders/SxSliderBase.h"

namespace
{
    // Checks the colour panel around one shared colour word, which the panel holds by address and
    // writes when the selector, a row or a chip changes it. Selector changes arrive as messages,
    // so the word, the rows and the listener's count are settled only after a pump, while direct
    // calls to a handler can act at once. The fixture builds the panel, lets its first messages
    // pass and sets the count to zero, so each test counts only its own changes. Unlike the
    // history component, this panel edits the history itself.
    constexpr SxColourWord word (int a, int r, int g, int b) { return makeColourWord ((uint8_t) a, (uint8_t) r, (uint8_t) g, (uint8_t) b); }

    struct Listener : public SxControlChangedCallback
    {
        void controlChanged (juce::Component*) override { ++count; }
        int count = 0;
    };

    // Neither alpha nor the selector's own sliders are asked for: the panel has its own three
    // rows, and colours that come back from the selector are opaque.
    constexpr int kSelectorFlags = SxColourSelectorBase::showColourAtTop | SxColourSelectorBase::showColourspace;

    class ColorSelectorPro : public ::testing::Test
    {
    protected:
        ColorSelectorPro()
        {
            std::vector<SxColourWord> colours;
            // Entry 3 alone is half transparent, for the test of what a chip does with alpha.
            for (int i = 0; i < 27; ++i)
                colours.push_back (wordFromColour (juce::Colour::fromHSV ((float) i / 27.0f, 0.7f, 0.8f, i == 3 ? 0.5f : 1.0f)));
            history.setColours (colours);
            host.controlColumn.addAndMakeVisible (holder);
            holder.setBounds (0, 0, 250, 320);
            // The panel gets the address of the colour member, so tests can read what it wrote and
            // set the word behind its back.
            panel = new SxColorSelectorPro ("colourPanel", &history, &listener, &colour, kSelectorFlags, 4, 7);
            holder.addAndMakeVisible (panel);
            OptionalUiHost::pump();
            // Messages sent while the panel was built have been delivered by now and must not
            // count in the tests.
            listener.count = 0;
        }

        // A destructor's body runs before the members are destroyed, so the history lets go of its
        // listener before the holder deletes the panel.
        ~ColorSelectorPro() override { history.setListener (nullptr); }

        // Gives null when no child has the name, and also when the child found is not a button.
        juce::Button* button (const juce::String& name)
        {
            for (auto* c : panel->getChildren())
                if (c->getName() == name)
                    return dynamic_cast<juce::Button*> (c);
            return nullptr;
        }

        void click (juce::Button* b)
        {
            // A failed assert leaves only this helper; the calling test carries on with its next
            // line.
            ASSERT_NE (b, nullptr);
            b->triggerClick();
            OptionalUiHost::pump();
        }

        coretest::TemporaryAppDataFolder appData { "colour_selector_pro" };
        OptionalUiHost host;
        ColorHistoryAddon history;
        Listener listener;
        SxColourWord colour = word (255, 200, 100, 50);
        // Declared after the history, listener and colour word, so the panel is deleted while all
        // three still exist.
        SxComponent holder;   // owns the panel
        SxColorSelectorPro* panel = nullptr;
    };
}

TEST_F (ColorSelectorPro, Layout)
{
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 250, 298));
    EXPECT_EQ (panel->getName(), "colourPanel");
    EXPECT_EQ (panel->selector->getBounds(), juce::Rectangle<int> (10, 0, 240, 200));
    // With this on, the selector reports each step of a drag and not just the release, which the
    // drag test below relies on.
    EXPECT_TRUE (panel->selector->changeOnEveryUpdate);
    ASSERT_EQ (panel->chips.size(), 14u);
    const int xs[] = { 10, 36, 62, 88, 114, 140, 166 };
    // Chip 8 is column 1 of the second row, so (36, 188). Both rows lie inside the selector's
    // bounds, the first just below the colour space, which is 158 high.
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ (panel->chips[(size_t) i]->getBounds(), juce::Rectangle<int> (xs[i % 7], i < 7 ? 160 : 188, 23, 23)) << i;
    EXPECT_EQ (panel->redSlider->getBounds(), juce::Rectangle<int> (0, 220, 250, 23));
    EXPECT_EQ (panel->greenSlider->getBounds(), juce::Rectangle<int> (0, 248, 250, 23));
    EXPECT_EQ (panel->blueSlider->getBounds(), juce::Rectangle<int> (0, 276, 250, 23));
    // The rows work in whole colour bytes, 0 to 255, not in percent.
    EXPECT_EQ (panel->redSlider->slider->getMaximum(), 255.0);
    EXPECT_FALSE (panel->redSlider->showsPercent);
    EXPECT_EQ (button ("addColorButton")->getBounds(), juce::Rectangle<int> (200, 149, 35, 44));
    EXPECT_EQ (panel->removeButton->getBounds(), juce::Rectangle<int> (223, 147, 35, 44));
    EXPECT_EQ (panel->loadButton->getBounds(), juce::Rectangle<int> (215, 176, 35, 44));
    EXPECT_FALSE (panel->removeButton->isEnabled());

    // The rows and the selector start from the owner's colour.
    EXPECT_EQ (panel->red, 200.0f);
    EXPECT_EQ (panel->blueSlider->slider->getValue(), 50.0);
    EXPECT_EQ (panel->selector->getCurrentColour(), juce::Colour (200, 100, 50));
}

TEST_F (ColorSelectorPro, TheSelectorWritesTheWordAndTellsTheListener)
{
    // A click in the colour space: every change is told (the selector reports each one).
    auto& square = *panel->selector->getColourSpace();
    // The square has a 7-pixel edge, so (7, 7) is saturation 0 and brightness 1. At y = 151 below,
    // brightness is 1 - (151 - 7) / 144 = 0.
    square.mouseDown (OptionalUiHost::mouseAt (square, { 7.0f, 7.0f }));   // top-left: white
    OptionalUiHost::pump();
    EXPECT_EQ (colour, word (255, 255, 255, 255));
    EXPECT_EQ (panel->red, 255.0f);
    EXPECT_EQ (panel->greenSlider->slider->getValue(), 255.0);
    EXPECT_EQ (listener.count, 1);
    square.mouseDrag (OptionalUiHost::mouseAt (square, { 7.0f, 151.0f }));   // bottom: black
    OptionalUiHost::pump();
    EXPECT_EQ (colour, word (255, 0, 0, 0));
    EXPECT_EQ (listener.count, 2);

    // Setting the same colour again sends nothing.
    panel->update();
    OptionalUiHost::pump();
    EXPECT_EQ (listener.count, 2);
}

TEST_F (ColorSelectorPro, ARowChangesOnlyItsValueUntilTheDragEnds)
{
    auto* inner = panel->redSlider->slider;
    // The synchronous notification runs the row's handler before setValue returns. It stores the
    // new red but leaves the shared word alone.
    inner->setValue (20.0, juce::sendNotificationSync);
    OptionalUiHost::pump();
    EXPECT_EQ (panel->red, 20.0f);
    EXPECT_EQ (colour, word (255, 200, 100, 50));
    EXPECT_EQ (listener.count, 0);

    // Enabled by hand, since it starts disabled and the check below could not otherwise see it
    // being switched off.
    panel->removeButton->setEnabled (true);
    // The end of the drag joins the new red, 20, with the unchanged 100 and 50 and writes the word
    // at once. The listener hears of it later, through the selector's message.
    panel->redSlider->sliderDragEnded (inner);
    EXPECT_EQ (colour, word (255, 20, 100, 50));
    EXPECT_FALSE (panel->removeButton->isEnabled());
    EXPECT_EQ (panel->selector->getCurrentColour(), juce::Colour (20, 100, 50));
    OptionalUiHost::pump();
    EXPECT_EQ (listener.count, 1);
}

TEST_F (ColorSelectorPro, AChipCopiesItsEntryAndTheSelectorReportsAgain)
{
    const auto entry = history.getColours()[3];
    ASSERT_LT (entry & 0xffu, 255u);   // half transparent

    // Called directly and not through triggerClick, so the first notification can be checked
    // before the selector's message is delivered.
    panel->buttonClicked (panel->chips[3]);   // as the chip's click
    EXPECT_EQ (listener.count, 1);
    EXPECT_EQ (colour, entry);                // all four bytes
    // Told again when the selector's message arrives; the selector shows no alpha, so
    // that message makes the word opaque.
    OptionalUiHost::pump();
    EXPECT_EQ (listener.count, 2);
    // The upper three bytes, the colour itself, must survive the second report; only the alpha
    // byte changes.
    EXPECT_EQ (colour & 0xffffff00u, entry & 0xffffff00u);
    EXPECT_EQ (colour & 0xffu, 255u);
    EXPECT_TRUE (panel->removeButton->isEnabled());   // the change came from a chip
    // The flag must be down again after the message, or a later change from elsewhere could pass
    // for a chip's.
    EXPECT_FALSE (panel->swatchJustChosen);
    // Red sits in bits 8 to 15 of the word, just above alpha.
    EXPECT_EQ (panel->red, (float) ((entry >> 8) & 0xff));
}

TEST_F (ColorSelectorPro, HistoryButtons)
{
    const auto before = history.getColours();
    colour = before[5];
    click (button ("addColorButton"));   // already there: unchanged, remove enabled
    EXPECT_EQ (history.getColours(), before);
    EXPECT_TRUE (panel->removeButton->isEnabled());

    // Set straight into the shared word, without telling the panel; the add button reads the word
    // when it is clicked. The history does not hold this colour yet, so it is added at the front.
    colour = word (255, 1, 2, 3);
    click (button ("addColorButton"));
    EXPECT_EQ (history.getColours()[0], colour);
    EXPECT_EQ (panel->chips[0]->chipColour, colourFromWord (before[0]));   // the chips follow at the next update
    // Removes the entry equal to the current word, then disables itself because that colour is no
    // longer in the history.
    click (panel->removeButton);
    EXPECT_FALSE (history.contains (colour));
    EXPECT_FALSE (panel->removeButton->isEnabled());

    // The word still holds the removed colour, so it can be added again; update() then brings it
    // to chip 0.
    click (button ("addColorButton"));
    panel->update();
    EXPECT_EQ (wordFromColour (panel->chips[0]->chipColour), colour);

    // The palette menu; saving a name changes no file.
    click (panel->loadButton);
    ASSERT_NE (panel->paletteMenu, nullptr);
    EXPECT_EQ (panel->paletteMenu->getItemText (1), "Save Palette");
    const auto files = appData.root.findChildFiles (juce::File::findFilesAndDirectories, true).size();
    // Stands for a confirmed name without opening a dialog, so null is passed in the dialog's
    // place.
    panel->namingDialogFinished ("Summer", nullptr);
    EXPECT_EQ (appData.root.findChildFiles (juce::File::findFilesAndDirectories, true).size(), files);
    host.screenshot ("colour_selector_pro_menu");
    // The menu is released here, while the panel and host still exist.
    panel->paletteMenu.reset();
}

TEST_F (ColorSelectorPro, Screenshot)
{
    // Uses a real click, so the picture shows the panel after the chip's colour has passed through
    // the selector and the rows.
    panel->chips[6]->triggerClick();
    OptionalUiHost::pump();
    host.screenshot ("colour_selector_pro");
}
