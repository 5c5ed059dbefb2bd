#pragma once

#include "core/system/SxSmartPtr.h"
#include "presets/recipes/EffectKind.h"

#include <cstdint>
#include <vector>

class ShellDocumentsHost;
class Layer;
class LayerCallback;
class LayerManager;
class SxImageAlphaByte;
class SxImageRgbaBytes;
struct PhotoStructure;
struct RecipePlan;
struct RecipePlanItem;

/** Where recipe layers go: the document's stack, the owner every layer is
    attached to, the working image new layers are told of, and the stack's layer
    limit above the base. */
struct RecipeLayerTarget
{
    LayerManager* stack = nullptr;
    LayerCallback* owner = nullptr;
    SxImageRgbaBytes* workingImage = nullptr;
    int maxLayerCount = 10;
};

/** The main component's stack, its layers' owner, its working image and limit. */
RecipeLayerTarget recipeTargetOf (ShellDocumentsHost& host);

/** What the builder of planned layers works with during one painting run. Nothing
    here is owned: the engine keeps the plan, the structure, the source and the
    accumulated thumbnail alive for the run. */
struct RecipeBuildContext
{
    RecipeLayerTarget target;
    const RecipePlan* plan = nullptr;
    const PhotoStructure* structure = nullptr;
    const SxImageRgbaBytes* source = nullptr;
    std::int32_t imageStamp = 0;                        /**< computeImageStamp of the source. */
    const SxImageAlphaByte* accumulatedThumbnail = nullptr;  /**< Masks of earlier layers (may be null). */
    int maskedLayerCount = 0;
    Layer* hostLayer = nullptr;                         /**< Host of aged-paint finishes (may be null). */
    bool overlayInUse = false;                          /**< A layer of this run keeps an overlay texture. */
};

/** The regional mask a planned layer received (all cleared when none was built). */
struct RegionalMaskResult
{
    bool applied = false;
    bool subjectFound = false;
    bool subjectPriority = false;
    float coverage = 0.0f;
    float overlap = 0.0f;
    SxRef<SxImageAlphaByte> maskThumbnail;   /**< 96-pixel two-level thumbnail of the mask. */
};

/** The four values of a painting style (the Painting Style menu's 0..6). */
struct PaintingStyleTuning
{
    float strokeScaleFactor = 1.0f;
    float detailStrengthFactor = 1.0f;
    float impastoFactor = 1.0f;
    int forcedDetailLevel = -1;
};

/** The finish forms a host layer can take as AFTER sub-layers. */
enum RecipeFinishKind : int
{
    recipeFinishNone = 0,
    recipeFinishTextureRelief = 1,
    recipeFinishAgedPaint = 2,
    recipeFinishGlaze = 3
};

/** A layer of the kind (kinds outside 0..20 build kind 4), appended to the stack,
    attached to its owner, told of the working image, randomised (aged-paint,
    abrasion and soft-paint kinds as the table says), spill 0 for painting effects.
    Owned by the stack; null only when there is no stack or its layer limit is
    reached. */
Layer* createRecipeLayer (const RecipeLayerTarget& target, int kind);

/** The regional mask of the item's role when the item uses a mask and the layer
    is of a class that carries one; else a cleared result. */
RegionalMaskResult applyRegionalMaskIfSupported (RecipeBuildContext& context, Layer& layer, const RecipePlanItem& item);

/** Builds the regional mask of the item's role into the layer (mode 5 recipe,
    renaming the layer "<display name> / <role>", counting it). Cleared without a
    valid structure or for role 0. */
RegionalMaskResult applyRegionalMask (RecipeBuildContext& context, Layer& layer, const RecipePlanItem& item);

/** One planned layer: created, masked, dropped when its mask covers almost nothing
    (an aged-paint kind then becomes an aged-paint finish of the host), configured
    and colour-tuned. Returns the layer, or null when it was dropped or not made. */
Layer* buildFinishingLayer (RecipeBuildContext& context, const RecipePlanItem& item);

/** Opacity by tier and role, brush size by kind and tier, paint detail and the
    impasto values of the item (see the .cpp for the rules). */
void configureRecipeLayer (const RecipePlan& plan, Layer& layer, const RecipePlanItem& item, const RegionalMaskResult& mask);

/** The brush size of a kind and tier for the size factor x: x kept in the tier's
    range (smaller in the Fine Detail style, narrowed for knife, fusion, petal and
    bokeh kinds), times 0.65 when reduce is set. */
float recipeBrushSize (int kind, int tier, float x, bool reduce, int paintingStyle) noexcept;

/** Pulls saturation and colour shift towards the plan's targets, calms subject
    layers, and lets only one layer of the run keep an overlay texture. */
void tuneRecipeLayerColour (const RecipePlan& plan, bool& overlayInUse, Layer& layer, const RegionalMaskResult& mask);

/** The tuning of a painting style (0..6; others as 0). */
PaintingStyleTuning paintingStyleTuning (int style) noexcept;

/** A finish sub-layer of the kind added to the host (owned by it), or null when
    the host takes no AFTER sub-layers or the kind is not 1..3. */
Layer* addRecipeFinishSubLayer (Layer& host, int finishKind);

/** Texture relief style, a relief depth of 0.2..0.55, full opacity, named
    "Texture Relief", marked for rendering. */
void tuneTextureReliefForRecipe (Layer& subLayer);

/** Folds finishing layers (aged paint, texture-relief abrasion, glaze) that follow
    a host layer into finish sub-layers of that host, in stack order; the last host
    and what follows it are left alone. Returns the folded layers, which the caller
    removes from the stack. */
std::vector<Layer*> createFinishSubLayers (const std::vector<Layer*>& layers);
