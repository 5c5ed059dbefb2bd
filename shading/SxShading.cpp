/*
 * Turns the lighting settings of a height field into ready factors and lights single pixels with
 * them. prepareLights has to run before shadePixelDiffuse, because it fills the cached directions,
 * the light intensities and the ambient intensity that the shading only reads. A change to a
 * light, the ambient colour or the image therefore calls for a new preparation. Saving and loading
 * carry settings, not those derived values. The list owns the lights, so clearing or replacing it
 * destroys them.
 */
#include "shading/SxShading.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/formats/SxPropertySet.h"
#include "core/system/NumericConversions.h"

#include <algorithm>
#include <cmath>

namespace
{
    std::uint8_t readByte (const SxPropertySet& set, const juce::String& key)
    {
        // The range test comes first because casting NaN or a value too large for the integer type
        // is undefined. The mask then wraps instead of clamping: 300 gives 44 and -1 gives 255.
        const double v = set.getDoubleValue (key, 0.0);
        if (! std::isfinite (v) || std::abs (v) > 2.0e9)
            return 0;
        return (std::uint8_t) ((std::int64_t) v & 0xff);
    }

    /** A light sum as a byte, trunc(sum * 255) clamped to 0 .. 255 (NaN gives 0). */
    std::uint8_t toByte (float sum) noexcept
    {
        return (std::uint8_t) NumericConversions::clampByte (sum * 255.0f);
    }
}

SxShading::SxShading()
{
    auto light = std::make_unique<SxLight>();
    light->selected = true;
    lights.push_back (std::move (light));
}

SxShading::SxShading (const SxShading& other)
{
    copySettingsFrom (other);
}

SxShading& SxShading::operator= (const SxShading& other)
{
    // Without this test, self-assignment would empty the very list that is about to be copied.
    if (this != &other)
    {
        clearLights();
        copySettingsFrom (other);
    }
    return *this;
}

SxShading::~SxShading()
{
    clearLights();
}

void SxShading::copySettingsFrom (const SxShading& other)
{
    ambientLight = other.ambientLight;
    caustic = other.caustic;
    highlightWidth = other.highlightWidth;
    edgeIlliminate = other.edgeIlliminate;
    depthScale = other.depthScale;
    imageScale = other.imageScale;
    imageSize = other.imageSize;
    illuminateAsTranslucent = other.illuminateAsTranslucent;
    baseColor = other.baseColor;
    useBaseColor = other.useBaseColor;
    depth = other.depth;
    // Left at zero rather than copied, so a copy has no ambient light until prepareLights has run
    // on it.
    ambientIntensity = { 0.0f, 0.0f, 0.0f, 0.0f };
    normalisation = other.normalisation;
    lights.clear();
    for (const auto& l : other.lights)
    {
        auto copy = std::make_unique<SxLight> (*l);
        copy->selected = false;
        lights.push_back (std::move (copy));
    }
}

void SxShading::clearLights()
{
    lights.clear();
}

void SxShading::saveToPropertySet (SxPropertySet& set, const juce::String& key) const
{
    SxPropertySet child;
    child.setFloat ("ambientLight.red", (float) PackedArgb::getRed (ambientLight));
    child.setFloat ("ambientLight.green", (float) PackedArgb::getGreen (ambientLight));
    child.setFloat ("ambientLight.blue", (float) PackedArgb::getBlue (ambientLight));
    child.setFloat ("ambientLight.alpha", (float) PackedArgb::getAlpha (ambientLight));
    child.setFloat ("caustic", caustic);
    child.setFloat ("highlightWidth", highlightWidth);
    child.setBool ("edgeIlliminate", edgeIlliminate);
    child.setBool ("illuminateAsTranslucent", illuminateAsTranslucent);
    // The count and the key names must match what loadFromPropertySet rebuilds: three lights give
    // lightCount 3 and the keys light0 to light2.
    child.setInt ("lightCount", (int) lights.size());
    for (size_t i = 0; i < lights.size(); ++i)
        lights[i]->saveToPropertySet (child, "light" + juce::String ((int) i));
    set.setChildSetValue (key, child);
}

void SxShading::loadFromPropertySet (const SxPropertySet& set, const juce::String& key)
{
    const auto xml = set.getXmlValue (key);
    if (xml == nullptr)
        return;
    SxPropertySet child;
    child.readFromXml (*xml);

    ambientLight = PackedArgb::fromArgb (readByte (child, "ambientLight.alpha"), readByte (child, "ambientLight.red"),
                                         readByte (child, "ambientLight.green"), readByte (child, "ambientLight.blue"));
    // Keys absent from the child set read as 0 or false, not as the member defaults: without
    // highlightWidth the value becomes 0, not 0.25.
    caustic = (float) child.getDoubleValue ("caustic", 0.0);
    highlightWidth = (float) child.getDoubleValue ("highlightWidth", 0.0);
    edgeIlliminate = child.getIntValue ("edgeIlliminate", 0) != 0;
    illuminateAsTranslucent = child.getIntValue ("illuminateAsTranslucent", 0) != 0;

    clearLights();
    // A saved shading holds one key per light besides its own keys, so a count beyond
    // the number of keys present comes from damaged data: bound it by that number.
    const int count = std::min (child.getIntValue ("lightCount", 0), child.getAllProperties().size());
    for (int i = 0; i < count; ++i)
    {
        const juce::String lightKey = "light" + juce::String (i);
        auto light = std::make_unique<SxLight>();
        light->loadFromPropertySet (child, lightKey);
        lights.push_back (std::move (light));
    }
}

void SxShading::prepareLights (const SxImageRgbaBytes* image, const SxMaterial*, bool normalise)
{
    const int w = (image != nullptr && image->width > 0 && image->height > 0) ? image->width : 1;
    const int h = (image != nullptr && image->width > 0 && image->height > 0) ? image->height : 1;

    for (auto& light : lights)
    {
        light->cachedDirection = light->direction();
        const std::uint32_t c = light->lightColor;
        float r = PackedArgb::getRed (c) / 255.0f, g = PackedArgb::getGreen (c) / 255.0f, b = PackedArgb::getBlue (c) / 255.0f;
        float k = 0.7f;
        // For type 0 the strength enters the colour once and the first entry twice: 0.375 gives k
        // = 0.5, halves red, green and blue, and makes the first entry 0.375 * 0.5 = 0.1875 for an
        // opaque colour. Other types keep their full colour and use the fixed 0.7.
        if (light->lightType == 0)
        {
            k = light->lightStrength / 0.75f;
            r *= k; g *= k; b *= k;
        }
        light->intensity = { light->lightStrength * (PackedArgb::getAlpha (c) / 255.0f) * k, r, g, b };
    }

    const float a = PackedArgb::getAlpha (ambientLight) / 255.0f;
    ambientIntensity = { a, a * (PackedArgb::getRed (ambientLight) / 255.0f),
                         a * (PackedArgb::getGreen (ambientLight) / 255.0f),
                         a * (PackedArgb::getBlue (ambientLight) / 255.0f) };

    normalisation = 1.0f;
    if (normalise)
    {
        // Only the sign of depth survives the scaling to unit length: a positive depth gives (0,
        // 0, 1). depth still holds its earlier value here, as it is set further down.
        std::array<float, 3> n { 0.0f, 0.0f, depth * 0.5f };
        const float len = std::sqrt (n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        n = (len > 0.0f && std::isfinite (len)) ? std::array<float, 3> { 0.0f, 0.0f, n[2] / len }
                                                 : std::array<float, 3> { 0.0f, 0.0f, 1.0f };
        std::uint32_t test = PackedArgb::fromArgb (255, 64, 64, 64);
        // Needs the intensities set above, and measures them raw, since shadePixelDiffuse does not
        // apply normalisation. With the default ambient light and no other light reaching the test
        // pixel, 64 comes out as 31 and the factor becomes 64 / 31, about 2.06.
        shadePixelDiffuse (test, n);
        const float average = ((float) PackedArgb::getRed (test) + (float) PackedArgb::getGreen (test)
                               + (float) PackedArgb::getBlue (test)) / 3.0f;
        const int avg = (int) average;
        // Without any light the test pixel is black and every lit value is 0 whatever the
        // factor: keep the neutral factor instead of dividing by zero.
        normalisation = avg > 0 ? 64.0f / (float) avg : 1.0f;
    }

    // Ties the relief depth to the image size: at depthScale 1, a larger side of 2048 gives
    // imageScale 2 and depth 0.1, and 512 gives 0.5 and 0.4.
    imageScale = (float) std::max (w, h) / 1024.0f;
    const float ds = (depthScale != 0.0f && std::isfinite (depthScale)) ? depthScale : 1.0f;
    depth = 0.2f / imageScale / ds;
    imageSize = { (float) w, (float) h };
}

void SxShading::shadePixelDiffuse (std::uint32_t& pixel, const std::array<float, 3>& n) const
{
    const float cA = PackedArgb::getAlpha (pixel) / 255.0f;
    const float cR = PackedArgb::getRed (pixel) / 255.0f;
    const float cG = PackedArgb::getGreen (pixel) / 255.0f;
    const float cB = PackedArgb::getBlue (pixel) / 255.0f;
    float sA = cA * ambientIntensity[0], sR = cR * ambientIntensity[1];
    float sG = cG * ambientIntensity[2], sB = cB * ambientIntensity[3];

    for (const auto& light : lights)
    {
        if (light->lightType != 0)
            continue;
        const auto& d = light->cachedDirection;
        const float t = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
        // A light behind the surface gives a negative product, which would darken the pixel if it
        // were added.
        if (t > 0.0f)
        {
            sA += cA * light->intensity[0] * t;
            sR += cR * light->intensity[1] * t;
            sG += cG * light->intensity[2] * t;
            sB += cB * light->intensity[3] * t;
        }
    }
    // Alpha starts from the pixel's own alpha and gains the light sum, while the colours are the
    // light sums alone and turn black without light.
    pixel = PackedArgb::fromArgb (toByte (cA + sA), toByte (sR), toByte (sG), toByte (sB));
}
