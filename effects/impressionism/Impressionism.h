#pragma once

#include "effects/impressionism/ImpressionismTraits.h"
#include "effects/impressionism/StrokeChainParameters.h"

#include "layers/effect/VelmoriaEffect.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class FloatField;
class Sprite3Color;

/** The brush family's own look, with a new layer's values: the finer detail runs and
    the canvas texture behind the bristles. */
struct ImpressionismLook
{
    int bristleCanvasStyle = 0;       ///< canvas texture behind the bristles, 0..5 (others: none)
    float paintDetail = 0.5f;         ///< strength of the second, finer generator run
    float extraPaintDetail = 0.5f;    ///< density of the extra-detail pass and threshold of the detail lines
};

/** "Impressionism": short two-colour brush dabs laid over the photo along its edge
    directions, with a broad base pass, a finer paint-detail run, extra detail along
    the photo's dark lines, a canvas texture behind the bristles and a relief shade
    of its own depth strokes.

    It is the base of the whole brush family: the subclasses steer the shared generator
    and passes by their traits rows (spill, depth, detail runs, dab scale) and the hooks
    below where they behave differently (chains, orientation, seed, mask opacity, colour). */
class Impressionism : public VelmoriaEffect
{
public:
    /** The base construction, an empty shading, then the reset values and a random look. */
    Impressionism();
    /** Frees the render objects with the shared context current. */
    ~Impressionism() override;

    //==============================================================================
    // Layer

    /** A new default Impressionism. */
    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<Impressionism>(); }
    /** The class's traits row: "Impressionism", no focus-ellipse tool, the stroke copy
        always shaded (the base's values otherwise). */
    static ImpressionismTraits traitsRow();
    /** The reset values of the family, then randomize (focus ellipses stay). */
    void resetToDefaults() override;
    /** A random look from the framework's generator. */
    void randomize() override;
    /** A control named "none" reloads the controls, records undo and asks for a render;
        any other goes to the base dispatcher. */
    void controlChanged (juce::Component* component) override;
    /** The family's "Adjust" page: fill style, mask holder, stroke, detail, variation,
        brush style, colour and bristle rows, the subclasses' extra bristle rows and
        the bristle texture style. */
    void createControls() override;
    /** Shows the rows the settings call for and lays the page out. */
    void enableDetailControls (bool immediately) override;
    /** The base keys, then "paintDetail", "extraPaintDetail" and "bristleCanvasStyle". */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The family's keys, then the base keys. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The base's source change, then freeCachedImages. */
    void sourceChanged (SxImageRgbaBytes* image, bool flag) override;
    /** The base's caches, the stroke image, the manual brush and the detail-line
        mask's working images. */
    void freeCachedImages() override;

    //==============================================================================
    // Base hooks

    /** The dab scale record. */
    std::array<float, 6> getStrokeColorScale() const override { return getDabScale(); }
    /** (1.25 - 0.25 b) (18 b + 10) x, b = mBrushSize. */
    float updateStrokeSize (float x) const override;
    /** The base's size mix, then the detail values drawn toward a fine look. */
    void mixDetailParameters (float fallbackWeight, float targetSize, float weight) override;
    /** The chosen style's sheet ("Brushes_02_Small" for previews), with the size factor x 1.2. */
    StyleBrushSheet loadStyleBrushSheet (const RenderRequest& request) const override;
    /** The family's eight brush styles. */
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    /** Sixteen 250 x 250 fade cells from "Brush_Fades" with the green of "Brush_Fades_3";
        null when either group is empty. */
    std::unique_ptr<SpriteSheet> loadFadeTextures() const override;
    /** Brush-on scatters main-sheet dabs over the brush's disc (at most 1024 a step);
        brush-off lays one default-brush dab of the manual brush size. */
    void paintSegment (LayerTool* tool, const StrokePoint& point, const StrokePoint& previous,
                       const SxBrush* toolBrush, bool shouldErase) override;
    /** The main generator: one dab per grid cell, or stroke chains when getChainAmount > 0.01. */
    void generateStrokes (SpriteList& list, const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet,
                          float sizeFactor, float densityFactor, float bristleFactor,
                          const RenderRequest& request) override;

    //==============================================================================
    // The family's hooks

    /** The class's row with the brush family's section. */
    const ImpressionismTraits& traits() const noexcept        { return brushTraits; }
    /** Whether the paint-detail and extra-detail runs are made (traits row). */
    bool usesPaintDetailPasses() const noexcept               { return traits().paintDetailPasses; }
    /** Rows right after the bristle sliders of the page: none. */
    virtual void addExtraBristleControls (LayerTabPage& page) {}
    /** The relief brush sheet; null when its picture or atlas is missing. */
    virtual StyleBrushSheet loadDepthBrushSheet (const RenderRequest& request) const;
    /** The mask the generator lays dabs through (the caller owns it). */
    virtual SxImageAlphaByte* buildStrokeMask (const RenderRequest& request) { return buildMask (request); }
    /** An orientation field of the subclass's own; null: the process-wide angle field. */
    virtual const FloatField* getOrientationField (const SxImageAlphaByte* mask, const RenderRequest& request) { return nullptr; }
    /** A dab's opacity for its mask byte: 1 for 200 and more, else 0. */
    virtual float maskOpacity (std::uint8_t maskByte) const   { return maskByte >= 200 ? 1.0f : 0.0f; }
    /** The generator's seed: (int) roundf (mVariation x 1000). */
    virtual int strokeSeed() const;
    /** A coarse under-layer of large dabs laid in the canvas frame. */
    virtual void paintBasePass (SpriteList& list, const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet,
                                float sizeFactor, float densityFactor, float bristleFactor, const RenderRequest& request);
    /** Small dabs along the traced detail lines. */
    virtual void paintExtraDetailPass (SpriteList& list, const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet,
                                       float sizeFactor, float densityFactor, float bristleFactor, const RenderRequest& request);
    /** The translucent strokes the relief is drawn from. */
    virtual void paintDepthStrokePass (SpriteList& list, const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet,
                                       float sizeFactor, float densityFactor, float bristleFactor, const RenderRequest& request);
    /** One change of a dab colour: its hue moved by hue, and its saturation (kind
        saturation) or lightness (kind lightness) by amount (PackedArgb's jitters). */
    struct ColourJitterStep
    {
        enum class Kind : std::uint8_t { none, saturation, lightness };
        Kind kind = Kind::none;
        float hue = 0.0f, amount = 0.0f;
    };
    /** The changes of one dab colour, made in turn. */
    using StrokeColourJitter = std::array<ColourJitterStep, 2>;
    /** The changes jitterStrokeColor makes to a dab colour at chain flag and place t
        along the stroke list, with the shared draws they take, in the same order. The
        default turns hue and saturation by strokeColorShift (two shared draws). */
    virtual StrokeColourJitter drawStrokeColourJitter (int flag, float t) const;
    /** Makes the changes to the colour (no shared draw: any thread). */
    static void applyStrokeColourJitter (std::uint32_t& colour, const StrokeColourJitter& jitter) noexcept;
    /** drawStrokeColourJitter's changes made to the colour. */
    void jitterStrokeColor (std::uint32_t& colour, int flag, float t) const
    {
        applyStrokeColourJitter (colour, drawStrokeColourJitter (flag, t));
    }
    /** Width and height factors of every dab, then four further values: the traits row's. */
    virtual std::array<float, 6> getDabScale() const          { return traits().dabScale; }
    /** The share of the renderer's spill (traits row; 0 keeps spill at 0). */
    float getSpillFactor() const noexcept                     { return traits().spillFactor; }
    /** How far dabs grow into stroke chains: 0 (one dab per cell). */
    virtual float getChainAmount() const                      { return 0.0f; }
    /** The shape of the stroke chains. */
    virtual StrokeChainParameters getStrokeChainParameters() const { return {}; }
    /** Traces detailLineMask from the photo's dark lines at the output size; the mask
        of the render before is kept when photo, sizes and threshold are the same, and
        one another effect traced from the same is taken (SharedDetailLineMask). */
    virtual void buildDetailLineMask (const RenderRequest& request);
    /** The relief's depth factor (traits row). */
    float getDepthFactor() const noexcept                     { return traits().depthFactor; }
    /** Rebuilds the colour source: source image, colour enhance, the photo's alpha,
        fitted to the brush reference bounds outside previews. */
    virtual void prepareStrokeCanvas (const RenderRequest& request);

    //==============================================================================
    // Recipe helpers

    /** Both detail values drawn in lo .. hi (clamped to 0..1; hi below lo gives lo). */
    void randomizePaintDetail (float lo, float hi);

    //==============================================================================
    /** The traced detail lines of the last render; null before the first. */
    SxImageAlphaByte* getDetailLineMask() const noexcept      { return detailLineMask.get(); }
    /** The relief shade of the last render; null before the first. */
    SxImageAlphaByte* getDepthShade() const noexcept          { return depthShade.get(); }
    /** The colour source of the last render; null before the first. */
    SxImageRgbaBytes* getColorSource() const noexcept         { return colorSource.get(); }
    /** How many detail-line masks were traced (one kept from the render before, or
        taken from another effect, does not count). */
    int getDetailLineMasksTraced() const noexcept              { return lineMasksTraced; }
    /** How many times the relief brush sheet was loaded (it is kept between renders). */
    int getDepthSheetLoadCount() const noexcept;

    /** The family's live look: what the controls, a load and a reset write. A render
        paints from the copy it takes of it as it starts (impressionismLook()), never from this. */
    ImpressionismLook impressionism;

    /** The family's look this thread paints with: the render's copy inside its render
        and composite, else the live one (as heldLook.look()). */
    const ImpressionismLook& impressionismLook() const noexcept { return heldLook.isHeld() ? renderImpressionismLook : impressionism; }

protected:
    /** Takes the class's row (a style's constructor, before anything reads it). */
    void useTraits (const ImpressionismTraits& row)           { VelmoriaEffect::useTraits (row); brushTraits = row; }

    /** Which of the three single-dab passes a grid run lays out. */
    enum class GridPass { main, base, extraDetail, depth };

    /** One grid run's fixed values and its cells (ImpressionismStrokes.cpp). */
    struct DabGridRun;
    /** The shared grid walk of the main generator's single-dab mode and the passes. */
    void layDabGrid (GridPass pass, SpriteList& list, const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet,
                     float sizeFactor, float densityFactor, float bristleFactor, const RenderRequest& request);
    /** The canvas texture behind the bristles for bristleCanvasStyle (the caller's); null for none. */
    SxImageAlphaByte* loadBristleCanvas() const;
    /** The scale the canvas texture behind the bristles is drawn at for a render at the
        given scale: the render's own up to the brush reference size (the working image),
        held there beyond it, so a painting larger than the working image shows the weave
        as fine as the window does instead of magnified into a grid of dots. */
    static float bristleCanvasScale (float renderScale);

    SxRef<SxImageAlphaByte> detailLineMask;   ///< traced detail lines, output size
    SxRef<SxImageAlphaByte> depthShade;       ///< shaded relief of the depth strokes

    /** Copies the family's look beside the base's; a style without spill paints none. */
    void holdFamilyLooks (PaintingLook& heldBase) override;
    ImpressionismLook renderImpressionismLook;   ///< the copy the last render took of the family's look

    /** A brush-on step draws with the family's depth and its share of the spill. */
    void prepareStepRenderer (SpriteRenderer2ColorBrush& renderer) override;
    /** The relief shade of the depth strokes (when it has the output's size). */
    void addStrokeShades (SxImageRgbaBytes& image, const PixelRect& region) override;

private:
    ImpressionismTraits brushTraits;            ///< the class's row with the brush family's section
    void keepSpillInRange() noexcept          { if (getSpillFactor() == 0.0f) look.spill = 0.0f; }
    // The detail-line mask's working images at the fitted photo size, kept between
    // renders: made once, not three large buffers made and dropped on every render.
    SxRef<SxImageRgbaBytes> detailPhoto;       ///< the photo fitted into 1500 x 1500
    SxRef<SxImageRgbaBytes> detailFlatPhoto;   ///< that photo flattened onto white
    SxRef<SxImageAlphaByte> detailTone;        ///< its sketch tone, which the lines are traced from
    const SxImageAlphaByte* keptLineMask = nullptr; ///< the detail-line mask last traced (to be kept)
    std::uint64_t keptLineMaskKey = 0;              ///< the fingerprint of what it was traced from
    int lineMasksTraced = 0;

    friend class ImpressionismPainting;
    JUCE_DECLARE_NON_COPYABLE (Impressionism)
};

/** The three colours of a dab: colour 1 at (x, y - len) and colour 2 at (x, y + len),
    both turned by theta about (x, y), colour 3 at (x, y); each point is multiplied by
    (rx, ry), clamped to the image and read without filtering. */
std::array<std::uint32_t, 3> sampleDabColors (const SxImageRgbaBytes& image, float x, float y, float len, float theta,
                                              float rx, float ry) noexcept;

/** Shuffles whole stroke chains (ranges of start index and count) with the shared
    generator; the first `first` dabs keep their places and every chain keeps its order. */
void shuffleStrokeChains (SpriteList& list, const std::vector<std::pair<int, int>>& ranges, int first);
