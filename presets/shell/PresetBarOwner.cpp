/*
 * Places the preset browser over the window's slot and turns its requests into calls on the host.
 * Preset files go to the preset choice, a picked style becomes a new layer, and randomizing
 * changes the selected layer in place. Actions that make thumbnails stale restart them after a
 * delay in milliseconds, longest after a layer is added. Until install has run there is no bar,
 * and the methods that use it check for that.
 */
#include "presets/shell/PresetBarOwner.h"
#include "app/shell/ShellDocuments.h"
#include "app/shell/RenderCycle.h"

#include "app/shell/ShellDocumentsHost.h"
#include "app/shell/PresetChoice.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "presets/browser/PresetManagerCategory.h"
#include "widgets/base/WidgetImages.h"

PresetBarOwner::PresetBarOwner (ShellDocumentsHost& o) : owner (o)
{
    const juce::Image icon = getWidgetImage ("icon_png");
    prototypes = LayerPrototypeGroups::buildProductGroups (icon.isValid() ? icon.rescaled (128, 128) : juce::Image());
}

PresetBarOwner::~PresetBarOwner()
{
    // The bar points to this object and its prototypes, so it goes while both are still whole.
    bar.reset();
}

void PresetBarOwner::install (juce::Component& slot)
{
    auto* parent = slot.getParentComponent();
    // A second call changes nothing, and a slot without a parent is refused because the bar
    // becomes its sibling.
    if (bar != nullptr || parent == nullptr)
        return;
    bar = std::make_unique<PresetManagerCategory> (&owner);
    // The callback and prototypes are set before the bar is shown and built.
    bar->ownerCallback = this;
    bar->prototypes = &prototypes;
    parent->addAndMakeVisible (bar.get());
    bar->followFrame (&slot);
    bar->buildOrRefresh();
}

void PresetBarOwner::slideUpIfParked()
{
    if (bar == nullptr)
        return;
    auto* moving = bar->getMovingComponent();
    // Parked means the top edge is at or below the parent's bottom: in a parent 800 high, y = 800
    // slides up and 799 stays.
    if (auto* parent = moving->getParentComponent())
        if (moving->getY() >= parent->getHeight())
            bar->slideUp();
}

bool PresetBarOwner::isBusy()
{
    return owner.getRenderCycle().isBusy();
}

void PresetBarOwner::applyPresetFile (const juce::String& path)
{
    owner.getPresetChoice().choose (juce::File (path));
}

void PresetBarOwner::presetFileDeleted()
{
    owner.getPresetChoice().restartThumbnails (1000);
}

void PresetBarOwner::categoryShown()
{
    owner.getPresetChoice().restartThumbnails (500);
}

void PresetBarOwner::randomizeSettings()
{
    varySelectedLayer (owner);
}

bool PresetBarOwner::varySelectedLayer (ShellDocumentsHost& owner)
{
    auto* stack = owner.getLayerManager();
    if (stack == nullptr || owner.getWorkingImage() == nullptr)
        return false;
    // The render thread reads the layer: it ends before the settings change.
    owner.getRenderCycle().finishRunningRender();
    // No undo state is recorded when nothing was varied.
    if (! stack->randomizeSingleSelection())
        return false;
    owner.pushUndoState();   // the manager asked for the render
    return true;
}

void PresetBarOwner::selectStyle (int index)
{
    // An index outside the group, such as -1, adds no layer.
    if (auto* group = prototypes.getCurrentPrototypeGroup())
        if (index >= 0 && index < (int) group->prototypes.size())
        {
            if (auto* shellDocuments = owner.getShellDocuments())
                shellDocuments->stopPresetPreviewRendering();
            PrototypeLayers::addLayerFromPrototype (owner, *group->prototypes[(size_t) index], true);
            owner.getPresetChoice().restartThumbnails (2000);
        }
}

juce::StringArray PresetBarOwner::getApplicationNames()
{
    return prototypes.getGroupNames();
}

void PresetBarOwner::selectApplication (int groupIndex, int styleIndex, bool)
{
    const int count = prototypes.getGroupNames().size();
    // The inner jmax keeps the upper limit at 0 when there are no groups. With five groups, a
    // request for 9 selects 4.
    const int index = juce::jlimit (0, juce::jmax (0, count - 1), groupIndex);
    if (count > 0 && index != prototypes.getCurrentGroupIndex())
    {
        prototypes.setCurrentGroupIndex (index);
        // The group chosen last is kept with the user settings.
        if (auto* settings = owner.getSettings())
            settings->setValue ("LastCategory", index);
    }
    if (bar != nullptr)
        bar->rebuildSegments();
    // Runs even when the group is unchanged, and after the switch, because the style index counts
    // within the current group.
    selectStyle (styleIndex);
}

void PresetBarOwner::selectApplicationByName (const juce::String& name, int styleIndex, bool flag)
{
    const int index = prototypes.getGroupNames().indexOf (name);
    // indexOf gives -1 for an unknown name; passing that on would be clamped to the first group.
    if (index >= 0)
        selectApplication (index, styleIndex, flag);
}
