#pragma once

#include "effects/macchia/Macchia.h"

/** "Macchia Detail": small wet Macchia dabs over the painting, with fixed bristles. It
    is Macchia with a fine-detail row: the family holds the detail look and builds the
    detail page; the class draws a detail look after Macchia's. */
class MacchiaDetailEffect : public Macchia
{
public:
    /** Macchia's construction, then a detail look of its own. */
    MacchiaDetailEffect();

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<MacchiaDetailEffect>(); }
    /** Macchia's row with "Macchia Detail": depth 0.375, brush size scale 1, foundation
        density 1.8, and the detail row (sizes 0..0.08 drawn from 0.025 + 0.035 r, brush
        size x 0.25, fixed bristles, wetness held at 0.1). */
    static MacchiaTraits traitsRow();

    /** Macchia's reset, then a detail look. */
    void resetToDefaults() override;
    /** Macchia's random look, then a detail look. */
    void randomize() override;
};
