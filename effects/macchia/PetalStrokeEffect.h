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
    /** Macchia's reset, then bristles 0.4, Dynamic, gloss 0.25, shadow 0.55, direction pi/2. */
    void resetToDefaults() override;
    /** Macchia's random look, then bristles, saturation and the stroke direction. */
    void randomize() override;
    juce::String getDisplayName() const override              { return "Petal Stroke"; }
    juce::String getTypeKey() const override                  { return "Petal Stroke"; }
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

    bool usesPaintDetailPasses() const override               { return false; }
    float getSpillFactor() const override                     { return 0.0f; }
    float getDepthFactor() const override                     { return 1.0f; }
    bool isWetMode() const override                           { return false; }
    bool showsGlossAndShadow() const override                 { return true; }
    float getShininess() const override                       { return 12.0f; }
    int countBrushSheets() const override                     { return 1; }
    float getMinStrokeSize() const override                   { return 10.0f; }
    float getMaxStrokeSize() const override                   { return 100.0f; }
    float getDabSizeFactor() const override                   { return 1.35f; }
    /** The fixed direction when Directional, else the field's angle. */
    float adjustStrokeAngle (float angle) const override      { return strokeDirectionStyle == 1 ? direction : angle; }
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override;

    int strokeDirectionStyle = 0;               ///< 0 Dynamic, 1 Directional
    float direction = 1.5707964f;               ///< radians, the angle of every stroke when Directional
};
