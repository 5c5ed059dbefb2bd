// The source column: its fixed layout before and after a resize, the information
// button reaching the UI callback (and nothing else doing so), and the picture
// chooser reporting to whoever registers with it.

#include "OptionalUiHost.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "optional/ui/source/SelectSourceWizardUI.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/imagelist/SxCustomImageComponent.h"
#include "widgets/scroll/SxScroller.h"

namespace
{
    // Keeps the two callback routes in separate lists, in order of arrival, so a test can tell a
    // change from an event and check which component was passed.
    struct UiRecorder : SxUIComponentCallback
    {
        void uiComponentChanged (juce::Component* c) override { changed.push_back (c); }
        void uiComponentEvent (juce::Component* c) override   { events.push_back (c); }
        std::vector<juce::Component*> changed, events;
    };

    struct PictureRecorder : SxCustomImageComponentCallback
    {
        bool wantsImage() override { return true; }
        void customImageChanged (SxImageRgbaBytes* picture, juce::String path) override
        {
            ++reports;
            // A null picture is stored as -1, which differs from both the starting 0 and a real
            // width, so a failed check shows whether no report came or one without a picture.
            width = picture != nullptr ? picture->width : -1;
            lastPath = path;
        }
        int reports = 0, width = 0;
        juce::String lastPath;
    };

    class SourceColumn : public ::testing::Test
    {
    protected:
        OptionalUiHost host;
        std::unique_ptr<SelectSourceWizardUI> column = std::make_unique<SelectSourceWizardUI>();
        UiRecorder recorder;

        void SetUp() override
        {
            column->uiCallback = &recorder;
            host.main.addAndMakeVisible (column.get());
            // Moves the column without sizing it, so the 253 x 456 checked in the first test is
            // not a size set by the fixture.
            column->setTopLeftPosition (40, 60);
        }
    };
}

TEST_F (SourceColumn, ChildrenTakeTheirFixedPlaces)
{
    EXPECT_EQ (column->getBounds(), juce::Rectangle<int> (40, 60, 253, 456));
    // Bounds are relative to the parent: the last three are measured inside the scrolled
    // insideComponent, not from the column's corner.
    struct Case { const char* id; juce::Component* c; juce::Rectangle<int> bounds; };
    const Case cases[] = {
        { "mainTab", column->mainTab, { 0, 0, 253, 456 } },
        { "sxScroller", column->scroller, { 0, 0, 253, 456 } },
        { "infoButton", column->infoButton, { 198, 11, 24, 24 } },
        { "sxImageComponent", column->imageChooser, { 170, 18, 60, 60 } },
        { "CustomImageLabel", column->imageLabel, { 12, 35, 150, 24 } },
    };
    const auto check = [&cases]
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.id);
            // A failed ASSERT returns from the lambda, not from the test: the remaining cases are
            // skipped, but the checks after check() still run.
            ASSERT_NE (c.c, nullptr);
            EXPECT_EQ (c.c->getBounds(), c.bounds);
            EXPECT_TRUE (c.c->isVisible());
        }
    };
    check();
    // The scrolled column is 243 x 268 (the scroller keeps it at its own left edge).
    EXPECT_EQ (column->insideComponent->getWidth(), 243);
    // At 268 the content is shorter than the 456 high view, so nothing needs scrolling yet; the
    // two scroll bar checks below are about which bars are allowed, not about bars in use.
    EXPECT_EQ (column->insideComponent->getHeight(), 268);
    EXPECT_EQ (column->scroller->getViewedComponent(), column->insideComponent);
    EXPECT_TRUE (column->scroller->isVerticalScrollBarShown());
    EXPECT_FALSE (column->scroller->isHorizontalScrollBarShown());
    EXPECT_EQ (column->scroller->getScrollBarThickness(), 8);
    // The element type is spelled out because the pointers have different classes, and a plain
    // braced list could not deduce one common type.
    for (juce::Component* c : std::vector<juce::Component*> { column->infoButton, column->imageChooser, column->imageLabel })
        EXPECT_EQ (c->getParentComponent(), column->insideComponent);
    EXPECT_EQ (column->imageLabel->getText(), "Load Image");
    EXPECT_EQ (column->imageLabel->getFont().getHeight(), 15.0f);
    EXPECT_FALSE (column->imageLabel->isEditable());
    EXPECT_EQ (column->imageLabel->findColour (juce::Label::textColourId), juce::Colours::white);

    // A resize keeps the fixed places; the main tab and scroller take the new height.
    column->setSize (253, 300);
    EXPECT_EQ (column->mainTab->getBounds(), juce::Rectangle<int> (0, 0, 253, 300));
    EXPECT_EQ (column->scroller->getBounds(), juce::Rectangle<int> (0, 0, 253, 300));
    EXPECT_EQ (column->infoButton->getBounds(), juce::Rectangle<int> (198, 11, 24, 24));
    EXPECT_TRUE (getRelativeBoundsExpression (*column->infoButton).isNotEmpty());   // text kept, positioner gone
    // Resizing the window must not reach the column: the main tab stays at the 300 set above. The
    // window and the column then get their full sizes back, so the screenshot shows the normal
    // layout.
    host.main.setSize (1100, 760);
    EXPECT_EQ (column->mainTab->getBounds(), juce::Rectangle<int> (0, 0, 253, 300));
    host.main.setSize (1200, 800);
    column->setSize (253, 456);

    host.screenshot ("select_source_wizard_ui");
}

TEST_F (SourceColumn, OnlyTheInformationButtonReachesTheCallback)
{
    column->infoButton->triggerClick();
    // triggerClick posts the click as a message instead of calling the listeners directly, so the
    // callback is heard once the queue has been pumped.
    OptionalUiHost::pump();
    ASSERT_EQ (recorder.changed.size(), 1u);
    EXPECT_EQ (recorder.changed[0], column->infoButton);

    // Another button reporting to the column is ignored.
    juce::TextButton other ("otherButton");
    column->buttonClicked (&other);
    EXPECT_EQ (recorder.changed.size(), 1u);
    EXPECT_TRUE (recorder.events.empty());

    // Without a callback the click goes nowhere (and does not fail).
    column->uiCallback = nullptr;
    column->infoButton->triggerClick();
    OptionalUiHost::pump();
    EXPECT_EQ (recorder.changed.size(), 1u);
}

TEST_F (SourceColumn, TheChoosersPicturesGoToItsOwnListeners)
{
    const juce::File file = host.folder.getChildFile ("chosen.png");
    juce::Image picture (juce::Image::ARGB, 90, 60, true);
    // The temporary Graphics ends with this statement, so the drawing is complete before the
    // picture is saved.
    juce::Graphics (picture).fillAll (juce::Colours::orange);
    ASSERT_TRUE (savePngFile (picture, file));

    PictureRecorder pictures;
    column->imageChooser->callbacks.push_back (&pictures);
    column->imageChooser->loadImageFile (file.getFullPathName(), true);
    OptionalUiHost::pump();
    EXPECT_EQ (pictures.reports, 1);
    // The picture is reported at its own width of 90, not scaled to the chooser's 60 x 60.
    EXPECT_EQ (pictures.width, 90);
    EXPECT_EQ (pictures.lastPath, file.getFullPathName());
    EXPECT_TRUE (column->imageChooser->hasPicture);
    EXPECT_TRUE (recorder.changed.empty());   // the column's callback hears nothing of it
    host.screenshot ("select_source_wizard_ui_with_picture");
}
