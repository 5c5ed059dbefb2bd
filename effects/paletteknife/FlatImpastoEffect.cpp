/*
 * Paints a variant of the palette knife that uses one flat brush sheet instead of the packed pair.
 * The class derives from Macchia and holds a knife style object, so each override runs Macchia's
 * step and the matching knife rule around it. Reset, random and load apply the knife rule after
 * Macchia, which would otherwise overwrite it, while save and the controls clamp the chain value
 * first.
 */
#include "effects/paletteknife/FlatImpastoEffect.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"

#include "core/raster/SxImageRgbaBytes.h"

FlatImpastoEffect::FlatImpastoEffect()
{
    // Macchia needs the row handed over here; the knife member was already built from the same row
    // by its own initializer.
    useTraits (traitsRow());
    PaletteKnifeStyle::applyNewLayerValues (*this);
}

KnifeTraits FlatImpastoEffect::traitsRow()
{
    auto row = PaletteKnifeEffect::traitsRow();
    row.displayName = "Flat Impasto";
    row.combinedKnifeAtlas = false;
    row.dabScale = { 2.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f };
    return row;
}

//==============================================================================
void FlatImpastoEffect::resetToDefaults()
{
    Macchia::resetToDefaults();
    PaletteKnifeStyle::applyResetValues (*this);
    // These two replace the 0.3 gloss and 0.45 shadow strength that applyResetValues has just
    // written, so they must stay last.
    macchia.paintGloss = 0.35f;
    macchia.castShadowStrength = 0.3f;
}

void FlatImpastoEffect::randomize()
{
    Macchia::randomize();
    PaletteKnifeStyle::applyRandomValues (*this);
}

void FlatImpastoEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    // The clamp changes the live look, so the layer itself holds the value that gets saved.
    PaletteKnifeStyle::keepChainInRange (macchia);
    Macchia::saveSettings (set, options);
}

void FlatImpastoEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    Macchia::loadSettings (set, options);
    PaletteKnifeStyle::applyLoadedValues (*this);
}

void FlatImpastoEffect::createControls()
{
    PaletteKnifeStyle::limitChainValue (*this);
    Macchia::createControls();
    PaletteKnifeStyle::limitChainSlider (controlRows.firstPage());
}

//==============================================================================
float FlatImpastoEffect::getChainAmount() const
{
    return PaletteKnifeStyle::chainRange (macchiaLook().followContours);
}

std::vector<BrushStyleEntry> FlatImpastoEffect::getBrushStyleTable() const
{
    return { { "Velmoria_2_Brushes", "Flat-1", "Flat-1_Atlas", 1.0f, 0.54f, 0.45f } };
}

SxImageRgbaBytes* FlatImpastoEffect::loadNormalMapImage() const
{
    // A single-sheet load leaves no packed normals behind, so Macchia's map is the usual result.
    if (auto* normals = knife.takeNormalMap())
        return normals;
    return Macchia::loadNormalMapImage();
}

MacchiaBrush FlatImpastoEffect::loadMacchiaBrush (const RenderRequest&) const
{
    // With the combined flag off, only the table is used and the two sheet names are ignored.
    return knife.loadBrush ({ getBrushStyleTable(), traits().combinedKnifeAtlas, { "PaletteKnife-1", "Flat-1" } });
}
