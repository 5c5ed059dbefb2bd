#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"
#include "gpu/GLProgram.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteSheetList.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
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

    Every value that changes from dab to dab travels with the dab's four corners in one
    streamed, interleaved vertex buffer per pass (the corners already placed in the
    target, colours, opacity, canvas values, options, fade coordinates; see
    DabStreamLayout), so a run of dabs on one sheet is one draw call; per-pass values
    are uniforms. Dabs are drawn in list order. The framebuffer of a fresh pass is kept
    for the next fresh pass of the same size; one a pass releases goes to FramebufferPool
    for the next renderer's pass of its size. Every pass brackets its GL work with
    acquire and release of the shared context; callers hold the render lock. */
/** How SpriteRenderer::render draws a list: the pass, where it starts and what it
    does with the framebuffer afterwards. */
struct SpriteRenderOptions
{
    bool colourMode = true;      ///< the colour pass (false: the grey depth pass)
    bool freshTarget = false;    ///< the framebuffer starts from the target's (or the start image's) pixels
    bool releaseAfter = false;   ///< the framebuffer is read back and released after the pass
    bool erase = false;          ///< the dabs erase instead of painting

    /** Sets the pass: colour (true) or grey depth (false). */
    SpriteRenderOptions& withColourMode (bool shouldPaintColour) noexcept  { colourMode = shouldPaintColour; return *this; }
    /** Starts from a fresh framebuffer. */
    SpriteRenderOptions& startingFresh (bool shouldStartFresh = true) noexcept { freshTarget = shouldStartFresh; return *this; }
    /** Reads back and releases the framebuffer when the pass is done. */
    SpriteRenderOptions& releasingAfter (bool shouldRelease = true) noexcept { releaseAfter = shouldRelease; return *this; }
    /** Erases with the dabs. */
    SpriteRenderOptions& erasing (bool shouldErase = true) noexcept        { erase = shouldErase; return *this; }
};

class SpriteRenderer
{
public:
    /** Copies the sheet pointers (not owned) and the sizes-equalised flag, and builds the
        default brush; makes no GL call. */
    explicit SpriteRenderer (const SpriteSheetList& sheets);
    /** Releases the base GL resources and deletes the program and the default brush. */
    virtual ~SpriteRenderer();

    /** Draws the list into the target, tile by tile when a side exceeds
        maxTextureSize - 96 (each tile fresh, released after and started from the target's
        or the starting image's pixels of the tile). The dirty rectangle is not returned. */
    virtual void render (SxImageRgbaBytes* target, SpriteList* list, SxImageRgbaBytes* startImage,
                         const SpriteRenderOptions& options);
    /** One framebuffer pass over the whole target (see the class comment); dirty receives
        the clipped bounds of the dabs. */
    virtual void renderTile (SxImageRgbaBytes* target, SpriteList* list, bool colourMode, SxImageRgbaBytes* startImage,
                             PixelRect& dirty, bool fresh, bool releaseAfter, bool erase, StrokePoint tileOffset);
    /** Receives rows of a pass's framebuffer: the bytes R, G, B, A of rows firstRow ..
        endRow - 1, width * 4 bytes a row, row 0 first (what the grey pass's read-back
        would leave in an image's words). */
    using RowStripSink = std::function<void (const std::uint8_t* rgba, int firstRow, int endRow)>;
    /** The grey pass of render (fresh, released after, no start image) into a width x
        height framebuffer, whose rows go to the sink a strip of a few megabytes at a time,
        in order, instead of into an image: a caller that keeps less than four bytes a
        pixel needs no full-size picture. False, with nothing drawn, when a side exceeds
        the tile edge or there is no GPU. The setupUniforms of a subclass gets an image of
        the size without pixels. */
    bool renderGreyRows (SpriteList& list, int width, int height, const RowStripSink& sink);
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
    /** Deletes what only drawing dabs uses, once the last dab of a render is drawn and read
        back and only passes that work from what the draw left (a subclass's buffers) are
        still to come: the framebuffer, not pooled, so that the next full-size texture
        reuses its memory. A later render makes it again, cleared (the caller has
        acquired the context). */
    virtual void releaseDabDrawResources();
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
    /** max(width, height) / 1024 of the last render's whole target (not of its tile). */
    float sizeScale = 0.0f;

    /** The framebuffer of the current pass sequence (0 when none). */
    unsigned int getFramebuffer() const noexcept { return framebuffer; }
    /** The colour texture of that framebuffer (0 when none). */
    unsigned int getTargetTexture() const noexcept { return targetTexture; }
    /** The sheets the renderer draws from. */
    SpriteSheetList& getSheets() noexcept { return sheets; }

    /** The unset dirty rectangle grown by every dab's rotated bounds (moved by the
        offset: a tile's) and clipped to a width x height target. */
    static PixelRect computeDirtyRect (const SpriteList& list, int width, int height, const StrokePoint& offset = {});

protected:
    /** What each corner of a dab carries in the streamed vertex buffer besides its place
        in the target ("a_position", two floats), its brush texture coordinates
        ("a_tex_coords"), colour 1 ("a_color", four normalised bytes R, G, B, A) and its
        opacity ("a_opacity"). An attribute a program declares but the layout leaves out
        reads as 0. */
    struct DabStreamLayout
    {
        bool colour2 = false;   ///< "a_color2": colour 2 (four normalised bytes)
        bool canvas = false;    ///< "a_canvas": canvas strength, canvas offset x, y
        bool options = false;   ///< "a_options": the dab's three options
        bool fade = false;      ///< "a_fade1_coords": the dab's texture coordinates in the fade atlas
        bool batch = false;     ///< "a_batch": the dab's batch number, 1 + its place in the list / batchLength
        bool extraCanvas = false;   ///< "a_extra_canvas": a second canvas offset x, y (for passes drawn beside)
        int batchLength = 0;    ///< with batch: the dabs of a batch (0: the whole list is batch 1)
    };

    /** The values of one dab that come from its renderer rather than from the dab's own
        fields (see writeDabValues). */
    struct DabValues
    {
        float canvasStrength = 0.0f;          ///< starts at 0
        float canvasOffset[2] = { 0, 0 };     ///< starts at the dab's position
        float extraCanvasOffset[2] = { 0, 0 };   ///< starts at the dab's position
        std::array<float, 8> fade1 {};        ///< fade-frame coordinates by corner; start at 0
    };

    /** The buffer objects and scratch memory of one dab stream. drawDabs uses the
        renderer's own unless handed others: a pass drawn on another thread (with a
        context of its own) while the renderer draws. Their owner deletes the names. */
    struct DabStreamBuffers
    {
        unsigned int vertexBuffer = 0;       ///< the dab stream
        unsigned int indexBuffer = 0;        ///< quad indices
        size_t vertexBufferBytes = 0;        ///< the storage of vertexBuffer
        unsigned int indexBufferElements = 0;
        bool indexBufferWide = false;        ///< its indices are 32-bit
        std::vector<float> vertices;         ///< scratch: the stream's floats
        std::vector<int> slots;              ///< scratch: drawing place of each dab
    };

    /** Fills a dab's renderer-given values; called once per dab in list order. */
    using DabValueSource = std::function<void (Sprite&, DabValues&)>;

    /** The layout of this renderer's colour pass; the plain one by default. */
    virtual DabStreamLayout dabStreamLayout() const { return {}; }
    /** The per-dab hook of the colour pass: writes the dab's canvas strength, canvas offset
        or fade coordinates into the values (it makes no GL call). Called once per dab in
        list order; nothing by default. */
    virtual void writeDabValues (Sprite& dab, DabValues& values) {}
    /** Binds the names of the layout's attributes in the program (before it is linked),
        after those already added. */
    static void addDabStreamAttributes (GLProgram& program, const DabStreamLayout& layout);
    /** Draws every dab of the list with the program, which is in use: the corners of every
        dab and the layout's values (from values, when given) are streamed into vertexBuffer
        one range of 16,384 quads at a time, each uploaded just before its draws and the GL
        flushed before the next; each run of dabs in a range that shares a sheet is one draw
        call, its sheet bound first when sheets is given. With a batch length above 0 the draws are also split after every
        batchLength dabs, and batchDrawn (first dab, end dab) is called once each batch
        (the last one may be shorter) is drawn, before the next is. With an order (every
        list index once, by drawing place) the dabs are drawn in that order, and the
        batches and their dab numbers count drawing places; the values are still made in
        list order. The stream's attribute arrays are disabled again afterwards. */
    void drawDabs (SpriteList& list, SpriteSheetList* sheetList, GLProgram& program, const DabStreamLayout& layout,
                   const StrokePoint& tileOffset, const DabValueSource& values, int batchLength = 0,
                   const std::function<void (int, int)>& batchDrawn = {}, const std::vector<int>* order = nullptr,
                   DabStreamBuffers* buffers = nullptr);
    /** The tile edge of the tiling driver: maxTextureSize - 96 (read at start-up if unset). */
    static int tileEdge();
    /** Creates a texture (LINEAR, CLAMP_TO_EDGE) on the texture unit from width x height
        RGBA bytes (null for none) and leaves it bound there. */
    static unsigned int makeTexture (int unit, int width, int height, const void* bytes);
    /** As makeTexture for a one-byte-a-texel luminance texture (rows of width bytes, not
        padded): read as r = g = b = the byte, a = 1. For a value a text reads from the
        red channel alone it samples what an RGBA texture with that byte in red would,
        from a quarter of the memory. */
    static unsigned int makeLuminanceTexture (int unit, int width, int height, const void* bytes);
    /** Deletes the texture when the name is not 0 and sets it to 0. */
    static void deleteTextureName (unsigned int& name);
    /** Deletes the framebuffer when the name is not 0 and sets it to 0. */
    static void deleteFramebufferName (unsigned int& name);
    /** Deletes the buffer object when the name is not 0 and sets it to 0. */
    static void deleteBufferName (unsigned int& name);
    /** Uploads the floats to the start of vertexBuffer (created when 0) and leaves it bound
        to GL_ARRAY_BUFFER; its storage is only made anew when the floats outgrow it. */
    void streamVertices (const float* data, size_t floats);
    /** As streamVertices into the buffer named (created when 0) whose storage holds the bytes given. */
    static void streamVerticesInto (const float* data, size_t floats, unsigned int& buffer, size_t& storedBytes);
    /** True when the GL draws with 32-bit indices (asked once per context). */
    static bool hasWideIndices();
    /** Points the program's "u_tileOrigin" (when it has one; the program in use) at the
        origin: texts that read a texture anchored to the whole picture (the canvas grain)
        add it to gl_FragCoord, so that a tile reads what the whole picture would there. */
    static void setTileOriginUniform (GLProgram& program, const StrokePoint& origin);
    /** Turns off blending and unbinds both buffer targets after a dab loop. */
    static void endDabDraw();
    /** Sets a uniform of the program in use when it exists. */
    static void setUniform1f (int location, float v);
    /** The channels of the brush atlases the pass's fragment text reads. For the base text
        ("Sprite/Dab.frag"): alpha alone in the colour pass, red and alpha in the grey pass;
        all four for any other text. A subclass whose text reads fewer says so. */
    virtual SpriteSheetList::Channels brushChannels (bool colourMode) const;
    /** Called once before the colour pass's dab loop with the whole list; nothing by default. */
    virtual void prepareDabBatch (SpriteList& list) {}
    /** The number of dabs after which the colour pass must stop drawing to let
        colourBatchDrawn work on the framebuffer (0, the default: the list is not split).
        Asked once per pass, after setupUniforms. */
    virtual int colourBatchLength() const { return 0; }
    /** Called in the colour pass after the dabs first to end - 1 are drawn, for every batch
        of colourBatchLength dabs (the last one may be shorter); nothing by default. */
    virtual void colourBatchDrawn (SpriteList& list, int first, int end) {}
    /** Called once the pass has drawn its dabs (after the last colourBatchDrawn), before
        the framebuffer is read; nothing by default. */
    virtual void dabsDrawn() {}
    /** Asked once per colour pass with batches (after colourBatchLength): fills the order
        in which the pass draws the dabs (every list index once, by drawing place) and
        returns true, or returns false for list order (the default). colourBatchDrawn then
        gets drawing places. */
    virtual bool colourDrawOrder (const SpriteList& list, int batchLength, std::vector<int>& order) { return false; }
    /** True when every pass of this renderer leaves a pixel alone wherever the brush's
        texels are 0: its dabs' quads are then cut down to the part of the frame the brush
        draws in (see SpriteSheet::drawnPartOf), and no fragment is worked out for nothing. */
    virtual bool trimsDabQuads() const { return false; }
    /** The dab's quad before placing, as the dab stream draws it: its edges { left, top,
        right, bottom } and (when asked for) its corners' texture coordinates. Cut down to
        where the brush draws when trimmedBy (the renderer's sheets) is given. Returns the
        part of the whole quad kept, as fractions { left, top, right, bottom }. */
    static std::array<float, 4> localQuadOf (const Sprite& dab, const SpriteSheetList* trimmedBy, std::array<float, 4>& edges,
                             std::array<float, 8>* texCoords = nullptr);
    /** Called by the tiling driver before and after each tile's pass (the tile's rectangle
        in the target); nothing by default. */
    virtual void tilePassStarting (const SxImageRgbaBytes& target, const PixelRect& tile) {}
    /** See tilePassStarting. */
    virtual void tilePassEnded() {}
    /** Called by the tiling driver once before its first tile with the whole list (the
        whole target's size is in wholeTargetSize by then), and once after its last: what
        a pass draws per dab at random is drawn here once, for every tile to share;
        nothing by default. */
    virtual void tiledRenderStarting (SpriteList& list) {}
    /** See tiledRenderStarting. */
    virtual void tiledRenderEnded() {}
    /** The size of the whole target of the current render (width, height): the tiling
        driver's target, or the pass's own size when the pass is not one of its tiles.
        Whatever scales with the picture reads this, never the tile's size. */
    StrokePoint wholeTargetSize { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f };
    /** Where the current pass's pixel (0, 0) lies in the whole target: the tile's
        top-left, (0, 0) for an untiled pass. */
    StrokePoint tileOrigin { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f };
    /** Makes program the one built from the renderer's current texts: kept while the
        texts stay the same, otherwise taken from the programs built before for other
        texts or built now (all again after a lost context). */
    GLProgram* ensureProgram();

    std::unique_ptr<GLProgram> program;            ///< the program of the current texts; null until the first render
    SpriteSheetList sheets;                        ///< the atlases (not owned) and their textures
    unsigned int vertexBuffer = 0;                 ///< the dab stream (kept until release after)
    unsigned int indexBuffer = 0;                  ///< quad indices (kept until release after)
    unsigned int framebuffer = 0;                  ///< off-screen framebuffer
    unsigned int targetTexture = 0;                ///< its colour texture
    int framebufferWidth = 0;                      ///< its size
    int framebufferHeight = 0;                     ///< its size
    unsigned int framebufferGeneration = 0;        ///< the context generation it was made in
    bool reservedFlag1 = false;                    ///< read by no drawing path
    bool reservedFlag2 = false;                    ///< read by no drawing path
    std::unique_ptr<SpriteSheet> defaultSheet;     ///< the default round brush
    bool defaultTextureUploaded = false;           ///< the default brush texture exists
    unsigned int defaultTexture = 0;               ///< its GL name

private:
    void runPass (SxImageRgbaBytes* target, SpriteList* list, int width, int height, bool colourMode,
                  SxImageRgbaBytes* startImage, PixelRect& dirty, bool fresh, bool releaseAfter, bool erase,
                  const StrokePoint& tileOffset, bool withDefaultBrush);
    /** Where renderGreyRows's pass reads back to: the sink, a buffer of rows rows, and
        the rows handed on so far. */
    struct RowStrips
    {
        const RowStripSink* sink;
        std::uint8_t* buffer;
        int rows;
        int rowsDelivered;
    };
    /** Reads the framebuffer's rows into the strip buffer and hands each strip to the sink. */
    void readBackRows (int width, int height, RowStrips& strips);
    /** Reads the pass's framebuffer into the target; with clearedOutsideDirty (the
        framebuffer holds 0 outside the dirty rectangle) a read-back after release reads
        the rectangle only. */
    void readBack (SxImageRgbaBytes& target, int width, int height, const PixelRect& dirty, bool colourMode,
                   bool releaseAfter, bool clearedOutsideDirty);

    bool reuseFramebuffer (int width, int height);
    /** Hands the framebuffer and its texture to the pool (deletes them when they are of
        another context); both names end at 0. */
    void releaseFramebuffer();

    /** A program with the texts it was built from. */
    struct BuiltProgram
    {
        juce::String vertexText, fragmentText;
        std::unique_ptr<GLProgram> program;
    };
    juce::String programVertexText, programFragmentText;   // the texts of program
    std::vector<BuiltProgram> otherPrograms;               // built for texts of earlier passes

    bool drawingTiles = false;                     // inside render's tile loop: the whole target's size is set
    bool startIsFramebufferBytes = false;          // the tile's start image is read-back framebuffer bytes, loaded as they are
    bool tiledReadBackKeepsPremultiplied = false;  // the tiles read back as a colour pass without release does
    RowStrips* rowStrips = nullptr;                // set during renderGreyRows: the pass reads back into it
    std::vector<float> vertexScratch;              // reused between passes: no per-dab allocation
    std::vector<int> streamSlotScratch;            // drawing place of each dab when drawn in an order
    unsigned int indexBufferElements = 0;
    bool indexBufferWide = false;                  // its indices are 32-bit
    size_t vertexBufferBytes = 0;                  // the storage of vertexBuffer
    unsigned int bufferGeneration = 0;             // the context generation of both buffers
    JUCE_DECLARE_NON_COPYABLE (SpriteRenderer)
};
