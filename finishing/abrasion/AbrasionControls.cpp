// The abrasion layer's "Adjust" page: described as rows that the widget toolkit
// builds; which rows show follows the style.

#include "finishing/abrasion/AbrasionEffect.h"

#include "finishing/FinishingControls.h"
#include "finishing/masking/SelectiveMaskWizardOpener.h"

#include "layers/LayerCallback.h"

#include "core/system/SharedRandom.h"

#include <algorithm>

namespace
{
    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
}

namespace
{
    /** The rows shown in the texture-relief style only. */
    const char* const reliefRowIds[] { "textureStyleHolder", "reliefSlider", "textureVariationSlider", "textureMaskHolder",
                                       "wearDepthSlider" };
}

// Adds the rows under IDs that updateStyleRows and adjustPageControlChanged look up as strings, so
// an ID changed here has to change there too. Without a page nothing is built.
void AbrasionEffect::createControls()
{
    auto* page = FinishingControls::openAdjustPage (*this);
    if (page == nullptr)
        return;

    auto& s = settings;

    juce::StringArray textures;
    // Six names match the clamp to 0..5 in adjustPageControlChanged; another texture needs both
    // raised.
    for (int i = 0; i < 6; ++i)
        textures.add (reliefTextureDisplayName (i));

    page->addRow (FinishingControls::centredButtonRow ("selectionHolder", 40, "selectiveMaskButton", "Selective Mask", 150)
                      .withSpaceAfter (4), *this);
    page->addRow (Row::single (Spec::segments ("styleSegment", "Style", s.styleMode, { "Wear Through", "Texture Relief" }, {},
                                               "Wear Through erases the paint to reveal the layers below. Texture Relief "
                                               "embosses a canvas weave and rubs its raised tips away."))
                      .withSpaceAfter (8), *this);
    page->addRow (Row::holder ("textureStyleHolder", 30,
                               { Spec::comboBox ("textureStyleComboBox", "Texture", s.textureStyle, textures, {}, 1)
                                     .at ("0, 0, left + 180, top + 25") })
                      .withSpaceAfter (10), *this);
    page->addRow (Row::pair (Spec::slider ("reliefSlider", "Relief", s.textureDepth,
                                           "Controls how strongly the tiled bump map pushes the surface."),
                             Spec::slider ("scaleSlider", "Scale", s.textureScale,
                                           "Controls the scale of the repeating texture.")), *this);
    page->addRow (Row::single (Spec::slider ("textureVariationSlider", "Texture Variation", s.textureVariation,
                                             "Varies full and shallow relief independently of Wear Depth; zero gives "
                                             "uniform relief.")), *this);
    page->addRow (FinishingControls::centredButtonRow ("textureMaskHolder", 40, "generateTextureReliefMaskButton",
                                                       "Generate Texture Relief Mask", 210), *this);
    page->addRow (Row::single (Spec::slider ("wearDepthSlider", "Wear Depth", s.wearDepth,
                                             "How far worn patches plane the raised tips down; zero disables wear and paint "
                                             "loss while keeping Texture Variation.")), *this);
    page->addRow (FinishingControls::centredButtonRow ("maskHolder", 40, "generateWearMaskButton", "Generate Wear Mask", 180), *this);

    // The layout is finished once every row is in; updateControls then hides the rows that the
    // current style does not use.
    page->finishLayout();
    updateControls();
}

void AbrasionEffect::updateControls()
{
    Layer::updateControls();
    updateStyleRows();
}

// Makes the visible rows follow the style and the layer's stage. It runs through updateControls,
// so a style chosen in the segment changes the rows without rebuilding the page.
void AbrasionEffect::updateStyleRows()
{
    auto* page = FinishingControls::firstPage (*this);
    // Covers a refresh that comes before the rows are added: a missing wearDepthSlider, one of the
    // last rows, means the page is not ready.
    if (page == nullptr || page->findControl ("wearDepthSlider") == nullptr)
        return;
    page->clearPendingVisibility();
    // The finish form holds styleMode at 1, so it offers no choice of style.
    page->setRowShown ("styleSegment", getSubLayerStage() != stageAfter);
    for (auto* id : reliefRowIds)
        page->setRowShown (id, settings.styleMode == 1);
    page->setRowShown ("maskHolder", true);
    page->layoutRows (true);
}

// Returns true for the selective mask button only. The other branches change settings and still
// return false, so that controlChanged goes on to refresh the controls, record the undo state and
// ask for a render.
bool AbrasionEffect::adjustPageControlChanged (juce::Component* component)
{
    const auto id = FinishingControls::idOf (component);
    auto& s = settings;

    if (id == "selectiveMaskButton")
    {
        openSelectiveMaskWizardFor (*this, *this, maskEdits.selectMask, maskEdits.recipe);
        return true;
    }
    if (id == "generateTextureReliefMaskButton")
    {
        // A draw of 0.25 gives seed 2500. A variation of zero is then raised to 0.35, because
        // uniform relief would not show the new seed.
        s.textureReliefSeed = (int) (10000.0f * systemRandomFloat());
        if (s.textureVariation <= 0.0f)
            s.textureVariation = 0.35f;
    }
    else if (id == "generateWearMaskButton")
    {
        // The new pattern comes with a new threshold: a draw of 0.5 gives 0.4 + 0.15 = 0.55.
        s.wearSeed = (int) (10000.0f * systemRandomFloat());
        s.threshold = 0.4f + 0.3f * systemRandomFloat();
    }
    else if (id == "textureStyleComboBox")
    {
        // Combo IDs start at 1 because juce::ComboBox uses 0 for no selection: ID 3 gives texture
        // 2, and 0 gives -1, which the clamp turns into 0.
        if (auto* combo = dynamic_cast<juce::ComboBox*> (component))
            s.textureStyle = std::clamp (combo->getSelectedId() - 1, 0, 5);
    }
    return false;
}
