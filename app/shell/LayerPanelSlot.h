#pragma once

#include <functional>
#include <memory>

class GenericAppComponent;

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
    using Factory = std::function<std::unique_ptr<LayerPanelSlot> (GenericAppComponent&)>;

    /** Installs the factory (an empty one removes it). */
    static void setFactory (Factory factory);

    /** The implementation for the component, or null when none is installed. */
    static std::unique_ptr<LayerPanelSlot> create (GenericAppComponent& component);
};
