#pragma once

#include "effects/impressionism/Impressionism.h"
#include "effects/macchia/MacchiaTraits.h"

#include <optional>

class SpriteSheetList;
class SpriteRendererMultiColorDualPassSurfaceNormalBrush;
class SxImageAlphaByte;
struct FineDetailLooks;

/** Which renderer a Macchia-family effect draws its dabs with. */
enum class MacchiaRendererKind
{
    wetOil,            ///< wet paint: dabs pick up the wet colour underneath
    wetOilChains,      ///< stroke chains: wet pick-up at wetness 0 and merged relief
    dualPassSurface    ///< thick paint lit through its normals, no pick-up
};

/** The thick-paint surface a Macchia-family renderer lights: the brush's normals, gloss,
    cast shadows and relief, set on the renderer whole once it is made. */
struct PaintSurface
{
    float softenNormals = 0.0f;                  ///< the brush's normal blur
    float dampenNormals = 0.0f;                  ///< the brush's normal flattening
    float depthFusion = 1.0f;                    ///< wet fusion of consecutive dabs
    float gloss = 0.0f;                          ///< specular strength
    float shininess = 10.0f;                     ///< specular exponent
    float castShadowStrength = 0.0f;             ///< strength of the cast shadows
    float shadowSoftness = 0.5f;                 ///< tonal width of the shadow edge
    float occlusion = 0.0f;                      ///< crevice darkening
    float reliefStepScale = 1.0f;                ///< the shadow march's scale (the dabs' size)
    float reliefDepth = 0.5f;                    ///< how tall the paint reads to the shadow march
    float heightCrown = 0.0f;                    ///< rounding of each dab's top

    /** Sets these values on the renderer. */
    void applyTo (SpriteRendererMultiColorDualPassSurfaceNormalBrush& renderer) const;
};

/** What a Macchia-family renderer is built from: the render's sheets, canvas and
    normals, and the thick-paint surface the dual-pass renderer lights (the other kinds
    read the sheets, canvas and normals only). Filled from the render's held looks. */
struct MacchiaRendererSettings
{
    const SpriteSheetList* sheets = nullptr;     ///< the brush sheets (not null)
    const SxImageAlphaByte* canvas = nullptr;    ///< the canvas texture behind the bristles; null for none
    float canvasScale = 1.0f;                    ///< the scale the canvas is drawn at
    SpriteSheet* fadeSheet = nullptr;            ///< the fade atlas; null for none
    SpriteSheet* normalSheet = nullptr;          ///< the brush's normal sheet (the renderer takes it); null for none
    PaintSurface surface;                        ///< the lit surface every kind draws with
};

/** A Macchia-family brush as its loader hands it over: the sheet picture with its atlas
    and factors, where it came from, and how the renderer treats its normals. */
struct MacchiaBrush
{
    StyleBrushSheet sheet;               ///< picture, atlas text, density, size and bristle factors
    juce::String group;                  ///< bundle group of the picture and its normal map
    juce::String name;                   ///< picture entry
    juce::String normalMapName;          ///< normal-map entry (name + "_n")
    float softenNormals = 0.0f;          ///< the renderer's normal blur
    float dampenNormals = 0.0f;          ///< the renderer's normal flattening
    std::optional<float> depthFusion;    ///< a new depth fusion for the effect, when the brush brings one
};

/** The thick-paint family's own look, with a new Macchia layer's values: wet pick-up,
    foundation density, gloss and cast shadow, and the stroke chains of the
    contour-following styles (only followContours and the two fusions are user values;
    the other seven stay at these values). */
struct MacchiaLook
{
    float wetness = 0.0f;                      ///< wet pick-up of new strokes (wet mode only)
    float randomizedFoundationDensity = 1.0f;  ///< foundation density multiplier, 1..3
    float paintGloss = 0.0f;                   ///< specular strength
    float castShadowStrength = 0.0f;           ///< strength of the cast shadows
    float castShadowSoftness = 0.5f;           ///< tonal width of the shadow edge
    float castShadowRelief = 0.5f;             ///< how tall the paint reads to the shadow march
    float castShadowAO = 0.5f;                 ///< crevice darkening (times the shadow strength)
    float castShadowCrown = 0.35f;             ///< rounding of each dab's top
    float followContours = 0.5f;               ///< strength of the flow-following chains
    float tuneChainLength = 0.5f;
    float tuneChainWidth = 0.5f;
    float tuneChainStretch = 0.5f;
    float tuneChainSpacing = 0.5f;
    float tuneChainFusion = 0.65f;             ///< "Wet Fusion"
    float tuneChainFlowGate = 0.0f;
    float tuneDepthFusion = 0.6f;              ///< "Depth Fusion"
    float tuneChainVariety = 1.0f;
    float tuneChainRelief = 1.0f;
};

/** "Macchia": thick multi-colour oil dabs drawn with a surface-normal brush, lit as a
    height field with gloss and cast shadow and, in wet mode, smeared into the wet paint
    underneath. It keeps Impressionism's generator; a traits row switches wet mode, contour
    chains, gloss and shadow, and one with a detail part makes it a fine-detail pass. Its
    look's keys come after Impressionism's (wetness in wet mode only, the chains only
    where the row follows contours). */
class Macchia : public Impressionism
{
public:
    /** Impressionism's construction, the family's brush and reset values, a random look. */
    Macchia();
    /** Frees the lit paint and the render objects with the shared context current. */
    ~Macchia() override;

    //==============================================================================
    // Layer

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<Macchia>(); }
    /** The class's traits row: Impressionism's with "Macchia", five brush styles, strokes
        up to 100, spill share 0.5 and depth 0.25 (wet mode; gloss and shadow offered). */
    static MacchiaTraits traitsRow();
    /** The row of a dry one-sheet style of the family whose dabs carry gloss and a cast
        shadow: the family's, without the detail runs and the spill, with the name, the
        relief's depth factor and the shininess. */
    static MacchiaTraits glossyDabTraitsRow (const char* displayName, float depthFactor, float shininess);
    /** Impressionism's reset (which randomizes), then the look's reset values (no gloss,
        shadow or wetness). */
    void resetToDefaults() override;
    /** The family's random look. */
    void randomize() override;
    /** Impressionism's keys, then the look's. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Impressionism's keys, then the look's (clamped; chains reset; wet invariant). */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The lit paint of the region over the layers below. */
    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override;
    /** Drops the lit paint with the other caches. */
    void freeCachedImages() override;

    //==============================================================================
    // Base hooks

    float updateStrokeSize (float x) const override;
    StyleBrushSheet loadStyleBrushSheet (const RenderRequest& request) const override;
    float getDefaultBrushScale() const override;
    void drawManualDabs (const RenderRequest& request) override;
    /** The fixed chain values, the family's page, then the follow-contours rows. */
    void createControls() override;
    /** The family's row visibility, then the chain sliders while the chains are on. */
    void enableDetailControls (bool immediately) override;
    /** Wetness (wet mode), then gloss and shadow (where shown). */
    void addExtraBristleControls (LayerTabPage& page) override;
    float getChainAmount() const override                     { return followsContours() ? macchiaLook().followContours : 0.0f; }
    StrokeChainParameters getStrokeChainParameters() const override;
    /** A fine-detail pass holds its look around the family's handling of the change. */
    void controlChanged (juce::Component* component) override;
    /** A fine-detail pass reloads its bound controls and shows the mask holder; others
        as the base. */
    void updateControls() override;
    /** Scatters up to 400 dabs of the brush over the brush's disc (erase: one eraser dab). */
    void paintSegment (LayerTool* tool, const StrokePoint& point, const StrokePoint& previous,
                       const SxBrush* toolBrush, bool shouldErase) override;

    //==============================================================================
    // The family's hooks

    /** The class's row with the thick-paint family's section. */
    const MacchiaTraits& traits() const noexcept              { return paintTraits; }
    /** Whether dabs pick up wet colour from the paint underneath (traits row). */
    bool isWetMode() const noexcept                           { return traits().wetMode; }
    /** Whether gloss and shadow are offered: the traits row's, else as isWetMode. */
    bool showsGlossAndShadow() const noexcept                 { return traits().glossAndShadow.value_or (isWetMode()); }
    /** The specular exponent: the traits row's, else 18 in wet mode and 10 outside it. */
    float getShininess() const noexcept                       { return traits().shininess.value_or (isWetMode() ? 18.0f : 10.0f); }
    /** Whether shadow softness is offered: the traits row's, else not in wet mode. */
    bool offersShadowTuning() const noexcept                  { return traits().shadowTuning.value_or (! isWetMode()); }
    /** Whether stroke chains follow the image's flow (traits row). */
    bool followsContours() const noexcept                     { return traits().followsContours; }
    /** Whether the fixed chain values get controls: false. */
    virtual bool offersChainTuning() const                    { return false; }
    /** The traits row's, else 1 - 0.2 clamp(mBrushSize, 0, 1). */
    float getBrushSizeScale() const;
    /** The traits row's, else 1 with a fill style and randomizedFoundationDensity without. */
    float getFoundationDensity() const;
    /** The brush's normal map from the bundle; null when missing. The caller owns one reference. */
    virtual SxImageRgbaBytes* loadNormalMapImage() const;
    /** The renderer this effect draws with for its current settings: wet oil (chains
        above 0.01) where the traits row says always; else wet oil in wet mode, chains
        where following contours above 0.01, the dual-pass surface otherwise. */
    MacchiaRendererKind rendererKind() const;
    /** A new renderer of rendererKind over the settings' sheets, canvas and normals (it
        takes the normal sheet); buildRenderer lays the surface on it. */
    virtual std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> createSpriteRenderer (const MacchiaRendererSettings& settings);
    /** The render's renderer: createSpriteRenderer's, with the settings' surface. */
    std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> buildRenderer (const MacchiaRendererSettings& settings);
    /** Brush styles 0..3 double width and height, style 4 multiplies them by 1.75. */
    virtual std::array<float, 6> scaleDabSizeForStyle (std::array<float, 6>& size) const;
    /** The brush of the current style with its factors and normal settings. */
    virtual MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const;
    /** Loads a table row: picture and atlas (no picture when the atlas is missing). */
    static MacchiaBrush loadBrushRow (const BrushStyleEntry& row);
    /** Whether the bristle canvas is reduced to the size it is drawn at before the dab
        pass samples it: true for every brush of the family. Sampled straight from the
        full-size texture, a weave several texels per pixel finer than its texture shows
        as a grid of dots inside the dabs. */
    virtual bool reducesBristleCanvas() const                 { return true; }

    //==============================================================================
    // Fine detail: where the traits row makes the effect a fine-detail pass, the family
    // holds its look (before every render and save, after every load, around every
    // control change), builds its short page and scales its brush.

    /** Whether the traits row makes this effect a fine-detail pass. */
    bool isFineDetail() const noexcept                        { return traits().fineDetail.has_value(); }
    /** The fine-detail row (the defaults for an effect that is none). */
    const FineDetailTraits& detailTraits() const noexcept;
    /** Whether the detail page offers the fill style. */
    bool showsFillStyle() const noexcept                      { return detailTraits().showsFillStyle; }
    /** Whether the detail page offers the bristle depth. */
    bool showsBristleDepth() const noexcept                   { return detailTraits().showsBristleDepth; }
    /** Whether the bristle strength and texture are the user's. */
    bool usesBristleControls() const noexcept                 { return detailTraits().usesBristleControls; }
    /** The largest bristle depth of the detail pass. */
    float getMaxBristleDepth() const noexcept                 { return detailTraits().maxBristleDepth; }
    /** The smallest detail size. */
    float getMinDetailSize() const noexcept                   { return detailTraits().minSize; }
    /** The largest detail size. */
    float getMaxDetailSize() const noexcept                   { return detailTraits().maxSize; }
    /** The factor on the brush's density. */
    float getDetailDensityScale() const noexcept              { return detailTraits().densityScale; }
    /** The factor on the brush's size (see FineDetailTraits::sizeScale). */
    float getDetailSizeScale() const noexcept;
    /** The detail size placed in its range, 0..1. */
    float getDetailSizeFraction() const noexcept;
    /** A fine-detail pass holds its detail size and bristle depth in their ranges and
        fixes the look values a detail pass never changes; nothing for other effects. */
    virtual void enforceDetailSettings();
    /** The live looks a fine-detail pass is held from (the oil-fusion part at its new
        layer's values here). */
    FineDetailLooks liveDetailLooks() const;

    //==============================================================================
    /** The foundation density the recipe engine asks for, kept in 1..3. */
    void setRecipeScale (float x) noexcept;
    /** Puts the seven chain values without controls back to their fixed values. */
    void resetChainTuning() noexcept;
    /** In wet mode: soft, full-relief shadows without occlusion or crown. */
    void applyWetShadowDefaults() noexcept;

    /** The family's look this thread paints with: the render's copy inside its render
        and composite, else the live one (as heldLook.look()). */
    const MacchiaLook& macchiaLook() const noexcept           { return heldLook.isHeld() ? renderMacchiaLook : macchia; }

    /** The shaded paint of the last getRenderedImage; null before the first. */
    SxImageRgbaBytes* getLitPaint() const noexcept            { return litPaint.get(); }
    /** The renderer of the last render; null before the first. */
    SpriteRenderer2ColorBrush* getSpriteRenderer() const noexcept { return spriteRenderer.get(); }

    /** The family's live look: what the controls, a load and a reset write. A render
        paints from the copy it takes of it as it starts (macchiaLook()), never from this. */
    MacchiaLook macchia;

    juce::String brushFolderName { "Velmoria_2_Brushes" };   ///< bundle group of the brush
    juce::String brushName { "MultiColor-1" };               ///< brush picture (atlas: + "_Atlas")
    juce::String normalMapName { "MultiColor-1_n" };         ///< normal-map picture
    float depthFusion = 1.0f;                                ///< the renderer's depth fusion

protected:
    /** Takes the class's row (a style's constructor, before anything reads it). */
    void useTraits (const MacchiaTraits& row)                 { Impressionism::useTraits (row); paintTraits = row; }
    /** Restores the three brush names to the family's brush. */
    void restoreBrushNames();
    /** Soft, full-relief shadows without occlusion or crown (softness = relief = 1, AO = crown = 0). */
    void setSoftFullReliefShadows() noexcept;
    /** The artistic finish of a random look: an entry of "Artistic_Overlay", mostly off. */
    void randomizeOverlay();
    /** A new detail look: detail size, bristle depth and opacity drawn, the look held,
        the bound controls reloaded (a fine-detail pass's construction, reset and random look). */
    void drawDetailLook();
    /** The fine-detail pass's own short "Adjust" page: fill style and mask holder (where
        offered), the leading rows, detail size, bristle rows (where offered) and the
        trailing rows. */
    void createDetailPage();
    /** Detail-page rows before the detail size (the page component): none. */
    virtual void addLeadingControls (juce::Component& page)   {}
    /** Detail-page rows after the panel's own rows (the page component): none. */
    virtual void addTrailingControls (juce::Component& page)  {}
    /** Scales a fine-detail pass's brush by its size and density factors (nothing otherwise). */
    void scaleDetailBrush (MacchiaBrush& brush) const noexcept;

    /** Copies the family's look beside the others; a fine-detail pass paints the copies
        as FineDetailPaint holds them, a wet one with soft full-relief shadows. */
    void holdFamilyLooks (PaintingLook& heldBase) override;
    /** The copy of the family's look the render paints from (holdFamilyLooks). */
    MacchiaLook& heldMacchiaLook() noexcept                   { return renderMacchiaLook; }

    /** Nothing: a brush-on step keeps the renderer as the last render set it. */
    void prepareStepRenderer (SpriteRenderer2ColorBrush&) override {}

    SxRef<SxImageRgbaBytes> litPaint;          ///< shaded strokes, output size

private:
    void keepFamilyInvariants() noexcept;

    MacchiaLook renderMacchiaLook;   ///< the copy the last render took of the family's look
    MacchiaTraits paintTraits;       ///< the class's row with the thick-paint family's section

    friend class MacchiaPainting;
    JUCE_DECLARE_NON_COPYABLE (Macchia)
};

/** The number of dabs one brush-on step of the family's manual brush lays for a brush
    diameter, a dab scale and a random value 0..1: about the brush disc over a third of
    the dab's area, at least 1 and never more than 400. */
int macchiaManualDabCount (float brushDiameter, float dabScale, float r);
