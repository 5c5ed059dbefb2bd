#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"
#include "gpu/GLProgram.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteSheetList.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

class SpriteList;
class SpriteSheet;
class SxImageRgbaBytes;

/** Draws a SpriteList into an SxImageRgbaBytes on the GPU: binds an off-screen
    framebuffer of the target's size, optionally fills it from a starting image, draws
    every dab as a textured quad with one program and the call's blend mode, and reads
    the result back into the target. Targets larger than the texture limit are drawn
    tile by tile. The renderer also owns a round default brush for erase strokes.

    Framebuffers hold colour premultiplied by alpha. The GPU read-back of a pass with
    release after divides by alpha; the dirty-rectangle read-back does not (the layer
    un-premultiplies later).

    Arguments that recur: colour mode paints the dab colours through the brush's alpha
    (false paints the brush itself as grey); fresh starts from new GL resources; release
    after frees them at the end of the pass and reads the whole target back; erase scales
    every channel by 1 - the dab's alpha.

    Dabs are drawn one draw call each with their own uniforms; the quads of a whole
    list are uploaded into one vertex buffer per pass. Every pass brackets its GL work
    with acquire and release of the shared context; callers hold the render lock. */
class SpriteRenderer : public SpriteDabHooks
{
public:
    /** Copies the sheet pointers (not owned) and the sizes-equalised flag, and builds the
        default brush; makes no GL call. */
    explicit SpriteRenderer (const SpriteSheetList& sheets);
    /** Releases the base GL resources and deletes the program and the default brush. */
    ~SpriteRenderer() override;

    /** Draws the list into the target, tile by tile when a side exceeds
        maxTextureSize - 96 (each tile fresh, released after and started from the target's
        or the starting image's pixels of the tile). The dirty rectangle is not returned;
        the last value is not read. */
    virtual void render (SxImageRgbaBytes* target, SpriteList* list, bool colourMode, SxImageRgbaBytes* startImage,
                         bool fresh, bool releaseAfter, bool erase, bool unused = false);
    /** One framebuffer pass over the whole target (see the class comment); dirty receives
        the clipped bounds of the dabs. */
    virtual void renderTile (SxImageRgbaBytes* target, SpriteList* list, bool colourMode, SxImageRgbaBytes* startImage,
                             PixelRect& dirty, bool fresh, bool releaseAfter, bool erase, StrokePoint tileOffset);
    /** A pass that draws every dab with frame 0 of the default round brush (the dabs'
        frame indices and texture coordinates are rewritten) into a width x height
        framebuffer. */
    virtual void renderWithDefaultBrush (SxImageRgbaBytes* target, SpriteList* list, int width, int height,
                                         bool colourMode, SxImageRgbaBytes* startImage, PixelRect& dirty,
                                         bool fresh, bool releaseAfter, bool erase);

    /** The base vertex text. */
    virtual juce::String baseVertexShader() const;
    /** The base fragment text. */
    virtual juce::String baseFragmentShader() const;
    /** The vertex text of this renderer's program. */
    virtual juce::String vertexShader() const { return baseVertexShader(); }
    /** The fragment text of this renderer's program. */
    virtual juce::String fragmentShader() const { return baseFragmentShader(); }
    /** Adds the subclass's attributes to the program before it is linked. */
    virtual void bindAttributes (GLProgram& program) {}
    /** Sets the subclass's uniforms and textures before the dab loop. */
    virtual void setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms) {}
    /** Frees the subclass's textures at the end of a pass. */
    virtual void releaseTextures (bool releaseAfter) {}
    /** Uploads vertex floats and indices into vertexBuffer and indexBuffer (byte lengths
        rounded down to 16 and 4); no drawing path calls it. */
    virtual void createBuffers (const std::vector<float>& vertices, const std::vector<int32_t>& indices);
    /** Sets a flag no drawing path reads. */
    virtual void setReservedFlag1 (bool value) { reservedFlag1 = value; }
    /** Sets a flag no drawing path reads. */
    virtual void setReservedFlag2 (bool value) { reservedFlag2 = value; }
    /** The default round brush sheet (one frame, "Brush"). */
    virtual SpriteSheet* defaultBrushSheet() { return defaultSheet.get(); }
    /** Deletes every GL object of the renderer (the caller has acquired the context). */
    virtual void releaseGLResources();
    /** Enables blending: erase scales every channel by 1 - source alpha; paint lays
        straight source colour over the premultiplied framebuffer. */
    virtual void setBlendMode (bool erase);

    /** A fragment text that paints the brush texture's own colours (brush rgb, brush
        alpha x opacity); used by no renderer of this family. */
    juce::String brushColourFragmentShader() const;
    /** A blend set-up that keeps the erase mode and otherwise multiplies by the
        destination colour; used by no renderer of this family. */
    void setMultiplyBlendMode (bool erase);

    /** Size of the last render's target (width, height, 1, 0, 0, 0). */
    StrokePoint targetSize { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f };
    /** max(width, height) / 1024 of the last render. */
    float sizeScale = 0.0f;

    /** The framebuffer of the current pass sequence (0 when none). */
    unsigned int getFramebuffer() const noexcept { return framebuffer; }
    /** The colour texture of that framebuffer (0 when none). */
    unsigned int getTargetTexture() const noexcept { return targetTexture; }
    /** The sheets the renderer draws from. */
    SpriteSheetList& getSheets() noexcept { return sheets; }

    /** The unset dirty rectangle grown by every dab's rotated bounds and clipped to a
        width x height target. */
    static PixelRect computeDirtyRect (const SpriteList& list, int width, int height);

protected:
    /** Draws every dab of the list with the program in use: one vertex upload for the
        list, then per dab its sheet texture (when sheets is given and it changes), its
        uniforms, the hooks (when given) around one draw call. */
    void drawDabs (SpriteList& list, SpriteSheetList* sheetList, const SpriteUniformTable& uniforms,
                   const StrokePoint& tileOffset, SpriteDabHooks* hooks);
    /** The tile edge of the tiling driver: maxTextureSize - 96 (read at start-up if unset). */
    static int tileEdge();
    /** Creates a texture (LINEAR, CLAMP_TO_EDGE) on the texture unit from width x height
        RGBA bytes (null for none) and leaves it bound there. */
    static unsigned int makeTexture (int unit, int width, int height, const void* bytes);
    /** Deletes the texture when the name is not 0 and sets it to 0. */
    static void deleteTextureName (unsigned int& name);
    /** Deletes the framebuffer when the name is not 0 and sets it to 0. */
    static void deleteFramebufferName (unsigned int& name);
    /** Deletes the buffer object when the name is not 0 and sets it to 0. */
    static void deleteBufferName (unsigned int& name);
    /** Creates the buffer object when the name is 0, binds it to GL_ARRAY_BUFFER and
        uploads the floats into it (GL_STREAM_DRAW); it stays bound. */
    static void streamArrayBuffer (unsigned int& name, const std::vector<float>& data);
    /** Undoes the state a dab loop leaves behind: turns off the table's "a_pos" and
        "a_tc" attribute arrays and blending, and unbinds both buffer targets. */
    static void endDabDraw (const SpriteUniformTable& uniforms);
    /** Sets a uniform of the program in use when it exists. */
    static void setUniform1f (int location, float v);
    /** Called once before the colour pass's dab loop with the whole list, so a renderer
        can upload per-dab vertex data of its own in one go; nothing by default. */
    virtual void prepareDabBatch (SpriteList& list) {}
    /** Called by the dab loop at the first dab and at each 16,384th after it, so batched
        attributes can be pointed at that range of quads; nothing by default. */
    virtual void bindDabRange (int firstDab) {}
    /** Called by the tiling driver before and after each tile's pass (the tile's rectangle
        in the target); nothing by default. */
    virtual void tilePassStarting (const SxImageRgbaBytes& target, const PixelRect& tile) {}
    /** See tilePassStarting. */
    virtual void tilePassEnded() {}
    /** Builds the program from the renderer's texts once (again after a lost context). */
    GLProgram* ensureProgram();

    std::unique_ptr<GLProgram> program;            ///< null until the first render
    SpriteSheetList sheets;                        ///< the atlases (not owned) and their textures
    unsigned int vertexBuffer = 0;                 ///< dab quads of the current pass
    unsigned int indexBuffer = 0;                  ///< quad indices of the current pass
    unsigned int framebuffer = 0;                  ///< off-screen framebuffer
    unsigned int targetTexture = 0;                ///< its colour texture
    bool reservedFlag1 = false;                    ///< read by no drawing path
    bool reservedFlag2 = false;                    ///< read by no drawing path
    std::unique_ptr<SpriteSheet> defaultSheet;     ///< the default round brush
    bool defaultTextureUploaded = false;           ///< the default brush texture exists
    unsigned int defaultTexture = 0;               ///< its GL name

private:
    void runPass (SxImageRgbaBytes* target, SpriteList* list, int width, int height, bool colourMode,
                  SxImageRgbaBytes* startImage, PixelRect& dirty, bool fresh, bool releaseAfter, bool erase,
                  const StrokePoint& tileOffset, bool withDefaultBrush);
    void readBack (SxImageRgbaBytes& target, int width, int height, const PixelRect& dirty, bool colourMode,
                   bool releaseAfter);

    std::vector<float> vertexScratch;              // reused between passes: no per-dab allocation
    unsigned int indexBufferElements = 0;
    JUCE_DECLARE_NON_COPYABLE (SpriteRenderer)
};
