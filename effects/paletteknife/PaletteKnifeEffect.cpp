/*
 * Runs the knife look on top of Macchia: each override calls Macchia's version and then, or for
 * saving beforehand, the shared knife rules. The brush load packs the sheets and keeps the
 * combined normals in the knife object, where the normal map hook picks them up, so the brush has
 * to be loaded first.
 */
#include "effects/paletteknife/PaletteKnifeEffect.h"

#include "core/raster/SxImageRgbaBytes.h"

//==============================================================================
PaletteKnifeEffect::PaletteKnifeEffect()
{
    // This class's own useTraits updates both Macchia and the knife object, keeping their rows the
    // same.
    useTraits (traitsRow());
    PaletteKnifeStyle::applyNewLayerValues (*this);
}

KnifeTraits PaletteKnifeEffect::traitsRow()
{
    // The knife section keeps its defaults, which turn the combined atlas on. Flat Impasto starts
    // from this row too, so a change here also reaches it unless it overrides the field.
    auto row = KnifeTraits::over (Macchia::traitsRow());
    row.displayName = "Palette Knife";
    row.brushSheetCount = -1;
    row.paintDetailPasses = false;
    row.spillFactor = 0.0f;
    row.depthFactor = 1.0f;
    row.wetMode = false;
    row.glossAndShadow = true;
    row.shininess = 8.0f;
    row.shadowTuning = false;
    row.followsContours = true;
    return row;
}

float PaletteKnifeEffect::getChainAmount() const
{
    return PaletteKnifeStyle::chainRange (macchiaLook().followContours);
}

//==============================================================================
void PaletteKnifeEffect::resetToDefaults()
{
    Macchia::resetToDefaults();
    PaletteKnifeStyle::applyResetValues (*this);
}

void PaletteKnifeEffect::randomize()
{
    Macchia::randomize();
    PaletteKnifeStyle::applyRandomValues (*this);
}

void PaletteKnifeEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    keepChainInRange();
    Macchia::saveSettings (set, options);
}

void PaletteKnifeEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    Macchia::loadSettings (set, options);
    PaletteKnifeStyle::applyLoadedValues (*this);
}

//==============================================================================
std::vector<BrushStyleEntry> PaletteKnifeEffect::getBrushStyleTable() const
{
    return { PaletteKnifeStyle::knifeSheetRow() };
}

SxImageRgbaBytes* PaletteKnifeEffect::loadNormalMapImage() const
{
    // The caller receives a raw pointer to the packed normals, which match the combined frame
    // list.
    if (auto* normals = knife.takeNormalMap())
        return normals;
    return Macchia::loadNormalMapImage();
}

MacchiaBrush PaletteKnifeEffect::loadMacchiaBrush (const RenderRequest&) const
{
    // The table still matters for the combined atlas: its first row supplies density, size and
    // bristle, and is the fallback sheet if packing fails.
    return knife.loadBrush ({ getBrushStyleTable(), usesCombinedKnifeAtlas(), { getKnifeSheetName (0), getKnifeSheetName (1) } });
}
