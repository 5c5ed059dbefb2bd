#pragma once

#include "effects/finedetail/OilDetailEffect.h"
#include "effects/oilcontours/OilContourGuide.h"

#include "core/system/SxSmartPtr.h"

#include <memory>

class FloatField;

/** Oil Contours' own look, with a new layer's values: the outline guide's detail and
    width, and the step that reshuffles the brush marks. */
struct OilContoursLook
{
    float contourDetail = 0.65f;   ///< 0..1, detail of the outline guide (its line-art detail)
    float contourWidth = 0.65f;    ///< 0..1, width of the outline guide
    int strokeVariationSeed = 0;   ///< added to the stroke layout's seed; stepped by Vary Brush Strokes
};

/** "Oil Contours": a fine oil-detail pass whose strokes follow an outline drawing of
    the photo. A pen-contour engine run as the effect's contour guide traces the photo
    into an outline mask; that mask is the effect mask, sets each dab's opacity, and
    its structure tensor gives the stroke directions. The user sets the outline's
    detail and width and can reshuffle the brush marks ("Vary Brush Strokes") without
    changing anything else. A fine-detail style of the Macchia family holding the
    knife's part and painted with Oil Fusion's part as the oil detail pass is, from its
    traits row and its look (keys after the oil-fusion keys); the outline guide is its
    strategy. */
class OilContoursEffect : public Macchia
{
public:
    /** The contour guide: the pen-contour engine tracing the request's photo itself
        (not the photo with BEFORE sub-layers applied). Defined with the pen-contour
        layer. */
    class TrattoMask;

    /** The oil-detail construction (its first detail look drawn from the oil detail
        row), then the look's values and the detail values. */
    OilContoursEffect();
    /** Frees the source image, the orientation field and the contour guide. */
    ~OilContoursEffect() override;

    //==============================================================================
    // Layer

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<OilContoursEffect>(); }
    /** The oil-detail row with "Oil Contours" and its detail row changed: sizes from
        0.02 (drawn over the whole range), brush size x 0.15 (1.18 - 0.08 t) (1 + 0.25 t),
        density x 1.2, no fill style or bristle depth rows, strokes held to where the
        outline allows (fill style 2, unclipped). */
    static KnifeTraits traitsRow();
    /** The oil-fusion reset, a new detail look, then the look's reset values. */
    void resetToDefaults() override;
    /** The oil-fusion random look, a new detail look and a random outline. */
    void randomize() override;
    /** The oil-fusion keys, then the look's with their layout version. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Reads the look's keys (also from a contour-only layout) and the oil-fusion keys. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The family's caches, then the contour guide, the orientation field and the source image. */
    void freeCachedImages() override;
    /** The photo drawn at the size of the image below, opaque; none without a photo. */
    SxImageRgbaBytes* selectSourceImage (const RenderRequest& request) override;
    /** Vary Brush Strokes; every other control goes to the detail pass. */
    void controlChanged (juce::Component* component) override;
    /** Wet pick-up dab by dab, then Macchia's manual dabs. */
    void drawManualDabs (const RenderRequest& request) override;
    /** The detail page. */
    void createControls() override;

    //==============================================================================
    // Family hooks

    /** followContours clamped to 0..0.5. */
    float getChainAmount() const override;
    /** One row: the knife sheet "PaletteKnife-1" (density 1, size 0.45, bristle 0.45). */
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    /** The combined normal map of the last brush load, handed over once; else Macchia's. */
    SxImageRgbaBytes* loadNormalMapImage() const override;
    /** The oil detail pass's record: shorter, thinner chains, no overlap or cross blend. */
    StrokeChainParameters getStrokeChainParameters() const override;
    /** The knife's combined brush with √1.25 of its density, scaled as a detail brush. */
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override;
    /** Always the wet-oil renderer, with the guide images when blending or melting. */
    std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> createSpriteRenderer (const MacchiaRendererSettings& settings) override;
    /** The family's detail hold, then the oil values the detail pass holds. */
    void enforceDetailSettings() override;

    //==============================================================================
    // Effect hooks

    /** The outline mask at the size of the image below (all 0 without an outline). */
    SxImageAlphaByte* buildMask (const RenderRequest& request) override;
    /** The direction along the outline, from the structure tensor of the mask. */
    const FloatField* getOrientationField (const SxImageAlphaByte* mask, const RenderRequest& request) override;
    /** The mask byte as a fraction: dabs fade with the outline's softness. */
    float maskOpacity (std::uint8_t maskByte) const override  { return (float) maskByte / 255.0f; }
    /** round(variation x 1000) plus the stroke variation. */
    int strokeSeed() const override;

    //==============================================================================
    // The detail page's rows

    /** The Contour Detail and Contour Width sliders, before Detail Size. */
    void addLeadingControls (juce::Component& page) override;
    /** The Vary Brush Strokes button, last. */
    void addTrailingControls (juce::Component& page) override;

    //==============================================================================
    /** Installs the maker of every effect's contour guide (start-up; an empty maker
        leaves new effects without a guide, so they draw nothing). */
    static void setContourGuideMaker (OilContourGuideMaker maker);

    /** The contour guide (null before the first mask build or without a maker). */
    OilContourGuide* getContourGuide() const noexcept        { return contourGuide.get(); }
    /** The photo at the target size of the last selectSourceImage. */
    SxImageRgbaBytes* getCachedSourceImage() const noexcept  { return sourceImage.get(); }

    /** The stored layout of the outline keys. */
    static constexpr int kRendererVersion = 3;
    /** The largest stroke variation. */
    static constexpr int kMaxStrokeVariation = 999999;

    /** The live outline look: what the controls, a load and a reset write. A render
        paints from the copy it takes of it as it starts (contoursLook()), never from this. */
    OilContoursLook contours;
    /** The look this thread paints with: the render's copy inside its render and
        composite, else the live one (as heldLook.look()). */
    const OilContoursLook& contoursLook() const noexcept      { return heldLook.isHeld() ? renderContoursLook : contours; }
    /** The live oil look: what a load and a reset write (the detail pass holds its
        values). A render paints from the copy it takes of it as it starts
        (oilFusionLook()), never from this. */
    OilFusionLook oilFusion;
    /** The oil look this thread paints with (as contoursLook()). */
    const OilFusionLook& oilFusionLook() const noexcept       { return heldLook.isHeld() ? renderOilFusionLook : oilFusion; }
    /** The class's row with the knife's section. */
    const KnifeTraits& traits() const noexcept                { return knife.traits(); }

protected:
    /** Copies the looks beside the family's, the oil look as the detail pass holds it. */
    void holdFamilyLooks (PaintingLook& heldBase) override;

private:
    PaletteKnifeStyle knife { traitsRow() };   ///< the knife's row, look rules and brush
    OilFusionLook renderOilFusionLook;         ///< the copy the last render took of the oil look
    OilContoursLook renderContoursLook;        ///< the copy the last render took of the look
    std::unique_ptr<OilContourGuide> contourGuide;
    std::unique_ptr<FloatField> orientationField;
    SxRef<SxImageRgbaBytes> sourceImage;

    JUCE_DECLARE_NON_COPYABLE (OilContoursEffect)
};
