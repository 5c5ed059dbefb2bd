// Writes the painting stacks the program ships with, one per painting style, each
// as the default-layer-settings file exactly as "current settings as defaults"
// stores it: a canvas layer under the style's painting layer, and for some styles a
// pass laid over it (glaze, contours, fine detail strokes). Styles of broken
// strokes lay a soft-paint underpainting between the canvas and the strokes, so
// the gaps between strokes show the photo's own colours softened, not the ground.
// No shipped stack is signed: a painting carries a signature only when its user asks.
// Usage: velmoria_shipped_stack <folder>
//   <folder>/<style>/Quor Velmoria Studio_DefaultLayerSettings.plist  one stack per style
//   <folder>/Quor Velmoria Studio_DefaultLayerSettings.plist          the default stack: the first style's
//   <folder>/styles.txt                                                "name<TAB>description" per style
// Every stack is fixed data: a layer's construction draws a random look, so each
// stored value is set here, and two runs write the same bytes.
//
// Usage: velmoria_shipped_stack --sign <stack file> <photo> <text>
//   signs the stack a run paints with (a default-layer-settings file, rewritten in
//   place) with the text: a signature layer laid over the stack at the lower right of
//   the photo, or, when the stack holds signature layers already (a preset that
//   signs), the text given to them. The text is one to kMaxSignatureLength characters
//   of UTF-8, not only spaces. Exit codes as scripts/paint.sh's: 2 a text refused,
//   3 a photo that can't be read, 5 a stack file that can't be read or loaded whole,
//   7 one that can't be written.

#include "app/shell/ApplicationPrototypes.h"
#include "app/shell/document/DefaultLayerStack.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "app/shell/FaceDetailPass.h"
#include "app/shell/document/StaticImageLayer.h"
#include "core/formats/ImageFileLoading.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "effects/BrushEffectRegistration.h"
#include "effects/impressionism/Impressionism.h"
#include "effects/macchia/BokehImpastoEffect.h"
#include "effects/macchia/PetalStrokeEffect.h"
#include "effects/finedetail/MacchiaDetailEffect.h"
#include "effects/macchia/PointillismD.h"
#include "effects/oilfusion/MacchiaFusionEffect.h"
#include "effects/oilfusion/OilFusionEffect.h"
#include "effects/oilcontours/OilContoursEffect.h"
#include "effects/paletteknife/FlatImpastoEffect.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"
#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/aged/AgedPaint.h"
#include "finishing/contours/Tratto.h"
#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/signature/VelmoriaSignatureLayer.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "finishing/stylize/StylizedColorEffect.h"
#include "finishing/FinishingRegistration.h"
#include "shading/SxLight.h"
#include "shading/SxShading.h"
#include "effects/allaprima/ImpressionEffect.h"
#include "layers/effect/VelmoriaEffect.h"
#include "layers/LayerRegistry.h"
#include "effects/PaintingEffectRegistration.h"

#include <functional>
#include <iostream>
#include <limits>

namespace
{
    const char* const kStackFileName = "Quor Velmoria Studio_DefaultLayerSettings.plist";

    /** The stored look every painting effect shares (no field left to the random look). */
    struct BrushLook
    {
        int brushStyle = 1;
        float mBrushSize = 0.5f;
        float detailBrushSize = 0.15f;
        float brushThickness = 1.0f;
        float mVariation = 0.35f;
        float canvasDepth = 0.3f;
        float saturation = 0.2f;
        float strokeColorShift = 0.1f;
        float bristleDepth = 0.4f;
        float bristleStrength = 0.4f;
        float spill = 0.0f;
        float seed = 7.0f;
        float overlayStrength = 0.0f;
    };

    void applyBrushLook (VelmoriaEffect& effect, const BrushLook& look)
    {
        effect.look.strokeFillStyle = 0;
        effect.look.conformToMask = false;
        effect.look.brushStyle = look.brushStyle;
        effect.look.mBrushSize = look.mBrushSize;
        effect.look.detailBrushSize = look.detailBrushSize;
        effect.look.brushThickness = look.brushThickness;
        effect.look.mVariation = look.mVariation;
        effect.look.canvasDepth = look.canvasDepth;
        effect.look.saturation = look.saturation;
        effect.look.strokeColorShift = look.strokeColorShift;
        effect.look.hueShift = 0.0f;
        effect.look.bristleDepth = look.bristleDepth;
        effect.look.bristleStrength = look.bristleStrength;
        effect.look.spill = look.spill;
        effect.look.seed = look.seed;
        effect.look.overlayStrength = look.overlayStrength;
        effect.look.overlayTextureFileName = "Artistic_01";
    }

    /** The stored look of the knife styles: the shared brush look, the finest canvas
        behind the bristles, chains along the forms, and the style's gloss and shadow. */
    void chooseKnifeLook (Macchia& e, float gloss, float shadow)
    {
        BrushLook look;
        look.brushStyle = 0;
        look.mBrushSize = 0.45f;
        look.detailBrushSize = 0.15f;
        look.brushThickness = 1.0f;
        look.mVariation = 0.35f;
        look.canvasDepth = 0.15f;
        look.saturation = 0.2f;
        look.strokeColorShift = 0.15f;
        look.bristleDepth = 0.5f;
        look.bristleStrength = 0.35f;
        applyBrushLook (e, look);
        e.impressionism.bristleCanvasStyle = 9;
        e.macchia.randomizedFoundationDensity = 2.0f;   // dense enough to close the gaps in flat areas
        e.macchia.followContours = 0.3f;
        e.macchia.tuneChainFusion = 0.65f;
        e.macchia.tuneDepthFusion = 0.6f;
        e.macchia.paintGloss = gloss;
        e.macchia.castShadowStrength = shadow;
        // The knife family paints no detail passes, but the stack stores their
        // values: fixed ones, so the shipped files are the same bytes every time.
        e.impressionism.paintDetail = 0.5f;
        e.impressionism.extraPaintDetail = 0.5f;
        PaletteKnifeStyle::applyShadowDefaults (e.macchia);
    }

    /** The stored look of the Macchia styles: the shared brush look with the family's
        sheet, the wet pick-up, gloss and shadow, and every value the random look draws. */
    void chooseMacchiaLook (Macchia& e, int brushStyle, float wetness)
    {
        BrushLook look;
        look.brushStyle = brushStyle;
        look.mBrushSize = 0.4f;
        look.detailBrushSize = 0.15f;
        look.brushThickness = 0.9f;
        look.mVariation = 0.35f;
        look.canvasDepth = 0.15f;
        look.saturation = 0.2f;
        look.strokeColorShift = 0.15f;
        look.bristleDepth = 0.5f;
        look.bristleStrength = 0.35f;
        applyBrushLook (e, look);
        e.impressionism.bristleCanvasStyle = 9;
        e.macchia.randomizedFoundationDensity = 2.0f;
        e.impressionism.paintDetail = 0.5f;
        e.impressionism.extraPaintDetail = 0.5f;
        e.macchia.followContours = 0.5f;
        e.resetChainTuning();
        e.macchia.tuneChainFusion = 0.65f;
        e.macchia.tuneDepthFusion = 0.6f;
        e.macchia.paintGloss = 0.3f;
        e.macchia.castShadowStrength = 0.35f;
        e.macchia.castShadowSoftness = 0.5f;
        e.macchia.wetness = wetness;
        e.applyWetShadowDefaults();
    }

    /** A pass of fine Macchia detail strokes over a painting: small dabs where the
        photo has fine detail, at part opacity; every value fixed. */
    std::unique_ptr<Layer> makeMacchiaDetail()
    {
        auto layer = createLayerByClassName ("MacchiaDetailEffect");
        auto* detail = dynamic_cast<MacchiaDetailEffect*> (layer.get());
        if (detail == nullptr)
            return nullptr;
        chooseMacchiaLook (*detail, 0, 0.0f);
        detail->look.mBrushSize = 0.045f;
        detail->look.bristleDepth = 0.18f;
        detail->opacity = 0.55f;
        detail->enforceDetailSettings();
        return layer;
    }

    /** How the canvas under a style is grounded. */
    enum class Ground
    {
        fromPhoto,   ///< the photo's dominant colour: gaps between strokes read as the picture's own colour
        darkUmber    ///< a dark toned ground, for styles that leave many gaps: never bright specks over dark parts
    };

    /** The canvas under every style on canvas: its ground, a fine canvas weave, no
        painted edge, no underpainting. */
    void chooseCanvasLook (CanvasEffectV2& canvas, Ground ground)
    {
        CanvasSettings& s = canvas.settings;
        s.edgeStyle = 0;
        s.edgeStrokeSize = 0.6f;
        s.edgeBlend = 0.6f;
        s.edgeVariation = 0.37f;
        s.underpaintStrength = 0.0f;
        s.underpaintStyle = 5;
        s.underpaintColor = PackedArgb::fromArgb (255, 176, 116, 64);
        // The dark ground: gaps read as ground between strokes; a colour picked from a
        // mostly dark photo is its brightest dominant one and would speck the dark parts.
        s.canvasColor = ground == Ground::darkUmber ? PackedArgb::fromArgb (255, 46, 40, 34) : PackedArgb::fromArgb (255, 255, 255, 255);
        s.canvasColorStrength = 1.0f;
        s.canvasColorFromImage = ground == Ground::fromPhoto;
        s.canvasColorChoice = 0;
        s.canvasDepth = 0.15f;
        s.canvasScale = 0.5f;
        s.canvasStyle = 1;   // the finer weave: canvas under paint, not a grid of blocks
        s.artisticEdge = 0.3f;
    }

    /** One shipped style: the name paint.sh's --style takes, the painting layer's
        class, a line for --list and the look of its layer. */
    struct ShippedStyle
    {
        const char* name;
        const char* className;
        const char* description;
        std::function<void (Layer&)> chooseLook;
        bool onCanvas = true;              ///< the canvas layer lies under the painting layer
        Ground ground = Ground::fromPhoto; ///< the canvas ground
        bool underpainted = false;         ///< a soft-paint underpainting lies under the strokes
        /** Sub-layers of the painting layer (made and set here), or nothing. */
        std::function<void (Layer&)> addSubLayers = {};
        /** A layer laid over the painting layer (made and set here), or nothing. */
        std::function<std::unique_ptr<Layer>()> makeLayerAbove = {};
        float underpaintSoftness = 0.85f;  ///< how far the underpainting smooths the photo (0..1)
        /** Faces get a pass of fine detail dabs over them (FaceDetailPass). */
        bool paintsFacesFinely = false;
    };

    /** The underpainting under broken strokes: the whole photo, softly painted with the
        strokes' colour enhance, fully opaque, so that no gap between strokes shows the
        ground (a dark ground gave holes over bright parts, a light one specks over dark parts). */
    std::unique_ptr<Layer> makeUnderpainting (float colourEnhance, float softness)
    {
        auto layer = createLayerByClassName ("OriginalLayer");
        if (auto* soft = dynamic_cast<OriginalLayer*> (layer.get()))
        {
            soft->maskEdits.initialFill = true;
            soft->saturation = colourEnhance;
            soft->softPaintStrength = softness;
            soft->opacity = 1.0f;
        }
        return layer;
    }

    /** The look of the broken-stroke Impressionism layer. */
    void chooseImpressionismLook (Layer& layer)
    {
        auto& e = dynamic_cast<Impressionism&> (layer);
        BrushLook look;
        look.brushStyle = 1;
        look.mBrushSize = 0.8f;
        look.detailBrushSize = 0.2f;
        look.brushThickness = 1.0f;
        look.mVariation = 0.35f;
        look.canvasDepth = 0.15f;
        look.saturation = 0.25f;
        // Each stroke's colour shifted by a quarter strayed far from its neighbours':
        // at 100 % on a 12 MP portrait the skin was large random pink and green patches.
        look.strokeColorShift = 0.12f;
        look.bristleDepth = 0.7f;
        look.bristleStrength = 0.5f;
        applyBrushLook (e, look);
        e.impressionism.bristleCanvasStyle = 9;   // no canvas pressed into the bristles: no holes to the ground
        e.impressionism.paintDetail = 0.45f;
        e.impressionism.extraPaintDetail = 0.35f;
    }

    /** Pen contours over a painting: dark brown ink line art traced from the photo,
        weak edges faded, every value fixed (a new layer draws a random look). */
    std::unique_ptr<Layer> makePenContours()
    {
        auto layer = createLayerByClassName ("Tratto");
        if (auto* tratto = dynamic_cast<Tratto*> (layer.get()))
        {
            auto& s = tratto->settings;
            s.edgeType = 6;   // line art
            s.strokeColor = PackedArgb::fromArgb (255, 38, 28, 22);
            s.opacity = 0.8f;
            s.detail = 0.5f;
            s.radius = 0.5f;
            s.extraDetail = 0.5f;
            s.whitePoint = 0.3f;
            s.thickness = 0.5f;
            s.blobRemoval = 0.5f;
            s.smoothing = 0.55f;
            s.outlineSize = 0.7f;
            s.tensorSmoothing = 0.3f;
            s.lostEdges = 0.2f;
            tratto->maskEdits.initialFill = true;
        }
        return layer;
    }

    /** The oil-contour pass: fine oil strokes along the photo's outlines, every value
        a random look would draw fixed here. */
    void chooseOilContoursLook (Layer& layer)
    {
        auto& e = dynamic_cast<OilContoursEffect&> (layer);
        BrushLook look;
        look.brushStyle = 0;
        look.mBrushSize = 0.12f;
        look.detailBrushSize = 0.15f;
        look.brushThickness = 0.65f;
        look.mVariation = 0.35f;
        look.canvasDepth = 0.15f;
        look.saturation = 0.15f;
        look.strokeColorShift = 0.05f;
        look.bristleDepth = 0.3f;
        look.bristleStrength = 0.4f;
        applyBrushLook (e, look);
        e.impressionism.bristleCanvasStyle = 0;
        e.macchia.randomizedFoundationDensity = 1.0f;
        e.macchia.tuneChainFusion = 0.65f;
        e.macchia.tuneDepthFusion = 0.6f;
        e.impressionism.paintDetail = 0.0f;
        e.impressionism.extraPaintDetail = 0.0f;
        PaletteKnifeStyle::applyShadowDefaults (e.macchia);
        e.opacity = 1.0f;
        e.contours.contourDetail = 0.65f;
        e.contours.contourWidth = 0.65f;
        e.contours.strokeVariationSeed = 0;
        e.enforceDetailSettings();
    }

    void addAgedStyles (std::vector<ShippedStyle>& styles);

    /** The oil-contour pass over a painting; every value fixed. */
    std::unique_ptr<Layer> makeOilContours()
    {
        auto layer = createLayerByClassName ("OilContoursEffect");
        if (dynamic_cast<OilContoursEffect*> (layer.get()) == nullptr)
            return nullptr;
        chooseOilContoursLook (*layer);
        return layer;
    }

    /** The glaze over a painting: translucent glaze dabs shaded into a soft relief;
        every value fixed. */
    std::unique_ptr<Layer> makeGlaze()
    {
        auto layer = createLayerByClassName ("GlazeEffect");
        auto* glaze = dynamic_cast<VelmoriaEffect*> (layer.get());
        if (glaze == nullptr)
            return nullptr;
        BrushLook look;
        look.brushStyle = 1;
        look.mBrushSize = 0.45f;
        look.detailBrushSize = 0.15f;
        look.brushThickness = 0.9f;
        look.mVariation = 0.35f;
        look.canvasDepth = 0.35f;
        look.saturation = 0.15f;
        look.bristleDepth = 0.45f;
        look.bristleStrength = 0.5f;
        look.spill = 0.3f;
        applyBrushLook (*glaze, look);
        return layer;
    }

    std::vector<ShippedStyle> shippedStyles()
    {
        std::vector<ShippedStyle> styles {
            { "alla-prima", "VelmoriaEffect", "Alla Prima: wet-into-wet oil strokes following the forms",
              [] (Layer& layer)
              {
                  BrushLook look;
                  look.brushStyle = 1;
                  look.mBrushSize = 0.45f;
                  look.detailBrushSize = 0.15f;
                  look.brushThickness = 1.0f;
                  look.mVariation = 0.35f;
                  look.canvasDepth = 0.15f;
                  look.saturation = 0.2f;
                  // Deeper bristle grooves lit into small light tick marks over skin and
                  // flat dark paint at 12 MP (703 ppm of pixels far above their 5 x 5
                  // median at 0.65, 170 at 0.3); the strokes keep their relief.
                  look.bristleDepth = 0.3f;
                  look.bristleStrength = 0.35f;
                  look.spill = 0.3f;
                  applyBrushLook (dynamic_cast<VelmoriaEffect&> (layer), look);
              },
              // The star-shaped gaps where dabs meet showed the ground as dark specks on light paint.
              true, Ground::fromPhoto, true, {}, {}, 0.85f, true },
            { "impressionism", "Impressionism", "Impressionism: short broken strokes along the forms, lively colour",
              chooseImpressionismLook, true, Ground::darkUmber, true },
            { "tache", "ImpressionEffect", "Tache: broad flat patches of paint with an abstract brush",
              [] (Layer& layer)
              {
                  auto& e = dynamic_cast<ImpressionEffect&> (layer);
                  BrushLook look;
                  look.brushStyle = 8;
                  look.mBrushSize = 0.75f;
                  look.detailBrushSize = 0.2f;
                  look.brushThickness = 0.85f;
                  look.mVariation = 0.35f;
                  // A deeper relief lit its ridges into bright flecks over dark paint.
                  look.canvasDepth = 0.15f;
                  look.saturation = 0.2f;
                  // The patches' relief is lit from their own paint: deeper, the rims of
                  // its small hollows lit into light ticks that pitted the skin at 12 MP
                  // (2952 ppm of pixels far above their 5 x 5 median at 0.35, 62 at 0.12).
                  look.bristleDepth = 0.12f;
                  look.bristleStrength = 0.35f;
                  look.spill = 0.3f;
                  applyBrushLook (e, look);
                  e.impression.strokeAngleAdjust = 0.0f;
              },
              // The broad patches painted over the eyes and mouth: the face detector no
              // longer found the face at 12 MP.
              true, Ground::darkUmber, true, {}, {}, 0.85f, true },
            { "en-plein-air", "GardenVelmoriaEffect", "En Plein Air: quick outdoor oil sketch in loose strokes",
              [] (Layer& layer)
              {
                  BrushLook look;
                  look.brushStyle = 2;
                  look.mBrushSize = 0.55f;
                  look.detailBrushSize = 0.2f;
                  look.brushThickness = 0.9f;
                  look.mVariation = 0.45f;
                  look.canvasDepth = 0.15f;
                  look.saturation = 0.25f;
                  look.bristleDepth = 0.65f;
                  look.bristleStrength = 0.35f;
                  look.spill = 0.3f;
                  applyBrushLook (dynamic_cast<VelmoriaEffect&> (layer), look);
              },
              true, Ground::darkUmber, true },
            // The glaze relief alone over the photo left the photo with a faint sheen: it
            // glazes a soft painting of smooth, broad strokes instead.
            { "glaze", "VelmoriaEffect", "Glaze: thin translucent layers of paint with a soft relief",
              [] (Layer& layer)
              {
                  BrushLook look;
                  look.brushStyle = 0;
                  look.mBrushSize = 0.5f;
                  look.detailBrushSize = 0.15f;
                  look.brushThickness = 1.0f;
                  look.mVariation = 0.35f;
                  look.canvasDepth = 0.1f;
                  look.saturation = 0.15f;
                  look.bristleDepth = 0.2f;
                  look.bristleStrength = 0.2f;
                  look.spill = 0.5f;
                  applyBrushLook (dynamic_cast<VelmoriaEffect&> (layer), look);
              },
              true, Ground::fromPhoto, true, {}, makeGlaze, 1.0f },
            { "palette-knife", "PaletteKnifeEffect", "Palette Knife: flat sharp-edged knife strokes that follow the forms, with gloss and shadow",
              [] (Layer& layer)
              {
                  auto& e = dynamic_cast<PaletteKnifeEffect&> (layer);
                  chooseKnifeLook (e, 0.3f, 0.45f);
                  e.look.mBrushSize = 0.4f;   // a wider knife drags dark paint across small bright forms
              },
              // Small features (eyes, a mouth) drowned under the broad marks and their shadows:
              // faces get a pass of fine detail dabs. (A pass of fine detail strokes over the
              // whole painting gave them back too, but blurred every knife edge: the painting
              // read as a soft blur.)
              true, Ground::fromPhoto, true, {}, {}, 0.85f, true },
            { "flat-impasto", "FlatImpastoEffect", "Flat Impasto: broad flat-brush strokes of thick paint, twice as wide as tall",
              [] (Layer& layer)
              {
                  auto& e = dynamic_cast<FlatImpastoEffect&> (layer);
                  chooseKnifeLook (e, 0.35f, 0.3f);
                  e.look.mBrushSize = 0.3f;   // the doubled width otherwise drags dark marks across bright forms
              },
              // Small features (eyes, a mouth) drowned under the broad marks and their shadows:
              // a pass of fine detail strokes gives them back.
              true, Ground::fromPhoto, true, {}, makeMacchiaDetail },
            { "oil-fusion", "OilFusionEffect", "Oil Fusion: wet knife and flat strokes blended into each other along the flow",
              [] (Layer& layer)
              {
                  auto& e = dynamic_cast<OilFusionEffect&> (layer);
                  chooseKnifeLook (e, 0.4f, 0.45f);
                  e.look.mBrushSize = 0.35f;   // wider strokes carried bright paint out over dark ground
                  e.macchia.followContours = 0.325f;
                  e.oilFusion.blendAcross = 0.55f;
                  e.oilFusion.reliefFusion = 0.35f;
              },
              // The knife strokes laid flat blocks over the eyes and mouth (the face lost at
              // 512 and 3000 pixels): faces get a pass of fine detail dabs.
              true, Ground::fromPhoto, true, {}, {}, 0.85f, true },
            { "macchia-fusion", "MacchiaFusionEffect", "Macchia Fusion: wet multi-colour dabs and knife strokes blended along the flow",
              [] (Layer& layer)
              {
                  auto& e = dynamic_cast<MacchiaFusionEffect&> (layer);
                  chooseKnifeLook (e, 0.4f, 0.45f);
                  e.macchia.followContours = 0.325f;
                  // The wet paint pulled across neighbouring strokes broke the dabs into
                  // shards and light flecks (979 ppm of pixels far above their 5 x 5
                  // median at 12 MP, a face in pieces): the strokes melt along the flow
                  // alone (17 ppm).
                  e.oilFusion.blendAcross = 0.0f;
                  e.oilFusion.reliefFusion = 0.35f;
                  e.macchiaFusion.mixKnifeStrokes = 1;
              },
              true, Ground::fromPhoto, true },
            { "macchia", "Macchia", "Macchia: thick multi-colour oil dabs, wet into wet, with gloss and shadow",
              [] (Layer& layer) { chooseMacchiaLook (dynamic_cast<Macchia&> (layer), 0, 0.35f); },
              true, Ground::fromPhoto, true },
            { "pointillism", "PointillismD", "Pointillism: small round dots of pure colour side by side",
              [] (Layer& layer)
              {
                  auto& e = dynamic_cast<Macchia&> (layer);
                  // The largest of the dot brushes, in colours that vary from dot to dot: the
                  // first brush's dots, a few pixels across on a 451-pixel photo, made it a
                  // noisy photo rather than a picture of dots. (Varied by 0.3, dark dots
                  // over bright parts read as holes in the paint.)
                  chooseMacchiaLook (e, 3, 0.0f);
                  e.look.strokeColorShift = 0.15f;
                  e.look.mBrushSize = 1.0f;   // dots large enough to read one by one
              },
              true, Ground::fromPhoto, true },
            { "petal", "PetalStrokeEffect", "Petal: petal-shaped dabs of thick paint laid along the forms",
              [] (Layer& layer)
              {
                  auto& e = dynamic_cast<PetalStrokeEffect&> (layer);
                  chooseMacchiaLook (e, 0, 0.0f);
                  e.petal.strokeDirectionStyle = 0;
                  e.petal.direction = 1.5707964f;
              },
              // A petal of the background's grey-blue lay over an eye: faces get a pass of
              // fine detail dabs.
              true, Ground::fromPhoto, true, {}, {}, 0.85f, true },
            { "bokeh-impasto", "BokehImpastoEffect", "Bokeh Impasto: round glossy dabs of thick paint casting soft shadows",
              [] (Layer& layer)
              {
                  auto& e = dynamic_cast<BokehImpastoEffect&> (layer);
                  chooseMacchiaLook (e, 0, 0.0f);
                  e.look.mBrushSize = 0.25f;   // the round dabs are large: smaller ones keep the picture legible
                  e.macchia.paintGloss = 0.3f;
                  e.macchia.castShadowStrength = 0.5f;
              },
              // Small features (eyes, a mouth) drowned under the broad marks and their shadows:
              // a pass of fine detail strokes gives them back.
              true, Ground::fromPhoto, true, {}, makeMacchiaDetail },
            { "fine-detail", "Macchia", "Fine Detail: Macchia dabs finished with a pass of small detail strokes",
              [] (Layer& layer) { chooseMacchiaLook (dynamic_cast<Macchia&> (layer), 0, 0.0f); },
              true, Ground::fromPhoto, true, {}, makeMacchiaDetail },
            { "stylized", "Impressionism", "Stylized: the photo simplified to flat expressive colours, painted in broken strokes",
              [] (Layer& layer)
              {
                  chooseImpressionismLook (layer);
                  // The flat colours are the photo's own: the strokes lift them as
                  // Impressionism's do, and shift them less.
                  auto& e = dynamic_cast<Impressionism&> (layer);
                  e.look.strokeColorShift = 0.1f;
                  // Strokes that follow the photo's detail: broad ones left slivers of light
                  // paint at the flat regions' edges (397 ppm of pixels far above their 5 x 5
                  // median over the 512-pixel portrait's own, 30 now).
                  e.impressionism.paintDetail = 0.55f;
                  e.impressionism.extraPaintDetail = 0.45f;
              },
              // The flat regions painted over the eyes and mouth at 12 MP: faces get a pass
              // of fine detail dabs.
              true, Ground::darkUmber, true,
              [] (Layer& layer)
              {
                  // The stylized colours come in before the strokes sample the photo: each
                  // region flat in its own colour. (The expressive treatment saturated every
                  // colour fully and turned the whole picture orange-red; the chroma stretched
                  // three times still painted a face in the suit's orange, whites lavender and
                  // a grey cat orange, its mean colour 32 away from the photo's.)
                  auto stylized = std::make_unique<StylizedColorSubLayer>();
                  auto& s = stylized->settings;
                  s.simplificationEnabled = true;
                  s.colorCount = 24.0f;
                  s.colorMode = StylizedColorSettings::original;
                  layer.addSubLayer (stylized.release());
              },
              {}, 0.85f, true },
            { "pen-contours", "Impressionism", "Pen Contours: ink outlines traced from the photo over broken impressionist strokes",
              [] (Layer& layer)
              {
                  chooseImpressionismLook (layer);
                  // The ink follows the photo's outlines: broad strokes whose edges lay
                  // beside them left slivers of light paint between ink and dark paint
                  // (568 ppm of pixels far above their 5 x 5 median over the 512-pixel
                  // portrait's own; 91 with strokes that follow its detail).
                  auto& e = dynamic_cast<Impressionism&> (layer);
                  e.impressionism.paintDetail = 0.7f;
                  e.impressionism.extraPaintDetail = 0.6f;
              },
              // The strokes under the ink hid the eyes at 12 MP (the face detector found
              // no face): faces get a pass of fine detail dabs.
              true, Ground::darkUmber, true, {}, makePenContours, 0.85f, true },
            // Over a soft underpainting alone the outline strokes left the photo as it was
            // wherever it has no outline: they lie over a loose painting instead.
            { "oil-contours", "VelmoriaEffect", "Oil Contours: fine oil strokes along the photo's outlines over loose broad strokes",
              [] (Layer& layer)
              {
                  BrushLook look;
                  look.brushStyle = 1;
                  look.mBrushSize = 0.7f;
                  look.detailBrushSize = 0.15f;
                  look.brushThickness = 1.0f;
                  look.mVariation = 0.35f;
                  look.canvasDepth = 0.15f;
                  look.saturation = 0.2f;
                  look.bristleDepth = 0.6f;
                  look.bristleStrength = 0.35f;
                  look.spill = 0.3f;
                  applyBrushLook (dynamic_cast<VelmoriaEffect&> (layer), look);
              },
              true, Ground::fromPhoto, true, {}, makeOilContours },
        };
        addAgedStyles (styles);
        return styles;
    }

    //==============================================================================
    /** Aged paint: a fine network of dark age cracks over the Alla Prima painting,
        deepest in light paint. */
    void chooseAgedPaintLook (AgedPaint& aged)
    {
        aged.settings = AgedPaintSettings();
        auto& s = aged.settings;
        s.crackStyle = 0;
        s.spacing = 0.45f;
        s.branching = 0.5f;
        s.irregularity = 0.55f;
        s.alignment = 0.5f;
        s.paintSensitivity = 0.4f;
        s.depth = 0.6f;
        // A dark umber crack, not black: where cracks cross over light paint they
        // must not read as holes in it.
        s.shadowColorStrength = 0.35f;
        s.shadowColor = PackedArgb::fromArgb (255, 90, 70, 52);
        s.variation = 0.37f;
        s.direction = 1.5707963f;
        aged.opacity = 0.55f;
        aged.maskEdits = EffectMask (aged.maskEdits.bandRule);
    }

    /** Abrasion: the canvas relief pressed into the Alla Prima strokes, its raised
        tips rubbed off and the strokes worn through in patches to the soft
        underpainting beneath them. (A wear-through layer over the whole stack would
        wear through to nothing: white in a JPEG, transparent in a PNG, bright flecks
        over every dark part.) */
    void chooseReliefLook (AbrasionEffect& relief)
    {
        relief.settings = AbrasionSettings();
        auto& s = relief.settings;
        s.styleMode = 1;
        s.textureStyle = 4;      // linen: a fine weave that reads as canvas under the paint
        // At a quarter of the scale the weave lay over a small photo's painting as a
        // uniform grid of threads; a larger weave reads as canvas under worn paint.
        s.textureScale = 0.8f;
        // A low relief, shallow over most of the picture: at full depth everywhere the
        // weave lay over the whole painting like a texture overlay, hiding the strokes.
        s.textureDepth = 0.08f;
        s.threshold = 0.85f;
        s.wearDepth = 0.8f;
        s.textureVariation = 0.85f;
        s.wearSeed = 77;
        s.textureReliefSeed = 11;
        relief.opacity = 0.4f;
        relief.maskEdits = EffectMask (relief.maskEdits.bandRule);
        // The lit threads add the same light to every colour, however dark the paint
        // under them: at the light's default strength (0.7) the weave's tips came out
        // as bright flecks over 4.6-5.1 % of the dark parts; at 0.25 they stay below 0.03 %.
        if (auto* shading = relief.getShading(); shading != nullptr && ! shading->lights.empty() && shading->lights.front() != nullptr)
            shading->lights.front()->lightStrength = 0.25f;
    }

    void addAgedStyles (std::vector<ShippedStyle>& styles)
    {
        const auto allaPrima = styles.front();

        auto aged = allaPrima;
        aged.name = "aged-paint";
        aged.description = "Aged Paint: an old oil painting, its paint crazed with fine age cracks";
        aged.makeLayerAbove = []() -> std::unique_ptr<Layer>
        {
            auto layer = createLayerByClassName ("AgedPaint");
            auto* cracks = dynamic_cast<AgedPaint*> (layer.get());
            if (cracks == nullptr)
                return nullptr;
            chooseAgedPaintLook (*cracks);
            return layer;
        };
        styles.push_back (aged);

        auto worn = allaPrima;
        worn.name = "abrasion";
        worn.description = "Abrasion: an oil painting on canvas, its paint rubbed thin and worn through in patches";
        worn.underpainted = true;
        worn.addSubLayers = [] (Layer& layer)
        {
            auto relief = std::make_unique<TextureReliefSubLayer>();
            chooseReliefLook (*relief);
            layer.addSubLayer (relief.release());
        };
        styles.push_back (worn);
    }

    /** The owner of a stack being signed: its working image is the photo, so the
        stored places of its layers (the signature's among them) are those of the photo. */
    struct PhotoFrame : LayerCallback
    {
        SxRef<SxImageRgbaBytes> image;
        SxImageRgbaBytes* getWorkingImage() override   { return image.get(); }
        void repaintCanvas() override                  {}
        void pushUndoState() override                  {}
        void selectTool (LayerTool*) override          {}
    };

    /** The longest signature text taken, in characters. */
    constexpr int kMaxSignatureLength = 100;

    /** A signature as a painter signs: the text in the default font, right-aligned, in a
        warm white, at the lower right of the photo. */
    std::unique_ptr<Layer> makeSignature (PhotoFrame& frame, const juce::String& text)
    {
        auto layer = createLayerByClassName ("VelmoriaSignatureLayer");
        if (auto* signature = dynamic_cast<VelmoriaSignatureLayer*> (layer.get()))
        {
            signature->visitOwner (&frame);
            auto& s = signature->settings;
            s.sigStyle = SignatureSettings::typed;
            s.text = text;
            s.alignmentMode = 2;
            s.currentSelectedFont = 0;   // the default font: the same on every machine that has it
            s.textSpacingMode = 0;
            s.mBrushSize = 0.2f;
            s.brushThickness = 0.6f;
            s.overlayStrength = 0.5f;
            s.sigColor = PackedArgb::fromArgb (255, 245, 240, 228);
            s.sigColorStrength = 0.85f;
            s.seed = 7.0f;
            s.sizeVariation = 0.4f;
            placeSignatureLowerRight (s.edgePlacement, { (float) frame.image->width, (float) frame.image->height });
            signature->opacity = 1.0f;
        }
        return layer;
    }

    /** Signs the stack file with the text for the photo (see the usage above); the exit code. */
    int signStack (const juce::File& stackFile, const juce::File& photo, const char* rawText)
    {
        if (! juce::CharPointer_UTF8::isValidString (rawText, std::numeric_limits<int>::max()))
        {
            std::cerr << "paint: the signature is not UTF-8 text\n";
            return 2;
        }
        const juce::String text = juce::String (juce::CharPointer_UTF8 (rawText)).trim();
        if (text.isEmpty())
        {
            std::cerr << "paint: the signature is empty\n";
            return 2;
        }
        if (text.length() > kMaxSignatureLength)
        {
            std::cerr << "paint: the signature is longer than " << kMaxSignatureLength << " characters\n";
            return 2;
        }

        PhotoFrame frame;
        frame.image = sxAdopt (photo.existsAsFile() ? loadImageFile (photo) : nullptr);
        if (frame.image == nullptr || frame.image->width < 1 || frame.image->height < 1)
        {
            std::cerr << "paint: cannot read the photo '" << photo.getFullPathName() << "'\n";
            return 3;
        }

        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsBinary;
        juce::PropertiesFile file (stackFile, options);
        SxPropertySet stored = DefaultLayerStack::read (file);
        if (! stackFile.existsAsFile() || stored.getAllProperties().size() == 0)
        {
            std::cerr << "paint: cannot read the painting stack " << stackFile.getFullPathName() << "\n";
            return 5;
        }

        LayerManager stack;
        auto base = std::make_unique<StaticImageLayer>();
        base->image = frame.image.get();
        stack.addLayer (base.release());
        int status = 0;
        // A layer left out would be lost from the stack written back.
        if (stack.loadLayers (stored, &frame, nullptr, false) != 0)
        {
            std::cerr << "paint: cannot load every layer of the painting stack " << stackFile.getFullPathName() << "\n";
            status = 5;
        }
        else
        {
            bool signedAlready = false;
            for (Layer* layer : stack.getLayers())
                if (auto* signature = dynamic_cast<VelmoriaSignatureLayer*> (layer))
                {
                    signature->settings.text = text;
                    signedAlready = true;
                }
            if (! signedAlready)
            {
                auto signature = makeSignature (frame, text);
                if (signature == nullptr)
                {
                    std::cerr << "velmoria_shipped_stack: VelmoriaSignatureLayer is not built\n";
                    status = 5;
                }
                else
                    stack.addLayer (signature.release());
            }
            if (status == 0 && ! DefaultLayerStack::write (stack, file))
            {
                std::cerr << "paint: cannot write " << stackFile.getFullPathName() << "\n";
                status = 7;
            }
        }
        stack.clearLayers (true, true);
        return status;
    }

    /** Builds the style's stack and writes it into the folder; false (with a message) when it fails. */
    bool writeStack (const ShippedStyle& style, const juce::File& folder)
    {
        LayerManager stack;
        stack.addLayer (new StaticImageLayer());
        for (const char* className : { "CanvasEffectV2", style.className })
        {
            if (! style.onCanvas && juce::String (className) == "CanvasEffectV2")
                continue;
            std::unique_ptr<Layer> layer = createLayerByClassName (className);
            if (layer == nullptr)
            {
                std::cerr << "velmoria_shipped_stack: " << className << " is not built\n";
                stack.clearLayers (true, true);
                return false;
            }
            if (auto* canvas = dynamic_cast<CanvasEffectV2*> (layer.get()))
                chooseCanvasLook (*canvas, style.ground);
            else
            {
                style.chooseLook (*layer);
                if (style.addSubLayers)
                    style.addSubLayers (*layer);
            }
            if (style.underpainted && juce::String (className) != "CanvasEffectV2")
            {
                auto underpainting = makeUnderpainting (dynamic_cast<VelmoriaEffect&> (*layer).look.saturation, style.underpaintSoftness);
                if (underpainting == nullptr)
                {
                    std::cerr << "velmoria_shipped_stack: OriginalLayer is not built\n";
                    stack.clearLayers (true, true);
                    return false;
                }
                stack.addLayer (underpainting.release());
            }
            stack.addLayer (layer.release());
        }
        if (style.paintsFacesFinely)
        {
            auto faces = FaceDetailPass::create();
            if (faces == nullptr)
            {
                std::cerr << "velmoria_shipped_stack: the face pass of " << style.name << " is not built\n";
                stack.clearLayers (true, true);
                return false;
            }
            stack.addLayer (faces.release());
        }
        if (style.makeLayerAbove)
        {
            auto above = style.makeLayerAbove();
            if (above == nullptr)
            {
                std::cerr << "velmoria_shipped_stack: the layer above " << style.name << " is not built\n";
                stack.clearLayers (true, true);
                return false;
            }
            stack.addLayer (above.release());
        }

        folder.createDirectory();
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsBinary;
        juce::PropertiesFile file (folder.getChildFile (kStackFileName), options);
        const bool ok = DefaultLayerStack::write (stack, file);
        stack.clearLayers (true, true);
        if (! ok)
            std::cerr << "velmoria_shipped_stack: could not write " << file.getFile().getFullPathName() << "\n";
        return ok;
    }

    /** Writes every shipped stack and the list of styles into the folder; the exit code. */
    int writeShippedStacks (const juce::File& folder)
    {
        folder.createDirectory();
        const auto styles = shippedStyles();
        bool ok = true;
        juce::String list;
        for (const auto& style : styles)
        {
            ok = writeStack (style, folder.getChildFile (style.name)) && ok;
            list << style.name << "\t" << style.description << "\n";
        }
        // The first style is the default: its stack also lies at the folder's top.
        ok = ok && writeStack (styles.front(), folder);
        ok = ok && folder.getChildFile ("styles.txt").replaceWithText (list);
        if (! ok)
            return 1;
        std::cout << folder.getChildFile (kStackFileName).getFullPathName() << "\n";
        return 0;
    }
}

int main (int argc, char** argv)
{
    const bool signing = argc >= 2 && juce::String (argv[1]) == "--sign";
    if (signing ? argc != 5 : argc != 2)
    {
        std::cerr << "usage: velmoria_shipped_stack <folder> | velmoria_shipped_stack --sign <stack file> <photo> <text>\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    registerApplicationPrototypes();

    const juce::File cwd = juce::File::getCurrentWorkingDirectory();
    const auto path = [&cwd] (const char* arg) { return cwd.getChildFile (juce::String (juce::CharPointer_UTF8 (arg))); };
    const int status = signing ? signStack (path (argv[2]), path (argv[3]), argv[4]) : writeShippedStacks (path (argv[1]));

    shutdownFinishingLayers();
    clearLayerPrototypes();
    return status;
}
