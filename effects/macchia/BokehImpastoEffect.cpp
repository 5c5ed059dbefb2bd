/*
 * Specialises Macchia for one circular brush and pins the four cast shadow shape values to 1, 1, 0
 * and 0. Reset, random look and load run Macchia's version first and then overwrite its result.
 * Saving reverses that order, so the pinned values are the ones written.
 */
#include "effects/macchia/BokehImpastoEffect.h"

#include "core/system/SharedRandom.h"

MacchiaTraits BokehImpastoEffect::traitsRow()
{
    auto row = glossyDabTraitsRow ("Bokeh Impasto", 0.35f, 10.0f);
    row.minStrokeSize = 10.0f;
    row.maxStrokeSize = 100.0f;
    row.dabSizeFactor = 1.35f;
    return row;
}

BokehImpastoEffect::BokehImpastoEffect()
{
    // Replaces the row that Macchia's constructor installed before this body ran.
    useTraits (traitsRow());
    // Macchia's construction gave the look; the gloss and shadow strengths of a reset
    // are not applied here (a new layer is randomized right after).
    brushName = "CircularDabs-1";
    normalMapName = brushName + "_n";
    brushFolderName = "Velmoria_2_Brushes";
    look.bristleStrength = 0.35f;
    setSoftFullReliefShadows();
}

void BokehImpastoEffect::resetToDefaults()
{
    Macchia::resetToDefaults();
    look.bristleStrength = 0.35f;
    setSoftFullReliefShadows();
    macchia.paintGloss = 0.3f;
    macchia.castShadowStrength = 0.5f;
}

void BokehImpastoEffect::randomize()
{
    Macchia::randomize();
    setSoftFullReliefShadows();
    look.spill = 0.0f;
    // Lands between 0.2 and 0.5, in place of the 0.25 to 1 drawn by Macchia.
    look.bristleStrength = 0.2f + 0.3f * systemRandomFloat();
    // Macchia's own refresh ran before the writes above, so the controls need a second one.
    if (! tabPages.empty())
        updateControls();
}

void BokehImpastoEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    setSoftFullReliefShadows();
    Macchia::saveSettings (set, options);
}

void BokehImpastoEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    Macchia::loadSettings (set, options);
    setSoftFullReliefShadows();
}

void BokehImpastoEffect::holdFamilyLooks (PaintingLook& heldBase)
{
    Macchia::holdFamilyLooks (heldBase);
    // Changes the copies held for painting and leaves the live values in macchia alone.
    auto& held = heldMacchiaLook();
    held.castShadowSoftness = 1.0f;
    held.castShadowRelief = 1.0f;
    held.castShadowAO = 0.0f;
    held.castShadowCrown = 0.0f;
}

std::vector<BrushStyleEntry> BokehImpastoEffect::getBrushStyleTable() const
{
    return { { "Velmoria_2_Brushes", "CircularDabs-1", "CircularDabs-1_Atlas", 1.5f, 1.25f, 0.5f } };
}

MacchiaBrush BokehImpastoEffect::loadMacchiaBrush (const RenderRequest&) const
{
    return loadBrushRow (getBrushStyleTable().front());
}
