#pragma once

#include "layers/effect/VelmoriaEffect.h"

/** "En Plein Air": the painting-effect base under its own name and type key, so
    that it keeps its own presets and prototype. */
class GardenVelmoriaEffect : public VelmoriaEffect
{
public:
    /** The base effect's construction. */
    GardenVelmoriaEffect() = default;

    /** A new default GardenVelmoriaEffect. */
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<GardenVelmoriaEffect>(); }
    /** "En Plein Air". */
    juce::String getDisplayName() const override             { return "En Plein Air"; }
    /** "En Plein Air". */
    juce::String getTypeKey() const override                 { return "En Plein Air"; }
};
