#pragma once

#include "optional/imaging/glazed/GlazeDRenderer.h"

#include "effects/glaze/GlazeEffect.h"

/** One bristle style of Glaze D: the brush sheet its strokes are drawn with and the
    tooltip of its "Glaze Style" segment. */
struct GlazeDBristleSheet
{
    const char* tooltip;       ///< the segment's tooltip
    const char* folder;        ///< bundle group of the sheet, its atlas and its normal sheet
    const char* sheet;         ///< the sheet picture (atlas: + "_Atlas")
    bool hasNormalSheet;       ///< a normal sheet (+ "_n") lights the strokes
};

/** "Glaze D": the glaze's strokes, settings and panel, drawn with the brush sheet of a
    bristle style and lit through the thick-paint renderer's surface normals over the
    picture below, where the glaze shades a grey height field. The bristle style is the
    glaze's style (its "Glaze Style" segment), stored a second time as "bristleStyle". */
class GlazeDEffect : public GlazeEffect
{
public:
    /** The glaze's construction, under this effect's row. */
    GlazeDEffect();
    /** Frees the rendered glaze and the kept dab stream. */
    ~GlazeDEffect() override;

    /** The glaze's row with "Glaze D". */
    static PaintingEffectTraits traitsRow();
    /** The bristle styles 0..4; a style outside 0..3 draws with the last. */
    static const std::array<GlazeDBristleSheet, 5>& bristleSheets();
    /** The row of a bristle style (the last for any style outside 0..3). */
    static const GlazeDBristleSheet& bristleSheetFor (int style);

    /** A new default GlazeDEffect. */
    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<GlazeDEffect>(); }
    /** The glaze's random look, then a random bristle style. */
    void randomize() override;
    /** The glaze's page, with a tooltip on each of the five style segments. */
    void createControls() override;
    /** The glaze's keys, then "bristleStyle". */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The glaze's keys, then "bristleStyle" when stored (outside 0..3: the last style). */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Drops the rendered glaze and the kept dab stream with the glaze's caches. */
    void freeCachedImages() override;
    /** The glaze strokes' surface normals lighting the picture below into the rendered glaze. */
    void render (const RenderRequest& request) override;
    /** The layers below blended toward the rendered glaze through the mask and the opacity. */
    SxImageRgbaBytes* getRenderedImage (const RenderRequest& request) override;
    /** The dab size unchanged (every bristle sheet keeps its frames' proportions). */
    StrokePoint adjustDabSize (const StrokePoint& size) const override { return size; }

    /** The lit strokes of the last render; null before the first. */
    SxImageRgbaBytes* getRenderedGlaze() const noexcept       { return renderedGlaze.get(); }

private:
    /** Frees the kept dab stream under the shared context. */
    void releaseKeptStream();

    SxRef<SxImageRgbaBytes> renderedGlaze;
    /** The height pass's dab stream, kept between the renders of a preview: the next
        render streams into the same memory. A full-size render lets it go. */
    GlazeDRenderer::KeptStream keptStream;

    JUCE_DECLARE_NON_COPYABLE (GlazeDEffect)
};
