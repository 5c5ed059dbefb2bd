/*
 * Holds one process-wide pointer to the installed opener and routes a layer's request to it. The
 * opener is borrowed, so whoever installed it must uninstall it before destroying it.
 */
#include "layers/mask/SelectiveMaskWizardOpener.h"

#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerControls.h"

namespace
{
    SelectiveMaskWizardOpener* installedOpener = nullptr;
}

void setSelectiveMaskWizardOpener (SelectiveMaskWizardOpener* opener)
{
    installedOpener = opener;
}

SelectiveMaskWizardOpener* getSelectiveMaskWizardOpener()
{
    return installedOpener;
}

bool openSelectiveMaskWizardFor (Layer& layer, SelectiveMaskDelegate& delegate, const SelectMaskData& mask,
                                 const SelectMaskRecipe& recipe)
{
    auto* owner = layer.getOwner();
    auto* working = owner != nullptr ? owner->getWorkingImage() : nullptr;
    const auto pages = layer.getTabPages();
    // An empty page list, a null first page and a page without a component all end as null here,
    // so one test below covers them.
    auto* page = pages.empty() || pages.front() == nullptr ? nullptr : pages.front()->asComponent();
    if (working == nullptr || page == nullptr)
        return false;

    // The tool is deselected before the opener is consulted, so the selection is cleared even when
    // the result is false because no opener is installed.
    owner->selectTool (nullptr);
    return installedOpener != nullptr
        && installedOpener->openSelectiveMaskWizard (*owner, delegate, *page, *working, mask, recipe);
}
