#include "presets/recipes/AutoPaintBuilder.h"

#include "app/shell/FaceDetailPass.h"
#include "core/raster/PackedArgb.h"
#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/canvas/CanvasSettings.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "finishing/stylize/StylizedColorEffect.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/effect/SelectiveMaskState.h"
#include "layers/mask/ImageStamp.h"
#include "presets/analysis/FaceDetection.h"
#include "presets/analysis/ModelFiles.h"
#include "presets/recipes/EffectKind.h"
#include "presets/recipes/RandomPalette.h"
#include "presets/recipes/RecipeMaskBuilders.h"
#include "presets/recipes/ScatteredHighlights.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace
{
    bool usableImage (const SxImageRgbaBytes* image)
    {
        return image != nullptr && image->pixels != nullptr && image->width > 0 && image->height > 0;
    }

    /** The thumbnail merged into the accumulated mask by per-pixel maximum (the
        first one copied; one of another size is left out). */
    void accumulate (SxRef<SxImageAlphaByte>& accumulated, const SxImageAlphaByte* thumbnail)
    {
        if (thumbnail == nullptr || thumbnail->pixels == nullptr)
            return;
        if (accumulated == nullptr)
        {
            accumulated = sxAdopt (SxImageAlphaByte::createBlank (thumbnail->width, thumbnail->height));
            std::copy (thumbnail->pixels, thumbnail->pixels + (size_t) thumbnail->width * (size_t) thumbnail->height,
                       accumulated->pixels);
            return;
        }
        if (accumulated->width != thumbnail->width || accumulated->height != thumbnail->height)
            return;
        const size_t count = (size_t) thumbnail->width * (size_t) thumbnail->height;
        for (size_t i = 0; i < count; ++i)
            accumulated->pixels[i] = std::max (accumulated->pixels[i], thumbnail->pixels[i]);
    }

    Layer* topLayer (const LayerManager& stack)
    {
        const auto layers = stack.getLayers();
        return layers.size() > 1 ? layers.back() : nullptr;
    }

    /** The fine pass over the faces found (FaceDetailPass), its face bands made from
        them for this source: the plan's focal detail lies over the faces at part
        opacity over broad strokes, which left eyes and mouth smeared. Nothing when
        no face was found or the stack is full. */
    void addFaceDetailPass (const RecipeLayerTarget& target, const SxImageRgbaBytes* source,
                            const std::vector<PixelRect>& faces, std::int32_t imageStamp)
    {
        if (faces.empty() || target.stack == nullptr || target.stack->getNumLayers() >= target.maxLayerCount + 1)
            return;
        std::unique_ptr<Layer> made = FaceDetailPass::create();
        if (made == nullptr)
            return;
        made->visitManager (target.stack);
        made->visitOwner (target.owner);
        made->sourceChanged (target.workingImage, false);
        made->setNeedsRender (true);
        Layer* layer = made.release();
        target.stack->addLayer (layer);
        applyFaceDensityBands (*layer, source, faces, nullptr);
        SelectMaskRecipe recipe = getLayerSelectMaskRecipe (*layer);
        recipe.sourceStamp = imageStamp;
        setLayerSelectMaskRecipe (*layer, recipe);
        target.stack->invalidateFrom (layer, false);
    }

    /** How far the underpainting smooths the photo (0..1). */
    constexpr float kUnderpaintingSoftness = 0.85f;

    void addCanvas (const RecipeLayerTarget& target, int baseFamily)
    {
        std::unique_ptr<Layer> made = createLayerByClassName ("CanvasEffectV2");
        if (made == nullptr || target.stack->getNumLayers() >= target.maxLayerCount + 1)
            return;
        made->visitManager (target.stack);
        made->visitOwner (target.owner);
        made->sourceChanged (target.workingImage, false);
        made->setNeedsRender (true);
        Layer* canvas = made.release();
        target.stack->addLayer (canvas);
        canvas->randomizeForRecipe();
        auto* v2 = dynamic_cast<CanvasEffectV2*> (canvas);
        if (v2 == nullptr)
            return;
        // The painting keeps the whole picture: a drawn square or Oil Study edge cut a
        // frame of bare canvas out of its border (light specks along every dark
        // border, the layout lost at the sides), and no shipped stack frames one.
        v2->settings.edgeStyle = 0;
        // Placed over the working image all the same (the canvas cannot place it
        // without a document), so that choosing an edge later frames the picture.
        if (target.workingImage != nullptr && target.workingImage->width > 0 && target.workingImage->height > 0)
            placeOverImage (v2->settings.edgePlacement, target.workingImage->width, target.workingImage->height);
        if (baseFamily == 2)
        {
            v2->settings.canvasColor = PackedArgb::fromArgb (255, 255, 255, 255);
            v2->settings.canvasColorStrength = 1.0f;
            v2->settings.canvasColorFromImage = false;
        }
    }

    /** The ground under the painting: the whole photo softly painted and fully
        opaque, so that the gaps between broken strokes show the photo's own colours
        softened instead of bare canvas (white canvas flecked every painting of broken
        strokes, and a toned one specked the dark parts). */
    OriginalLayer* addUnderpainting (const RecipeLayerTarget& target)
    {
        std::unique_ptr<Layer> made = createLayerByClassName ("OriginalLayer");
        auto* soft = dynamic_cast<OriginalLayer*> (made.get());
        if (soft == nullptr || target.stack->getNumLayers() >= target.maxLayerCount + 1)
            return nullptr;
        made->visitManager (target.stack);
        made->visitOwner (target.owner);
        made->sourceChanged (target.workingImage, false);
        soft->resetMaskToFull();
        soft->softPaintStrength = kUnderpaintingSoftness;
        soft->opacity = 1.0f;
        soft->name = soft->getDisplayName() + " / Underpainting";
        soft->setNeedsRender (true);
        target.stack->addLayer (made.release());
        return soft;
    }

    /** The deepest and the coarsest texture relief of an automatic painting: a fine,
        shallow weave under the strokes. The drawn relief (depth up to 0.55, scale up
        to 0.85) laid a coarse weave over the whole picture that hid the strokes, and
        even at a depth of 0.1 the weave covered smooth photos (sky, water) like a
        sack; at 0.02 it reads as the canvas under the paint. */
    constexpr float kMaxReliefDepth = 0.02f;
    constexpr float kMaxReliefScale = 0.35f;

    void calmTextureRelief (Layer& layer)
    {
        if (auto* relief = dynamic_cast<AbrasionEffect*> (&layer); relief != nullptr && relief->settings.styleMode == 1)
        {
            relief->settings.textureDepth = std::min (relief->settings.textureDepth, kMaxReliefDepth);
            relief->settings.textureScale = std::min (relief->settings.textureScale, kMaxReliefScale);
            relief->setNeedsRender (true);
        }
        for (Layer* sub : layer.getSubLayers())
            if (sub != nullptr)
                calmTextureRelief (*sub);
    }

    /** A detail item painting the whole image: no mask, named for it. */
    void makeFullImage (Layer& layer)
    {
        if (auto* effect = dynamic_cast<VelmoriaEffect*> (&layer))
        {
            effect->look.strokeFillStyle = 0;
            auto& state = effect->getSelectiveMask();
            state.selectMask.clear();
            state.densityBands = DensityBandList();
            resetSelectMaskRecipe (state.recipe);
        }
        else if (auto* soft = dynamic_cast<OriginalLayer*> (&layer))
            soft->resetMaskToFull();
        layer.name = layer.getDisplayName() + " / Full Image Detail";
    }

    /** With the plan's chance, a stylized colour sub-layer of one drawn look under
        every painting layer above the canvas. */
    void addStylizedColour (const RecipeLayerTarget& target, const RecipePlan& plan, const RecipeRandom& random)
    {
        const auto draw = [&random] { return drawRecipeRandom (random); };
        const int style = plan.paintingStyle;
        const float chance = style == 1 ? 0.65f : style == 2 ? 1.0f
                           : (plan.photoCategory == 0 || plan.photoCategory == 4) ? 0.12f : 0.05f;
        if (! (draw() < chance))
            return;

        const auto pick = [&draw] (std::initializer_list<int> values)
        {
            const int n = (int) values.size();
            return *(values.begin() + std::min ((int) (draw() * (float) n), n - 1));
        };
        StylizedColorSubLayer look;
        // Stored mode 7 is the artistic palette with the layer's own palette. Without a
        // colour style the look keeps every region's own colour, only treated (saturated,
        // expressive, washed): the modes that shuffle the regions' colours or map them to
        // a random palette, laid under every painting layer, swapped light and dark parts
        // at random, and on a photo of one hue (a meadow of grass blades) the painting
        // came out a flat wash with its shapes gone. The colour styles ask for new colours
        // and keep them.
        const int storedMode = style == 1 ? pick ({ 3, 4, 6 }) : style == 2 ? pick ({ 2, 4, 5, 6, 7 }) : pick ({ 3, 4, 5 });
        look.settings.customPalette = storedMode == StylizedColorSettings::kStoredCustomPaletteMode;
        look.settings.colorMode = look.settings.customPalette ? (int) StylizedColorSettings::artisticPalette : storedMode;
        const int seed = 2 + (int) std::min (draw() * 2147483646.0, 2147483645.0);
        look.settings.variationSeed = seed;
        look.settings.paletteSeed = seed;
        juce::Random paletteRandom ((juce::int64) seed);
        look.settings.palette = generateRandomPaletteWith ({}, paletteRandom, 20);
        look.settings.simplificationEnabled = false;
        look.opacity = style == 2 ? 0.8f + 0.2f * draw() : style == 1 ? 0.55f + 0.2f * draw() : 0.35f + 0.2f * draw();

        const auto layers = target.stack->getLayers();
        for (size_t i = 2; i < layers.size(); ++i)
        {
            Layer* host = layers[i];
            if (! host->acceptsBeforeSubLayers()
                || (dynamic_cast<VelmoriaEffect*> (host) == nullptr && dynamic_cast<OriginalLayer*> (host) == nullptr))
                continue;
            auto* sub = new StylizedColorSubLayer();
            sub->copySettingsFrom (&look);
            sub->name = sub->getDisplayName();
            host->addSubLayer (sub);
            host->subLayersShown = true;
        }
    }
}

std::int64_t spreadRecipeSeed (std::int64_t seed) noexcept
{
    std::uint64_t z = (std::uint64_t) seed + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return (std::int64_t) (z ^ (z >> 31));
}

RecipeRandom seededRecipeRandom (std::int64_t seed)
{
    auto generator = std::make_shared<juce::Random> ((juce::int64) seed);
    return [generator] { return generator->nextFloat(); };
}

AutoPaintInputs analyseForAutoPaint (const AutoPaintRequest& request)
{
    const int forcedLevel = paintingStyleTuning (request.paintingStyle).forcedDetailLevel;
    AutoPaintInputs inputs = fallbackAutoPaintInputs (request.photoCategory, request.paintingStyle);
    inputs.analysis = request.analysis;
    const SxImageRgbaBytes* source = request.source;
    if (! usableImage (source))
        return inputs;

    inputs.sourceWidth = source->width;
    inputs.sourceHeight = source->height;
    try
    {
        SxRef<SxImageAlphaByte> subject = request.services.subjectMask ? request.services.subjectMask (*source, true)
                                                                       : computeSubjectMask (source, true);
        if (subject != nullptr && (subject->width != source->width || subject->height != source->height))
            subject.reset();

        std::vector<PixelRect> faces;
        if (request.services.faces)
            faces = request.services.faces (*source);
        else
            detectFaces (source, faces, kRecipeFaceScoreThreshold, kRecipeFaceMinimumWidth, ModelFiles::kFaceDetectorName);
        mergeFaceBoxes (request.analysis, source, faces);

        inputs.structure = analysePhotoStructure (source, subject.get(), faces);
        inputs.faces = std::move (faces);
        inputs.plan = computeRecipePlan (source, forcedLevel, &inputs.structure, request.photoCategory, request.random);
    }
    catch (const std::exception&)
    {
        // A photo the analyses cannot take is painted from the fallback plan.
        AutoPaintInputs fallback = fallbackAutoPaintInputs (request.photoCategory, request.paintingStyle);
        fallback.analysis = request.analysis;
        return fallback;
    }
    return inputs;
}

int buildAutoPaintStack (const AutoPaintRequest& request, const AutoPaintInputs& inputs, const AutoPaintPlan& plan)
{
    const RecipeLayerTarget& target = request.target;
    if (target.stack == nullptr)
        return 0;
    LayerManager& stack = *target.stack;
    const RecipePlan& recipePlan = plan.plan;

    RecipeBuildContext context;
    context.target = target;
    context.plan = &recipePlan;
    context.structure = &inputs.structure;
    context.source = request.source;
    context.imageStamp = computeImageStamp (target.workingImage != nullptr ? target.workingImage : request.source);

    SxRef<SxImageAlphaByte> accumulated;

    addCanvas (target, plan.baseFamily);
    OriginalLayer* underpainting = addUnderpainting (target);

    Layer* base = createRecipeLayer (target, plan.base.kind);
    if (base != nullptr)
    {
        configureRecipeLayer (recipePlan, *base, plan.base, RegionalMaskResult());
        tuneRecipeLayerColour (recipePlan, context.overlayInUse, *base, RegionalMaskResult());
    }
    // The ground takes the strokes' colour enhance, so the gaps match the paint.
    if (underpainting != nullptr)
        if (auto* effect = dynamic_cast<VelmoriaEffect*> (base))
            underpainting->saturation = juce::jlimit (0.0f, 1.0f, effect->look.saturation);
    Layer* anchor = base;
    context.hostLayer = base;

    for (const auto& item : plan.blocking)
    {
        Layer* layer = createRecipeLayer (target, item.kind);
        if (layer == nullptr)
            continue;
        RegionalMaskResult mask = applyRegionalMaskIfSupported (context, *layer, item);
        if (mask.applied && mask.coverage < 0.015f)
        {
            stack.deleteLayer (layer);
            continue;
        }
        configureRecipeLayer (recipePlan, *layer, item, mask);
        tuneRecipeLayerColour (recipePlan, context.overlayInUse, *layer, mask);
    }
    if (plan.finishOnBlocking)
        anchor = topLayer (stack);

    for (const auto& item : plan.detail)
    {
        Layer* layer = createRecipeLayer (target, item.kind);
        if (layer == nullptr)
            continue;
        if (item.opacityOverride > 0.0f)
            makeFullImage (*layer);
        context.accumulatedThumbnail = accumulated.get();
        RegionalMaskResult mask = applyRegionalMaskIfSupported (context, *layer, item);

        bool dropTest = false;
        if (mask.applied)
            dropTest = mask.coverage < (recipePlan.regionMapsValid ? 0.001f : 0.015f)
                    || (mask.overlap > 0.9f && mask.coverage > 0.28f && (! item.secondary || ! mask.subjectPriority));
        if ((item.secondary && dropTest) || (recipePlan.regionMapsValid && mask.applied && mask.coverage <= 0.00001f))
        {
            stack.deleteLayer (layer);
            continue;
        }
        if (dropTest && ! item.focus && ! recipePlan.regionMapsValid)
            if (auto* effect = dynamic_cast<VelmoriaEffect*> (layer))
            {
                effect->look.strokeFillStyle = 0;
                SelectMaskRecipe standard;
                resetSelectMaskRecipe (standard);
                setLayerSelectMaskRecipe (*layer, standard);
                mask = RegionalMaskResult();
            }
        accumulate (accumulated, mask.maskThumbnail.get());
        configureRecipeLayer (recipePlan, *layer, item, mask);
        tuneRecipeLayerColour (recipePlan, context.overlayInUse, *layer, mask);
    }

    if (anchor != nullptr && plan.finishKind != recipeFinishNone)
        if (Layer* finish = addRecipeFinishSubLayer (*anchor, plan.finishKind))
            tuneRecipeLayerColour (recipePlan, context.overlayInUse, *finish, RegionalMaskResult());

    context.accumulatedThumbnail = accumulated.get();
    for (const auto& item : plan.finishing)
        if (item.kind != effectKindGlaze && item.kind != effectKindTratto && item.kind != effectKindOilContours)
            buildFinishingLayer (context, item);
    addScatteredHighlights (target, inputs, request.source, base, request.random);
    for (const auto& item : plan.finishing)
        if (item.kind == effectKindGlaze || item.kind == effectKindTratto)
            buildFinishingLayer (context, item);
    for (const auto& item : plan.finishing)
        if (item.kind == effectKindOilContours)
            buildFinishingLayer (context, item);
    context.accumulatedThumbnail = nullptr;
    accumulated.reset();

    {
        auto layers = stack.getLayers();
        if (! layers.empty())
            layers.erase (layers.begin());
        for (Layer* folded : createFinishSubLayers (layers))
            stack.deleteLayer (folded);
    }

    for (Layer* layer : stack.getLayers())
        if (layer != nullptr)
            calmTextureRelief (*layer);

    addFaceDetailPass (target, request.source, inputs.faces, context.imageStamp);
    addStylizedColour (target, recipePlan, request.random);

    if (stack.getNumLayers() >= 3)
        stack.selectLayer (topLayer (stack), true);
    stack.invalidateAll();
    return stack.getNumLayers() - 1;
}

int autoPaintStack (const AutoPaintRequest& request)
{
    if (request.target.stack == nullptr)
        return 0;
    request.target.stack->clearLayers (false, true);
    const AutoPaintInputs inputs = analyseForAutoPaint (request);
    const AutoPaintPlan plan = planAutoPaint (inputs, request.random);
    return buildAutoPaintStack (request, inputs, plan);
}
