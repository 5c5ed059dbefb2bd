#pragma once

#include "layers/effect/VelmoriaEffect.h"

/** Tache's own look, with a new layer's value. */
struct ImpressionLook
{
    float strokeAngleAdjust = 0.0f;   ///< saved, randomised in [-0.15, 0.15); no drawing step reads it
};

/** "Tache": the base's strokes with the abstract brush, its own random look and a
    relief embossed from a regular grid of grey dabs of its own brush sheet (its one
    strategy). The base paints it from its traits row and its look (key after the
    base's). */
class ImpressionEffect : public VelmoriaEffect
{
public:
    /** The base construction with the look's value. */
    ImpressionEffect();

    /** A new default ImpressionEffect. */
    std::unique_ptr<Layer> createInstance() const override;
    /** The base's row with "Tache" and no focus-ellipse tool. */
    static PaintingEffectTraits traitsRow();
    /** The base's random look, then the Tache ranges, brush style 8 and the look's angle. */
    void randomize() override;
    /** The base's keys, then the look's. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The look's keys (a set without them: 0), then the base's. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** The Tache relief: grey dabs of the painting's own sheet on a regular grid. */
    void paintDepthPass (SxImageRgbaBytes& strokeTarget, const std::vector<Sprite*>& dabs, SpriteSheet& sheet,
                         const RenderRequest& request, int unused) override;

    /** The live Tache look: what the controls, a load and a reset write. A render
        paints from the copy it takes of it as it starts (impressionLook()), never from this. */
    ImpressionLook impression;

    /** The Tache look this thread paints with: the render's copy inside its render,
        else the live one (as heldLook.look()). */
    const ImpressionLook& impressionLook() const noexcept     { return heldLook.isHeld() ? renderImpressionLook : impression; }

private:
    ImpressionLook renderImpressionLook;   ///< the copy the last render took of the Tache look

    /** Copies the Tache look beside the base's. */
    void holdFamilyLooks (PaintingLook& heldBase) override;
};
