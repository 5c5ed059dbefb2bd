#pragma once

#include "app/shell/LayerPanelSlot.h"
#include "core/geometry/PixelRect.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "panels/layers/LayerController.h"
#include "panels/source/SourcePictureTarget.h"
#include "presets/prototypes/LayerPrototypeGroups.h"

#include <functional>
#include <memory>
#include <vector>

class CropController;
class SxCallOutBox;

/** The layer panel as the main window runs it: the LayerController laid into the
    layer list's slot, with what the main component hands it behind its delegate (layer styles,
    the add-layer menu, the layer pages, presets and defaults), the crop panel the
    Crop button opens in a call-out box, and the photo swap the source-image
    wizard's Apply asks for. Message thread. */
class MainLayerPanel : public LayerPanelSlot,
                       public LayerControllerDelegate,
                       public SourcePictureTarget,
                       private juce::Button::Listener,
                       private SxControlChangedCallback
{
public:
    explicit MainLayerPanel (const LayerPanelContext& context);
    ~MainLayerPanel() override;

    /** Makes every main component made from now on fill its slot with a MainLayerPanel;
        also installs the row factory the layers make their rows with. */
    static void install();

    // LayerPanelSlot
    void update() override;
    void selectAllRows() override                        { controller->selectAllRows(); }
    void updateAddLayerButton() override                 { controller->updateAddLayerButton(); }
    bool opensCropPanel() const override                 { return true; }
    void openCropPanel() override;

    // LayerControllerDelegate
    Layer* createLayerFromPrototype (Layer* prototype) override;
    void rebuildLayerPages (Layer* layer) override;
    void fillAddLayerMenu (SxPopoverComboBox* box) override;
    void addLayerFromMenu (SxPopoverComboBox* box, int index) override;
    void openSaveLayerPresetDialog() override;
    bool supportsDefaultLayerSettings() override;
    void defineCurrentSettingsAsDefaults() override;
    void resetLayersToDefaults() override;
    void suppressBusyIndicatorOnce() override;
    bool keepLayersFrom (int first) override;

    // SourcePictureTarget
    void applySourcePicture (const SxImageRgbaBytes& picture, const SxPlacement& placement) override;

    /** Apply in the crop panel: cuts the uncut photo to the frame and rebuilds the
        painting over it, keeping the layers. */
    void applyCrop();
    /** Closes the crop panel without cutting. */
    void closeCropPanel();

    LayerController& getController() noexcept            { return *controller; }
    /** The open list of one prototype sub-group (its " >" entry was chosen), or null. */
    SxPopoverComboBox* getSubGroupMenu() const noexcept  { return nestedMenu.get(); }
    CropController* getCropPanel() const noexcept        { return cropPanel.get(); }

    /** The frame and mode of the last Apply, shown again at the next opening. */
    PixelRect lastCropFractions { 0.0f, 0.0f, 1.0f, 1.0f };
    int lastCropMode = 0;
    bool hasLastCrop = false;

private:
    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component* control) override;

    LayerPanelContext app;
    std::unique_ptr<LayerController> controller;
    std::unique_ptr<CropController> cropPanel;
    std::unique_ptr<SxCallOutBox> cropBox;
    /** A closed crop call-out and its panel, deleted on a later turn of the message
        loop (the close may come from a click inside it) or with this panel, while
        the main component they sit on still exists, whichever comes first. */
    struct ClosedCropBox
    {
        std::unique_ptr<CropController> panel;
        std::unique_ptr<SxCallOutBox> box;   // deleted before the panel it holds
    };
    std::vector<ClosedCropBox> closedCropBoxes;
    std::shared_ptr<bool> lifetime = std::make_shared<bool> (true);   ///< expires with this panel
    SxRef<SxImageRgbaBytes> uncutPhoto;
    std::unique_ptr<SxPopoverComboBox> nestedMenu;
    LayerPrototypeGroups prototypeGroups;   ///< the add-layer menu's groups, made when it opens

    void showSubGroupMenu (const LayerPrototypeGroup& subGroup);
};
