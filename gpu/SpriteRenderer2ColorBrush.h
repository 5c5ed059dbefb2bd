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

    /** The painted vertex text. */
    juce::String vertexShader() const override;
    /** The two-colour text. */
    juce::String fragmentShader() const override;
    /** The two-colour text drops every fragment where the brush has no alpha: its dabs'
        quads are cut down to where the brush draws. */
    bool trimsDabQuads() const override;
    /** Adds "a_fade1_coords" and "a_fade2_coords". */
    void bindAttributes (GLProgram& program) override;
    /** The spill set-up, then the fade atlas on unit 3. */
    void setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms) override;
    /** With release after, deletes the canvas, photo and fade textures. */
    void releaseTextures (bool releaseAfter) override;
    /** Deletes the fade texture, then the spill resources. */
    void releaseGLResources() override;

    /** The fade atlas (null when none). */
    SpriteSheet* getFadeSheet() const noexcept { return fadeSheet.get(); }

protected:
    /** Colour 2, the canvas values (with a canvas) and the fade coordinates travel with each dab. */
    DabStreamLayout dabStreamLayout() const override;
    /** The textured values; then a Sprite3Color's fade-frame coordinates are written into
        the dab and streamed (a plain Sprite repeats the coordinates of the dab before it). */
    void writeDabValues (Sprite& dab, DabValues& values) override;
    /** The spill renderer's steps and the fade, when the fade atlas has a picture. */
    SpriteShaderBlocks::Steps paintedSteps() const override;
    /** The fade part of setupUniforms. */
    void setupFade (bool fresh);
    /** Starts the pass's fade coordinates at 0. */
    void prepareDabBatch (SpriteList& list) override;
    /** The two-colour text reads the brush's alpha alone in the colour pass (its grey
        value, which the pass does not write, reads red too) and red and alpha in the grey
        pass; a subclass's own text is asked of the base. */
    SpriteSheetList::Channels brushChannels (bool colourMode) const override;

    std::unique_ptr<SpriteSheet> fadeSheet;   ///< owned fade atlas
    unsigned int fadeTexture = 0;             ///< GL name, 0 when absent
    int fade1Attribute = -1;                  ///< index of "a_fade1_coords"
    int fade2Attribute = -1;                  ///< index of "a_fade2_coords"
    std::array<float, 8> lastFade1 {};        ///< fade coordinates of the last Sprite3Color in the pass
};
