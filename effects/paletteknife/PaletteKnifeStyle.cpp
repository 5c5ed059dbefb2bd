/*
 * Holds the look rules and brush loading shared by the knife-like effects. The look functions are
 * stateless and write straight into the effect they are given, so callers run them after Macchia's
 * own reset, random or load step. Brush loading is const but does keep state: the packed normal
 * map for a later pick-up, and the group and name of the last single sheet.
 */
#include "effects/paletteknife/PaletteKnifeStyle.h"
#include "effects/paletteknife/KnifeAtlas.h"

#include "layers/LayerControls.h"
#include "layers/effect/BundleImageCache.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"

namespace
{
    const juce::String knifeGroup ("Velmoria_2_Brushes");

    /** The knife's normal treatment of every brush it loads. */
    MacchiaBrush withKnifeNormals (MacchiaBrush brush)
    {
        brush.softenNormals = 0.2f;
        brush.dampenNormals = 0.4f;
        return brush;
    }
}

PaletteKnifeStyle::~PaletteKnifeStyle()
{
    normalMap.reset();
}

//==============================================================================
float PaletteKnifeStyle::chainRange (float v) noexcept
{
    // Gives 0.5 for 0.8 and 0 for -0.2. A NaN fails both comparisons and also ends at 0.
    return v > 0.5f ? 0.5f : (v > 0.0f ? v : 0.0f);
}

void PaletteKnifeStyle::keepChainInRange (MacchiaLook& look) noexcept
{
    look.followContours = chainRange (look.followContours);
}

void PaletteKnifeStyle::applyShadowDefaults (MacchiaLook& look) noexcept
{
    look.castShadowSoftness = 1.0f;
    look.castShadowRelief = 1.0f;
    look.castShadowAO = 0.0f;
    look.castShadowCrown = 0.0f;
}

void PaletteKnifeStyle::applyNewLayerValues (Macchia& e) noexcept
{
    e.macchia.wetness = 0.0f;
    e.look.bristleStrength = 0.35f;
    applyShadowDefaults (e.macchia);
    keepChainInRange (e.macchia);
}

void PaletteKnifeStyle::applyResetValues (Macchia& e) noexcept
{
    e.look.bristleStrength = 0.35f;
    e.macchia.castShadowAO = 0.0f;
    e.macchia.castShadowCrown = 0.0f;
    keepChainInRange (e.macchia);
    e.macchia.paintGloss = 0.3f;
    e.macchia.castShadowStrength = 0.45f;
    e.macchia.castShadowRelief = 1.0f;
    e.macchia.castShadowSoftness = 1.0f;
}

void PaletteKnifeStyle::applyRandomValues (Macchia& e)
{
    // Halving maps a drawn 0..1 onto the knife's 0..0.5 and keeps the spread, where a clamp would
    // pile the upper half up at 0.5.
    e.macchia.followContours *= 0.5f;
    e.look.spill = 0.0f;
    applyShadowDefaults (e.macchia);
    // A draw of 0.5 gives 0.35, the strength a new layer starts with.
    e.look.bristleStrength = 0.2f + 0.3f * systemRandomFloat();
}

void PaletteKnifeStyle::applyLoadedValues (Macchia& e) noexcept
{
    applyShadowDefaults (e.macchia);
    keepChainInRange (e.macchia);
}

void PaletteKnifeStyle::limitChainValue (Macchia& e) noexcept
{
    e.macchia.followContours = juce::jlimit (0.0f, 0.5f, e.macchia.followContours);
}

void PaletteKnifeStyle::limitChainSlider (LayerTabPage* page)
{
    // Without a page there is no slider to narrow; the value itself is limited separately by
    // limitChainValue.
    if (page != nullptr)
        page->setSliderRange ("followContoursSlider", 0.0, 0.5, 0.01);
}

//==============================================================================
MacchiaBrush PaletteKnifeStyle::loadBrush (const BrushSheets& sheets) const
{
    // Dropped before either path, so normals packed for an earlier atlas cannot be paired with a
    // single sheet loaded now.
    normalMap.reset();
    return sheets.combined ? loadCombinedAtlas (sheets) : loadSingleSheet (sheets.table);
}

MacchiaBrush PaletteKnifeStyle::loadSingleSheet (const std::vector<BrushStyleEntry>& table) const
{
    // An empty table yields a default brush with only the normal treatment set, and the remembered
    // folder and name stay as they were.
    if (table.empty())
        return withKnifeNormals ({});
    const auto& row = table.front();
    brushFolder = row.group;
    brushName = row.sheetEntry;
    return withKnifeNormals (Macchia::loadBrushRow (row));
}

MacchiaBrush PaletteKnifeStyle::loadCombinedAtlas (const BrushSheets& sheets) const
{
    // Every piece of both sheets; the pictures are the caller's copies while they are packed.
    std::array<SxRef<SxImageRgbaBytes>, 2> colours, normals;
    std::array<KnifeSheetSource, 2> sources;
    for (int i = 0; i < 2; ++i)
    {
        auto& s = sources[(size_t) i];
        s.name = sheets.sheetNames[(size_t) i];
        colours[(size_t) i].reset (BundleImageCache::copyImage (knifeGroup, s.name));
        normals[(size_t) i].reset (BundleImageCache::copyImage (knifeGroup, s.name + "_n"));
        // The sources only borrow these pointers; the arrays above own the copies until the
        // function returns. A null picture is not tested here because combineKnifeSheets rejects
        // it.
        s.colour = colours[(size_t) i].get();
        s.normal = normals[(size_t) i].get();
        s.atlasText = loadBundleText (knifeGroup, s.name + "_Atlas");
        s.strokeWidthScale = sheetWidthScale (i);
    }

    // The family's render loads a preview's atlas from a quarter-size picture with the
    // frame list at a quarter scale, so the combined list is written at full scale.
    const bool previewFrames = false;
    auto atlas = combineKnifeSheets (sources, previewFrames);
    // Any packing failure falls back to the table's first sheet. The table is tested here as well
    // because its front row is read below.
    if (! atlas.isValid() || sheets.table.empty())
        return loadSingleSheet (sheets.table);

    const auto& row = sheets.table.front();
    MacchiaBrush brush;
    brush.group = knifeGroup;
    brush.name = sources[0].name;
    // This names the first sheet's own map, which does not fit the packed layout; the matching
    // normals are the ones stored in normalMap below.
    brush.normalMapName = sources[0].name + "_n";
    // One row sets density, size and bristle for the dabs of both sheets; only the width scale
    // differs, through the frame list.
    brush.sheet.density = row.density;
    brush.sheet.size = row.size;
    brush.sheet.bristle = row.bristle;
    brush.sheet.atlasText = atlas.atlasText;
    // Ownership of the colour picture passes to the brush, while the normals stay here until
    // takeNormalMap hands them on.
    brush.sheet.image = atlas.colour.release();
    normalMap = std::move (atlas.normal);
    return withKnifeNormals (std::move (brush));
}
