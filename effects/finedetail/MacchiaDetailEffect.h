#pragma once

#include "effects/finedetail/FineDetailPaint.h"

/** "Macchia Detail": small wet Macchia dabs over the painting, with fixed bristles. */
class MacchiaDetailEffect : public FineDetailPaint<Macchia>
{
public:
    /** Macchia's construction, then a detail look of its own. */
    MacchiaDetailEffect();

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<MacchiaDetailEffect>(); }
    /** Macchia's row with "Macchia Detail": depth 0.375, brush size scale 1, foundation density 1.8. */
    static PaintingEffectTraits traitsRow();

    bool usesBristleControls() const override                 { return false; }
    float getMinDetailSize() const override                   { return 0.0f; }
    float getMaxDetailSize() const override                   { return 0.08f; }
    float getDetailSizeScale() const override                 { return 0.25f; }
    float getDetailDensityScale() const override              { return 1.0f; }
    /** The shared detail values, then wetness 0.1. */
    void enforceDetailSettings() override;

protected:
    void initDetailSettings() override;
};
