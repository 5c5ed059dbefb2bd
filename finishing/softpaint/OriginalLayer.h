#pragma once

#include "layers/Layer.h"
#include "layers/effect/SxBrushToolCallback.h"
#include "layers/mask/EffectMask.h"

#include "core/system/SxSmartPtr.h"

#include <array>
#include <memory>

namespace cimg_library { template <typename T> struct CImg; }
class SxBrush;
struct MaskToolOptionValues;

/** The soft-paint brush values every soft paint layer of the process shares
    (message thread). */
MaskBrushValues& sharedSoftPaintBrush();

/** The soft paint layer ("Soft Paint", type key "SoftPaint"): a colour-enhanced copy
    of the source photo, smoothed along its own structure and lit by the document's
    canvas texture, composited over the layers below through a mask (brush strokes,
    generated density bands or face regions) with the layer opacity.

    Render and getRenderedImage run on a rendering thread; the region composite is
    split into two row ranges, the upper one on the process-wide worker thread,
    which is joined before getRenderedImage returns. Everything else runs on the
    message thread. */
class OriginalLayer : public Layer,
                      public SxBrushLineToolCallback
{
public:
    /** Construction values, a random look, then opacity 1. */
    OriginalLayer();

    /** Joins the worker when it works for this layer, then frees everything. */
    ~OriginalLayer() override;

    //==============================================================================
    // Layer

    /** A new default soft paint layer. */
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<OriginalLayer>(); }
    /** Opacity 0.9, no enhancement, strength 0.25, then randomize. */
    void resetToDefaults() override;
    /** Colour enhance 0.40..0.75 and soft paint 0.70..1.00 from the framework's generator. */
    void randomize() override;
    /** The recipe engine's milder look, with a random opacity. */
    void randomizeForRecipe() override;
    /** "Soft Paint". */
    juce::String getDisplayName() const override             { return "Soft Paint"; }
    /** "SoftPaint". */
    juce::String getTypeKey() const override                 { return "SoftPaint"; }
    /** 1. */
    int getControlPanelStyle() const override                { return 1; }
    /** Makes the brush-on and brush-off tools through the installed tool factory
        with their option bars (brush size 10..250, opacity, Fill, Clear and Invert),
        selects the remembered one and returns the panel. */
    juce::Component* createToolStrip() override;
    /** The shared soft-paint brush values the option bars edit. */
    static MaskToolOptionValues brushOptionValues();
    /** The "Adjust" page: Color Enhance and Soft Paint. */
    void createControls() override;
    /** B and E select the brush-on and brush-off tools (the key is left to others);
        [ and ] step the shared brush size by a twentieth of the largest size within
        10..250, recording an undo state. Nothing while a stroke is painted. */
    bool keyPressed (const juce::KeyPress& key) override;
    /** The range of the brush-size sliders and keys. */
    static constexpr float smallestBrushSize = 10.0f, largestBrushSize = 250.0f;
    /** Clears the painting flag, then the base teardown. */
    void destroyControls() override;
    /** The mask buttons, the option bars' size and opacity sliders (no render) and
        the page's sliders, by component ID. */
    void controlChanged (juce::Component* component) override;
    /** Writes the soft-paint keys. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Reads them, mapping the strokes and bands from the saved document size. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Drops the caches, the strokes and the bands. */
    void sourceChanged (SxImageRgbaBytes* image, bool flag) override;
    /** Drops the tensor field, the soft paint and the live brush. */
    void freeCachedImages() override;
    /** Maps the strokes and bands from a's size to b's. */
    void rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;
    /** Maps the strokes and bands from b's size to a's. */
    void rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;
    /** Builds the mask and the soft paint image. */
    void render (const RenderRequest& request) override;
    /** The soft paint over the layers below, the region split over two threads. */
    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override;
    /** True. */
    bool acceptsBeforeSubLayers() const override             { return true; }
    /** True. */
    bool acceptsAfterSubLayers() const override              { return true; }

    //==============================================================================
    // Own operations, in slot order

    /** Copies the recipe record in. */
    virtual void setSelectMaskRecipe (const SelectMaskRecipe& newRecipe) { maskEdits.recipe = newRecipe; }
    /** A copy of the recipe record. */
    virtual SelectMaskRecipe getSelectMaskRecipe() const    { return maskEdits.recipe; }
    /** Resets the recipe, flips initialFill and every stroke's removal flag. */
    virtual void invertMask();
    /** Fills the mask from the bands or initialFill, then applies the strokes. */
    virtual void buildMask (SxImageAlphaByte& mask);

    //==============================================================================
    // Recipe hooks

    /** No fill, no strokes, no bands, recipe reset; marks the layer dirty. */
    void clearMaskEdits();
    /** clearMaskEdits, then a full mask. */
    void resetMaskToFull();
    /** clearMaskEdits, then a copy of the bands. */
    void setDensityBands (const DensityBandList& bands);
    /** clearMaskEdits, then one brush-on stroke of rings around each face rectangle
        (x0, y0, x1, y1 in working-image pixels). */
    void maskFaces (const std::vector<std::array<float, 4>>& faces);

    //==============================================================================
    // Brush callbacks

    /** A fifth of the shared brush size. */
    float dabSpacing (float brushWidth) override;
    /** One dab of the live stroke. */
    void paintSegment (LayerTool* tool, const StrokePoint& point, const StrokePoint& previous,
                       const SxBrush* toolBrush, bool shouldErase) override;
    /** Asks for a composite of the stroke's dirty rectangle. */
    void strokeStep() override;
    /** Records the stroke and merges it into the mask. */
    void strokeFinished (LayerTool* tool, const std::vector<StrokePoint>& points) override;
    /** Whether the output image and both brush tools exist. */
    bool canPaint() override;
    /** Gives the layer its brush tools (owned by the tool strip; null forgets them). */
    void setBrushTools (LayerTool* brushOn, LayerTool* brushOff) noexcept { brushOnTool = brushOn; brushOffTool = brushOff; }

    //==============================================================================
    // Compositing

    /** Copies the region of the image below into the output and blends the soft
        paint over it through the mask (or the live stroke). Runs on the worker for
        the upper rows. */
    void compositeRegion (const RenderRequest& request, const PixelRect& region);

    /** The finished soft paint of the last render (not owned by the caller). */
    const SxImageRgbaBytes* getSoftPaintImage() const noexcept { return softPaintImage.get(); }
    /** The mask of the last render (not owned by the caller). */
    SxImageAlphaByte* getSoftPaintMask() const noexcept      { return softPaintMask.get(); }

    //==============================================================================
    // Settings

    float canvasDepth = 0.0f;              ///< canvas lighting strength, held at 0
    float saturation = 0.0f;               ///< Color Enhance 0..1
    float softPaintStrength = 0.25f;       ///< Soft Paint (smoothing amplitude) 0..1
    /** The mask: any density band forms the base, inverted when the mask starts full
        (initialFill, off for a new layer); brush-on / brush-off strokes in document
        pixels; the recipe of a generated mask. No outlines. */
    EffectMask maskEdits { MaskBandRule::anyBand, MaskBandInversion::withInitialFill };

    /** Forces the region composite onto the calling thread alone (tests compare the two). */
    bool forceSingleThreadComposite = false;

private:
    SxRef<SxImageRgbaBytes> softPaintImage;
    SxRef<SxImageAlphaByte> softPaintMask;
    std::unique_ptr<cimg_library::CImg<float>> softPaintTensor;   ///< at the tensors' working size
    int softPaintTensorWidth = 0, softPaintTensorHeight = 0;      ///< the image size it was made for
    std::unique_ptr<SxBrush> softPaintLiveBrush;
    bool paintingInProgress = false;
    PixelRect strokeDirty;
    bool strokeDirtyValid = false;
    LayerTool* brushOnTool = nullptr;
    LayerTool* brushOffTool = nullptr;

    void scaleEdits (int fromWidth, int fromHeight, int toWidth, int toHeight);

    JUCE_DECLARE_NON_COPYABLE (OriginalLayer)
};
