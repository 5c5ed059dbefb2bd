/*
 * Holds the look of a style family built on Impressionism: its defaults, random looks, stored
 * settings and brush sheets, with the painting handed to a MacchiaPainting strategy. A traits row
 * describes the style, and its wet and contour-following modes decide which look keys are loaded
 * and saved. Edits go to the live values in look and macchia, while the brush and density getters
 * read the copies in heldLook. Load and save both force the fixed chain values and, in wet mode,
 * the shadow shape, so stored data cannot bring in others. Subclasses start from one of the two
 * traits rows and override single steps.
 */
#include "effects/macchia/Macchia.h"
#include "effects/macchia/MacchiaPainting.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/LayerManager.h"
#include "layers/LayerManagerCallback.h"
#include "layers/SettingKeyTable.h"

#include "core/formats/ContentBundle.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"

#include <cmath>

namespace
{
    using Look = MacchiaLook;

    // The load default and the reset value are separate because they can differ: followContours
    // loads with 0 but resets to 0.5. Rows given no lo and hi have infinite bounds.
    SettingKey<Look> key (const char* k, SettingField (*locate) (Look&), double loadDefault, double reset,
                          double lo = -std::numeric_limits<double>::infinity(),
                          double hi = std::numeric_limits<double>::infinity())
    {
        SettingKey<Look> row { k, locate, StoredAs::realAsDouble };
        row.loadDefault = loadDefault;
        row.resetValue = reset;
        row.minimum = lo;
        row.maximum = hi;
        return row;
    }

    /** The look's keys in the order they are written: the foundation density, the
        wetness (wet mode), gloss and cast shadow, the chains (contour-following styles).
        Of the chain keys only followContours and the two fusions are user values; a
        load puts the other seven back to their fixed values. */
    std::vector<SettingKey<Look>> lookRows (bool wet, bool chains)
    {
        std::vector<SettingKey<Look>> rows {
            key ("randomizedFoundationDensity", settingMember<Look, &Look::randomizedFoundationDensity>, 1.0, 1.0, 1.0, 3.0),
        };
        if (wet)
            rows.push_back (key ("wetness", settingMember<Look, &Look::wetness>, 0.0, 0.0, 0.0, 1.0));
        for (auto row : {
                 key ("paintGloss", settingMember<Look, &Look::paintGloss>, 0.0, 0.0),
                 key ("castShadowStrength", settingMember<Look, &Look::castShadowStrength>, 0.0, 0.0),
                 key ("castShadowSoftness", settingMember<Look, &Look::castShadowSoftness>, 0.5, 0.5),
                 key ("castShadowRelief", settingMember<Look, &Look::castShadowRelief>, 0.5, 0.5),
                 key ("castShadowAO", settingMember<Look, &Look::castShadowAO>, 0.5, 0.5),
                 key ("castShadowCrown", settingMember<Look, &Look::castShadowCrown>, 0.35, 0.35) })
            rows.push_back (row);
        if (chains)
            for (auto row : {
                     key ("followContours", settingMember<Look, &Look::followContours>, 0.0, 0.5),
                     key ("tuneChainLength", settingMember<Look, &Look::tuneChainLength>, 0.5, 0.5),
                     key ("tuneChainWidth", settingMember<Look, &Look::tuneChainWidth>, 0.5, 0.5),
                     key ("tuneChainStretch", settingMember<Look, &Look::tuneChainStretch>, 0.5, 0.5),
                     key ("tuneChainSpacing", settingMember<Look, &Look::tuneChainSpacing>, 0.5, 0.5),
                     key ("tuneChainFusion", settingMember<Look, &Look::tuneChainFusion>, 0.65, 0.65),
                     key ("tuneChainFlowGate", settingMember<Look, &Look::tuneChainFlowGate>, 0.0, 0.0),
                     key ("tuneDepthFusion", settingMember<Look, &Look::tuneDepthFusion>, 0.6, 0.6),
                     key ("tuneChainVariety", settingMember<Look, &Look::tuneChainVariety>, 1.0, 1.0),
                     key ("tuneChainRelief", settingMember<Look, &Look::tuneChainRelief>, 1.0, 1.0) })
                rows.push_back (row);
        return rows;
    }

    /** The look's key table for a style: with the wetness in wet mode, with the chains
        where it follows contours. */
    const SettingKeyTable<Look>& lookKeys (bool wet, bool chains)
    {
        // Built once, on the first call, and shared by all effects after that. The first index is
        // wet, the second chains, so a dry contour-following style uses tables[0][1].
        static const SettingKeyTable<Look> tables[2][2] {
            { { lookRows (false, false) }, { lookRows (false, true) } },
            { { lookRows (true, false) }, { lookRows (true, true) } },
        };
        return tables[wet ? 1 : 0][chains ? 1 : 0];
    }
}

//==============================================================================
Macchia::Macchia()
{
    useTraits (traitsRow());
    useRenderStrategy (std::make_unique<MacchiaPainting> (*this));
    restoreBrushNames();
    // A subclass override cannot run during construction, so a subclass sets its differing values
    // in its own constructor, as BokehImpastoEffect does.
    Macchia::resetToDefaults();
}

Macchia::~Macchia()
{
    litPaint.reset();
    releaseGpuObjects();
}

void Macchia::restoreBrushNames()
{
    brushFolderName = "Velmoria_2_Brushes";
    brushName = "MultiColor-1";
    // Derived from brushName, so it has to come after it; here it becomes "MultiColor-1_n".
    normalMapName = brushName + "_n";
}

//==============================================================================
void Macchia::resetChainTuning() noexcept
{
    // These seven values equal the reset values in lookRows and must change together with them.
    macchia.tuneChainLength = 0.5f;
    macchia.tuneChainWidth = 0.5f;
    macchia.tuneChainStretch = 0.5f;
    macchia.tuneChainSpacing = 0.5f;
    macchia.tuneChainFlowGate = 0.0f;
    macchia.tuneChainVariety = 1.0f;
    macchia.tuneChainRelief = 1.0f;
}

void Macchia::applyWetShadowDefaults() noexcept
{
    if (isWetMode())
        setSoftFullReliefShadows();
}

void Macchia::setSoftFullReliefShadows() noexcept
{
    // Also called directly by BokehImpastoEffect, whose row turns wet mode off.
    macchia.castShadowSoftness = 1.0f;
    macchia.castShadowRelief = 1.0f;
    macchia.castShadowAO = 0.0f;
    macchia.castShadowCrown = 0.0f;
}

void Macchia::keepFamilyInvariants() noexcept
{
    // Called before a save and after a load, so fixed values are neither written differently nor
    // taken from a stored set.
    resetChainTuning();
    applyWetShadowDefaults();
}

void Macchia::setRecipeScale (float x) noexcept
{
    // Holds the same 1 to 3 range as the key row: 5 gives 3, 2 stays 2, 0.4 gives 1. NaN fails
    // both comparisons and so reaches the last branch.
    macchia.randomizedFoundationDensity = x > 3.0f ? 3.0f : (x >= 1.0f ? x : 1.0f); // NaN reads as 1
}

//==============================================================================
void Macchia::resetToDefaults()
{
    Impressionism::resetToDefaults();
    // The key table has chain rows only for contour-following styles, so the other styles get
    // their chain values from this call.
    resetChainTuning();
    lookKeys (true, followsContours()).reset (macchia);   // a dry style's wetness is 0 too
    // Must follow the table reset, which writes 0.5 for softness, relief and AO and 0.35 for
    // crown.
    applyWetShadowDefaults();
}

void Macchia::randomize()
{
    // Each call takes the next number of the shared generator, so moving or adding a draw changes
    // what the later settings receive.
    const auto r = [] { return systemRandomFloat(); };
    // With fill style 0 set below, getFoundationDensity uses this value unless the traits row
    // fixes a density.
    macchia.randomizedFoundationDensity = 1.0f;
    resetChainTuning();
    look.strokeFillStyle = 0;
    look.conformToMask = false;

    look.brushStyle = (int) ((float) (countBrushSheets (*this) - 1) * r());
    impressionism.bristleCanvasStyle = (int) (2.0f * r());
    impressionism.paintDetail = 0.2f + 0.8f * r();
    impressionism.extraPaintDetail = 0.2f + 0.8f * r();

    look.strokeColorShift = 0.1f + 0.4f * r();
    look.mBrushSize = 0.25f + 0.45f * r();
    look.brushThickness = 0.5f + 0.5f * r();
    look.mVariation = 0.25f + 0.35f * r();
    look.canvasDepth = 0.25f + 0.35f * r();
    look.saturation = 0.1f + 0.65f * r();
    look.bristleDepth = 0.35f + 0.55f * r();
    look.bristleStrength = 0.25f + 0.75f * r();

    // Styles without a spill share get exactly 0, and no random number is drawn for them.
    look.spill = getSpillFactor() > 0.0f ? 0.2f + 0.4f * r() : 0.0f;
    look.seed = 100.0f * r();

    randomizeOverlay();
    EffectLight::setUpDefault (*shading);

    if (showsGlossAndShadow())
    {
        macchia.paintGloss = 0.15f + 0.4f * r();
        macchia.castShadowStrength = 0.25f + 0.4f * r();
        if (offersShadowTuning())
            macchia.castShadowSoftness = 0.35f + 0.3f * r();
    }
    if (followsContours())
        macchia.followContours = 0.3f + 0.6f * r();
    if (isWetMode())
    {
        // About one randomised Macchia layer in four is wet.
        macchia.wetness = r() < 0.25f ? 0.3f + 0.35f * r() : 0.0f;
        // Has to come after the gloss and shadow draws, because it replaces a softness drawn there
        // with 1.
        applyWetShadowDefaults();
    }

    // Without tab pages there are no controls to refresh.
    if (! tabPages.empty())
        updateControls();
}

void Macchia::randomizeOverlay()
{
    // Three random numbers are used on every call, even when no overlay image is found, so the
    // draws that follow do not shift.
    const int count = ContentBundle::countBundleImages ("Artistic_Overlay");
    const float pick = systemRandomFloat();
    const auto names = ContentBundle::listBundleImageNames ("Artistic_Overlay", false);
    // An empty list keeps the current file name. The index is clamped to the list because count
    // comes from a separate call; a count of 10 and a pick of 0.37 choose entry 3.
    if (! names.isEmpty())
        look.overlayTextureFileName = names[juce::jlimit (0, names.size() - 1, (int) ((float) count * pick))];
    look.overlayStrength = 0.2f + 0.3f * systemRandomFloat();
    // About three looks in ten keep an overlay; the others keep the chosen file name at strength
    // 0.
    if (! (systemRandomFloat() > 0.7f))
        look.overlayStrength = 0.0f;
}

//==============================================================================
void Macchia::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    // Both calls act on the live settings before anything is written, so saving can change the
    // layer's own values too.
    enforceDetailSettings();
    keepFamilyInvariants();
    Impressionism::saveSettings (set, options);
    lookKeys (isWetMode(), followsContours()).save (macchia, set);
}

void Macchia::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    Impressionism::loadSettings (set, options);
    lookKeys (isWetMode(), followsContours()).load (macchia, set);
    // A dry style's key table has no wetness row, so a value left from before the load has to be
    // cleared here.
    if (! isWetMode())
        macchia.wetness = 0.0f;
    keepFamilyInvariants();
    if (isFineDetail())
    {
        // Runs after all keys are read, so that loaded values cannot undo the detail settings; the
        // controls are then refreshed to show the result.
        enforceDetailSettings();
        Layer::updateControls();
    }
}

//==============================================================================
float Macchia::updateStrokeSize (float x) const
{
    return Impressionism::updateStrokeSize (x) * 3.0f;
}

float Macchia::getDefaultBrushScale() const
{
    // Stays 1 when the layer has no manager or the manager has no callback.
    float renderScale = 1.0f;
    if (manager != nullptr && manager->getCallback() != nullptr)
        renderScale = manager->getCallback()->getRenderScale();
    return traits().mapManualBrushScale (sharedManualBrush().multiBrushSize * 0.85f) * renderScale;
}

MacchiaTraits Macchia::traitsRow()
{
    auto row = MacchiaTraits::over (Impressionism::traitsRow());
    row.displayName = "Macchia";
    row.brushSheetCount = 5;
    row.maxStrokeSize = 100.0f;
    row.spillFactor = 0.5f;
    row.depthFactor = 0.25f;
    return row;
}

MacchiaTraits Macchia::glossyDabTraitsRow (const char* displayName, float depthFactor, float shininess)
{
    // Fields not set below, such as maxStrokeSize at 100, come from Macchia's row, so a change
    // there reaches these styles too.
    auto row = traitsRow();
    row.displayName = displayName;
    row.paintDetailPasses = false;
    row.spillFactor = 0.0f;
    row.depthFactor = depthFactor;
    row.wetMode = false;
    row.glossAndShadow = true;
    row.shininess = shininess;
    row.brushSheetCount = 1;
    return row;
}

float Macchia::getBrushSizeScale() const
{
    // A scale fixed by the style's row wins over the brush size setting.
    if (traits().brushSizeScale)
        return *traits().brushSizeScale;
    // The scale falls from 1 at size 0 to 0.8 at size 1, so size 0.5 gives 0.9. The finite check
    // is needed because NaN would pass through jlimit; such a size counts as 0.
    const float size = heldLook.look().mBrushSize;
    return 1.0f - 0.2f * juce::jlimit (0.0f, 1.0f, std::isfinite (size) ? size : 0.0f);
}

float Macchia::getFoundationDensity() const
{
    if (traits().foundationDensity)
        return *traits().foundationDensity;
    // The randomized density counts only for fill style 0; other fill styles use 1.
    return heldLook.look().strokeFillStyle != 0 ? 1.0f : macchiaLook().randomizedFoundationDensity;
}

StrokeChainParameters Macchia::getStrokeChainParameters() const
{
    StrokeChainParameters p;
    p.lengthGain = 1.0f;
    p.widthGain = 0.65f;
    p.dabLengthGain = 0.35f;
    p.stepFraction = 0.55f;
    const auto& look = macchiaLook();
    // The default fusion of 0.65 gives an overlap of 0.5525, and a fusion of 1 reaches the 0.85
    // cap.
    p.overlap = look.tuneChainFusion * 0.85f;
    p.fullEdge = 0.02f;
    p.unused = look.tuneDepthFusion;
    p.frameSwitchChance = 1.0f;
    p.crossBlend = 0.0f;
    // At 0, coherence and edge have no weight in the chain's shape.
    p.shapeWeight = 0.0f;
    p.option2Variation = 1.0f;
    p.thinningRelief = 0.0f;
    p.thinningFullAmount = 1.0f;
    return p;
}

// Scales the caller's array in place and also returns a copy, so the caller must not apply the
// factor again. Styles 0 to 3 double width and height, style 4 takes 1.75 and others stay as they
// are; the last four entries are untouched.
std::array<float, 6> Macchia::scaleDabSizeForStyle (std::array<float, 6>& size) const
{
    const int style = heldLook.look().brushStyle;
    const float k = (style >= 0 && style <= 3) ? 2.0f : (style == 4 ? 1.75f : 1.0f);
    size[0] *= k;
    size[1] *= k;
    return size;
}

//==============================================================================
MacchiaBrush Macchia::loadBrushRow (const BrushStyleEntry& row)
{
    MacchiaBrush brush;
    brush.group = row.group;
    brush.name = row.sheetEntry;
    brush.normalMapName = row.sheetEntry + "_n";
    brush.sheet.density = row.density;
    brush.sheet.size = row.size;
    brush.sheet.bristle = row.bristle;
    brush.sheet.atlasText = loadBundleText (row.group, row.atlasEntry);
    // The image is copied only when the atlas text was found; otherwise the sheet keeps its
    // default image.
    if (brush.sheet.atlasText.isNotEmpty())
        brush.sheet.image = BundleImageCache::copyImage (row.group, row.sheetEntry);
    return brush;
}

MacchiaBrush Macchia::loadMacchiaBrush (const RenderRequest&) const
{
    auto brush = loadBrushRow ({ "Velmoria_2_Brushes", "MultiColor-1", "MultiColor-1_Atlas", 1.0f, 1.0f, 1.0f });
    // All styles share one sheet and differ only in density and size. The unsigned cast turns a
    // negative style into a large number, which takes the default branch and keeps both at 1.
    switch ((unsigned int) heldLook.look().brushStyle)
    {
        case 0: case 1: case 3: case 4:
            brush.sheet.density = 0.75f;
            brush.sheet.size = 0.65f;
            break;
        case 2:
            brush.sheet.density = 0.75f;
            brush.sheet.size = 0.6f;
            break;
        default:
            break;
    }
    // Multiplies the size chosen above: style 2 at brush size 0.5 gives 0.6 * 0.9 = 0.54 when the
    // row fixes no scale.
    brush.sheet.size *= getBrushSizeScale();
    scaleDetailBrush (brush);
    return brush;
}

StyleBrushSheet Macchia::loadStyleBrushSheet (const RenderRequest& request) const
{
    // Goes through the virtual loader, so a subclass that overrides loadMacchiaBrush gets its own
    // sheet here as well.
    return loadMacchiaBrush (request).sheet;
}

SxImageRgbaBytes* Macchia::loadNormalMapImage() const
{
    // Reads the member names, not those in MacchiaBrush, so a subclass with another brush must set
    // them too.
    return BundleImageCache::copyImage (brushFolderName, normalMapName);
}

//==============================================================================
void Macchia::freeCachedImages()
{
    Impressionism::freeCachedImages();
    litPaint.reset();
}
