#pragma once

#include "core/geometry/PixelRect.h"
#include "core/raster/PackedArgb.h"
#include "shading/SxLight.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class SxImageAlphaByte;
class SxImageAlphaFloat;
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

    //==============================================================================
    // Cast shadows (SxShadingShadows.cpp)

    /** v becomes the shadow displacement of light lightIndex (truncated; an index
        outside the list changes nothing) for the height, minus v: callers start from
        (0, 0). The length along the light's azimuth is tan((1 - e) pi / 2) (at most 10)
        times the height, e the elevation with its lower modifier raised to 0.35. */
    void shadowOffset (float lightIndex, std::array<float, 2>& v, float height) const;

    /** Subtracts the shadow displacement of the light for the height from v. */
    void subtractShadowOffset (float lightIndex, std::array<float, 2>& v, float height) const;

    /** Clips in to the field; out becomes a rectangle that covers it and every shadow
        its heights cast under every light (scale a, height amount o), clipped to the field. */
    void shadowBounds (PixelRect& out, PixelRect& in, const SxImageAlphaFloat& field, float scale, float heightAmount) const;

    /** Drop shadows of a cut-out lying on a background: every light throws the shape
        (the mask, or the image's alpha) raised by its heights (scale a, height amount b),
        blurred, in its shadow colour behind the image's pixels. With a rectangle only
        that part is written. Small blurs are built supersampled when the flag is set. */
    void castShadows (SxImageRgbaBytes& image, const SxImageAlphaByte* mask, const SxImageAlphaFloat& field, const PixelRect* rect,
                      float scale, float heightAmount, bool supersample) const;

    /** castShadows without a mask, supersampled. */
    void castShadowsOnImage (SxImageRgbaBytes& image, const SxImageAlphaFloat& field, const PixelRect* rect, float scale,
                             float heightAmount) const;

    /** Ray-marched self-shadowing of a relief (with its base map) onto the image, light
        by light, through the mask (image-sized, or null). With a rectangle (field
        coordinates) only that part is marched and written; the image may be larger than
        the field by a whole factor. A flat field casts nothing. */
    void renderShadowPaper (SxImageRgbaBytes& image, const SxImageAlphaByte* mask, const SxImageAlphaFloat& field,
                            const SxImageAlphaFloat& baseMap, float amount, const PixelRect* rect) const;

    /** renderShadowPaper split over a worker thread (the upper half of the field) and
        the caller (the lower half); with one processor the caller does it all. */
    void renderShadowPaperThreaded (SxImageRgbaBytes& image, const SxImageAlphaByte* mask, const SxImageAlphaFloat& field,
                                    const SxImageAlphaFloat& baseMap, float amount) const;

    /** Ray-marched shadows in half-pixel steps, unblurred, over the whole image. */
    void marchShadowsBanded (SxImageRgbaBytes& image, const SxImageAlphaByte* mask, const SxImageAlphaFloat& field, float amount) const;

    /** Lays shadow marks (0 .. 255, scaled to the image rectangle when their size
        differs) in the shadow colour over the image, through the mask (or fully). */
    static void compositeShadowMarks (SxImageRgbaBytes& image, const SxImageAlphaByte* mask, const SxImageAlphaByte& marks,
                                      const PixelRect& imageRect, std::uint32_t shadow);

    /** A light's shadow colour: its shadow colour word with alpha trunc(shadowStrength x 255). */
    static std::uint32_t shadowColourOf (const SxLight& light) noexcept;

    /** Puts the shadow colour with coverage k (0..255) over the pixel (straight colour). */
    static void putShadowOver (std::uint32_t& pixel, std::uint32_t shadow, int k) noexcept;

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
