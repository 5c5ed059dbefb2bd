/*
 * Connects a LayerController to the main window and answers what it asks for through its delegate.
 * A menu choice is resolved to a prototype, turned into a new layer and given back to the
 * controller as a row; presets, defaults and page rebuilding are passed on to the app context. Two
 * paths end in replacing the photo under the layers: a placed source picture and a crop. The crop
 * panel and its call-out live from openCropPanel to closeCropPanel, and are then parked until it
 * is possible to delete them outside their own click. install() has to run before a main component
 * fills its slot.
 */
#include "panels/layers/MainLayerPanel.h"
#include "app/shell/RenderCycle.h"

#include "app/shell/ModalOverlayHost.h"
#include "app/shell/ShellProduct.h"
#include "layers/LayerCallback.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/ShellDocuments.h"
#include "app/shell/ui/MainUserInterface.h"
#include "core/store/ImagePersistence.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/LayerToolFactory.h"
#include "panels/source/SelectSourceWizard.h"
#include "panels/crop/CropController.h"
#include "panels/mask/SelectiveMaskWizard.h"
#include "panels/layers/PanelRowFactory.h"
#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/panels/SxMainMenuButton.h"

void MainLayerPanel::install()
{
    installPanelRowFactory();
    // The source-image wizard moves its picture with the installed placement tool.
    SelectSourceWizard::setPlacementToolMaker ([] (SxPlacementToolCallback& callback)
    {
        LayerToolSpec spec;
        spec.kind = LayerToolKind::placement;
        spec.name = "placementTool";
        spec.tooltip = "Use this to move around your source image.";
        spec.placementCallback = &callback;
        return createLayerTool (spec);
    });
    // Every layer's "Selective Mask" button opens the selective-mask wizard.
    SelectiveMaskWizard::installOpener();
    LayerPanelSlot::setFactory ([] (const LayerPanelContext& context) -> std::unique_ptr<LayerPanelSlot>
                                { return std::make_unique<MainLayerPanel> (context); });
}

MainLayerPanel::MainLayerPanel (const LayerPanelContext& context) : app (context)
{
    controller = std::make_unique<LayerController>();
    controller->delegate = this;
    controller->layerManager = app.stack();
    controller->layerCallback = &app.layers;
    controller->sourcePictureTarget = this;
    // Without a user interface the controller still exists and works on the stack, but it has no
    // host for the wizard and no parent component.
    if (auto* ui = app.userInterface)
    {
        controller->sourceWizardHost = ui->panel;
        if (ui->layerSlot != nullptr)
        {
            ui->layerSlot->addAndMakeVisible (controller.get());
            // Bounds given as an expression on the parent, so the controller fills the slot
            // without a resize handler here.
            setRelativeBounds (*controller, "0, 0, parent.width, parent.height");
        }
    }
    // Comes last, because the controller may call back through the delegate and needs the stack to
    // show its rows.
    controller->update();
}

MainLayerPanel::~MainLayerPanel()
{
    // The order matters. Closing parks an open call-out in closedCropBoxes and posts its deletion;
    // resetting lifetime then makes that posted call do nothing; clearing the list deletes the
    // boxes now, while the window they sit on still exists.
    closeCropPanel();
    lifetime.reset();
    closedCropBoxes.clear();
    // The list holds a plain pointer to the controller as its callback, so it goes before the
    // controller does.
    nestedMenu.reset();
    if (auto* parent = controller->getParentComponent())
        parent->removeChildComponent (controller.get());
}

void MainLayerPanel::update()
{
    // The stack is read again at each update, so the controller does not keep an outdated pointer.
    // The rows are rebuilt before scrolling, since the selected row must be in place to be
    // scrolled to.
    controller->layerManager = app.stack();
    controller->update();
    controller->scrollToSelectedRow();
    controller->updateAddLayerButton();
}

//==============================================================================
// The delegate

Layer* MainLayerPanel::createLayerFromPrototype (Layer* prototype)
{
    if (prototype == nullptr)
        return nullptr;
    auto layer = prototype->createInstance();
    if (layer == nullptr)
        return nullptr;
    layer->visitOwner (&app.layers);
    layer->randomize();
    layer->sourceChanged (app.layers.getWorkingImage(), true);
    // Ownership passes to the caller with release(). Whoever calls this must hand the layer on, as
    // addLayerFromMenu does with addLayerRow. A null result means there was no prototype or it
    // gave no instance.
    return layer.release();
}

void MainLayerPanel::rebuildLayerPages (Layer* layer)
{
    // The window tears down every layer's pages, heads the ADJUST column with the
    // layer's name and builds its pages and tool strip.
    app.rebuildLayerPages (layer);
}

void MainLayerPanel::fillAddLayerMenu (SxPopoverComboBox* box)
{
    if (box == nullptr)
        return;
    // The product's groups: each sub-group as "name >", then the layers directly
    // in the group; a heading per group once there are two or more.
    prototypeGroups = LayerPrototypeGroups::buildProductGroups ({});
    for (const auto& entry : prototypeGroups.getAddLayerMenuEntries())
    {
        if (entry.isHeading)
            box->addInactiveItem (entry.text, entry.fontHeight, entry.colour);
        else
            box->addItem (entry.text, entry.fontHeight, entry.colour);
    }
}

void MainLayerPanel::addLayerFromMenu (SxPopoverComboBox* box, int index)
{
    if (box == nullptr || index < 0 || index >= box->getNumItems())
        return;
    // The groups are normally left here by fillAddLayerMenu. They are built on demand if a choice
    // arrives before that menu was filled.
    if (prototypeGroups.getGroups().empty())
        prototypeGroups = LayerPrototypeGroups::buildProductGroups ({});
    // The choice is found by its text, not by its index. Headings and sub-group entries therefore
    // need no index arithmetic, and the nested list, whose numbering starts afresh, goes through
    // the same lookup.
    const auto choice = prototypeGroups.resolveMenuText (box->getItemText (index));
    if (choice.subGroup != nullptr)
    {
        if (box != nestedMenu.get())   // a list never replaces itself while its click runs
            showSubGroupMenu (*choice.subGroup);
        return;
    }
    if (choice.prototype == nullptr)
        return;
    Layer* layer = createLayerFromPrototype (choice.prototype);
    if (layer == nullptr)
        return;
    // The row is added before the render is requested, so the request comes from a layer the
    // controller already has.
    controller->addLayerRow (layer, -1);
    layer->requestRender (nullptr);
    // JUCE expects a component to be showing when it takes the keyboard focus, hence the test.
    if (app.window.isShowing())
        app.window.grabKeyboardFocus();
}

// Assigning nestedMenu deletes the list opened before, which is why addLayerFromMenu does not come
// here for a click inside that list. The member keeps the new list alive after this method
// returns.
void MainLayerPanel::showSubGroupMenu (const LayerPrototypeGroup& subGroup)
{
    // The same list as the add-layer menu's, so that the panel adds the chosen layer.
    nestedMenu = std::make_unique<SxPopoverComboBox> ("addLayerButtonComboBox", 125, 500, true);
    nestedMenu->callback = controller.get();
    for (auto* prototype : subGroup.prototypes)
        nestedMenu->addItem (prototype->getDisplayName(), 14.0f, juce::Colour (250, 250, 250));
    nestedMenu->showPopover (controller->addLayerButton);
}

void MainLayerPanel::openSaveLayerPresetDialog()
{
    if (auto* documents = app.documents())
        documents->openSaveLayerPresetDialog();
}

bool MainLayerPanel::supportsDefaultLayerSettings()
{
    return app.product.supportsDefaultLayerSettings;
}

void MainLayerPanel::defineCurrentSettingsAsDefaults()
{
    app.defineCurrentSettingsAsDefaults();
}

void MainLayerPanel::resetLayersToDefaults()
{
    app.resetLayersToDefaults();
}

void MainLayerPanel::suppressBusyIndicatorOnce()
{
    app.renderCycle.suppressBusyIndicatorOnce();
}

bool MainLayerPanel::keepLayersFrom (int first)
{
    return app.renderCycle.keepLayersFrom (first);
}

//==============================================================================
// The source picture

void MainLayerPanel::applySourcePicture (const SxImageRgbaBytes& picture, const SxPlacement& placement)
{
    auto* original = app.layers.getOriginalImage();
    auto* working = app.layers.getWorkingImage();
    // The working size is a divisor below, so an empty working image has to stop here.
    if (original == nullptr || working == nullptr || working->width < 1 || working->height < 1)
        return;
    // The placement is in working-image pixels; the photo keeps the original's size.
    SxRef<SxImageRgbaBytes> photo = sxAdopt (original->clone());
    SxPlacement onPhoto (placement);
    // Example: with an original of 4000 x 3000 and a working image of 1000 x 750 both factors are
    // 4. A centre at (500, 375) moves to (2000, 1500) and a scale of 0.5 becomes 2, so the picture
    // covers the same part of the photo.
    const float sx = (float) original->width / (float) working->width;
    const float sy = (float) original->height / (float) working->height;
    onPhoto.center = { placement.center.x * sx, placement.center.y * sy };
    onPhoto.scale = { placement.scale.x * sx, placement.scale.y * sy };
    // Centre and scale were set directly, so the corners must be worked out again before drawing.
    onPhoto.updateCorners();
    onPhoto.drawRgbaImage (*photo, picture, std::nullopt, false, true, 1.0f);
    app.replacePhotoKeepingLayers (std::move (photo), true);
}

//==============================================================================
// Crop

void MainLayerPanel::openCropPanel()
{
    // Ends an earlier session first; this also clears uncutPhoto, so it must come before the photo
    // is loaded.
    closeCropPanel();
    auto* ui = app.userInterface;
    if (ui == nullptr || ui->cropButton == nullptr || app.layers.getOriginalImage() == nullptr)
        return;

    // The saved original is preferred to the image in memory, so a further crop can start from the
    // saved picture and not from the last cut. If the file cannot be loaded or is empty, a copy of
    // the current original takes its place.
    uncutPhoto = sxAdopt (SxImageRgbaBytes::createEmpty());
    if (! ImagePersistence::loadFromAppDataFile (*uncutPhoto, ImagePersistence::kOriginalImageFileName, false)
         || uncutPhoto->width < 1 || uncutPhoto->height < 1)
        uncutPhoto = sxAdopt (app.layers.getOriginalImage()->clone());

    cropPanel = std::make_unique<CropController>();
    cropPanel->sourceImage = uncutPhoto.get();
    cropPanel->listener = this;
    // A square of two thirds of the shorter window side: a 1200 x 900 window gives 600.
    const int side = (int) juce::jmin ((float) app.window.getWidth() / 1.5f, (float) app.window.getHeight() / 1.5f);
    cropPanel->setSize (side, side);
    cropPanel->buildPanel();
    // The stored frame is in fractions of the picture, so it can be restored whatever the panel's
    // size. It is set after buildPanel, so that it replaces the starting frame.
    if (hasLastCrop)
        cropPanel->setCrop (lastCropFractions, lastCropMode);

    // The button's bounds are converted to window coordinates, because the window is the parent
    // the call-out is placed in.
    const auto area = app.window.getLocalArea (ui->cropButton, ui->cropButton->getLocalBounds());
    cropBox = std::make_unique<SxCallOutBox> (*cropPanel, area, &app.window, false);
    cropBox->dismissListener = this;
    app.overlays.beginModalOverlay (*cropBox, false);
    if (cropPanel->isShowing())
        cropPanel->grabKeyboardFocus();
}

void MainLayerPanel::closeCropPanel()
{
    if (cropBox != nullptr)
    {
        // Cleared before dismissing: a report from dismissBox would reach controlChanged and enter
        // this method again while cropBox is still set. A box that reported its own dismissal is
        // not dismissed twice.
        cropBox->dismissListener = nullptr;
        if (! cropBox->dismissed)
            cropBox->dismissBox();
        // The call-out may be on the stack of this very click: it is deleted on a later
        // turn, or with this panel if that comes first (a queued deletion that ran after
        // the main component was gone would touch it).
        closedCropBoxes.push_back ({ std::move (cropPanel), std::move (cropBox) });
        // Both pointers are empty after the move, so a new crop panel can open before the old one
        // is deleted. The weak pointer is tested before this is touched, as the panel may be gone
        // by then.
        juce::MessageManager::callAsync ([this, alive = std::weak_ptr<bool> (lifetime)]
                                         {
                                             if (alive.lock() != nullptr)
                                                 closedCropBoxes.clear();
                                         });
    }
    else
        cropPanel.reset();
    uncutPhoto = nullptr;
}

void MainLayerPanel::applyCrop()
{
    if (cropPanel == nullptr || uncutPhoto == nullptr)
        return;
    int mode = 0;
    const PixelRect f = cropPanel->getCrop (mode);
    // The frame is stored as the panel gave it, before clamping, and is kept even if the cut below
    // turns out empty.
    lastCropFractions = f;
    lastCropMode = mode;
    hasLastCrop = true;

    // Clamped to the picture, so a frame that hangs over an edge is cut at that edge. A frame
    // wholly outside, or turned round, gives a width or height below 1 and ends at the test
    // further down.
    const float left = juce::jmax (0.0f, f.left), top = juce::jmax (0.0f, f.top);
    const float right = juce::jmin (1.0f, f.right), bottom = juce::jmin (1.0f, f.bottom);
    const int w = (int) ((right - left) * (float) uncutPhoto->width);
    const int h = (int) ((bottom - top) * (float) uncutPhoto->height);
    // Moved out first, because closeCropPanel clears uncutPhoto and the pixels are still needed
    // for the cut.
    SxRef<SxImageRgbaBytes> source = std::move (uncutPhoto);
    closeCropPanel();
    if (w < 1 || h < 1)
        return;
    SxRef<SxImageRgbaBytes> cut = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
    // Example: left 0.25 and right 0.75 of a 1000-wide photo give w = 500 and x0 = 250, so columns
    // 250 to 749 are copied to the blank image's origin. The start is cut to whole pixels, like w
    // and h, so that the copy stays on the pixel grid.
    const float x0 = (float) (int) (left * (float) source->width), y0 = (float) (int) (top * (float) source->height);
    cut->copyFrom (*source, { x0, y0, x0 + (float) w - 1.0f, y0 + (float) h - 1.0f }, { 0.0f, 0.0f });
    app.replacePhotoKeepingLayers (std::move (cut), false);
}

void MainLayerPanel::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // The crop panel's buttons are told apart by component name, so these strings must match the
    // names given there; other names are ignored. Either branch runs inside the button's own
    // click, which is why closing does not delete the panel at once.
    if (button->getName() == "cropCancel")
        closeCropPanel();
    else if (button->getName() == "applyButton")
        applyCrop();
}

void MainLayerPanel::controlChanged (juce::Component* control)
{
    // Compared with the current box, so a report from another control does not close the panel.
    if (cropBox != nullptr && control == cropBox.get())
        closeCropPanel();
}
