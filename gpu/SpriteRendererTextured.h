#pragma once

#include "gpu/SpriteRenderer.h"

#include <array>
#include <vector>

class SxImageAlphaByte;

/** A sprite renderer whose dabs are broken up by a canvas texture: each dab's canvas
    strength (0 none, 0.35 or more full) modulates its alpha by the canvas grain. The
    canvas is copied at construction and uploaded on texture unit 2 by fresh passes.
    Without a canvas it draws exactly like SpriteRenderer. */
class SpriteRendererTextured : public SpriteRenderer
{
public:
    /** The base renderer, a copy of the canvas (null for none) and its scale in target
        pixels per texel. */
    SpriteRendererTextured (const SpriteSheetList& sheets, const SxImageAlphaByte* canvas, float canvasScale);
    /** Releases the canvas texture and deletes the canvas copy. */
    ~SpriteRendererTextured() override;

    /** The painted vertex text when a canvas exists, else the base text. */
    juce::String vertexShader() const override;
    /** The canvas text when a canvas exists, else the base text. */
    juce::String fragmentShader() const override;
    /** Uploads (fresh) or binds the canvas on unit 2 and sets its uniforms. */
    void setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms) override;
    /** With release after, deletes the canvas texture. */
    void releaseTextures (bool releaseAfter) override;
    /** Deletes the canvas texture, then the base resources. */
    void releaseGLResources() override;
    /** Places the canvas grain at a random offset per dab (shared random generator). */
    virtual void setRandomCanvasOffset (bool value) { randomCanvasOffset = value; }

    /** True when the renderer has a canvas. */
    bool hasCanvas() const noexcept { return canvas != nullptr; }

protected:
    /** With a canvas, the canvas values travel with each dab. */
    DabStreamLayout dabStreamLayout() const override;
    /** With a canvas: the dab's canvas strength and, with the random offset, a random
        canvas offset (two draws of the shared random generator). */
    void writeDabValues (Sprite& dab, DabValues& values) override;
    /** The canvas text reads the brush's alpha alone in the colour pass and red and alpha
        in the grey pass; any other text is asked of the base. */
    SpriteSheetList::Channels brushChannels (bool colourMode) const override;
    /** With the random offset: draws every dab's offset once (list order, as an untiled
        pass would) over the whole target, for each tile's pass to reuse. */
    void tiledRenderStarting (SpriteList& list) override;
    /** Forgets the offsets drawn for the tiles. */
    void tiledRenderEnded() override;
    /** The canvas part of setupUniforms (shared with the subclasses). */
    void setupCanvas (bool fresh);

    SxImageAlphaByte* canvas = nullptr;   ///< owned copy, null without canvas
    int canvasWidth = 0;                  ///< canvas size (0 without canvas)
    int canvasHeight = 0;                 ///< canvas size (0 without canvas)
    float canvasScale = 1.0f;             ///< target pixels per canvas texel
    bool randomCanvasOffset = false;      ///< draw the grain at a random offset per dab
    unsigned int canvasTexture = 0;       ///< GL name, 0 when absent
    int canvasStrengthLocation = -1;      ///< "u_canvasTextureStrength" of the current program

private:
    std::vector<std::array<float, 2>> tiledCanvasOffsets;   // per dab of a tiled render, in list order
    size_t nextTiledCanvasOffset = 0;                       // counts the dabs given values so far
};
