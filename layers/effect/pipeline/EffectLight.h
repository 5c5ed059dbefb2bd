#pragma once

#include "shading/SxLight.h"
#include "shading/SxShading.h"

#include <cmath>

/** The light a stroke family lights its dabs and its relief from: the first light of the
    effect's shading, azimuth as a fraction of a turn and elevation as a fraction of a
    quarter turn; the default light's values where the shading has none or a value is
    not a number. */
struct EffectLight
{
    float azimuth = -0.375f;
    float elevation = 0.5f;

    /** The first light of the shading (null: the default light). */
    static EffectLight of (const SxShading* shading) noexcept
    {
        EffectLight light;
        if (shading == nullptr || shading->lights.empty() || shading->lights.front() == nullptr)
            return light;
        const auto& first = *shading->lights.front();
        if (std::isfinite (first.azimuth))
            light.azimuth = first.azimuth;
        if (std::isfinite (first.elevation))
            light.elevation = first.elevation;
        return light;
    }
};
