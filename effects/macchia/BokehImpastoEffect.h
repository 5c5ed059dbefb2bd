#pragma once

#include "effects/macchia/Macchia.h"

/** "Bokeh Impasto": round thick dabs with gloss and cast shadow. */
class BokehImpastoEffect : public Macchia
{
public:
    /** Macchia's construction with the circular brush, bristles 0.35 and soft shadows. */
    BokehImpastoEffect();

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<BokehImpastoEffect>(); }
    /** Macchia's reset, then bristles 0.35, gloss 0.3, shadow 0.5 and soft shadows. */
    void resetToDefaults() override;
    /** Macchia's random look, then soft shadows, no spill and lighter bristles. */
    void randomize() override;
    juce::String getDisplayName() const override              { return "Bokeh Impasto"; }
    juce::String getTypeKey() const override                  { return "Bokeh Impasto"; }
    /** Macchia's keys with the soft shadows forced first. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Macchia's keys; stored shadow shape values give way to the soft shadows. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Soft shadows, then Macchia's render. */
    void render (const RenderRequest& request) override;

    bool usesPaintDetailPasses() const override               { return false; }
    float getSpillFactor() const override                     { return 0.0f; }
    float getDepthFactor() const override                     { return 0.35f; }
    bool isWetMode() const override                           { return false; }
    bool showsGlossAndShadow() const override                 { return true; }
    float getShininess() const override                       { return 10.0f; }
    int countBrushSheets() const override                     { return 1; }
    float getMinStrokeSize() const override                   { return 10.0f; }
    float getMaxStrokeSize() const override                   { return 100.0f; }
    float getDabSizeFactor() const override                   { return 1.35f; }
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override;
};
