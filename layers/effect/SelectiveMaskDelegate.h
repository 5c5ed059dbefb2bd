#pragma once

#include <juce_core/juce_core.h>

#include <utility>

namespace juce { class Component; }
class SelectMaskData;
struct SelectMaskRecipe;

/** What the selective-mask wizard hands back to the layer that opened it. The
    layer can be deleted while its wizard is open or still sliding out (its delete
    control, an undo): the wizard holds it by a weak reference, and the watcher it
    names hears of the deletion. */
class SelectiveMaskDelegate
{
public:
    /** Hears that the delegate is being destroyed. */
    class Watcher
    {
    public:
        virtual ~Watcher() = default;

        /** Called from the delegate's destructor: the rest of the layer has gone,
            while its stack may still list it, so nothing of either is touched here.
            Weak references to the delegate are already null. */
        virtual void selectMaskDelegateDestroyed() = 0;
    };

    /** Clears the weak references, then tells the watcher. Nothing is owned. */
    virtual ~SelectiveMaskDelegate()
    {
        masterReference.clear();
        if (auto* w = std::exchange (watcher, nullptr))
            w->selectMaskDelegateDestroyed();
    }

    /** The wizard finished: the layer takes a copy of the mask. */
    virtual void applySelectMask (const SelectMaskData& mask) = 0;

    /** How the mask was made, so that it can be made again for another photo. */
    virtual void setSelectMaskRecipe (const SelectMaskRecipe& recipe) = 0;

    /** The wizard was closed without a mask. */
    virtual void selectMaskCancelled() = 0;

    /** A control of the wizard's panel changed. */
    virtual void controlChanged (juce::Component* component) = 0;

    /** Told when this delegate is destroyed (not owned; null: nobody). Set and
        cleared by the wizard open for it. */
    Watcher* watcher = nullptr;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (SelectiveMaskDelegate)
};
