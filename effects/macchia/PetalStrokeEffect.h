#pragma once

#include "effects/macchia/Macchia.h"

/** Petal Stroke's own look, with a new layer's values: the strokes either follow the
    image (Dynamic) or all lie at one angle (Directional). */
struct PetalStrokeLook
{
    int strokeDirectionStyle = 0;               ///< 0 Dynamic, 1 Directional
    float direction = 1.5707964f;               ///< radians, the angle of every stroke when Directional
};

/** "Petal Stroke": petal-shaped dabs with gloss and cast shadow. Macchia's pipeline
    paints it from its traits row, one brush row and its look (keys after Macchia's);
    the stroke angle is the one thing it does differently. */
class PetalStrokeEffect : public Macchia
{
public:
    /** Macchia's construction, then bristles 0.4, soft shadows and the look's values. */
    PetalStrokeEffect();
    /** Macchia's row with "Petal Stroke": dry, gloss and shadow (shininess 12), one brush. */
    static MacchiaTraits traitsRow();

    // Layer: Macchia's, then the look's reset values, random look, rows and keys; the
    // direction controls refresh the panel, record undo and render.
    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<PetalStrokeEffect>(); }
    void resetToDefaults() override;
    void randomize() override;
    void controlChanged (juce::Component* component) override;
    void createControls() override;
    void enableDetailControls (bool immediately) override;
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;

    /** The fixed direction when Directional, else the field's angle. */
    StrokeDirection strokeDirection() const override
    {
        const auto& own = petalLook();
        return { own.strokeDirectionStyle == 1, own.direction };
    }
    /** The look this thread paints with: the render's copy inside its render and
        composite, else the live one (as heldLook.look()). */
    const PetalStrokeLook& petalLook() const noexcept         { return heldLook.isHeld() ? renderPetalLook : petal; }

    /** The live look: what the controls, a load and a reset write. A render paints from
        the copy it takes of it as it starts (petalLook()), never from this. */
    PetalStrokeLook petal;

protected:
    /** Copies the look beside the family's. */
    void holdFamilyLooks (PaintingLook& heldBase) override
    {
        Macchia::holdFamilyLooks (heldBase);
        renderPetalLook = petal;
    }

private:
    PetalStrokeLook renderPetalLook;   ///< the copy the last render took of the look
public:
    /** One row: the petal sheet; its size follows the stroke size. */
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override;
};
