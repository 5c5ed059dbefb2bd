/*
 * Chooses between copied and live values by comparing the calling thread's id with the one a Scope
 * has published, so readers need no lock.
 */
#include "layers/effect/EffectHeldLook.h"

#include "layers/effect/VelmoriaEffect.h"

#include "shading/SxShading.h"

EffectHeldLook::Scope::Scope (EffectHeldLook& heldLook, Copy copy)
    : held (heldLook), outer (heldLook.renderLookThread.load())
{
    if (copy == Copy::fresh)
    {
        auto& effect = held.effect;
        held.renderLook = effect.look;
        held.renderLight = EffectLight::of (effect.shading.get());
        effect.holdFamilyLooks (held.renderLook);
        held.renderLookTaken = true;
    }
    // A kept scope with no earlier copy stays inactive, so reads go to the live look.
    active = held.renderLookTaken;
    if (active)
        held.renderLookThread.store (std::this_thread::get_id());
}

EffectHeldLook::Scope::~Scope()
{
    // Putting back the outer id lets an enclosing scope on this thread go on answering the copy.
    if (active)
        held.renderLookThread.store (outer);
}

bool EffectHeldLook::isHeld() const noexcept
{
    return renderLookThread.load() == std::this_thread::get_id();
}

EffectLight EffectHeldLook::light() const noexcept
{
    if (isHeld())
        return renderLight;
    return EffectLight::of (effect.shading.get());
}

const PaintingLook& EffectHeldLook::look() const noexcept
{
    if (isHeld())
        return renderLook;
    return effect.look;
}
