#pragma once

#include "layers/SubLayer.h"
#include "layers/effect/EffectBrushPreview.h"
#include "layers/effect/EffectComposite.h"
#include "layers/effect/EffectEllipseEdits.h"
#include "layers/effect/EffectHeldLook.h"
#include "layers/effect/EffectManualEdits.h"
#include "layers/effect/EffectLightEdits.h"
#include "layers/effect/EffectSelectiveMaskDelegate.h"
#include "layers/effect/EffectToolStrip.h"
#include "layers/effect/ManualMaskStroke.h"
#include "layers/effect/PaintingControlRows.h"
#include "layers/effect/PaintingLook.h"
#include "layers/effect/PaintingEffectTraits.h"
#include "layers/effect/PaintingRenderStrategy.h"
#include "layers/effect/SxBrushToolCallback.h"
#include "layers/effect/kit/BrushStyleTable.h"
#include "layers/effect/pipeline/EffectLight.h"
#include "layers/effect/pipeline/StrokeDirection.h"
#include "layers/mask/MaskBrushValues.h"

#include "core/geometry/SxEllipse.h"
#include "core/system/SxSmartPtr.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class Sprite;
class SpriteList;
class SpriteSheet;
class SpriteRenderer2ColorBrush;
class SxBrush;
class SxShading;
struct PaintingRenderStages;

/** The manual-brush values every painting effect of the process shares: written by
    the tool strip and by every effect's load, saved with every effect. The shared
    mask-brush values (size, brush-on and brush-off opacity, remembered brush tool)
    plus the painting effects' own two. */
struct ManualBrushSettings : MaskBrushValues
{
    float multiBrushSize = 45.0f;          ///< size of the scattered multi-brush dabs
    bool ellipseToolWasSelected = false;   ///< remembered tool selection of the tool strip
};

/** The process-wide manual-brush values (message thread). */
ManualBrushSettings& sharedManualBrush();

/** The live mask the mask-mode tools paint into during a stroke (one tool is active
    at a time; message thread, read by the live composite). */
SxRef<SxImageAlphaByte>& liveBrushMask();

/** The painting-effect base: it turns the photo into a jittered grid of brush dabs
    that follow the photo's stroke directions, draws them on the GPU with the chosen
    brush style, adds a relief pass, the manual dab lists and the canvas shading, and
    composites the result over the layers below. Each painting style is a class of its
    own over it (the "Alla Prima" style is AllaPrimaEffect).

    The look is a value the effect holds (`look`, a PaintingLook: construction values
    there, reset values and random looks below); its one key table serves save, load
    and reset. A render paints from a copy of it taken whole under the render lock as
    the render starts, as the family looks are (holdFamilyLooks), and hands that copy's
    values to the stages and its own hooks (heldLook).

    What a style is (names, offered tools, sizes, factors) is its traits row, handed
    over by its constructor (a family adds its own section beside it); styles override
    the virtual hooks only where they behave differently (brush style table, stroke
    generation, relief pass) and reuse the rest.

    render is the one skeleton of every painting effect: inputs, stroke layout, dab
    pass, manual dabs, finish. A family brings its part as a PaintingRenderStrategy
    (GridPaintingRender here; ImpressionismPainting, MacchiaPainting and GlazePainting
    beside their families), handed over by its constructor. The stages are parts of
    layers/effect/pipeline that hold no style: ColourSourceStage, GridStrokeLayout,
    DabPass, FadeSheetCache, CanvasShadeStage, DepthReliefPass, ManualDabPass and
    StrokeComposite.
    Everything except render, getRenderedImage and the composite part runs on the
    message thread. */
class VelmoriaEffect : public SubLayer
{
public:
    /** Frees the GPU objects with the shared context current, then everything else. */
    ~VelmoriaEffect() override;

    //==============================================================================
    // Layer

    /** The reset values (ellipses emptied, no recipe blend), then randomize. */
    void resetToDefaults() override;
    /** A random look from the framework's generator (never seeded here). */
    void randomize() override;
    /** 1. */
    int getControlPanelStyle() const override                { return 1; }
    /** The traits row's display name. */
    juce::String getDisplayName() const override             { return effectTraits.displayName; }
    /** The traits row's type key (its display name when it has none). */
    juce::String getTypeKey() const override                 { return effectTraits.typeKey != nullptr ? effectTraits.typeKey : effectTraits.displayName; }
    /** As the traits row says. */
    bool acceptsBeforeSubLayers() const override             { return effectTraits.acceptsBeforeSubLayers; }
    /** As the traits row says. */
    bool acceptsAfterSubLayers() const override              { return effectTraits.acceptsAfterSubLayers; }
    /** The one dispatcher of the effect's controls, by component ID. */
    void controlChanged (juce::Component* component) override;
    /** A picture list of the panel chose an entry: the brush style or the finish
        texture; then an undo snapshot and a render. */
    void imageListItemSelected (juce::Component* list, int index) override;
    /** The "Adjust" page: fill style, mask holder, stroke, brush-style, canvas,
        colour, bristle and (with the overlay texture) artistic-finish rows. */
    void createControls() override;
    /** Reloads every control, then shows and hides the rows for the settings. */
    void updateControls() override;
    /** Makes the canvas tools through the installed tool factory (brush on and off,
        light, and the focus-ellipse tool where the effect has one), selects the
        remembered one and returns the panel. */
    juce::Component* createToolStrip() override;
    /** Remembers the selected tool, forgets the tools, ends the live stroke, then
        the base teardown. */
    void destroyControls() override;
    /** B, E and D select the brush-on, brush-off and ellipse tools (never used up);
        "[" and "]" step the manual brush size down and up by a twentieth of the
        size slider's maximum (used up unless the size is at its limit). */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Writes the effect's keys. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Reads the effect's keys, rescaling stored edits to the owner's working image. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Maps the edits by b / a. */
    void rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;
    /** Maps the edits by a / b. */
    void rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;

    /** Drops the caches, the mask strokes and the focus ellipses. */
    void sourceChanged (SxImageRgbaBytes* image, bool flag) override;
    /** Drops the stroke image and the manual brush with the layer caches. */
    void freeCachedImages() override;
    /** The one render of every painting effect, under the render lock from the look held
        as it starts: the family's strategy prepares the inputs, lays out the strokes and
        paints the dabs, the manual dabs go over them, and the strategy finishes. */
    void render (const RenderRequest& request) override;
    /** The composite stage: the painted strokes with their shades over the layers below
        for the request's region, then the recipe blend and the mask post pass. */
    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override;

    //==============================================================================
    // The effect's own hooks, in slot order

    /** Six floats: width and height factors of a dab, then four further values (the
        automatic dabs, the manual dabs and the brush preview's sample dabs alike). */
    virtual std::array<float, 6> getStrokeColorScale() const  { return { 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f }; }
    /** The stroke size in pixels for a brush scale. */
    virtual float updateStrokeSize (float scale) const;
    /** Moves mBrushSize toward a target size by a weight. */
    virtual void mixDetailParameters (float fallbackWeight, float targetSize, float weight);
    /** Shows the rows the settings call for (mask holder, stroke rows) and lays the
        page out, at once or animated. */
    virtual void enableDetailControls (bool immediately);
    /** How the strokes of the look this thread paints with turn the field angle: they
        follow it. Taken once where a pass starts, never from the pass's workers. */
    virtual StrokeDirection strokeDirection() const           { return {}; }
    /** The chosen style's sheet picture, atlas text and factors (no picture when the
        sheet or its atlas is missing). */
    virtual StyleBrushSheet loadStyleBrushSheet (const RenderRequest& request) const;
    /** The brush-style table (a new list each call). */
    virtual std::vector<BrushStyleEntry> getBrushStyleTable() const;
    /** The fade atlas of 16 cells from the bundle's fade groups; null when one is empty. */
    virtual std::unique_ptr<SpriteSheet> loadFadeTextures() const;
    /** The artistic finish over the colour source (only where traits().overlayTexture). */
    virtual void applyOverlayTexture (SxImageRgbaBytes& image, const RenderRequest& request);
    /** The relief pass: a grid of grey depth dabs shaded into bristleShade. */
    virtual void paintDepthPass (SxImageRgbaBytes& strokeTarget, const std::vector<Sprite*>& dabs,
                                 SpriteSheet& sheet, const RenderRequest& request, int unused);
    /** The stroke size for a size: unchanged. */
    virtual float mapStrokeSize (float x) const               { return x; }
    /** The traits row's manual brush scale of multiBrushSize x 0.85. */
    virtual float getDefaultBrushScale() const;
    /** Replaces the mask by the effect mask with the manual mask strokes applied (mask mode only). */
    virtual void rasterizeManualStrokes (SxRef<SxImageAlphaByte>& mask, const RenderRequest& request);
    /** The effect mask of the fill style (the caller owns it). */
    virtual SxImageAlphaByte* buildMask (const RenderRequest& request);
    /** Draws the manual dab lists into the stroke image. */
    virtual void drawManualDabs (const RenderRequest& request);
    /** Appends the automatic dabs of one render to the list. */
    virtual void generateStrokes (SpriteList& list, const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet,
                                  float sizeFactor, float densityFactor, float bristleFactor, const RenderRequest& request);

    //==============================================================================
    // The traits row

    /** What this style is: the row its class handed over at construction. */
    const PaintingEffectTraits& traits() const noexcept       { return effectTraits; }

    //==============================================================================
    // The manual brush

    /** One step of a manual stroke (mask or dab mode): the brush tools reach it
        through manualEdits. */
    virtual void paintSegment (LayerTool* tool, const StrokePoint& point, const StrokePoint& previous,
                               const SxBrush* toolBrush, bool shouldErase);

    //==============================================================================
    // Non-virtual operations

    /** The stroke size in pixels the effect would paint at the current render scale. */
    float estimateStrokeSize();

    /** The effect's lighting (owned). */
    SxShading& getShading() noexcept                          { return *shading; }
    /** The painted strokes of the last render (premultiplied); null before the first. */
    SxImageRgbaBytes* getStrokeImage() const noexcept         { return strokeImage.get(); }
    /** The render stages that keep something between renders (their counts of the
        colour sources, relief shades and fade atlases they made). */
    const PaintingRenderStages& renderStages() const noexcept { return *stages; }

    //==============================================================================
    // Settings: the look and the edits

    /** The live look: what the controls, a load and a reset write. A render paints from
        the copy it takes of it as it starts (heldLook), never from this. */
    PaintingLook look;
    std::vector<SxEllipse> focusEllipses; ///< detail ellipses (at most 4)

    //==============================================================================
    // The parts the tools and widgets talk to (each holds this effect)

    /** What the selective-mask wizard hands back (it holds this by a weak reference). */
    EffectSelectiveMaskDelegate selectiveMaskDelegate { *this };
    /** What the ellipse tool edits: focusEllipses. */
    EffectEllipseEdits ellipseEdits { *this, focusEllipses };
    /** What the light tool tells the effect. */
    EffectLightEdits lightEdits { *this };
    /** The brush widgets' sample dabs of the current brush style. */
    EffectBrushPreview brushPreview { *this };
    /** What the brush-on and brush-off tools paint through (steps, finished strokes,
        and the recipe engine's dab lists). */
    EffectManualEdits manualEdits { *this };
    /** The tool strip's tools as the controls drive them. */
    EffectToolStrip toolStrip { *this };
    /** The pages and the rows the family's "Adjust" pages share. */
    PaintingControlRows controlRows { *this };

    /** The selective mask, its density bands and its recipe. */
    struct SelectiveMaskState;
    /** The selective mask state (owned). */
    SelectiveMaskState& getSelectiveMask() noexcept           { return *selective; }

protected:
    /** The construction values, one default light, then a random look (a style's
        constructor adds its own). */
    VelmoriaEffect();

    /** Takes the class's traits row (a style's constructor, before anything reads it). */
    void useTraits (const PaintingEffectTraits& row)          { effectTraits = row; }

    /** Copies the family's own looks where a render starts (under the render lock, right
        after the base's look is copied into `heldBase`), and makes the painted look of
        the copies: a family may adjust `heldBase` and its own copies here, never the
        live settings. Nothing here. */
    virtual void holdFamilyLooks (PaintingLook& heldBase)     { juce::ignoreUnused (heldBase); }

    /** The look and light this thread paints with (the render's copy on the thread
        painting this effect, else the live values). The base's render and its hooks
        read the look through it and nothing else. */
    EffectHeldLook heldLook { *this };

    /** The stroke composite around the paint a getRenderedImage lays over the layers
        below: its opening (the strokes brought up to date) and its closing (the recipe
        blend or the layers below at the opacity, then the mask post pass). */
    EffectComposite composite { *this };

    /** Makes the colour source over below (the render's size; see ColourSourceStage):
        from the layer's source image when it has that size, else from below, with the
        request's base image when it has that size, and the overlay texture over a
        fresh one. enhance: the style's own colour enhance in place of the saturation
        adjustment (none: that adjustment). False when no picture could be had. */
    bool makeColourSource (const RenderRequest& request, const SxImageRgbaBytes& below, float saturation,
                           std::function<void (SxImageRgbaBytes&)> enhance = {});
    /** Deletes the render objects that hold GL names (context acquired around it). */
    void releaseGpuObjects();
    /** Starts decoding, on a thread of its own, the bundle pictures the next render of
        this class reads (its brush and relief sheets, the canvas texture, the fades)
        that the picture cache does not hold yet. */
    void startBundlePreload();

    std::unique_ptr<SxShading> shading;                         ///< the effect's lighting
    std::unique_ptr<SelectiveMaskState> selective;              ///< selective mask, bands, recipe
    std::vector<ManualMaskStroke> manualMaskStrokes;           ///< brush-on / brush-off mask strokes
    /** The family's part in the render (the base's grid painting unless a family's
        constructor hands over its own); owned. */
    std::unique_ptr<PaintingRenderStrategy> renderStrategy;
    /** Takes the family's strategy (a family's constructor). */
    void useRenderStrategy (std::unique_ptr<PaintingRenderStrategy> strategy) noexcept { renderStrategy = std::move (strategy); }
    friend class GridPaintingRender;
    friend class EffectSelectiveMaskDelegate;   // selects the brush-on tool again
    friend class EffectManualEdits;             // paints the manual strokes into the render state
    friend class EffectComposite;               // composites the painted strokes
    friend class EffectHeldLook;                // copies the look and light where a render starts
    friend class EffectToolStrip;               // keeps the tool pointers
    friend class PaintingControlRows;           // looks controls up on the pages and the panel

    /** The render stages that keep something between renders (colour source, fade sheet,
        canvas shade, relief, manual dab lists, picture decoding); owned. */
    std::unique_ptr<PaintingRenderStages> stages;

    // Render state (kept between renders for the manual tools).
    SxRef<SxImageRgbaBytes> strokeImage;                        ///< painted strokes, premultiplied
    SxRef<SxImageRgbaBytes> colorSource;                        ///< the colours the dabs sample
    std::unique_ptr<SpriteSheet> brushSheet;                    ///< the brush style's atlas
    std::unique_ptr<SpriteRenderer2ColorBrush> spriteRenderer;  ///< draws the dabs
    SxRef<SxImageAlphaByte> bristleShade;                       ///< the relief pass's shade
    SxRef<SxImageAlphaByte> manualMask;                         ///< manual brush-on / brush-off strokes
    bool freshTarget = true;                                    ///< the renderer's target must be recreated

    // Manual stroke state.
    std::unique_ptr<SpriteList> currentDabList;                 ///< the stroke being painted (owns its dabs)
    std::vector<Sprite*> stepDabs;                              ///< dabs since the last step (not owned)
    bool stepIsErase = false;                                   ///< the step's dabs erase
    std::unique_ptr<SxBrush> manualBrush;                       ///< mask-mode brush, made on demand
    bool liveStroke = false;                                    ///< a manual stroke is being painted
    PixelRect pendingRegion;                                    ///< mask-mode region to render after a step
    bool regionPending = false;                                 ///< pendingRegion is set

    // Tools of the tool strip (not owned).
    LayerTool* brushOnTool = nullptr;
    LayerTool* brushOffTool = nullptr;
    LayerTool* lightTool = nullptr;
    LayerTool* ellipseTool = nullptr;

    //==============================================================================
    // Panel helpers shared by the family

    /** The controls of a tool's option strip (the brush-dab sliders and Reset, or the
        compact mask bar's size, opacity and Clear; the ellipse tool's Add Detail,
        Delete Detail, Detail Size and Apply). */
    virtual void describeToolOptions (LayerTool* tool, std::vector<LayerControlSpec>& controls);

    /** The reset values every effect of the family shares (opacity 1, the base's stroke,
        canvas, colour and relief values, no spill); each effect's resetToDefaults adds
        its own before it randomizes. */
    void resetCommonLook();
    /** Sets the renderer up for drawing a brush-on step: the effect's spill. */
    virtual void prepareStepRenderer (SpriteRenderer2ColorBrush& renderer);
    /** Lays the relief and canvas shades of the last render over the image in the region. */
    virtual void addStrokeShades (SxImageRgbaBytes& image, const PixelRect& region);

private:
    PaintingEffectTraits effectTraits;                          ///< the class's traits row

    JUCE_DECLARE_NON_COPYABLE (VelmoriaEffect)
};

/** The number of brush styles the effect offers: its traits row's count, else the
    rows of its brush-style table. */
inline int countBrushSheets (const VelmoriaEffect& effect)
{
    const int fromRow = effect.traits().brushSheetCount;
    return fromRow >= 0 ? fromRow : (int) effect.getBrushStyleTable().size();
}
