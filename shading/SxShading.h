#pragma once

#include "core/raster/PackedArgb.h"
#include "shading/SxLight.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class SxImageRgbaBytes;
class SxMaterial;
class SxPropertySet;

/** The lighting of a height field: ambient light, the lights, the flags of the CPU
    lighting and the values prepareLights derives for one image. A layer owns one,
    stores it under its settings key and prepares it again before every lighting
    pass (the derived values describe the last prepared image only). */
class SxShading
{
public:
    /** The defaults and one default light, selected. */
    SxShading();
    /** Copies every setting and deep-copies the lights (none of the copies selected);
        ambient intensities start at 0. */
    SxShading (const SxShading& other);
    /** As the copy constructor, after deleting this shading's lights; self-assignment
        does nothing. */
    SxShading& operator= (const SxShading& other);
    /** Deletes the lights. */
    virtual ~SxShading();

    /** Stores the shading's keys and every light ("light%d") in a fresh set whose XML
        text becomes the value of the key. */
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& key) const;
    /** Reads the shading from the XML child set under the key, replacing every light;
        a missing key changes nothing. */
    virtual void loadFromPropertySet (const SxPropertySet& set, const juce::String& key);

    /** Deletes every light and empties the list. */
    void clearLights();

    /** Derives the per-image values for the image that will be lit: light directions and
        intensities, ambient intensity, normalisation (when normalise is set), imageScale,
        imageSize and depth. The material is not read. A null or empty image counts as
        1 x 1 pixel. */
    void prepareLights (const SxImageRgbaBytes* image, const SxMaterial* material, bool normalise);

    /** The flat diffuse shading of one pixel (colour word in and out) under the unit
        normal, with the prepared ambient and directional lights. */
    void shadePixelDiffuse (std::uint32_t& pixel, const std::array<float, 3>& normal) const;

    std::uint32_t ambientLight = PackedArgb::fromArgb (127, 255, 255, 255); ///< alpha is the ambient share
    float caustic = 0.0f;                          ///< strength of the caustic highlight (0 off)
    float highlightWidth = 0.25f;                  ///< stored setting
    bool edgeIlliminate = false;                   ///< stored setting
    float depthScale = 1.0f;                       ///< divisor of the relief depth
    float imageScale = 1.0f;                       ///< larger image side / 1024 (prepareLights)
    std::array<float, 2> imageSize { 0.0f, 0.0f }; ///< width and height of the prepared image
    bool illuminateAsTranslucent = false;          ///< keep the alpha the lighting produced
    std::uint32_t baseColor = PackedArgb::fromArgb (255, 255, 255, 255); ///< lit instead of the pixel
    bool useBaseColor = false;                     ///< light baseColor instead of the pixel
    float depth = 0.02f;                           ///< z of the unnormalised surface normal
    std::array<float, 4> ambientIntensity { 0.0f, 0.0f, 0.0f, 0.0f }; ///< share, and share x red, green, blue
    std::vector<std::unique_ptr<SxLight>> lights;  ///< the lights, in order, owned
    float normalisation = 1.0f;                    ///< factor on every lit value (prepareLights)

private:
    void copySettingsFrom (const SxShading& other);
};
