#pragma once

#include "layers/effect/ManualMaskStroke.h"
#include "layers/mask/MaskBrushValues.h"
#include "finishing/masking/MaskToolOptions.h"

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"
#include "core/system/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class Layer;
class LayerTool;
class SxBrush;
class SxImageAlphaByte;

namespace juce
{
    class Component;
    class KeyPress;
}

/** The image of the mask stroke being painted, shared by every masked finishing
    layer: sized to the painted layer's output, holding 255-valued dabs. Written on
    the message thread, read by the live composite without a lock. */
SxRef<SxImageAlphaByte>& sharedLiveStrokeImage();

/** The mask value shown while a stroke is painted: mask value f combined with the
    live stroke value l. Paint-on: f + round((int (l x opacity)) x (255 - f) / 255);
    paint-off: round(f x (255 - int (l x opacity)) / 255). */
int combineWithLiveStroke (int f, int l, bool paintOn, float opacity) noexcept;

/** Stamps one full-pressure, full-value dab of the brush at the point into a live
    stroke image and returns the dab's square (a side of size, the brush diameter)
    clipped to the image. */
PixelRect stampLiveStrokeDab (SxImageAlphaByte& live, const StrokePoint& point, SxBrush& brush, float size);

/** The two mask brushes of a masked finishing layer (pen contours, aged paint,
    abrasion): the paint-on and paint-off tools, the live stroke they stamp into the
    shared live stroke image, the area a stroke step must show again, and turning a
    finished stroke into a recorded edit merged into the layer's mask.

    Each layer class keeps its own process-wide MaskBrushValues; the painter only
    reads and writes them. Everything runs on the message thread; the live composite
    reads isPainting and paintsOn on the rendering thread without a lock. */
class MaskBrushPainter
{
public:
    /** The smallest and largest brush diameters the size slider and keys give. */
    static constexpr float smallestBrush = 10.0f, largestBrush = 400.0f;

    /** A painter over the layer class's shared brush values (which must outlive it). */
    explicit MaskBrushPainter (MaskBrushValues& sharedValues) noexcept;
    ~MaskBrushPainter();

    /** The layer class's shared brush values. */
    MaskBrushValues& getShared() const noexcept            { return shared; }

    //==============================================================================
    /** Gives the painter its tools (owned by the tool strip; null forgets them). */
    void setTools (LayerTool* paintOn, LayerTool* paintOff) noexcept { paintOnTool = paintOn; paintOffTool = paintOff; }
    /** The paint-on tool, or null. */
    LayerTool* getPaintOnTool() const noexcept                { return paintOnTool; }
    /** Whether both tools are set. */
    bool hasTools() const noexcept                            { return paintOnTool != nullptr && paintOffTool != nullptr; }
    /** Stores which tool is selected in the shared values, forgets both tools and
        ends any stroke (the layer's controls are going). */
    void forgetTools();
    /** Builds each tool's option bar through the installed control factory: Brush
        Size, the size slider, Opacity, the tool's opacity slider, Mask:, Fill, Clear
        and Invert (suffix 1 for the paint-on tool, 2 for the paint-off tool); the
        controls report to the layer. */
    void buildToolOptions (Layer& layer);
    /** Selects nothing, then the paint-on tool, and activates it on the layer. */
    void reselectPaintOnTool (Layer& layer);

    //==============================================================================
    /** Whether a stroke is being painted. */
    bool isPainting() const noexcept                          { return paintingInProgress; }
    /** Whether the paint-on tool is set and selected. */
    bool paintsOn() const noexcept;
    /** The opacity of the selected brush. */
    float liveOpacity() const noexcept                        { return paintsOn() ? shared.paintOnOpacity : shared.paintOffOpacity; }

    /** Stamps one full-pressure dab of the shared brush size into the shared live
        stroke image (made, blank, at width x height when its size differs) and adds
        the dab's square, clipped to the image, to the area the next step shows. */
    void paintDab (const StrokePoint& point, int width, int height);
    /** Asks the layer to composite what the dabs since the last step covered. */
    void strokeStep (Layer& layer);
    /** Ends the stroke: returns its edit (paint-off when the tool is the paint-off
        tool, with the shared size and that brush's opacity) after merging the live
        stroke into the mask (when given) and clearing it. */
    ManualMaskStroke finishStroke (LayerTool* tool, const std::vector<StrokePoint>& points, SxImageAlphaByte* mask);
    /** Ends any stroke and drops the live brush and the shared live stroke image. */
    void cancelStroke();
    /** Drops the live brush (rebuilt at the shared size by the next dab). */
    void dropBrush() noexcept;

    //==============================================================================
    /** The brush-size and the two opacity sliders, by component ID, into the shared
        values (clamped): every size slider of the bars shows the size and both tools
        get the size and their opacities; true when the component was one of them. */
    bool brushControlChanged (Layer& layer, juce::Component* component);
    /** B and E select the paint-on and paint-off tools (the key is left to others);
        [ and ] step the shared size by a twentieth of the largest size, recording an
        undo state. Nothing while a stroke is painted or without both tools. */
    bool keyPressed (Layer& layer, const juce::KeyPress& key);

private:
    MaskToolOptionValues optionValues() const noexcept;

    MaskBrushValues& shared;
    LayerTool* paintOnTool = nullptr;
    LayerTool* paintOffTool = nullptr;
    std::unique_ptr<SxBrush> liveBrush;
    bool paintingInProgress = false;
    PixelRect strokeDirty;

    JUCE_DECLARE_NON_COPYABLE (MaskBrushPainter)
};
