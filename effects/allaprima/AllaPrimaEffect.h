#pragma once

#include "layers/effect/VelmoriaEffect.h"

/** "Alla Prima": the painting-effect base's own look under its own name and type key
    (stored as "VelmoriaEffect", the name its files hold). Its render reads nothing
    beyond the base's hooks, so its pictures are decoded ahead and its colour source is
    kept between renders. */
class AllaPrimaEffect : public VelmoriaEffect
{
public:
    /** The base's construction values, one default light, then a random look. */
    AllaPrimaEffect()                                        { useTraits (traitsRow()); }

    /** A new default AllaPrimaEffect. */
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<AllaPrimaEffect>(); }

    /** The base's row with "Alla Prima", rendering with the base's hooks only. */
    static PaintingEffectTraits traitsRow()
    {
        PaintingEffectTraits row;
        row.displayName = "Alla Prima";
        row.rendersWithTheBaseHooksOnly = true;
        return row;
    }
};
