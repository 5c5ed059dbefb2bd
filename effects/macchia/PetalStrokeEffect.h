#pragma once

#include "effects/macchia/Macchia.h"

/** "Petal Stroke": petal-shaped dabs with gloss and cast shadow; the strokes either
    follow the image (Dynamic) or all lie at one angle (Directional). */
class PetalStrokeEffect : public Macchia
{
public:
    /** Macchia's construction, then its own look: bristles 0.4, Dynamic, direction pi/2. */
    PetalStrokeEffect();

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<PetalStrokeEffect>(); }
    /** Macchia's row with "Petal Stroke": dry with gloss and shadow (shininess 12), no
        detail runs or spill, depth 1, one brush, strokes 10..100. */
    static PaintingEffectTraits traitsRow();
    /** Macchia's reset, then bristles 0.4, Dynamic, gloss 0.25, shadow 0.55, direction pi/2. */
    void resetToDefaults() override;
    /** Macchia's random look, then bristles, saturation and the stroke direction. */
    void randomize() override;
    /** The direction controls refresh the panel, record undo and render; the rest go to the family. */
    void controlChanged (juce::Component* component) override;
    /** Macchia's page with the stroke direction rows on top. */
    void createControls() override;
    /** Macchia's row visibility, then the direction row while Directional. */
    void enableDetailControls (bool immediately) override;
    /** Macchia's keys, then "strokeDirectionStyle" and "direction". */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Macchia's keys, then the direction keys (both default 0). */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;

    /** The fixed direction when Directional, else the field's angle. */
    float adjustStrokeAngle (float angle) const override      { return strokeDirectionStyle == 1 ? direction : angle; }
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override;

    int strokeDirectionStyle = 0;               ///< 0 Dynamic, 1 Directional
    float direction = 1.5707964f;               ///< radians, the angle of every stroke when Directional
};
