#pragma once

#include "gpu/SpriteRendererTextured_Spill.h"

#include <memory>
#include <vector>

/** The effects' colour-stroke renderer: inside each Sprite3Color dab colour 1 is mixed
    toward colour 2 by the red of a fade frame (fade atlas on texture unit 3, frame
    coordinates as two extra attributes), with canvas grain and the spill test. */
class SpriteRenderer2ColorBrush : public SpriteRendererTextured_Spill
{
public:
    /** The spill renderer's arguments plus the fade atlas, which the renderer takes over
        (may be null: dabs are then painted in colour 1). */
    SpriteRenderer2ColorBrush (const SpriteSheetList& sheets, const SxImageAlphaByte* canvas, float canvasScale,
                               SxImageRgbaBytes* photo, SpriteSheet* fadeSheet, float spill, float lightAzimuth,
                               float lightElevation, float depth, uint32_t lightColour);
    /** Releases the fade texture and deletes the fade atlas. */
    ~SpriteRenderer2ColorBrush() override;

    /** The vertex text with the fade attributes. */
    juce::String vertexShader() const override;
    /** The two-colour text. */
    juce::String fragmentShader() const override;
    /** Adds "a_fade1_coords" and "a_fade2_coords". */
    void bindAttributes (GLProgram& program) override;
    /** The spill set-up, then the fade atlas on unit 3 and the fade attributes. */
    void setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms) override;
    /** A Sprite3Color gets its canvas strength and fade-frame coordinates; then the spill hook. */
    void beforeDab (Sprite& dab, const SpriteUniformTable& uniforms) override;
    /** Does nothing. */
    void afterDab (Sprite& dab, const SpriteUniformTable& uniforms) override {}
    /** With release after, deletes the canvas, photo and fade textures; always turns the
        fade attribute arrays off. */
    void releaseTextures (bool releaseAfter) override;
    /** Deletes the fade texture, then the spill resources. */
    void releaseGLResources() override;

    /** The fade atlas (null when none). */
    SpriteSheet* getFadeSheet() const noexcept { return fadeSheet.get(); }

protected:
    /** The fade part of setupUniforms. */
    void setupFade (bool fresh);
    /** Writes every Sprite3Color's fade-frame coordinates and uploads those of the whole
        list into one buffer (a plain Sprite repeats the coordinates before it). */
    void prepareDabBatch (SpriteList& list) override;
    /** Points the fade attributes at the range of quads in that buffer. */
    void bindDabRange (int firstDab) override;

    std::unique_ptr<SpriteSheet> fadeSheet;   ///< owned fade atlas
    unsigned int fadeTexture = 0;             ///< GL name, 0 when absent
    int fade1Attribute = -1;                  ///< index of "a_fade1_coords"
    int fade2Attribute = -1;                  ///< index of "a_fade2_coords"
    unsigned int fadeCoordBuffer = 0;         ///< fade coordinates of the current pass
    std::vector<float> fadeCoordScratch;      ///< reused between passes
};
