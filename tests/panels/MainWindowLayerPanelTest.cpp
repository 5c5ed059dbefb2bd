// The layer panel in the main window: the layer list's slot filled, layers added
// from the layer styles and removed, undo refreshing the rows, the crop panel
// cutting the photo the Crop button opens it on, and the source-image wizard
// (opened from a row's source-image button) fitting a picture into the canvas,
// moving it with its placement tool and swapping the photo while the layers stay.

#include "tests/support/BuildPaths.h"
#include "app/shell/document/GenericAppDocument.h"
#include "app/shell/FaceDetailPass.h"
#include "app/shell/LayerPanelSlot.h"
#include "app/shell/VelmoriaAppComponent.h"
#include "app/shell/ui/MainUserInterface.h"
#include "core/formats/ContentBundle.h"
#include "core/raster/PackedArgb.h"
#include "core/store/ImagePersistence.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "panels/crop/CropController.h"
#include "panels/layers/LayerItem.h"
#include "panels/layers/MainLayerPanel.h"
#include "panels/source/SelectSourceWizard.h"
#include "presets/prototypes/LayerPrototypeGroups.h"
#include "tools/CanvasToolFactory.h"
#include "widgets/layout/SxSlideInComponent.h"
#include "widgets/callout/SxPopoverComboBox.h"
#include "widgets/panels/SxMainMenuButton.h"
#include "widgets/base/SxLabel.h"

#include "tests/support/MainWindowSetup.h"
#include "tests/support/SmallCanvasApp.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <cmath>

#if defined (VELMORIA_TEST_CONTENT_BUNDLE)

namespace
{
    const uint32_t kPictureColour = PackedArgb::fromArgb (255, 0x33, 0x66, 0xcc);

    SxRef<SxImageRgbaBytes> makePhoto (int w, int h)
    {
        SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                photo->setPixel (PackedArgb::fromArgb (255, (uint8_t) x, (uint8_t) y, 77), x, y);
        return photo;
    }

    SxRef<SxImageRgbaBytes> flat (int w, int h, uint32_t argb)
    {
        SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel (argb, x, y);
        return image;
    }

    /** A layer that adds nothing to the painting and whose row shows the source-image
        button: the program's own layers leave that button off. */
    class SourceButtonLayer : public Layer
    {
    public:
        SourceButtonLayer()
        {
            sourceImageButtonShown = true;
            opacitySliderShown = true;
        }
        std::unique_ptr<Layer> createInstance() const override { return std::make_unique<SourceButtonLayer>(); }
        juce::String getDisplayName() const override           { return "Source Button"; }
    };

    juce::StringArray layerClasses (const LayerManager& stack)
    {
        juce::StringArray names;
        for (auto* layer : stack.getLayers())
            names.add (getLayerClassName (*layer) + ":" + layer->getLayerName());
        return names;
    }

    class MainWindowLayerPanel : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        juce::ScopedJuceInitialiser_GUI gui;
        juce::File root = juce::File::createTempFile ("windowlayers");
        std::unique_ptr<VelmoriaAppComponent> component;

        void SetUp() override
        {
            if (! GPUImageOpenGLESContext::isGpuAvailable())
                GTEST_SKIP() << "no GL context";
            useProgramFolders (root.getChildFile ("appdata"), juce::File (VELMORIA_TEST_CONTENT_BUNDLE));
            MainLayerPanel::install();
            clearLayerPrototypes();
            component = std::make_unique<VelmoriaAppComponent>();
            buildMainWindow (*component);
        }

        void TearDown() override
        {
            component.reset();
            LayerPanelSlot::setFactory ({});
            setLayerControlFactory (nullptr);
            setLayerToolFactory (nullptr);
            clearLayerPrototypes();
            leaveProgramFolders (root);
        }

        /** The window's component again over the small test canvas, for a case whose
            checks hold at any canvas size (the program's canvas of 1500 pixels made
            each of its renders many times dearer). */
        void useSmallCanvas()
        {
            component.reset();
            clearLayerPrototypes();
            component = std::make_unique<SmallCanvasAppComponent>();
            buildMainWindow (*component);
        }

        MainLayerPanel& panel() { return *dynamic_cast<MainLayerPanel*> (component->getLayerPanel()); }
        LayerController& controller() { return panel().getController(); }
        LayerManager& stack() { return *component->getLayerManager(); }

        /** Opens a photo as Get Photo does (the copy the crop panel starts from included). */
        void openPhoto (int w, int h)
        {
            auto photo = makePhoto (w, h);
            ImagePersistence::saveToAppDataFile (*photo, "origBeforeEdit.tmp");
            component->setPhoto (std::move (photo));
            component->enableMainControls();
        }

        int rowCount() { return (int) controller().getRows().size(); }
    };
}

TEST_F (MainWindowLayerPanel, TheSlotHoldsThePanelAndItsRowsFollowTheStack)
{
    auto* ui = component->getUserInterface();
    ASSERT_NE (component->getLayerPanel(), nullptr);
    EXPECT_EQ (controller().getParentComponent(), ui->layerSlot);
    EXPECT_EQ (controller().getBounds(), ui->layerSlot->getLocalBounds());
    EXPECT_TRUE (ui->cropButton->isEnabled() || ! component->areControlsEnabled());

    openPhoto (200, 150);
    EXPECT_EQ (rowCount(), stack().getNumLayers() - 1);
    EXPECT_GT (rowCount(), 0);
    EXPECT_TRUE (ui->cropButton->isEnabled());
}

TEST_F (MainWindowLayerPanel, TheFaceDetailPassHasOneNameInItsRowAndInTheAdjustHeading)
{
    // The pass a face photo's painting ends with: its row in the layer list and the
    // ADJUST heading over its pages name it alike.
    useSmallCanvas();
    openPhoto (200, 150);
    std::unique_ptr<Layer> made = FaceDetailPass::create();
    ASSERT_NE (made, nullptr);
    Layer* pass = made.get();
    pass->visitOwner (component.get());
    stack().addLayer (made.release());
    stack().selectLayer (pass, true);
    component->refreshLayerPanel();
    component->showSelectedLayerPages();

    LayerItem* row = controller().getSelectedRow();
    ASSERT_NE (row, nullptr);
    ASSERT_EQ (&row->layer, pass);
    ASSERT_NE (row->nameField, nullptr);
    const juce::String heading = component->getUserInterface()->adjustLabel->getText();
    EXPECT_EQ (heading, "ADJUST : " + row->nameField->text) << "the row says " << row->nameField->text;
    EXPECT_EQ (row->nameField->text, pass->getDisplayName());
}

TEST_F (MainWindowLayerPanel, LayersAreAddedFromTheStylesRemovedAndUndone)
{
    openPhoto (200, 150);
    const int before = stack().getNumLayers();
    const auto classesBefore = layerClasses (stack());

    // The add-layer menu lists the layer styles; picking one adds it above the selection.
    SxPopoverComboBox box ("addLayerButtonComboBox", 125, 500, true);
    panel().fillAddLayerMenu (&box);
    ASSERT_EQ (box.getNumItems(), 2 + 7);   // two sub-groups, then the finishing layers
    const int pick = box.getNumItems() - 1;
    const juce::String style = box.getItemText (pick);
    controller().popoverItemSelected (&box, pick);
    EXPECT_EQ (stack().getNumLayers(), before + 1);
    EXPECT_EQ (rowCount(), before);
    Layer* added = stack().getSelectedLayer();
    ASSERT_NE (added, nullptr);
    EXPECT_EQ (added->getDisplayName(), style);
    EXPECT_EQ (added->getOwner(), component.get());
    EXPECT_EQ (controller().getSelectedRow()->layer.getDisplayName(), style);

    // Remove it again with the panel's button, then undo the removal.
    controller().controlChanged (controller().removeLayerButton);
    EXPECT_EQ (stack().getNumLayers(), before);
    EXPECT_EQ (layerClasses (stack()), classesBefore);
    component->getHistory().undo();
    EXPECT_EQ (stack().getNumLayers(), before + 1);
    EXPECT_EQ (rowCount(), before);   // undo rebuilt the rows
}

TEST_F (MainWindowLayerPanel, TheAddLayerMenuOpensEachSubGroupAndAddsEveryPrototype)
{
    openPhoto (200, 150);
    SxPopoverComboBox menu ("addLayerButtonComboBox", 125, 500, true);
    panel().fillAddLayerMenu (&menu);
    juce::StringArray texts;
    for (int i = 0; i < menu.getNumItems(); ++i)
        texts.add (menu.getItemText (i));

    // Every prototype of the product's groups, reached as a person reaches it: a
    // sub-group's entry opens its own list, the finishing layers sit in the menu.
    struct Case { const char* entry; std::vector<const char*> classes; };
    const Case cases[] = {
        { "Velmoria Pro >", { "VelmoriaEffect", "Impressionism", "PointillismD", "GardenVelmoriaEffect",
                              "ImpressionEffect", "Macchia", "OilDetailEffect" } },
        { "Impasto >", { "PetalStrokeEffect", "PaletteKnifeEffect", "FlatImpastoEffect", "OilFusionEffect",
                         "MacchiaFusionEffect", "MacchiaDetailEffect", "BokehImpastoEffect" } },
        { nullptr, { "VelmoriaSignatureLayer", "OriginalLayer", "GlazeEffect", "AgedPaint", "AbrasionEffect",
                     "Tratto", "OilContoursEffect" } },
    };
    EXPECT_EQ (texts[0], "Velmoria Pro >");
    EXPECT_EQ (texts[1], "Impasto >");
    for (const char* hidden : { "CanvasEffectV2", "StylizedColorEffect" })   // registered, in no group
    {
        auto* prototype = LayerPrototypeGroups::findRegisteredPrototype (hidden);
        ASSERT_NE (prototype, nullptr) << hidden;
        EXPECT_FALSE (texts.contains (prototype->getDisplayName())) << hidden;
    }

    int added = 0;
    for (const auto& c : cases)
    {
        SxPopoverComboBox* list = &menu;
        int first = 2;   // the finishing layers follow the two sub-groups
        if (c.entry != nullptr)
        {
            controller().popoverItemSelected (&menu, texts.indexOf (c.entry));
            list = panel().getSubGroupMenu();
            ASSERT_NE (list, nullptr) << c.entry;
            EXPECT_EQ (list->getName(), "addLayerButtonComboBox");
            ASSERT_EQ (list->getNumItems(), (int) c.classes.size()) << c.entry;
            first = 0;
        }
        for (size_t i = 0; i < c.classes.size(); ++i)
        {
            auto* prototype = LayerPrototypeGroups::findRegisteredPrototype (c.classes[i]);
            ASSERT_NE (prototype, nullptr) << c.classes[i];
            const int index = first + (int) i;
            ASSERT_EQ (list->getItemText (index), prototype->getDisplayName()) << c.classes[i];

            const int before = stack().getNumLayers();
            controller().popoverItemSelected (list, index);
            ASSERT_EQ (stack().getNumLayers(), before + 1) << c.classes[i];
            Layer* layer = stack().getSelectedLayer();
            ASSERT_NE (layer, nullptr);
            EXPECT_NE (layer, prototype);
            EXPECT_EQ (getLayerClassName (*layer), juce::String (c.classes[i]));
            EXPECT_EQ (layer->getOwner(), component.get());
            EXPECT_EQ (&controller().getSelectedRow()->layer, layer);
            ++added;

            controller().controlChanged (controller().removeLayerButton);   // room for the next one
            EXPECT_EQ (stack().getNumLayers(), before);
        }
    }
    EXPECT_EQ (added, 21);
}

TEST_F (MainWindowLayerPanel, HidingAndReorderingFromTheRowsAreUndoneOneByOne)
{
    openPhoto (200, 150);
    ASSERT_GE (rowCount(), 3);
    auto visibility = [this]
    {
        std::vector<bool> shown;
        for (auto* layer : stack().getLayers())
            shown.push_back (layer->isVisible());
        return shown;
    };
    const auto classes = layerClasses (stack());
    const auto shown = visibility();
    const int top = stack().getNumLayers() - 1;

    // The top row's dot hides its layer.
    LayerItem* topRow = controller().getRows().back();
    ASSERT_FALSE (topRow->pinned);
    topRow->controlChanged (topRow->visibilityButton);
    EXPECT_FALSE (stack().getLayers()[(size_t) top]->isVisible());
    const auto hidden = visibility();

    // Held for the hold time, the top row dragged one row down trades places with the
    // row below it; the stack follows and the delayed render takes an undo state.
    auto* rowBelow = controller().getRows()[controller().getRows().size() - 2];
    ASSERT_FALSE (rowBelow->pinned);
    juce::Component& pressed = *topRow;
    const juce::Point<int> at (topRow->getWidth() - 8, 30);
    const juce::Point<int> pressInList = controller().getListContainer()->getLocalPoint (&pressed, at);
    auto event = [this, &pressed, pressInList] (juce::Point<int> inList, bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        const auto local = pressed.getLocalPoint (controller().getListContainer(), inList).toFloat();
        const auto down = pressed.getLocalPoint (controller().getListContainer(), pressInList).toFloat();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local,
                                 juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &pressed, &pressed, now, down, now, 1, dragged);
    };
    pressed.mouseDown (event (pressInList, false));
    controller().mouseDown (event (pressInList, false));
    EXPECT_TRUE (controller().isTimerRunning (100));
    controller().timerCallback (100);   // the hold time has passed
    for (int dy = 10; dy <= 42; dy += 8)
    {
        const auto e = event (pressInList + juce::Point<int> (0, dy), true);
        pressed.mouseDrag (e);
        controller().mouseDrag (e);
    }
    const auto e = event (pressInList + juce::Point<int> (0, 42), true);
    pressed.mouseUp (e);
    controller().mouseUp (e);
    EXPECT_TRUE (controller().isTimerRunning (1000));
    controller().timerCallback (1000);
    auto swapped = classes;
    swapped.move (top, top - 1);
    EXPECT_EQ (layerClasses (stack()), swapped);
    EXPECT_FALSE (stack().getLayers()[(size_t) top - 1]->isVisible()) << "the hidden layer moved down";

    // Undo takes the reorder back, then the hiding.
    component->getHistory().undo();
    EXPECT_EQ (layerClasses (stack()), classes);
    EXPECT_EQ (visibility(), hidden);
    component->getHistory().undo();
    EXPECT_EQ (layerClasses (stack()), classes);
    EXPECT_EQ (visibility(), shown);
    EXPECT_EQ (rowCount(), stack().getNumLayers() - 1);
}

TEST_F (MainWindowLayerPanel, CropCutsTheUncutPhotoAndKeepsTheLayers)
{
    openPhoto (200, 150);
    const auto classes = layerClasses (stack());
    auto* ui = component->getUserInterface();

    component->controlChanged (ui->cropButton);
    CropController* crop = panel().getCropPanel();
    ASSERT_NE (crop, nullptr);
    ASSERT_NE (crop->sourceImage, nullptr);
    EXPECT_EQ (crop->sourceImage->width, 200);
    crop->setCrop ({ 0.25f, 0.2f, 0.75f, 0.8f }, 0);
    int mode = -1;
    const PixelRect f = crop->getCrop (mode);
    crop->buttonClicked (crop->applyButton);

    auto* original = component->getOriginalImage();
    const int w = (int) ((f.right - f.left) * 200.0f), h = (int) ((f.bottom - f.top) * 150.0f);
    ASSERT_EQ (original->width, w);
    ASSERT_EQ (original->height, h);
    const int x0 = (int) (f.left * 200.0f), y0 = (int) (f.top * 150.0f);
    for (const auto p : { juce::Point<int> (0, 0), juce::Point<int> (w - 1, h - 1), juce::Point<int> (w / 2, h / 3) })
        EXPECT_EQ (original->getPixel (p.x, p.y), PackedArgb::fromArgb (255, (uint8_t) (x0 + p.x), (uint8_t) (y0 + p.y), 77));
    // The working image is the cut photo fitted into the brush bounds.
    auto* working = component->getWorkingImage();
    EXPECT_NEAR ((float) working->width / (float) working->height, (float) w / (float) h, 0.02f);
    EXPECT_EQ (juce::jmax (working->width, working->height), 1501);
    EXPECT_EQ (layerClasses (stack()), classes);
    EXPECT_EQ (rowCount(), stack().getNumLayers() - 1);

    // Reopening shows the uncut photo with the last frame.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    component->controlChanged (ui->cropButton);
    crop = panel().getCropPanel();
    ASSERT_NE (crop, nullptr);
    EXPECT_EQ (crop->sourceImage->width, 200);
    EXPECT_EQ (crop->sourceImage->height, 150);
    const PixelRect again = crop->getCrop (mode);
    EXPECT_NEAR (again.left, f.left, 0.01f);
    EXPECT_NEAR (again.bottom, f.bottom, 0.01f);

    // Cancelling leaves the photo alone.
    crop->applyButton->setName ("cropCancel");
    crop->buttonClicked (crop->applyButton);
    EXPECT_EQ (component->getOriginalImage()->width, w);
}

TEST_F (MainWindowLayerPanel, ACropPanelClosedJustBeforeTheWindowGoesIsDeletedWithIt)
{
    openPhoto (200, 150);
    auto* ui = component->getUserInterface();
    component->controlChanged (ui->cropButton);
    CropController* crop = panel().getCropPanel();
    ASSERT_NE (crop, nullptr);
    // Cancelled, the call-out closes and waits for a later turn of the message loop
    // to be deleted (the click may still be inside it).
    crop->applyButton->setName ("cropCancel");
    crop->buttonClicked (crop->applyButton);
    EXPECT_EQ (panel().getCropPanel(), nullptr);
    // The main component goes first: that turn must find nothing of it left to
    // touch (the sanitizers report a use after free of the component otherwise).
    component.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

TEST_F (MainWindowLayerPanel, TheSourceWizardFitsThePictureIntoTheCanvas)
{
    openPhoto (150, 200);   // a portrait canvas
    const int dw = component->getWorkingImage()->width - 1, dh = component->getWorkingImage()->height - 1;
    struct Case { int w, h; };
    for (const Case c : { Case { 400, 100 }, Case { 90, 300 }, Case { 150, 200 } })
    {
        SelectSourceWizard wizard (nullptr, component.get());
        wizard.chooseCustomImage (*flat (c.w, c.h, kPictureColour));
        // The fit from its definition, in whole pixels.
        const int cw = c.w - 1, ch = c.h - 1;
        const int l = ch * dw / cw;
        const int fw = l > dh ? cw * dh / ch : dw;
        const int fh = juce::jmin (l, dh);
        EXPECT_FLOAT_EQ (wizard.placement.scale.x, (float) fw + 1.0f) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ (wizard.placement.scale.y, (float) fh + 1.0f);
        EXPECT_FLOAT_EQ (wizard.placement.center.x, (float) ((dw - fw) / 2) + ((float) fw + 1.0f) / 2.0f);
        EXPECT_FLOAT_EQ (wizard.placement.center.y, (float) ((dh - fh) / 2) + ((float) fh + 1.0f) / 2.0f);
        EXPECT_TRUE (wizard.placement.isSelected);
    }
}

TEST_F (MainWindowLayerPanel, TheSourceWizardSwapsThePhotoAndKeepsTheStack)
{
    openPhoto (200, 150);
    const auto classes = layerClasses (stack());
    SelectSourceWizard wizard (nullptr, component.get());
    wizard.target = &panel();
    wizard.chooseCustomImage (*flat (300, 200, kPictureColour));   // same proportions: it covers the canvas
    ASSERT_NE (wizard.customPicture, nullptr);

    // Removing the picture drops it; a new choice places it again.
    wizard.customImageRemoved();
    EXPECT_EQ (wizard.customPicture, nullptr);
    wizard.chooseCustomImage (*flat (300, 200, kPictureColour));
    wizard.applyPicture();

    auto* original = component->getOriginalImage();
    ASSERT_EQ (original->width, 200);
    ASSERT_EQ (original->height, 150);
    for (const auto p : { juce::Point<int> (10, 10), juce::Point<int> (100, 75), juce::Point<int> (190, 140) })
        EXPECT_EQ (original->getPixel (p.x, p.y), kPictureColour);
    EXPECT_EQ (component->getWorkingImage()->getPixel (700, 500), kPictureColour);
    EXPECT_EQ (layerClasses (stack()), classes);
    EXPECT_EQ (rowCount(), stack().getNumLayers() - 1);
}

TEST_F (MainWindowLayerPanel, ARowsSourceButtonOpensTheWizardWhoseToolMovesThePictureBeforeApply)
{
    useSmallCanvas();
    installCanvasToolFactory();
    registerLayerPrototype (std::make_unique<SourceButtonLayer>());   // the stack is reloaded over the new photo
    openPhoto (200, 150);
    auto* layer = new SourceButtonLayer();
    layer->visitOwner (component.get());
    controller().addLayerRow (layer, -1);
    const auto classes = layerClasses (stack());
    LayerItem* row = nullptr;
    for (auto* r : controller().getRows())
        if (&r->layer == layer)
            row = r;
    ASSERT_NE (row, nullptr);
    ASSERT_NE (row->sourceImageButton, nullptr);
    EXPECT_EQ (row->sourceImageButton->getName(), "srcImageButton");

    // The canvas shows the working image, fitted (the placement tool hit-tests in view pixels).
    GenericAppDocument& view = *component->getDocument();
    view.setDisplayImage (component->getWorkingImage());
    view.fitInWindow (false);

    // The button opens the wizard as a slide-in over the control column, with its
    // placement tool current and the wizard painting over the canvas.
    row->controlChanged (row->sourceImageButton);
    SelectSourceWizard* wizard = row->sourceWizard;
    ASSERT_NE (wizard, nullptr);
    ASSERT_NE (wizard->slideIn, nullptr);
    EXPECT_NE (wizard->slideIn->getParentComponent(), nullptr);
    ASSERT_NE (wizard->placementTool, nullptr);
    EXPECT_EQ (component->getCurrentTool(), wizard->placementTool.get());
    EXPECT_EQ (wizard->placementTool->getToolName(), "placementTool");
    EXPECT_EQ (view.paintCallback, wizard);

    // A square picture on the landscape canvas: fitted to the height, centred across.
    wizard->customImageChanged (flat (100, 100, kPictureColour).get(), "square.png");
    ASSERT_NE (wizard->customPicture, nullptr);
    const SxPlacement fitted = wizard->placement;
    const int workingWidth = component->getWorkingImage()->width;
    EXPECT_NEAR (fitted.scale.y, (float) component->getWorkingImage()->height, 1.0f);
    EXPECT_NEAR (fitted.center.x, (float) workingWidth / 2.0f, 1.0f);

    // A drag from the picture's centre moves it by the drag over the zoom.
    const float zoom = view.getScale();
    const juce::Point<float> from = view.imageToViewPoint ({ fitted.center.x, fitted.center.y });
    const juce::Point<float> press (std::round (from.x), std::round (from.y));
    const juce::Point<float> to = press + juce::Point<float> (80.0f, 0.0f);
    auto event = [&view, press] (juce::Point<float> at, bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &view, &view, now, press, now, 1, dragged);
    };
    view.mouseDown (event (press, false));
    for (int i = 1; i <= 8; ++i)
        view.mouseDrag (event (press + (to - press) * ((float) i / 8.0f), true));
    view.mouseUp (event (to, true));
    EXPECT_NEAR (wizard->placement.center.x, fitted.center.x + 80.0f / zoom, 0.05f);
    EXPECT_NEAR (wizard->placement.center.y, fitted.center.y, 0.05f);

    // Apply (the slide-in's button) ends the tool and the overlay, puts the moved
    // picture into the photo and keeps the stack.
    juce::Component::SafePointer<SelectSourceWizard> shown (wizard);
    wizard->slideIn->closePanel();
    const auto end = juce::Time::getMillisecondCounter() + 3000u;
    while (shown != nullptr && ! shown->applied && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_TRUE (shown == nullptr || shown->applied) << "the slide-in reports its Apply";
    // The wizard's tool is gone; what is current now is a tool of the reloaded stack's
    // selected layer, as after every photo change.
    if (LayerTool* current = component->getCurrentTool())
    {
        bool ownedByALayer = false;
        for (auto* each : stack().getLayers())
            for (auto* tool : each->getTools())
                ownedByALayer = ownedByALayer || tool == current;
        EXPECT_TRUE (ownedByALayer);
    }
    EXPECT_EQ (view.paintCallback, nullptr);

    auto* original = component->getOriginalImage();
    ASSERT_EQ (original->width, 200);
    ASSERT_EQ (original->height, 150);
    // On the photo the square spans 150 pixels from x = 25, moved right by the drag.
    const float shift = 80.0f / zoom * 200.0f / (float) workingWidth;
    ASSERT_GT (shift, 6.0f);
    const int leftGap = (int) (25.0f + shift / 2.0f), rightEdge = (int) (175.0f + shift / 2.0f);
    EXPECT_EQ (original->getPixel (leftGap, 75), PackedArgb::fromArgb (255, (uint8_t) leftGap, 75, 77)) << "the photo shows where the picture left";
    EXPECT_EQ (original->getPixel (rightEdge, 75), kPictureColour) << "the picture covers where it went";
    EXPECT_EQ (original->getPixel (100, 10), kPictureColour);
    EXPECT_EQ (layerClasses (stack()), classes);
    EXPECT_EQ (rowCount(), stack().getNumLayers() - 1);
}

TEST_F (MainWindowLayerPanel, ClosingTheSourceWizardWithoutApplyKeepsThePhoto)
{
    openPhoto (200, 150);
    {
        SelectSourceWizard wizard (nullptr, component.get());
        wizard.target = &panel();
        wizard.chooseCustomImage (*flat (300, 200, kPictureColour));
        wizard.slideInComponentDismissed (nullptr);
    }
    EXPECT_EQ (component->getOriginalImage()->getPixel (10, 10), PackedArgb::fromArgb (255, 10, 10, 77));
}
#endif
