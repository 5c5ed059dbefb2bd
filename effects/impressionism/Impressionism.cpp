/*
 * Holds the look of the impressionist effect and supplies what its painting asks for: stroke size,
 * seed, colour jitter, brush sheets, fades and canvas. The painting itself is done by the
 * ImpressionismPainting strategy that the constructor installs. Reset, randomize, load and the
 * detail mixers write the live look, while the render-side helpers read the held one, so edits
 * made during a render do not reach them. One key table drives reset, save and load of the values
 * added to the base's look.
 */
#include "effects/impressionism/Impressionism.h"
#include "effects/impressionism/ImpressionismPainting.h"
#include "effects/impressionism/SharedDetailLineMask.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/kit/FadeAtlas.h"
#include "layers/GlobalRenderLock.h"
#include "layers/SettingKeyTable.h"

#include "core/formats/ContentBundle.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"
#include "imaging/color/ColourJitter.h"
#include "shading/SxShading.h"

#include <cmath>

namespace
{
    using I = ImpressionismLook;

    // Joins a key's name, its field and storage form with its reset value. A row added to the
    // table below is thereby reset, saved and loaded without further code.
    SettingKey<I> familyKey (const char* k, SettingField (*locate) (I&), StoredAs stored, double reset)
    {
        SettingKey<I> key { k, locate, stored };
        key.resetValue = reset;
        return key;
    }

    /** The keys Impressionism's look adds to the base's, in the order they are written. */
    const SettingKeyTable<I>& familyKeys()
    {
        static const SettingKeyTable<I> table { {
            familyKey ("paintDetail", settingMember<I, &I::paintDetail>, StoredAs::realAsDouble, 0.5),
            familyKey ("extraPaintDetail", settingMember<I, &I::extraPaintDetail>, StoredAs::realAsDouble, 0.5),
            familyKey ("bristleCanvasStyle", settingMember<I, &I::bristleCanvasStyle>, StoredAs::integer, 0.0),
        } };
        return table;
    }
}

//==============================================================================
Impressionism::Impressionism()
{
    useTraits (traitsRow());
    useRenderStrategy (std::make_unique<ImpressionismPainting> (*this));
    freshTarget = true;
    // The shading object must exist before the reset at the end, because randomize dereferences it
    // to set up the default light.
    shading = std::make_unique<SxShading>();
    shading->clearLights();
    opacitySliderShown = true;
    dependsOnLowerLayers = true;
    Impressionism::resetToDefaults();
}

Impressionism::~Impressionism()
{
    // Runs here because this class's own members are still alive; by the time the base destructor
    // runs they are gone.
    releaseGpuObjects();
}

ImpressionismTraits Impressionism::traitsRow()
{
    ImpressionismTraits row;
    row.displayName = "Impressionism";
    row.ellipseTool = false;
    row.shadesStrokeCopyAlways = true;
    return row;
}

void Impressionism::resetToDefaults()
{
    // The order matters: randomize comes last and draws over many of the values set before it,
    // paintDetail and bristleStrength among them. What it leaves alone, such as specialRecipeBlend
    // at 0, keeps its reset value, so two resets usually give different looks.
    resetCommonLook();
    look.specialRecipeBlend = 0.0f;
    familyKeys().reset (impressionism);
    look.bristleStrength = 0.5f;
    randomize();
}

void Impressionism::randomize()
{
    const auto r = [] { return systemRandomFloat(); };
    look.strokeFillStyle = 0;
    look.conformToMask = false;
    look.brushStyle = (int) ((float) (countBrushSheets (*this) - 1) * r());
    // The cast truncates, so a draw of 0.3 gives style 0 and 0.7 gives style 1. Random looks thus
    // use the first two canvases of the six that loadBristleCanvas knows.
    impressionism.bristleCanvasStyle = (int) (r() * 2.0f);
    impressionism.paintDetail = r() * 0.8f + 0.2f;
    impressionism.extraPaintDetail = r() * 0.8f + 0.2f;

    look.strokeColorShift = r() * 0.6f + 0.1f;
    look.mBrushSize = r() * 0.65f + 0.25f;
    look.brushThickness = r() * 0.5f + 0.5f;
    look.mVariation = r() * 0.35f + 0.25f;
    look.canvasDepth = r() * 0.35f + 0.25f;
    look.saturation = r() * 0.65f + 0.1f;
    look.bristleDepth = r() * 0.65f + 0.25f;
    look.bristleStrength = r() * 0.75f + 0.25f;
    // Spill is drawn from 0.2 up to 0.6 only when the spill factor is positive; otherwise it is 0.
    look.spill = getSpillFactor() > 0.0f ? r() * 0.4f + 0.2f : 0.0f;
    look.seed = r() * 100.0f;

    // An empty overlay group keeps the current name instead of indexing an empty list.
    const int count = ContentBundle::countBundleImages ("Artistic_Overlay");
    // The pick is scaled by the bundle's count but indexes the list of names, hence the clamp:
    // with a count of 10, a pick of 0.95 gives 9, which a list of 8 names cuts to 7.
    const float pick = r();
    const auto names = ContentBundle::listBundleImageNames ("Artistic_Overlay", false);
    if (! names.isEmpty())
        look.overlayTextureFileName = names[juce::jlimit (0, names.size() - 1, (int) ((float) count * pick))];

    look.overlayStrength = r() * 0.3f + 0.2f;
    // A draw above 0.7 keeps the overlay, so roughly three looks in ten show one. The others get
    // strength 0 but still carry the chosen texture name.
    if (! (r() > 0.7f))
        look.overlayStrength = 0.0f;

    EffectLight::setUpDefault (*shading);

    // Before the pages are built there are no controls to refresh.
    if (! tabPages.empty())
        updateControls();
}

void Impressionism::controlChanged (juce::Component* component)
{
    if (component != nullptr && component->getComponentID() == "none")
    {
        // This component is handled completely here: controls, undo state, then a new render. The
        // return keeps the base from reacting to it as well.
        updateControls();
        pushUndoState();
        requestRender (nullptr);
        return;
    }
    VelmoriaEffect::controlChanged (component);
}

//==============================================================================
void Impressionism::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    // Brings the spill into range before the base writes its keys, so the set does not receive an
    // out-of-range value.
    keepSpillInRange();
    VelmoriaEffect::saveSettings (set, options);
    familyKeys().save (impressionism, set);
}

void Impressionism::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    // Values are taken as stored (the loaders and the render bound them where they are
    // used); a value that is no finite number reads as the key's default of 0.
    const double storedSeed = set.getDoubleValue ("seed", 0.0);
    look.seed = std::isfinite (storedSeed) ? (float) storedSeed : 0.0f;
    familyKeys().load (impressionism, set);
    VelmoriaEffect::loadSettings (set, options);
    // Must follow the base load: spill belongs to the base's look and is not in this class's
    // table, so an earlier call would bound the old value.
    keepSpillInRange();
}

//==============================================================================
void Impressionism::sourceChanged (SxImageRgbaBytes* image, bool flag)
{
    VelmoriaEffect::sourceChanged (image, flag);
    freeCachedImages();
}

void Impressionism::freeCachedImages()
{
    VelmoriaEffect::freeCachedImages();
    strokeImage.reset();
    manualBrush.reset();
    detailPhoto.reset();
    detailFlatPhoto.reset();
    detailTone.reset();
    SharedDetailLineMask::release (detailLineMask);
    // Cleared together with the release above, so that no reference from before it stays behind.
    keptLineMask = nullptr;
}

//==============================================================================
float Impressionism::updateStrokeSize (float x) const
{
    // With x at 1, a brush size of 0 gives 12.5, 0.5 gives 1.125 * 19 = 21.375, and 1 gives 28.
    // The result keeps growing over that whole range, though more slowly towards the top.
    const float b = heldLook.look().mBrushSize;
    return (1.25f - 0.25f * b) * (18.0f * b + 10.0f) * x;
}

void Impressionism::mixDetailParameters (float fallbackWeight, float targetSize, float weight)
{
    // Limiting the weight keeps the blends below between the old value and the target.
    const float d = juce::jlimit (0.0f, 1.0f, fallbackWeight);
    VelmoriaEffect::mixDetailParameters (d, targetSize, weight);
    auto& own = impressionism;
    // Moves the value a fraction d towards a random target of at least 0.7. From 0.4, with a draw
    // of 0.5 and d of 0.5, the target is 0.85 and the result 0.625.
    own.paintDetail += (0.7f + 0.3f * systemRandomFloat() - own.paintDetail) * d;
    own.extraPaintDetail += (0.65f + 0.35f * systemRandomFloat() - own.extraPaintDetail) * d;
}

void Impressionism::randomizePaintDetail (float lo, float hi)
{
    if (! usesPaintDetailPasses())
        return;
    const float l = juce::jlimit (0.0f, 1.0f, lo);
    // Reversed bounds collapse to the lower one: lo 0.3 with hi 0.2 gives exactly 0.3 for both
    // values.
    const float h = hi < l ? l : std::min (hi, 1.0f);
    impressionism.paintDetail = l + (h - l) * systemRandomFloat();
    impressionism.extraPaintDetail = l + (h - l) * systemRandomFloat();
}

// Derives the seed from the held variation, so 0.35 gives 350 and an unchanged look seeds the same
// way again. Variations that round to the same thousandth share a seed.
int Impressionism::strokeSeed() const
{
    // A stored variation far out of range (or no number) still gives a defined seed.
    const float v = std::round (heldLook.look().mVariation * 1000.0f);
    return std::isfinite (v) ? (int) std::min (std::max (v, -1.0e9f), 1.0e9f) : 0;
}

Impressionism::StrokeColourJitter Impressionism::drawStrokeColourJitter (int, float) const
{
    // With a colour shift of 0.4, hue moves by -0.1 to 0.1 and saturation by -0.07 to 0.13,
    // leaning towards stronger colour. Each call takes two shared random numbers, hue first;
    // changing their number or order alters every later draw from the same seed.
    const float hue = (sharedRandomFloat() - 0.5f) * heldLook.look().strokeColorShift * 0.5f;
    const float sat = (sharedRandomFloat() - 0.35f) * heldLook.look().strokeColorShift * 0.5f;
    return { ColourJitterStep { ColourJitterStep::Kind::saturation, hue, sat }, ColourJitterStep() };
}

void Impressionism::applyStrokeColourJitter (std::uint32_t& colour, const StrokeColourJitter& jitter) noexcept
{
    // Steps work on the colour in place, so the second sees the first one's result. A step of
    // another kind leaves the colour as it is.
    for (const auto& step : jitter)
    {
        if (step.kind == ColourJitterStep::Kind::saturation)
            PackedArgb::jitterHueAndSaturation (colour, step.hue, step.amount);
        else if (step.kind == ColourJitterStep::Kind::lightness)
            PackedArgb::jitterHueAndLightness (colour, step.hue, step.amount);
    }
}

//==============================================================================
std::vector<BrushStyleEntry> Impressionism::getBrushStyleTable() const
{
    // A style number is the row's position here, so inserting or moving rows changes which brush
    // an existing number selects. The atlas name follows from the sheet name: "Brushes_05" reads
    // "Brushes_05_Atlas".
    const juce::String g ("Brushes_02");
    const auto row = [&g] (const char* sheet, float density, float size, float bristle)
    {
        return BrushStyleEntry { g, sheet, juce::String (sheet) + "_Atlas", density, size, bristle };
    };
    return {
        row ("Brushes_05", 1.2f, 1.25f, 1.0f),
        row ("Brushes_06", 1.0f, 0.85f, 1.0f),
        row ("Brushes_Design", 1.25f, 0.85f, 0.65f),
        row ("Velmo_Brush_New_Style_1", 1.25f, 0.75f, 0.5f),
        row ("Velmo_Brush_New_Style_2", 1.25f, 0.85f, 0.5f),
        row ("Velmo_Brush_New_Style_Design", 1.5f, 0.85f, 0.5f),
        row ("Velmo_Brush_Ver_2_1", 1.45f, 0.85f, 0.5f),
        row ("Velmo_Brush_Ver_2_2", 1.65f, 0.85f, 0.5f),
    };
}

StyleBrushSheet Impressionism::loadStyleBrushSheet (const RenderRequest& request) const
{
    return loadBrushStyleSheet (getBrushStyleTable(), heldLook.look().brushStyle, request.preview != 0, 1.2f);
}

StyleBrushSheet Impressionism::loadDepthBrushSheet (const RenderRequest&) const
{
    StyleBrushSheet result;
    result.density = 3.0f;
    result.size = 0.75f;
    result.atlasText = loadBundleText ("Velmoria_2_Brush_1", "Velmoria_2_Brush_1_Atlas");
    // Without atlas text the image is not loaded, but density and size are already set; callers
    // must check the image itself.
    if (result.atlasText.isEmpty())
        return result;
    result.image = BundleImageCache::copyImage ("Velmoria_2_Brush_1", "Velmo_2_Brush_1");
    return result;
}

std::unique_ptr<SpriteSheet> Impressionism::loadFadeTextures() const
{
    const auto colours = BundleImageCache::groupImages ("Brush_Fades");
    const auto alphas = BundleImageCache::groupAlphaImages ("Brush_Fades_3");
    // Both groups need at least one image, since the loop below indexes into each of them.
    if (colours.empty() || alphas.empty())
        return {};

    constexpr int cell = FadeAtlas::kCell;
    FadeAtlas atlas;
    SxRef<SxImageRgbaBytes> colour (SxImageRgbaBytes::tryCreateBlank (cell, cell));
    SxRef<SxImageAlphaByte> alpha (SxImageAlphaByte::tryCreateBlank (cell, cell));
    if (! atlas.isValid() || colour == nullptr || alpha == nullptr)
        return {};

    const auto cellRect = FadeAtlas::cellRect();
    for (int k = 0; k < FadeAtlas::kCells; ++k)
    {
        // Colour and alpha are picked separately for each cell, so 3 colour fades and 4 alpha
        // fades can pair in 12 ways. The two cell buffers are reused, which is why each finished
        // cell goes into the atlas before the next begins.
        const auto* c = colours[FadeAtlas::pickFade (colours.size())];
        const auto* a = alphas[FadeAtlas::pickFade (alphas.size())];
        colour->drawScaled (*c, c->getPixelRect(), cellRect, 1);
        alpha->drawScaled (*a, a->getPixelRect(), cellRect, 1);
        colour->setChannelFromAlpha (*alpha, 2);
        atlas.place (*colour);
    }
    return atlas.toSheet();
}

SxImageAlphaByte* Impressionism::loadBristleCanvas() const
{
    static const char* const names[] = { "Canvas_AI_2_t", "Synthetic_t_small", "Canvas_AI_3_t",
                                         "Canvas_AI_4_t", "Canvas_AI_5_t", "Canvas_AI_6_t" };
    const int bristleCanvasStyle = impressionismLook().bristleCanvasStyle;
    // Loading does not bound the stored style, so -1 or 6 can arrive here and must give null
    // before the array is indexed. The 6 has to match the number of names.
    if (! juce::isPositiveAndBelow (bristleCanvasStyle, 6))
        return nullptr;
    return BundleImageCache::copyAlphaImage ("Canvas", names[bristleCanvasStyle]);
}
