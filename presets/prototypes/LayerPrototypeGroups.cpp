/*
 * Keeps an ordered two-level catalogue of borrowed layer prototypes, turns it into menu entries
 * and makes new layers from it. Groups are filled through a cursor of two indices, so the order of
 * the add calls decides where a prototype lands. A chosen menu text is resolved back by name to a
 * sub-group or a prototype, and a prototype is then cloned, attached to the host's stack and
 * added.
 */
#include "presets/prototypes/LayerPrototypeGroups.h"

#include "app/shell/ShellDocumentsHost.h"
#include "app/shell/ShellProduct.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"

void LayerPrototypeGroups::addPrototypeGroup (const juce::String& name, const juce::Image& icon)
{
    LayerPrototypeGroup group;
    group.name = name;
    group.icon = icon;
    groups.push_back (std::move (group));
    currentGroup = (int) groups.size() - 1;
    // The sub-group index counts within one group, so it is cleared when a new group becomes
    // current.
    currentSubGroup = -1;
}

void LayerPrototypeGroups::addPrototypeSubgroup (const juce::String& name)
{
    if (currentGroup < 0)
        return;
    LayerPrototypeGroup sub;
    sub.name = name;
    // The parent is held by reference, since a copy would lose the new sub-group.
    auto& parent = groups[(size_t) currentGroup];
    parent.subGroups.push_back (std::move (sub));
    currentSubGroup = (int) parent.subGroups.size() - 1;
}

void LayerPrototypeGroups::addPrototypeToCurrentGroup (Layer* layer, const juce::String& fallbackName, const juce::Image& fallbackIcon)
{
    if (layer == nullptr)
        return;
    // Adding the fallback group sets currentGroup to 0, which makes the index below valid.
    if (groups.empty())
        addPrototypeGroup (fallbackName, fallbackIcon);
    auto& group = groups[(size_t) currentGroup];
    // An index of -1, or one past this group's sub-groups, sends the prototype to the group
    // itself.
    if (currentSubGroup >= 0 && currentSubGroup < (int) group.subGroups.size())
        group.subGroups[(size_t) currentSubGroup].prototypes.push_back (layer);
    else
        group.prototypes.push_back (layer);
}

const LayerPrototypeGroup* LayerPrototypeGroups::getCurrentPrototypeGroup() const
{
    // The pointer goes into the vector, so it must not be kept across a later addPrototypeGroup,
    // which may move the elements.
    return currentGroup >= 0 && currentGroup < (int) groups.size() ? &groups[(size_t) currentGroup] : nullptr;
}

void LayerPrototypeGroups::setCurrentGroupIndex (int index)
{
    if (index >= 0 && index < (int) groups.size())
        currentGroup = index;
}

juce::StringArray LayerPrototypeGroups::getGroupNames() const
{
    juce::StringArray names;
    for (const auto& g : groups)
        names.add (g.name);
    return names;
}

const LayerPrototypeGroup* LayerPrototypeGroups::findSubGroup (const juce::String& name) const
{
    // With duplicate names the sub-group added first wins.
    for (const auto& g : groups)
        for (const auto& sub : g.subGroups)
            if (sub.name == name)
                return &sub;
    return nullptr;
}

Layer* LayerPrototypeGroups::findPrototype (const juce::String& displayName) const
{
    for (const auto& g : groups)
    {
        for (auto* p : g.prototypes)
            if (p->getDisplayName() == displayName)
                return p;
        for (const auto& sub : g.subGroups)
            for (auto* p : sub.prototypes)
                if (p->getDisplayName() == displayName)
                    return p;
    }
    return nullptr;
}

std::vector<LayerPrototypeGroups::MenuEntry> LayerPrototypeGroups::getAddLayerMenuEntries() const
{
    std::vector<MenuEntry> entries;
    // A single group, such as buildProductGroups makes, needs no heading to set it apart.
    const bool headings = groups.size() >= 2;
    for (const auto& g : groups)
    {
        if (headings)
            entries.push_back ({ g.name, 18.0f, juce::Colour (0, 237, 255), true });
        // The " >" suffix is what resolveMenuText recognises a sub-group by, so both places must
        // change together.
        for (const auto& sub : g.subGroups)
            entries.push_back ({ sub.name + " >", 14.0f, juce::Colour (140, 210, 255), false });
        for (auto* p : g.prototypes)
            entries.push_back ({ p->getDisplayName(), 14.0f, juce::Colour (250, 250, 250), false });
    }
    return entries;
}

LayerPrototypeGroups::MenuChoice LayerPrototypeGroups::resolveMenuText (const juce::String& text) const
{
    MenuChoice choice;
    // "Impasto >" loses its last two characters and is looked up as "Impasto"; other text is
    // compared with display names, so a heading gives two nulls unless a prototype shares its
    // name.
    if (text.endsWith (" >"))
        choice.subGroup = findSubGroup (text.dropLastCharacters (2));
    else
        choice.prototype = findPrototype (text);
    return choice;
}

Layer* LayerPrototypeGroups::findRegisteredPrototype (const juce::String& className)
{
    for (auto* p : getLayerPrototypes())
        if (getLayerClassName (*p) == className)
            return p;
    return nullptr;
}

LayerPrototypeGroups LayerPrototypeGroups::buildProductGroups (const juce::Image& icon, juce::StringArray* missing)
{
    LayerPrototypeGroups result;
    // The group is created before the first call, so the fallback name and icon passed here are
    // not needed in practice.
    auto add = [&] (const char* className)
    {
        if (auto* p = findRegisteredPrototype (className))
            result.addPrototypeToCurrentGroup (p, "Auto Paint", icon);
        else if (missing != nullptr)
            missing->add (className);
    };

    result.addPrototypeGroup ("Auto Paint", icon);
    result.addPrototypeSubgroup ("Velmoria Pro");
    for (const char* name : { "VelmoriaEffect", "Impressionism", "PointillismD", "GardenVelmoriaEffect", "ImpressionEffect",
                              "Macchia", "OilDetailEffect" })
        add (name);
    result.endPrototypeSubgroup();
    result.addPrototypeSubgroup ("Impasto");
    for (const char* name : { "PetalStrokeEffect", "PaletteKnifeEffect", "FlatImpastoEffect", "OilFusionEffect",
                              "MacchiaFusionEffect", "MacchiaDetailEffect", "BokehImpastoEffect" })
        add (name);
    // Without this the seven layers below would land in "Impasto" instead of directly in "Auto
    // Paint".
    result.endPrototypeSubgroup();
    for (const char* name : { "VelmoriaSignatureLayer", "OriginalLayer", "GlazeEffect", "AgedPaint", "AbrasionEffect",
                              "Tratto", "OilContoursEffect" })
        add (name);
    return result;
}

//==============================================================================
namespace PrototypeLayers
{
    std::unique_ptr<Layer> createLayerFromPrototype (ShellDocumentsHost& host, const Layer& prototype)
    {
        LayerManager* stack = host.getLayerManager();
        if (stack == nullptr)
            return nullptr;
        std::unique_ptr<Layer> layer = prototype.createInstance();
        if (layer == nullptr)
            return nullptr;
        layer->randomize();
        // Stack and owner are attached before the image is announced, so the clone already has
        // both when sourceChanged runs.
        layer->visitManager (stack);
        layer->visitOwner (&host.getLayerOwner());
        layer->sourceChanged (host.getWorkingImage(), false);
        layer->setNeedsRender (true);
        return layer;
    }

    Layer* addLayerFromPrototype (ShellDocumentsHost& host, const Layer& prototype, bool notify)
    {
        LayerManager* stack = host.getLayerManager();
        // The limit is one above maxLayerCount: with a maximum of 10, a stack of 10 still takes a
        // layer and one of 11 refuses. buildAutoPaintStack likewise leaves one layer out of the
        // count it returns.
        if (stack == nullptr || stack->getNumLayers() >= host.getProduct().maxLayerCount + 1)
            return nullptr;
        auto layer = createLayerFromPrototype (host, prototype);
        if (layer == nullptr)
            return nullptr;
        // The raw pointer is kept because the unique_ptr is empty after release, while the layer
        // is still needed for the invalidation and the return value.
        Layer* added = layer.release();
        stack->addLayer (added);
        stack->invalidateFrom (added, notify);
        return added;
    }
}
