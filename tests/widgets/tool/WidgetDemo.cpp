// A window showing every widget of the toolkit, in its states, written to a PNG:
//
//     widgets_demo <screenshot.png> [--stay]
//
// Runs under a display (xvfb-run -a). With --stay the window stays open until closed.

#include "ChooserDemoStages.h"

#include "widgets/base/ActivityIndicator.h"
#include "widgets/base/SxBorderComponent.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/SxRoundedComponent.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/buttons/SxLabelComboBox.h"
#include "widgets/buttons/SxComboBox.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/buttons/SxToolHoldingComponent.h"
#include "widgets/lookandfeel/SxMainLookAndFeel.h"
#include "widgets/lookandfeel/SxMainWindowLookAndFeel.h"
#include "widgets/panels/SxActivityContainer.h"
#include "widgets/panels/SxCheckbox.h"
#include "widgets/panels/SxCircleTabsComponent.h"
#include "widgets/panels/SxMainMenuButton.h"
#include "widgets/panels/SxPanelComponent.h"
#include "widgets/pictures/WidgetPictures.h"
#include "widgets/sliders/SxSlider.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/callout/SxPopoverComboBox.h"
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/layout/SxSlideInComponent.h"
#include "widgets/scroll/SxScroller.h"
#include "widgets/segments/SegmentController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/segments/SxScrollingSegmentController.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/sliders/SxLabelSliderButton.h"
#include "widgets/sliders/SxLabelTwoSliders.h"
#include "widgets/sliders/SxOffsetControl.h"
#include "widgets/dialogs/SxAlertComponent.h"
#include "widgets/dialogs/SxNamingDialog.h"
#include "widgets/dialogs/SxPreferenceComponent.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/colour/SxColorPickerRows.h"
#include "widgets/lookandfeel/SxSliderLookAndFeel.h"
#include "widgets/sliders/SxColorChipSelectionSlider.h"
#include "widgets/sliders/SxHueSelectionSlider.h"
#include "widgets/sliders/SxLabelRoundSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"
#include "widgets/tabs/SxMainTabController.h"
#include "widgets/tabs/SxTabSegmentButton.h"
#include "widgets/tabs/SxTabSegmentController.h"
#include "widgets/tabs/SxTabTextAnimationComponent.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <X11/Xlib.h>

#include <iostream>

namespace
{
// Shared by the window and DemoContent::paint, so the area around the content and the content
// itself have the same colour.
const juce::Colour background (0xff1c1c1c);

// Draws a 40 by 40 picture in code, so the top bar buttons need no image file. Kind 0 gives a ring
// with a bar through its top edge; any other value gives the rounded box, so there is no invalid
// kind.
juce::Image drawIcon (int kind)
{
    // The last argument clears the pixels, which leaves everything not drawn below transparent.
    juce::Image icon (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (icon);
    g.setColour (juce::Colour (250, 250, 250));
    if (kind == 0)
    {
        g.drawEllipse (8, 8, 24, 24, 3);
        g.fillRect (19, 2, 2, 10);
    }
    else
    {
        g.drawRoundedRectangle (6, 10, 28, 20, 4, 3);
        g.fillRect (12, 16, 16, 3);
    }
    return icon;
}

/** A caption over a control, as the control pages show them. */
SxLabel* caption (const juce::String& text)
{
    // The label comes back with neither bounds nor parent; the caller has to place it.
    auto* label = new SxLabel ("SxLabelSliderLabel", text);
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    return label;
}

/** Every toolkit picture at half its pixel size, named. */
class PictureSheet : public juce::Component
{
public:
    // Flows the pictures left to right in cells and starts a new row when the next cell would
    // cross the right margin. A 100 by 60 picture is drawn 50 by 30 in a cell 70 wide, so x moves
    // from 8 to 88. With the sheet 1140 wide, fourteen such cells fit: the fifteenth would start
    // at 1128 and end beyond 1132.
    void paint (juce::Graphics& g) override
    {
        int count = 0;
        // The table call reports its length through count, which is the bound of the loop below.
        const EmbeddedResource* table = getWidgetPictureTable (count);
        int x = 8, y = 8, rowHeight = 0;
        g.setFont (10.0f);
        for (int i = 0; i < count; ++i)
        {
            const auto image = getWidgetImage (table[i].name);
            // At least one pixel each way: halving a one-pixel side, or the zero size of a null
            // image, would give an empty rectangle. The name below is still drawn in that case.
            const int w = juce::jmax (1, image.getWidth() / 2), h = juce::jmax (1, image.getHeight() / 2);
            // Narrow pictures still get 70 pixels, to leave room for the name underneath.
            const int cellW = juce::jmax (w, 70);
            // The wrap is decided before drawing, while rowHeight still holds the tallest picture
            // of the row being left. The 20 added to it covers the name, which takes 2 to 14
            // pixels below its picture, and a gap of at least 6.
            if (x + cellW > getWidth() - 8)
            {
                x = 8;
                y += rowHeight + 20;
                rowHeight = 0;
            }
            g.drawImage (image, juce::Rectangle<float> ((float) x, (float) y, (float) w, (float) h));
            g.setColour (juce::Colour (160, 160, 160));
            // One line only, squeezed to no less than 0.6 of its width before the text is
            // shortened.
            g.drawFittedText (table[i].name, x, y + h + 2, cellW, 12, juce::Justification::centredLeft, 1, 0.6f);
            x += cellW + 10;
            rowHeight = juce::jmax (rowHeight, h);
        }
    }
};

// Holds the widgets at fixed coordinates and is built in two steps. The constructor builds the
// first rows and the picture sheet; buildSecondRow adds the widgets that look for a main
// component, so it has to wait until the host knows this object. The backing boxes and titles in
// paint repeat the coordinates used by the build methods, so a group can only be moved together
// with its box and title.
class DemoContent : public SxComponent
{
public:
    DemoContent() : SxComponent ("demo")
    {
        // The size is also that of the PNG, since the snapshot covers the local bounds. The height
        // has to reach beyond the last stage added from outside; the chooser stages alone start at
        // y 3300.
        setSize (1180, 4640);
        buildControlColumn();
        buildPanels();
        buildTopBarAndSmallPieces();

        auto* sheet = new PictureSheet();
        // Fills the band between the second row's box, which ends at y 1100, and the dialog
        // stages, which start at y 1620.
        sheet->setBounds (20, 1110, 1140, 470);
        sxAddAndMakeVisible (sheet);
    }

    /** The widgets that need the host: built once the content is the host's main component.
        controlColumn receives the column the slide-in panel covers. */
    void buildSecondRow (juce::Component*& controlColumn)
    {
        // The first three calls run while the host's column is still null, so the host answers
        // with the main component when asked for the control column. Only the last call fills in
        // the column.
        buildLayoutColumnAndSliders();
        buildTabs();
        buildSegments();
        buildPopoverAndSlideIn (controlColumn);
    }

    // Frees the tab pages before the other members. Left to the normal reverse order of
    // destruction, they would go after the popovers, bubbles and tool buttons, which are declared
    // below them.
    ~DemoContent() override
    {
        for (auto& page : pages)
            page.reset();
    }

    // Paints only the backing: the top strip, the boxes behind the two rows of widgets and the
    // titles. The widgets are child components and draw themselves on top.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (background);
        g.setColour (juce::Colour (0xff2a2a2a));
        g.fillRect (0, 0, getWidth(), 44);
        // Backs the control column, whose rows span x 20 to 276.
        g.fillRect (10, 54, 276, 536);
        g.fillRect (10, 600, 1160, 500);   // the second row of widgets
        g.setColour (juce::Colour (160, 160, 160));
        g.setFont (11.0f);
        const char* titles[] = { "Layout column, labelled sliders", "Tabs", "Segments (normal, hover, pressed, disabled)", "Pop-over list, slide-in panel" };
        // Left edges of the four titles, set near the left edges of the groups: the layout column
        // at 14, the tabs at 300, the segments at 580 to 590 and the slide-in column at 880.
        const int xs[] = { 20, 300, 580, 870 };
        for (int i = 0; i < 4; ++i)
            g.drawText (titles[i], xs[i], 604, 280, 14, juce::Justification::centredLeft);
    }

private:
    // Stacks the first column from the top down with y as a running cursor. Full-width rows go
    // through place; buttons that share a row are positioned by hand and y is advanced after them,
    // so a new row has to do one or the other or it will overlap the next.
    void buildControlColumn()
    {
        int y = 64;
        // Adds a row at the cursor and moves the cursor past it. The first caption goes to y 64
        // with height 16 and no gap, so its slider starts at 80; that slider is 24 high with the
        // default gap of 8, so the next caption starts at 112.
        auto place = [&] (juce::Component* c, int height, int gap = 8)
        {
            sxAddAndMakeVisible (c);
            c->setPositioner (nullptr);   // rows placed here, as the layout column places them
            c->setBounds (20, y, 256, height);
            y += height + gap;
        };

        auto* depthCaption = caption ("Crack Strength");
        place (depthCaption, 16, 0);
        auto* slider = new SxSlider ("depthSlider", this);
        // Set without notification, so showing a value does not call the slider's listeners.
        slider->slider->setValue (0.62, juce::dontSendNotification);
        place (slider, 24);

        auto* sizeCaption = caption ("Brush Size");
        place (sizeCaption, 16, 0);
        auto* size = new SxSlider ("brushSizeSlider", this);
        // The range comes before the value because a slider limits its value to the range in
        // force; 48 has to be set within 10 to 200.
        size->slider->setRange (10, 200, 1);
        size->slider->setValue (48, juce::dontSendNotification);
        size->setSliderEnabled (false);
        place (size, 24);

        auto* combo = new SxLabelComboBox ("styleCombo", "Crack Style", nullptr, 0);
        combo->addItem ("Fine craquelure", 1);
        combo->addItem ("Wide cracks", 2);
        combo->comboBox->setSelectedItem (1, false);
        place (combo, 22, 12);

        auto* invert = new SxCheckbox ("invertMask", "Invert mask", nullptr);
        place (invert, 31, 0);
        auto* soft = new SxCheckbox ("softEdges", "Soft edges", nullptr);
        soft->setChecked (true);
        place (soft, 31, 10);

        auto* onTool = new SxImageButton ("paintOn");
        // The normal and hover states share one picture and the pressed state shows the other. The
        // second button below uses the same two pictures the other way round, so the pair reads as
        // on and off.
        onTool->setImages (false, true, true, getWidgetImage ("butn_tool"), 1.0f, {}, getWidgetImage ("butn_tool"), 1.0f, {},
                           getWidgetImage ("butn_tool-down"), 1.0f, {});
        auto* offTool = new SxImageButton ("paintOff");
        offTool->setImages (false, true, true, getWidgetImage ("butn_tool-down"), 1.0f, {}, getWidgetImage ("butn_tool-down"), 1.0f, {},
                            getWidgetImage ("butn_tool"), 1.0f, {});
        // The array takes ownership of both buttons; the holder below is given the plain pointers.
        tools.add (onTool);
        tools.add (offTool);
        auto* holder = new SxToolHoldingComponent ("maskTools", "Mask Brush", onTool, offTool);
        place (holder, 50, 12);

        auto* fill = new SxThreeImageButton ("fillButton", "Fill", false);
        auto* clear = new SxThreeImageButton ("clearButton", "Clear", false);
        // Set directly to show the selected look; no click is simulated.
        clear->selected = true;
        auto* invertButton = new SxThreeImageButton ("invertButton", "Invert", true);
        // Three buttons of 80 with gaps of 8 fill the column's 256: x 20 to 100, 108 to 188 and
        // 196 to 276.
        fill->setBounds (20, y, 80, 27);
        clear->setBounds (108, y, 80, 27);
        invertButton->setBounds (196, y, 80, 27);
        for (auto* b : { fill, clear, invertButton })
            sxAddAndMakeVisible (b);
        // The buttons did not go through place, so the cursor is moved by hand: 27 for the button
        // and 10 for the gap.
        y += 37;

        auto* disabled = new SxThreeImageButton ("disabledButton", "Disabled", true);
        disabled->setEnabled (false);
        disabled->setBounds (20, y, 120, 27);
        sxAddAndMakeVisible (disabled);
        auto* next = new SxRightArrowThreeImageButton ("nextButton", "Next");
        // Two buttons of 120 with a gap of 16 again add up to the column width of 256.
        next->setBounds (156, y, 120, 27);
        sxAddAndMakeVisible (next);
        y += 37;

        // makeColourWord takes alpha first, then red, green and blue, so the first colour here is
        // opaque turquoise.
        auto* selective = new SxRoundRectangleButton ("selectiveMaskButton", "Selective Mask", "Limit the effect",
                                                      6, makeColourWord (255, 81, 196, 212), makeColourWord (255, 255, 255, 255),
                                                      makeColourWord (255, 40, 40, 40), makeColourWord (255, 28, 112, 131));
        place (selective, 28);
        auto* apply = new SxRoundRectangleButton ("applyButton", "Apply to Photo", {}, 14,
                                                  makeColourWord (255, 255, 255, 255), makeColourWord (255, 255, 255, 255),
                                                  makeColourWord (255, 81, 196, 212), makeColourWord (255, 28, 112, 131));
        place (apply, 30);
    }

    void buildPanels()
    {
        // The panels get their bounds, and their title where they have one, before buildChrome is
        // called. Keep that order when adding another; the second panel shows the form without a
        // title.
        auto* panel = new SxPanelComponent (false, false);
        panel->setBounds (310, 64, 330, 200);
        panel->setTitle ("Save Preset");
        panel->buildChrome();
        sxAddAndMakeVisible (panel);

        auto* untitled = new SxPanelComponent (true, true);
        untitled->setBounds (310, 280, 330, 140);
        untitled->buildChrome();
        sxAddAndMakeVisible (untitled);

        auto* dialog = new SxDialogPanelComponent();
        dialog->setBounds (310, 436, 330, 150);
        dialog->setTitle ("Rename Layer");
        dialog->buildChrome();
        sxAddAndMakeVisible (dialog);

        auto* rounded = new SxRoundedComponent ("rounded", 10.0f, true, false, true, true);
        rounded->setBounds (650, 54, 300, 230);
        sxAddAndMakeVisible (rounded);

        auto* topOnly = new SxRoundedComponent ("topOnly", 10.0f, false, true, false, false);
        topOnly->setBounds (680, 300, 240, 90);
        sxAddAndMakeVisible (topOnly);

        auto* busy = new SxActivityContainer();
        // Only the position is set, so the container keeps the size it has from its own
        // constructor.
        busy->setTopLeftPosition (940, 300);
        busy->setTitle ("Painting...");
        busy->startSpinning();
        // Advances the indicator by hand, since no message loop runs while the content is being
        // built.
        for (int i = 0; i < 3; ++i)
            busy->indicator->advance();
        sxAddAndMakeVisible (busy);
    }

    void buildTopBarAndSmallPieces()
    {
        // The three top bar buttons are given a position but no size. Their left edges are 56
        // apart, at 10, 66 and 122, so a button wider than that would run into its neighbour.
        auto* home = new SxMainMenuButton ("homeButton", drawIcon (0), "Home");
        home->setTopLeftPosition (10, 7);
        home->setHighlighted (true);
        sxAddAndMakeVisible (home);
        auto* news = new SxNotifyButton ("newsButton", drawIcon (1), "News");
        news->setTopLeftPosition (66, 7);
        news->setCount (3);
        sxAddAndMakeVisible (news);
        auto* plain = new SxMainMenuButton ("compareButton", drawIcon (0), "Compare");
        plain->setTopLeftPosition (122, 7);
        sxAddAndMakeVisible (plain);

        auto* dots = new SxCircleTabsComponent (5);
        dots->setBounds (500, 10, 160, 24);
        sxAddAndMakeVisible (dots);
        // The tabs are built once the component has its bounds and are there before one of them is
        // selected.
        dots->buildTabs();
        dots->setSelectedTab (2);

        int x = 680;
        const juce::Colour chips[] = { juce::Colour (81, 196, 212), juce::Colour (226, 76, 76), juce::Colour (242, 206, 76), juce::Colours::white };
        // Chips of 24 at a step of 32, so they start at x 680, 712, 744 and 776. The last one is
        // white and is given black where the others are given grey.
        for (int i = 0; i < 4; ++i)
        {
            auto* chip = new SxColorButton ("chip" + juce::String (i), chips[i], i == 3 ? juce::Colours::black : juce::Colours::grey, true);
            chip->setBounds (x, 10, 24, 24);
            sxAddAndMakeVisible (chip);
            x += 32;
        }

        auto* border = new SxBorderComponent (juce::Colour (81, 196, 212));
        border->setBounds (960, 64, 60, 40);
        sxAddAndMakeVisible (border);
        auto* thin = new WhiteTurquoiseBorderComponent();
        thin->setBounds (1030, 64, 60, 40);
        sxAddAndMakeVisible (thin);
        auto* thick = new WhiteTurquoiseThickBorderComponent();
        thick->setBounds (1100, 64, 60, 40);
        sxAddAndMakeVisible (thick);

        auto* swatch = new SxColorComponent();
        swatch->setColour (makeColourWord (255, 81, 196, 212));
        swatch->setBounds (960, 120, 60, 30);
        sxAddAndMakeVisible (swatch);
        auto* plainSwatch = new ColorComponent();
        plainSwatch->colour = juce::Colour (64, 64, 64);
        plainSwatch->setBounds (1030, 120, 60, 30);
        sxAddAndMakeVisible (plainSwatch);
        auto* bar = new ScColorVerticalBar();
        bar->setBounds (1110, 120, 4, 30);
        sxAddAndMakeVisible (bar);
        auto* badge = new SxNotificationCircleComponent();
        // Alpha is zero as well, so the badge is shown with a fully transparent colour.
        badge->setColour (makeColourWord (0, 0, 0, 0));
        badge->setBounds (1125, 116, 36, 36);
        sxAddAndMakeVisible (badge);

        auto* still = new ActivityIndicator();
        still->setIndicatorStyle (1);
        still->setBounds (980, 170, 80, 80);
        sxAddAndMakeVisible (still);
        auto* spinner = new ActivityIndicator();
        spinner->setBounds (1070, 170, 80, 80);
        sxAddAndMakeVisible (spinner);
    }


    //==============================================================================
    void buildLayoutColumnAndSliders()
    {
        // Fills the layout column in three steps: the rows are created, handed over with addRow,
        // and positioned together by layoutNow. Unlike in buildControlColumn no y is worked out
        // here; the order of the addRow calls decides the order on screen.
        auto* column = new SxLayoutComponent (0, 1);
        column->setBounds (14, 622, 270, 470);
        sxAddAndMakeVisible (column);

        auto* depth = new SxLabelSlider ("depthSlider", this, "Crack Strength", false);
        depth->slider->setValue (0.7, juce::dontSendNotification);
        auto* compact = new SxLabelSlider ("compactSlider", this, "Width", true);
        auto* pair = new SxLabelTwoSliders ("pairSlider", this, "Light", "Shadow");
        pair->secondSlider->setValue (0.25, juce::dontSendNotification);
        auto* trio = new SxLabelThreeSliders ("trioSlider", this, "Low", "Mid", "High");
        auto* shift = new SxNegativeToOneLabelSlider ("shiftSlider", this, "Cool", "Warm");
        shift->slider->setValue (-0.4, juce::dontSendNotification);
        auto* rgb = new SxRGBSlider ("filterSlider", this, "", true);
        // This row and the segment row below are given an explicit size before they are added; the
        // other rows keep the size they were built with.
        rgb->setSize (256, 34);
        auto* withButton = new SxLabelSliderButton ("sizeSlider", this, "Size", "Reset");
        auto* blackWhite = new SxBlackAndWhiteButtonSlider ("levelSlider", this, "Paper Level");
        auto* style = new SxLabelSegmentController ("styleSegments", "Crack Style", nullptr, false, true);
        style->setSize (256, 44);
        auto* disabled = new SxLabelSlider ("disabledSlider", this, "Disabled", false);
        disabled->setSliderEnabled (false);

        // The list type is spelled out because the rows have different classes, and a plain braced
        // list has no common type to deduce. The list sets the order on screen, so the disabled
        // slider comes second although it is created last.
        for (juce::Component* row : std::initializer_list<juce::Component*> { depth, disabled, compact, pair, trio, shift, rgb,
                                                                               withButton, blackWhite, style })
            column->addRow (row, false);
        column->layoutNow();
        // The segments are added after the layout pass, so their buttons are built when the row
        // already has its place in the column. The selection comes last, when there are buttons to
        // select.
        style->addSegments ("Fine", 1);
        style->addSegments ("Wide", 1);
        style->addSegments ("Deep", 1);
        style->buildSegments();
        style->setSelectedIndex (1);
    }

    void buildTabs()
    {
        // Builds a tab bar and the area showing its pages, links the two, adds three pages and
        // then has the area create the bar's segments. The bubble further down takes a segment
        // from the bar, so it can only be placed after that.
        auto* bar = new SxTabSegmentController();
        bar->setBounds (300, 640, 260, 40);
        bar->centred = true;
        sxAddAndMakeVisible (bar);
        auto* area = new SxMainTabController();
        area->setBounds (300, 684, 260, 300);
        sxAddAndMakeVisible (area);
        // The bar and the area point at each other, and both links are made before pages are added
        // or a tab is selected.
        bar->mainTabController = area;
        area->segmentController = bar;

        const char* titles[] = { "Adjust", "Brush", "Mask" };
        for (int i = 0; i < 3; ++i)
        {
            auto page = std::make_unique<SxMainTabComponent> (256, 0);
            // The first page is left without pictures, so the bar also shows a tab that has none.
            if (i > 0)
                page->setTabImages (tabIcon (i, false), tabIcon (i, true), tabIcon (i, true));
            page->setName (titles[i]);
            for (int r = 0; r < 3; ++r)
            {
                auto* row = new SxLabelSlider (juce::String (titles[i]) + juce::String (r), this,
                                               juce::String (titles[i]) + " " + juce::String (r + 1), false);
                // Gives the three rows of a page the values 0.2, 0.45 and 0.7, so that they can be
                // told apart.
                row->slider->setValue (0.2 + 0.25 * r, juce::dontSendNotification);
                page->addRow (row, false);
            }
            // The area receives a plain pointer; ownership stays with the demo. The rows are laid
            // out after this, once the page belongs to the area.
            area->addTab (page.get());
            page->layoutNow();
            // Moving the unique_ptr does not move the page itself, so the pointer given to addTab
            // stays valid, also when the vector grows.
            pages.push_back (std::move (page));
        }
        // Comes after the loop so that the segments cover all three pages. Index 1 is the second
        // page, Brush, which is also the segment the bubble is placed over.
        area->buildSegments();
        area->selectTab (1, false);

        // The title bubble of a tab click, held fully shown.
        auto* bubble = new SxTabTextAnimationComponent();
        bubble->setText ("Brush");
        bubble->placeAbove (bar->getSegments()[1], -5);
        bubble->picture->setAlpha (1.0f);
        bubble->picture->setVisible (true);
        // The array owns the bubble and deletes it together with the content.
        bubbles.add (bubble);

        auto* hover = new SxLabel ("tabNote", "Below: a hovered and a pressed tab");
        hover->setBounds (300, 990, 260, 20);
        hover->setColour (juce::Label::textColourId, juce::Colour (160, 160, 160));
        sxAddAndMakeVisible (hover);
        auto* hovered = new SxTabSegmentButton();
        hovered->setImages (false, true, true, tabIcon (1, false), 0.9f, {}, tabIcon (1, false), 1.0f, {}, tabIcon (1, true), 1.0f, {});
        hovered->setBounds (320, 1014, 24, 24);
        sxAddAndMakeVisible (hovered);
        // The state is forced after the button has been added. A juce button works out its state
        // afresh from the mouse when its visibility changes, which would put it back to normal.
        hovered->setState (juce::Button::buttonOver);
        auto* pressed = new SxTabSegmentButton();
        pressed->setImages (false, true, true, tabIcon (2, false), 0.9f, {}, tabIcon (2, false), 1.0f, {}, tabIcon (2, true), 1.0f, {});
        pressed->setBounds (360, 1014, 24, 24);
        sxAddAndMakeVisible (pressed);
        pressed->setState (juce::Button::buttonDown);
    }

    void buildSegments()
    {
        // Stacks the segment bars downwards with y as the cursor. The four plain bars start at
        // 630, 673, 716 and 759, the disabled pair at 797, the scrolling bar at 873 and the crop
        // bar at 919.
        int y = 630;
        // Builds one bar at the cursor, moves the cursor down by the height plus 16 and returns
        // the bar so the caller can set its state. The count has to stay within the four names: a
        // StringArray returns an empty string for an index beyond its end, which would add blank
        // segments.
        auto bar = [&] (int height, int count, const juce::String& name) -> SegmentController*
        {
            auto* segments = new SegmentController (true);
            segments->setName (name);
            segments->setBounds (590, y, 260, height);
            sxAddAndMakeVisible (segments);
            for (int i = 0; i < count; ++i)
                segments->addSegments (juce::StringArray { "Left", "Centre", "Right", "Justify" }[i], 1);
            segments->buildButtons();
            y += height + 16;
            return segments;
        };
        bar (27, 3, "large")->setSelectedIndex (1);
        auto* hovered = bar (27, 3, "hover");
        hovered->getButtons()[2]->setState (juce::Button::buttonOver);   // hovering changes nothing
        auto* pressed = bar (27, 3, "pressed");
        // Index 2 exists because the bar was built with three segments.
        pressed->getButtons()[2]->setState (juce::Button::buttonDown);
        bar (22, 4, "small")->setSelectedIndex (3);

        // Wraps two bars in one parent so that a single call disables both: a juce component
        // counts as disabled when its parent is. The height of 60 holds two bars of 27 with a gap
        // of 6.
        auto* holder = new SxComponent ("disabledBars");
        holder->setBounds (590, y, 260, 60);
        sxAddAndMakeVisible (holder);
        auto* disabledLeft = new SegmentController (true);
        holder->addAndMakeVisible (disabledLeft);
        disabledLeft->setBounds (0, 0, 260, 27);
        disabledLeft->addSegments ("Single", 1);
        disabledLeft->addSegments ("Double", 1);
        disabledLeft->buildButtons();
        auto* disabledRight = new SegmentController (true);
        holder->addAndMakeVisible (disabledRight);
        disabledRight->setBounds (0, 33, 260, 27);
        disabledRight->addSegments ("Custom", 1);
        disabledRight->addSegments ("Square", 1);
        disabledRight->buildButtons();
        disabledRight->setSelectedIndex (1);   // a chosen right segment stays bright
        holder->setEnabled (false);
        disabledHolders.add (holder);
        // The holder's 60 and the usual gap of 16.
        y += 76;

        auto* scrolling = new SxScrollingSegmentController (false);
        scrolling->setBounds (580, y, 280, 30);
        sxAddAndMakeVisible (scrolling);
        for (auto title : { "Free", "Square", "4 x 3", "3 x 2", "16 x 9", "5 x 4", "A4" })
            scrolling->addItem (title);
        // The width has to be set before the buttons are built. Seven segments of 60 make 420,
        // more than the 280 of the control, so this bar has something to scroll.
        scrolling->segmentWidth = 60;
        scrolling->buildButtons();
        scrolling->setSelectedIndex (2);
        // Scrolls by exactly one segment, then passes the visible area to updateArrows so the
        // arrows match the new position.
        scrolling->scroller->setViewPosition (60, 0);
        scrolling->updateArrows (scrolling->scroller->getViewArea());
        y += 46;

        // A direction dial and a combo box with its new look.
        auto* dial = new SxOffsetControl ("directionSlider");
        // The dial goes 46 below the cursor because the crop bar, added further down, takes the 30
        // pixels at the cursor itself.
        dial->setBounds (600, y + 46, 54, 54);
        dial->angleOnly = true;
        // The dial is bound to the member by address, not given a value, which is why the angle is
        // a field and not a local variable. The update call below comes after the binding, so the
        // dial shows that angle.
        dial->setAnglePointer (&dialAngle);
        sxAddAndMakeVisible (dial);
        dial->update();
        auto* dialNote = new SxLabel ("dialNote", "Direction dial, 30 degrees");
        dialNote->setColour (juce::Label::textColourId, juce::Colour (160, 160, 160));
        dialNote->setBounds (664, y + 62, 200, 20);
        sxAddAndMakeVisible (dialNote);

        auto* crop = new SxScrollingSegmentController (true);
        crop->setBounds (580, y, 280, 30);
        sxAddAndMakeVisible (crop);
        // Two segments of 100 fit in the 280 of the control, so this bar shows the case with
        // nothing to scroll.
        crop->segmentWidth = 100;
        crop->addItem ("Custom");
        crop->addItem ("Square");
        crop->buildButtons();
    }

    void buildPopoverAndSlideIn (juce::Component*& controlColumn)
    {
        auto* openButton = new SxThreeImageButton ("openButton", "Open", false);
        // The button is placed and added first because the popover below opens against it.
        openButton->setBounds (990, 626, 100, 27);
        sxAddAndMakeVisible (openButton);

        auto* menu = new SxPopoverComboBox ("openMenu", 180, 170, true);
        menu->addInactiveItem ("Recent", 12.0f, juce::Colour (160, 160, 160));
        menu->addItem ("Open Image", 14.0f, juce::Colours::white);
        menu->addItem ("Open Project", 14.0f, juce::Colours::white);
        menu->addItem ("Browse Styles", 14.0f, juce::Colours::white);
        menu->addImageItem ("Palette", getWidgetImage ("butn_tool"));
        // The list is shown before its rows are touched; the forced hover and pressed states apply
        // to the row buttons of the open list.
        menu->showPopover (openButton);
        menu->getRowButton (1)->setState (juce::Button::buttonOver);    // hovered row
        menu->getRowButton (2)->setState (juce::Button::buttonDown);    // pressed row
        // The array owns the popover and deletes it together with the content.
        popovers.add (menu);

        // The control column a slide-in panel covers, with the panel half way in.
        slideInColumn = new SxComponent ("controlColumn");
        slideInColumn->setBounds (880, 850, 280, 250);
        sxAddAndMakeVisible (slideInColumn);
        // Writes through the reference into the host's column field, so from here on the host
        // returns this component as the control column. It has to happen before the panel below is
        // created, since the panel is given no parent here.
        controlColumn = slideInColumn;
        auto* under = new SxLabelSlider ("underSlider", this, "Under the panel", false);
        slideInColumn->addAndMakeVisible (under);
        under->setBounds (10, 150, 260, 44);
        // The listener is passed by address and is a member of this object, so it exists for as
        // long as the content does.
        auto* panel = new SxSlideInComponent ("slideInPanel", &slideInListener);
        auto* tip = new SxLabel ("tip", "Paint where the effect should act.");
        tip->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        tip->setBounds (10, 10, 240, 40);
        panel->showPanel ("Selective Mask", tip, "Done", false);
        // The panel's timer is run by hand and the other one stopped, so the slide does not depend
        // on a message loop and gives the same picture on each run.
        panel->timerCallback (50);
        panel->stopTimer (51);
        panel->animator.processTickAfter (38);   // half way along the slide (the curve starts fast)
        // False leaves the panel where the animation had brought it; true would move it to its
        // final position and lose the half-way view.
        panel->animator.cancelAllAnimations (false);
    }

    // Kind 1 is a filled ellipse and any other kind a rounded outline. An active icon is
    // turquoise, an inactive one nearly white. The icons are 48 pixels square, twice the 24 of the
    // sample buttons that use them.
    static juce::Image tabIcon (int kind, bool active)
    {
        juce::Image icon (juce::Image::ARGB, 48, 48, true);
        juce::Graphics g (icon);
        g.setColour (active ? juce::Colour (81, 196, 212) : juce::Colour (250, 250, 250));
        if (kind == 1)
            g.fillEllipse (14, 8, 20, 32);
        else
            g.drawRoundedRectangle (10, 10, 28, 28, 6, 4);
        return icon;
    }

    // The panel expects a callback object. Nothing in the demo depends on the panel closing, so
    // the method is empty.
    struct SlideInListener : SxSlideInComponentCallback
    {
        void slideInComponentClosed (SxSlideInComponent*) override {}
    } slideInListener;

public:
    // Null until buildPopoverAndSlideIn has run.
    juce::Component* slideInColumn = nullptr;

private:
    std::vector<std::unique_ptr<SxMainTabComponent>> pages;   // a layer would own them
    juce::OwnedArray<SxTabTextAnimationComponent> bubbles;
    juce::OwnedArray<SxPopoverComboBox> popovers;
    juce::Array<juce::Component*> disabledHolders;
    // Works out as -90 + 30 = -60 degrees, or about -1.047 radians, so straight up is -90 degrees
    // in this measure.
    float dialAngle = -juce::MathConstants<float>::halfPi + juce::MathConstants<float>::pi / 6.0f;   // 30 degrees from up

    juce::OwnedArray<juce::Component> tools;   // the tool buttons outlive their holder row
};

// The host that widgets get their surroundings from. Its main and column pointers are changed
// while the demo is built: each stage puts itself in main, creates its widget and the old value is
// restored afterwards. The pointers own nothing; the content belongs to the window.
class DemoHost : public SxWidgetHost
{
public:
    juce::Component* getMainComponent() override                 { return main; }
    // Entering the modal state returns at once and, with false, does not take the keyboard focus.
    // The flag is kept as the answer to isAlertSoundEnabled until the overlay ends.
    void beginModalOverlay (juce::Component& c, bool flag) override { alert = flag; c.enterModalState (false); }
    // A null component is accepted and only turns the alert sound back on.
    void endModalOverlay (juce::Component* c) override           { if (c != nullptr) c->exitModalState (1); alert = true; }
    bool isAlertSoundEnabled() override                          { return alert; }
    juce::LookAndFeel* getMainWindowLookAndFeel() override       { return &windowLook; }
    // Falls back to the main component until the content has set a column.
    juce::Component* getControlColumn() override                 { return column != nullptr ? column : main; }

    juce::Component* main = nullptr;
    juce::Component* column = nullptr;
    bool alert = true;
    // Used by the window itself as well as returned to widgets, so the window has to drop it
    // before this host is destroyed.
    SxMainWindowLookAndFeel windowLook;
};
/** A bare X server (Xvfb without a window manager) has never heard of the window
    manager's atoms, and the framework reads and writes window properties through
    them without checking; naming them makes them exist. The connection stays open
    for the run: a server resets (forgetting its atoms) when its last client leaves. */
::Display* internWindowManagerAtoms()
{
    ::Display* display = XOpenDisplay (nullptr);
    // Without a display there is nothing to name. The caller gets null and has to check for it
    // before closing the connection.
    if (display == nullptr)
        return nullptr;
    // The False argument asks the server to create an atom that does not exist yet; with True it
    // would only look the name up.
    for (const char* name : { "WM_STATE", "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE",
                              "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                              "_NET_ACTIVE_WINDOW", "_NET_WM_NAME", "_NET_WM_ICON", "_NET_WM_PID", "UTF8_STRING" })
        XInternAtom (display, name, False);
    XFlush (display);
    return display;
}
/** Each dialog and alert places itself at the top of the main component: here each
    gets a stage of its own as its main component, shown once it has settled. */
void buildDialogStages (DemoContent& content, DemoHost& host)
{
    // Shortens makeStage to an area and a caption. Each result is stored in host.main before the
    // dialog is created, because the dialogs are given no parent here and find their place through
    // the host.
    auto stage = [&content] (juce::Rectangle<int> area, const juce::String& caption) { return makeStage (content, area, caption); };
    // Kept so that the real main component can be put back at the end; the pointer in the host is
    // overwritten for each stage.
    juce::Component* const main = host.main;

    host.main = stage ({ 10, 1620, 620, 190 }, "Alert (settled at the top of its window)");
    auto* alert = new SxAlertComponent ("alert", "Saved", "Your painting was saved as Evening.jpg in your Pictures folder.", nullptr);
    // Advances the opening animation by 400 milliseconds and then runs the timer by hand, since no
    // message loop runs between these stages.
    alert->animator.processTickAfter (400);
    alert->timerCallback (1);

    host.main = stage ({ 650, 1620, 420, 160 }, "Naming dialog");
    auto* naming = new SxNamingDialog ("savePreset", nullptr, "Name your preset");
    // False sets the text without telling the box's listeners about a change.
    naming->nameBox->setText ("Evening Light", false);
    naming->animator.processTickAfter (500);

    host.main = stage ({ 10, 1840, 620, 190 }, "Host-mode question on closing");
    auto* quit = new SxPluginAlertComponent ("pluginAlert", "Plugin is active", "Would you like to Quit or Apply?", nullptr);
    quit->animator.processTickAfter (400);
    quit->timerCallback (1);

    host.main = stage ({ 650, 1840, 420, 190 }, "Text dialog");
    auto* text = new SxTextEditSimpleDialog ("signatureText", nullptr, "Anna K.\nSummer 2026", juce::Font (18.0f), true);
    text->animator.processTickAfter (500);

    host.main = stage ({ 10, 2060, 620, 180 }, "Fade message");
    auto* fade = new SxAlertFadeMessage ("fade", "Saved", nullptr, 300, nullptr);
    // The order differs from the alerts above: here the timer callback runs first and the
    // animation is advanced after it.
    fade->timerCallback (1);
    fade->animator.processTickAfter (400);

    // Later stages and the widgets in them rely on the host pointing at the real content again.
    host.main = main;
}

/** The colour words the colour widgets of the demo are bound to. */
struct DemoColours
{
    // Widgets are bound to these fields by address, so the object must stay in place while they
    // are shown. Several widgets share a field: size, for instance, drives the compact chip
    // slider, the two-chip slider, the second half of the dual slider and the glow dial.
    SxColourWord crack = makeColourWord (255, 120, 70, 40), second = makeColourWord (255, 40, 90, 160);
    // Seven entries, because the seven-swatch row is given the whole array; the rows of five and
    // six take the addresses of the first entries.
    SxColourWord palette[7] = { makeColourWord (255, 200, 60, 50), makeColourWord (255, 230, 170, 60), makeColourWord (255, 90, 170, 80),
                                makeColourWord (255, 60, 140, 200), makeColourWord (255, 120, 80, 180), makeColourWord (255, 240, 240, 240),
                                makeColourWord (255, 30, 30, 30) };
    SxColourWord background = makeColourWord (255, 81, 196, 212);
    float opacity = 0.7f, size = 0.35f, hue = 0.3f, hueOff = 0.8f, knob = 0.6f, dialAngle = 0.6f, dialDistance = 1.0f;
};

/** The slider look's further drawing routines, side by side on one track each. */
class ThumbSamples : public juce::Component
{
public:
    // Calls the look's drawing routines directly, one sample for each row of 36 pixels, with a
    // name on the left and a track of 160 on the right. The thumb position is 100 on a track from
    // 0 to 160, a little right of the middle.
    void paint (juce::Graphics& g) override
    {
        auto& look = getSharedSliderLookAndFeel();
        // The drawing routines need a slider to refer to; this one is never added to a component
        // or shown.
        juce::Slider probe (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        probe.setBounds (0, 0, 160, 30);
        g.setColour (juce::Colour (160, 160, 160));
        g.setFont (11.0f);
        const char* names[] = { "small thumb", "large thumb", "dark track" };
        for (int i = 0; i < 3; ++i)
        {
            // Restores the origin after each row. setOrigin is relative to the current origin, so
            // without this the second track would start at x 200 instead of 100.
            juce::Graphics::ScopedSaveState state (g);
            g.drawText (names[i], 0, i * 36, 90, 30, juce::Justification::centredLeft);
            g.setOrigin (100, i * 36);
            // The third row swaps the normal background for the dark track and gets no thumb, so
            // the track is seen on its own.
            if (i == 2)
                look.drawDarkTrack (g, 0, 0, 160, 30, 100.0f, 0.0f, 160.0f, juce::Slider::LinearHorizontal, probe);
            else
                look.drawLinearSliderBackground (g, 0, 0, 160, 30, 100.0f, 0.0f, 160.0f, juce::Slider::LinearHorizontal, probe);
            if (i == 0)
                look.drawSmallThumb (g, 0, 0, 160, 30, 100.0f, 0.0f, 160.0f, juce::Slider::LinearHorizontal, probe);
            if (i == 1)
                look.drawLargeThumb (g, 0, 0, 160, 30, 100.0f, 0.0f, 160.0f, juce::Slider::LinearHorizontal, probe);
        }
    }
};

/** The colour pickers, their rows, the colour-chip, hue and round sliders, an open
    call-out, the full-window "Select Color" panel and the preferences panel. */
void buildColourStages (DemoContent& content, DemoHost& host, DemoColours& colours)
{
    // As with the dialogs, a stage becomes host.main only for widgets that open or place something
    // through the host. The slider and chip rows are added to their stages directly, while the
    // host still points at the real content.
    auto stage = [&content] (juce::Rectangle<int> area, const juce::String& caption) { return makeStage (content, area, caption); };
    const auto column = makeColumn;
    juce::Component* const main = host.main;

    // Colour-chip, hue and round sliders, one per row.
    auto* sliders = stage ({ 10, 2280, 560, 650 }, "Colour-chip sliders (normal, compact), two chips, two sliders, dial rows, hue (enabled, disabled), knob");
    // Cursor for the rows of this stage. Four rows of 44, two of 56, two of 67 and one of 40, each
    // followed by a gap of 6, bring it from 8 to 524.
    int y = 8;
    // Gives the widget a holder of its own first, so that it has a parent of the width and height
    // of a row, and then refreshes it. Value and angle pointers therefore have to be set before
    // row is called.
    auto row = [&] (juce::Component* widget, int height)
    {
        auto* holder = column (sliders, { 10, y, 530, height });
        holder->addAndMakeVisible (widget);
        // Refreshes the widget from the values it is bound to. A widget without that interface
        // gives null here and is left alone.
        if (auto* update = dynamic_cast<SxUpdateComponent*> (widget))
            update->update();
        y += height + 6;
    };
    auto* chip = new SxColorChipSelectionSlider ("shadowColorPicker", main, "Crack Color", &colours.crack, false, false);
    chip->setValuePointer (&colours.opacity);
    row (chip, 44);
    auto* compact = new SxColorChipSelectionSlider ("compactChip", main, "Strength", &colours.second, false, true);
    compact->setValuePointer (&colours.size);
    row (compact, 44);
    auto* two = new SxTwoColorChipSelectionSlider ("twoChips", main, "Light and Shadow", &colours.crack, &colours.second, false);
    two->setValuePointer (&colours.size);
    row (two, 44);
    auto* dual = new SxColorChipDualSelectionSlider ("dualChip", main, "Opacity", "Size", &colours.second, false);
    dual->setValuePointer (&colours.opacity);
    dual->setSecondValuePointer (&colours.size);
    row (dual, 44);
    auto* roundOne = new SxLabelSliderColorPickerRoundSlider ("shadowDial", main, "Shadow", &colours.crack, false);
    // This dial binds both angle and distance, while the glow dial below binds the angle only.
    // Both use the same dialAngle field, so they show the same direction.
    roundOne->offsetControl->setAnglePointer (&colours.dialAngle);
    roundOne->offsetControl->setDistancePointer (&colours.dialDistance);
    roundOne->setValuePointer (&colours.opacity);
    row (roundOne, 56);
    auto* roundTwo = new SxLabelSliderDualColorPickerRoundSlider ("glowDial", main, "Glow", &colours.second, &colours.crack, false);
    roundTwo->offsetControl->setAnglePointer (&colours.dialAngle);
    roundTwo->setValuePointer (&colours.size);
    row (roundTwo, 56);
    auto* hue = new SxHueSelectionSlider ("hue", main, "Hue");
    hue->setValuePointer (&colours.hue);
    row (hue, 67);
    auto* hueOff = new SxHueSelectionSlider ("hueOff", main, "Hue (disabled)");
    hueOff->setValuePointer (&colours.hueOff);
    hueOff->setSliderEnabled (false);
    row (hueOff, 67);
    auto* knob = new SxLabelRoundSlider ("knob", main, "Angle");
    knob->setValuePointer (&colours.knob);
    row (knob, 40);
    auto* thumbs = new ThumbSamples();
    // The rows above leave y at 524, so the samples run from 528 to 634 and stay inside the
    // stage's height of 650.
    thumbs->setBounds (20, y + 4, 270, 106);
    sliders->addAndMakeVisible (thumbs);

    // Chips in their states and the rows built from them.
    auto* chips = stage ({ 590, 2280, 580, 250 }, "Chips: normal, hover, pressed, clear with alpha, disabled; transparent picker; checks; rows");
    // Matches the loop index below: the first five are ordinary chips in different states, the
    // sixth is the transparent picker and the seventh the checks button. A new entry needs its own
    // case in the loop and a higher bound.
    const char* captions[] = { "normal", "hover", "pressed", "alpha 0", "disabled", "transparent", "checks" };
    for (int i = 0; i < 7; ++i)
    {
        juce::Component* c = nullptr;
        if (i < 5)
        {
            auto* p = new SxColorPicker ("chip" + juce::String (i), juce::Colours::white, juce::Colours::white, false);
            p->setColour (colours.palette[i]);
            if (i == 1 || i == 2)
                p->setState (i == 1 ? juce::Button::buttonOver : juce::Button::buttonDown);
            if (i == 3)
            {
                p->setShowAlpha (true);
                // Replaces the palette colour set above with one whose alpha is zero but whose
                // red, green and blue are not, so the chip has a colour and is still clear.
                p->setColour (makeColourWord (0, 200, 60, 50));
            }
            if (i == 4)
                p->setPickerEnabled (false);
            c = p;
        }
        else if (i == 5)
        {
            auto* p = new SxTransparentColorPicker ("clear", juce::Colours::white, juce::Colours::white, false);
            p->setColour (makeColourWord (0, 0, 0, 0));
            c = p;
        }
        else
        {
            c = new SxTransparencyColorButton ("checks");
        }
        // Chips are 80 apart and 44 wide, so the last one runs from 494 to 538 within the stage's
        // 580. The captions are 78 wide and so stop short of the next one.
        c->setBounds (14 + i * 80, 10, 44, 23);
        chips->addAndMakeVisible (c);
        auto* label = new SxLabel ("chipCaption", captions[i]);
        label->setColour (juce::Label::textColourId, juce::Colour (200, 200, 200));
        label->setFont (juce::Font (11.0f));
        label->setBounds (8 + i * 80, 34, 78, 14);
        chips->addAndMakeVisible (label);
    }
    auto* rows = column (chips, { 10, 54, 560, 190 });
    auto* labelPicker = new SxLabelColorPicker ("backgroundColorChip", "Background Color", &colours.background, false, false);
    // The variable is reused for the holders that follow; each earlier holder remains in its
    // parent with its picker.
    auto* holder = column (rows, { 0, 0, 270, 35 });
    holder->addAndMakeVisible (labelPicker);
    auto* tall = new SxLabelColorPicker ("tallChip", "Canvas Color", &colours.crack, true, false);
    holder = column (rows, { 280, 0, 270, 60 });
    holder->addAndMakeVisible (tall);
    auto* five = new SxLabelFiveColorPickers ("five", "Five colours", { &colours.palette[0], &colours.palette[1], &colours.palette[2],
                                                                       &colours.palette[3], &colours.palette[4] }, false);
    holder = column (rows, { 0, 62, 270, 50 });
    holder->addAndMakeVisible (five);
    // Called by hand because these rows do not go through the row helper above, which would
    // refresh them.
    five->update();
    auto* six = new SxLabelSixColorPickers ("six", "Six colours", { &colours.palette[0], &colours.palette[1], &colours.palette[2],
                                                                   &colours.palette[3], &colours.palette[4], &colours.palette[5] }, false);
    holder = column (rows, { 280, 62, 280, 50 });
    holder->addAndMakeVisible (six);
    six->update();
    auto* seven = new SxLabelSevenColorButton ("seven", "Seven swatches", colours.palette);
    holder = column (rows, { 0, 122, 320, 50 });
    holder->addAndMakeVisible (seven);

    // A chip's selector open in its call-out (the canvas eyedropper is on while it is open).
    host.main = stage ({ 590, 2560, 580, 340 }, "Colour picker open in its call-out");
    auto* open = new SxColorPicker ("openChip", juce::Colours::white, juce::Colours::white, false);
    open->setColour (colours.palette[3]);
    open->setBounds (20, 150, 44, 23);
    host.main->addAndMakeVisible (open);
    // Calls the click handler directly, so the selector opens at once, while host.main is still
    // this stage. A click posted as a message would arrive later, when the host points elsewhere.
    open->buttonClicked (open);

    // The full-window form on a narrow main component: the panel covers it, with Done.
    host.main = stage ({ 10, 2960, 320, 280 }, "Full-window picker on a narrow window");
    // The last argument is true here and false for the chip above; it selects the full-window
    // form.
    auto* full = new SxColorPicker ("fullChip", juce::Colours::white, juce::Colours::white, true);
    full->setColour (colours.palette[0]);
    full->setBounds (10, 10, 44, 23);
    host.main->addAndMakeVisible (full);
    full->buttonClicked (full);

    // The preferences panel as the main component shows it.
    host.main = stage ({ 590, 2920, 460, 235 }, "Preferences");
    auto* preferences = new SxPreferenceComponent();
    preferences->setBounds (5, 0, 450, 235);
    host.main->addAndMakeVisible (preferences);

    // The chooser stages built next are given this field by reference and start from the real
    // content.
    host.main = main;
}
} // namespace

// Sets up the scratch folder and the toolkit, builds the window with its stages, writes the PNG
// and takes everything down in reverse order. Returns 0 on success, 1 when the picture could not
// be written and 2 when no file name was given.
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: widgets_demo <screenshot.png> [--stay]\n";
        return 2;
    }
    // Only the second argument is looked at, and it has to match exactly.
    const bool stay = argc > 2 && juce::String (argv[2]) == "--stay";

    ::Display* atomKeeper = internWindowManagerAtoms();

    // The demo's palettes, colour history and image store live in a scratch folder.
    const juce::File scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                   .getNonexistentChildFile ("widgets_demo_appdata", "");
    scratch.createDirectory();
    // Must come before the pictures are installed, because they go into the application-data
    // folder named here. The final 1 replaces a value already set by the user, so the demo does
    // not write to their folder.
    setenv ("VELMORIA_APPDATA_DIR", scratch.getFullPathName().toRawUTF8(), 1);

    // Declared outside the block so that a failed write still passes through the clean-up below
    // before the code is returned.
    int result = 0;
    {
        // Declared first in the block and therefore destroyed last, after the window, the looks
        // and the pictures, which depend on the framework running.
        juce::ScopedJuceInitialiser_GUI gui;
        const auto chooserPictures = installChooserDemoPictures();
        // Comes before the content is created, whose constructor already asks for pictures by
        // name.
        registerWidgetPictures();
        SxMainLookAndFeel mainLook;
        // The default look is held as a plain pointer, so it is cleared again below before
        // mainLook goes out of scope.
        juce::LookAndFeel::setDefaultLookAndFeel (&mainLook);

        DemoHost host;
        setWidgetHost (&host);
        {
            juce::DocumentWindow window ("Widget toolkit", background, juce::DocumentWindow::allButtons);
            window.setLookAndFeel (&host.windowLook);
            auto* content = new DemoContent();
            // The host has to know the content before buildSecondRow runs, since the widgets made
            // there ask for the main component.
            host.main = content;
            // The window takes ownership of the content and, with true, sizes itself to fit it.
            window.setContentOwned (content, true);
            window.setUsingNativeTitleBar (false);
            window.setVisible (true);
            content->buildSecondRow (host.column);
            buildDialogStages (*content, host);
            // Lives to the end of this block, so the bound widgets can still read it during the
            // snapshot and while the window stays open.
            DemoColours colours;
            buildColourStages (*content, host, colours);
            // The host's two pointers are passed as references, so the stages can replace them
            // while they build. The start at 3300 is below the lowest colour stage, which ends at
            // 3240.
            buildChooserStages ({ *content, host.main, host.column, 3300 });
            // Lets messages and timers queued during building run for 400 milliseconds before the
            // picture is taken.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (400);

            // Renders the component itself and not the screen, so the parts of the tall content
            // beyond the display's edge are in the picture too.
            const auto shot = content->createComponentSnapshot (content->getLocalBounds());
            // A relative name is taken from the working directory; an absolute path is used as it
            // is.
            const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
            // The output stream continues at the end of an existing file, so an older picture has
            // to go first or its bytes would stay in front of the new ones.
            out.deleteFile();
            juce::FileOutputStream stream (out);
            // Writing is tried only if the file could be opened; either failure gives the same
            // message and exit code.
            if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (shot, stream))
            {
                std::cerr << "could not write " << argv[1] << "\n";
                result = 1;
            }

            while (stay && window.isShowing())
                juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            // The window's look belongs to the host and the content dies with the window at the
            // end of this block, so both pointers are dropped first.
            window.setLookAndFeel (nullptr);
            host.main = nullptr;
        }
        // Both objects are locals of the enclosing block; the global pointers to them are cleared
        // before they are destroyed.
        setWidgetHost (nullptr);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    // Done after the framework has shut down, when the installed pictures have been released.
    scratch.deleteRecursively();
    // The connection is closed last, after the framework's own use of the display has ended. It is
    // null when no display could be opened.
    if (atomKeeper != nullptr)
        XCloseDisplay (atomKeeper);
    return result;
}
