#include "effects/paletteknife/PaletteKnifeEffect.h"
#include "effects/paletteknife/KnifeAtlas.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/RenderRequest.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"

#include <cmath>

namespace
{
    const juce::String knifeGroup ("Velmoria_2_Brushes");

    /** followContours of the knife family: 0..0.5 (a value that is no number reads as 0). */
    float knifeChainRange (float v) noexcept
    {
        return v > 0.5f ? 0.5f : (v > 0.0f ? v : 0.0f);
    }
}

//==============================================================================
PaletteKnifeEffect::PaletteKnifeEffect()
{
    useTraits (traitsRow());
    wetness = 0.0f;
    look.bristleStrength = 0.35f;
    applyKnifeShadowDefaults();
    keepChainInRange();
}

KnifeTraits PaletteKnifeEffect::traitsRow()
{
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

PaletteKnifeEffect::~PaletteKnifeEffect()
{
    knifeNormalMap.reset();
}

void PaletteKnifeEffect::applyKnifeShadowDefaults() noexcept
{
    setSoftFullReliefShadows();
}

void PaletteKnifeEffect::keepChainInRange() noexcept
{
    followContours = knifeChainRange (followContours);
}

float PaletteKnifeEffect::getChainAmount() const
{
    return knifeChainRange (macchiaLook().followContours);
}

//==============================================================================
void PaletteKnifeEffect::resetToDefaults()
{
    Macchia::resetToDefaults();
    look.bristleStrength = 0.35f;
    castShadowAO = 0.0f;
    castShadowCrown = 0.0f;
    keepChainInRange();
    paintGloss = 0.3f;
    castShadowStrength = 0.45f;
    castShadowRelief = 1.0f;
    castShadowSoftness = 1.0f;
}

void PaletteKnifeEffect::randomize()
{
    Macchia::randomize();
    followContours *= 0.5f;
    look.spill = 0.0f;
    applyKnifeShadowDefaults();
    look.bristleStrength = 0.2f + 0.3f * systemRandomFloat();
}

void PaletteKnifeEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    keepChainInRange();
    Macchia::saveSettings (set, options);
}

void PaletteKnifeEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    Macchia::loadSettings (set, options);
    applyKnifeShadowDefaults();
    keepChainInRange();
}

//==============================================================================
std::vector<BrushStyleEntry> PaletteKnifeEffect::getBrushStyleTable() const
{
    return { { knifeGroup, "PaletteKnife-1", "PaletteKnife-1_Atlas", 1.0f, 0.45f, 0.45f } };
}

SxImageRgbaBytes* PaletteKnifeEffect::loadNormalMapImage() const
{
    if (knifeNormalMap != nullptr)
        return knifeNormalMap.release();
    return Macchia::loadNormalMapImage();
}

MacchiaBrush PaletteKnifeEffect::loadMacchiaBrush (const RenderRequest& request) const
{
    knifeNormalMap.reset();
    return usesCombinedKnifeAtlas() ? loadCombinedKnifeAtlas (request) : loadSingleBrushSheet (request);
}

MacchiaBrush PaletteKnifeEffect::loadSingleBrushSheet (const RenderRequest&) const
{
    const auto table = getBrushStyleTable();
    if (table.empty())
    {
        MacchiaBrush none;
        none.softenNormals = 0.2f;
        none.dampenNormals = 0.4f;
        return none;
    }
    const auto& row = table.front();
    knifeBrushFolder = row.group;
    knifeBrushName = row.sheetEntry;
    auto brush = loadBrushRow (row);
    brush.softenNormals = 0.2f;
    brush.dampenNormals = 0.4f;
    return brush;
}

MacchiaBrush PaletteKnifeEffect::loadCombinedKnifeAtlas (const RenderRequest& request) const
{
    // Every piece of both sheets; the pictures are the caller's copies while they are packed.
    std::array<SxRef<SxImageRgbaBytes>, 2> colours, normals;
    std::array<KnifeSheetSource, 2> sources;
    for (int i = 0; i < 2; ++i)
    {
        auto& s = sources[(size_t) i];
        s.name = getKnifeSheetName (i);
        colours[(size_t) i].reset (BundleImageCache::copyImage (knifeGroup, s.name));
        normals[(size_t) i].reset (BundleImageCache::copyImage (knifeGroup, s.name + "_n"));
        s.colour = colours[(size_t) i].get();
        s.normal = normals[(size_t) i].get();
        s.atlasText = loadBundleText (knifeGroup, s.name + "_Atlas");
        s.strokeWidthScale = getKnifeStrokeWidthScale (i);
    }

    const auto table = getBrushStyleTable();
    auto atlas = combineKnifeSheets (sources, combinedAtlasIsPreview (request));
    if (! atlas.isValid() || table.empty())
        return loadSingleBrushSheet (request);

    const auto& row = table.front();
    MacchiaBrush brush;
    brush.group = knifeGroup;
    brush.name = sources[0].name;
    brush.normalMapName = sources[0].name + "_n";
    brush.sheet.density = row.density;
    brush.sheet.size = row.size;
    brush.sheet.bristle = row.bristle;
    brush.sheet.atlasText = atlas.atlasText;
    brush.sheet.image = atlas.colour.release();
    brush.softenNormals = 0.2f;
    brush.dampenNormals = 0.4f;
    knifeNormalMap = std::move (atlas.normal);
    return brush;
}

bool PaletteKnifeEffect::combinedAtlasIsPreview (const RenderRequest&) const
{
    // The family's render loads a preview's atlas from a quarter-size picture with the
    // frame list at a quarter scale, so the combined list is written at full scale.
    return false;
}
