#pragma once

#include "core/raster/PackedArgb.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

class SxPropertySet;

/** One light of a height-field shading, with the settings of the shadow it casts.
    Directions are stored as fractions: the azimuth of a full turn, the elevation as
    a position between two elevation modifiers that are fractions of a quarter turn.
    Colour words hold the bytes alpha, red, green, blue. */
class SxLight
{
public:
    /** A light with every default: azimuth -0.375, elevation 0.5, colour alpha 127 white. */
    SxLight();
    /** A light of the given direction and colour, every other field at its default; the
        cached direction is filled. */
    SxLight (float azimuth, float elevation, std::uint32_t colour);
    /** The light owns no memory. */
    virtual ~SxLight() = default;

    /** Stores the light's keys in a fresh set, whose XML text becomes the value of the key. */
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& key) const;
    /** Reads the light from the XML child set under the key; a missing key changes
        nothing, keys missing inside the child take their stored-form defaults. */
    virtual void loadFromPropertySet (const SxPropertySet& set, const juce::String& key);

    /** The unit vector towards the light (not stored in the cached direction). */
    std::array<float, 3> direction() const;

    int32_t lightType = 0;                        ///< 0 directional, 1 glow, others shadows only
    float azimuth = -0.375f;                      ///< fraction of a full turn
    float elevation = 0.5f;                       ///< position between the two modifiers (0..1)
    std::uint32_t lightColor = PackedArgb::fromArgb (127, 255, 255, 255); ///< alpha scales the intensity
    float lightStrength = 0.5f;                   ///< strength
    std::uint32_t shadowColor = PackedArgb::fromArgb (255, 0, 0, 0);      ///< colour of the cast shadow
    float shadowStrength = 0.6f;                  ///< opacity of the cast shadow (0..1)
    float shadowHeight = 10.0f;                   ///< height used for the shadow offset
    float shadowRadius = 10.0f;                   ///< softness of the cast shadow
    float featherDistance = 0.375f;               ///< glow radius as a fraction of the larger image side
    std::array<float, 3> cachedDirection { 0.0f, 0.0f, 0.0f };  ///< unit vector towards the light
    std::array<float, 4> intensity { 0.0f, 0.0f, 0.0f, 0.0f };  ///< overall, red, green, blue (prepareLights)
    bool selected = false;                        ///< the light being edited
    float lightElevationLowerModifier = 0.0f;     ///< lower end of the elevation range (quarter turns)
    float lightElevationUpperModifier = 1.0f;     ///< upper end of the elevation range (quarter turns)
};
