#pragma once

struct PixelRect;
struct RenderRequest;
class SxImageRgbaBytes;
class VelmoriaEffect;

/** The composite stage of a painting effect over the layers below, in two steps
    around the effect's own laying of its paint over the copy of the layers below:
    first the strokes are brought up to date for the request, then the recipe layers
    above are blended in (or the layers below shown through at the opacity) and the
    layers below come back outside the selective mask. Held by the effect; rendering
    thread, inside the look the effect holds for the picture. */
class EffectComposite
{
public:
    /** The effect whose strokes are composited (not owned; outlives this). */
    explicit EffectComposite (VelmoriaEffect& effect) noexcept : effect (effect) {}

    /** Renders when stale, or when the output or the stroke picture no longer has the
        size of the layers below, and gives the region to composite. The output as it
        is without layers below. */
    SxImageRgbaBytes* renderStrokesIfStale (const RenderRequest& request, PixelRect& region);
    /** Over the painted output of the region: the recipe blend or the layers below at
        the opacity, then the mask post pass. */
    void overLayersBelow (const RenderRequest& request, const PixelRect& region);

private:
    VelmoriaEffect& effect;

    /** The recipe-blend composite of the region: the layers below under this layer
        and the recipe layers above that share its blend value. */
    void blendWithRecipeLayers (const RenderRequest& request, const PixelRect& region);
    /** Where the mask post pass applies, restores the layers below outside the
        selective mask. */
    void restoreOutsideMask (const RenderRequest& request, const PixelRect& region);

    EffectComposite (const EffectComposite&) = delete;
    EffectComposite& operator= (const EffectComposite&) = delete;
};
