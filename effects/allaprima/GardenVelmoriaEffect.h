#pragma once

#include "effects/allaprima/AllaPrimaEffect.h"

/** "En Plein Air": the Alla Prima effect under its own name and type key, so that
    it keeps its own presets and prototype. */
class GardenVelmoriaEffect : public AllaPrimaEffect
{
public:
    /** The Alla Prima construction. */
    GardenVelmoriaEffect() = default;

    /** A new default GardenVelmoriaEffect. */
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<GardenVelmoriaEffect>(); }
    /** "En Plein Air". */
    juce::String getDisplayName() const override             { return "En Plein Air"; }
    /** "En Plein Air". */
    juce::String getTypeKey() const override                 { return "En Plein Air"; }
};
