/*
 * Checks a tab bar, the page area beneath it and the pages shown there, first as a linked set and
 * then piece by piece. The fixture points bar and area at one another and at a layer, and addPages
 * fills the area and builds the buttons, so a click on the bar travels to the area, on to the
 * page's callback and into the layer's stored index. Pages stay owned by the tests, while buttons
 * belong to the bar. The later tests cover a page's rows and names, and the title bubble, whose
 * picture lies on the main component and has to go when its bubble or bar does.
 */
#include "WidgetTestSupport.h"

#include "layers/Layer.h"
#include "widgets/base/SxLabel.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/sliders/SxSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"
#include "widgets/tabs/SxMainTabController.h"
#include "widgets/tabs/SxTabSegmentButton.h"
#include "widgets/tabs/SxTabSegmentController.h"
#include "widgets/tabs/SxTabTextAnimationComponent.h"

#include <memory>

namespace
{
// The JUCE call fills both flags, but the result is only whether the component itself takes
// clicks; the setting for its children is ignored.
bool takesClicks (juce::Component& c)
{
    bool self = false, children = false;
    c.getInterceptsMouseClicks (self, children);
    return self;
}

// The Graphics is a temporary that ends with its statement, so drawing is finished before the
// image is returned.
juce::Image square (int size, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics (image).fillAll (colour);
    return image;
}

// Keeps the selected pages in order of arrival as plain pointers and owns none of them.
struct PageListener : SxMainTabComponentCallback
{
    void mainTabSelected (SxMainTabComponent* page) override { pages.push_back (page); }
    std::vector<SxMainTabComponent*> pages;
};

/** The main component's tab area: a bar and a page area, linked, with a layer. */
class TabsTest : public ::testing::Test
{
protected:
    // The width of 256 puts the bar's centre at x = 128, which the layout and pixel checks below
    // count on.
    TabsTest()
    {
        host.main.addAndMakeVisible (bar);
        host.main.addAndMakeVisible (area);
        bar.setBounds (0, 10, 256, 40);
        area.setBounds (0, 50, 256, 500);
        bar.mainTabController = &area;
        area.segmentController = &bar;
        area.currentLayer = &layer;
    }

    // Runs before the members are destroyed. Those go in reverse order, pages first, so clearing
    // here detaches the pages while bar, area and pages are all still alive.
    ~TabsTest() override
    {
        area.clearTabs();
    }

    // The area gets a plain pointer and the vector keeps ownership; moving the unique_ptr leaves
    // the page's address unchanged. The buttons are built once, after the last page is added.
    void addPages (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            auto page = std::make_unique<SxMainTabComponent> (256, 1);
            page->setTabImages (square (48, juce::Colours::grey), square (48, juce::Colours::white), square (48, juce::Colours::cyan));
            page->setName ("Page " + juce::String (i));
            page->callback = &listener;
            area.addTab (page.get());
            pages.push_back (std::move (page));
        }
        area.buildSegments();
    }

    FakeWidgetHost host;
    SxTabSegmentController bar;
    SxMainTabController area;
    Layer layer;
    PageListener listener;
    std::vector<std::unique_ptr<SxMainTabComponent>> pages;   // the layer's pages
};
} // namespace

TEST_F (TabsTest, ThreePagesLayTheirButtonsOutFromTheSpacing)
{
    addPages (3);
    ASSERT_NE (bar.container, nullptr);
    // Three 24 pixel buttons with 14 of spacing each give 72 + 42 = 114, so half of it, 57, is
    // taken from the centre to find the left edge at 71.
    EXPECT_EQ (bar.container->getWidth(), 3 * 24 + 3 * 14);
    EXPECT_EQ (bar.container->getX(), 128 - 57);
    EXPECT_TRUE (bar.container->isVisible());

    // Half a spacing, 7, comes first, then steps of 24 + 14 = 38. The last button ends at 107,
    // which leaves 7 on the right of 114. The top is (40 - 24) / 2 = 8.
    const int xs[] = { 7, 45, 83 };
    for (int i = 0; i < 3; ++i)
    {
        auto* button = bar.getSegments()[(size_t) i];
        EXPECT_EQ (button->getName(), juce::String (i));
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (xs[i], 8, 24, 24));
        EXPECT_EQ (button->labelText, "Page " + juce::String (i));
    }

    // Building chose the first page without remembering it in the layer.
    EXPECT_EQ (area.selectedIndex, 0);
    EXPECT_EQ (pages[0]->getAlpha(), 1.0f);
    EXPECT_EQ (pages[1]->getAlpha(), 0.0f);
    EXPECT_EQ (layer.storedTabIndex, -1);
    EXPECT_FALSE (takesClicks (*bar.getSegments()[0]));
}

TEST_F (TabsTest, OnePageShowsNeitherBarNorMarker)
{
    // A strong colour makes a marker visible if one is drawn; the pixel read below is the middle
    // of the 256 by 40 bar.
    bar.markerColour = juce::Colours::red;
    addPages (1);
    EXPECT_FALSE (bar.container->isVisible());
    EXPECT_EQ (pages[0]->getAlpha(), 1.0f);
    const auto image = paintToImage (bar);
    EXPECT_EQ (image.getPixelAt (128, 20).getAlpha(), 0);

    // The counterpart with two buttons and no page area, which shows that the marker does get
    // drawn once there is a choice.
    SxTabSegmentController two;
    two.setBounds (0, 0, 256, 40);
    two.markerColour = juce::Colours::red;
    two.addSegment (new SxTabSegmentButton());
    two.addSegment (new SxTabSegmentButton());
    for (auto* b : two.getSegments())
    {
        // No page supplies these buttons, so picture and size are set by hand before building.
        b->selectedImage = square (48, juce::Colours::cyan);
        b->setSize (24, 24);
    }
    two.buildSegments();
    const auto marked = paintToImage (two);
    // By the spacing above, the container is 76 wide and starts at 90, and its first button starts
    // at 97. Column 91 is therefore beside the button's picture, and red there can only come from
    // the marker.
    EXPECT_EQ (marked.getPixelAt (two.container->getX() + 1, 2), juce::Colours::red);   // behind the first button
}

TEST_F (TabsTest, ClickingASegmentSelectsThePageAndRemembersIt)
{
    addPages (3);
    // Building has already selected page 0, so earlier reports are dropped and the count below
    // covers just the click.
    listener.pages.clear();

    bar.buttonClicked (bar.getSegments()[2]);
    EXPECT_EQ (area.selectedIndex, 2);
    EXPECT_EQ (pages[2]->getAlpha(), 1.0f);
    EXPECT_EQ (pages[0]->getAlpha(), 0.0f);
    EXPECT_EQ (layer.storedTabIndex, 2);
    ASSERT_EQ (listener.pages.size(), 1u);
    EXPECT_EQ (listener.pages[0], pages[2].get());
    EXPECT_TRUE (takesClicks (*bar.getSegments()[0]));
    EXPECT_FALSE (takesClicks (*bar.getSegments()[2]));

    // Selecting without remembering leaves the layer's index alone; the selected page does nothing.
    area.selectTab (1, false);
    EXPECT_EQ (layer.storedTabIndex, 2);
    EXPECT_EQ (bar.selectedSegment, bar.getSegments()[1]);
    // Page 1 is already showing, so even a request to remember it changes nothing and the layer
    // keeps 2.
    area.selectTab (1, true);
    EXPECT_EQ (layer.storedTabIndex, 2);

    area.selectTabComponent (pages[0].get());
    EXPECT_EQ (layer.storedTabIndex, 0);
    // This page was not added to the area, so selecting it has to leave page 0 selected.
    SxMainTabComponent stranger (256, 1);
    area.selectTabComponent (&stranger);
    EXPECT_EQ (area.selectedIndex, 0);

    bar.selectSegment (7, true, true);   // past the count
    EXPECT_EQ (area.selectedIndex, 0);
    pumpMessages();
}

TEST_F (TabsTest, ClearingDetachesThePagesAndDeletesTheButtons)
{
    addPages (2);
    // A SafePointer turns null when its component is deleted, so the check does not touch freed
    // memory.
    juce::Component::SafePointer<juce::Component> button (bar.getSegments()[0]);
    area.clearTabs();
    EXPECT_EQ (button.getComponent(), nullptr);
    EXPECT_EQ (bar.container, nullptr);
    EXPECT_EQ (area.getNumChildComponents(), 0);
    EXPECT_EQ (pages[0]->getParentComponent(), nullptr);   // still the layer's
    // -1 stands for no selection, as when no page is left.
    EXPECT_EQ (area.selectedIndex, -1);
}

TEST (SxMainTabComponent, NamingAndRows)
{
    SxMainTabComponent page (256, 1);
    EXPECT_FALSE (page.fullWidth);   // a page is always inset
    EXPECT_EQ (page.tabButton->getName(), "SxHomeTabButton");
    EXPECT_EQ (page.tabButton->getWidth(), 24);
    // One call sets both the page's title and the label text of its tab button.
    page.setName ("Adjust");
    EXPECT_EQ (page.title, "Adjust");
    EXPECT_EQ (page.tabButton->labelText, "Adjust");

    // findSlider needs the right type as well as the name: "a" is a row too, but a plain
    // component, so asking for it gives null.
    auto* slider = new SxSlider ("depth", nullptr);
    auto* a = new SxComponent ("a");
    page.appendRow (a);
    page.appendRow (slider);
    EXPECT_EQ (page.findSlider ("depth"), slider);
    EXPECT_EQ (page.findSlider ("a"), nullptr);
    EXPECT_EQ (page.updateList.size(), 2u);

    // A triple adds three entries to the update list, 2 + 3 = 5, but a single row to the
    // controller, 2 + 1 = 3.
    page.addRowTriple (new SxComponent ("x"), new SxComponent ("y"), new SxComponent ("z"), false);
    EXPECT_EQ (page.updateList.size(), 5u);
    EXPECT_EQ (page.controller->getRows().size(), 3u);

    page.setupRows (5, 3);
    EXPECT_TRUE (page.updateList.empty());
    EXPECT_EQ (page.controller->topMargin, 3);
}

//==============================================================================
TEST (SxTabTextAnimationComponent, SitsAboveItsTabInsideTheWindow)
{
    FakeWidgetHost host;
    juce::Component button;
    host.main.addAndMakeVisible (button);
    // One button in mid-window, one at the right edge and one at the left. In a window 800 wide
    // the bubble is centred on the first, pushed back to 800 - w for the second and held at 0 for
    // the third.
    for (int buttonX : { 400, 790, 0 })
    {
        button.setBounds (buttonX, 100, 10, 24);
        auto bubble = std::make_unique<SxTabTextAnimationComponent>();
        bubble->setText ("Adjust");
        bubble->placeAbove (&button, -5);
        const int w = bubble->label->getTextWidth() + 30;
        EXPECT_EQ (bubble->picture->getWidth(), w);
        EXPECT_EQ (bubble->picture->getY(), 100 - 5 - 20 - 4);
        const int centred = buttonX + 5 - w / 2;
        const int expected = juce::jmax (0, juce::jmin (centred, 800 - w));
        EXPECT_EQ (bubble->picture->getX(), expected) << buttonX;
        EXPECT_EQ (bubble->picture->getParentComponent(), &host.main);
    }
}

TEST (SxTabTextAnimationComponent, FadesInWaitsFadesOutAndEnds)
{
    FakeWidgetHost host;
    // Both are watched through SafePointers because the test deletes the bubble by hand and then
    // asks whether the picture went too.
    juce::Component::SafePointer<SxTabTextAnimationComponent> bubble (new SxTabTextAnimationComponent());
    juce::Component::SafePointer<SxImageComponent> picture (bubble->picture.getComponent());
    bubble->setText ("Adjust");
    // Half-way alpha set beforehand tells a fade that starts from the present value from one that
    // restarts at 0.
    picture->setAlpha (0.5f);
    bubble->showMessage (300);
    EXPECT_TRUE (picture->isVisible());
    EXPECT_NEAR (picture->getAlpha(), 0.5f, 0.01f);   // fades from where it is
    EXPECT_TRUE (bubble->animator.isAnimating (picture));
    EXPECT_EQ (bubble->getTimerInterval (101), 1300);

    // Calling the timer callbacks directly steps through the phases without waiting for the clock.
    bubble->timerCallback (101);
    EXPECT_TRUE (bubble->hiding);
    EXPECT_FALSE (picture->isVisible());
    EXPECT_EQ (bubble->getTimerInterval (103), 350);

    bubble->timerCallback (103);
    pumpMessages();
    ASSERT_NE (bubble.getComponent(), nullptr);   // its owner ends it
    EXPECT_FALSE (bubble->hiding);
    EXPECT_FALSE (picture->isVisible());
    EXPECT_FALSE (bubble->isTimerRunning (101) || bubble->isTimerRunning (103));

    // The picture is the bubble's: it leaves the main component with the bubble.
    delete bubble.getComponent();
    EXPECT_EQ (picture.getComponent(), nullptr);
    EXPECT_EQ (host.main.getNumChildComponents(), 0);
}

TEST (SxTabSegmentController, TitleBubblesAreTheBarsAndLeaveNothingInTheWindow)
{
    // Every click shows the page's title in a bubble whose picture lies on the main
    // component. A click replaces the bubble before it, and the bar's end takes the
    // last one with it: no picture stays behind in the window, however many tabs
    // were clicked, and none is left to the clock (a program may end before it).
    FakeWidgetHost host;
    // Area and pages are declared outside the inner block so that they outlive the bar, whose end
    // is what is tested.
    SxMainTabController area;
    std::vector<std::unique_ptr<SxMainTabComponent>> pages;
    const auto picturesInWindow = [&host]
    {
        std::vector<SxImageComponent*> pictures;
        for (auto* child : host.main.getChildren())
            if (auto* picture = dynamic_cast<SxImageComponent*> (child))
                pictures.push_back (picture);
        return pictures;
    };
    {
        SxTabSegmentController bar;
        host.main.addAndMakeVisible (bar);
        bar.setBounds (0, 10, 256, 40);
        bar.mainTabController = &area;
        area.segmentController = &bar;
        for (int i = 0; i < 3; ++i)
        {
            auto page = std::make_unique<SxMainTabComponent> (256, 1);
            page->setTabImages (square (48, juce::Colours::grey), square (48, juce::Colours::white), square (48, juce::Colours::cyan));
            page->setName ("Page " + juce::String (i));
            area.addTab (page.get());
            pages.push_back (std::move (page));
        }
        area.buildSegments();

        // Building selected page 0, so every click here changes the selection and shows a title.
        // The last one is page 0, hence "Page 0" below.
        for (int index : { 2, 1, 2, 0 })
            bar.buttonClicked (bar.getSegments()[(size_t) index]);
        const auto shown = picturesInWindow();
        ASSERT_EQ (shown.size(), 1u);
        EXPECT_TRUE (shown[0]->isVisible());
        auto* title = shown[0]->getNumChildComponents() > 0 ? dynamic_cast<juce::Label*> (shown[0]->getChildComponent (0)) : nullptr;
        ASSERT_NE (title, nullptr);
        EXPECT_EQ (title->getText(), "Page 0");

        // The area outlives the bar, so its tabs are cleared while the bar exists and the link is
        // then cut, or it would be left pointing at a dead bar.
        area.clearTabs();
        area.segmentController = nullptr;
    }
    pumpMessages();
    EXPECT_TRUE (picturesInWindow().empty());
    EXPECT_EQ (host.main.getNumChildComponents(), 0);
}
