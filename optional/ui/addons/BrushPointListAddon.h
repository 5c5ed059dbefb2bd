#pragma once

#include "layers/AddonCallback.h"
#include "layers/effect/SxBrushToolCallback.h"
#include "shading/SxStroke.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SxBrushLineTool;
class SxImageAlphaByte;
class SxSlider;

/** Keeps a layer's hand-painted mask as a list of strokes instead of pixels.

    Two line brushes, "brushOnTool" (paints, stroke style 0) and "brushOffTool"
    (erases, style 1), report every step of a stroke and the finished point list.
    While a stroke is painted the add-on re-renders the square under the brush; a
    finished stroke is stored as an SxStroke. The owning layer draws the list into
    an alpha image of any size with renderStrokes, so the mask can be rebuilt at
    any image size, cleared, filled or inverted without loss:

        auto* strokes = new BrushPointListAddon (layer, false);    // the layer owns it
        ...                                                         // in the layer's render:
        mask->fill (strokes->filled ? 255 : 0);
        strokes->renderStrokes (*mask, BrushPointListAddon::allStrokes);

    Rescaling between preview and full size keeps a copy of the strokes, so the
    round trip returns them exactly. The strokes are not part of the layer's
    settings. The brush size, opacity and line softness are shared by every
    add-on of this family in the process (sharedBrush).

    Message thread, except that the layer may call renderStrokes while it renders. */
class BrushPointListAddon : public SxBrushLineToolCallback,
                           public AddonCallback
{
public:
    /** What renderStrokes draws. */
    enum RenderMode
    {
        allStrokes = 0,          ///< every finished stroke
        pendingPart = 1,         ///< during a stroke: the points painted since the last pendingPart / wholeCurrent call
        wholeCurrent = 2,        ///< during a stroke: the whole stroke so far
        allWithCurrent = 3       ///< every finished stroke, then the stroke being painted
    };

    /** The brush values shared by every point-list add-on in the process. */
    struct SharedBrush
    {
        float size = 120.0f;               ///< diameter in image pixels
        float opacity = 1.0f;              ///< 0..1
        float lineSoftness = 1.0f;         ///< the tools' softness in the plain add-on
        std::uint32_t strokeColour = 0;    ///< the stroke colour word (plays no part in the mask)
    };

    /** The process-wide brush values. */
    static SharedBrush& sharedBrush();

    /** Registers with the layer (which owns the add-on from now on). initialFill is
        the base state of the mask under the strokes (filled). */
    BrushPointListAddon (Layer& layer, bool initialFill);
    ~BrushPointListAddon() override;

    //==============================================================================
    // The line tools' callback
    SxImageAlphaByte* getMaskImage() override                 { return nullptr; }
    /** Records the point into the working stroke and the pending points, re-renders
        the brush's square (clipped to the layer's output image) and passes the
        step on to the stroke delegate. */
    void paintSegment (LayerTool* tool, const StrokePoint& point, const StrokePoint& previous,
                       const SxBrush* toolBrush, bool shouldErase) override;
    void strokeStep() override                                {}
    /** Stores a copy of the points as a finished stroke (shared colour, opacity and
        size, softness 1, style 1 for the brush-off tool), tells the stroke delegate
        and, with renderAfterStroke, asks the layer for a render. */
    void strokeFinished (LayerTool* tool, const std::vector<StrokePoint>& points) override;
    bool canPaint() override                                  { return true; }

    //==============================================================================
    // What the owning layer uses

    /** The points painted since the last call (or the last pendingPart /
        wholeCurrent render), emptied. */
    virtual std::vector<StrokePoint> takePendingPoints();

    /** Flips filled and every stroke's style (1 becomes 0, any other 1). */
    virtual void invertStrokes();

    /** Draws strokes by the mode into the image (not cleared first); see RenderMode.
        Any other mode draws nothing. */
    virtual void renderStrokes (SxImageAlphaByte& image, int mode);

    /** "[" and "]" step the shared size by a tenth of the size slider's maximum
        within its range, setting both tools and both sliders; false while a stroke
        is painted, before the tools exist, or at the bound. */
    virtual bool keyPressed (const juce::KeyPress& key);

    /** The finished strokes in painting order. */
    const std::vector<SxStroke>& getStrokes() const noexcept  { return strokes; }
    /** Replaces the finished strokes (an owner restoring its own stored copy). */
    void setStrokes (std::vector<SxStroke> newStrokes)        { strokes = std::move (newStrokes); }
    /** Whether a stroke is being painted. */
    bool isStrokeInProgress() const noexcept                  { return strokeInProgress; }
    /** The stroke being painted (its points grow with each segment). */
    const SxStroke& getCurrentStroke() const noexcept         { return currentStroke; }

    //==============================================================================
    // AddonCallback
    /** The size sliders set the shared size (and the other slider and both tools);
        "fillButton1/2" fills, "clearButton1/2" clears (both drop every stroke) and
        "invertButton1/2" inverts. */
    void controlChanged (juce::Component* component) override;
    /** Unless noTools: the two line tools with their option rows (see BrushMaskToolRows),
        handed to the layer. */
    void createTools (Layer* layer) override;
    void loadSettings (const SxPropertySet&, const LayerSaveOptions*) override {}
    void saveSettings (SxPropertySet&, const LayerSaveOptions*) override {}
    /** Drops the cache and refreshes the selected tool's cursor. */
    void sourceChanged (SxImageRgbaBytes* image, bool flag) override;
    /** Takes both tools back from the layer, releases them as current tool and
        deletes them. */
    void destroyControls() override;
    /** Keeps a copy of the strokes, then maps them from a's size to b's. */
    void rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;
    /** Puts the copy kept by rescaleEditsFrom back (nothing without one). */
    void rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;

    //==============================================================================
    /** Set: every finished stroke asks the layer for a render; false at construction. */
    bool renderAfterStroke = false;
    /** A second receiver of paintSegment and strokeFinished (not owned); null for none. */
    SxBrushLineToolCallback* strokeDelegate = nullptr;
    /** The base state of the mask under the strokes: true = painted everywhere. */
    bool filled;

    /** A slot for a rendering the owner derives from the strokes; the add-on never
        fills it and drops it whenever the strokes' size or source changes. */
    struct Cache { virtual ~Cache() = default; };
    std::unique_ptr<Cache> cache;

    SxBrushLineTool* brushOnTool = nullptr;    ///< owned by the layer once handed over
    SxBrushLineTool* brushOffTool = nullptr;   ///< owned by the layer once handed over
    SxSlider* sizeSlider1 = nullptr;           ///< plain add-on: owned by the brush-on tool's row
    SxSlider* sizeSlider2 = nullptr;           ///< plain add-on: owned by the brush-off tool's row

protected:
    /** Sets the shared size on both tools and, without notification, both sliders. */
    void applySharedSize();
    /** Refreshes the cursor of the selected brush tool (brush-on first). */
    void updateSelectedCursor();
    /** Drops every finished stroke and sets the base state. */
    void resetStrokes (bool shouldBeFilled);

    bool strokeInProgress = false;
    std::vector<SxStroke> strokes;
    SxStroke currentStroke;
    std::vector<SxStroke> strokesBackup;
    bool hasBackup = false;
    std::vector<StrokePoint> pendingPoints;

private:
    JUCE_DECLARE_NON_COPYABLE (BrushPointListAddon)
};
