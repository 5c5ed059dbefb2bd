// The speech-bubble item: its text drawn into the bubble in a named typeface of
// the fonts-dejavu-core package ("DejaVu Serif") and kept inside 90 % of the text
// box, alignment (an unknown mode draws centred), what redraws and what does not,
// line breaks taken out of the text, the date button's text, the stored keys, a
// copy, and screenshots of the bubble on the canvas and of its edit panel.

#include "FunStuffFixture.h"

#include "core/formats/SxPropertySet.h"
#include "optional/ui/placeditems/SxBubbleItem.h"
#include "optional/ui/placeditems/SxFunStuffPlacementTool.h"
#include "widgets/buttons/SxComboBox.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/panels/SxPanelComponent.h"
#include "widgets/segments/SegmentController.h"

namespace
{
    constexpr const char* kTypeface = "DejaVu Serif";   // Debian package fonts-dejavu-core

    /** The text box of the bundle's speech bubble (600 x 420): inside its oval body. */
    const PixelRect bubbleTextBox { 100.0f, 60.0f, 499.0f, 259.0f };

    /** Whether two pixels differ by more than the premultiplied round trip of drawing
        changes (the faint shadow's colours move with it). */
    bool visiblyDifferent (std::uint32_t a, std::uint32_t b)
    {
        if (std::abs (PackedArgb::getAlpha (a) - PackedArgb::getAlpha (b)) > 2)
            return true;
        if (PackedArgb::getAlpha (a) < 128)
            return false;
        return std::abs (PackedArgb::getRed (a) - PackedArgb::getRed (b)) > 8
            || std::abs (PackedArgb::getGreen (a) - PackedArgb::getGreen (b)) > 8
            || std::abs (PackedArgb::getBlue (a) - PackedArgb::getBlue (b)) > 8;
    }

    /** Columns and rows where the drawn picture differs from the bare one. */
    juce::Rectangle<int> inkBounds (const SxImageRgbaBytes& drawn, const SxImageRgbaBytes& bare)
    {
        int left = drawn.width, top = drawn.height, right = -1, bottom = -1;
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x)
                if (visiblyDifferent (drawn.getPixel (x, y), bare.getPixel (x, y)))
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                }
        return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
    }

    class BubbleItem : public FunStuffFixture
    {
    protected:
        std::unique_ptr<SxBubbleItem> makeBubble (const juce::String& words, float cx = 420.0f, float cy = 250.0f)
        {
            auto bubble = makeItem<SxBubbleItem> (cx, cy, 360.0f, 252.0f, 0.0, "speech_bubble");
            bubble->textBox = bubbleTextBox;
            bubble->text = words;
            selectTypeface (*bubble);
            return bubble;
        }

        void selectTypeface (SxBubbleItem& bubble)
        {
            for (int i = 0; i < bubble.fonts.size(); ++i)
                if (bubble.fonts.getReference (i).getTypefaceName() == kTypeface)
                    bubble.fontIndex = i;
        }
    };
}

TEST_F (BubbleItem, TextIsDrawnInsideTheTextBoxInTheNamedTypeface)
{
    auto bubble = makeBubble ("Hello there!");
    ASSERT_EQ (bubble->fontAt (bubble->fontIndex).getTypefaceName(), kTypeface) << "install fonts-dejavu-core";
    EXPECT_EQ (bubble->getImage(), bubble->image);   // bare until drawn
    bubble->renderBubble();
    ASSERT_NE (bubble->renderedImage, nullptr);
    EXPECT_EQ (bubble->getImage(), bubble->renderedImage);
    const auto ink = inkBounds (*bubble->renderedImage, *bubble->image);
    ASSERT_FALSE (ink.isEmpty());
    // The 90 % area of the box: 20 pixels in from each side here.
    const juce::Rectangle<int> area (120, 70, 360, 180);
    EXPECT_TRUE (area.contains (ink)) << ink.toString();
    EXPECT_LT (ink.getY(), 100);                      // top-aligned: the first line starts at the area's top
    // The text colour is opaque black by default.
    int dark = 0;
    for (int y = ink.getY(); y < ink.getBottom(); ++y)
        for (int x = ink.getX(); x < ink.getRight(); ++x)
            dark += PackedArgb::getRed (bubble->renderedImage->getPixel (x, y)) < 60 ? 1 : 0;
    EXPECT_GT (dark, 200);

    // A long text wraps to at most eight lines and still stays inside.
    bubble->text = juce::String::repeatedString ("So many words to say in such a small bubble, ", 12);
    bubble->renderBubble();
    EXPECT_TRUE (area.contains (inkBounds (*bubble->renderedImage, *bubble->image)));

    // A region render of the item follows each drawing.
    ASSERT_FALSE (layerHost.renders.empty());
    EXPECT_EQ (layerHost.renders.back().first.left, bubble->getBounds().left);
}

TEST_F (BubbleItem, AlignmentAndWhatRedraws)
{
    auto bubble = makeBubble ("Hi");
    bubble->buildEditPanel();          // draws a font of its own: take the named one again
    selectTypeface (*bubble);
    bubble->syncControls();
    std::map<int, juce::Rectangle<int>> ink;
    for (int mode : { 0, 1, 2, 5 })
    {
        bubble->alignmentMode = mode;
        bubble->renderBubble();
        ink[mode] = inkBounds (*bubble->renderedImage, *bubble->image);
    }
    EXPECT_LT (ink[0].getX(), ink[1].getX());
    EXPECT_LT (ink[1].getX(), ink[2].getX());
    EXPECT_EQ (ink[5], ink[1]);                       // an unknown mode is centred
    EXPECT_NEAR (ink[0].getX(), 120, 15);          // glyphs keep a little side bearing
    EXPECT_NEAR (ink[2].getRight(), 480, 15);

    // The same colour again does not redraw; another colour does.
    bubble->alignmentMode = 1;
    bubble->renderBubble();
    // (Every drawing asks for the item's region: the count of those requests tells.)
    auto drawings = layerHost.renders.size();
    bubble->colorChanged (bubble->colourPicker, bubble->textColour);
    EXPECT_EQ (layerHost.renders.size(), drawings);
    bubble->colorChanged (bubble->colourPicker, makeColourWord (255, 200, 30, 30));
    EXPECT_EQ (layerHost.renders.size(), drawings + 1);
    EXPECT_EQ (bubble->colourPicker->getColour(), makeColourWord (255, 200, 30, 30));

    // Another segmented control redraws but keeps the mode; the item's own sets it.
    SegmentController other (true);
    drawings = layerHost.renders.size();
    bubble->segmentChanged (2, &other);
    EXPECT_EQ (bubble->alignmentMode, 1);
    EXPECT_EQ (layerHost.renders.size(), drawings + 1);
    bubble->segmentChanged (0, bubble->alignmentControl);
    EXPECT_EQ (bubble->alignmentMode, 0);

    // Choosing a font in the list takes it.
    const int id = bubble->fontIndex + 1;
    bubble->fontList->setSelectedId (id == 1 ? 2 : 1, juce::sendNotificationSync);
    EXPECT_EQ (bubble->fontIndex, (id == 1 ? 2 : 1) - 1);
}

TEST_F (BubbleItem, EditingTheText)
{
    auto bubble = makeBubble ("x");
    bubble->buildEditPanel();
    ASSERT_NE (bubble->textEditor, nullptr);
    EXPECT_EQ (bubble->textEditor->getText(), "x");

    bubble->textEditor->setText ("Good\nmorning\r\n!", false);
    bubble->textEditorTextChanged (*bubble->textEditor);
    EXPECT_EQ (bubble->text, "Goodmorning!");
    EXPECT_EQ (bubble->textEditor->getText(), "Goodmorning!");

    EXPECT_EQ (SxBubbleItem::dateText (juce::Time (2026, 2, 7, 10, 30)), "3-7-2026");
    EXPECT_EQ (SxBubbleItem::dateText (juce::Time (2025, 11, 25, 0, 0)), "12-25-2025");
    bubble->textEditor->setCaretPosition (4);
    bubble->editControlClicked (bubble->dateButton);
    EXPECT_EQ (bubble->textEditor->getText(), "Good" + SxBubbleItem::dateText (juce::Time::getCurrentTime()) + "morning!");

    // The panel's controls sit where they belong.
    struct Place { juce::Component* c; juce::Rectangle<int> bounds; };
    const Place places[] = {
        { bubble->textEditor, { 8, 10, 304, 176 } }, { bubble->fontList.get(), { 74, 240, 240, 26 } },
        { bubble->colourPicker, { 74, 201, 26, 25 } }, { bubble->dateButton, { 134, 201, 59, 25 } },
        { bubble->alignmentControl, { 223, 200, 95, 27 } },
    };
    for (const auto& p : places)
        EXPECT_EQ (p.c->getBounds(), p.bounds) << p.c->getName();
    EXPECT_EQ (bubble->editPanel->getWidth(), 340);
}

TEST_F (BubbleItem, StoredKeysAndCopies)
{
    auto bubble = makeBubble ("Stored words");
    bubble->alignmentMode = 2;
    bubble->textColour = makeColourWord (200, 10, 120, 250);
    bubble->renderBubble();
    SxPropertySet set;
    bubble->writeItemKeys (set);
    EXPECT_EQ (set.getValue ("text"), "Stored words");
    EXPECT_EQ (set.getIntValue ("textColorBlue"), 250);
    EXPECT_EQ (set.getIntValue ("textColorAlpha"), 200);

    SxBubbleItem read;
    read.loadItem (set);
    EXPECT_EQ (read.text, "Stored words");
    EXPECT_EQ (read.alignmentMode, 2);
    EXPECT_EQ (read.fontIndex, bubble->fontIndex);
    EXPECT_EQ (read.textColour, bubble->textColour);
    EXPECT_EQ (read.center.x, bubble->center.x);
    EXPECT_EQ (read.scale.y, bubble->scale.y);

    SxBubbleItem fresh;
    fresh.text = "kept";
    fresh.loadItem (SxPropertySet());
    EXPECT_EQ (fresh.text, "kept");                   // a missing text keeps the current one
    EXPECT_EQ (fresh.alignmentMode, 0);
    EXPECT_EQ (fresh.textColour, 0u);

    auto copy = bubble->createInstance();
    copy->copyFrom (*bubble);
    auto* copied = dynamic_cast<SxBubbleItem*> (copy.get());
    ASSERT_NE (copied, nullptr);
    EXPECT_EQ (copied->text, "Stored words");
    EXPECT_EQ (copied->textColour, bubble->textColour);
    ASSERT_NE (copied->renderedImage, nullptr);
    EXPECT_NE (copied->renderedImage, bubble->renderedImage);
    EXPECT_EQ (inkBounds (*copied->renderedImage, *bubble->renderedImage), juce::Rectangle<int>());
    EXPECT_EQ (copied->getTypeName(), "BubbleItem");
}

TEST_F (BubbleItem, ScreenshotsOfTheBubbleAndItsPanel)
{
    auto bubble = makeBubble ("What a lovely evening!", 330.0f, 220.0f);
    bubble->textColour = makeColourWord (255, 30, 60, 140);
    bubble->renderBubble();
    auto star = makeItem (610.0f, 430.0f, 150.0f, 150.0f, 0.35);
    SxRef<SxImageRgbaBytes> shown = composeItems (*picture, { bubble.get(), star.get() });
    view.setDisplayImage (shown.get());

    struct Owner : SxFunStuffPlacementToolCallback
    {
        void placementChanged (SxFunStuffPlacementTool*, SxFunItem*, const SxPlacement&, const PixelRect&, bool) override {}
        std::vector<SxFunItem*>& getItems (SxFunStuffPlacementTool*) override { return list; }
        void closeRequested (SxFunItem*) override {}
        void selectionChanged (SxFunStuffPlacementTool*, SxFunItem*) override {}
        void resetRequested (SxFunItem*) override {}
        bool shouldRenderWhileDragging() override { return false; }
        void paintOverlay (SxFunStuffPlacementTool*, juce::Graphics&, GenericAppDocument*) override {}
        std::vector<SxFunItem*> list;
    } owner;
    owner.list = { star.get(), bubble.get() };
    bubble->showEditButton = true;
    bubble->isSelected = true;
    SxFunStuffPlacementTool tool ("funStuffTool", {}, {}, {});
    tool.funCallback = &owner;
    view.setTool (&tool);
    tool.setSelected (true);
    host.screenshot ("bubble_item_on_canvas");

    // The edit panel, opened as a click on the selected item opens it.
    bubble->buildEditPanel();
    selectTypeface (*bubble);
    bubble->syncControls();
    bubble->itemClicked (eventAt ({ 330, 220 }, { 330, 220 }, false));
    ASSERT_NE (bubble->callOut, nullptr);
    EXPECT_TRUE (bubble->editPanel->isShowing());
    OptionalUiHost::pump();
    host.screenshot ("bubble_item_edit_panel");
    bubble->callOut->dismissBox();
    // The box deletes itself on the next message-loop turn.
    OptionalUiHost::pump();
    view.setTool (nullptr);
}

TEST_F (BubbleItem, FontMenuEntriesInTheirOwnTypeface)
{
    SxBubbleLookAndFeel look;
    ASSERT_EQ (SxBubbleLookAndFeel::fontNamed (kTypeface).getTypefaceName(), kTypeface);
    EXPECT_EQ (SxBubbleLookAndFeel::fontNamed ("No Such Typeface").getTypefaceName(), juce::Font().getTypefaceName());

    juce::Image menu (juce::Image::ARGB, 260, 5 * 24, true);
    {
        juce::Graphics g (menu);
        look.drawPopupMenuBackground (g, 260, 5 * 24);
        const char* entries[] = { "DejaVu Serif", "DejaVu Sans Mono", "", "DejaVu Sans", "Nimbus Roman" };
        for (int i = 0; i < 5; ++i)
        {
            g.saveState();
            g.setOrigin (0, i * 24);
            look.drawPopupMenuItem (g, { 0, 0, 260, 24 }, entries[i][0] == 0, true, i == 3, i == 0, i == 4, entries[i],
                                    i == 1 ? "Ctrl+M" : "", nullptr, nullptr);
            g.restoreState();
        }
    }
    // The separator row draws its two lines and nothing else.
    EXPECT_NE (menu.getPixelAt (130, 2 * 24 + 12), menu.getPixelAt (130, 2 * 24 + 5));
    juce::ImageComponent shown;
    shown.setImage (menu, juce::RectanglePlacement::doNotResize | juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop);
    shown.setBounds (20, 620, 260, 120);
    host.main.addAndMakeVisible (shown);
    host.screenshot ("bubble_font_menu");
    host.main.removeChildComponent (&shown);
}
