#pragma once

namespace juce { class Component; }
class SelectMaskData;
struct SelectMaskRecipe;

/** What the selective-mask wizard hands back to the layer that opened it. */
class SelectiveMaskDelegate
{
public:
    /** Nothing is owned. */
    virtual ~SelectiveMaskDelegate() = default;

    /** The wizard finished: the layer takes a copy of the mask. */
    virtual void applySelectMask (const SelectMaskData& mask) = 0;

    /** How the mask was made, so that it can be made again for another photo. */
    virtual void setSelectMaskRecipe (const SelectMaskRecipe& recipe) = 0;

    /** The wizard was closed without a mask. */
    virtual void selectMaskCancelled() = 0;

    /** A control of the wizard's panel changed. */
    virtual void controlChanged (juce::Component* component) = 0;
};
