#pragma once

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <functional>
#include <memory>

namespace juce { class Component; }
class Layer;
class LayerCallback;
class LayerManager;
class MainUserInterface;
class ModalOverlayHost;
class RenderCycle;
class ShellDocuments;
struct ShellProduct;

/** What a layer panel is handed by the main component it serves. */
struct LayerPanelContext
{
    /** The main component: the crop call-out's parent, and where the focus goes back. */
    juce::Component& window;
    /** The layers' owner (the working and original images, the owner of new layers). */
    LayerCallback& layers;
    /** Where the crop call-out goes modal. */
    ModalOverlayHost& overlays;
    RenderCycle& renderCycle;
    /** The product's names and switches. */
    const ShellProduct& product;
    /** The controls around the canvas view (built before the panel; may be null). */
    MainUserInterface* userInterface;
    /** The layer stack (null before there is one). */
    std::function<LayerManager*()> stack;
    /** Presets, projects and the tour as the program installed them (null without). */
    std::function<ShellDocuments*()> documents;
    /** Shows the layer's controls (null: none above the base). */
    std::function<void (Layer*)> rebuildLayerPages;
    /** The current layers become the defaults of every newly opened photo. */
    std::function<void()> defineCurrentSettingsAsDefaults;
    /** Builds the stack again from the stored default layers over the current photo. */
    std::function<void()> resetLayersToDefaults;
    /** Makes the photo the original, keeping the layers (isNewPhoto: also the uncut copy). */
    std::function<void (SxRef<SxImageRgbaBytes> photo, bool isNewPhoto)> replacePhotoKeepingLayers;
};

/** The main component's layer panel and crop panel, which live in a later library:
    the main component creates one when it works with a layer stack, refreshes it
    after every change of the stack it makes itself (opening, undo and redo,
    presets, reset) and sends it Select All and the Crop button. The program
    installs the implementation through setFactory before the main window exists;
    without one the layer list's slot stays empty and Crop stays off. Message
    thread. */
class LayerPanelSlot
{
public:
    virtual ~LayerPanelSlot() = default;

    /** Rebuilds the rows from the stack and scrolls to the selected row. */
    virtual void update() = 0;

    /** Selects every layer (Select All). */
    virtual void selectAllRows() = 0;

    /** Enables the add-layer button while the layer limit allows another layer. */
    virtual void updateAddLayerButton() = 0;

    /** Whether the Crop button opens a crop panel. */
    virtual bool opensCropPanel() const                  { return false; }

    /** The Crop button's click. */
    virtual void openCropPanel()                         {}

    /** Builds the implementation for a main component (its user interface built). */
    using Factory = std::function<std::unique_ptr<LayerPanelSlot> (const LayerPanelContext&)>;

    /** Installs the factory (an empty one removes it). */
    static void setFactory (Factory factory);

    /** The implementation for the component, or null when none is installed. */
    static std::unique_ptr<LayerPanelSlot> create (const LayerPanelContext& context);
};
