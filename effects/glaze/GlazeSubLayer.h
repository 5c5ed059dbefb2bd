#pragma once

#include "layers/FinishSubLayer.h"
#include "effects/glaze/GlazeEffect.h"

/** The glaze as an AFTER finish of its parent ("Glaze FX" presets). */
class GlazeSubLayer : public FinishSubLayer<GlazeEffect>
{
public:
    /** A new default GlazeSubLayer. */
    std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<GlazeSubLayer>(); }
    /** "Glaze FX". */
    juce::String getTypeKey() const override                 { return "Glaze FX"; }
};
