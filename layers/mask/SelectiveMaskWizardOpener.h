#pragma once

namespace juce { class Component; }
class Layer;
class LayerCallback;
class SelectiveMaskDelegate;
class SelectMaskData;
struct SelectMaskRecipe;
class SxImageRgbaBytes;

/** Opens the layer panel's selective-mask wizard for a painting effect or a
    finishing layer. The wizard lives above this library: the program installs its
    opener once (setSelectiveMaskWizardOpener); without one, a "Selective Mask"
    button opens nothing. Message thread only. */
class SelectiveMaskWizardOpener
{
public:
    /** Not deleted through this interface by the layers. */
    virtual ~SelectiveMaskWizardOpener() = default;

    /** Opens a new wizard for the delegate, sliding into the page (whose width the
        wizard takes), drawn over the working image and editing copies of the mask
        (in working-image pixels) and of the recipe; the layer's owner selects the
        wizard's brush tools. Apply, the recipe and a cancel come back through the
        delegate. False when no wizard opened. */
    virtual bool openSelectiveMaskWizard (LayerCallback& owner, SelectiveMaskDelegate& delegate, juce::Component& page,
                                          SxImageRgbaBytes& workingImage, const SelectMaskData& mask,
                                          const SelectMaskRecipe& recipe) = 0;
};

/** Installs the opener (null uninstalls it). The caller keeps ownership. */
void setSelectiveMaskWizardOpener (SelectiveMaskWizardOpener* opener);

/** The installed opener, or null. */
SelectiveMaskWizardOpener* getSelectiveMaskWizardOpener();

/** What a layer's "Selective Mask" button does: nothing without the
    owner's working image or the layer's pages; otherwise the main component's tool
    selection is cleared and the installed wizard opens in the layer's first page
    with the mask and recipe (copied by the wizard). True when a wizard opened. */
bool openSelectiveMaskWizardFor (Layer& layer, SelectiveMaskDelegate& delegate, const SelectMaskData& mask,
                                 const SelectMaskRecipe& recipe);
