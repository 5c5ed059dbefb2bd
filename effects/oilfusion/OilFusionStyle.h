#pragma once

#include "effects/paletteknife/PaletteKnifeStyle.h"
#include "layers/effect/pipeline/EffectLight.h"

class LayerTabPage;
class Macchia;
class SpriteRenderer2ColorBrush;

/** Oil Fusion's own look, with a new layer's values: how far wet paint is pulled
    across neighbouring strokes and how strongly the relief ridges between them melt. */
struct OilFusionLook
{
    float blendAcross = 0.55f;    ///< wet paint pulled across neighbouring strokes (the renderer gets 0.3 x this)
    float reliefFusion = 0.35f;   ///< melt strength of the renderer's field pass
};

/** Oil Fusion's part of an oil style of the thick-paint family (Oil Fusion, Macchia
    Fusion, Oil Detail and Oil Contours each hold the knife's part and use this one
    instead of deriving from Oil Fusion): its look's keys and values, the chains it
    thins, the density its brush gains, the values a fine-detail pass holds, and the
    guided wet-oil renderer that pulls wet paint across neighbouring strokes and melts
    the relief ridges between them. The renderer is guided by three images built from
    the photo: its flow, a stripe image of noise smeared along the flow, and a gating
    image of the structure coherence and edge strength. */
class OilFusionStyle
{
public:
    //==============================================================================
    // The look

    /** The look's reset values. */
    static void resetLook (OilFusionLook& look);
    /** The look's keys, written after the knife's (with six retired keys, always 0). */
    static void saveLook (const OilFusionLook& look, SxPropertySet& set);
    /** The look's keys; missing ones load a new layer's values. */
    static void loadLook (OilFusionLook& look, const SxPropertySet& set);

    /** A new layer's values (after the knife's): the look's reset values, the chain
        values reset, followContours in the knife's range. */
    static void applyNewLayerValues (Macchia& effect, OilFusionLook& look);
    /** After the knife's reset: a new layer's values, chains 0.325 and gloss 0.4. */
    static void applyResetValues (Macchia& effect, OilFusionLook& look);
    /** After the knife's random look: blend, fusion and chain strength drawn. */
    static void applyRandomValues (Macchia& effect, OilFusionLook& look);
    /** Before the knife's save: followContours in range, the chain values reset. */
    static void prepareSave (Macchia& effect) noexcept;
    /** After the knife's load: the chain values reset, followContours in range. */
    static void applyLoadedValues (Macchia& effect) noexcept;

    /** The look a fine-detail pass of the effect paints: FineDetailPaint's oil part over
        the effect's live looks with this oil look (no settings are written). */
    static OilFusionLook detailLook (const Macchia& effect, const OilFusionLook& look);

    //==============================================================================
    // Chains, brush and renderer

    /** The family's chain record with the thinning relief set to the chain amount. */
    static StrokeChainParameters thinChains (StrokeChainParameters p, float chainAmount) noexcept;
    /** The factor on the knife brush's density: √1.25. */
    static constexpr float brushDensityScale = 1.118034f;

    /** What the guided renderer is built from besides the render's settings. */
    struct RendererInputs
    {
        OilFusionLook look;                       ///< the render's copy of the look
        SxImageRgbaBytes* colours = nullptr;      ///< the colour source (its flow guides the blend)
        float spill = 0.0f;                       ///< spill times the row's spill factor
        float depth = 0.0f;                       ///< bristle depth times the row's depth factor
        EffectLight light;                        ///< the painting's light
        const KnifeTraits* row = nullptr;         ///< the effect's row (the pattern boosts)
        float chainAmount = 0.0f;                 ///< the effect's chain amount
        float chainFusion = 0.0f;                 ///< the chain record's depth fusion (relief fusion of the chains)
    };
    /** Always the wet-oil renderer, with the guide images when blending or melting. */
    static std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> createRenderer (const MacchiaRendererSettings& settings,
                                                                                             const RendererInputs& inputs);
    /** Manual dabs pick up wet paint dab by dab. */
    static void prepareManualDabs (SpriteRenderer2ColorBrush* renderer);

    //==============================================================================
    /** The "Stroke Mix" segment (where the effect offers one) and the fusion sliders on
        the knife's page, laid out. */
    static void addControls (LayerTabPage& page, Layer& owner, OilFusionLook& look, int* strokeMix);
    /** The controls of an effect painting with this look: the knife's chain held in its
        range, Macchia's pages, then the fusion controls on the first page. */
    static void createControls (Macchia& effect, OilFusionLook& look, int* strokeMix);
};
