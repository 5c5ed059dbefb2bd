#pragma once

#include "finishing/aged/AgedPaintSettings.h"
#include "finishing/aged/CrackPattern.h"
#include "finishing/masking/MaskedLayer.h"

#include "layers/FinishSubLayer.h"
#include "layers/SubLayer.h"

#include "core/system/SxSmartPtr.h"

#include <memory>

class SxBrush;

/** The aged-paint layer: grows a network of fine paint cracks (craquelure) and lays
    it, coloured and lit, over everything below it, through an effect mask shaped by
    a selective mask, a fill and two mask brushes.

    The crack colour and crack shade images are cached between renders; every
    composite works on the current image below, split over two threads (the
    rendering thread and the process-wide AgedGenerateThread).

    render and getRenderedImage run on the rendering thread under the render lock;
    everything else on the message thread. The mask brushes' shared values and the
    live stroke image are process-wide and read by the live composite without a lock. */
class AgedPaint : public MaskedLayer<SubLayer>
{
public:
    /** The construction look (white cracks along pi/2, full fill), then a random one. */
    AgedPaint();
    /** Joins the worker when it works for this layer. */
    ~AgedPaint() override;

    //==============================================================================
    // Layer

    /** A new aged-paint layer. */
    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<AgedPaint>(); }
    /** "Aged Paint". */
    juce::String getDisplayName() const override              { return "Aged Paint"; }
    /** "Aged Paint". */
    juce::String getTypeKey() const override                  { return "Aged Paint"; }
    /** True. */
    bool acceptsBeforeSubLayers() const override              { return true; }
    /** Makes the brush-on and brush-off tools through the installed tool factory,
        selects the remembered one and returns the panel. */
    juce::Component* createToolStrip() override;
    /** The "Adjust" page: opacity, selective mask, crack style, direction, shape
        sliders and the crack colour. */
    void createControls() override;
    /** Shows the direction row in the linear style only (400 ms), then reloads
        every bound control. */
    void updateControls() override;
    /** The same as randomize: a new random look. */
    void resetToDefaults() override                           { randomize(); }
    /** A random look, then the layer opacity 0.3 + 0.35 r. */
    void randomize() override;
    /** The mask buttons and sliders by component ID; any other control records an
        undo state and asks for a render. */
    void controlChanged (juce::Component* component) override;
    /** An undo state, then a render. */
    void imageListItemSelected (juce::Component* list, int index) override;
    /** Writes the crack keys and the mask edits. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Reads them (missing keys read 0), mapping the edits to the working image. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Drops the crack colour image and the live brush. */
    void freeCachedImages() override;
    /** Rebuilds the effect mask and grows and lights the cracks. */
    void render (const RenderRequest& request) override;
    /** Renders when stale, then lays the cracks over the image below in the region. */
    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override;
    /** B and E select the mask tools, [ and ] change the shared brush size. */
    bool keyPressed (const juce::KeyPress& key) override;

    //==============================================================================
    // Effect mask

    /** Whether the crack render samples a sensitivity image: true. */
    virtual bool usesPaintSensitivity() const                 { return true; }
    /** Replaces the density bands. */
    virtual void setDensityBands (DensityBandList bands)      { maskEdits.densityBands = std::move (bands); }
    /** A copy of the recipe. */
    virtual SelectMaskRecipe getSelectMaskRecipe() const      { return maskEdits.recipe; }
    /** Flips the initial fill and every painted stroke. */
    virtual void invertMaskEdits()                            { maskEdits.invertStrokes(); }
    /** Flips the bands (where they form the base) or the outlines of the selective mask. */
    virtual void invertSelectMask()                           { maskEdits.invertSelectMask(); }
    /** Drops the painted strokes, the live brush and the live stroke image. */
    virtual void clearMaskEdits()                             { clearMaskStrokes(); }
    /** Whether the selective mask has at least one outline (bands alone do not count). */
    virtual bool hasSelectMask() const                        { return maskEdits.hasSelectMask(); }
    /** Fills the mask from the edit data: the outlines, or the density bands once an
        outline exists and there are two or more; without an outline the initial fill;
        then the painted strokes. */
    virtual void buildEffectMask (SxImageAlphaByte& mask)     { maskEdits.buildMask (mask); }

    //==============================================================================
    // Composite

    /** Composites one rectangle (inclusive) of the image below into the output;
        safe for disjoint row bands on two threads at once. */
    void compositeRows (const RenderRequest& request, const PixelRect& rect);

    /** Whether a composite of the rectangle is split over two threads. */
    bool splitsComposite (const PixelRect& rect) const;

    /** The crack colour image (null until rendered). */
    SxImageRgbaBytes* getCrackColour() const noexcept         { return crackColour.get(); }
    /** The crack shade image (null until rendered). */
    SxImageAlphaByte* getCrackShade() const noexcept          { return crackShade.get(); }
    /** The effect mask (null until rendered). */
    SxImageAlphaByte* getEffectMask() const noexcept          { return effectMask.get(); }
    /** Counts of the last crack growth. */
    const CrackGrowthStats& getLastGrowth() const noexcept    { return lastGrowth; }
    /** How many composites were split over two threads. */
    int getSplitCount() const noexcept                        { return splitCount; }

    //==============================================================================
    // Brush tools

    /** The mask brush values every aged-paint layer shares. */
    static MaskBrushValues& sharedBrush();

    //==============================================================================
    AgedPaintSettings settings;     ///< the look

private:
    SxRef<SxImageRgbaBytes> crackColour;
    SxRef<SxImageAlphaByte> crackShade, effectMask;
    CrackGrowthStats lastGrowth;
    int splitCount = 0;

    bool cachesFit (const RenderRequest& request) const;
    /** Drops the shade image, then maps the edits. */
    void scaleEdits (int fromWidth, int fromHeight, int toWidth, int toHeight) override;
    SxRef<SxImageAlphaByte>& paintedMask() override           { return effectMask; }

    JUCE_DECLARE_NON_COPYABLE (AgedPaint)
};

/** The finish form: ages the result of the layer it is attached to (stage AFTER),
    every crack at full depth (no paint sensitivity). */
class AgedPaintSubLayer : public FinishSubLayer<AgedPaint>
{
public:
    AgedPaintSubLayer() = default;

    /** A new finish form. */
    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<AgedPaintSubLayer>(); }
    /** "Aged Paint FX". */
    juce::String getTypeKey() const override                  { return "Aged Paint FX"; }
    /** False. */
    bool usesPaintSensitivity() const override                { return false; }
    /** False. */
    bool acceptsBeforeSubLayers() const override              { return false; }
};
