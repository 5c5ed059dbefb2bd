/*
 * Wraps Macchia's painting in the palette knife's rules. Reset, random look and load let Macchia
 * fill the settings first and correct them afterwards, while saving and building the controls
 * bring followContours into range before Macchia reads it. The knife member links the two image
 * loads: a brush load can leave a normal map behind, which the normal map load then takes.
 */
#include "optional/imaging/brushvariants/PaletteKnife2Effect.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"

PaletteKnife2Effect::PaletteKnife2Effect()
{
    useTraits (traitsRow());
    PaletteKnifeStyle::applyNewLayerValues (*this);
}

KnifeTraits PaletteKnife2Effect::traitsRow()
{
    auto row = PaletteKnifeEffect::traitsRow();
    row.displayName = "Palette Knife 2";
    row.combinedKnifeAtlas = false;
    return row;
}

std::vector<BrushStyleEntry> PaletteKnife2Effect::getBrushStyleTable() const
{
    return { { "Velmoria_2_Brushes", "PaletteKnife-2", "PaletteKnife-2_Atlas", 1.0f, 0.45f, 0.45f } };
}

//==============================================================================
void PaletteKnife2Effect::resetToDefaults()
{
    Macchia::resetToDefaults();
    PaletteKnifeStyle::applyResetValues (*this);
}

void PaletteKnife2Effect::randomize()
{
    Macchia::randomize();
    PaletteKnifeStyle::applyRandomValues (*this);
}

void PaletteKnife2Effect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    PaletteKnifeStyle::keepChainInRange (macchia);
    Macchia::saveSettings (set, options);
}

void PaletteKnife2Effect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    // Macchia has to read its keys first; the other way round, the loaded values would overwrite
    // the knife's corrections.
    Macchia::loadSettings (set, options);
    PaletteKnifeStyle::applyLoadedValues (*this);
}

void PaletteKnife2Effect::createControls()
{
    PaletteKnifeStyle::limitChainValue (*this);
    Macchia::createControls();
    PaletteKnifeStyle::limitChainSlider (controlRows.firstPage());
}

float PaletteKnife2Effect::getChainAmount() const
{
    return PaletteKnifeStyle::chainRange (macchiaLook().followContours);
}

SxImageRgbaBytes* PaletteKnife2Effect::loadNormalMapImage() const
{
    // A map is found here only after loadMacchiaBrush has run, so the brush has to be loaded
    // before its normals.
    if (auto* normals = knife.takeNormalMap())
        return normals;
    return Macchia::loadNormalMapImage();
}

MacchiaBrush PaletteKnife2Effect::loadMacchiaBrush (const RenderRequest&) const
{
    return knife.loadBrush ({ getBrushStyleTable(), traits().combinedKnifeAtlas, { "PaletteKnife-1", "Flat-1" } });
}
