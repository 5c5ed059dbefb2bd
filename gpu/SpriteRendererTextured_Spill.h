#pragma once

#include "gpu/SpriteRendererTextured.h"
#include "gpu/SpriteShaderBlocks.h"

#include <cstdint>

/** A textured renderer that fades paint whose brightness differs from the photo under
    it (the spill test, photo on texture unit 5) and, with a canvas, shades each dab
    through a bump derived from the brush's alpha under one light. */
class SpriteRendererTextured_Spill : public SpriteRendererTextured
{
public:
    /** The textured renderer, then the photo (kept by pointer, may be null), the spill
        strength, the light's azimuth and elevation inputs, the bump depth (0..1) and the
        light's colour word. */
    SpriteRendererTextured_Spill (const SpriteSheetList& sheets, const SxImageAlphaByte* canvas, float canvasScale,
                                  SxImageRgbaBytes* photo, float spill, float lightAzimuth, float lightElevation,
                                  float depth, uint32_t lightColour);
    /** Releases the photo texture. */
    ~SpriteRendererTextured_Spill() override;

    /** The spill text when a canvas exists, else the base text. */
    juce::String fragmentShader() const override;
    /** The canvas set-up, the light, the photo on unit 5 and "u_spill". */
    void setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms) override;
    /** With release after, deletes the canvas and photo textures. */
    void releaseTextures (bool releaseAfter) override;
    /** Deletes the photo texture, then the textured resources. */
    void releaseGLResources() override;
    /** The photo's texture too: a later pass uploads it again. */
    void releaseDabDrawResources() override;
    /** As SpriteRenderer::render; tiled, each tile compares with its crop of the photo
        scaled to the target's size. */
    void render (SxImageRgbaBytes* target, SpriteList* list, SxImageRgbaBytes* startImage,
                 const SpriteRenderOptions& options) override;

    /** The unit vector of the light: an SxLight of azimuth lightAzimuth - 0.7853981633974483
        turns and elevation -lightElevation quarter turns. */
    std::array<float, 3> lightDirection() const;

    float lightAdjuster = 1.0f;     ///< gain of the lit side
    float shadowAdjuster = 1.0f;    ///< gain of the shaded side
    float spill = 0.0f;             ///< strength of the spill test ("u_spill")
    float lightAzimuth = 0.0f;      ///< light direction input
    float lightElevation = 0.0f;    ///< light direction input
    float depth = 0.0f;             ///< bump depth ("u_depth", clamped to 0..1)
    uint32_t lightColour = 0;       ///< colour word of the light
    SxImageRgbaBytes* origImage = nullptr;  ///< the photo (not owned)

protected:
    /** True when the spill test can change a pixel: a photo is there and spill is not 0. */
    bool spillIsActive() const noexcept;
    /** The steps of this renderer's painted text that the next pass needs. */
    virtual SpriteShaderBlocks::Steps paintedSteps() const;
    /** The spill text reads the brush's alpha alone in the colour pass (the bump light
        too) and red and alpha in the grey pass; any other text is asked of the base. */
    SpriteSheetList::Channels brushChannels (bool colourMode) const override;
    /** The spill part of setupUniforms (shared with the subclasses). */
    void setupSpill (bool fresh);
    /** True when every read of the photo by the program in use falls on a texel centre,
        where nearest sampling gives the texel linear sampling gives, with one fetch
        instead of four. The painted texts read it at the fragment's place in the photo
        (u_photoOrigin, u_photoResolution): a centre when the photo has the size it
        covers. Asked by setupSpill with the program in use and those uniforms set. */
    virtual bool readsPhotoAtTexelCentres() const;
    void tilePassStarting (const SxImageRgbaBytes& target, const PixelRect& tile) override;
    void tilePassEnded() override;

    unsigned int origTexture = 0;   ///< GL name, 0 when absent

private:
    SxImageRgbaBytes* constructedPhoto = nullptr;   ///< the whole photo while tiles read cuts of it
    int cutPictureWidth = 0, cutPictureHeight = 0;   ///< the tiled picture's size, which the photo covers
    SxImageRgbaBytes* tilePhoto = nullptr;
};
