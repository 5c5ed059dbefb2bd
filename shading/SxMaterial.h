#pragma once

class SxImageAlphaFloat;
class SxImageRgbaBytes;
class SxImageAlphaByte;

/** The surface a height-field lighting is applied to: specular response, optional
    reflection and environment images, an optional relief texture and the height field.
    A short-lived value built for one lighting pass. It owns nothing: the images and the
    height field belong to the caller and must outlive every lighting call using it. */
class SxMaterial
{
public:
    /** The defaults: specular 0.15, roughness 0.75, reflection mix 0.2, texture strength
        0.3 at scale 0.5, no images, scale 1. */
    SxMaterial() = default;
    /** Owns nothing. */
    virtual ~SxMaterial() = default;

    /** Stores the height field and the mode and derives specularExponent, specularGain
        and scale (larger side / 1024, or 1 without a height field). */
    void bindHeightField (SxImageAlphaFloat* field, bool heightMode);

    bool heightMode = false;            ///< relief texture gain 1.0 when set, 1.35 when clear
    float specular = 0.15f;             ///< weight of the specular term
    float roughness = 0.75f;            ///< source of the specular exponent and gain
    float reflectionMix = 0.2f;         ///< weight of reflectionImage
    float refraction = 0.0f;            ///< refraction displacement (0 off)
    float textureStrength = 0.3f;       ///< strength of the relief texture (0 off)
    float textureScale = 0.5f;          ///< image pixels per texture pixel when tiled
    float textureOffsetX = 0.0f;        ///< texture offset in image pixels
    float textureOffsetY = 0.0f;        ///< texture offset in image pixels
    bool tileTexture = false;           ///< tile the texture instead of stretching it
    float environmentMix = 0.0f;        ///< weight of environmentImage
    float perspective = 0.0f;           ///< perspective displacement of texture lookups (0 off)
    SxImageAlphaFloat* heightField = nullptr;     ///< the relief heights (not owned)
    SxImageRgbaBytes* reflectionImage = nullptr;  ///< mixed in by reflectionMix (not owned)
    SxImageRgbaBytes* environmentImage = nullptr; ///< mixed in by environmentMix (not owned)
    SxImageAlphaByte* texture = nullptr;          ///< relief texture subtracted from the heights (not owned)
    float scale = 1.0f;                 ///< larger side of the height field / 1024
    float specularGain = 1.875f;        ///< set by bindHeightField
    float specularExponent = 17.015625f; ///< set by bindHeightField
};
