#pragma once

#include "layers/effect/SelectiveMaskDelegate.h"

class VelmoriaEffect;

/** What the selective-mask wizard hands back to the painting effect that opened it:
    the mask it made (kept, and painted with), the recipe it was made by, a cancel
    (the brush-on tool again) and the changes of its controls (the effect's own
    dispatcher). Held by the effect; the wizard holds it by a weak reference. */
class EffectSelectiveMaskDelegate : public SelectiveMaskDelegate
{
public:
    /** The effect the wizard edits the mask of (not owned; outlives this). */
    explicit EffectSelectiveMaskDelegate (VelmoriaEffect& effect) noexcept : effect (effect) {}

    /** Selects the brush-on tool again, takes the wizard's mask (the density bands go
        and the recipe resets; a style whose traits row asks switches its fill to the
        selective mask first), then asks for a render. */
    void applySelectMask (const SelectMaskData& mask) override;
    /** Copies the recipe. */
    void setSelectMaskRecipe (const SelectMaskRecipe& recipe) override;
    /** Selects the brush-on tool again. */
    void selectMaskCancelled() override;
    /** The effect's control dispatcher. */
    void controlChanged (juce::Component* component) override;

private:
    VelmoriaEffect& effect;

    EffectSelectiveMaskDelegate (const EffectSelectiveMaskDelegate&) = delete;
    EffectSelectiveMaskDelegate& operator= (const EffectSelectiveMaskDelegate&) = delete;
};
