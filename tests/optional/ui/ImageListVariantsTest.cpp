// The picture-chooser variants: the horizontal strip's geometry and its panel along
// the bottom of the window, the toggled selection of the multi-selection list,
// and the colour-picker list's picker and its reports on cancel and dismissal.

#include "OptionalUiHost.h"
#include "tests/support/MessagePump.h"

#include "optional/ui/imagelist/MultiSelectionImageList.h"
#include "optional/ui/imagelist/SxColorPickerImageList.h"
#include "optional/ui/imagelist/SxHorizontalMobileImageList.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/colour/SxColorPickerRows.h"
#include "widgets/scroll/SxScroller.h"

namespace
{
    /** Encoded PNG pictures for the lists: coloured cards with their number. */
    struct EmbeddedPictures
    {
        // Encodes all the cards before collecting any address, so the pointers in data refer to
        // blocks that no longer move.
        explicit EmbeddedPictures (int count)
        {
            for (int i = 0; i < count; ++i)
            {
                juce::Image card (juce::Image::ARGB, 96, 96, true);
                {
                    // The inner scope ends this Graphics before the card is encoded, so the
                    // drawing is complete by then.
                    juce::Graphics g (card);
                    // The casts keep the division fractional: five cards get hues 0, 0.2, 0.4, 0.6
                    // and 0.8. Hue 1, which would look the same as 0, is not reached.
                    g.fillAll (juce::Colour::fromHSV ((float) i / (float) count, 0.6f, 0.85f, 1.0f));
                    g.setColour (juce::Colours::white);
                    g.setFont (40.0f);
                    g.drawText ("#" + juce::String (i), card.getBounds(), juce::Justification::centred);
                }
                juce::MemoryOutputStream out;
                juce::PNGImageFormat().writeImageToStream (card, out);
                blocks.push_back (out.getMemoryBlock());
                names.add ("card" + juce::String (i) + ".png");
            }
            for (auto& b : blocks)
            {
                data.push_back (b.getData());
                sizes.push_back ((int) b.getSize());
            }
        }

        // Works on whichever list type has these four fields. The list receives raw pointers into
        // this object, so the pictures must outlive it, and the call has to come before rebuild,
        // which builds the thumbnails from them.
        template <class List>
        void giveTo (List& list) const
        {
            list.entryCount = (int) blocks.size();
            list.embeddedImageData = data.data();
            list.embeddedImageSizes = sizes.data();
            list.entryNames = names;
        }

        std::vector<juce::MemoryBlock> blocks;
        std::vector<const void*> data;
        std::vector<int> sizes;
        juce::StringArray names;
    };

    // Keeps the indices in the order they arrive, so a test can check how many reports came as
    // well as their values.
    struct Reports : public GenericImageListCallback
    {
        void imageListItemSelected (GenericImageList*, int index) override { indices.push_back (index); }
        std::vector<int> indices;
    };

    // Looks only at direct children and gives the first match, or null when none has the name.
    juce::Component* childNamed (juce::Component& parent, const juce::String& name)
    {
        for (auto* c : parent.getChildren())
            if (c->getName() == name)
                return c;
        return nullptr;
    }

    /** A click on an item as the button delivers it (on the next turn of the loop). */
    void clickItem (GenericImageList& list, int index)
    {
        // triggerClick posts the click instead of running it, so without the pump after it the
        // caller would check the list too early. The index must be below the number of item
        // buttons.
        list.itemButtons[(size_t) index]->triggerClick();
        OptionalUiHost::pump (10);
    }

    // The tests make their lists as locals, so a list is gone before the pictures and the reports
    // it points to.
    class ImageListVariants : public ::testing::Test
    {
    protected:
        OptionalUiHost host;
        EmbeddedPictures pictures { 5 };
        Reports reports;
    };
}

// With popUp left alone the strip is built in place, with no panel to open, and a choice is
// reported without delay.
TEST_F (ImageListVariants, HorizontalStripLaysFiveThumbnailsInOneRow)
{
    SxHorizontalMobileImageList list ("strip");
    pictures.giveTo (list);
    host.main.addAndMakeVisible (list);
    list.setBounds (10, 10, 600, 120);
    // The build comes after the pictures, the parent and the bounds are set, because the layout
    // below is worked out from them.
    list.rebuild();

    ASSERT_NE (list.scroller, nullptr);
    EXPECT_EQ (list.scroller->getHeight(), 115 + 30);   // sized to the strip after it is laid out
    ASSERT_EQ (list.itemButtons.size(), 5u);
    EXPECT_EQ (list.itemSize, 100);
    // Each step is 115 pixels, the item size of 100 plus 15, starting at 15. The last button spans
    // 475 to 583 and so fits in the strip's 590.
    const int xs[] = { 15, 130, 245, 360, 475 };
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (i);
        auto* item = list.itemButtons[(size_t) i];
        // The buttons are named after their index, not after the picture's file name.
        EXPECT_EQ (item->getName(), juce::String (i));
        EXPECT_EQ (item->getBounds(), juce::Rectangle<int> (xs[i], 5, 108, 108));
        // Each thumbnail is one picture drawn at twice the scale.
        auto* button = dynamic_cast<juce::ImageButton*> (item);
        ASSERT_NE (button, nullptr);
        // Twice the button's 108 pixels gives 216.
        EXPECT_EQ (button->getNormalImage().getWidth(), 216);
    }
    ASSERT_NE (list.getStrip(), nullptr);
    EXPECT_EQ (list.getStrip()->getName(), "insideComponent");
    EXPECT_EQ (list.getStrip()->getWidth(), 590);
    EXPECT_EQ (list.getStrip()->getHeight(), 120);
    ASSERT_NE (list.selectionBorder, nullptr);
    // The frame starts three pixels left of and above the first button, which is at 15, 5.
    EXPECT_EQ (list.selectionBorder->getBounds(), juce::Rectangle<int> (12, 2, 106, 106));

    // A click without a thumbnail button reports at once and moves the frame.
    list.callback = &reports;
    list.itemButtons[3]->triggerClick();
    OptionalUiHost::pump();
    // The whole vector is compared, so a second report for the same click would fail here too.
    EXPECT_EQ (reports.indices, std::vector<int> { 3 });
    // The fourth button is at x 360, and the frame keeps its three-pixel offset: 360 - 3 = 357.
    EXPECT_EQ (list.selectionBorder->getPosition(), juce::Point<int> (357, 2));
    host.screenshot ("horizontal_image_list_inline");
}

// Follows one choice through the pop-up form: the thumbnail opens the panel, an item closes it,
// and the report comes later from a timer.
TEST_F (ImageListVariants, HorizontalStripOpensAlongTheBottomAndClosesOnAChoice)
{
    SxHorizontalMobileImageList list ("strip");
    pictures.giveTo (list);
    // Has to be set before rebuild, which then makes a thumbnail button and a separate panel.
    list.popUp = true;
    list.rows = 1;
    list.title = "Papers";
    list.callback = &reports;
    host.main.addAndMakeVisible (list);
    list.setBounds (40, 40, 50, 50);
    list.rebuild();

    ASSERT_NE (list.thumbnailButton, nullptr);
    ASSERT_NE (list.slidePanel, nullptr);
    EXPECT_EQ (list.slidePanel->getParentComponent(), nullptr);   // built off the screen
    EXPECT_FALSE (list.isOpen());

    list.thumbnailButton->triggerClick();
    OptionalUiHost::pump();
    EXPECT_TRUE (list.isOpen());
    EXPECT_EQ (list.slidePanel->getParentComponent(), &host.main);
    // The panel takes the full 1200 width and is 120 high with 10 pixels left below it, so its top
    // is at 670.
    EXPECT_EQ (list.slidePanel->getBounds(), juce::Rectangle<int> (0, 800 - 120 - 10, 1200, 120));
    ASSERT_FALSE (host.events.empty());
    EXPECT_EQ (host.events.back(), "begin:slideComponent");
    // The thumbnails fit the panel's scroller: 120 - 27 - 5 = 88 high.
    EXPECT_EQ (list.itemSize, SxHorizontalMobileImageList::thumbnailSize (88));
    host.screenshot ("horizontal_image_list_open");

    // The choice closes the panel first; the index is held back until the timer checked below
    // fires.
    list.itemButtons[2]->triggerClick();
    OptionalUiHost::pump();
    EXPECT_FALSE (list.isOpen());
    EXPECT_EQ (list.slidePanel->getParentComponent(), nullptr);
    EXPECT_EQ (host.events.back(), "end:slideComponent");
    EXPECT_TRUE (reports.indices.empty());   // reported 350 ms later
    EXPECT_TRUE (list.isTimerRunning (102));
    EXPECT_EQ (list.getTimerInterval (102), 350);
    // Calling the timer's handler directly spares the test the 350 ms wait.
    list.timerCallback (102);
    OptionalUiHost::pump();
    EXPECT_EQ (reports.indices, std::vector<int> { 2 });
    EXPECT_EQ (list.selectedIndex, 2);
}

// In this list a click adds or removes a name, and the single selection, its frame and the
// callback are all expected to stay as they were.
TEST_F (ImageListVariants, MultiSelectionTogglesNamesAndReportsNothing)
{
    MultiSelectionImageList list ("multi", false, false, "0, 0, left + parent.width, top + parent.height");
    pictures.giveTo (list);
    list.popUp = true;
    list.callback = &reports;
    list.columns = 3;
    host.main.addAndMakeVisible (list);
    list.setBounds (40, 40, 50, 50);
    list.rebuild();
    ASSERT_EQ (list.itemButtons.size(), 5u);
    EXPECT_EQ (list.autoCloseCheckbox, nullptr);
    ASSERT_NE (list.slidePanel, nullptr);
    // Looks in the panel as well as at the member above, so a checkbox added without being stored
    // would also be found.
    EXPECT_EQ (childNamed (*list.slidePanel, "shouldCloseImageListCheckbox"), nullptr);

    list.thumbnailButton->triggerClick();
    OptionalUiHost::pump();
    ASSERT_TRUE (list.isOpen());
    // Remembered before any click so the frame can be shown not to have followed them.
    const auto border = list.selectionBorder->getPosition();

    clickItem (list, 2);
    clickItem (list, 0);
    // The names stand in the order they were clicked, card2 before card0, not in the order of the
    // list.
    EXPECT_EQ (list.selectedNames, juce::StringArray ({ "card2.png", "card0.png" }));
    clickItem (list, 2);
    EXPECT_EQ (list.selectedNames, juce::StringArray ({ "card0.png" }));
    // Two clicks on the same item cancel out and leave the earlier choice of card0 untouched.
    clickItem (list, 4);
    clickItem (list, 4);
    EXPECT_EQ (list.selectedNames, juce::StringArray ({ "card0.png" }));
    // The wait is longer than the 350 ms report delay the other variants use, so a late report
    // would have arrived by now.
    OptionalUiHost::pump (400);
    EXPECT_TRUE (reports.indices.empty());
    EXPECT_TRUE (list.isOpen());
    EXPECT_EQ (list.selectionBorder->getPosition(), border);
    EXPECT_EQ (list.selectedIndex, 0);

    // The selection outlives closing and opening.
    list.closeList();
    // Gives the closing slide time to finish, since clicks are ignored while the panel moves.
    OptionalUiHost::pump (400);
    list.thumbnailButton->triggerClick();
    EXPECT_EQ (list.selectedNames, juce::StringArray ({ "card0.png" }));
    list.closeList();
    OptionalUiHost::pump (400);
}

namespace
{
    /** Runs the message loop until the list's panel has ended its slide (a click
        outside or a close is ignored while the panel moves). */
    bool slideEnded (GenericImageList& list)
    {
        // This first pump delivers a click that is still waiting, so the slide has begun;
        // otherwise the wait below could find nothing moving and return at once.
        OptionalUiHost::pump();
        // A list with no panel counts as finished. The limit keeps a slide that does not end from
        // hanging the test.
        return pumpMessagesUntil ([&] { return list.slidePanel == nullptr || ! list.animator.isAnimating (list.slidePanel.get()); },
                                  10000);
    }
}

// Runs through building, opening, cancelling, dismissing and clearing on one list, so each stage
// starts from the state the last one left.
TEST_F (ImageListVariants, ColourPickerListHasItsPickerAndReportsOnCancelAndDismissal)
{
    // Declared before the list, which keeps its address, so that it is destroyed after it.
    SxColourWord colour = makeColourWord (255, 200, 60, 30);
    SxColorPickerImageList list ("picker", "Paper Color : ", &colour, false, false, "0, 0, left + parent.width, top + parent.height");
    pictures.giveTo (list);
    list.popUp = true;
    list.buildOnOpen = true;   // cleared: the list is built at once
    list.columns = 3;
    list.title = "Papers";
    list.callback = &reports;
    host.main.addAndMakeVisible (list);
    list.setBounds (40, 40, 50, 50);
    list.rebuild();

    EXPECT_FALSE (list.buildOnOpen);
    ASSERT_NE (list.picker, nullptr);
    EXPECT_EQ (list.picker->getName(), "colorPicker");
    EXPECT_EQ (list.picker->getParentComponent(), list.slidePanel.get());
    // The picker runs from y 35 down to 70, which is where the scroller below begins.
    EXPECT_EQ (getRelativeBoundsExpression (*list.picker), "10, 35, left + parent.width-25 - 50, top + 35");
    EXPECT_EQ (getRelativeBoundsExpression (*list.scroller), "2, 70, left + parent.width - 52, parent.height - 71");
    EXPECT_EQ (list.picker->picker->getColour(), colour);

    // Opening reloads the picker from the owner's word.
    colour = makeColourWord (255, 20, 160, 90);
    list.thumbnailButton->triggerClick();
    EXPECT_TRUE (slideEnded (list));
    // Waits for the new colour instead of assuming it is there when the slide ends; the comparison
    // after it then shows both values if they differ.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return list.picker->picker->getColour() == colour; }, 10000));
    EXPECT_EQ (list.picker->picker->getColour(), colour);
    host.screenshot ("colour_picker_image_list_open");

    // Close (the cancel button) reports the current index.
    ASSERT_NE (list.cancelButton, nullptr);
    list.cancelButton->triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! reports.indices.empty(); }, 10000));
    // The slide must be over before the thumbnail is clicked again below, or that click would be
    // ignored.
    EXPECT_TRUE (slideEnded (list));
    // Nothing has been chosen yet, so the index reported is the initial 0.
    EXPECT_EQ (reports.indices, std::vector<int> { 0 });

    // A click outside closes and reports 350 ms later.
    list.thumbnailButton->setName ("ImageButtonClosed");
    list.thumbnailButton->triggerClick();
    EXPECT_TRUE (slideEnded (list));
    // Selecting in code sends no report by itself, as the count still being 1 below shows; the
    // dismissal is what passes index 4 on.
    list.selectIndex (4);
    list.modalClickOutside();
    // The list counts as closed straight away, before the delayed report has gone out.
    EXPECT_FALSE (list.isOpen());
    EXPECT_TRUE (list.isTimerRunning (SxColorPickerImageList::kReportTimer));
    EXPECT_EQ (list.getTimerInterval (SxColorPickerImageList::kReportTimer), 350);
    EXPECT_EQ (reports.indices.size(), 1u);
    list.timerCallback (SxColorPickerImageList::kReportTimer);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return reports.indices.size() > 1; }, 10000));
    EXPECT_EQ (reports.indices, (std::vector<int> { 0, 4 }));

    // Clearing forgets the picker; the next build makes a new one.
    list.clear();
    // A picker pointer saved before clear must not be used afterwards; fetch it from the list
    // again after the next build.
    EXPECT_EQ (list.picker, nullptr);
    list.rebuild();
    EXPECT_NE (list.picker, nullptr);
}
