#include "presets/shell/PresetBarOwner.h"

#include "app/shell/GenericAppComponent.h"
#include "app/shell/ShellDocuments.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "presets/browser/PresetManagerCategory.h"
#include "widgets/base/WidgetImages.h"

PresetBarOwner::PresetBarOwner (GenericAppComponent& o, ShellDocuments& d) : owner (o), documents (d)
{
    const juce::Image icon = getWidgetImage ("icon_png");
    prototypes = LayerPrototypeGroups::buildProductGroups (icon.isValid() ? icon.rescaled (128, 128) : juce::Image());
}

PresetBarOwner::~PresetBarOwner()
{
    bar.reset();
}

void PresetBarOwner::install (juce::Component& slot)
{
    auto* parent = slot.getParentComponent();
    if (bar != nullptr || parent == nullptr)
        return;
    bar = std::make_unique<PresetManagerCategory> (&owner);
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
    if (auto* parent = moving->getParentComponent())
        if (moving->getY() >= parent->getHeight())
            bar->slideUp();
}

bool PresetBarOwner::isBusy()
{
    return owner.isBusy();
}

void PresetBarOwner::applyPresetFile (const juce::String& path)
{
    documents.applyPresetFile (juce::File (path));
}

void PresetBarOwner::randomizeSettings()
{
    auto* stack = owner.getLayerManager();
    if (stack == nullptr)
        return;
    if (auto* layer = stack->getSelectedLayer())
    {
        layer->randomize();
        layer->setNeedsRender (true);
        stack->invalidateFrom (layer, true);
    }
}

void PresetBarOwner::selectStyle (int index)
{
    if (auto* group = prototypes.getCurrentPrototypeGroup())
        if (index >= 0 && index < (int) group->prototypes.size())
            PrototypeLayers::addLayerFromPrototype (owner, *group->prototypes[(size_t) index], true);
}

juce::StringArray PresetBarOwner::getApplicationNames()
{
    return prototypes.getGroupNames();
}

void PresetBarOwner::selectApplication (int groupIndex, int styleIndex, bool)
{
    prototypes.setCurrentGroupIndex (groupIndex);
    if (bar != nullptr)
        bar->rebuildSegments();
    selectStyle (styleIndex);
}

void PresetBarOwner::selectApplicationByName (const juce::String& name, int styleIndex, bool flag)
{
    const int index = prototypes.getGroupNames().indexOf (name);
    if (index >= 0)
        selectApplication (index, styleIndex, flag);
}
