#pragma once

#include "layers/Layer.h"

/** A layer type that renders its image on two processors at once: renderLayerInTwoHalves
    splits the layer's target image at half its height, gives each half a band of the
    other half's rows as context, has the two halves rendered at the same time on two
    threads and writes each row back from the half it belongs to. The layer supplies
    the half renderings; the split itself draws nothing and uses no GPU.

    The two half operations run at the same time on the same layer object: whatever
    state of the layer they share must be safe to read from both, and neither may use
    the shared GL context. */
class TwoHalfRenderLayer : public Layer
{
public:
    /** Renders the top half into work (an owned copy of the half's rows plus the overlap
        band below them) reading the same rows of the target through view, which it
        must not write: the other half reads the overlap rows at the same time. */
    virtual void renderTopHalf (const RenderRequest& request, SxImageRgbaBytes& work, const SxImageRgbaBytes& view) = 0;
    /** As renderTopHalf for the bottom half (its rows plus the overlap band above them). */
    virtual void renderBottomHalf (const RenderRequest& request, SxImageRgbaBytes& work, const SxImageRgbaBytes& view) = 0;
    /** The height of the overlap band in pixels at render scale 1. */
    virtual float halfOverlap() const = 0;
    /** The image rendered in halves (owned by the layer); null renders nothing. */
    virtual SxImageRgbaBytes* halfRenderTarget() = 0;
    /** Called before the split (after the base render step), on the rendering thread. */
    virtual void prepareHalfRender (const RenderRequest& request) = 0;
};

/** The rows of a two-half render of a target of the height: the half h = height / 2
    (rounded down) and the overlap o = (int) (overlap x scale), kept to 0 .. h (an
    overlap that is no number counts as 0). */
struct TwoHalfSplit
{
    int half = 0;      ///< h: the first row of the bottom half
    int overlap = 0;   ///< o: context rows each half gets from the other

    /** The split of a target of the height for the layer's overlap and the render scale. */
    static TwoHalfSplit of (int height, float overlap, float scale) noexcept;
};

/** Renders the layer's target in two halves in place of the layer's render step, on the
    rendering thread that holds the render lock: the base render step, the layer's
    preparation, then the top half (rows 0 .. h + o - 1) and the bottom half (rows
    h - o .. height - 1) on the threads "DualCoreEffectTopThread" and
    "DualCoreEffectBottomThread", joined before the target is written: rows 0 .. h - 1
    from the top half's work image, rows h .. height - 1 from the bottom one's. The
    target is only read while the halves run. Should a half throw, the other is still
    joined, the target keeps its pixels and the exception reaches the caller. */
void renderLayerInTwoHalves (TwoHalfRenderLayer& layer, const RenderRequest& request);
