// The document-size read-out: its text and its place at the bar's right end, the
// pop-over the delegate may refuse, the size fields' four-character filter, and
// "Apply" handing the typed size to the delegate as typed.

#include "OptionalUiHost.h"

#include "optional/ui/addons/DocumentSizeAddon.h"

#include "widgets/base/SxComponent.h"
#include "widgets/base/SxLabel.h"
#include "widgets/callout/SxCallOutBox.h"

namespace
{
    // Answers canEditDocumentSize from the editable flag and keeps each reported size in order, so
    // a test can check how often the add-on called back as well as with what values.
    struct SizeDelegate : public DocumentSizeAddonDelegate
    {
        void documentSizeChosen (DocumentSizeAddon*, const StrokePoint& size) override { chosen.push_back (size); }
        bool canEditDocumentSize (DocumentSizeAddon*) override                         { return editable; }
        bool editable = true;
        std::vector<StrokePoint> chosen;
    };

    class DocumentSize : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            host.main.addAndMakeVisible (bar);
            // The bar gets its width before buildReadOut runs, because the read-out is placed from
            // the bar's right edge: 1200 - 20 = 1180.
            bar.setBounds (0, 0, 1200, 30);
            addon = std::make_unique<DocumentSizeAddon> (&delegate);
            addon->buildReadOut (bar);
        }

        OptionalUiHost host;
        juce::Component bar;
        // Declared before the add-on and so destroyed after it, which keeps the pointer handed to
        // the add-on valid for the add-on's whole life.
        SizeDelegate delegate;
        std::unique_ptr<DocumentSizeAddon> addon;
    };
}

TEST_F (DocumentSize, TheReadOutSitsTwentyPixelsFromTheBarsRightEdgeAsWideAsItsText)
{
    ASSERT_NE (addon->container, nullptr);
    EXPECT_EQ (addon->container->getName(), "DocumentSizeAddonContainer");
    EXPECT_EQ (addon->sizeLabel->getText(), "Doc Size: 0 x 0");
    EXPECT_EQ (addon->container->getRight(), 1200 - 20);

    addon->setDocumentSize ({ 1920.0f, 1080.0f, 1.0f, 0.0f, 0.0f, 0.0f });
    EXPECT_EQ (addon->sizeLabel->getText(), "Doc Size: 1920 x 1080");
    EXPECT_EQ (addon->container->getRight(), 1200 - 20);
    // The width is derived from the label's own measurement plus 19 pixels, so the check holds
    // whatever the font makes of the text.
    EXPECT_EQ (addon->container->getWidth(), addon->sizeLabel->getTextWidth() + 5 + 14);
    const int shortLeft = addon->container->getX();
    EXPECT_EQ (bar.getNumChildComponents(), 1);   // rebuilt, not added again

    // A fraction appears only where there is one: 1920.5 keeps its digit, 10000 gets no decimals.
    // The text is longer and the right edge is fixed, so the left edge has to move left of
    // shortLeft.
    addon->setDocumentSize ({ 1920.5f, 10000.0f, 1.0f, 0.0f, 0.0f, 0.0f });
    EXPECT_EQ (addon->sizeLabel->getText(), "Doc Size: 1920.5 x 10000");
    EXPECT_LT (addon->container->getX(), shortLeft);
    EXPECT_EQ (addon->container->getRight(), 1200 - 20);
    host.screenshot ("DocumentSizeAddon");
}

TEST_F (DocumentSize, ThePopoverOpensOnlyWhenTheDelegateAllowsAndApplyReportsTheTypedSize)
{
    delegate.editable = false;
    addon->mouseUp (OptionalUiHost::mouseAt (*addon->sizeLabel, { 5.0f, 5.0f }));
    EXPECT_EQ (addon->getCallOut(), nullptr);

    delegate.editable = true;
    // Set before the click, since the fields are expected to open with the current size, written
    // as whole numbers.
    addon->setDocumentSize ({ 640.0f, 480.0f, 1.0f, 0.0f, 0.0f, 0.0f });
    addon->mouseUp (OptionalUiHost::mouseAt (*addon->sizeLabel, { 5.0f, 5.0f }));
    ASSERT_NE (addon->getCallOut(), nullptr);
    EXPECT_EQ (addon->widthEditor->getText(), "640");
    EXPECT_EQ (addon->heightEditor->getText(), "480");
    EXPECT_EQ (addon->widthEditor->getName(), "DocumentSizeAddonWidthTextEditor");
    host.screenshot ("DocumentSizeAddonPopover");

    // Four characters of digits and signs at most.
    addon->widthEditor->setText ({}, false);
    // Inserting more than fits keeps the leading part rather than refusing the whole text.
    addon->widthEditor->insertTextAtCaret ("12345");
    EXPECT_EQ (addon->widthEditor->getText(), "1234");
    addon->widthEditor->insertTextAtCaret ("ab");
    EXPECT_EQ (addon->widthEditor->getText(), "1234");

    addon->widthEditor->setText ("800", false);
    addon->heightEditor->setText ("-5", false);
    // A null button takes the Apply path, so the handler must not dereference its argument. The
    // height of -5 goes through unclamped.
    addon->buttonClicked (nullptr);
    ASSERT_EQ (delegate.chosen.size(), 1u);
    EXPECT_FLOAT_EQ (delegate.chosen[0].x, 800.0f);
    EXPECT_FLOAT_EQ (delegate.chosen[0].y, -5.0f);
    EXPECT_FLOAT_EQ (delegate.chosen[0].pressure, 1.0f);
    EXPECT_TRUE (addon->getCallOut()->dismissed);
    EXPECT_EQ (addon->sizeLabel->getText(), "Doc Size: 640 x 480");   // only the delegate changes it
}

TEST (DocumentSizeFields, TypedTextReadsAsASignAndItsLeadingDigits)
{
    struct Case { const char* text; int value; };
    // Signs may stand anywhere in a typed text, so reading stops at the first character that
    // cannot continue the number: "12-3" gives 12, and "--4" gives 0 because no digit follows the
    // first sign. A leading space is skipped.
    const Case cases[] = { { "800", 800 }, { "-5", -5 }, { "+12", 12 }, { "", 0 }, { "+", 0 }, { "-", 0 },
                           { "12-3", 12 }, { "abc", 0 }, { " 7", 7 }, { "--4", 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (DocumentSizeAddon::readTypedInteger (c.text), c.value) << c.text;
}
