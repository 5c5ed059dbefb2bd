/*
 * Turns a light's fractional angles into a unit vector and moves its settings to and from a nested
 * property set. Both constructors fill cachedDirection through direction(), which reads the
 * current fields, so later changes to the angles or the modifiers do not reach the cached copy by
 * themselves. Saving and loading share their key names, and a colour travels as four separate
 * channel values.
 */
#include "shading/SxLight.h"

#include "core/formats/SxPropertySet.h"

#include <cmath>

namespace
{
    void writeColour (SxPropertySet& set, const juce::String& prefix, std::uint32_t c)
    {
        set.setFloat (prefix + ".red", (float) PackedArgb::getRed (c));
        set.setFloat (prefix + ".green", (float) PackedArgb::getGreen (c));
        set.setFloat (prefix + ".blue", (float) PackedArgb::getBlue (c));
        set.setFloat (prefix + ".alpha", (float) PackedArgb::getAlpha (c));
    }

    // A stored byte value: the float truncated to an integer, its low 8 bits kept.
    std::uint8_t readByte (const SxPropertySet& set, const juce::String& key)
    {
        const double v = set.getDoubleValue (key, 0.0);
        // Rejects NaN, infinities and huge values before the integer cast, which is undefined for
        // values out of range. Within range the low byte wraps: 300 gives 44 and -1 gives 255.
        if (! std::isfinite (v) || std::abs (v) > 2.0e9)
            return 0;
        return (std::uint8_t) ((std::int64_t) v & 0xff);
    }
}

SxLight::SxLight()
{
    cachedDirection = direction();
}

SxLight::SxLight (float az, float el, std::uint32_t colour)
    : azimuth (az), elevation (el), lightColor (colour)
{
    cachedDirection = direction();
}

std::array<float, 3> SxLight::direction() const
{
    const double lower = lightElevationLowerModifier, upper = lightElevationUpperModifier;
    // Elevation moves linearly between the modifiers. The defaults give theta = 45 degrees and phi
    // = -135 degrees, so the vector is about (-0.5, -0.5, 0.707).
    const double theta = (lower + (upper - lower) * (double) elevation) * juce::MathConstants<double>::halfPi;
    const double phi = (double) azimuth * juce::MathConstants<double>::twoPi;
    double x = std::cos (phi) * std::cos (theta), y = std::sin (phi) * std::cos (theta), z = std::sin (theta);
    const double len = std::sqrt (x * x + y * y + z * z);
    // The vector already has length 1 up to rounding; the division removes that small error.
    if (len > 0.0)
    {
        x /= len; y /= len; z /= len;
    }
    return { (float) x, (float) y, (float) z };
}

void SxLight::saveToPropertySet (SxPropertySet& set, const juce::String& key) const
{
    // cachedDirection is left out, since direction() can derive it from the fields stored here.
    SxPropertySet child;
    child.setInt ("lightType", lightType);
    child.setFloat ("lightDirection.azimuth", azimuth);
    child.setFloat ("lightDirection.elevation", elevation);
    writeColour (child, "lightColor", lightColor);
    child.setFloat ("lightStrength", lightStrength);
    writeColour (child, "shadowColor", shadowColor);
    child.setFloat ("shadowStrength", shadowStrength);
    child.setFloat ("shadowHeight", shadowHeight);
    child.setFloat ("shadowRadius", shadowRadius);
    child.setFloat ("featherDistance", featherDistance);
    child.setInt ("selected", selected ? 1 : 0);
    child.setFloat ("lightElevationLowerModifier", lightElevationLowerModifier);
    child.setFloat ("lightElevationUpperModifier", lightElevationUpperModifier);
    set.setChildSetValue (key, child);
}

void SxLight::loadFromPropertySet (const SxPropertySet& set, const juce::String& key)
{
    const auto xml = set.getXmlValue (key);
    if (xml == nullptr)
        return;
    SxPropertySet child;
    child.readFromXml (*xml);

    auto colour = [&child] (const juce::String& prefix)
    {
        return PackedArgb::fromArgb (readByte (child, prefix + ".alpha"), readByte (child, prefix + ".red"),
                                     readByte (child, prefix + ".green"), readByte (child, prefix + ".blue"));
    };
    // Fallbacks here differ from the constructor's defaults: a missing azimuth becomes 0, not
    // -0.375, and a missing colour channel becomes 0.
    lightType = child.getIntValue ("lightType", 0);
    azimuth = (float) child.getDoubleValue ("lightDirection.azimuth", 0.0);
    elevation = (float) child.getDoubleValue ("lightDirection.elevation", 0.0);
    lightColor = colour ("lightColor");
    lightStrength = (float) child.getDoubleValue ("lightStrength", 0.0);
    shadowColor = colour ("shadowColor");
    shadowStrength = (float) child.getDoubleValue ("shadowStrength", 0.0);
    shadowHeight = (float) child.getDoubleValue ("shadowHeight", 0.0);
    shadowRadius = (float) child.getDoubleValue ("shadowRadius", 0.0);
    featherDistance = (float) child.getDoubleValue ("featherDistance", 0.0);
    selected = child.getIntValue ("selected", 0) != 0;
    lightElevationLowerModifier = (float) child.getDoubleValue ("lightElevationLowerModifier", 0.0);
    // The fallback of 1 keeps the full elevation range; with both modifiers at 0, elevation would
    // have no effect.
    lightElevationUpperModifier = (float) child.getDoubleValue ("lightElevationUpperModifier", 1.0);
}
