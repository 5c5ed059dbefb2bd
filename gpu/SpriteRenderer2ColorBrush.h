#pragma once

#include "gpu/SpriteRenderer.h"
#include "gpu/SpriteShaderBlocks.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class SxImageAlphaByte;

/** What a painted-dab renderer paints with, chosen when it is built: how a dab's colour
    is made, and the textures and light that take part. Each colour mode adds a step to
    the one before it. */
struct SpritePaintSettings
{
    /** How the colour pass makes a dab's colour. */
    enum class Colour
    {
        grain,      ///< colour 1, broken up by the canvas grain (k = 0.125); without a canvas the plain dab text
        spill,      ///< colour 1 with the grain, the spill test against the photo and the brush bump light
        fade,       ///< colour 1 mixed toward colour 2 by the red of the dab's fade frame, grain, spill
        brushMix    ///< colour 2 mixed toward colour 1 by the brush texel's luminance (grain k = 0.25), spill
    };

    Colour colour = Colour::fade;              ///< the colour mode
    const SxImageAlphaByte* canvas = nullptr;  ///< the canvas grain (copied; null for none)
    float canvasScale = 1.0f;                  ///< target pixels per canvas texel
    SxImageRgbaBytes* photo = nullptr;         ///< the photo the spill test compares with (not owned; may be null)
    float spill = 0.0f;                        ///< strength of the spill test
    float lightAzimuth = 0.0f;                 ///< light direction input
    float lightElevation = 0.0f;               ///< light direction input
    float depth = 0.0f;                        ///< bump depth (0..1)
    uint32_t lightColour = 0;                  ///< colour word of the light
    SpriteSheet* fadeSheet = nullptr;          ///< the fade atlas, taken over by the renderer (fade and brush mix)
    bool normalMapLight = false;               ///< brush mix lit through the normal atlas (the dab's options stream its strength)
    SpriteSheet* normalSheet = nullptr;        ///< the normal atlas, taken over by the renderer (may be null)

    /** Sets the colour mode. */
    SpritePaintSettings& painting (Colour mode) noexcept { colour = mode; return *this; }
    /** Sets the canvas grain and its scale. */
    SpritePaintSettings& withCanvas (const SxImageAlphaByte* grain, float scale) noexcept { canvas = grain; canvasScale = scale; return *this; }
    /** Sets the photo and the spill strength. */
    SpritePaintSettings& withPhoto (SxImageRgbaBytes* picture, float strength) noexcept { photo = picture; spill = strength; return *this; }
    /** Sets the light. */
    SpritePaintSettings& withLight (float azimuth, float elevation, float bumpDepth, uint32_t colourWord) noexcept
    {
        lightAzimuth = azimuth; lightElevation = elevation; depth = bumpDepth; lightColour = colourWord; return *this;
    }
    /** Sets the fade atlas (taken over). */
    SpritePaintSettings& withFadeSheet (SpriteSheet* sheet) noexcept { fadeSheet = sheet; return *this; }
    /** Turns the normal-map light on with the normal atlas (taken over; may be null). */
    SpritePaintSettings& withNormalMapLight (SpriteSheet* sheet) noexcept { normalMapLight = true; normalSheet = sheet; return *this; }
};

/** The painted-dab renderer of the effects: draws dabs in the colour mode of its
    settings (see SpritePaintSettings::Colour), each part present only where its
    settings bring it:
    - canvas grain: each dab's canvas strength (0 none, 0.35 or more full) modulates its
      alpha by the canvas, uploaded on texture unit 2 by fresh passes;
    - spill test (spill and later modes): paint whose brightness differs from the photo
      under it fades (photo on unit 5), and with a canvas each dab is shaded through a
      bump derived from the brush's alpha under one light;
    - fade (two colours): inside each Sprite3Color dab colour 1 is mixed toward colour 2 by
      the red of a fade frame (fade atlas on unit 3, frame coordinates streamed per dab);
    - normal-map light (brush mix): dabs lit through per-frame tangent-space normal maps
      (a normal atlas laid out like the brush atlas, on unit 6), the light's strength per
      dab being its options' second value.
    In the grain mode without a canvas it draws exactly like SpriteRenderer. */
class SpriteRenderer2ColorBrush : public SpriteRenderer
{
public:
    /** The base renderer over the sheets, painting as the settings say (the canvas is
        copied; the fade and normal atlases are taken over). */
    SpriteRenderer2ColorBrush (const SpriteSheetList& sheets, const SpritePaintSettings& settings);
    /** The two-colour (fade) renderer: the canvas and its scale, the photo (kept by
        pointer, may be null), the fade atlas, which the renderer takes over (may be null:
        dabs are then painted in colour 1), the spill strength, the light's azimuth and
        elevation inputs, the bump depth (0..1) and the light's colour word. */
    SpriteRenderer2ColorBrush (const SpriteSheetList& sheets, const SxImageAlphaByte* canvas, float canvasScale,
                               SxImageRgbaBytes* photo, SpriteSheet* fadeSheet, float spill, float lightAzimuth,
                               float lightElevation, float depth, uint32_t lightColour);
    /** Releases the renderer's textures and deletes the canvas copy and the atlases. */
    ~SpriteRenderer2ColorBrush() override;

    /** The painted vertex text (the grain and spill modes: only with a canvas, else the base text). */
    juce::String vertexShader() const override;
    /** The text of the colour mode (the grain and spill modes: only with a canvas, else the base text). */
    juce::String fragmentShader() const override;
    /** True when the two-colour text is drawn: it drops every fragment where the brush has
        no alpha, so the dabs' quads are cut down to where the brush draws. */
    bool trimsDabQuads() const override;
    /** The fade mode adds "a_fade1_coords" and "a_fade2_coords". */
    void bindAttributes (GLProgram& program) override;
    /** The canvas; from the spill mode on the light, the photo on unit 5 and "u_spill";
        then the fade atlas (fade mode) or the normal atlas (normal-map light). */
    void setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms) override;
    /** With release after, deletes the canvas, photo, fade and owned normal textures. */
    void releaseTextures (bool releaseAfter) override;
    /** Deletes the renderer's textures, then the base resources. */
    void releaseGLResources() override;
    /** The photo's texture too: a later pass uploads it again. */
    void releaseDabDrawResources() override;
    /** As SpriteRenderer::render; tiled, each tile compares with its crop of the photo
        scaled to the target's size. */
    void render (SxImageRgbaBytes* target, SpriteList* list, SxImageRgbaBytes* startImage,
                 const SpriteRenderOptions& options) override;
    /** Places the canvas grain at a random offset per dab (shared random generator). */
    virtual void setRandomCanvasOffset (bool value) { randomCanvasOffset = value; }

    /** True when the renderer has a canvas. */
    bool hasCanvas() const noexcept { return canvas != nullptr; }
    /** The colour mode it was built with. */
    SpritePaintSettings::Colour paintColour() const noexcept { return colour; }
    /** The fade atlas (null when none). */
    SpriteSheet* getFadeSheet() const noexcept { return fadeSheet.get(); }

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
    bool reservedFlag3 = false;     ///< read by no drawing path

protected:
    /** The stream of the colour mode: colour 2 from the fade mode on, the canvas values
        with a canvas, the fade coordinates in the fade mode, the options with the
        normal-map light. */
    DabStreamLayout dabStreamLayout() const override;
    /** With a canvas: the dab's canvas strength and, with the random offset, a random
        canvas offset (two draws of the shared random generator); in the fade mode a
        Sprite3Color's fade-frame coordinates are then written into the dab and streamed
        (a plain Sprite repeats the coordinates of the dab before it). */
    void writeDabValues (Sprite& dab, DabValues& values) override;
    /** Starts the pass's fade coordinates at 0. */
    void prepareDabBatch (SpriteList& list) override;
    /** The canvas, spill and two-colour texts read the brush's alpha alone in the colour
        pass and red and alpha in the grey pass; any other text is asked of the base. */
    SpriteSheetList::Channels brushChannels (bool colourMode) const override;
    /** With the random offset: draws every dab's offset once (list order, as an untiled
        pass would) over the whole target, for each tile's pass to reuse. */
    void tiledRenderStarting (SpriteList& list) override;
    /** Forgets the offsets drawn for the tiles. */
    void tiledRenderEnded() override;
    void tilePassStarting (const SxImageRgbaBytes& target, const PixelRect& tile) override;
    void tilePassEnded() override;

    /** True when the spill test can change a pixel: a photo is there and spill is not 0. */
    bool spillIsActive() const noexcept;
    /** The steps of the painted text that the next pass needs: the grain with a canvas,
        the spill when active, the fade (fade and brush mix) when the fade atlas has a
        picture, the normal-map light when the normal atlas has one. */
    virtual SpriteShaderBlocks::Steps paintedSteps() const;
    /** True when every read of the photo by the program in use falls on a texel centre,
        where nearest sampling gives the texel linear sampling gives, with one fetch
        instead of four. The painted texts read it at the fragment's place in the photo
        (u_photoOrigin, u_photoResolution): a centre when the photo has the size it
        covers. Asked by setupSpill with the program in use and those uniforms set. */
    virtual bool readsPhotoAtTexelCentres() const;

    /** The canvas part of setupUniforms. */
    void setupCanvas (bool fresh);
    /** The canvas and spill part of setupUniforms. */
    void setupSpill (bool fresh);
    /** The fade part of setupUniforms. */
    void setupFade (bool fresh);
    /** The normal part of setupUniforms. */
    void setupNormals (bool fresh);
    /** Deletes the normal texture when this renderer made it. */
    void releaseNormalTexture();

    const SpritePaintSettings::Colour colour;   ///< the colour mode
    const bool normalMapLight;                   ///< lit through the normal atlas

    SxImageAlphaByte* canvas = nullptr;   ///< owned copy, null without canvas
    int canvasWidth = 0;                  ///< canvas size (0 without canvas)
    int canvasHeight = 0;                 ///< canvas size (0 without canvas)
    float canvasScale = 1.0f;             ///< target pixels per canvas texel
    bool randomCanvasOffset = false;      ///< draw the grain at a random offset per dab
    unsigned int canvasTexture = 0;       ///< GL name, 0 when absent
    int canvasStrengthLocation = -1;      ///< "u_canvasTextureStrength" of the current program

    unsigned int origTexture = 0;         ///< GL name of the photo, 0 when absent

    std::unique_ptr<SpriteSheet> fadeSheet;   ///< owned fade atlas
    unsigned int fadeTexture = 0;             ///< GL name, 0 when absent
    int fade1Attribute = -1;                  ///< index of "a_fade1_coords"
    int fade2Attribute = -1;                  ///< index of "a_fade2_coords"
    std::array<float, 8> lastFade1 {};        ///< fade coordinates of the last Sprite3Color in the pass

    std::unique_ptr<SpriteSheet> normalSheet;   ///< owned normal atlas, may be null
    unsigned int normalTexture = 0;             ///< GL name
    bool noNormalSheet = true;                  ///< constructed without a normal atlas
    bool normalTextureOwned = false;            ///< normalTexture was made here

private:
    std::vector<std::array<float, 2>> tiledCanvasOffsets;   // per dab of a tiled render, in list order
    size_t nextTiledCanvasOffset = 0;                       // counts the dabs given values so far
    SxImageRgbaBytes* constructedPhoto = nullptr;           // the whole photo while tiles read cuts of it
    int cutPictureWidth = 0, cutPictureHeight = 0;          // the tiled picture's size, which the photo covers
    SxImageRgbaBytes* tilePhoto = nullptr;
};
