#pragma once

#include "finishing/contours/ContourExtraction.h"
#include "finishing/contours/ContourStrokes.h"
#include "finishing/contours/TrattoSettings.h"
#include "finishing/masking/MaskedLayer.h"

#include "layers/Layer.h"

#include "core/system/SxSmartPtr.h"

#include <memory>

class SxBrush;

/** The pen-contour layer ("Tratto"): extracts a line drawing from the photo (one of
    seven edge types), limits it with a painted pen mask and lays it over the layers
    below in one stroke colour. The ink style fades weak contours ("Lost Edges"); the
    painted-stroke style (chosen by usesPaintedStrokes) thins the contours to centre
    lines and redraws them as tapered brush marks coloured from the photo.

    The contour mask is cached with the photo's stamp and the settings that shaped
    it, so colour, opacity, lost-edge and pen-mask changes reuse it.

    render and getRenderedImage run on the rendering thread under the render lock;
    everything else on the message thread. The pen brushes' shared values and the
    live stroke image are process-wide and read by the live composite without a lock. */
class Tratto : public MaskedLayer<Layer>
{
public:
    /** Black ink at full opacity, full pen mask, then a random look. */
    Tratto();
    ~Tratto() override;

    //==============================================================================
    // Layer

    /** A new pen-contour layer. */
    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<Tratto>(); }
    /** "Tratto". */
    juce::String getDisplayName() const override              { return "Tratto"; }
    /** "Tratto". */
    juce::String getTypeKey() const override                  { return "Tratto"; }
    /** True. */
    bool acceptsBeforeSubLayers() const override              { return true; }
    /** Makes the brush-on and brush-off tools through the installed tool factory,
        selects the remembered one and returns the panel. */
    juce::Component* createToolStrip() override;
    /** The "Adjust" page: the stroke colour, the sliders of every extraction (only
        the current one's shown) and lost edges; the painted-stroke rows in that
        style only. */
    void createControls() override;
    /** Shows the current extraction's rows (animated over 400 ms in the ink style,
        at once in the painted-stroke style), then reloads every bound control. */
    void updateControls() override;
    /** Clears the bands and the recipe, then a random look. */
    void resetToDefaults() override;
    /** A random look (randomizeTrattoSettings). */
    void randomize() override;
    /** The pen buttons and sliders, the pigment combo and the variation button, by
        component ID; any other control asks for a new composite. */
    void controlChanged (juce::Component* component) override;
    /** Writes the contour keys and the pen-mask edits. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Reads them, mapping the edits to the working image. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Drops the contour and stroke masks and the live brush; the next render extracts again. */
    void freeCachedImages() override;
    /** Builds the pen mask, the contour mask and the stroke mask. */
    void render (const RenderRequest& request) override;
    /** Renders when stale, then lays the contours over the image below in the region. */
    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override;
    /** B and E select the pen tools, [ and ] change the shared brush size. */
    bool keyPressed (const juce::KeyPress& key) override;

    //==============================================================================
    // Pen mask

    /** Flips the initial fill and every painted stroke. */
    virtual void invertPenMaskEdits()                         { maskEdits.invertStrokes(); }
    /** Flips the bands or the outlines of the selective mask. */
    virtual void invertSelectMask()                           { maskEdits.invertSelectMask(); }
    /** Drops the painted strokes, the live brush and the live stroke image. */
    virtual void clearPenMaskEdits()                          { clearMaskStrokes(); }
    /** Whether density bands or selective-mask outlines exist. */
    virtual bool hasSelectMask() const                        { return maskEdits.hasSelectMask(); }
    /** Fills the mask from the edit data. */
    virtual void buildPenMask (SxImageAlphaByte& mask)        { maskEdits.buildMask (mask); }

    //==============================================================================
    // Style

    /** Whether the contours are drawn as painted brush marks: false (ink). */
    virtual bool usesPaintedStrokes() const                   { return false; }
    /** The bristle images of the painted marks (process-wide; empty). */
    virtual const BristleTable& getBristleTable() const;
    /** Whether the pigment follows a stylized colour layer: false. */
    virtual bool pigmentFollowsStylizedColor() const          { return false; }
    /** An image to take the ink colour from, pixel by pixel: none. */
    virtual SxImageRgbaBytes* getPigmentImage (const RenderRequest& request) { return nullptr; }
    /** The photo the contours are extracted from: the source with the BEFORE
        sub-layers applied. */
    virtual SxImageRgbaBytes* getContourSource (const RenderRequest& request) { return getSourceImage (request); }

    //==============================================================================
    // Contours

    /** Builds the contour mask, or keeps it when the photo's stamp, the work size
        and the settings that matter are unchanged. */
    void updateContourMask (const RenderRequest& request);
    /** Builds, keeps or frees the stroke mask (lost edges or painted marks). */
    void updateStrokeMask (const RenderRequest& request);
    /** The paint colour at (x, y) of the image for the pigment mode (2: the stroke colour). */
    std::uint32_t samplePigment (const SxImageRgbaBytes& image, int x, int y, int mode) const;
    /** Sets one of the painted-stroke looks (2, 3, any other). */
    void applyContourPreset (int number)                      { ::applyContourPreset (settings, number); }

    /** The contour mask (null until built; not owned by the caller). */
    SxImageAlphaByte* getContourMask() const noexcept         { return contourMask.get(); }
    /** The stroke mask (null when the contour mask is used as it is). */
    SxImageAlphaByte* getStrokeMask() const noexcept          { return strokeMask.get(); }
    /** The pen mask of the last render. */
    SxImageAlphaByte* getPenMask() const noexcept             { return penMask.get(); }
    /** How many times a contour mask was extracted (a rebuild counts, a reuse doesn't). */
    int getContourBuildCount() const noexcept                 { return contourBuilds; }

    //==============================================================================
    // Brush tools

    /** A fifth of the shared brush size. */
    float dabSpacing (float brushWidth) override;
    /** The pen brush values every pen-contour layer shares. */
    static MaskBrushValues& sharedBrush();

    //==============================================================================
    // Selective mask wizard

    /** Nothing to keep. */
    void setSelectMaskRecipe (const SelectMaskRecipe&) override {}

    //==============================================================================
    TrattoSettings settings;        ///< the look

private:
    struct StrokeSnapshot
    {
        float lostEdges = -1.0f, brokenStrokes = -1.0f, brushTexture = -1.0f, strokeDensity = -1.0f;
        int seed = -1;
        bool matches (const TrattoSettings& s) const noexcept;
    };

    SxRef<SxImageAlphaByte> penMask, contourMask, strokeMask;
    std::int32_t sourceStamp = 0;
    ContourSnapshot contourSnapshot;
    StrokeSnapshot strokeSnapshot;
    int contourBuilds = 0;

    bool cachedImagesFit (const RenderRequest& request) const;
    void compositeRegion (const RenderRequest& request, const PixelRect& region);
    void freeContourCaches();
    void scaleEdits (int fromWidth, int fromHeight, int toWidth, int toHeight) override;
    SxRef<SxImageAlphaByte>& paintedMask() override           { return penMask; }

    JUCE_DECLARE_NON_COPYABLE (Tratto)
};
