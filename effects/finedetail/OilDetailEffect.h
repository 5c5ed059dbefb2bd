#pragma once

#include "effects/finedetail/FineDetailPaint.h"
#include "effects/oilfusion/OilFusionEffect.h"

/** "Oil Detail": small oil-fusion strokes over the painting, with short thin chains. */
class OilDetailEffect : public FineDetailPaint<OilFusionEffect>
{
public:
    /** The oil-fusion construction, then a detail look of its own. */
    OilDetailEffect();

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<OilDetailEffect>(); }
    /** The oil-fusion row with "Oil Detail" and depth 1.5. */
    static PaintingEffectTraits traitsRow();
    /** The oil-fusion record with shorter, thinner chains and no overlap or cross blend. */
    StrokeChainParameters getStrokeChainParameters() const override;

    float getMinDetailSize() const override                   { return 0.06f; }
    float getMaxDetailSize() const override                   { return 0.2f; }
    /** 0.3 (1.18 - 0.08 t), t the detail size in its range. */
    float getDetailSizeScale() const override                 { return 0.3f * (1.18f - 0.08f * getDetailSizeFraction()); }
    float getDetailDensityScale() const override              { return 0.8944272f; }
    /** The shared detail values, then no blend across and relief fusion 0.2. */
    void enforceDetailSettings() override;

protected:
    void initDetailSettings() override;
};
