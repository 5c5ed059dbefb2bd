#pragma once

#include "shading/SxLight.h"
#include "shading/SxShading.h"

#include "core/raster/PackedArgb.h"

#include <cmath>
#include <memory>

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

    /** Replaces every light of the shading by the one default light of a painting
        effect's random look: this record's values, a half-strength white light and a
        selected shadow of 10 pixels. */
    static void setUpDefault (SxShading& shading)
    {
        const EffectLight defaults;
        shading.clearLights();
        auto light = std::make_unique<SxLight>();
        light->lightType = 0;
        light->azimuth = defaults.azimuth;
        light->elevation = defaults.elevation;
        light->lightColor = PackedArgb::fromArgb (127, 255, 255, 255);
        light->lightStrength = 0.5f;
        light->shadowColor = PackedArgb::fromArgb (255, 0, 0, 0);
        light->shadowStrength = 0.6f;
        light->shadowHeight = 10.0f;
        light->shadowRadius = 10.0f;
        light->featherDistance = 0.375f;
        light->lightElevationLowerModifier = 0.0f;
        light->lightElevationUpperModifier = 1.0f;
        light->cachedDirection = light->direction();
        light->selected = true;
        shading.lights.push_back (std::move (light));
    }
};
