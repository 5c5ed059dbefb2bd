#pragma once

#include "effects/oilfusion/OilFusionEffect.h"

/** "Oil Detail": small oil-fusion strokes over the painting, with short thin chains. It
    is Oil Fusion with a fine-detail row: the family holds the detail look and builds
    the detail page; the class draws a detail look after Oil Fusion's and shortens the
    chains. */
class OilDetailEffect : public OilFusionEffect
{
public:
    /** The oil-fusion construction, then a detail look of its own. */
    OilDetailEffect();

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<OilDetailEffect>(); }
    /** The oil-fusion row with "Oil Detail", depth 1.5 and the detail row (sizes
        0.06..0.2 drawn over the whole range, brush size x 0.3 (1.18 - 0.08 t), density
        x 0.8944272, no blend across and relief fusion 0.2 held). */
    static KnifeTraits traitsRow();

    /** The oil-fusion reset, then a detail look. */
    void resetToDefaults() override;
    /** The oil-fusion random look, then a detail look. */
    void randomize() override;
    /** The oil-fusion record with shorter, thinner chains and no overlap or cross blend. */
    StrokeChainParameters getStrokeChainParameters() const override;
};
