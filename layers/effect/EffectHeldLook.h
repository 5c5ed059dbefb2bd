#pragma once

#include "layers/effect/PaintingLook.h"
#include "layers/effect/pipeline/EffectLight.h"

#include <atomic>
#include <thread>

class VelmoriaEffect;

/** The look and light an effect paints with. A render copies the effect's live look
    and first light whole as it starts (under the render lock, with the family's own
    looks: VelmoriaEffect::holdFamilyLooks) and paints its picture from that copy, so a
    control moved meanwhile paints the next picture. On the thread running the effect's
    render or composite, look() and light() answer the copy; anywhere else (the message
    thread, another style's render) the live values. */
class EffectHeldLook
{
public:
    /** The look of the effect (not owned; outlives this). */
    explicit EffectHeldLook (VelmoriaEffect& effect) noexcept : effect (effect) {}

    /** The look this thread paints with: the render's copy while this thread holds
        one (see isHeld), else the effect's live look. */
    const PaintingLook& look() const noexcept;
    /** The light this thread paints with: the render's copy of the first light, as
        look(), else the live one. */
    EffectLight light() const noexcept;
    /** Whether this thread paints from the render's copy (a family with a look of its
        own answers from its copy of that look then). */
    bool isHeld() const noexcept;

    /** Holds the look of one picture: made under the render lock where a render
        starts, it copies the live look (or, for a composite, keeps the copy the render
        before it took: none when that render took none, as a style's own render takes
        none); until it goes, look() on this thread answers that copy. Scopes nest (a
        composite around the render it runs). */
    class Scope
    {
    public:
        /** Whether the scope takes a fresh copy or keeps the one held. */
        enum class Copy { fresh, kept };

        Scope (EffectHeldLook& held, Copy copy);
        ~Scope();
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

        /** The look the picture is painted from: the copy while the scope holds one,
            else the live look. */
        const PaintingLook& look() const noexcept   { return held.look(); }

    private:
        EffectHeldLook& held;
        std::thread::id outer;
        bool active = false;
    };

private:
    VelmoriaEffect& effect;
    PaintingLook renderLook;                           ///< the copy the last render took of the look
    EffectLight renderLight;                           ///< the copy the last render took of the light
    std::atomic<std::thread::id> renderLookThread {};  ///< the thread painting from renderLook; none outside
    bool renderLookTaken = false;                      ///< the last render took renderLook (render thread, under the lock)
};
