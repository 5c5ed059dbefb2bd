#pragma once

#include "optional/imaging/formflow/FormFlowField.h"

#include "effects/paletteknife/PaletteKnifeStyle.h"

#include <cstdint>
#include <memory>
#include <optional>

class Sprite3Color;

/** Form Flow's own look, with a new layer's values: how far dabs turn toward the form
    of the picture (and how much wet paint they pick up), how the settle passes move
    colour and relief after painting, and what holds both back at the photo's edges. */
struct FormFlowLook
{
    float formFollow = 0.65f;       ///< 0..1, turn toward the form; also the wet pickup
    float formBleed = 0.65f;        ///< 0..1, colour settling
    float formRelief = 0.5f;        ///< 0..1, normal and relief settling
    float formReach = 0.4f;         ///< 0..1, how far a settle pass reaches
    float formProtection = 0.85f;   ///< 0..1, resistance across source edges
    float formTolerance = 0.45f;    ///< 0..1, source-colour compatibility window
    float formPasses = 4.0f;        ///< a whole number 1..8, settle passes
};

/** "Form Flow": knife-family dabs laid on a jittered grid that start from the photo's
    stroke direction and turn toward the local form of the stroke canvas (a FormFlowField
    rebuilt at every render), drawn by a FormFlowRenderer that lets each dab pick up
    compatible wet paint and settles colour, normals and relief along reliable form
    directions afterwards. The palette knife's pipeline paints it from its traits row,
    its look (keys after the knife's) and its own grid generator and renderer. */
class FormFlowEffect : public Macchia
{
public:
    /** The knife's construction, then the look's values and gloss 0.4. */
    FormFlowEffect();
    /** The knife's row with "Form Flow": its plain first sheet, no chains, shininess 14,
        spill passed on whole. */
    static KnifeTraits traitsRow();

    // Layer: the knife's, then the look's reset values, random look, rows and keys.
    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<FormFlowEffect>(); }
    void resetToDefaults() override;
    void randomize() override;
    void createControls() override;
    void enableDetailControls (bool immediately) override;
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Always the whole picture: the field and the settle passes see all of it. */
    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override;

    /** The look's values alone back to a new layer's. */
    void setFormDefaults() noexcept;

    //==============================================================================
    // Family hooks

    /** The knife's colour source, then the form field built from it. */
    void prepareStrokeCanvas (const RenderRequest& request) override;
    /** One dab per cell of a jittered grid, turned toward the form (see the .cpp). */
    void generateStrokes (SpriteList& list, const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet,
                          float sizeFactor, float densityFactor, float bristleFactor,
                          const RenderRequest& request) override;
    /** Covers the pinholes the grid's dabs left, then the manual dabs (see the .cpp). */
    void drawManualDabs (const RenderRequest& request) override;
    /** No stroke chains. */
    float getChainAmount() const override                     { return 0.0f; }
    /** The knife's single sheet, its size by sqrt (1.25). */
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override;
    /** A FormFlowRenderer with the form analysis, the settle settings and the wetness. */
    std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> createSpriteRenderer (const MacchiaRendererSettings& settings) override;

    /** The form analysis of the last render's stroke canvas (empty before the first). */
    const FormFlowField& getFormField() const noexcept        { return formField; }
    /** The settle pass count as the renderer gets it: formPasses rounded into 1..8. */
    int settlePassCount() const noexcept;
    /** One row: the knife sheet "PaletteKnife-1" (density 1, size 0.45, bristle 0.45). */
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    /** The combined normal map of the last brush load, handed over once; else Macchia's. */
    SxImageRgbaBytes* loadNormalMapImage() const override;
    /** The class's row with the knife's section. */
    const KnifeTraits& traits() const noexcept                { return knife.traits(); }

    /** The live form look: what the controls, a load and a reset write. A render paints
        from the copy it takes of it as it starts (formFlowLook()), never from this. */
    FormFlowLook formFlow;
    /** The form look this thread paints with: the render's copy inside its render and
        composite, else the live one (as heldLook.look()). */
    const FormFlowLook& formFlowLook() const noexcept         { return heldLook.isHeld() ? renderFormFlowLook : formFlow; }

protected:
    /** Copies the form look beside the family's. */
    void holdFamilyLooks (PaintingLook& heldBase) override;

private:
    struct DabLayout;
    /** The size factor and canvas strength of a render's first grid, kept for covering
        its bare places. */
    struct CoverGrid { float sizeFactor, canvasStrength; };

    /** The layout of the dabs of this render; false when there is nothing to lay out. */
    bool layOutDabs (const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet, float sizeFactor,
                     const RenderRequest& request, DabLayout& layout) const;
    /** One dab centred at (U, V) of the layout, of size S, from the nine draws; null when
        its frame gives it no extent. */
    std::unique_ptr<Sprite3Color> makeDab (const DabLayout& layout, const SxImageRgbaBytes& colourSource,
                                           const SpriteSheet& sheet, float U, float V, float S, const float* draws,
                                           float canvasStrength) const;
    /** The seed of the grid's draws, from the variation. */
    std::uint32_t variationSeed() const noexcept;
    /** Lays a dab of the grid's kind over each small bare place of the stroke image (a
        pinhole) and draws them, in up to three rounds. */
    void coverBarePlaces (const RenderRequest& request);

    FormFlowField formField;
    std::optional<CoverGrid> coverGrid;

    PaletteKnifeStyle knife { traitsRow() };   ///< the knife's row, look rules and brush
    FormFlowLook renderFormFlowLook;           ///< the copy the last render took of the form look
    JUCE_DECLARE_NON_COPYABLE (FormFlowEffect)
};
