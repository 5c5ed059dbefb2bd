// The new-project wizard in a window: built from stored or default settings, driven
// to each size mode and background kind, its New Project handing settings from
// which the project's first picture is made (size and content checked); typed and
// stored sizes held to the document limits; dropped and chosen pictures read
// through the photo loader; the size buttons, size boxes, tip paging and closing.

#include "OptionalUiHost.h"

#include "core/formats/ContentBundle.h"
#include "core/formats/ImageFileLoading.h"
#include "core/raster/PackedArgb.h"
#include "optional/ui/newproject/NewProjectDocument.h"
#include "optional/ui/newproject/SxNewProjectImageSizeButton.h"
#include "optional/ui/newproject/SxNewProjectTextBoxItem.h"
#include "optional/ui/newproject/SxNewProjectWizard.h"
#include "widgets/base/SxLabel.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/colour/SxColorPickerRows.h"
#include "widgets/segments/SegmentController.h"
#include "widgets/segments/SxLabelSegmentController.h"

#include <cstdlib>

namespace
{
    /** The stand-in main component, with a canvas view the wizard listens to. */
    struct WizardHost : public OptionalUiHost
    {
        WizardHost() : OptionalUiHost (1000, 620)
        {
            canvas.setName ("GenericAppDocument");
            main.addAndMakeVisible (canvas, 0);
            canvas.setBounds (main.getLocalBounds());
        }
        juce::Component* getCanvasView() override   { return &canvas; }
        juce::Component canvas;
    };

    struct Recorder : public SxNewProjectWizardDelegate
    {
        void newProjectRequested (std::unique_ptr<NewProjectSettings> s) override { settings.push_back (std::move (s)); }
        void wizardClosed (SxNewProjectWizard*) override                         { ++closed; }
        void openProjectRequested (SxNewProjectWizard*) override                 { ++openRequests; }

        std::vector<std::unique_ptr<NewProjectSettings>> settings;
        int closed = 0, openRequests = 0;
    };

    const juce::String sizeNames[4] = { "square", "tall", "wide", "custom" };

    juce::Component* findChildWithName (juce::Component& root, const juce::String& name)
    {
        for (auto* c : root.getChildren())
        {
            if (c->getName() == name)
                return c;
            if (auto* found = findChildWithName (*c, name))
                return found;
        }
        return nullptr;
    }

    /** A photo of ours written as a PNG: a ramp of red across and green down. */
    juce::File writePicture (const juce::File& folder, const juce::String& name, int w, int h)
    {
        juce::Image picture (juce::Image::RGB, w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 255 / w), (juce::uint8) (y * 255 / h), 120));
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (savePngFile (picture, file));
        return file;
    }
}

class NewProjectWizard : public ::testing::Test
{
protected:
    WizardHost host;
    Recorder recorder;
    juce::Component::SafePointer<SxNewProjectWizard> wizard;

    static void SetUpTestSuite()
    {
       #if defined (VELMORIA_TEST_CONTENT_BUNDLE)
        setenv ("VELMORIA_PROGRAM_DIR", juce::File (VELMORIA_TEST_CONTENT_BUNDLE).getParentDirectory().getFullPathName().toRawUTF8(), 1);
        ContentBundle::loadBundleIndex();
       #endif
    }

    void TearDown() override
    {
        delete wizard.getComponent();
        OptionalUiHost::pump();
    }

    /** A fresh wizard over the window, built from the settings stored now. */
    SxNewProjectWizard& open()
    {
        delete wizard.getComponent();
        const juce::Array<juce::Image> tips { makeHelpPicture (400, 300, "Tip one"), makeHelpPicture (400, 300, "Tip two"),
                                              makeHelpPicture (400, 300, "Tip three") };
        auto* w = new SxNewProjectWizard (&recorder, tips, "https://example.invalid/info",
                                          { "Paint from a plain colour.", "Paint on paper.", "Drop a photo here." });
        host.main.addAndMakeVisible (w);
        w->setBounds (60, 50, 860, 500);
        w->buildWizard();
        wizard = w;
        return *w;
    }

    static void click (juce::Component& c)
    {
        const juce::Point<float> centre ((float) c.getWidth() / 2.0f, (float) c.getHeight() / 2.0f);
        c.mouseDown (OptionalUiHost::mouseAt (c, centre));
        c.mouseUp (OptionalUiHost::mouseAt (c, centre));
    }

    /** Types into a size box and presses Return. */
    static void type (SxNewProjectTextBoxItem& box, const juce::String& text)
    {
        box.beginEditing();
        box.editor->selectAll();
        box.editor->insertTextAtCaret (text);
        box.textEditorReturnKeyPressed (*box.editor);
    }

    void chooseBackground (int mode)
    {
        wizard->segmentControl->setSelectedIndex (mode);
        wizard->segmentControl->segmentChanged (mode, nullptr);
    }

    void pressNewProject()
    {
        wizard->doneButton->triggerClick();
        OptionalUiHost::pump (40);
    }

    juce::PropertiesFile& settings() { return *host.settings; }
};

TEST_F (NewProjectWizard, FirstBuildShowsColourWideAndTheSecondPaper)
{
    auto& w = open();
    EXPECT_TRUE (w.isBuilt());
    EXPECT_EQ (w.backgroundMode, 1);
    EXPECT_EQ (w.sizeMode, 2);
    EXPECT_EQ (w.width, 3360);
    EXPECT_EQ (w.height, 2376);
    EXPECT_EQ (w.textureName, "sketch01");
    EXPECT_EQ (w.backgroundColour, PackedArgb::fromArgb (255, 255, 255, 255));
    EXPECT_TRUE (w.colourPicker->isVisible());
    EXPECT_FALSE (w.paperList->isVisible());
    EXPECT_FALSE (w.customImage->isVisible());
    EXPECT_TRUE (w.sizeButtons[2]->isSelected());
    EXPECT_FALSE (w.sizeButtons[0]->isSelected() || w.sizeButtons[1]->isSelected() || w.sizeButtons[3]->isSelected());
    EXPECT_FALSE (w.customSizePanel->isVisible());
    EXPECT_EQ (w.hintPanel->getY(), 343);
    EXPECT_EQ (w.pageDots.size(), 3u);
    OptionalUiHost::pump (50);
    host.screenshot ("new_project_wizard_first_build");
}

#if defined (VELMORIA_TEST_CONTENT_BUNDLE)
// Every size mode with a colour and with paper: the settings handed over, the
// document made from them (its size and its pixels), and what is remembered.
TEST_F (NewProjectWizard, EachSizeModeAndBackgroundGivesTheAskedDocument)
{
    const juce::Point<int> expectedSize[4] = { { 3000, 3000 }, { 2376, 3360 }, { 3360, 2376 }, { 1234, 987 } };
    const std::uint32_t teal = PackedArgb::fromArgb (255, 20, 140, 150);

    for (int background : { 1, 2 })
        for (int mode = 0; mode < 4; ++mode)
        {
            const juce::String label = sizeNames[mode] + (background == 1 ? "_colour" : "_paper");
            SCOPED_TRACE (label);
            auto& w = open();
            recorder.settings.clear();

            click (*w.sizeButtons[mode]);
            if (mode == 3)
            {
                type (*w.widthBox, "1234");
                type (*w.heightBox, "987");
            }
            chooseBackground (background);
            if (background == 1)
            {
                w.backgroundColour = teal;
                w.colourPicker->update();
                w.colorChanged (w.colourPicker, teal);
            }
            else
            {
                w.imageListItemSelected (w.paperList, 3);
            }
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ (w.sizeButtons[i]->isSelected(), i == mode);
            ticksUntilDone (w.animator, w.hintPanel);
            ticksUntilDone (w.animator, w.customSizePanel);
            OptionalUiHost::pump (20);
            host.screenshot ("new_project_wizard_" + label);

            pressNewProject();
            ASSERT_EQ (recorder.settings.size(), 1u);
            const auto& s = *recorder.settings.front();
            EXPECT_EQ (s.width, expectedSize[mode].x);
            EXPECT_EQ (s.height, expectedSize[mode].y);
            EXPECT_EQ (s.backgroundMode, background);
            EXPECT_EQ (s.image, nullptr);
            EXPECT_EQ (wizard.getComponent(), nullptr);       // closed and gone

            auto document = sxAdopt (createNewProjectImage (s));
            ASSERT_NE (document, nullptr);
            EXPECT_EQ (document->width, expectedSize[mode].x);
            EXPECT_EQ (document->height, expectedSize[mode].y);
            if (background == 1)
            {
                for (auto p : { juce::Point<int> (0, 0), juce::Point<int> (document->width - 1, document->height - 1) })
                    EXPECT_EQ (document->getPixel (p.x, p.y), teal);
            }
            else
            {
                EXPECT_EQ (s.textureName, "sketch03");
                auto paper = sxAdopt (ContentBundle::loadBundleImage ("ScrapbookPapers", "sketch03"));
                ASSERT_NE (paper, nullptr);
                for (auto p : { juce::Point<int> (5, 7), juce::Point<int> (paper->width + 5, 7),
                                juce::Point<int> (document->width - 1, document->height - 1) })
                    EXPECT_EQ (document->getPixel (p.x, p.y), paper->getPixel (p.x % paper->width, p.y % paper->height));
            }

            // Remembered for the next wizard.
            EXPECT_EQ (settings().getIntValue ("newProjectWizardCurrentSelectedSizeMode"), mode);
            EXPECT_EQ (settings().getIntValue ("newProjectWizardBackgroundMode"), background);
            if (background == 2)
                EXPECT_EQ (settings().getValue ("newProjectWizardTextureImage"), "sketch03");
            else
                EXPECT_EQ (settings().getIntValue ("newProjectWizardImageColor.green"), 140);
        }

    // The last choices come back: paper, custom 1234 x 987.
    auto& again = open();
    EXPECT_EQ (again.backgroundMode, 2);
    EXPECT_EQ (again.sizeMode, 3);
    EXPECT_EQ (again.width, 1234);
    EXPECT_EQ (again.height, 987);
    EXPECT_TRUE (again.paperList->isVisible());
    EXPECT_TRUE (again.customSizePanel->isVisible());
    EXPECT_EQ (again.hintPanel->getY(), 403);
}
#endif

// A picture dropped on the wizard starts the project at once, whatever the size
// mode; the document is the picture as the photo loader reads it. A file with a
// picture's name that the loader does not read starts nothing.
TEST_F (NewProjectWizard, DroppedPicturesGoThroughThePhotoLoader)
{
    const auto photo = writePicture (host.folder, "dropped.png", 321, 123);
    const auto damaged = host.folder.getChildFile ("damaged.png");
    damaged.replaceWithText ("not a picture at all");

    auto& w = open();
    const std::pair<const char*, bool> names[] = { { "a.JPG", true }, { "b.jpeg", true }, { "c.tif", true }, { "d.TIFF", true },
                                                   { "e.png", true }, { "f.gif", false }, { "g.pngx", false } };
    for (const auto& [name, wanted] : names)
        EXPECT_EQ (w.isInterestedInFileDrag ({ name }), wanted) << name;

    w.filesDropped ({ damaged.getFullPathName() }, 10, 10);
    EXPECT_TRUE (recorder.settings.empty());
    ASSERT_NE (wizard.getComponent(), nullptr);
    EXPECT_TRUE (w.isVisible());
    EXPECT_TRUE (w.hintLabel->getText().contains ("can't be read"));
    EXPECT_EQ (w.backgroundMode, 1);        // the choices stay as they were
    EXPECT_EQ (w.image, nullptr);
    host.screenshot ("new_project_wizard_refused_drop");

    for (int mode : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (mode);
        auto& fresh = open();
        click (*fresh.sizeButtons[mode]);
        recorder.settings.clear();
        fresh.filesDropped ({ photo.getFullPathName(), damaged.getFullPathName() }, 10, 10);
        ASSERT_EQ (recorder.settings.size(), 1u);
        const auto& s = *recorder.settings.front();
        EXPECT_EQ (s.backgroundMode, 0);
        EXPECT_EQ (s.imageFile, photo);
        ASSERT_NE (s.image, nullptr);
        auto document = sxAdopt (createNewProjectImage (s));
        auto reference = sxAdopt (loadImageFile (photo));
        ASSERT_NE (document, nullptr);
        EXPECT_EQ (document->width, 321);
        EXPECT_EQ (document->height, 123);
        EXPECT_EQ (document->getPixel (300, 100), reference->getPixel (300, 100));
        OptionalUiHost::pump();
        EXPECT_EQ (wizard.getComponent(), nullptr);
    }
}

// A picture from the chooser hides the wizard and starts the project on the next
// timer tick; a chooser cancelled with no picture falls back to Color.
TEST_F (NewProjectWizard, ChosenPictureStartsTheProjectAndCancelFallsBackToColour)
{
    auto& w = open();
    chooseBackground (2);
    w.customImageChoiceCancelled();
    EXPECT_EQ (w.backgroundMode, 1);
    EXPECT_EQ (w.segmentControl->segmentController->getSelectedIndex(), 1);
    EXPECT_TRUE (w.colourPicker->isVisible());

    const auto photo = writePicture (host.folder, "chosen.png", 64, 48);
    auto picture = sxAdopt (loadImageFile (photo));
    w.customImageChanged (picture.get(), photo.getFullPathName());
    EXPECT_FALSE (w.isVisible());
    EXPECT_TRUE (recorder.settings.empty());
    ASSERT_TRUE (OptionalUiHost::pumpUntil ([&] { return ! recorder.settings.empty(); }));
    OptionalUiHost::pump();
    ASSERT_EQ (recorder.settings.size(), 1u);
    EXPECT_EQ (recorder.settings.front()->backgroundMode, 0);
    EXPECT_EQ (recorder.settings.front()->image->width, 64);
    EXPECT_EQ (recorder.closed, 1);
}

// Typed sizes and stored ones are held to the document limits: at least one pixel
// a side, at most the largest side the stored forms take, and no more pixels than
// the photo loader decodes.
TEST_F (NewProjectWizard, SizesAreHeldToTheDocumentLimits)
{
    struct Typed { const char* width; const char* height; int w, h; };
    const Typed typed[] = {
        { "9999", "9999", 9999, 9999 }, { "0", "12", 1, 12 }, { "-5", "+7", 1, 7 }, { "+-", "40", 1, 40 },
        { "12345", "1x2", 1234, 12 },   // a fifth character and a letter are refused by the box
    };
    auto& w = open();
    click (*w.sizeButtons[3]);
    for (const auto& t : typed)
    {
        SCOPED_TRACE (juce::String (t.width) + " x " + t.height);
        type (*w.widthBox, t.width);
        type (*w.heightBox, t.height);
        EXPECT_EQ (w.width, t.w);
        EXPECT_EQ (w.height, t.h);
        EXPECT_EQ (w.sizeMode, 3);
        EXPECT_EQ (settings().getIntValue ("newProjectWizardCustomWidth"), t.w);
    }

    EXPECT_EQ (SxNewProjectWizard::clampToDocumentLimits (40000, 40000), juce::Point<int> (32767, 8192));
    EXPECT_EQ (SxNewProjectWizard::clampToDocumentLimits (-3, 0), juce::Point<int> (1, 1));

    settings().setValue ("newProjectWizardCurrentSelectedSizeMode", 3);
    settings().setValue ("newProjectWizardCustomWidth", 100000);
    settings().setValue ("newProjectWizardCustomHeight", -20);
    auto& stored = open();
    EXPECT_EQ (stored.width, 32767);
    EXPECT_EQ (stored.height, 1);
    EXPECT_EQ (stored.widthBox->getText(), "32767");
}

TEST_F (NewProjectWizard, PresetThenCustomShowsThePresetInTheBoxes)
{
    auto& w = open();
    click (*w.sizeButtons[1]);
    EXPECT_EQ (settings().getIntValue ("newProjectWizardCurrentSelectedSizeMode"), 1);
    EXPECT_EQ (w.width, 2376);
    EXPECT_EQ (w.height, 3360);
    EXPECT_TRUE (w.presetSizeChosen);
    click (*w.sizeButtons[3]);
    EXPECT_EQ (w.widthBox->getText(), "2376");
    EXPECT_EQ (w.heightBox->getText(), "3360");
    EXPECT_TRUE (w.customSizePanel->isVisible());

    // The focus leaving a box right after a preset was chosen is not an edit; the
    // next time it is.
    click (*w.sizeButtons[0]);
    w.widthBox->beginEditing();
    w.widthBox->editor->setText ("777", true);
    w.widthBox->textEditorFocusLost (*w.widthBox->editor);
    EXPECT_EQ (w.sizeMode, 0);
    EXPECT_EQ (w.width, 3000);
    EXPECT_FALSE (w.presetSizeChosen);
    w.widthBox->textEditorFocusLost (*w.widthBox->editor);
    EXPECT_EQ (w.sizeMode, 3);
    EXPECT_EQ (w.width, 777);
    EXPECT_EQ (w.height, 3360);     // the height box still shows what Custom put there
}

TEST_F (NewProjectWizard, SizeButtonSelectsOnlyOnAReleaseOverItself)
{
    auto& w = open();
    auto& tall = *w.sizeButtons[1];
    const auto inside = juce::Point<float> (10.0f, 10.0f), outside = juce::Point<float> (200.0f, 10.0f);

    tall.mouseDown (OptionalUiHost::mouseAt (tall, inside));
    EXPECT_TRUE (tall.isPressed());
    tall.mouseDrag (OptionalUiHost::mouseAt (tall, outside, true));
    EXPECT_FALSE (tall.isPressed());
    tall.mouseUp (OptionalUiHost::mouseAt (tall, outside, true));
    EXPECT_FALSE (tall.isSelected());
    EXPECT_EQ (w.sizeMode, 2);

    tall.mouseDown (OptionalUiHost::mouseAt (tall, inside));
    tall.mouseDrag (OptionalUiHost::mouseAt (tall, outside, true));
    tall.mouseDrag (OptionalUiHost::mouseAt (tall, inside, true));
    tall.mouseUp (OptionalUiHost::mouseAt (tall, inside, true));
    EXPECT_TRUE (tall.isSelected());
    EXPECT_EQ (w.sizeMode, 1);

    // A selected button ignores the pointer: no second report.
    settings().setValue ("newProjectWizardCurrentSelectedSizeMode", 9);
    click (tall);
    EXPECT_EQ (settings().getIntValue ("newProjectWizardCurrentSelectedSizeMode"), 9);
    EXPECT_FALSE (tall.isPressed());
}

TEST_F (NewProjectWizard, TipPagingStopsAtTheEnds)
{
    auto& w = open();
    for (int i = 0; i < 4; ++i)
        w.controlChanged (w.rightButton);
    EXPECT_EQ (w.pageIndex, 2);
    EXPECT_FALSE (w.rightButton->isEnabled());
    EXPECT_TRUE (w.leftButton->isEnabled());
    EXPECT_EQ (w.captionLabel->getText(), "Drop a photo here.");
    w.controlChanged (w.rightButton);
    EXPECT_EQ (w.pageIndex, 2);

    for (int i = 0; i < 4; ++i)
        w.controlChanged (w.leftButton);
    EXPECT_EQ (w.pageIndex, 0);
    EXPECT_FALSE (w.leftButton->isEnabled());
    EXPECT_EQ (w.captionLabel->getText(), "Paint from a plain colour.");
    host.screenshot ("new_project_wizard_first_tip");
}

TEST_F (NewProjectWizard, OpenProjectAndACanvasClick)
{
    auto& w = open();
    w.controlChanged (findChildWithName (w, "openProjectButton"));
    EXPECT_EQ (recorder.openRequests, 1);
    EXPECT_EQ (recorder.closed, 0);

    // A release on the wizard itself is not a click on the canvas behind it.
    w.mouseUp (OptionalUiHost::mouseAt (w, { 5.0f, 5.0f }));
    EXPECT_EQ (recorder.closed, 0);
    w.mouseUp (OptionalUiHost::mouseAt (host.canvas, { 5.0f, 5.0f }));
    EXPECT_EQ (recorder.closed, 1);
    EXPECT_TRUE (recorder.settings.empty());
    OptionalUiHost::pump();
    EXPECT_EQ (wizard.getComponent(), nullptr);
}
