#pragma once

#include "effects/macchia/Macchia.h"

/** "Bokeh Impasto": round thick dabs with gloss and cast shadow. */
class BokehImpastoEffect : public Macchia
{
public:
    /** Macchia's construction with the circular brush, bristles 0.35 and soft shadows. */
    BokehImpastoEffect();

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<BokehImpastoEffect>(); }
    /** Macchia's row with "Bokeh Impasto": dry with gloss and shadow (shininess 10), no
        detail runs or spill, depth 0.35, one brush, strokes 10..100. */
    static MacchiaTraits traitsRow();
    /** Macchia's reset, then bristles 0.35, gloss 0.3, shadow 0.5 and soft shadows. */
    void resetToDefaults() override;
    /** Macchia's random look, then soft shadows, no spill and lighter bristles. */
    void randomize() override;
    /** Macchia's keys with the soft shadows forced first. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Macchia's keys; stored shadow shape values give way to the soft shadows. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;

    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override;

protected:
    /** Macchia's copies, painted with the soft shadows. */
    void holdFamilyLooks (PaintingLook& heldBase) override;
};
