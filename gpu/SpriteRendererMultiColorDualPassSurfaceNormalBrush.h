#pragma once

#include "gpu/SpriteRendererMultiColorSurfaceNormalBrush.h"

#include <cstdint>
#include <memory>
#include <vector>

/** A framebuffer with its RGBA colour texture and size (all 0 when absent). */
struct FramebufferTarget
{
    int framebuffer = 0;   ///< GL framebuffer name
    int texture = 0;       ///< GL texture name
    int width = 0;         ///< size in pixels
    int height = 0;        ///< size in pixels
};

/** The renderer of thick paint: besides the colour pass its dabs are drawn again into a
    height buffer (surface normals from the normal frames, RGBA8 of the target's size)
    and, when a relief strength is set, a relief buffer (a height per pixel from the
    dabs' options). A shadow step ray-marches the relief for cast shadow and ambient
    occlusion, and a shading step lights a colour texture (uploaded from an image) with
    the normals, the shadows and a specular highlight into an image.

    Protocol: construct and set the public fields; render an empty list fresh without
    release (prepares the buffers); then either render dab lists not fresh (colour,
    height and relief passes), or updateColorTexture with a CPU-painted image,
    renderHeightPass with the dabs and finishPasses into the image that receives the
    lit result; finally render an empty list with release after.

    A target over the tile edge is drawn in tiles (see SpriteRenderer::render). The
    height and relief of the whole picture are then kept from tile to tile and from pass
    to pass (each tile's buffers start from the picture's bytes and hand theirs back),
    updateColorTexture keeps the colour of the whole picture, and finishPasses lights
    the picture in windows that overlap by what the shadow and shading steps read around
    a pixel: the picture one pass would give, with the texture filter's rounding. A
    subclass runs its own finishing passes on each window through finishWindowPasses
    (the windows then overlap by what those passes read as well), and the relief guide
    is read for the part under each window. */
class SpriteRendererMultiColorDualPassSurfaceNormalBrush : public SpriteRendererMultiColorSurfaceNormalBrush
{
public:
    /** The surface-normal renderer's arguments (normal atlas may be null); the relief
        light starts as the constructor's light. */
    SpriteRendererMultiColorDualPassSurfaceNormalBrush (const SpriteSheetList& sheets, const SxImageAlphaByte* canvas,
                                                        float canvasScale, SxImageRgbaBytes* photo, SpriteSheet* fadeSheet,
                                                        SpriteSheet* normalSheet, float spill, float lightAzimuth,
                                                        float lightElevation, float depth, uint32_t lightColour);
    /** As above without a normal atlas. */
    SpriteRendererMultiColorDualPassSurfaceNormalBrush (const SpriteSheetList& sheets, const SxImageAlphaByte* canvas,
                                                        float canvasScale, SxImageRgbaBytes* photo, SpriteSheet* fadeSheet,
                                                        float spill, float lightAzimuth, float lightElevation, float depth,
                                                        uint32_t lightColour);
    /** Releases every GL resource and deletes the four extra programs. */
    ~SpriteRendererMultiColorDualPassSurfaceNormalBrush() override;

    /** The base tiling driver (the photo is not cropped per tile). Over the tile edge the
        whole picture's height and relief are kept between the tiles and passes: made by a
        fresh render, dropped by one with release after (or a fresh one that fits a tile). */
    void render (SxImageRgbaBytes* target, SpriteList* list, SxImageRgbaBytes* startImage,
                 const SpriteRenderOptions& options) override;
    /** The colour pass, then the height pass and, with a relief buffer, the relief pass
        (all the extra passes in one where drawExtraPassesTogether can). */
    void renderTile (SxImageRgbaBytes* target, SpriteList* list, bool colourMode, SxImageRgbaBytes* startImage,
                     PixelRect& dirty, bool fresh, bool releaseAfter, bool erase, StrokePoint tileOffset) override;
    /** The multi-colour text with grain k = 0.0625 (weight by the brush's red without normal
        frames); for a colour pass that draws the height and relief beside its colour, that
        text with theirs (colourWithExtrasShader). */
    juce::String fragmentShader() const override;
    /** The painted dab's text; with the canvas offset of the height and relief for a colour
        pass that draws them beside its colour. */
    juce::String vertexShader() const override;
    /** The multi-colour dab stream; with the height's canvas offset for a colour pass that
        draws the height and relief beside its colour. */
    DabStreamLayout dabStreamLayout() const override;
    /** The colour text writing its colour into target 0 and, right after it drops a
        fragment without brush alpha, the height pass's value into target 1 and the relief
        pass's into target 2, each the very expression of its own pass (the height's canvas
        grain read at the dab's position, as its pass reads it). */
    juce::String colourWithExtrasShader (const juce::String& colourText) const;
    /** True for this renderer itself: its colour text drops the fragments where the
        brush's alpha is 0, and its height and relief passes weigh what they draw by that
        alpha over the buffer. A subclass, which may draw texts of its own, says for itself. */
    bool trimsDabQuads() const override;
    /** The spill set-up and normal frames; when fresh, creates or clears the extra buffers
        (the colour texture takes its size, to be made when first needed). */
    void setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms) override;
    /** Does nothing. */
    void afterDab (Sprite&, const SpriteUniformTable&) override {}
    /** With release after, frees the extra buffers and targets, then the canvas, photo and
        owned normal textures (a tile's pass of a tiled render: once its extra passes are
        drawn and their bytes kept). */
    void releaseTextures (bool releaseAfter) override;
    /** Frees the extra buffers and targets, then the surface-normal renderer's resources. */
    void releaseGLResources() override;
    /** The framebuffer's texture is kept as a spare for the steps' targets (see makePassTarget). */
    void releaseDabDrawResources() override;

    /** Draws the dabs' normals into the height buffer (nothing without one or for an empty list). */
    virtual void renderHeightPass (SxImageRgbaBytes* target, SpriteList* list, StrokePoint tileOffset);
    /** Draws the dabs' heights into the relief buffer (nothing without one or for an empty list). */
    virtual void renderReliefPass (SxImageRgbaBytes* target, SpriteList* list, StrokePoint tileOffset);
    /** Draws what renderHeightPass and renderReliefPass would, byte for byte, in one pass
        and returns true; false (nothing drawn) where it cannot. This renderer itself draws
        both buffers at once when extraPassesTogether is set, both buffers exist and the
        GL draws into two targets; a subclass, which may draw either pass its own way,
        says for itself (false by default). */
    virtual bool drawExtraPassesTogether (SxImageRgbaBytes* target, SpriteList* list, StrokePoint tileOffset);
    /** The fragment text drawing the height pass's value into target 0 and the relief
        pass's into target 1, each the very expression of its own pass. */
    juce::String twoTargetsShader() const;
    /** How many tile passes drew the height and relief together (in one draw of their
        own or beside the colour) so far. */
    int getTogetherPassCount() const noexcept { return togetherPasses; }
    /** How many of those the colour pass drew beside its colour. */
    int getExtrasWithColourCount() const noexcept { return extrasWithColourPasses; }
    /** The shadow step (when relief strengths are set), then the shading step into the
        image (when the height buffer and colour texture exist). The rectangle is not used.
        After a tiled render, both steps run window by window over the kept buffers into
        an image of the picture's size (any other size is left as it is). */
    virtual void finishPasses (SxImageRgbaBytes* image, PixelRect& rect);
    /** Uploads the image's bytes (the unset rectangle: all of it; else the rectangle,
        clipped to the image and written back clipped) into the colour texture. The image
        must have the colour texture's size. After a tiled render the bytes are kept for
        the whole picture instead. */
    virtual void updateColorTexture (SxImageRgbaBytes* image, PixelRect& rect);
    /** The fragment text of the height pass. */
    virtual juce::String heightPassShader() const;
    /** The fragment text of the relief pass. */
    juce::String reliefPassShader() const;
    /** The fragment text of the shadow step, without the steps that cannot change a pixel
        at the present strengths: the occlusion (green) at occlusion strength 0, the
        softening of the height at a softening of 0.01 or less, and the guide's gain
        without a guide texture; its march has the step count as a constant. */
    virtual juce::String shadowStepShader (bool guided) const;
    /** The whole fragment text of the shading step, every step in. */
    juce::String shadingShader() const;
    /** The fragment text the shading step runs: the whole text without the steps that
        cannot change a pixel at the present settings: the softening at a softening of 0,
        the flattening at a flattening of 0, the shadow and occlusion when the step runs
        without them (shadowed false, or both strengths 0.001 or less) and the highlight
        at a specular strength of 0.001 or less. */
    virtual juce::String shadingStepShader (bool shadowed) const;
    /** The colour texture's GL name (0 until the upload or the finishing makes it). */
    virtual unsigned int getColorTexture() const { return colorTextureName; }
    /** The height texture's GL name. */
    virtual unsigned int getHeightTexture() const { return heightTextureName; }
    /** The relief texture's GL name. */
    virtual unsigned int getReliefTexture() const { return reliefTextureName; }
    /** Gain of the relief heights: 1. */
    virtual float reliefDepthGain() const { return 1.0f; }
    /** The cast-shadow strength the shading step uses. */
    virtual float getCastShadowStrength() const { return castShadowStrength; }
    /** A texture guiding the relief depth, read at the relief's texture coordinates; in a
        window of a tiled finish the part of it under the window, of the window's size (a
        subclass that has none gives 0). 0 (none). */
    virtual unsigned int reliefGuideTexture (float scale, float depth, float dampen) { return 0; }
    /** Relief fusion of single dabs: 0. */
    virtual float singleDabReliefFusion() const { return 0.0f; }

    /** True when a relief strength exceeds 0.001. */
    bool hasReliefStrength() const noexcept { return castShadowStrength > 0.001f || aoStrength > 0.001f; }
    /** True while the height buffer exists. */
    bool hasHeightBufferNow() const noexcept { return hasHeightBuffer; }
    /** True while the relief buffer exists. */
    bool hasReliefBufferNow() const noexcept { return hasReliefBuffer; }
    /** True while the height and relief of a picture drawn in tiles are kept (see render). */
    bool keepsTiledBuffers() const noexcept { return tiledPicture != nullptr; }
    /** The pixels each window of a tiled finish reaches beyond the part it lights: what
        the shadow step's march, its occlusion ring and softening and the shading step's
        softening read around a pixel, one pixel for the texture filter and one spare,
        and what a subclass's own finishing passes read (finishPassesReach). */
    int finishWindowMargin() const;

    float reliefLightAzimuth = 0.0f;     ///< light of the shading and shadow steps
    float reliefLightElevation = 0.0f;   ///< light of the shading and shadow steps
    float reliefLightDepth = 0.0f;       ///< normal depth of the shading step (0..1)
    uint32_t reliefLightColour = 0;      ///< colour word of that light
    float softenSurfaceNormals = 0.0f;   ///< normal blur radius in pixels
    float dampenSurfaceNormals = 0.0f;   ///< flattening of the normals, 0..1
    float canvasNormalStrength = 1.0f;   ///< exponent of the canvas grain in the height pass
    float specularStrength = 0.0f;       ///< specular weight
    float shininess = 8.0f;              ///< specular exponent (at least 1 when used)
    float castShadowStrength = 0.0f;     ///< first relief strength
    float shadowSoftness = 0.5f;         ///< 0..1
    float aoStrength = 0.0f;             ///< second relief strength
    float reliefStepScale = 1.0f;        ///< scale of the shadow march (at least 0.25)
    float reliefDepth = 0.2f;            ///< 0..1
    float heightCrown = 0.0f;            ///< 0..1
    float depthFusion = 0.0f;            ///< wet fusion of consecutive dabs
    bool extraPassesTogether = true;     ///< see drawExtraPassesTogether (false: one pass each)

protected:
    /** Draws what renderHeightPass and renderReliefPass of this class would, byte for
        byte, in one draw into both buffers and returns true when extraPassesTogether is
        set, both buffers exist and the GL draws into two targets; false (nothing drawn)
        otherwise. For a subclass whose height and relief are this class's own. */
    bool drawHeightAndReliefTogether (SxImageRgbaBytes* target, SpriteList* list, StrokePoint tileOffset);
    /** True when the colour pass about to be drawn draws the height and relief beside its
        colour: this class's own colour pass where colourPassMayDrawExtras; false by
        default for a subclass, which may draw either pass its own way. */
    virtual bool colourPassCanDrawExtras (SxImageRgbaBytes* target, SpriteList* list, bool colourMode, bool erase);
    /** What any colour pass needs to draw the height and relief beside its colour (see
        drawExtraPassesTogether: the same conditions, a colour pass of dabs that writes
        colour, and the relief buffer there or made by a fresh pass), three targets aside. */
    bool colourPassMayDrawExtras (SxImageRgbaBytes* target, SpriteList* list, bool colourMode, bool erase);
    /** For a colour pass that draws the height and relief: their textures attached beside
        the colour of the pass's framebuffer, blended as their passes blend them, and the
        values their texts read set (nothing attached when the GL cannot); extrasAttached
        tells. Called by setupUniforms. */
    virtual void attachExtrasToColourPass();
    /** Takes them off the framebuffer again, which then draws into its first buffer only. */
    virtual void detachExtrasFromColourPass();
    /** Takes the height and relief off the framebuffer again: they are drawn. */
    void dabsDrawn() override;
    /** The uniforms the height and relief texts read beside a colour pass's (see
        extrasBesideColourDeclarations) set on the pass's program. */
    void setExtrasBesideColourUniforms();
    /** The declarations the height's and relief's values need in a colour pass's text
        (before its main): the height's canvas factor with a grain of its own, read at the
        dab's position from the tile's place (v_extraCanvas, u_extraTileOrigin; the colour's
        grain reads the colour's offset), the wetness and the relief's crown. */
    juce::String extrasBesideColourDeclarations() const;
    /** The block working out the height's and relief's values from the brush texel t,
        each the very expression of its own pass, into the two outputs given. */
    juce::String extrasBesideColourBlock (const juce::String& heightOut, const juce::String& reliefOut) const;
    bool colourDrawsExtras = false;       ///< the colour pass being drawn draws the height and relief
    bool extrasAttached = false;          ///< their textures are on its framebuffer
    StrokePoint extrasTileOffset;         ///< the tile's offset, as their own passes take it
    /** True while the tile being drawn belongs to a tiled render that goes on from the
        last one: its buffers start from the picture's kept bytes (its own buffer loaded
        after its colour pass). */
    bool tileGoesOnFromPicture() const noexcept { return inTiledRender && tiledPicture != nullptr && ! tiledRenderFresh; }
    /** One window of a tiled finish: where it lies in the picture and, while
        finishWindowPasses runs, what it holds. colorTextureName, heightTextureName and
        reliefTextureName (when the picture has a relief) are then textures of the
        window's size with the picture's bytes there; ownBuffer, when not 0, a texture of
        the window's part of the subclass's kept tile buffer (see tileOwnBuffer). */
    struct FinishWindow
    {
        int left = 0, top = 0;                      ///< the window's top-left in the picture
        int width = 0, height = 0;                  ///< its size (and its textures')
        int pictureWidth = 0, pictureHeight = 0;    ///< the whole picture's size
        unsigned int ownBuffer = 0;                 ///< see tileOwnBuffer (0: none kept)
    };
    /** A subclass's own finishing passes on one window of a tiled finish, before the
        shadow and shading steps light it: they read the window's textures (and images
        of the whole picture at the window's place in it) and hand their results to the
        steps through getColorTexture, getHeightTexture and getReliefTexture, as in one
        pass. A pixel of the window lit as one pass lights it is at least
        finishWindowMargin from the window's sides unless they are the picture's. The
        default does nothing. finishPasses calls it only after a tiled render: a
        subclass runs its passes in one pass itself, before the base's finishPasses. */
    virtual void finishWindowPasses (const FinishWindow& window) {}
    /** How far a subclass's own finishing passes read around a pixel, in pixels, where
        one pass reads the result of another the two reaches added: the windows of a
        tiled finish overlap by that much more. 0 by default. */
    virtual int finishPassesReach() const { return 0; }
    /** A buffer of a subclass's own that its dab passes draw beside the height and relief
        (all 0: none; else a framebuffer with its texture of the tile's size). After a
        tiled render's tile its bytes are kept for the whole picture, as the height's are,
        a tile of a render that goes on from the last one starts from them (loaded after
        the colour pass, before the height pass), and each window of the finish gets them
        as its ownBuffer. */
    virtual FramebufferTarget tileOwnBuffer() const { return {}; }

    /** Makes the colour texture a fresh pass prepared, at that pass's size, when it is
        not made yet; false without one. The GL clears every byte of a new texture on the
        calling thread: made in the finishing, where the GL's threads still draw the
        height and relief passes, that costs no time of its own. */
    bool ensureColorTexture();
    /** Makes the target hold a complete framebuffer of the size (bound), from makePassTarget; false when it cannot. */
    bool ensureFramebuffer (FramebufferTarget& target, int width, int height);
    /** A complete width x height RGBA framebuffer with its texture (linear, clamped), both
        left bound: a spare texture of that size where one was handed back, else a new
        one. A spare keeps what it held, so only a pass that draws every pixel of its
        target may use this. False, with both names 0, when none could be made. */
    bool makePassTarget (unsigned int& framebuffer, unsigned int& texture, int width, int height);
    /** Hands a width x height RGBA texture that nothing reads any more (and no framebuffer
        holds) to the next makePassTarget, so its memory is reused at once; one of a size
        other than the spares' is deleted. The name is set to 0. */
    void spareTexture (unsigned int& texture, int width, int height);
    /** A spare texture of the size, bound on the active unit with linear, clamped
        sampling (its texels as it was handed back): one of this renderer's, else one
        the last renderer left (SpareTexturePool); 0 when none is kept. */
    unsigned int takeSpareTexture (int width, int height);
    /** A width x height RGBA texture bound on the unit (made active), with linear,
        clamped sampling: a spare where one is kept, else a new one. Its texels are
        undefined: the caller clears it or draws all of it before reading. */
    unsigned int takeOrMakeTexture (int unit, int width, int height);
    /** A complete framebuffer of the size (bound, from makePassTarget) cleared to the colour. */
    void makeClearedBuffer (unsigned int& framebuffer, unsigned int& texture, int width, int height,
                            float r, float g, float b, float a);
    /** Deletes the target's framebuffer and texture and clears it. */
    static void releaseFramebuffer (FramebufferTarget& target);

    unsigned int heightFramebuffer = 0, heightTextureName = 0;   ///< the height buffer
    bool hasHeightBuffer = false;                                ///< it exists
    int heightWidth = 0, heightHeight = 0;                       ///< its size
    unsigned int colorTextureName = 0;                           ///< the colour texture (0 until first needed)
    bool hasColorTexture = false;                                ///< it is prepared (made when first needed)
    int colorWidth = 0, colorHeight = 0;                         ///< its size
    std::unique_ptr<GLProgram> heightProgram;                    ///< height pass
    std::unique_ptr<GLProgram> shadingProgram;                   ///< shading step
    juce::String shadingProgramText;                             ///< its fragment text
    FramebufferTarget shadingTarget;                             ///< the shading step draws here
    FramebufferTarget readBackTarget;                            ///< read-back of the shading result (without a shadow buffer of its size)
    unsigned int reliefFramebuffer = 0, reliefTextureName = 0;   ///< the relief buffer
    bool hasReliefBuffer = false;                                ///< it exists
    int reliefWidth = 0, reliefHeight = 0;                       ///< its size
    std::unique_ptr<GLProgram> reliefProgram;                    ///< relief pass
    unsigned int shadowFramebuffer = 0, shadowTextureName = 0;   ///< shadow (red) and occlusion (green); the read-back's framebuffer after the shading step
    bool hasShadowAO = false;                                    ///< the shadow step ran in this finishPasses
    /** The shadow and shading steps draw only the blocks near paint (off: every pixel, as tests compare). */
    bool finishesNearPaintOnly = true;
    std::unique_ptr<GLProgram> shadowProgram;                    ///< shadow step
    juce::String shadowProgramText;                              ///< its fragment text
    std::vector<unsigned int> spareTextures;                     ///< handed back by spareTexture
    int spareWidth = 0, spareHeight = 0;                         ///< their size
    /** Set by setupUniforms for a tile's pass: its height and relief buffers start from
        the bytes kept for the picture, not from the cleared buffers of a fresh pass. */
    bool tileBuffersLoaded = false;

private:
    /** The whole picture's height and relief buffers, and its colour texture, while it
        is drawn in tiles: the bytes the GL holds (R, G, B, A), row 0 first. */
    struct TiledBuffers
    {
        int width = 0, height = 0;
        std::vector<uint32_t> heights, reliefs;   ///< reliefs empty: no relief buffer
        std::vector<uint32_t> colours;            ///< empty until updateColorTexture: the cleared texture
        std::vector<uint32_t> owns;               ///< tileOwnBuffer's; empty until a tile keeps one: cleared
    };
    /** Copies the tile's height and relief buffers, and the subclass's own, into the kept picture. */
    void keepTileBuffers (int width, int height);
    /** Loads the kept picture's bytes under the tile into its height and relief buffers. */
    void loadTileBuffers (int width, int height);
    /** Loads the kept picture's bytes under the tile into the subclass's own buffer. */
    void loadTileOwnBuffer (int width, int height);
    /** The shadow and shading steps over the kept buffers, window by window, into the image. */
    void finishInWindows (SxImageRgbaBytes& image);
    void freeDualPassResources();
    void runShadowStep();
    void runShadingStep (SxImageRgbaBytes& image, bool gpuReadBack);
    /** Which buffers an extra pass draws into. */
    enum class ExtraPass { height, relief, both };
    /** Draws the dabs into the pass's buffers; false (nothing drawn) without them, without
        a program or, for both, without a complete framebuffer of the two. */
    bool drawExtraPass (SxImageRgbaBytes* target, SpriteList* list, const StrokePoint& tileOffset, ExtraPass pass);
    /** The framebuffer with the height texture at attachment 0 and the relief texture at
        1, bound; false when the GL cannot complete it. */
    bool ensureTwoTargetFramebuffer();
    void releaseTwoTargetFramebuffer();

    std::unique_ptr<TiledBuffers> tiledPicture;   // the picture's buffers while it is drawn in tiles
    bool inTiledRender = false;               // inside render's tiles
    bool tiledRenderFresh = false;            // that render started fresh
    bool holdTileRelease = false;             // a tile's pass keeps its buffers until they are kept
    StrokePoint finishOrigin { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f };   // the finishing window's top-left in the picture
    bool finishingWindow = false;             // the steps light one window of a tiled finish
    std::unique_ptr<GLProgram> twoTargetProgram;            // height and relief drawn together
    unsigned int twoTargetFramebuffer = 0;                  // height and relief textures attached
    unsigned int twoTargetTextures[2] = { 0, 0 };           // the textures it was made with
    int togetherPasses = 0;                                 // see getTogetherPassCount
    int extrasWithColourPasses = 0;                         // see getExtrasWithColourCount
    bool extrasDrawnWithColour = false;   // the tile's colour pass drew them
};
