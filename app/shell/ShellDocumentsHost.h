#pragma once

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "layers/LayerCallback.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

class ColorHistoryAddon;
class LayerManager;
class MainUserInterface;
class ModalOverlayHost;
class PresetChoice;
class RenderCycle;
class ShellDocuments;
class SxControlChangedCallback;
class SxPropertySet;
struct ShellProduct;

/** What the main component hands its documents (presets, layer presets, projects,
    the preset bar and the tour; see ShellDocuments): the parts they work with and
    the few operations of the component they start. The main component owns one
    for the documents it makes (see MainComponentDocumentsHost). Message thread. */
class ShellDocumentsHost
{
public:
    virtual ~ShellDocumentsHost() = default;

    //==============================================================================
    // The component's parts

    /** The main component: where the tour's anchors are found. */
    virtual juce::Component& getWindow() = 0;

    /** The component's dispatch of its controls' reports (an alert's OK goes there). */
    virtual SxControlChangedCallback& getControlListener() = 0;

    /** The owner of every layer (the working and original images, undo, tools). */
    virtual LayerCallback& getLayerOwner() = 0;

    /** Where a panel goes modal over the window. */
    virtual ModalOverlayHost& getOverlays() = 0;

    /** The colour history a project stores beside its layers. */
    virtual ColorHistoryAddon& getColorHistory() = 0;

    /** Background, region and full-size renders, the busy indicator. */
    virtual RenderCycle& getRenderCycle() = 0;

    /** The preset picked in the preset bar and the bar's thumbnail timer. */
    virtual PresetChoice& getPresetChoice() = 0;

    /** The product's names and switches. */
    virtual const ShellProduct& getProduct() const = 0;

    /** The user settings (null before they are read). */
    virtual juce::PropertiesFile* getSettings() const = 0;

    /** The layer stack (null before there is one). */
    virtual LayerManager* getLayerManager() const = 0;

    /** The canvas view (null before there is one). */
    virtual juce::Component* getCanvasView() const = 0;

    /** The controls around the canvas view (null before they are built). */
    virtual MainUserInterface* getUserInterface() const = 0;

    /** The documents the component made (null when none is installed). */
    virtual ShellDocuments* getShellDocuments() const = 0;

    /** Resolution of the opened photo in dots per inch (x across, y down). */
    virtual juce::Point<float> getResolution() const = 0;

    //==============================================================================
    // How the program runs

    /** The host-mode groups: 1 any host attached, 7 modes 5 to 7, else the mode itself. */
    virtual bool isMode (int n) const = 0;
    /** The host mode found at start. */
    virtual int getHostMode() const = 0;
    /** True for the rest of a batch run or a host's replay: nothing may wait for a person. */
    virtual bool isNonInteractive() const = 0;
    /** True when the command line asked for a batch run. */
    virtual bool hasBatchRun() const = 0;

    //==============================================================================
    // What the documents ask the component to do

    /** Enables the controls, focuses the component and repaints the canvas view. */
    virtual void refreshAfterChange() = 0;
    /** Rebuilds the layer panel's rows from the stack. */
    virtual void refreshLayerPanel() = 0;
    /** The selected layer's pages and tool strip after a load. */
    virtual void showSelectedLayerPages() = 0;
    /** Opens a photo as the document (the component's own opening, without a
        product's additions), fitting the view to it a little later. */
    virtual bool openPhotoFile (const juce::String& path) = 0;
    /** Makes a photo read from a project the document at its resolution, with the
        project's layers. */
    virtual void openDocument (SxRef<SxImageRgbaBytes> original, float dotsPerInchX, float dotsPerInchY,
                               const SxPropertySet& layers) = 0;

    //==============================================================================
    // Shorthands through the layers' owner

    SxImageRgbaBytes* getWorkingImage()                       { return getLayerOwner().getWorkingImage(); }
    SxImageRgbaBytes* getOriginalImage()                      { return getLayerOwner().getOriginalImage(); }
    void pushUndoState()                                      { getLayerOwner().pushUndoState(); }
};
