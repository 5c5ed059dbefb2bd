/*
 * Turns compact rows of text into two lists of ready recipes, base and overlay, and numbers the
 * pairs that can be made from them. For each item a property set takes the defaults of its class,
 * then the row's own values, then a nested light where the class holds one, and is written out as
 * text. Each list is composed on its first request and kept until the program ends. The pair
 * functions split one index by the number of overlays, so the order and the length of the tables
 * decide which pair an index means.
 */
#include "presets/recipes/BuiltinRecipes.h"

#include "core/formats/SxPropertySet.h"

#include <algorithm>

// The recipe tables: each item is its class's default values with the recipe's own
// values over them, written out as one settings text when the tables are first read.
// A painting item that paints only inside an automatic mask carries the mask's recipe
// with no photo stamp, so the mask is made for whatever photo the recipe meets.

namespace
{
    // One row of kClassDefaults, the values an item of a class starts from. composeSettings finds
    // it by comparing className with the item's own, so a class should have one row here: with two
    // rows of the same name the values of both would go in, the later over the earlier. A class
    // that a recipe uses but that has no row raises no error; its items would then hold just the
    // recipe's values. The members point at string literals, which last as long as the program, so
    // the struct owns no memory and needs no building at startup.
    struct ClassDefaults
    {
        // Compared as a whole and with regard to case, so names that begin alike stay apart:
        // Macchia, MacchiaFusionEffect and MacchiaDetailEffect each find their own row, and so do
        // ImpressionEffect and Impressionism. Keep the name plain ASCII, because it meets a
        // juce::String that is itself made from a plain char pointer.
        const char* className;
        // Neighbouring string literals are joined with nothing between them, so each piece except
        // the last has to end in a space. Without the space after canvasStyle=0 the text would run
        // on as canvasStyle=0canvasColor.red=255, and addValues would read that as the key
        // canvasStyle with the value 0canvasColor.red=255; the red value would be gone. A value
        // cannot hold a space itself for the same reason, which is why a texture name such as
        // Artistic_01 is written with an underscore.
        const char* values;   // "key=value key=value ..."
    };

    // One layer of a recipe: a class and the values this recipe gives it. It has the same shape as
    // ClassDefaults but the other role, since its values are laid over the defaults and win
    // wherever both name a key. Many rows repeat a value that equals the default, such as
    // strokeFillStyle=0 or canvasStyle=0. That changes nothing in the result today, but it pins
    // the value for the recipe should the class default be changed later.
    struct RecipeItemRow
    {
        // Does three jobs: it picks the row of kClassDefaults, it decides through holdsShading
        // whether a light is added, and makeRecipe hands it on unchanged as the class of the
        // finished item. A class that is new to the recipes therefore needs a row of defaults, and
        // a look at holdsShading, before it is named here.
        const char* className;
        // Uses the same notation as the defaults, with the same rule about spaces. The keys are
        // not checked against the defaults: one that the class row lacks is simply added. The
        // SelectMaskRecipe keys rely on this, as no class row has them and they reach the settings
        // from here alone. It also means that a mistyped key is stored beside the right one, which
        // then keeps its default. An empty text is allowed and gives the plain class defaults.
        const char* values;
    };

    // A recipe as it stands in the tables, used for base and overlay rows alike; makeRecipe turns
    // it into the type the caller asks for. The number of items varies from 3 to 7, so they sit in
    // a vector, and that makes the two row tables objects which are built while the program starts
    // rather than plain constants. Code that runs in a static initialiser of another source file
    // could come before them, so ask for the recipes only once startup initialisation is over.
    struct RecipeRow
    {
        // Copied into the finished recipe and not used for any lookup here. The number at the end
        // belongs to the name and says nothing about the position: "Soft 302" stands at position 2
        // of the base table, counted from 0. The number is also what tells namesakes apart, as
        // with Soft 215, Soft 193, Soft 190 and Soft 094.
        const char* name;
        std::vector<RecipeItemRow> items;
    };

    // The class defaults of recipe items: every stored value a recipe item does not set
    // itself, taken from a freshly reset layer of the class (nested sets and edit lists
    // left out: the shading is composed apart, the masks come from the regeneration).
    const ClassDefaults kClassDefaults[] = {
        { "CanvasEffectV2",
          "layerOpacity=1 visible=1 canvasDepth=0.318 velmoriaCanvasScale=0.478 canvasStyle=0 "
          "canvasColor.red=255 canvasColor.green=255 canvasColor.blue=255 canvasColor.alpha=255 "
          "canvasColorStrength=1 canvasColorFromImage=0 canvasColorChoice=0 artisticEdge=0.416 "
          "paintedEdgeStrength=1 strokeSizeStrength=0.88 canvasBlendStrength=0.542 edgeStyleMode=0 "
          "oilStudyExposure=0 oilStudyGroundStrength=0 oilStudyGroundStyle=6 oilStudyGroundColor.red=136 "
          "oilStudyGroundColor.green=166 oilStudyGroundColor.blue=192 oilStudyGroundColor.alpha=255 "
          "edgeVariation=0.85" },
        { "VelmoriaEffect",
          "layerOpacity=1 visible=1 seed=14.208 mBrushSize=0.27 brushThickness=0.562 brushStyle=1 "
          "autoBrushSize=0 strokeFillStyle=0 conformToMask=0 initialFill=1 overlayStrength=0 "
          "overlayTextureFileName=Artistic_01 mVariation=0.544 canvasDepth=0.386 saturation=0.356 "
          "hueShift=0 strokeColorShift=0 bristleDepth=0.444 bristleStrength=0.292 detailBrushSize=0.097" },
        { "Impressionism",
          "layerOpacity=1 visible=1 seed=71.811 mBrushSize=0.319 brushThickness=0.577 brushStyle=5 "
          "autoBrushSize=0 strokeFillStyle=0 conformToMask=0 initialFill=1 overlayStrength=0 "
          "overlayTextureFileName=Artistic_01 mVariation=0.334 canvasDepth=0.536 saturation=0.218 "
          "hueShift=0 strokeColorShift=0.488 bristleDepth=0.845 bristleStrength=0.804 detailBrushSize=0.089 "
          "paintDetail=0.952 extraPaintDetail=0.622 bristleCanvasStyle=0" },
        { "PointillismD",
          "layerOpacity=1 visible=1 seed=75.69 mBrushSize=0.402 brushThickness=0.62 brushStyle=1 "
          "autoBrushSize=0 strokeFillStyle=0 conformToMask=0 initialFill=1 overlayStrength=0.258 "
          "overlayTextureFileName=Artistic_01 mVariation=0.336 canvasDepth=0.473 saturation=0.052 "
          "hueShift=0 strokeColorShift=0.854 bristleDepth=0.424 bristleStrength=0.272 detailBrushSize=0.089 "
          "paintDetail=0.5 extraPaintDetail=0.5 bristleCanvasStyle=0 randomizedFoundationDensity=1 "
          "paintGloss=0 castShadowStrength=0 castShadowSoftness=0.5 castShadowRelief=0.5 castShadowAO=0.5 "
          "castShadowCrown=0.35" },
        { "GardenVelmoriaEffect",
          "layerOpacity=1 visible=1 seed=14.208 mBrushSize=0.27 brushThickness=0.562 brushStyle=1 "
          "autoBrushSize=0 strokeFillStyle=0 conformToMask=0 initialFill=1 overlayStrength=0 "
          "overlayTextureFileName=Artistic_01 mVariation=0.544 canvasDepth=0.386 saturation=0.356 "
          "hueShift=0 strokeColorShift=0 bristleDepth=0.444 bristleStrength=0.292 detailBrushSize=0.097" },
        { "ImpressionEffect",
          "layerOpacity=1 visible=1 seed=14.208 mBrushSize=0.846 brushThickness=0.86 brushStyle=8 "
          "autoBrushSize=0 strokeFillStyle=0 conformToMask=0 initialFill=1 overlayStrength=0 "
          "overlayTextureFileName=Artistic_01 mVariation=0.544 canvasDepth=0.663 saturation=0.356 "
          "hueShift=0 strokeColorShift=0 bristleDepth=0.876 bristleStrength=0.66 detailBrushSize=0.097 "
          "strokeAngleAdjust=0.132" },
        { "Macchia",
          "layerOpacity=1 visible=1 seed=51.27 mBrushSize=0.396 brushThickness=0.523 brushStyle=0 "
          "autoBrushSize=0 strokeFillStyle=0 conformToMask=0 initialFill=1 overlayStrength=0.349 "
          "overlayTextureFileName=Artistic_01 mVariation=0.489 canvasDepth=0.322 saturation=0.624 "
          "hueShift=0 strokeColorShift=0.479 bristleDepth=0.427 bristleStrength=0.394 detailBrushSize=0.089 "
          "paintDetail=0.726 extraPaintDetail=0.497 bristleCanvasStyle=1 randomizedFoundationDensity=1 "
          "wetness=0 paintGloss=0 castShadowStrength=0 castShadowSoftness=1 castShadowRelief=1 "
          "castShadowAO=0 castShadowCrown=0" },
        { "PetalStrokeEffect",
          "layerOpacity=1 visible=1 seed=93.343 mBrushSize=0.601 brushThickness=0.897 brushStyle=0 "
          "autoBrushSize=0 strokeFillStyle=0 conformToMask=0 initialFill=1 overlayStrength=0.35 "
          "overlayTextureFileName=Artistic_01 mVariation=0.34 canvasDepth=0.342 saturation=0.306 hueShift=0 "
          "strokeColorShift=0.178 bristleDepth=0.72 bristleStrength=0.4 detailBrushSize=0.089 "
          "paintDetail=0.806 extraPaintDetail=0.866 bristleCanvasStyle=0 randomizedFoundationDensity=1 "
          "paintGloss=0.25 castShadowStrength=0.55 castShadowSoftness=1 castShadowRelief=1 castShadowAO=0 "
          "castShadowCrown=0 strokeDirectionStyle=0 direction=1.571" },
        { "PaletteKnifeEffect",
          "layerOpacity=1 visible=1 seed=73.869 mBrushSize=0.396 brushThickness=0.523 brushStyle=0 "
          "autoBrushSize=0 strokeFillStyle=0 conformToMask=0 initialFill=1 overlayStrength=0 "
          "overlayTextureFileName=Artistic_01 mVariation=0.489 canvasDepth=0.322 saturation=0.624 "
          "hueShift=0 strokeColorShift=0.479 bristleDepth=0.427 bristleStrength=0.35 detailBrushSize=0.089 "
          "paintDetail=0.726 extraPaintDetail=0.497 bristleCanvasStyle=1 randomizedFoundationDensity=1 "
          "paintGloss=0.3 castShadowStrength=0.45 castShadowSoftness=1 castShadowRelief=1 castShadowAO=0 "
          "castShadowCrown=0 followContours=0.5 tuneChainLength=0.5 tuneChainWidth=0.5 tuneChainStretch=0.5 "
          "tuneChainSpacing=0.5 tuneChainFusion=0.65 tuneChainFlowGate=0 tuneDepthFusion=0.6 "
          "tuneChainVariety=1 tuneChainRelief=1" },
        { "FlatImpastoEffect",
          "layerOpacity=1 visible=1 seed=73.869 mBrushSize=0.396 brushThickness=0.523 brushStyle=0 "
          "autoBrushSize=0 strokeFillStyle=0 conformToMask=0 initialFill=1 overlayStrength=0 "
          "overlayTextureFileName=Artistic_01 mVariation=0.489 canvasDepth=0.322 saturation=0.624 "
          "hueShift=0 strokeColorShift=0.479 bristleDepth=0.427 bristleStrength=0.35 detailBrushSize=0.089 "
          "paintDetail=0.726 extraPaintDetail=0.497 bristleCanvasStyle=1 randomizedFoundationDensity=1 "
          "paintGloss=0.35 castShadowStrength=0.3 castShadowSoftness=1 castShadowRelief=1 castShadowAO=0 "
          "castShadowCrown=0 followContours=0.5 tuneChainLength=0.5 tuneChainWidth=0.5 tuneChainStretch=0.5 "
          "tuneChainSpacing=0.5 tuneChainFusion=0.65 tuneChainFlowGate=0 tuneDepthFusion=0.6 "
          "tuneChainVariety=1 tuneChainRelief=1" },
        { "OilFusionEffect",
          "layerOpacity=1 visible=1 seed=73.869 mBrushSize=0.396 brushThickness=0.523 brushStyle=0 "
          "autoBrushSize=0 strokeFillStyle=0 conformToMask=0 initialFill=1 overlayStrength=0 "
          "overlayTextureFileName=Artistic_01 mVariation=0.489 canvasDepth=0.322 saturation=0.624 "
          "hueShift=0 strokeColorShift=0.479 bristleDepth=0.427 bristleStrength=0.35 detailBrushSize=0.089 "
          "paintDetail=0.726 extraPaintDetail=0.497 bristleCanvasStyle=1 randomizedFoundationDensity=1 "
          "paintGloss=0.4 castShadowStrength=0.45 castShadowSoftness=1 castShadowRelief=1 castShadowAO=0 "
          "castShadowCrown=0 followContours=0.325 tuneChainLength=0.5 tuneChainWidth=0.5 "
          "tuneChainStretch=0.5 tuneChainSpacing=0.5 tuneChainFusion=0.65 tuneChainFlowGate=0 "
          "tuneDepthFusion=0.6 tuneChainVariety=1 tuneChainRelief=1 blendAcross=0.55 blendStreak=0 "
          "reliefFusion=0.35 alongBleed=0 colorCouple=0 fingerWidth=0 reliefDrag=0 furrowStrength=0" },
        { "MacchiaFusionEffect",
          "layerOpacity=1 visible=1 seed=73.869 mBrushSize=0.396 brushThickness=0.523 brushStyle=0 "
          "autoBrushSize=0 strokeFillStyle=0 conformToMask=0 initialFill=1 overlayStrength=0 "
          "overlayTextureFileName=Artistic_01 mVariation=0.489 canvasDepth=0.322 saturation=0.624 "
          "hueShift=0 strokeColorShift=0.479 bristleDepth=0.427 bristleStrength=0.35 detailBrushSize=0.089 "
          "paintDetail=0.726 extraPaintDetail=0.497 bristleCanvasStyle=1 randomizedFoundationDensity=1 "
          "paintGloss=0.4 castShadowStrength=0.45 castShadowSoftness=1 castShadowRelief=1 castShadowAO=0 "
          "castShadowCrown=0 followContours=0.325 tuneChainLength=0.5 tuneChainWidth=0.5 "
          "tuneChainStretch=0.5 tuneChainSpacing=0.5 tuneChainFusion=0.65 tuneChainFlowGate=0 "
          "tuneDepthFusion=0.6 tuneChainVariety=1 tuneChainRelief=1 blendAcross=0.55 blendStreak=0 "
          "reliefFusion=0.35 alongBleed=0 colorCouple=0 fingerWidth=0 reliefDrag=0 furrowStrength=0 "
          "mixKnifeStrokes=1" },
        { "BokehImpastoEffect",
          "layerOpacity=1 visible=1 seed=67.203 mBrushSize=0.625 brushThickness=0.597 brushStyle=0 "
          "autoBrushSize=0 strokeFillStyle=0 conformToMask=0 initialFill=1 overlayStrength=0.48 "
          "overlayTextureFileName=Artistic_01 mVariation=0.523 canvasDepth=0.528 saturation=0.268 "
          "hueShift=0 strokeColorShift=0.403 bristleDepth=0.495 bristleStrength=0.35 detailBrushSize=0.089 "
          "paintDetail=0.414 extraPaintDetail=0.224 bristleCanvasStyle=0 randomizedFoundationDensity=1 "
          "paintGloss=0.3 castShadowStrength=0.5 castShadowSoftness=1 castShadowRelief=1 castShadowAO=0 "
          "castShadowCrown=0" },
        { "AgedPaint",
          "layerOpacity=0.436 visible=1 crackStyle=1 spacing=0.34 branching=0.222 irregularity=0.267 "
          "alignment=0.228 paintSensitivity=0.262 depth=0.62 shadowColorStrength=0.395 shadowColor.red=255 "
          "shadowColor.green=255 shadowColor.blue=255 shadowColor.alpha=255 variation=0.394 direction=1.571 "
          "initialFill=1" },
        { "GlazeEffect",
          "layerOpacity=1 visible=1 seed=14.076 mBrushSize=0.48 brushThickness=0.685 brushStyle=1 "
          "autoBrushSize=0 strokeFillStyle=0 conformToMask=0 initialFill=1 overlayStrength=0 "
          "overlayTextureFileName=Artistic_01 mVariation=0.582 canvasDepth=0.363 saturation=0.016 "
          "hueShift=0 strokeColorShift=0 bristleDepth=0.591 bristleStrength=0.403 detailBrushSize=0.113 "
          "glazeStyle=0" },
        { "AbrasionEffect",
          "layerOpacity=1 visible=1 combineMode=1 threshold=0.518 mVariation=0.388 effectiveSoftness=0.446 "
          "selectiveMaskEnabled=0 selectiveMaskInverted=0 styleMode=0 textureStyle=5 textureScale=0.753 "
          "textureDepth=0.365 wearDepth=0 textureVariation=0.521 textureReliefSeed=6502 rubThrough=1 "
          "wearSeed=560 initialFill=1" },
        { "Tratto",
          "layerOpacity=1 visible=1 edgeType=6 opacity=1 detail=0.689 radius=0.726 extraDetail=0.368 "
          "whitePoint=0.117 thickness=0.281 blobRemoval=0.234 smoothing=0.275 outlineSize=0.704 "
          "tensorSmoothing=0.3 lostEdges=0.295 strokeColor.red=0 strokeColor.green=0 strokeColor.blue=0 "
          "strokeColor.alpha=255 initialFill=1" },
        { "OilDetailEffect",
          "layerOpacity=0.595 visible=1 seed=49.799 mBrushSize=0.096 brushThickness=0.65 brushStyle=0 "
          "autoBrushSize=0 strokeFillStyle=0 conformToMask=0 initialFill=1 overlayStrength=0 "
          "overlayTextureFileName=Artistic_01 mVariation=0.299 canvasDepth=0.317 saturation=0.15 hueShift=0 "
          "strokeColorShift=0.05 bristleDepth=0.154 bristleStrength=0.35 detailBrushSize=0.089 "
          "paintDetail=0 extraPaintDetail=0 bristleCanvasStyle=1 randomizedFoundationDensity=1 "
          "paintGloss=0.15 castShadowStrength=0.15 castShadowSoftness=1 castShadowRelief=1 castShadowAO=0 "
          "castShadowCrown=0 followContours=0 tuneChainLength=0.5 tuneChainWidth=0.5 tuneChainStretch=0.5 "
          "tuneChainSpacing=0.5 tuneChainFusion=0.65 tuneChainFlowGate=0 tuneDepthFusion=0.6 "
          "tuneChainVariety=1 tuneChainRelief=1 blendAcross=0 blendStreak=0 reliefFusion=0.2 alongBleed=0 "
          "colorCouple=0 fingerWidth=0 reliefDrag=0 furrowStrength=0" },
        { "MacchiaDetailEffect",
          "layerOpacity=0.569 visible=1 seed=92.402 mBrushSize=0.032 brushThickness=0.65 brushStyle=0 "
          "autoBrushSize=0 strokeFillStyle=0 conformToMask=0 initialFill=1 overlayStrength=0 "
          "overlayTextureFileName=Artistic_01 mVariation=0.299 canvasDepth=0.317 saturation=0.15 hueShift=0 "
          "strokeColorShift=0.05 bristleDepth=0.222 bristleStrength=0.35 detailBrushSize=0.089 "
          "paintDetail=0 extraPaintDetail=0 bristleCanvasStyle=1 randomizedFoundationDensity=1 wetness=0.1 "
          "paintGloss=0.15 castShadowStrength=0.15 castShadowSoftness=1 castShadowRelief=1 castShadowAO=0 "
          "castShadowCrown=0" },
        { "OriginalLayer",
          "layerOpacity=0.9 visible=1 canvasDepth=0 saturation=0.688 softPaintStrength=0.888 initialFill=0" },
    };

    // The base recipes, 60 rows with 281 items. A row's position, counted from 0, is the base
    // index that recipeCombination returns, so a row put in the middle moves the meaning of each
    // index behind it; a row added at the end only adds 24 new combinations after the old ones.
    // Each row starts with a CanvasEffectV2 item, followed by one painting item with
    // layerOpacity=1 and strokeFillStyle=0, and the items with less opacity or with a mask come
    // after it. Item order is kept as written all the way into the finished recipe.
    const RecipeRow kBaseRows[] = {
        { "Ethereal Landscape 305", {
            { "CanvasEffectV2", "canvasDepth=0.427 velmoriaCanvasScale=0.548 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.456 oilStudyGroundStyle=3 edgeVariation=0.063" },
            { "Macchia", "seed=83.657 mVariation=0.322 saturation=0.341 strokeColorShift=0.237 layerOpacity=1 mBrushSize=0.677 brushThickness=0.801 strokeFillStyle=0 paintDetail=0.194 extraPaintDetail=0.187" },
            { "Macchia", "seed=50.794 mVariation=0.433 saturation=0.139 strokeColorShift=0.23 layerOpacity=0.658 mBrushSize=0.33 brushThickness=0.675 strokeFillStyle=0 paintDetail=0.467 extraPaintDetail=0.541" },
            { "MacchiaDetailEffect", "seed=83.467 mVariation=0.496 layerOpacity=0.607 mBrushSize=0.03 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
            { "GlazeEffect", "layerOpacity=1 seed=16.663 mBrushSize=0.35 saturation=0.139 overlayStrength=0.381" },
        } },
        { "Dramatic 303", {
            { "CanvasEffectV2", "canvasDepth=0.527 velmoriaCanvasScale=0.427 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.559 oilStudyGroundStyle=2 edgeVariation=0.593" },
            { "Macchia", "seed=56.885 mVariation=0.537 saturation=0.129 strokeColorShift=0.117 layerOpacity=1 mBrushSize=0.659 brushThickness=0.737 strokeFillStyle=0 paintDetail=0.063 extraPaintDetail=0.18" },
            { "FlatImpastoEffect", "seed=7.664 mVariation=0.347 saturation=0.13 strokeColorShift=0.28 layerOpacity=0.704 mBrushSize=0.33 brushThickness=0.691 strokeFillStyle=0 paintDetail=0.504 extraPaintDetail=0.504" },
            { "Macchia", "seed=9.085 mVariation=0.458 saturation=0.198 strokeColorShift=0.272 layerOpacity=0.757 mBrushSize=0.143 brushThickness=0.775 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.61 extraPaintDetail=0.874" },
            { "GlazeEffect", "layerOpacity=1 seed=84.122 mBrushSize=0.496 saturation=0.149 overlayStrength=0.275" },
        } },
        { "Soft 302", {
            { "CanvasEffectV2", "canvasDepth=0.43 velmoriaCanvasScale=0.545 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.506 oilStudyGroundStyle=3 edgeVariation=0.253" },
            { "Macchia", "seed=91.068 mVariation=0.548 saturation=0.186 strokeColorShift=0.124 layerOpacity=1 mBrushSize=0.646 brushThickness=0.87 strokeFillStyle=0 paintDetail=0.053 extraPaintDetail=0.079" },
            { "Macchia", "seed=56.181 mVariation=0.331 saturation=0.252 strokeColorShift=0.178 layerOpacity=0.625 mBrushSize=0.454 brushThickness=0.796 strokeFillStyle=0 paintDetail=0.374 extraPaintDetail=0.351" },
            { "AgedPaint", "layerOpacity=0.3 depth=0.511 spacing=0.436 variation=0.272" },
            { "GlazeEffect", "layerOpacity=1 seed=52.379 mBrushSize=0.588 saturation=0.091 overlayStrength=0.232" },
        } },
        { "Painterly 301", {
            { "CanvasEffectV2", "canvasDepth=0.359 velmoriaCanvasScale=0.536 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.392 oilStudyGroundStyle=6 edgeVariation=0.429" },
            { "MacchiaFusionEffect", "seed=53.23 mVariation=0.379 saturation=0.177 strokeColorShift=0.209 layerOpacity=1 mBrushSize=0.75 brushThickness=0.844 strokeFillStyle=0 paintDetail=0.147 extraPaintDetail=0.195" },
            { "PaletteKnifeEffect", "seed=23.18 mVariation=0.571 saturation=0.213 strokeColorShift=0.203 layerOpacity=0.754 mBrushSize=0.361 brushThickness=0.718 strokeFillStyle=0 paintDetail=0.411 extraPaintDetail=0.42" },
            { "FlatImpastoEffect", "seed=97.586 mVariation=0.516 saturation=0.239 strokeColorShift=0.261 layerOpacity=0.849 mBrushSize=0.123 brushThickness=0.7 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.742 extraPaintDetail=0.757" },
        } },
        { "Vivid 294", {
            { "CanvasEffectV2", "canvasDepth=0.46 velmoriaCanvasScale=0.429 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.458 oilStudyGroundStyle=3 edgeVariation=0.9" },
            { "OilFusionEffect", "seed=60.655 mVariation=0.553 saturation=0.337 strokeColorShift=0.215 layerOpacity=1 mBrushSize=0.682 brushThickness=0.898 strokeFillStyle=0 paintDetail=0.066 extraPaintDetail=0.091" },
            { "PaletteKnifeEffect", "seed=99.884 mVariation=0.342 saturation=0.254 strokeColorShift=0.117 layerOpacity=0.686 mBrushSize=0.352 brushThickness=0.678 strokeFillStyle=0 paintDetail=0.389 extraPaintDetail=0.306" },
            { "MacchiaFusionEffect", "seed=28.142 mVariation=0.409 saturation=0.312 strokeColorShift=0.207 layerOpacity=0.829 mBrushSize=0.146 brushThickness=0.679 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.825 extraPaintDetail=0.678" },
        } },
        { "Textured Portrait 291", {
            { "CanvasEffectV2", "canvasDepth=0.409 velmoriaCanvasScale=0.542 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.588 oilStudyGroundStyle=3 edgeVariation=0.525" },
            { "PaletteKnifeEffect", "seed=15.26 mVariation=0.31 saturation=0.348 strokeColorShift=0.137 layerOpacity=1 mBrushSize=0.621 brushThickness=0.727 strokeFillStyle=0 paintDetail=0.138 extraPaintDetail=0.164" },
            { "FlatImpastoEffect", "seed=57.424 mVariation=0.459 saturation=0.316 strokeColorShift=0.142 layerOpacity=0.753 mBrushSize=0.416 brushThickness=0.771 strokeFillStyle=0 paintDetail=0.411 extraPaintDetail=0.501" },
            { "MacchiaFusionEffect", "seed=70.902 mVariation=0.32 saturation=0.314 strokeColorShift=0.241 layerOpacity=0.77 mBrushSize=0.167 brushThickness=0.695 strokeFillStyle=2 SelectMaskRecipeMode=4 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.6 extraPaintDetail=0.603" },
            { "AgedPaint", "layerOpacity=0.43 depth=0.419 spacing=0.416 variation=0.433" },
        } },
        { "Abstract 288", {
            { "CanvasEffectV2", "canvasDepth=0.379 velmoriaCanvasScale=0.443 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.52 oilStudyGroundStyle=5 edgeVariation=0.106" },
            { "PaletteKnifeEffect", "seed=16.654 mVariation=0.47 saturation=0.257 strokeColorShift=0.265 layerOpacity=1 mBrushSize=0.809 brushThickness=0.799 strokeFillStyle=0 paintDetail=0.092 extraPaintDetail=0.155" },
            { "MacchiaFusionEffect", "seed=11.528 mVariation=0.478 saturation=0.258 strokeColorShift=0.284 layerOpacity=0.688 mBrushSize=0.369 brushThickness=0.71 strokeFillStyle=0 paintDetail=0.45 extraPaintDetail=0.511" },
            { "PaletteKnifeEffect", "seed=19.391 mVariation=0.37 saturation=0.333 strokeColorShift=0.131 layerOpacity=0.827 mBrushSize=0.105 brushThickness=0.79 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.661 extraPaintDetail=0.768" },
            { "GlazeEffect", "layerOpacity=1 seed=16.811 mBrushSize=0.568 saturation=0.11 overlayStrength=0.273" },
        } },
        { "Expression 287", {
            { "CanvasEffectV2", "canvasDepth=0.397 velmoriaCanvasScale=0.427 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.362 oilStudyGroundStyle=6 edgeVariation=0.947" },
            { "Macchia", "seed=34.724 mVariation=0.435 saturation=0.229 strokeColorShift=0.28 layerOpacity=1 mBrushSize=0.694 brushThickness=0.829 strokeFillStyle=0 paintDetail=0.1 extraPaintDetail=0.114" },
            { "PaletteKnifeEffect", "seed=23.643 mVariation=0.328 saturation=0.187 strokeColorShift=0.165 layerOpacity=0.627 mBrushSize=0.337 brushThickness=0.747 strokeFillStyle=0 paintDetail=0.432 extraPaintDetail=0.406" },
            { "MacchiaDetailEffect", "seed=25.919 mVariation=0.571 layerOpacity=0.831 mBrushSize=0.052 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Soft Landscape 276", {
            { "CanvasEffectV2", "canvasDepth=0.463 velmoriaCanvasScale=0.558 canvasStyle=0 edgeStyleMode=1 oilStudyGroundStrength=0.483 oilStudyGroundStyle=6 edgeVariation=0.735" },
            { "Macchia", "seed=93.233 mVariation=0.482 saturation=0.149 strokeColorShift=0.112 layerOpacity=1 mBrushSize=0.719 brushThickness=0.783 strokeFillStyle=0 paintDetail=0.123 extraPaintDetail=0.079" },
            { "Macchia", "seed=13.894 mVariation=0.548 saturation=0.166 strokeColorShift=0.211 layerOpacity=0.64 mBrushSize=0.436 brushThickness=0.624 strokeFillStyle=0 paintDetail=0.426 extraPaintDetail=0.464" },
            { "MacchiaDetailEffect", "seed=29.745 mVariation=0.536 layerOpacity=0.657 mBrushSize=0.059 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Painterly Landscape 275", {
            { "CanvasEffectV2", "canvasDepth=0.371 velmoriaCanvasScale=0.586 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.449 oilStudyGroundStyle=6 edgeVariation=0.15" },
            { "PaletteKnifeEffect", "seed=2.253 mVariation=0.528 saturation=0.321 strokeColorShift=0.226 layerOpacity=1 mBrushSize=0.831 brushThickness=0.78 strokeFillStyle=0 paintDetail=0.108 extraPaintDetail=0.14" },
            { "OilFusionEffect", "seed=5.444 mVariation=0.405 saturation=0.202 strokeColorShift=0.133 layerOpacity=0.673 mBrushSize=0.351 brushThickness=0.756 strokeFillStyle=0 paintDetail=0.306 extraPaintDetail=0.48" },
            { "OilFusionEffect", "seed=12.343 mVariation=0.598 saturation=0.153 strokeColorShift=0.298 layerOpacity=0.836 mBrushSize=0.094 brushThickness=0.622 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.805 extraPaintDetail=0.894" },
            { "MacchiaFusionEffect", "seed=82.968 mVariation=0.542 saturation=0.155 strokeColorShift=0.241 layerOpacity=0.677 mBrushSize=0.087 brushThickness=0.719 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.673 extraPaintDetail=0.62" },
            { "GlazeEffect", "layerOpacity=1 seed=48.738 mBrushSize=0.53 saturation=0.184 overlayStrength=0.339" },
        } },
        { "Bold 273", {
            { "CanvasEffectV2", "canvasDepth=0.432 velmoriaCanvasScale=0.538 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.537 oilStudyGroundStyle=2 edgeVariation=0.535" },
            { "PetalStrokeEffect", "seed=21.041 mVariation=0.514 saturation=0.201 strokeColorShift=0.266 layerOpacity=1 mBrushSize=0.624 brushThickness=0.742 strokeFillStyle=0 paintDetail=0.103 extraPaintDetail=0.182" },
            { "GardenVelmoriaEffect", "seed=83.841 mVariation=0.372 saturation=0.186 strokeColorShift=0.193 layerOpacity=0.642 mBrushSize=0.333 brushThickness=0.759 strokeFillStyle=0" },
            { "MacchiaFusionEffect", "seed=69.22 mVariation=0.372 saturation=0.185 strokeColorShift=0.271 layerOpacity=0.667 mBrushSize=0.097 brushThickness=0.732 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.683 extraPaintDetail=0.643" },
            { "OilDetailEffect", "seed=74.927 mVariation=0.302 layerOpacity=0.696 mBrushSize=0.093 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Radiant 265", {
            { "CanvasEffectV2", "canvasDepth=0.543 velmoriaCanvasScale=0.597 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.57 oilStudyGroundStyle=5 edgeVariation=0.228" },
            { "Macchia", "seed=3.177 mVariation=0.432 saturation=0.191 strokeColorShift=0.137 layerOpacity=1 mBrushSize=0.823 brushThickness=0.76 strokeFillStyle=0 paintDetail=0.13 extraPaintDetail=0.143" },
            { "PaletteKnifeEffect", "seed=26.969 mVariation=0.581 saturation=0.303 strokeColorShift=0.22 layerOpacity=0.709 mBrushSize=0.448 brushThickness=0.774 strokeFillStyle=0 paintDetail=0.42 extraPaintDetail=0.397" },
            { "Macchia", "seed=7.205 mVariation=0.422 saturation=0.144 strokeColorShift=0.222 layerOpacity=0.756 mBrushSize=0.111 brushThickness=0.638 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.837 extraPaintDetail=0.67" },
            { "GlazeEffect", "layerOpacity=1 seed=48.112 mBrushSize=0.564 saturation=0.171 overlayStrength=0.394" },
        } },
        { "Moody 264", {
            { "CanvasEffectV2", "canvasDepth=0.461 velmoriaCanvasScale=0.519 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.476 oilStudyGroundStyle=5 edgeVariation=0.497" },
            { "PaletteKnifeEffect", "seed=16.665 mVariation=0.501 saturation=0.343 strokeColorShift=0.213 layerOpacity=1 mBrushSize=0.631 brushThickness=0.874 strokeFillStyle=0 paintDetail=0.165 extraPaintDetail=0.108" },
            { "PaletteKnifeEffect", "seed=44.147 mVariation=0.382 saturation=0.22 strokeColorShift=0.153 layerOpacity=0.633 mBrushSize=0.434 brushThickness=0.777 strokeFillStyle=0 paintDetail=0.378 extraPaintDetail=0.381" },
            { "OilFusionEffect", "seed=45.438 mVariation=0.361 saturation=0.201 strokeColorShift=0.194 layerOpacity=0.822 mBrushSize=0.177 brushThickness=0.797 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.888 extraPaintDetail=0.681" },
        } },
        { "Textured 247", {
            { "CanvasEffectV2", "canvasDepth=0.519 velmoriaCanvasScale=0.465 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.497 oilStudyGroundStyle=2 edgeVariation=0.741" },
            { "Macchia", "seed=25.143 mVariation=0.397 saturation=0.296 strokeColorShift=0.218 layerOpacity=1 mBrushSize=0.669 brushThickness=0.735 strokeFillStyle=0 paintDetail=0.117 extraPaintDetail=0.095" },
            { "Macchia", "seed=82.707 mVariation=0.401 saturation=0.148 strokeColorShift=0.276 layerOpacity=0.749 mBrushSize=0.326 brushThickness=0.752 strokeFillStyle=0 paintDetail=0.346 extraPaintDetail=0.311" },
        } },
        { "Dreamy 246", {
            { "CanvasEffectV2", "canvasDepth=0.346 velmoriaCanvasScale=0.548 canvasStyle=0 edgeStyleMode=1 oilStudyGroundStrength=0.351 oilStudyGroundStyle=2 edgeVariation=0.54" },
            { "Macchia", "seed=84.28 mVariation=0.415 saturation=0.181 strokeColorShift=0.223 layerOpacity=1 mBrushSize=0.761 brushThickness=0.732 strokeFillStyle=0 paintDetail=0.064 extraPaintDetail=0.1" },
            { "Macchia", "seed=4.93 mVariation=0.395 saturation=0.296 strokeColorShift=0.232 layerOpacity=0.695 mBrushSize=0.36 brushThickness=0.731 strokeFillStyle=0 paintDetail=0.31 extraPaintDetail=0.527" },
            { "GlazeEffect", "layerOpacity=1 seed=47.261 mBrushSize=0.552 saturation=0.132 overlayStrength=0.294" },
        } },
        { "Soft Still Life 243", {
            { "CanvasEffectV2", "canvasDepth=0.386 velmoriaCanvasScale=0.482 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.534 oilStudyGroundStyle=2 edgeVariation=0.869" },
            { "Macchia", "seed=80.347 mVariation=0.411 saturation=0.314 strokeColorShift=0.111 layerOpacity=1 mBrushSize=0.711 brushThickness=0.761 strokeFillStyle=0 paintDetail=0.108 extraPaintDetail=0.123" },
            { "Macchia", "seed=32.555 mVariation=0.431 saturation=0.35 strokeColorShift=0.189 layerOpacity=0.686 mBrushSize=0.43 brushThickness=0.658 strokeFillStyle=0 paintDetail=0.464 extraPaintDetail=0.469" },
            { "AbrasionEffect", "styleMode=1 layerOpacity=1 textureDepth=0.376 textureScale=0.467" },
            { "GlazeEffect", "layerOpacity=1 seed=0.433 mBrushSize=0.517 saturation=0.052 overlayStrength=0.316" },
        } },
        { "Rustic Still Life 240", {
            { "CanvasEffectV2", "canvasDepth=0.433 velmoriaCanvasScale=0.55 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.556 oilStudyGroundStyle=6 edgeVariation=0.682" },
            { "Macchia", "seed=25.766 mVariation=0.351 saturation=0.256 strokeColorShift=0.256 layerOpacity=1 mBrushSize=0.713 brushThickness=0.848 strokeFillStyle=0 paintDetail=0.072 extraPaintDetail=0.118" },
            { "Macchia", "seed=88.217 mVariation=0.311 saturation=0.19 strokeColorShift=0.143 layerOpacity=0.625 mBrushSize=0.317 brushThickness=0.672 strokeFillStyle=0 paintDetail=0.404 extraPaintDetail=0.507" },
            { "Macchia", "seed=39.518 mVariation=0.405 saturation=0.173 strokeColorShift=0.255 layerOpacity=0.744 mBrushSize=0.181 brushThickness=0.689 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.856 extraPaintDetail=0.861" },
            { "GlazeEffect", "layerOpacity=1 seed=60.529 mBrushSize=0.571 saturation=0.146 overlayStrength=0.28" },
        } },
        { "Pointillism 237", {
            { "CanvasEffectV2", "canvasDepth=0.379 velmoriaCanvasScale=0.495 canvasStyle=1 edgeStyleMode=1 oilStudyGroundStrength=0.48 oilStudyGroundStyle=6 edgeVariation=0.781" },
            { "OilFusionEffect", "seed=66.237 mVariation=0.54 saturation=0.239 strokeColorShift=0.232 layerOpacity=1 mBrushSize=0.711 brushThickness=0.848 strokeFillStyle=0 paintDetail=0.078 extraPaintDetail=0.159" },
            { "PaletteKnifeEffect", "seed=63.99 mVariation=0.336 saturation=0.115 strokeColorShift=0.155 layerOpacity=0.702 mBrushSize=0.374 brushThickness=0.762 strokeFillStyle=0 paintDetail=0.465 extraPaintDetail=0.323" },
            { "FlatImpastoEffect", "seed=56.811 mVariation=0.586 saturation=0.149 strokeColorShift=0.271 layerOpacity=0.728 mBrushSize=0.11 brushThickness=0.658 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.841 extraPaintDetail=0.739" },
            { "OilDetailEffect", "seed=35.541 mVariation=0.455 layerOpacity=0.665 mBrushSize=0.111 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
            { "GlazeEffect", "layerOpacity=1 seed=9.531 mBrushSize=0.461 saturation=0.164 overlayStrength=0.238" },
        } },
        { "Abstract 234", {
            { "CanvasEffectV2", "canvasDepth=0.381 velmoriaCanvasScale=0.475 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.374 oilStudyGroundStyle=6 edgeVariation=0.214" },
            { "MacchiaFusionEffect", "seed=79.753 mVariation=0.597 saturation=0.136 strokeColorShift=0.216 layerOpacity=1 mBrushSize=0.813 brushThickness=0.84 strokeFillStyle=0 paintDetail=0.167 extraPaintDetail=0.153" },
            { "PaletteKnifeEffect", "seed=31.13 mVariation=0.37 saturation=0.273 strokeColorShift=0.154 layerOpacity=0.628 mBrushSize=0.431 brushThickness=0.718 strokeFillStyle=0 paintDetail=0.485 extraPaintDetail=0.414" },
            { "ImpressionEffect", "seed=44.691 mVariation=0.359 saturation=0.106 strokeColorShift=0.172 layerOpacity=0.846 mBrushSize=0.107 brushThickness=0.736 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
            { "OilDetailEffect", "seed=7.472 mVariation=0.55 layerOpacity=0.733 mBrushSize=0.082 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
            { "GlazeEffect", "layerOpacity=1 seed=8.551 mBrushSize=0.408 saturation=0.112 overlayStrength=0.284" },
        } },
        { "Vivid Still Life 233", {
            { "CanvasEffectV2", "canvasDepth=0.462 velmoriaCanvasScale=0.556 canvasStyle=0 edgeStyleMode=1 oilStudyGroundStrength=0.462 oilStudyGroundStyle=5 edgeVariation=0.863" },
            { "Macchia", "seed=98.015 mVariation=0.431 saturation=0.347 strokeColorShift=0.156 layerOpacity=1 mBrushSize=0.803 brushThickness=0.764 strokeFillStyle=0 paintDetail=0.079 extraPaintDetail=0.094" },
            { "Macchia", "seed=81.221 mVariation=0.382 saturation=0.268 strokeColorShift=0.27 layerOpacity=0.719 mBrushSize=0.47 brushThickness=0.681 strokeFillStyle=0 paintDetail=0.374 extraPaintDetail=0.314" },
            { "GlazeEffect", "layerOpacity=1 seed=73.515 mBrushSize=0.56 saturation=0.078 overlayStrength=0.327" },
        } },
        { "Vibrant Still Life 232", {
            { "CanvasEffectV2", "canvasDepth=0.54 velmoriaCanvasScale=0.457 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.388 oilStudyGroundStyle=5 edgeVariation=0.67" },
            { "Macchia", "seed=5.33 mVariation=0.564 saturation=0.157 strokeColorShift=0.108 layerOpacity=1 mBrushSize=0.762 brushThickness=0.734 strokeFillStyle=0 paintDetail=0.068 extraPaintDetail=0.051" },
            { "Macchia", "seed=18.685 mVariation=0.533 saturation=0.118 strokeColorShift=0.163 layerOpacity=0.692 mBrushSize=0.395 brushThickness=0.797 strokeFillStyle=0 paintDetail=0.493 extraPaintDetail=0.341" },
        } },
        { "Golden Still Life 231", {
            { "CanvasEffectV2", "canvasDepth=0.361 velmoriaCanvasScale=0.551 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.493 oilStudyGroundStyle=3 edgeVariation=0.176" },
            { "PaletteKnifeEffect", "seed=66.909 mVariation=0.331 saturation=0.101 strokeColorShift=0.265 layerOpacity=1 mBrushSize=0.815 brushThickness=0.756 strokeFillStyle=0 paintDetail=0.174 extraPaintDetail=0.197" },
            { "MacchiaFusionEffect", "seed=57.554 mVariation=0.561 saturation=0.122 strokeColorShift=0.125 layerOpacity=0.671 mBrushSize=0.472 brushThickness=0.7 strokeFillStyle=0 paintDetail=0.333 extraPaintDetail=0.316" },
            { "FlatImpastoEffect", "seed=43.074 mVariation=0.457 saturation=0.138 strokeColorShift=0.208 layerOpacity=0.77 mBrushSize=0.09 brushThickness=0.785 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.893 extraPaintDetail=0.749" },
            { "OilFusionEffect", "seed=51.678 mVariation=0.496 saturation=0.101 strokeColorShift=0.251 layerOpacity=0.824 mBrushSize=0.126 brushThickness=0.728 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.868 extraPaintDetail=0.701" },
            { "OriginalLayer", "layerOpacity=0.401 softPaintStrength=0.742 saturation=0.254 initialFill=1" },
            { "OilDetailEffect", "seed=66.137 mVariation=0.34 layerOpacity=0.765 mBrushSize=0.077 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Rustic 225", {
            { "CanvasEffectV2", "canvasDepth=0.509 velmoriaCanvasScale=0.596 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.459 oilStudyGroundStyle=3 edgeVariation=0.168" },
            { "Macchia", "seed=78.043 mVariation=0.412 saturation=0.113 strokeColorShift=0.248 layerOpacity=1 mBrushSize=0.765 brushThickness=0.745 strokeFillStyle=0 paintDetail=0.126 extraPaintDetail=0.127" },
            { "Macchia", "seed=44.717 mVariation=0.593 saturation=0.199 strokeColorShift=0.25 layerOpacity=0.656 mBrushSize=0.398 brushThickness=0.671 strokeFillStyle=0 paintDetail=0.525 extraPaintDetail=0.431" },
            { "GlazeEffect", "layerOpacity=1 seed=71.427 mBrushSize=0.54 saturation=0.176 overlayStrength=0.248" },
        } },
        { "Vivid 216", {
            { "CanvasEffectV2", "canvasDepth=0.46 velmoriaCanvasScale=0.563 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.376 oilStudyGroundStyle=6 edgeVariation=0.622" },
            { "Macchia", "seed=65.913 mVariation=0.434 saturation=0.285 strokeColorShift=0.208 layerOpacity=1 mBrushSize=0.839 brushThickness=0.7 strokeFillStyle=0 paintDetail=0.199 extraPaintDetail=0.105" },
            { "Macchia", "seed=22.49 mVariation=0.347 saturation=0.319 strokeColorShift=0.111 layerOpacity=0.791 mBrushSize=0.405 brushThickness=0.669 strokeFillStyle=0 paintDetail=0.302 extraPaintDetail=0.476" },
            { "MacchiaDetailEffect", "seed=38.124 mVariation=0.351 layerOpacity=0.807 mBrushSize=0.038 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Soft 215", {
            { "CanvasEffectV2", "canvasDepth=0.429 velmoriaCanvasScale=0.491 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.564 oilStudyGroundStyle=3 edgeVariation=0.228" },
            { "Macchia", "seed=62.833 mVariation=0.317 saturation=0.313 strokeColorShift=0.101 layerOpacity=1 mBrushSize=0.845 brushThickness=0.736 strokeFillStyle=0 paintDetail=0.186 extraPaintDetail=0.198" },
            { "Macchia", "seed=97.531 mVariation=0.581 saturation=0.209 strokeColorShift=0.124 layerOpacity=0.746 mBrushSize=0.386 brushThickness=0.783 strokeFillStyle=0 paintDetail=0.37 extraPaintDetail=0.527" },
            { "OilFusionEffect", "seed=10.968 mVariation=0.534 saturation=0.274 strokeColorShift=0.209 layerOpacity=0.825 mBrushSize=0.138 brushThickness=0.62 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.768 extraPaintDetail=0.786" },
            { "MacchiaDetailEffect", "seed=50.304 mVariation=0.31 layerOpacity=0.774 mBrushSize=0.052 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
            { "GlazeEffect", "layerOpacity=1 seed=97.902 mBrushSize=0.475 saturation=0.066 overlayStrength=0.269" },
        } },
        { "Bold 214", {
            { "CanvasEffectV2", "canvasDepth=0.533 velmoriaCanvasScale=0.527 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.533 oilStudyGroundStyle=5 edgeVariation=0.187" },
            { "MacchiaFusionEffect", "seed=4.911 mVariation=0.42 saturation=0.259 strokeColorShift=0.193 layerOpacity=1 mBrushSize=0.803 brushThickness=0.772 strokeFillStyle=0 paintDetail=0.109 extraPaintDetail=0.055" },
            { "VelmoriaEffect", "seed=77.898 mVariation=0.354 saturation=0.335 strokeColorShift=0.263 layerOpacity=0.602 mBrushSize=0.322 brushThickness=0.769 strokeFillStyle=0" },
            { "OilDetailEffect", "seed=46.36 mVariation=0.554 layerOpacity=0.676 mBrushSize=0.155 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Painterly 212", {
            { "CanvasEffectV2", "canvasDepth=0.404 velmoriaCanvasScale=0.44 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.571 oilStudyGroundStyle=5 edgeVariation=0.693" },
            { "BokehImpastoEffect", "seed=91.539 mVariation=0.425 saturation=0.157 strokeColorShift=0.242 layerOpacity=1 mBrushSize=0.823 brushThickness=0.895 strokeFillStyle=0 paintDetail=0.093 extraPaintDetail=0.068" },
            { "MacchiaFusionEffect", "seed=43.093 mVariation=0.5 saturation=0.2 strokeColorShift=0.282 layerOpacity=0.783 mBrushSize=0.368 brushThickness=0.79 strokeFillStyle=0 paintDetail=0.402 extraPaintDetail=0.334" },
        } },
        { "Expressive 211", {
            { "CanvasEffectV2", "canvasDepth=0.536 velmoriaCanvasScale=0.423 canvasStyle=1 edgeStyleMode=1 oilStudyGroundStrength=0.442 oilStudyGroundStyle=3 edgeVariation=0.706" },
            { "Macchia", "seed=21.823 mVariation=0.455 saturation=0.133 strokeColorShift=0.206 layerOpacity=1 mBrushSize=0.688 brushThickness=0.87 strokeFillStyle=0 paintDetail=0.068 extraPaintDetail=0.114" },
            { "Macchia", "seed=85.374 mVariation=0.526 saturation=0.142 strokeColorShift=0.124 layerOpacity=0.781 mBrushSize=0.377 brushThickness=0.764 strokeFillStyle=0 paintDetail=0.361 extraPaintDetail=0.395" },
            { "GlazeEffect", "layerOpacity=1 seed=9.667 mBrushSize=0.423 saturation=0.158 overlayStrength=0.357" },
        } },
        { "Artistic 208", {
            { "CanvasEffectV2", "canvasDepth=0.405 velmoriaCanvasScale=0.424 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.375 oilStudyGroundStyle=2 edgeVariation=0.056" },
            { "Macchia", "seed=65.902 mVariation=0.408 saturation=0.114 strokeColorShift=0.297 layerOpacity=1 mBrushSize=0.755 brushThickness=0.824 strokeFillStyle=0 paintDetail=0.145 extraPaintDetail=0.148" },
            { "PetalStrokeEffect", "seed=99.163 mVariation=0.578 saturation=0.223 strokeColorShift=0.25 layerOpacity=0.645 mBrushSize=0.341 brushThickness=0.771 strokeFillStyle=0 paintDetail=0.364 extraPaintDetail=0.506" },
            { "GlazeEffect", "layerOpacity=1 seed=70.835 mBrushSize=0.389 saturation=0.117 overlayStrength=0.327" },
        } },
        { "Serene 207", {
            { "CanvasEffectV2", "canvasDepth=0.427 velmoriaCanvasScale=0.454 canvasStyle=0 edgeStyleMode=1 oilStudyGroundStrength=0.517 oilStudyGroundStyle=2 edgeVariation=0.525" },
            { "OilFusionEffect", "seed=29.579 mVariation=0.394 saturation=0.198 strokeColorShift=0.191 layerOpacity=1 mBrushSize=0.697 brushThickness=0.809 strokeFillStyle=0 paintDetail=0.107 extraPaintDetail=0.087" },
            { "OilFusionEffect", "seed=46.154 mVariation=0.432 saturation=0.162 strokeColorShift=0.257 layerOpacity=0.734 mBrushSize=0.441 brushThickness=0.671 strokeFillStyle=0 paintDetail=0.305 extraPaintDetail=0.302" },
            { "GlazeEffect", "layerOpacity=1 seed=57.582 mBrushSize=0.351 saturation=0.064 overlayStrength=0.291" },
        } },
        { "Dreamy 205", {
            { "CanvasEffectV2", "canvasDepth=0.493 velmoriaCanvasScale=0.416 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.592 oilStudyGroundStyle=2 edgeVariation=0.391" },
            { "FlatImpastoEffect", "seed=42.003 mVariation=0.394 saturation=0.147 strokeColorShift=0.296 layerOpacity=1 mBrushSize=0.822 brushThickness=0.786 strokeFillStyle=0 paintDetail=0.08 extraPaintDetail=0.13" },
            { "PaletteKnifeEffect", "seed=40.833 mVariation=0.363 saturation=0.132 strokeColorShift=0.175 layerOpacity=0.624 mBrushSize=0.468 brushThickness=0.76 strokeFillStyle=0 paintDetail=0.458 extraPaintDetail=0.549" },
            { "AbrasionEffect", "styleMode=1 layerOpacity=1 textureDepth=0.293 textureScale=0.639" },
            { "GlazeEffect", "layerOpacity=1 seed=86.815 mBrushSize=0.537 saturation=0.18 overlayStrength=0.263" },
        } },
        { "Bold 204", {
            { "CanvasEffectV2", "canvasDepth=0.427 velmoriaCanvasScale=0.593 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.598 oilStudyGroundStyle=2 edgeVariation=0.163" },
            { "OilFusionEffect", "seed=42.261 mVariation=0.373 saturation=0.109 strokeColorShift=0.133 layerOpacity=1 mBrushSize=0.658 brushThickness=0.854 strokeFillStyle=0 paintDetail=0.123 extraPaintDetail=0.113" },
            { "PaletteKnifeEffect", "seed=15.712 mVariation=0.593 saturation=0.24 strokeColorShift=0.199 layerOpacity=0.685 mBrushSize=0.392 brushThickness=0.696 strokeFillStyle=0 paintDetail=0.453 extraPaintDetail=0.394" },
            { "FlatImpastoEffect", "seed=7.29 mVariation=0.417 saturation=0.159 strokeColorShift=0.178 layerOpacity=0.767 mBrushSize=0.156 brushThickness=0.604 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.772 extraPaintDetail=0.882" },
            { "GlazeEffect", "layerOpacity=1 seed=14.478 mBrushSize=0.572 saturation=0.094 overlayStrength=0.283" },
        } },
        { "Moody 198", {
            { "CanvasEffectV2", "canvasDepth=0.467 velmoriaCanvasScale=0.549 canvasStyle=1 edgeStyleMode=1 oilStudyGroundStrength=0.569 oilStudyGroundStyle=3 edgeVariation=0.463" },
            { "Macchia", "seed=96.785 mVariation=0.503 saturation=0.255 strokeColorShift=0.181 layerOpacity=1 mBrushSize=0.828 brushThickness=0.712 strokeFillStyle=0 paintDetail=0.088 extraPaintDetail=0.115" },
            { "Macchia", "seed=13.868 mVariation=0.467 saturation=0.118 strokeColorShift=0.209 layerOpacity=0.79 mBrushSize=0.456 brushThickness=0.624 strokeFillStyle=0 paintDetail=0.319 extraPaintDetail=0.407" },
            { "AbrasionEffect", "styleMode=1 layerOpacity=1 textureDepth=0.443 textureScale=0.675" },
            { "GlazeEffect", "layerOpacity=1 seed=44.48 mBrushSize=0.448 saturation=0.193 overlayStrength=0.22" },
        } },
        { "Soft 193", {
            { "CanvasEffectV2", "canvasDepth=0.358 velmoriaCanvasScale=0.487 canvasStyle=0 edgeStyleMode=1 oilStudyGroundStrength=0.586 oilStudyGroundStyle=5 edgeVariation=0.647" },
            { "Macchia", "seed=21.747 mVariation=0.424 saturation=0.232 strokeColorShift=0.289 layerOpacity=1 mBrushSize=0.837 brushThickness=0.885 strokeFillStyle=0 paintDetail=0.122 extraPaintDetail=0.162" },
            { "PaletteKnifeEffect", "seed=69.835 mVariation=0.525 saturation=0.11 strokeColorShift=0.298 layerOpacity=0.751 mBrushSize=0.388 brushThickness=0.677 strokeFillStyle=0 paintDetail=0.526 extraPaintDetail=0.526" },
            { "Macchia", "seed=4.808 mVariation=0.384 saturation=0.261 strokeColorShift=0.176 layerOpacity=0.682 mBrushSize=0.09 brushThickness=0.784 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.813 extraPaintDetail=0.723" },
            { "MacchiaDetailEffect", "seed=9.079 mVariation=0.313 layerOpacity=0.611 mBrushSize=0.049 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Soft 190", {
            { "CanvasEffectV2", "canvasDepth=0.521 velmoriaCanvasScale=0.576 canvasStyle=1 edgeStyleMode=1 oilStudyGroundStrength=0.433 oilStudyGroundStyle=2 edgeVariation=0.48" },
            { "Macchia", "seed=1.945 mVariation=0.55 saturation=0.304 strokeColorShift=0.207 layerOpacity=1 mBrushSize=0.729 brushThickness=0.873 strokeFillStyle=0 paintDetail=0.184 extraPaintDetail=0.101" },
            { "Macchia", "seed=6.835 mVariation=0.515 saturation=0.312 strokeColorShift=0.101 layerOpacity=0.714 mBrushSize=0.382 brushThickness=0.717 strokeFillStyle=0 paintDetail=0.467 extraPaintDetail=0.475" },
            { "AgedPaint", "layerOpacity=0.399 depth=0.444 spacing=0.324 variation=0.418" },
            { "OilDetailEffect", "seed=20.116 mVariation=0.383 layerOpacity=0.707 mBrushSize=0.085 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
            { "MacchiaDetailEffect", "seed=75.173 mVariation=0.464 layerOpacity=0.79 mBrushSize=0.043 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
            { "GlazeEffect", "layerOpacity=1 seed=10.082 mBrushSize=0.446 saturation=0.093 overlayStrength=0.21" },
        } },
        { "Pointillism 188", {
            { "CanvasEffectV2", "canvasDepth=0.408 velmoriaCanvasScale=0.559 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.54 oilStudyGroundStyle=3 edgeVariation=0.528" },
            { "Macchia", "seed=61.953 mVariation=0.329 saturation=0.167 strokeColorShift=0.258 layerOpacity=1 mBrushSize=0.697 brushThickness=0.725 strokeFillStyle=0 paintDetail=0.086 extraPaintDetail=0.084" },
            { "Macchia", "seed=13.637 mVariation=0.564 saturation=0.185 strokeColorShift=0.141 layerOpacity=0.68 mBrushSize=0.425 brushThickness=0.778 strokeFillStyle=0 paintDetail=0.419 extraPaintDetail=0.435" },
            { "Macchia", "seed=32.409 mVariation=0.301 saturation=0.27 strokeColorShift=0.124 layerOpacity=0.74 mBrushSize=0.155 brushThickness=0.643 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.658 extraPaintDetail=0.814" },
            { "AgedPaint", "layerOpacity=0.389 depth=0.406 spacing=0.343 variation=0.522" },
            { "GlazeEffect", "layerOpacity=1 seed=3.115 mBrushSize=0.454 saturation=0.093 overlayStrength=0.37" },
        } },
        { "Abstract 187", {
            { "CanvasEffectV2", "canvasDepth=0.429 velmoriaCanvasScale=0.501 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.439 oilStudyGroundStyle=2 edgeVariation=0.614" },
            { "Impressionism", "seed=18.656 mVariation=0.578 saturation=0.303 strokeColorShift=0.262 layerOpacity=1 mBrushSize=0.842 brushThickness=0.791 strokeFillStyle=0 paintDetail=0.078 extraPaintDetail=0.14" },
            { "PetalStrokeEffect", "seed=92.285 mVariation=0.477 saturation=0.331 strokeColorShift=0.276 layerOpacity=0.671 mBrushSize=0.431 brushThickness=0.796 strokeFillStyle=0 paintDetail=0.376 extraPaintDetail=0.518" },
            { "GlazeEffect", "layerOpacity=1 seed=70.343 mBrushSize=0.452 saturation=0.056 overlayStrength=0.386" },
        } },
        { "Vibrant 186", {
            { "CanvasEffectV2", "canvasDepth=0.436 velmoriaCanvasScale=0.49 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.42 oilStudyGroundStyle=2 edgeVariation=0.39" },
            { "Macchia", "seed=98.188 mVariation=0.501 saturation=0.348 strokeColorShift=0.223 layerOpacity=1 mBrushSize=0.718 brushThickness=0.821 strokeFillStyle=0 paintDetail=0.11 extraPaintDetail=0.131" },
            { "Macchia", "seed=69.73 mVariation=0.413 saturation=0.167 strokeColorShift=0.284 layerOpacity=0.763 mBrushSize=0.411 brushThickness=0.677 strokeFillStyle=0 paintDetail=0.484 extraPaintDetail=0.336" },
            { "Macchia", "seed=73.029 mVariation=0.532 saturation=0.259 strokeColorShift=0.258 layerOpacity=0.672 mBrushSize=0.199 brushThickness=0.689 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.718 extraPaintDetail=0.787" },
            { "MacchiaDetailEffect", "seed=1.247 mVariation=0.54 layerOpacity=0.79 mBrushSize=0.055 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
            { "GlazeEffect", "layerOpacity=1 seed=89.725 mBrushSize=0.48 saturation=0.081 overlayStrength=0.28" },
        } },
        { "Rustic 183", {
            { "CanvasEffectV2", "canvasDepth=0.383 velmoriaCanvasScale=0.431 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.433 oilStudyGroundStyle=5 edgeVariation=0.315" },
            { "PetalStrokeEffect", "seed=67.151 mVariation=0.397 saturation=0.115 strokeColorShift=0.162 layerOpacity=1 mBrushSize=0.672 brushThickness=0.875 strokeFillStyle=0 paintDetail=0.137 extraPaintDetail=0.122" },
            { "PaletteKnifeEffect", "seed=79.94 mVariation=0.422 saturation=0.158 strokeColorShift=0.104 layerOpacity=0.745 mBrushSize=0.456 brushThickness=0.639 strokeFillStyle=0 paintDetail=0.469 extraPaintDetail=0.318" },
            { "FlatImpastoEffect", "seed=14.105 mVariation=0.535 saturation=0.105 strokeColorShift=0.12 layerOpacity=0.675 mBrushSize=0.166 brushThickness=0.737 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.836 extraPaintDetail=0.885" },
        } },
        { "Golden 180", {
            { "CanvasEffectV2", "canvasDepth=0.461 velmoriaCanvasScale=0.421 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.45 oilStudyGroundStyle=5 edgeVariation=0.747" },
            { "PaletteKnifeEffect", "seed=1.426 mVariation=0.585 saturation=0.206 strokeColorShift=0.123 layerOpacity=1 mBrushSize=0.793 brushThickness=0.752 strokeFillStyle=0 paintDetail=0.068 extraPaintDetail=0.064" },
            { "FlatImpastoEffect", "seed=52.848 mVariation=0.461 saturation=0.179 strokeColorShift=0.277 layerOpacity=0.782 mBrushSize=0.357 brushThickness=0.657 strokeFillStyle=0 paintDetail=0.317 extraPaintDetail=0.324" },
            { "PaletteKnifeEffect", "seed=90.239 mVariation=0.586 saturation=0.109 strokeColorShift=0.195 layerOpacity=0.81 mBrushSize=0.119 brushThickness=0.654 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.784 extraPaintDetail=0.663" },
            { "AgedPaint", "layerOpacity=0.347 depth=0.465 spacing=0.375 variation=0.409" },
        } },
        { "Bold Landscape 176", {
            { "CanvasEffectV2", "canvasDepth=0.451 velmoriaCanvasScale=0.405 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.427 oilStudyGroundStyle=2 edgeVariation=0.278" },
            { "Impressionism", "seed=55.097 mVariation=0.539 saturation=0.165 strokeColorShift=0.148 layerOpacity=1 mBrushSize=0.663 brushThickness=0.894 strokeFillStyle=0 paintDetail=0.109 extraPaintDetail=0.096" },
            { "PaletteKnifeEffect", "seed=16.255 mVariation=0.319 saturation=0.162 strokeColorShift=0.292 layerOpacity=0.694 mBrushSize=0.384 brushThickness=0.658 strokeFillStyle=0 paintDetail=0.44 extraPaintDetail=0.37" },
            { "AbrasionEffect", "styleMode=1 layerOpacity=1 textureDepth=0.299 textureScale=0.462" },
            { "OilDetailEffect", "seed=18.77 mVariation=0.352 layerOpacity=0.816 mBrushSize=0.072 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Luminous Landscape 170", {
            { "CanvasEffectV2", "canvasDepth=0.302 velmoriaCanvasScale=0.514 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.476 oilStudyGroundStyle=2 edgeVariation=0.322" },
            { "PetalStrokeEffect", "seed=88.725 mVariation=0.497 saturation=0.236 strokeColorShift=0.239 layerOpacity=1 mBrushSize=0.67 brushThickness=0.774 strokeFillStyle=0 paintDetail=0.054 extraPaintDetail=0.051" },
            { "Impressionism", "seed=95.682 mVariation=0.504 saturation=0.117 strokeColorShift=0.224 layerOpacity=0.624 mBrushSize=0.31 brushThickness=0.619 strokeFillStyle=0 paintDetail=0.541 extraPaintDetail=0.334" },
            { "FlatImpastoEffect", "seed=51.684 mVariation=0.369 saturation=0.304 strokeColorShift=0.224 layerOpacity=0.813 mBrushSize=0.1 brushThickness=0.61 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.761 extraPaintDetail=0.702" },
            { "OilDetailEffect", "seed=18.354 mVariation=0.587 layerOpacity=0.63 mBrushSize=0.147 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Detailed 165", {
            { "CanvasEffectV2", "canvasDepth=0.507 velmoriaCanvasScale=0.426 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.509 oilStudyGroundStyle=5 edgeVariation=0.225" },
            { "Macchia", "seed=38.501 mVariation=0.571 saturation=0.218 strokeColorShift=0.22 layerOpacity=1 mBrushSize=0.67 brushThickness=0.766 strokeFillStyle=0 paintDetail=0.112 extraPaintDetail=0.117" },
            { "Macchia", "seed=59.833 mVariation=0.492 saturation=0.128 strokeColorShift=0.251 layerOpacity=0.611 mBrushSize=0.394 brushThickness=0.675 strokeFillStyle=0 paintDetail=0.404 extraPaintDetail=0.426" },
        } },
        { "Vibrant 156", {
            { "CanvasEffectV2", "canvasDepth=0.505 velmoriaCanvasScale=0.532 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.427 oilStudyGroundStyle=2 edgeVariation=0.584" },
            { "Macchia", "seed=54.676 mVariation=0.454 saturation=0.31 strokeColorShift=0.219 layerOpacity=1 mBrushSize=0.797 brushThickness=0.857 strokeFillStyle=0 paintDetail=0.062 extraPaintDetail=0.132" },
            { "Macchia", "seed=93.281 mVariation=0.494 saturation=0.175 strokeColorShift=0.124 layerOpacity=0.682 mBrushSize=0.31 brushThickness=0.758 strokeFillStyle=0 paintDetail=0.335 extraPaintDetail=0.539" },
            { "GlazeEffect", "layerOpacity=1 seed=46.902 mBrushSize=0.548 saturation=0.167 overlayStrength=0.329" },
        } },
        { "Pointillism 154", {
            { "CanvasEffectV2", "canvasDepth=0.305 velmoriaCanvasScale=0.438 canvasStyle=0 edgeStyleMode=1 oilStudyGroundStrength=0.402 oilStudyGroundStyle=3 edgeVariation=0.863" },
            { "Macchia", "seed=4.55 mVariation=0.573 saturation=0.231 strokeColorShift=0.19 layerOpacity=1 mBrushSize=0.634 brushThickness=0.897 strokeFillStyle=0 paintDetail=0.135 extraPaintDetail=0.081" },
            { "Macchia", "seed=94.247 mVariation=0.426 saturation=0.124 strokeColorShift=0.231 layerOpacity=0.769 mBrushSize=0.465 brushThickness=0.714 strokeFillStyle=0 paintDetail=0.466 extraPaintDetail=0.342" },
            { "Macchia", "seed=49.078 mVariation=0.498 saturation=0.192 strokeColorShift=0.167 layerOpacity=0.759 mBrushSize=0.147 brushThickness=0.633 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.863 extraPaintDetail=0.632" },
            { "AbrasionEffect", "styleMode=1 layerOpacity=1 textureDepth=0.4 textureScale=0.609" },
            { "OilDetailEffect", "seed=54.584 mVariation=0.553 layerOpacity=0.64 mBrushSize=0.086 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
            { "GlazeEffect", "layerOpacity=1 seed=14.636 mBrushSize=0.457 saturation=0.086 overlayStrength=0.325" },
        } },
        { "Serene 147", {
            { "CanvasEffectV2", "canvasDepth=0.319 velmoriaCanvasScale=0.439 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.592 oilStudyGroundStyle=2 edgeVariation=0.335" },
            { "PetalStrokeEffect", "seed=71.856 mVariation=0.558 saturation=0.35 strokeColorShift=0.258 layerOpacity=1 mBrushSize=0.787 brushThickness=0.854 strokeFillStyle=0 paintDetail=0.053 extraPaintDetail=0.08" },
            { "PaletteKnifeEffect", "seed=83.704 mVariation=0.351 saturation=0.229 strokeColorShift=0.19 layerOpacity=0.667 mBrushSize=0.476 brushThickness=0.763 strokeFillStyle=0 paintDetail=0.483 extraPaintDetail=0.379" },
            { "PetalStrokeEffect", "seed=91.121 mVariation=0.53 saturation=0.287 strokeColorShift=0.21 layerOpacity=0.834 mBrushSize=0.168 brushThickness=0.795 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.682 extraPaintDetail=0.824" },
        } },
        { "Rustic 146", {
            { "CanvasEffectV2", "canvasDepth=0.396 velmoriaCanvasScale=0.536 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.387 oilStudyGroundStyle=5 edgeVariation=0.341" },
            { "MacchiaFusionEffect", "seed=66.3 mVariation=0.374 saturation=0.164 strokeColorShift=0.101 layerOpacity=1 mBrushSize=0.743 brushThickness=0.766 strokeFillStyle=0 paintDetail=0.167 extraPaintDetail=0.071" },
            { "PetalStrokeEffect", "seed=31.57 mVariation=0.313 saturation=0.33 strokeColorShift=0.136 layerOpacity=0.771 mBrushSize=0.308 brushThickness=0.722 strokeFillStyle=0 paintDetail=0.531 extraPaintDetail=0.336" },
        } },
        { "Bright Landscape 136", {
            { "CanvasEffectV2", "canvasDepth=0.49 velmoriaCanvasScale=0.402 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.364 oilStudyGroundStyle=5 edgeVariation=0.604" },
            { "PaletteKnifeEffect", "seed=24.63 mVariation=0.396 saturation=0.339 strokeColorShift=0.273 layerOpacity=1 mBrushSize=0.783 brushThickness=0.701 strokeFillStyle=0 paintDetail=0.062 extraPaintDetail=0.103" },
            { "FlatImpastoEffect", "seed=71.784 mVariation=0.319 saturation=0.224 strokeColorShift=0.156 layerOpacity=0.654 mBrushSize=0.417 brushThickness=0.679 strokeFillStyle=0 paintDetail=0.493 extraPaintDetail=0.451" },
        } },
        { "Vivid 132", {
            { "CanvasEffectV2", "canvasDepth=0.361 velmoriaCanvasScale=0.457 canvasStyle=0 edgeStyleMode=1 oilStudyGroundStrength=0.499 oilStudyGroundStyle=3 edgeVariation=0.886" },
            { "FlatImpastoEffect", "seed=9.393 mVariation=0.56 saturation=0.127 strokeColorShift=0.145 layerOpacity=1 mBrushSize=0.843 brushThickness=0.845 strokeFillStyle=0 paintDetail=0.073 extraPaintDetail=0.196" },
            { "Impressionism", "seed=11.233 mVariation=0.596 saturation=0.205 strokeColorShift=0.141 layerOpacity=0.779 mBrushSize=0.302 brushThickness=0.717 strokeFillStyle=0 paintDetail=0.455 extraPaintDetail=0.546" },
            { "MacchiaFusionEffect", "seed=95.105 mVariation=0.531 saturation=0.121 strokeColorShift=0.244 layerOpacity=0.693 mBrushSize=0.14 brushThickness=0.71 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.866 extraPaintDetail=0.871" },
            { "AbrasionEffect", "styleMode=0 layerOpacity=0.579 textureScale=0.647" },
            { "OilDetailEffect", "seed=0.489 mVariation=0.363 layerOpacity=0.657 mBrushSize=0.118 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
            { "GlazeEffect", "layerOpacity=1 seed=29.564 mBrushSize=0.45 saturation=0.094 overlayStrength=0.215" },
        } },
        { "Luminous 130", {
            { "CanvasEffectV2", "canvasDepth=0.507 velmoriaCanvasScale=0.45 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.398 oilStudyGroundStyle=6 edgeVariation=0.742" },
            { "Macchia", "seed=27.072 mVariation=0.312 saturation=0.3 strokeColorShift=0.151 layerOpacity=1 mBrushSize=0.67 brushThickness=0.757 strokeFillStyle=0 paintDetail=0.121 extraPaintDetail=0.151" },
            { "Macchia", "seed=87.349 mVariation=0.483 saturation=0.328 strokeColorShift=0.124 layerOpacity=0.761 mBrushSize=0.319 brushThickness=0.632 strokeFillStyle=0 paintDetail=0.383 extraPaintDetail=0.458" },
            { "MacchiaDetailEffect", "seed=81.087 mVariation=0.581 layerOpacity=0.768 mBrushSize=0.059 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
            { "GlazeEffect", "layerOpacity=1 seed=10.303 mBrushSize=0.538 saturation=0.089 overlayStrength=0.25" },
        } },
        { "Detailed Portrait 127", {
            { "CanvasEffectV2", "canvasDepth=0.503 velmoriaCanvasScale=0.44 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.497 oilStudyGroundStyle=6 edgeVariation=0.505" },
            { "PaletteKnifeEffect", "seed=92.554 mVariation=0.592 saturation=0.313 strokeColorShift=0.298 layerOpacity=1 mBrushSize=0.787 brushThickness=0.847 strokeFillStyle=0 paintDetail=0.097 extraPaintDetail=0.132" },
            { "FlatImpastoEffect", "seed=6.523 mVariation=0.369 saturation=0.111 strokeColorShift=0.159 layerOpacity=0.665 mBrushSize=0.362 brushThickness=0.634 strokeFillStyle=0 paintDetail=0.509 extraPaintDetail=0.442" },
            { "OilDetailEffect", "seed=5.342 mVariation=0.304 layerOpacity=0.843 mBrushSize=0.078 strokeFillStyle=2 SelectMaskRecipeMode=4 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
            { "GlazeEffect", "layerOpacity=1 seed=70.72 mBrushSize=0.57 saturation=0.166 overlayStrength=0.29" },
        } },
        { "Textured 122", {
            { "CanvasEffectV2", "canvasDepth=0.306 velmoriaCanvasScale=0.401 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.444 oilStudyGroundStyle=6 edgeVariation=0.794" },
            { "Macchia", "seed=92.772 mVariation=0.307 saturation=0.325 strokeColorShift=0.132 layerOpacity=1 mBrushSize=0.738 brushThickness=0.808 strokeFillStyle=0 paintDetail=0.176 extraPaintDetail=0.077" },
            { "PaletteKnifeEffect", "seed=50.875 mVariation=0.472 saturation=0.157 strokeColorShift=0.264 layerOpacity=0.782 mBrushSize=0.431 brushThickness=0.613 strokeFillStyle=0 paintDetail=0.431 extraPaintDetail=0.324" },
            { "Macchia", "seed=70.327 mVariation=0.51 saturation=0.279 strokeColorShift=0.214 layerOpacity=0.672 mBrushSize=0.199 brushThickness=0.698 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.651 extraPaintDetail=0.871" },
        } },
        { "Expressive 120", {
            { "CanvasEffectV2", "canvasDepth=0.371 velmoriaCanvasScale=0.439 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.39 oilStudyGroundStyle=6 edgeVariation=0.719" },
            { "Macchia", "seed=53.573 mVariation=0.349 saturation=0.321 strokeColorShift=0.174 layerOpacity=1 mBrushSize=0.695 brushThickness=0.749 strokeFillStyle=0 paintDetail=0.074 extraPaintDetail=0.156" },
            { "Macchia", "seed=28.105 mVariation=0.366 saturation=0.228 strokeColorShift=0.176 layerOpacity=0.722 mBrushSize=0.331 brushThickness=0.68 strokeFillStyle=0 paintDetail=0.482 extraPaintDetail=0.436" },
            { "Macchia", "seed=83.978 mVariation=0.428 saturation=0.219 strokeColorShift=0.232 layerOpacity=0.834 mBrushSize=0.154 brushThickness=0.759 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.775 extraPaintDetail=0.894" },
            { "OilDetailEffect", "seed=15.755 mVariation=0.395 layerOpacity=0.736 mBrushSize=0.09 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Bold 095", {
            { "CanvasEffectV2", "canvasDepth=0.38 velmoriaCanvasScale=0.442 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.521 oilStudyGroundStyle=2 edgeVariation=0.601" },
            { "MacchiaFusionEffect", "seed=8.436 mVariation=0.363 saturation=0.181 strokeColorShift=0.252 layerOpacity=1 mBrushSize=0.833 brushThickness=0.847 strokeFillStyle=0 paintDetail=0.135 extraPaintDetail=0.133" },
            { "FlatImpastoEffect", "seed=46.296 mVariation=0.496 saturation=0.25 strokeColorShift=0.181 layerOpacity=0.799 mBrushSize=0.478 brushThickness=0.649 strokeFillStyle=0 paintDetail=0.312 extraPaintDetail=0.4" },
            { "PetalStrokeEffect", "seed=55.46 mVariation=0.306 saturation=0.119 strokeColorShift=0.251 layerOpacity=0.828 mBrushSize=0.18 brushThickness=0.674 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.681 extraPaintDetail=0.603" },
            { "PaletteKnifeEffect", "seed=28.699 mVariation=0.342 saturation=0.287 strokeColorShift=0.284 layerOpacity=0.661 mBrushSize=0.107 brushThickness=0.742 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.856 extraPaintDetail=0.785" },
        } },
        { "Soft 094", {
            { "CanvasEffectV2", "canvasDepth=0.538 velmoriaCanvasScale=0.483 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.369 oilStudyGroundStyle=2 edgeVariation=0.215" },
            { "Macchia", "seed=95.33 mVariation=0.502 saturation=0.276 strokeColorShift=0.223 layerOpacity=1 mBrushSize=0.849 brushThickness=0.812 strokeFillStyle=0 paintDetail=0.084 extraPaintDetail=0.151" },
            { "Macchia", "seed=17.159 mVariation=0.466 saturation=0.245 strokeColorShift=0.267 layerOpacity=0.707 mBrushSize=0.418 brushThickness=0.62 strokeFillStyle=0 paintDetail=0.338 extraPaintDetail=0.441" },
            { "Macchia", "seed=51.883 mVariation=0.371 saturation=0.327 strokeColorShift=0.209 layerOpacity=0.719 mBrushSize=0.173 brushThickness=0.727 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.706 extraPaintDetail=0.713" },
            { "AbrasionEffect", "styleMode=1 layerOpacity=1 textureDepth=0.449 textureScale=0.595" },
        } },
        { "Painterly 083", {
            { "CanvasEffectV2", "canvasDepth=0.355 velmoriaCanvasScale=0.466 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.421 oilStudyGroundStyle=6 edgeVariation=0.193" },
            { "Macchia", "seed=26.829 mVariation=0.555 saturation=0.152 strokeColorShift=0.218 layerOpacity=1 mBrushSize=0.749 brushThickness=0.702 strokeFillStyle=0 paintDetail=0.182 extraPaintDetail=0.191" },
            { "Macchia", "seed=29.608 mVariation=0.433 saturation=0.239 strokeColorShift=0.103 layerOpacity=0.608 mBrushSize=0.405 brushThickness=0.693 strokeFillStyle=0 paintDetail=0.305 extraPaintDetail=0.33" },
            { "Macchia", "seed=16.649 mVariation=0.499 saturation=0.2 strokeColorShift=0.114 layerOpacity=0.724 mBrushSize=0.19 brushThickness=0.637 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.644 extraPaintDetail=0.608" },
            { "GlazeEffect", "layerOpacity=1 seed=70.134 mBrushSize=0.577 saturation=0.116 overlayStrength=0.393" },
        } },
        { "Bright 082", {
            { "CanvasEffectV2", "canvasDepth=0.335 velmoriaCanvasScale=0.578 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.486 oilStudyGroundStyle=3 edgeVariation=0.445" },
            { "Macchia", "seed=24.849 mVariation=0.572 saturation=0.329 strokeColorShift=0.295 layerOpacity=1 mBrushSize=0.795 brushThickness=0.748 strokeFillStyle=0 paintDetail=0.159 extraPaintDetail=0.168" },
            { "Macchia", "seed=11.986 mVariation=0.386 saturation=0.102 strokeColorShift=0.12 layerOpacity=0.777 mBrushSize=0.328 brushThickness=0.767 strokeFillStyle=0 paintDetail=0.448 extraPaintDetail=0.366" },
            { "Macchia", "seed=39.882 mVariation=0.341 saturation=0.225 strokeColorShift=0.161 layerOpacity=0.651 mBrushSize=0.117 brushThickness=0.611 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.721 extraPaintDetail=0.666" },
            { "OilDetailEffect", "seed=30.475 mVariation=0.464 layerOpacity=0.715 mBrushSize=0.156 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
            { "GlazeEffect", "layerOpacity=1 seed=55.59 mBrushSize=0.564 saturation=0.085 overlayStrength=0.271" },
        } },
        { "Pointillism Portrait 071", {
            { "CanvasEffectV2", "canvasDepth=0.49 velmoriaCanvasScale=0.564 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.523 oilStudyGroundStyle=3 edgeVariation=0.356" },
            { "Macchia", "seed=80.423 mVariation=0.496 saturation=0.116 strokeColorShift=0.153 layerOpacity=1 mBrushSize=0.651 brushThickness=0.764 strokeFillStyle=0 paintDetail=0.099 extraPaintDetail=0.108" },
            { "MacchiaFusionEffect", "seed=23.936 mVariation=0.307 saturation=0.287 strokeColorShift=0.209 layerOpacity=0.643 mBrushSize=0.364 brushThickness=0.629 strokeFillStyle=0 paintDetail=0.512 extraPaintDetail=0.303" },
            { "MacchiaDetailEffect", "seed=30.109 mVariation=0.449 layerOpacity=0.684 mBrushSize=0.027 strokeFillStyle=2 SelectMaskRecipeMode=4 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Expression 068", {
            { "CanvasEffectV2", "canvasDepth=0.529 velmoriaCanvasScale=0.503 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.497 oilStudyGroundStyle=6 edgeVariation=0.151" },
            { "Macchia", "seed=57.315 mVariation=0.367 saturation=0.326 strokeColorShift=0.185 layerOpacity=1 mBrushSize=0.702 brushThickness=0.86 strokeFillStyle=0 paintDetail=0.13 extraPaintDetail=0.125" },
            { "Macchia", "seed=0.2 mVariation=0.347 saturation=0.13 strokeColorShift=0.135 layerOpacity=0.798 mBrushSize=0.467 brushThickness=0.645 strokeFillStyle=0 paintDetail=0.515 extraPaintDetail=0.395" },
            { "GlazeEffect", "layerOpacity=1 seed=87.68 mBrushSize=0.577 saturation=0.051 overlayStrength=0.246" },
        } },
        { "Artistic 064", {
            { "CanvasEffectV2", "canvasDepth=0.375 velmoriaCanvasScale=0.437 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.414 oilStudyGroundStyle=6 edgeVariation=0.15" },
            { "Impressionism", "seed=82.414 mVariation=0.517 saturation=0.188 strokeColorShift=0.272 layerOpacity=1 mBrushSize=0.751 brushThickness=0.897 strokeFillStyle=0 paintDetail=0.069 extraPaintDetail=0.118" },
            { "PaletteKnifeEffect", "seed=86.399 mVariation=0.4 saturation=0.214 strokeColorShift=0.133 layerOpacity=0.738 mBrushSize=0.307 brushThickness=0.606 strokeFillStyle=0 paintDetail=0.476 extraPaintDetail=0.381" },
        } },
    };

    // The overlay recipes, 24 rows with 129 items, built like the base rows and with a canvas item
    // of their own at the front. The length of this table is the divisor in recipeCombination, so
    // even a row added at the end renumbers the pairs: index 24 means base 1 with overlay 0 now,
    // but with 25 rows it would mean base 0 with overlay 24. Nothing depends on the numbers in the
    // names being sorted; "Ethereal 192" stands before "Expressive 195".
    const RecipeRow kOverlayRows[] = {
        { "Expression 300", {
            { "CanvasEffectV2", "canvasDepth=0.522 velmoriaCanvasScale=0.444 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.423 oilStudyGroundStyle=5 edgeVariation=0.265" },
            { "Impressionism", "seed=4.839 mVariation=0.577 saturation=0.32 strokeColorShift=0.275 layerOpacity=1 mBrushSize=0.455 brushThickness=0.767 strokeFillStyle=0 paintDetail=0.177 extraPaintDetail=0.065" },
            { "Impressionism", "seed=39.924 mVariation=0.399 saturation=0.214 strokeColorShift=0.208 layerOpacity=0.733 mBrushSize=0.125 brushThickness=0.707 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.643 extraPaintDetail=0.664" },
            { "Impressionism", "seed=18.852 mVariation=0.477 saturation=0.203 strokeColorShift=0.137 layerOpacity=0.773 mBrushSize=0.175 brushThickness=0.646 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.822 extraPaintDetail=0.691" },
        } },
        { "Rustic 296", {
            { "CanvasEffectV2", "canvasDepth=0.356 velmoriaCanvasScale=0.596 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.535 oilStudyGroundStyle=5 edgeVariation=0.206" },
            { "VelmoriaEffect", "seed=64.246 mVariation=0.429 saturation=0.348 strokeColorShift=0.127 layerOpacity=1 mBrushSize=0.571 brushThickness=0.769 strokeFillStyle=0" },
            { "GardenVelmoriaEffect", "seed=12.586 mVariation=0.308 saturation=0.254 strokeColorShift=0.121 layerOpacity=0.774 mBrushSize=0.276 brushThickness=0.729 strokeFillStyle=0" },
            { "GlazeEffect", "layerOpacity=1 seed=4.794 mBrushSize=0.362 saturation=0.128 overlayStrength=0.218" },
        } },
        { "Dramatic Portrait 290", {
            { "CanvasEffectV2", "canvasDepth=0.483 velmoriaCanvasScale=0.446 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.401 oilStudyGroundStyle=6 edgeVariation=0.329" },
            { "VelmoriaEffect", "seed=3.126 mVariation=0.379 saturation=0.188 strokeColorShift=0.237 layerOpacity=1 mBrushSize=0.683 brushThickness=0.833 strokeFillStyle=0" },
            { "Impressionism", "seed=76.626 mVariation=0.53 saturation=0.251 strokeColorShift=0.155 layerOpacity=0.833 mBrushSize=0.081 brushThickness=0.719 strokeFillStyle=2 SelectMaskRecipeMode=4 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.774 extraPaintDetail=0.708" },
            { "VelmoriaEffect", "seed=15.088 mVariation=0.432 saturation=0.128 strokeColorShift=0.222 layerOpacity=0.738 mBrushSize=0.248 brushThickness=0.713 strokeFillStyle=0" },
            { "MacchiaDetailEffect", "seed=13.16 mVariation=0.376 layerOpacity=0.691 mBrushSize=0.066 strokeFillStyle=2 SelectMaskRecipeMode=4 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Abstract Portrait 289", {
            { "CanvasEffectV2", "canvasDepth=0.427 velmoriaCanvasScale=0.435 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.406 oilStudyGroundStyle=2 edgeVariation=0.742" },
            { "PointillismD", "seed=65.937 mVariation=0.586 saturation=0.127 strokeColorShift=0.149 layerOpacity=1 mBrushSize=0.698 brushThickness=0.72 strokeFillStyle=0 paintDetail=0.139 extraPaintDetail=0.194" },
            { "PointillismD", "seed=82.551 mVariation=0.457 saturation=0.14 strokeColorShift=0.185 layerOpacity=0.619 mBrushSize=0.183 brushThickness=0.635 strokeFillStyle=0 paintDetail=0.506 extraPaintDetail=0.432" },
            { "PointillismD", "seed=58.29 mVariation=0.472 saturation=0.224 strokeColorShift=0.138 layerOpacity=0.758 mBrushSize=0.121 brushThickness=0.789 strokeFillStyle=2 SelectMaskRecipeMode=4 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.75 extraPaintDetail=0.626" },
            { "PointillismD", "seed=78.987 mVariation=0.358 saturation=0.126 strokeColorShift=0.256 layerOpacity=0.794 mBrushSize=0.248 brushThickness=0.636 strokeFillStyle=0 paintDetail=0.483 extraPaintDetail=0.483" },
            { "GlazeEffect", "layerOpacity=1 seed=29.162 mBrushSize=0.529 saturation=0.175 overlayStrength=0.244" },
        } },
        { "Dramatic 286", {
            { "CanvasEffectV2", "canvasDepth=0.541 velmoriaCanvasScale=0.422 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.442 oilStudyGroundStyle=5 edgeVariation=0.562" },
            { "Impressionism", "seed=93.032 mVariation=0.422 saturation=0.139 strokeColorShift=0.255 layerOpacity=1 mBrushSize=0.648 brushThickness=0.845 strokeFillStyle=0 paintDetail=0.088 extraPaintDetail=0.188" },
            { "Impressionism", "seed=70.581 mVariation=0.445 saturation=0.254 strokeColorShift=0.112 layerOpacity=0.611 mBrushSize=0.335 brushThickness=0.608 strokeFillStyle=0 paintDetail=0.397 extraPaintDetail=0.499" },
            { "Impressionism", "seed=78.335 mVariation=0.436 saturation=0.229 strokeColorShift=0.268 layerOpacity=0.845 mBrushSize=0.175 brushThickness=0.636 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.79 extraPaintDetail=0.871" },
            { "GlazeEffect", "layerOpacity=1 seed=58.108 mBrushSize=0.464 saturation=0.136 overlayStrength=0.235" },
            { "Tratto", "layerOpacity=0.47 lostEdges=0.374 detail=0.648" },
        } },
        { "Dramatic Landscape 282", {
            { "CanvasEffectV2", "canvasDepth=0.549 velmoriaCanvasScale=0.521 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.398 oilStudyGroundStyle=6 edgeVariation=0.704" },
            { "Impressionism", "seed=87.923 mVariation=0.482 saturation=0.155 strokeColorShift=0.237 layerOpacity=1 mBrushSize=0.591 brushThickness=0.812 strokeFillStyle=0 paintDetail=0.056 extraPaintDetail=0.061" },
            { "OilFusionEffect", "seed=7.994 mVariation=0.592 saturation=0.153 strokeColorShift=0.245 layerOpacity=0.711 mBrushSize=0.129 brushThickness=0.723 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.792 extraPaintDetail=0.652" },
            { "Impressionism", "seed=41.416 mVariation=0.352 saturation=0.152 strokeColorShift=0.123 layerOpacity=0.609 mBrushSize=0.309 brushThickness=0.64 strokeFillStyle=0 paintDetail=0.398 extraPaintDetail=0.48" },
        } },
        { "Ethereal Landscape 277", {
            { "CanvasEffectV2", "canvasDepth=0.453 velmoriaCanvasScale=0.466 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.429 oilStudyGroundStyle=5 edgeVariation=0.599" },
            { "Impressionism", "seed=48.567 mVariation=0.557 saturation=0.3 strokeColorShift=0.232 layerOpacity=1 mBrushSize=0.552 brushThickness=0.845 strokeFillStyle=0 paintDetail=0.067 extraPaintDetail=0.051" },
            { "Impressionism", "seed=31.997 mVariation=0.591 saturation=0.253 strokeColorShift=0.111 layerOpacity=0.673 mBrushSize=0.13 brushThickness=0.759 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.817 extraPaintDetail=0.621" },
            { "Impressionism", "seed=13.51 mVariation=0.594 saturation=0.332 strokeColorShift=0.278 layerOpacity=0.793 mBrushSize=0.125 brushThickness=0.687 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.695 extraPaintDetail=0.682" },
            { "MacchiaDetailEffect", "seed=16.723 mVariation=0.58 layerOpacity=0.605 mBrushSize=0.058 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Serene 266", {
            { "CanvasEffectV2", "canvasDepth=0.389 velmoriaCanvasScale=0.576 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.548 oilStudyGroundStyle=2 edgeVariation=0.197" },
            { "Impressionism", "seed=80.933 mVariation=0.392 saturation=0.3 strokeColorShift=0.254 layerOpacity=1 mBrushSize=0.475 brushThickness=0.729 strokeFillStyle=0 paintDetail=0.112 extraPaintDetail=0.064" },
            { "Impressionism", "seed=19.288 mVariation=0.522 saturation=0.201 strokeColorShift=0.101 layerOpacity=0.795 mBrushSize=0.14 brushThickness=0.705 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.808 extraPaintDetail=0.649" },
            { "Impressionism", "seed=2.587 mVariation=0.473 saturation=0.283 strokeColorShift=0.241 layerOpacity=0.693 mBrushSize=0.215 brushThickness=0.764 strokeFillStyle=0 paintDetail=0.321 extraPaintDetail=0.419" },
            { "OilDetailEffect", "seed=89.845 mVariation=0.573 layerOpacity=0.733 mBrushSize=0.109 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Dreamy 262", {
            { "CanvasEffectV2", "canvasDepth=0.424 velmoriaCanvasScale=0.455 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.409 oilStudyGroundStyle=3 edgeVariation=0.771" },
            { "Impressionism", "seed=85.87 mVariation=0.392 saturation=0.2 strokeColorShift=0.173 layerOpacity=1 mBrushSize=0.614 brushThickness=0.755 strokeFillStyle=0 paintDetail=0.109 extraPaintDetail=0.126" },
            { "Impressionism", "seed=47.032 mVariation=0.486 saturation=0.339 strokeColorShift=0.12 layerOpacity=0.8 mBrushSize=0.145 brushThickness=0.672 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.629 extraPaintDetail=0.664" },
            { "Impressionism", "seed=87.136 mVariation=0.392 saturation=0.207 strokeColorShift=0.262 layerOpacity=0.824 mBrushSize=0.154 brushThickness=0.672 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.714 extraPaintDetail=0.872" },
            { "AbrasionEffect", "styleMode=1 layerOpacity=1 textureDepth=0.406 textureScale=0.498" },
            { "MacchiaDetailEffect", "seed=39.183 mVariation=0.549 layerOpacity=0.824 mBrushSize=0.052 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Expressive Pet 253", {
            { "CanvasEffectV2", "canvasDepth=0.511 velmoriaCanvasScale=0.557 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.496 oilStudyGroundStyle=5 edgeVariation=0.769" },
            { "Impressionism", "seed=34.549 mVariation=0.336 saturation=0.285 strokeColorShift=0.233 layerOpacity=1 mBrushSize=0.658 brushThickness=0.831 strokeFillStyle=0 paintDetail=0.126 extraPaintDetail=0.17" },
            { "Impressionism", "seed=14.353 mVariation=0.376 saturation=0.245 strokeColorShift=0.147 layerOpacity=0.829 mBrushSize=0.121 brushThickness=0.646 strokeFillStyle=2 SelectMaskRecipeMode=4 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.854 extraPaintDetail=0.616" },
            { "Impressionism", "seed=83.068 mVariation=0.56 saturation=0.257 strokeColorShift=0.161 layerOpacity=0.688 mBrushSize=0.161 brushThickness=0.695 strokeFillStyle=2 SelectMaskRecipeMode=4 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.885 extraPaintDetail=0.643" },
            { "MacchiaDetailEffect", "seed=31.029 mVariation=0.405 layerOpacity=0.645 mBrushSize=0.021 strokeFillStyle=2 SelectMaskRecipeMode=4 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
            { "GlazeEffect", "layerOpacity=1 seed=13.503 mBrushSize=0.371 saturation=0.053 overlayStrength=0.337" },
        } },
        { "Classic 248", {
            { "CanvasEffectV2", "canvasDepth=0.467 velmoriaCanvasScale=0.506 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.441 oilStudyGroundStyle=3 edgeVariation=0.534" },
            { "ImpressionEffect", "seed=79.537 mVariation=0.541 saturation=0.18 strokeColorShift=0.233 layerOpacity=1 mBrushSize=0.511 brushThickness=0.804 strokeFillStyle=0" },
            { "ImpressionEffect", "seed=20.996 mVariation=0.469 saturation=0.195 strokeColorShift=0.11 layerOpacity=0.723 mBrushSize=0.205 brushThickness=0.74 strokeFillStyle=0" },
            { "VelmoriaEffect", "seed=37.923 mVariation=0.536 saturation=0.144 strokeColorShift=0.276 layerOpacity=0.78 mBrushSize=0.346 brushThickness=0.797 strokeFillStyle=0" },
            { "Impressionism", "seed=82.57 mVariation=0.527 saturation=0.198 strokeColorShift=0.297 layerOpacity=0.718 mBrushSize=0.344 brushThickness=0.757 strokeFillStyle=0 paintDetail=0.524 extraPaintDetail=0.526" },
        } },
        { "Golden 244", {
            { "CanvasEffectV2", "canvasDepth=0.307 velmoriaCanvasScale=0.581 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.378 oilStudyGroundStyle=5 edgeVariation=0.18" },
            { "Impressionism", "seed=66.287 mVariation=0.549 saturation=0.329 strokeColorShift=0.162 layerOpacity=1 mBrushSize=0.68 brushThickness=0.711 strokeFillStyle=0 paintDetail=0.076 extraPaintDetail=0.157" },
            { "GardenVelmoriaEffect", "seed=89.953 mVariation=0.573 saturation=0.34 strokeColorShift=0.138 layerOpacity=0.829 mBrushSize=0.093 brushThickness=0.747 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
            { "ImpressionEffect", "seed=62.883 mVariation=0.514 saturation=0.125 strokeColorShift=0.27 layerOpacity=0.67 mBrushSize=0.107 brushThickness=0.761 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
            { "GlazeEffect", "layerOpacity=1 seed=40.067 mBrushSize=0.582 saturation=0.059 overlayStrength=0.348" },
        } },
        { "Ethereal Still Life 230", {
            { "CanvasEffectV2", "canvasDepth=0.472 velmoriaCanvasScale=0.437 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.431 oilStudyGroundStyle=6 edgeVariation=0.087" },
            { "VelmoriaEffect", "seed=67.998 mVariation=0.468 saturation=0.259 strokeColorShift=0.21 layerOpacity=1 mBrushSize=0.691 brushThickness=0.792 strokeFillStyle=0" },
            { "Impressionism", "seed=43.33 mVariation=0.501 saturation=0.256 strokeColorShift=0.215 layerOpacity=0.786 mBrushSize=0.272 brushThickness=0.623 strokeFillStyle=0 paintDetail=0.348 extraPaintDetail=0.544" },
            { "Impressionism", "seed=13.598 mVariation=0.436 saturation=0.322 strokeColorShift=0.225 layerOpacity=0.623 mBrushSize=0.33 brushThickness=0.668 strokeFillStyle=0 paintDetail=0.359 extraPaintDetail=0.483" },
            { "AbrasionEffect", "styleMode=1 layerOpacity=1 textureDepth=0.303 textureScale=0.403" },
            { "MacchiaDetailEffect", "seed=42.33 mVariation=0.405 layerOpacity=0.621 mBrushSize=0.031 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Dreamy Still Life 229", {
            { "CanvasEffectV2", "canvasDepth=0.332 velmoriaCanvasScale=0.527 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.589 oilStudyGroundStyle=2 edgeVariation=0.889" },
            { "PointillismD", "seed=53.095 mVariation=0.321 saturation=0.317 strokeColorShift=0.146 layerOpacity=1 mBrushSize=0.634 brushThickness=0.756 strokeFillStyle=0 paintDetail=0.185 extraPaintDetail=0.14" },
            { "FlatImpastoEffect", "seed=15.762 mVariation=0.429 saturation=0.114 strokeColorShift=0.142 layerOpacity=0.714 mBrushSize=0.162 brushThickness=0.648 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.728 extraPaintDetail=0.634" },
            { "PointillismD", "seed=5.562 mVariation=0.335 saturation=0.193 strokeColorShift=0.128 layerOpacity=0.663 mBrushSize=0.2 brushThickness=0.617 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.794 extraPaintDetail=0.708" },
            { "OilDetailEffect", "seed=2.59 mVariation=0.58 layerOpacity=0.826 mBrushSize=0.072 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
            { "MacchiaDetailEffect", "seed=9.596 mVariation=0.382 layerOpacity=0.714 mBrushSize=0.02 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
            { "GlazeEffect", "layerOpacity=1 seed=47.637 mBrushSize=0.419 saturation=0.12 overlayStrength=0.288" },
        } },
        { "Rustic 228", {
            { "CanvasEffectV2", "canvasDepth=0.489 velmoriaCanvasScale=0.466 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.353 oilStudyGroundStyle=2 edgeVariation=0.51" },
            { "VelmoriaEffect", "seed=33.061 mVariation=0.382 saturation=0.28 strokeColorShift=0.117 layerOpacity=1 mBrushSize=0.631 brushThickness=0.707 strokeFillStyle=0" },
            { "Impressionism", "seed=7.326 mVariation=0.524 saturation=0.337 strokeColorShift=0.127 layerOpacity=0.656 mBrushSize=0.136 brushThickness=0.669 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.826 extraPaintDetail=0.672" },
            { "ImpressionEffect", "seed=77.049 mVariation=0.56 saturation=0.178 strokeColorShift=0.2 layerOpacity=0.696 mBrushSize=0.162 brushThickness=0.78 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
            { "Impressionism", "seed=39.833 mVariation=0.493 saturation=0.15 strokeColorShift=0.19 layerOpacity=0.731 mBrushSize=0.287 brushThickness=0.7 strokeFillStyle=0 paintDetail=0.328 extraPaintDetail=0.336" },
            { "AbrasionEffect", "styleMode=1 layerOpacity=1 textureDepth=0.263 textureScale=0.58" },
        } },
        { "Vibrant 218", {
            { "CanvasEffectV2", "canvasDepth=0.369 velmoriaCanvasScale=0.556 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.362 oilStudyGroundStyle=3 edgeVariation=0.272" },
            { "Impressionism", "seed=7.81 mVariation=0.5 saturation=0.12 strokeColorShift=0.221 layerOpacity=1 mBrushSize=0.567 brushThickness=0.839 strokeFillStyle=0 paintDetail=0.06 extraPaintDetail=0.132" },
            { "Impressionism", "seed=94.283 mVariation=0.351 saturation=0.31 strokeColorShift=0.226 layerOpacity=0.601 mBrushSize=0.284 brushThickness=0.691 strokeFillStyle=0 paintDetail=0.426 extraPaintDetail=0.394" },
            { "Impressionism", "seed=46.436 mVariation=0.56 saturation=0.102 strokeColorShift=0.111 layerOpacity=0.663 mBrushSize=0.328 brushThickness=0.668 strokeFillStyle=0 paintDetail=0.424 extraPaintDetail=0.32" },
            { "OilDetailEffect", "seed=46.909 mVariation=0.496 layerOpacity=0.846 mBrushSize=0.136 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
            { "OilDetailEffect", "seed=96.381 mVariation=0.312 layerOpacity=0.634 mBrushSize=0.109 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
            { "GlazeEffect", "layerOpacity=1 seed=83.347 mBrushSize=0.549 saturation=0.079 overlayStrength=0.242" },
        } },
        { "Expression 213", {
            { "CanvasEffectV2", "canvasDepth=0.394 velmoriaCanvasScale=0.434 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.435 oilStudyGroundStyle=6 edgeVariation=0.797" },
            { "PointillismD", "seed=12.334 mVariation=0.578 saturation=0.273 strokeColorShift=0.1 layerOpacity=1 mBrushSize=0.566 brushThickness=0.79 strokeFillStyle=0 paintDetail=0.115 extraPaintDetail=0.093" },
            { "PointillismD", "seed=92.944 mVariation=0.333 saturation=0.104 strokeColorShift=0.208 layerOpacity=0.655 mBrushSize=0.29 brushThickness=0.638 strokeFillStyle=0 paintDetail=0.502 extraPaintDetail=0.433" },
            { "PointillismD", "seed=50.273 mVariation=0.344 saturation=0.167 strokeColorShift=0.142 layerOpacity=0.733 mBrushSize=0.25 brushThickness=0.613 strokeFillStyle=0 paintDetail=0.403 extraPaintDetail=0.527" },
            { "MacchiaDetailEffect", "seed=81.714 mVariation=0.501 layerOpacity=0.715 mBrushSize=0.061 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
        } },
        { "Vivid 210", {
            { "CanvasEffectV2", "canvasDepth=0.491 velmoriaCanvasScale=0.514 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.495 oilStudyGroundStyle=5 edgeVariation=0.925" },
            { "VelmoriaEffect", "seed=75.141 mVariation=0.489 saturation=0.225 strokeColorShift=0.154 layerOpacity=1 mBrushSize=0.458 brushThickness=0.732 strokeFillStyle=0" },
            { "MacchiaFusionEffect", "seed=10.342 mVariation=0.458 saturation=0.301 strokeColorShift=0.282 layerOpacity=0.744 mBrushSize=0.093 brushThickness=0.765 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.777 extraPaintDetail=0.626" },
            { "ImpressionEffect", "seed=74.726 mVariation=0.451 saturation=0.187 strokeColorShift=0.124 layerOpacity=0.74 mBrushSize=0.155 brushThickness=0.79 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
            { "OilDetailEffect", "seed=99.882 mVariation=0.489 layerOpacity=0.74 mBrushSize=0.139 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0" },
            { "Tratto", "layerOpacity=0.387 lostEdges=0.311 detail=0.569" },
            { "GlazeEffect", "layerOpacity=1 seed=85.822 mBrushSize=0.481 saturation=0.077 overlayStrength=0.375" },
        } },
        { "Artistic 209", {
            { "CanvasEffectV2", "canvasDepth=0.338 velmoriaCanvasScale=0.448 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.468 oilStudyGroundStyle=6 edgeVariation=0.271" },
            { "Impressionism", "seed=38.264 mVariation=0.572 saturation=0.152 strokeColorShift=0.257 layerOpacity=1 mBrushSize=0.652 brushThickness=0.87 strokeFillStyle=0 paintDetail=0.077 extraPaintDetail=0.114" },
            { "Impressionism", "seed=51.608 mVariation=0.435 saturation=0.313 strokeColorShift=0.229 layerOpacity=0.818 mBrushSize=0.144 brushThickness=0.789 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.811 extraPaintDetail=0.606" },
            { "GlazeEffect", "layerOpacity=1 seed=10.797 mBrushSize=0.468 saturation=0.182 overlayStrength=0.359" },
        } },
        { "Detailed 206", {
            { "CanvasEffectV2", "canvasDepth=0.429 velmoriaCanvasScale=0.481 canvasStyle=1 edgeStyleMode=0 oilStudyGroundStrength=0.568 oilStudyGroundStyle=5 edgeVariation=0.885" },
            { "MacchiaFusionEffect", "seed=39.217 mVariation=0.445 saturation=0.194 strokeColorShift=0.191 layerOpacity=1 mBrushSize=0.469 brushThickness=0.852 strokeFillStyle=0 paintDetail=0.192 extraPaintDetail=0.062" },
            { "PaletteKnifeEffect", "seed=30.6 mVariation=0.451 saturation=0.32 strokeColorShift=0.212 layerOpacity=0.708 mBrushSize=0.324 brushThickness=0.669 strokeFillStyle=0 paintDetail=0.316 extraPaintDetail=0.454" },
            { "ImpressionEffect", "seed=93.07 mVariation=0.329 saturation=0.187 strokeColorShift=0.153 layerOpacity=0.702 mBrushSize=0.179 brushThickness=0.796 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0" },
            { "Tratto", "layerOpacity=0.489 lostEdges=0.388 detail=0.573" },
        } },
        { "Vibrant 196", {
            { "CanvasEffectV2", "canvasDepth=0.337 velmoriaCanvasScale=0.456 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.508 oilStudyGroundStyle=5 edgeVariation=0.42" },
            { "Impressionism", "seed=66.927 mVariation=0.487 saturation=0.288 strokeColorShift=0.115 layerOpacity=1 mBrushSize=0.645 brushThickness=0.702 strokeFillStyle=0 paintDetail=0.092 extraPaintDetail=0.065" },
            { "PaletteKnifeEffect", "seed=88.238 mVariation=0.593 saturation=0.264 strokeColorShift=0.289 layerOpacity=0.76 mBrushSize=0.119 brushThickness=0.672 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.742 extraPaintDetail=0.848" },
            { "Impressionism", "seed=50.579 mVariation=0.503 saturation=0.194 strokeColorShift=0.17 layerOpacity=0.787 mBrushSize=0.294 brushThickness=0.702 strokeFillStyle=0 paintDetail=0.398 extraPaintDetail=0.453" },
            { "AgedPaint", "layerOpacity=0.416 depth=0.444 spacing=0.35 variation=0.446" },
        } },
        { "Ethereal 192", {
            { "CanvasEffectV2", "canvasDepth=0.549 velmoriaCanvasScale=0.454 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.43 oilStudyGroundStyle=3 edgeVariation=0.467" },
            { "Impressionism", "seed=33.391 mVariation=0.459 saturation=0.144 strokeColorShift=0.153 layerOpacity=1 mBrushSize=0.668 brushThickness=0.872 strokeFillStyle=0 paintDetail=0.135 extraPaintDetail=0.183" },
            { "Impressionism", "seed=93.931 mVariation=0.534 saturation=0.209 strokeColorShift=0.205 layerOpacity=0.658 mBrushSize=0.343 brushThickness=0.724 strokeFillStyle=0 paintDetail=0.534 extraPaintDetail=0.492" },
            { "Impressionism", "seed=57.693 mVariation=0.447 saturation=0.287 strokeColorShift=0.144 layerOpacity=0.677 mBrushSize=0.145 brushThickness=0.638 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.878 extraPaintDetail=0.608" },
            { "Impressionism", "seed=67.139 mVariation=0.379 saturation=0.223 strokeColorShift=0.28 layerOpacity=0.761 mBrushSize=0.164 brushThickness=0.682 strokeFillStyle=2 SelectMaskRecipeMode=1 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=0 SelectMaskRecipeSourceStamp=0 paintDetail=0.809 extraPaintDetail=0.718" },
            { "AgedPaint", "layerOpacity=0.319 depth=0.524 spacing=0.441 variation=0.312" },
            { "GlazeEffect", "layerOpacity=1 seed=22.35 mBrushSize=0.372 saturation=0.191 overlayStrength=0.27" },
        } },
        { "Expressive 195", {
            { "CanvasEffectV2", "canvasDepth=0.402 velmoriaCanvasScale=0.528 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.481 oilStudyGroundStyle=5 edgeVariation=0.641" },
            { "Macchia", "seed=92.342 mVariation=0.572 saturation=0.234 strokeColorShift=0.102 layerOpacity=1 mBrushSize=0.676 brushThickness=0.865 strokeFillStyle=0 paintDetail=0.118 extraPaintDetail=0.082" },
            { "Macchia", "seed=7.279 mVariation=0.413 saturation=0.349 strokeColorShift=0.261 layerOpacity=0.725 mBrushSize=0.218 brushThickness=0.718 strokeFillStyle=0 paintDetail=0.53 extraPaintDetail=0.449" },
            { "OilFusionEffect", "seed=86.527 mVariation=0.394 saturation=0.309 strokeColorShift=0.268 layerOpacity=0.753 mBrushSize=0.183 brushThickness=0.78 strokeFillStyle=0 paintDetail=0.316 extraPaintDetail=0.43" },
        } },
        { "Detailed 189", {
            { "CanvasEffectV2", "canvasDepth=0.365 velmoriaCanvasScale=0.459 canvasStyle=0 edgeStyleMode=0 oilStudyGroundStrength=0.546 oilStudyGroundStyle=5 edgeVariation=0.797" },
            { "PointillismD", "seed=83.722 mVariation=0.329 saturation=0.196 strokeColorShift=0.254 layerOpacity=1 mBrushSize=0.532 brushThickness=0.832 strokeFillStyle=0 paintDetail=0.108 extraPaintDetail=0.128" },
            { "PointillismD", "seed=86.089 mVariation=0.444 saturation=0.143 strokeColorShift=0.103 layerOpacity=0.739 mBrushSize=0.139 brushThickness=0.649 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.861 extraPaintDetail=0.731" },
            { "PointillismD", "seed=1.025 mVariation=0.484 saturation=0.333 strokeColorShift=0.286 layerOpacity=0.849 mBrushSize=0.144 brushThickness=0.787 strokeFillStyle=2 SelectMaskRecipeMode=2 SelectMaskRecipeUseCanny=1 SelectMaskRecipeBaseThreshold=130 SelectMaskRecipeBandCount=5 SelectMaskRecipeBandSpread=35 SelectMaskRecipeIntersect=3 SelectMaskRecipeSourceStamp=0 paintDetail=0.839 extraPaintDetail=0.684" },
            { "PointillismD", "seed=20.388 mVariation=0.435 saturation=0.139 strokeColorShift=0.298 layerOpacity=0.767 mBrushSize=0.241 brushThickness=0.67 strokeFillStyle=0 paintDetail=0.42 extraPaintDetail=0.476" },
        } },
    };

    /** Classes whose settings hold a lighting (the painting effects and abrasion). */
    bool holdsShading (const juce::String& className)
    {
        // Names the exceptions, so a class that is not listed, even an unknown one, counts as
        // holding a light. Of the 20 classes with defaults these four go without and the other 16
        // get one, GlazeEffect and AbrasionEffect among them. When a class without lighting is
        // added to the recipes it has to be added to this condition too, or composeSettings will
        // write an SxShading value into its settings.
        return className != "CanvasEffectV2" && className != "AgedPaint" && className != "Tratto"
            && className != "OriginalLayer";
    }

    /** The one default light of a painting layer, as a nested settings text. */
    juce::String shadingText (float lightStrength, float shadowStrength)
    {
        // The light gets a set of its own because the shading stores it as one value under a
        // single key. Its keys thus live apart from those of the shading and of the item around
        // it. Just the two strengths come from the arguments and the rest is fixed, so the light
        // for painting and the light for abrasion are the same in all but strength. The two
        // arguments are both floats and would swap without a word from the compiler: the light
        // strength comes first, the shadow strength second.
        SxPropertySet light;
        // A zero is written out like any other value, so the text states the type by itself and
        // does not lean on what a reader would take for a missing key.
        light.setInt ("lightType", 0);
        // The set is a flat list of keys, so the dot is simply part of the name and no inner
        // object is made. The colours below and the canvasColor values in the class defaults are
        // spelled by the same pattern, a property and then its component.
        light.setFloat ("lightDirection.azimuth", -0.375f);
        // Azimuth and elevation are constants, so the painting lights and the abrasion light share
        // one direction throughout all recipes. To turn the light for one kind of layer only, the
        // direction would have to become an argument like the strengths, with its own value in the
        // two calls in makeRecipe.
        light.setFloat ("lightDirection.elevation", 0.5f);
        // Runs three times and sets lightColor.red, lightColor.green and lightColor.blue to 255,
        // which makes white. The juce::String has to be made first, since two plain char pointers
        // cannot be joined with a plus sign. Alpha stays out of the loop because it has a
        // different value.
        for (const char* c : { ".red", ".green", ".blue" })
            light.setInt (juce::String ("lightColor") + c, 255);
        // Alpha is on the same 0 to 255 scale as the colour parts, so 127 is just under half, 127
        // / 255 being about 0.498. This is separate from lightStrength, which is a fraction and
        // differs between painting and abrasion.
        light.setInt ("lightColor.alpha", 127);
        // Holds 0.5 in the painting shading and 0.7 in the abrasion shading, as passed in by
        // makeRecipe.
        light.setFloat ("lightStrength", lightStrength);
        // Builds the three shadow keys in the same manner as the light colour, here with 0 in each
        // part, which makes black.
        for (const char* c : { ".red", ".green", ".blue" })
            light.setInt (juce::String ("shadowColor") + c, 0);
        // The shadow colour is fully opaque, unlike the light colour with its 127. How strong the
        // shadow is in the end is left to shadowStrength, so that is the value to change for a
        // lighter or darker one.
        light.setInt ("shadowColor.alpha", 255);
        // Moves against the light strength: painting layers have 0.6 here and abrasion 0.55, so
        // abrasion is given the stronger light and the weaker shadow. Keep both numbers in view
        // when one of the calls is tuned.
        light.setFloat ("shadowStrength", shadowStrength);
        // Height and radius are whole numbers and go in through setInt, whereas the strengths and
        // the feather distance are fractions and need setFloat. A fraction passed to setInt would
        // lose its decimals if that takes an int, so switch the call along with the value.
        light.setInt ("shadowHeight", 10);
        light.setInt ("shadowRadius", 10);
        // Fixed for both kinds of light. A value of 0.375 is exact in binary floating point, as
        // are the 0.5 of the elevation and the 0.25 of the highlight width; 0.6f, 0.7f and 0.55f
        // are only the nearest floats, which matters to anyone who compares the written numbers
        // digit by digit.
        light.setFloat ("featherDistance", 0.375f);
        // Flags are stored as the integers 0 and 1 rather than as words, in the same way as
        // visible=1 and initialFill=1 in the class defaults.
        light.setInt ("selected", 1);
        light.setInt ("lightElevationLowerModifier", 0);
        // The last entry of the light. Whatever the light should contain has to be set before the
        // set is turned into XML for light0 further down; a key added to the light after that
        // point would not be in the text.
        light.setInt ("lightElevationUpperModifier", 1);

        // The outer set, which becomes the value of SxShading in an item's settings. The nesting
        // therefore has three levels: the item's settings hold the shading as text, the shading
        // holds the light under light0, and the light holds the plain values set above.
        SxPropertySet shading;
        // Sets the ambient colour to white, part by part, with the same key pattern as the two
        // colours of the light. The ambient values belong to the shading and not to the light, so
        // they would stay single even if there were several lights.
        for (const char* c : { ".red", ".green", ".blue" })
            shading.setInt (juce::String ("ambientLight") + c, 255);
        // The same alpha of 127 as the light colour, but a value of its own under its own key;
        // changing one does not carry over to the other.
        shading.setInt ("ambientLight.alpha", 127);
        shading.setInt ("caustic", 0);
        // One width for all layers with a light, as no argument feeds it. Recipes cannot vary it
        // through their rows either, since a row sets keys of the item and this key lies inside
        // the nested shading text.
        shading.setFloat ("highlightWidth", 0.25f);
        shading.setInt ("edgeIlliminate", 0);
        shading.setInt ("illuminateAsTranslucent", 0);
        // Has to agree with the number of light entries that follow. There is one, light0, so the
        // count is 1; a second light would need the count raised to 2 and an entry of its own,
        // named light1 if the numbering from zero is carried on.
        shading.setInt ("lightCount", 1);
        // Passes the light as an XML element rather than as text. The smart pointer that createXml
        // returns is a temporary and lasts to the end of this statement, so the raw pointer taken
        // from it is good for this call and no longer; do not store it in a variable for later
        // use.
        shading.setValue ("light0", light.createXml().get());
        // Writes the finished shading out as text, because composeSettings stores it as an
        // ordinary string value. The XML object is a temporary here as well and is gone once the
        // text exists, so the caller receives an independent string that can be put into as many
        // items as needed.
        return SxPropertySet::toOneLineDocument (*shading.createXml());
    }

    // Adds the pairs of one values text to a set that may already hold something. composeSettings
    // calls it first with the class defaults and then with the recipe's row on the same set, and
    // the scheme depends on a later value for a key taking the place of the earlier one. The set
    // is never cleared here, so a key that the second text does not name keeps what the first text
    // gave it.
    void addValues (SxPropertySet& set, const char* values)
    {
        // The text is cut at each space and the empty last argument means that no quote character
        // protects a space. Two spaces in a row, or one at the end, give an empty piece, and the
        // test for an equals sign drops it along with any other piece that is not a pair. The cut
        // between key and value is at the first equals sign: canvasDepth=0.427 becomes the key
        // canvasDepth and the value 0.427, both still text, and a second equals sign would stay in
        // the value.
        for (const auto& pair : juce::StringArray::fromTokens (values, " ", ""))
            if (pair.containsChar ('='))
                set.setValue (pair.upToFirstOccurrenceOf ("=", false, false), pair.fromFirstOccurrenceOf ("=", false, false));
    }

    // Builds the settings text of one item in a fixed order: class defaults, the row's own values,
    // the shading, then the XML text. The first two steps must not change places, or the defaults
    // would wipe out what the recipe sets. The two shading texts come in ready-made because they
    // are the same for all items; composing them here would repeat the work for each of the 410
    // items in the two tables. It reads only constant tables and its arguments, so the result
    // depends on the row alone.
    juce::String composeSettings (const RecipeItemRow& row, const juce::String& paintingShading,
                                  const juce::String& abrasionShading)
    {
        // A fresh set for each item, so that no key of one item can slip into the next. This
        // matters because the classes do not share the same keys: tuneChainLength, for one, is
        // present for PaletteKnifeEffect and absent for Macchia.
        SxPropertySet set;
        // Made once and used for all the comparisons that follow, in the scan of the defaults, in
        // holdsShading and in the choice of the light. Comparing a juce::String with a char
        // pointer compares the characters; two bare char pointers would compare addresses.
        const juce::String className (row.className);
        // Looks through the whole list of 20 classes and goes on after a match, which does no harm
        // because no name occurs twice in it. The cost is about 20 short comparisons for each
        // item, or 5620 for the 281 base items, and it arises only while a table is being
        // composed. If nothing matches, the set stays empty at this point and the row's values
        // become the whole content apart from the shading.
        for (const auto& defaults : kClassDefaults)
            if (className == defaults.className)
                addValues (set, defaults.values);
        // Lays the recipe over the defaults. The OriginalLayer item of "Golden Still Life 231"
        // shows the effect: the defaults give layerOpacity 0.9, saturation 0.688,
        // softPaintStrength 0.888 and initialFill 0, and the row turns them into 0.401, 0.254,
        // 0.742 and 1. The keys visible=1 and canvasDepth=0, which the row does not mention, stay
        // as the class has them.
        addValues (set, row.values);
        // The shading goes in as a whole value after the pairs, since a text with spaces in it
        // could not pass through addValues in one piece. AbrasionEffect gets its own light and any
        // other class that holds one gets the painting light. Being set last, this value would
        // also take the place of an SxShading key that came from a table. For the four classes
        // named in holdsShading the key is left out altogether, not set to an empty value.
        if (holdsShading (className))
            set.setValue ("SxShading", className == "AbrasionEffect" ? abrasionShading : paintingShading);
        // From here on the item is plain text: the set and its XML go away when the function
        // returns, and whoever uses the recipe has to parse the text to get at single values. A
        // change to a default or a row therefore shows up only in texts that are composed
        // afterwards.
        return SxPropertySet::toOneLineDocument (*set.createXml());
    }

    // Converts a table row into a BaseRecipe or an OverlayRecipe with one body for both. The
    // target type appears only as the return type, so the compiler cannot work it out and the
    // caller has to name it, as in makeRecipe<BaseRecipe> (row). Any type used here needs a name
    // that takes a char pointer and a container called items whose elements can be made from a
    // class name and a settings text, in that order. A change to either recipe type that breaks
    // this shows up as a compile error here.
    template <typename Recipe>
    Recipe makeRecipe (const RecipeRow& row)
    {
        // Composed at the first call and then reused. A static inside a function template exists
        // once for each type the template is used with, so the base and the overlay version each
        // make their own pair of texts, four calls of shadingText in all. The texts are equal in
        // both, as the numbers are the same. These are the only places where the strengths are
        // chosen: light 0.5 and shadow 0.6 for painting, 0.7 and 0.55 for abrasion.
        static const juce::String painting = shadingText (0.5f, 0.6f), abrasion = shadingText (0.7f, 0.55f);
        Recipe recipe;
        recipe.name = row.name;
        // Items are appended in table order, so the position of a layer in the recipe is its
        // position in the row. Each element is filled by position from the braces, with the class
        // name first and the settings text second; reordering the members of the item type would
        // swap the two without any change here. The class name is passed beside the settings
        // because the text composed from the row does not have the class as one of its keys.
        for (const auto& item : row.items)
            recipe.items.push_back ({ item.className, composeSettings (item, painting, abrasion) });
        // Returned by value, so the caller owns the recipe with its texts. No reference into the
        // row tables needs to be kept for the settings, which are strings of their own.
        return recipe;
    }
}

// Gives access to the finished base recipes. The first call composes all 60 of them with their 281
// settings texts, and later calls only return the reference, so the first use is the one that
// takes time; call it early if that must not happen at an awkward moment. The order is that of
// kBaseRows, so the base part of a RecipeCombination can be used directly as an index into this
// vector.
const std::vector<BaseRecipe>& builtinBaseRecipes()
{
    // A static local is set up when control first reaches it, and C++ lets other threads wait
    // until that is done, so no lock is needed for two simultaneous first calls. The lambda is
    // called on the spot by the brackets after its body; this lets the vector be filled in a loop
    // and still be const from then on. The body must not call builtinBaseRecipes itself, since
    // entering the same initialisation again is undefined.
    static const std::vector<BaseRecipe> table = []
    {
        // Filled under a separate name because the table itself is const and cannot be appended
        // to. If composing a recipe throws, this local vector is discarded, the static counts as
        // not yet set up, and the next call tries again from the start.
        std::vector<BaseRecipe> t;
        // Goes through the rows without skipping or sorting any, which is what keeps positions in
        // the table and positions in the result the same. A recipe that should not be offered has
        // to leave the row table; a filter here would work too but would shift the indices behind
        // it just as much.
        for (const auto& row : kBaseRows)
            t.push_back (makeRecipe<BaseRecipe> (row));
        // Hands the filled vector over to become the static table, without copying the recipes one
        // by one.
        return t;
    }();
    // The reference stays valid until the static objects are destroyed at the end of the program,
    // and since the vector is const and never refilled, pointers to single recipes stay good as
    // well. A caller that wants to alter a recipe has to work on a copy.
    return table;
}

// The counterpart for overlays, with 24 recipes and 129 settings texts. It is composed apart from
// the base table, so a caller that only needs one of the two does not pay for the other. Its size
// has a second use as the divisor for numbering combinations, so whatever changes the number of
// overlays also changes what a saved combination index stands for.
const std::vector<OverlayRecipe>& builtinOverlayRecipes()
{
    // Follows the same pattern as the base table, with a static of its own. The two
    // initialisations do not call each other, so it makes no difference which of the tables is
    // requested first.
    static const std::vector<OverlayRecipe> table = []
    {
        // Collects values of a different type from the base table, although the rows behind both
        // have the same type. The two kinds of recipe can thus not be mixed up by a caller, even
        // where their contents look alike.
        std::vector<OverlayRecipe> t;
        // Names OverlayRecipe as the target, which selects the second version of makeRecipe
        // together with its own pair of shading texts. The settings are composed by the same rules
        // as for base recipes: an Impressionism row gives the same text in either table if its
        // values are the same.
        for (const auto& row : kOverlayRows)
            t.push_back (makeRecipe<OverlayRecipe> (row));
        return t;
    }();
    // Valid for as long as the reference to the base table, and equally not to be altered. An
    // overlay index of -1 from recipeCombination must be caught before it is used on this vector,
    // since it means that there is no overlay to take.
    return table;
}

// The number of different pairs of one base and one overlay, 60 * 24 = 1440 with the present
// tables, so valid indices run from 0 to 1439. It is worked out from the composed tables at each
// call instead of being written down as a constant, so it follows when rows are added or removed.
// The price is that the first call composes both tables just to learn their sizes.
int recipeCombinationCount()
{
    // An empty overlay table counts as one, so each base recipe still makes one combination on its
    // own: 60 * 1 = 60 rather than 0. This has to match the divisor in recipeCombination, which
    // uses the same lower limit; if only one of them were changed, some indices would point past
    // the base table or some pairs would never be reached. With no base recipes the product is 0.
    // The sizes are cast to int before they are multiplied, and 1440 is far from the limit of that
    // type.
    return (int) builtinBaseRecipes().size() * std::max (1, (int) builtinOverlayRecipes().size());
}

// Turns a running number into a base index and an overlay index. The overlay moves fastest:
// indices 0 to 23 are base 0 with each overlay in turn, and 24 is base 1 with overlay 0. An index
// outside the range is not refused but moved to the nearest end, so -7 gives the same pair as 0,
// and 5000 the same as 1439. A caller that needs to tell a bad index from a good one has to
// compare it with recipeCombinationCount first.
RecipeCombination recipeCombination (int index)
{
    // Kept apart from the divisor below, because the real number is still needed at the end to
    // tell an empty overlay table from a table with one recipe. Both would give a divisor of 1.
    const int overlays = (int) builtinOverlayRecipes().size();
    // Prevents a division by zero when there are no overlays. With a divisor of 1 the index is
    // then the base index itself, in step with recipeCombinationCount, which counts one
    // combination for each base recipe in that case.
    const int divisor = std::max (1, overlays);
    // The inner limit keeps the upper bound from falling below the lower one: with no combinations
    // at all, count - 1 would be -1, and std::clamp is undefined when its bounds are the wrong way
    // round. The index then becomes 0, so with an empty base table the returned base index of 0
    // has no recipe behind it and the caller must look at the size first. With the present tables
    // the range is 0 to 1439.
    const int i = std::clamp (index, 0, std::max (0, recipeCombinationCount() - 1));
    // Quotient and remainder undo the numbering index = base * overlays + overlay. For 100 that
    // gives 100 / 24 = 4 and a remainder of 4, which is base "Vivid 294" with overlay "Dramatic
    // 286"; for 1439 it gives 59 and 23, the last row of each table. Without overlays the second
    // value is -1, because the remainder by 1 would be 0 and would look like a valid index into an
    // empty table. Since the index was clamped to 0 or more, neither result can turn negative
    // through the division.
    return { i / divisor, overlays > 0 ? i % divisor : -1 };
}
