#pragma once

#include "gpu/SpriteList.h"

#include <memory>

class SpriteSheet;
struct PaintingLook;
struct RenderRequest;

/** What one render of a painting effect carries from stage to stage: the request and the
    look it paints (the render's copies), the stroke picture's size, the brush style's
    factors and the dab lists the stroke layout lays out. Made by the render, dropped
    when it ends. */
struct PaintingRenderFrame
{
    const RenderRequest& request;   ///< what is rendered
    const PaintingLook& look;       ///< the look of this picture (the render's copy)
    int width = 0, height = 0;      ///< the stroke picture's size (the layers below)

    float sizeFactor = 1.0f;        ///< the brush style's size factor of the strokes
    float densityFactor = 1.0f;     ///< the main run's density
    float bristleFactor = 1.0f;     ///< the dabs' canvas strength
    bool hasBrushSheet = false;     ///< the brush sheet loaded (no strokes without it)
    SpriteList underDabs;           ///< a run drawn before the main dabs (a broad base)
    SpriteList dabs;                ///< the main dabs, in drawing order
    std::unique_ptr<SpriteSheet> normalSheet;   ///< the brush's normal sheet, for the renderer to take
    float softenNormals = 0.0f;     ///< the brush's normal blur (thick paint)
    float dampenNormals = 0.0f;     ///< the brush's normal flattening (thick paint)

    PaintingRenderFrame (const RenderRequest& r, const PaintingLook& l, int w, int h);
    ~PaintingRenderFrame();
    PaintingRenderFrame (const PaintingRenderFrame&) = delete;
    PaintingRenderFrame& operator= (const PaintingRenderFrame&) = delete;
};

/** A painting family's part in the one render of VelmoriaEffect: the render opens (render
    lock, held look, sizes), then runs these stages in order, top to bottom: inputs, stroke
    layout, dab pass, the manual dabs (the effect's own), the relief that follows them and
    the close. A stage reads the frame's look, never a live setting, and writes no setting.
    An effect owns one, made by its family's constructor. */
class PaintingRenderStrategy
{
public:
    virtual ~PaintingRenderStrategy() = default;

    /** The render's inputs: the manual mask, the colour source, a cleared stroke picture
        and what the family traces from the photo. False: nothing is painted. */
    virtual bool prepareInputs (PaintingRenderFrame& frame) = 0;
    /** The brush sheet and the stroke layout: the frame's factors and dab lists. */
    virtual void layOutStrokes (PaintingRenderFrame& frame) = 0;
    /** The renderer built for the frame and the dab pass into the stroke picture (with a
        relief drawn before the colour where the family draws it there). */
    virtual void paintDabs (PaintingRenderFrame& frame) = 0;
    /** Whether the manual dab lists are drawn over the dab pass. */
    virtual bool drawsManualDabs() const                    { return true; }
    /** After the manual dabs: a relief drawn from the strokes, the generator's state
        where the next stage expects it. Nothing here. */
    virtual void finish (PaintingRenderFrame& frame)        { (void) frame; }
};
