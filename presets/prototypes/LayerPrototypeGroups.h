#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ShellDocumentsHost;
class Layer;

/** A named group of layer prototypes with an icon and sub-groups (only top-level
    groups have an icon and sub-groups). The prototypes are the registry's. */
struct LayerPrototypeGroup
{
    std::vector<Layer*> prototypes;                 ///< not owned (the layer registry owns them)
    juce::String name;
    juce::Image icon;                               ///< 128 x 128; empty for sub-groups
    std::vector<LayerPrototypeGroup> subGroups;
};

//==============================================================================
/** The prototype groups of the add-layer menu and the preset bar's styles, in the
    order they were added, with the group and sub-group being filled. New layers
    are clones of these prototypes. Message thread. */
class LayerPrototypeGroups
{
public:
    /** Appends a top-level group and makes it current. */
    void addPrototypeGroup (const juce::String& name, const juce::Image& icon);
    /** Appends a sub-group to the current group and makes it the current sub-group. */
    void addPrototypeSubgroup (const juce::String& name);
    /** Prototypes go directly into the current group again. */
    void endPrototypeSubgroup() noexcept                     { currentSubGroup = -1; }
    /** Appends the layer to the current sub-group, else to the current group; with
        no group yet, a group named fallbackName (with fallbackIcon) comes first. */
    void addPrototypeToCurrentGroup (Layer* layer, const juce::String& fallbackName, const juce::Image& fallbackIcon);

    const std::vector<LayerPrototypeGroup>& getGroups() const noexcept { return groups; }
    /** The current group, or null when there is none. */
    const LayerPrototypeGroup* getCurrentPrototypeGroup() const;
    int getCurrentGroupIndex() const noexcept                { return currentGroup; }
    /** Makes a group current (an index outside the groups changes nothing). */
    void setCurrentGroupIndex (int index);
    juce::StringArray getGroupNames() const;

    /** The sub-group of that name in any group, or null. */
    const LayerPrototypeGroup* findSubGroup (const juce::String& name) const;
    /** The prototype of that display name: each group's own prototypes first, then
        its sub-groups', group by group; null when none. */
    Layer* findPrototype (const juce::String& displayName) const;

    //==============================================================================
    /** One entry of the add-layer menu. */
    struct MenuEntry
    {
        juce::String text;
        float fontHeight = 14.0f;
        juce::Colour colour;
        bool isHeading = false;
    };

    /** The add-layer menu: with two or more groups a heading per group (height 18,
        colour (0, 237, 255)); then each sub-group's name followed by " >" (14,
        (140, 210, 255)) and each prototype directly in the group by display name
        (14, (250, 250, 250)). */
    std::vector<MenuEntry> getAddLayerMenuEntries() const;

    /** What a chosen menu text names: a sub-group (its text ended in " >"), or a
        prototype; both null for a text that names neither. */
    struct MenuChoice
    {
        const LayerPrototypeGroup* subGroup = nullptr;
        Layer* prototype = nullptr;
    };
    MenuChoice resolveMenuText (const juce::String& text) const;

    //==============================================================================
    /** The product's groups from the registered prototypes: "Auto Paint" (with the
        icon) holding the sub-groups "Velmoria Pro" and "Impasto" and the finishing
        layers. A class that is not registered is left out and its name added to
        missing (when given). */
    static LayerPrototypeGroups buildProductGroups (const juce::Image& icon, juce::StringArray* missing = nullptr);

    /** The registered prototype of a class, or null. */
    static Layer* findRegisteredPrototype (const juce::String& className);

private:
    std::vector<LayerPrototypeGroup> groups;
    int currentGroup = -1;
    int currentSubGroup = -1;
};

//==============================================================================
/** Turning a prototype into a layer of the main component's stack. */
namespace PrototypeLayers
{
    /** A clone of the prototype, randomized, with the component's stack and layer
        owner as its manager and owner, told of the working image and marked for
        rendering. The caller adds it. Null when the component has no stack. */
    std::unique_ptr<Layer> createLayerFromPrototype (ShellDocumentsHost& host, const Layer& prototype);

    /** Appends a clone made as createLayerFromPrototype to the stack, then
        invalidates from it (announcing with notify). Returns the layer, or null
        when there is no stack or the layer limit is reached. */
    Layer* addLayerFromPrototype (ShellDocumentsHost& host, const Layer& prototype, bool notify);
}
