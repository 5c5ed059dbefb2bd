#pragma once

#include "effects/allaprima/AllaPrimaEffect.h"

/** "En Plein Air": the Alla Prima effect under its own name and type key, so that
    it keeps its own presets and prototype. */
class GardenVelmoriaEffect : public AllaPrimaEffect
{
public:
    /** The Alla Prima construction under its own traits row. */
    GardenVelmoriaEffect()                                   { useTraits (traitsRow()); }

    /** A new default GardenVelmoriaEffect. */
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<GardenVelmoriaEffect>(); }

    /** Alla Prima's row with "En Plein Air". */
    static PaintingEffectTraits traitsRow()
    {
        auto row = AllaPrimaEffect::traitsRow();
        row.displayName = "En Plein Air";
        return row;
    }
};
