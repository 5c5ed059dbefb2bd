#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class Layer;
class SxPopoverComboBox;

/** What the layer panel asks of the application: the layer pages of the selected
    layer, the add-layer menu and its choice, a new layer from a layer style, the
    save-layer-preset dialog, the extra entries of the duplicate menu, and the
    stack-wide actions of that menu (reset to the default layers, store the stack as
    the default layers). Implemented by the main window's panel glue. */
class LayerControllerDelegate
{
public:
    virtual ~LayerControllerDelegate() = default;

    /** Answers false; nothing asks it. */
    virtual bool reservedQuery()                                          { return false; }

    /** A new layer cloned from a layer style, randomized and attached to the
        document (the caller hands it to the stack). */
    virtual Layer* createLayerFromPrototype (Layer* prototype) = 0;

    /** Tears down the control pages of every layer and builds the given layer's
        pages (none for null). */
    virtual void rebuildLayerPages (Layer* layer) = 0;

    /** Fills the add-layer pop-up with the layer styles. */
    virtual void fillAddLayerMenu (SxPopoverComboBox* box) = 0;

    /** The user picked entry index of an add-layer pop-up. */
    virtual void addLayerFromMenu (SxPopoverComboBox* box, int index) = 0;

    /** The naming dialog "PresetLayersSaveDialog". */
    virtual void openSaveLayerPresetDialog() = 0;

    /** Further entries of the duplicate-button menu (none by default). */
    virtual juce::StringArray getExtraLayerMenuItems()                   { return {}; }
    virtual bool isExtraLayerMenuItemEnabled (int)                       { return true; }
    virtual void extraLayerMenuItemChosen (int)                          {}

    /** Whether the duplicate menu offers "Save Layers as Defaults". */
    virtual bool supportsDefaultLayerSettings()                          { return false; }
    /** "Save Layers as Defaults": the stack becomes the default layers. */
    virtual void defineCurrentSettingsAsDefaults()                       {}
    /** The next render shows no busy indicator (a visibility change that needs
        only a quick composite). */
    virtual void suppressBusyIndicatorOnce()                             {}
    /** The layers from the stack index `first` up are about to change (a delete):
        the delegate may keep them as they are rendered, for an undo, and put copies
        in their place; true when it did (the rows are then made again). */
    virtual bool keepLayersFrom (int first)                              { return false; }
    /** "Reset Layers" confirmed: the stack is rebuilt from the default layers. */
    virtual void resetLayersToDefaults()                                 {}
    /** Asks the person whether to reset the layers; the answer comes back through
        the function (true for OK). The default asks with a native OK/Cancel box. */
    virtual void confirmResetLayers (std::function<void (bool)> answer);
};

/** Told the layer the panel made current (after selections, additions and
    deletions; null when none). */
class LayerChangedDelegate
{
public:
    virtual ~LayerChangedDelegate() = default;
    virtual void layerChanged (Layer* layer) = 0;
};
