#pragma once

#include "gpu/SpriteRendererMultiColorBrush.h"

/** Multi-colour dabs lit through per-frame tangent-space normal maps (a normal atlas
    laid out like the brush atlas, on texture unit 6), the light's strength per dab
    being its options' second value. */
class SpriteRendererMultiColorSurfaceNormalBrush : public SpriteRendererMultiColorBrush
{
public:
    /** The multi-colour renderer's arguments plus the normal atlas, which the renderer
        takes over (may be null). */
    SpriteRendererMultiColorSurfaceNormalBrush (const SpriteSheetList& sheets, const SxImageAlphaByte* canvas,
                                                float canvasScale, SxImageRgbaBytes* photo, SpriteSheet* fadeSheet,
                                                SpriteSheet* normalSheet, float spill, float lightAzimuth,
                                                float lightElevation, float depth, uint32_t lightColour);
    /** Releases the normal texture when owned and deletes the normal atlas. */
    ~SpriteRendererMultiColorSurfaceNormalBrush() override;

    /** The surface-normal text. */
    juce::String fragmentShader() const override;
    /** The multi-colour values and the dab's options (the normal light's strength). */
    DabStreamLayout dabStreamLayout() const override;
    /** The spill set-up, then the normal atlas on unit 6. */
    void setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms) override;
    /** With release after, deletes the canvas, photo and owned normal textures. */
    void releaseTextures (bool releaseAfter) override;
    /** Deletes the owned normal texture, then the two-colour resources. */
    void releaseGLResources() override;

    bool reservedFlag3 = false;   ///< read by no drawing path

protected:
    /** The multi-colour steps and the normal-map light, when the normal atlas has a picture. */
    SpriteShaderBlocks::Steps paintedSteps() const override;
    /** The normal part of setupUniforms. */
    void setupNormals (bool fresh);
    /** Deletes the normal texture when this renderer made it. */
    void releaseNormalTexture();

    std::unique_ptr<SpriteSheet> normalSheet;   ///< owned normal atlas, may be null
    unsigned int normalTexture = 0;             ///< GL name
    bool noNormalSheet = true;                  ///< constructed without a normal atlas
    bool normalTextureOwned = false;            ///< normalTexture was made here
};
