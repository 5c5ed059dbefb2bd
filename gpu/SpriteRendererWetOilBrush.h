#pragma once

#include "gpu/DitherHashTexture.h"
#include "gpu/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"

#include "core/system/SxSmartPtr.h"
#include "core/system/SystemHelpers.h"

#include <array>
#include <memory>
#include <thread>
#include <vector>

struct DrawBufferCalls;

/** The dual-pass surface-normal renderer with wet paint: while the dabs are drawn a
    wet canvas (texture unit 7) holds the target as it was a few dabs earlier, and
    every dab picks up the colour it finds there by the wetness; the canvas is
    refreshed from the target every wetCanvasRefreshInterval dabs over the area they
    touched (the batches drawn in rounds of batches that do not meet, one refresh a
    round, with the bytes of list order). Where the GL lets a fragment read the pixel
    it draws over, the dabs pick up from the framebuffer itself instead, in list order
    and the same bytes (see fetchWetPaint). With a normal atlas and a pattern enabled,
    every dab is drawn once more into a brush-pattern buffer (loading, groove, a
    per-area random value, coverage) for the post passes.

    The renderer owns the images handed to its setters (flow, gating, stripes) and
    its extra programs; a setter handed the image it already holds keeps it. */
class SpriteRendererWetOilBrush : public SpriteRendererMultiColorDualPassSurfaceNormalBrush
{
public:
    /** The dual-pass renderer's arguments, passed on; the wet-oil fields at their defaults. No GL call. */
    SpriteRendererWetOilBrush (const SpriteSheetList& sheets, const SxImageAlphaByte* canvas, float canvasScale,
                               SxImageRgbaBytes* photo, SpriteSheet* fadeSheet, SpriteSheet* normalSheet, float spill,
                               float lightAzimuth, float lightElevation, float depth, uint32_t lightColour);
    /** Releases every GL resource and deletes the images and programs it owns. */
    ~SpriteRendererWetOilBrush() override;

    //==============================================================================
    /** Takes the flow image (owned from now on) and the bleed strength; drops the old upload. */
    void setTensorField (SxImageRgbaBytes* image, float newBleed);
    /** Stores the cross-bleed strength and the streakiness. */
    void setCrossBleedAndStreak (float newCrossBleed, float newStreak)  { crossBleed = newCrossBleed; streak = newStreak; }
    /** Stores the pattern boosts clamped to 0..1, 0..1 and 0..0.75. */
    void setPatternBoosts (float participation, float reach, float overlapRelaxation);
    /** Takes the gating image (owned); drops the old one and its upload. */
    void setGatingImage (SxImageRgbaBytes* image);
    /** Takes the stripe image (owned); drops the old one and its upload. */
    void setStripeImage (SxImageRgbaBytes* image);
    /** Stores the melt strength of the field pass. */
    void setFieldStrength (float value)                                 { fieldStrength = value; }

    //==============================================================================
    void renderTile (SxImageRgbaBytes* target, SpriteList* list, bool colourMode, SxImageRgbaBytes* startImage,
                     PixelRect& dirty, bool fresh, bool releaseAfter, bool erase, StrokePoint tileOffset) override;
    void renderWithDefaultBrush (SxImageRgbaBytes* target, SpriteList* list, int width, int height, bool colourMode,
                                 SxImageRgbaBytes* startImage, PixelRect& dirty, bool fresh, bool releaseAfter, bool erase) override;
    /** The wet-oil dab text (grey from the brush luminance with a normal atlas, else its
        red); the spill step only while spill can change a pixel; the dither hash from
        its texture (drawn here for the pass's size) where the GL can draw one. */
    juce::String fragmentShader() const override;
    /** The painted dab's, passing the batch number on where the dabs read the framebuffer. */
    juce::String vertexShader() const override;
    /** The dual-pass uniforms, the pattern target, and the wet canvas copied from the
        framebuffer (or, where the dabs read the framebuffer, the buffers beside it). */
    void setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms) override;
    void releaseTextures (bool releaseAfter) override;
    void releaseGLResources() override;
    /** The framebuffer, the wet canvas and the dither hash; the post passes keep the wet
        canvas's size, at which they work. */
    void releaseDabDrawResources() override;
    /** Set for the last finish of a full-size render: finishPasses hands each buffer to
        the next pass's target once no pass after it reads it (the colour once bled, the
        height, relief and pattern buffers once melted into their fields), so that no
        fresh memory is taken, and lets go of every GL resource at its end, as
        releaseGLResources (the flag is cleared). */
    bool finishingForGood = false;
    void renderHeightPass (SxImageRgbaBytes* target, SpriteList* list, StrokePoint tileOffset) override;
    void renderReliefPass (SxImageRgbaBytes* target, SpriteList* list, StrokePoint tileOffset) override;
    /** With the height, relief and pattern buffers, painting, and a GL that draws into
        three targets with a blend function each: the height, relief and pattern passes
        as one pass into all three buffers, which the GL then rasterises and shades once
        instead of three times (the same bytes; see ThreeTargetsClosing.glsl). Without a
        pattern to draw, the height and relief passes in one draw of the two buffers, as
        the dual-pass renderer draws them. */
    bool drawExtraPassesTogether (SxImageRgbaBytes* target, SpriteList* list, StrokePoint tileOffset) override;
    /** The fragment text of that pass (with canvas grain when the renderer has a canvas). */
    juce::String threeTargetsShader() const;
    /** The vertex text of that pass: the painted dab's, with the pattern's random value. */
    static juce::String threeTargetsVertexShader();
    /** The post passes that are ready, then the dual-pass finishing. After a tiled
        render the post passes run on each window of the dual-pass finishing instead
        (see finishWindowPasses). */
    void finishPasses (SxImageRgbaBytes* image, PixelRect& rect) override;
    /** The newest colour result: cross-bleed, bleed, else the dual-pass colour. */
    unsigned int getColorTexture() const override;
    /** The field-pass height result, else the dual-pass height buffer. */
    unsigned int getHeightTexture() const override;
    /** The field-pass relief result, else the dual-pass relief buffer. */
    unsigned int getReliefTexture() const override;

    /** True (the default) where the GL lets a fragment read the pixel it draws over
        (GL_EXT_shader_framebuffer_fetch) and draw into three buffers with a blend
        function each: the dabs then pick up from the framebuffer itself, and the
        colour pass is drawn in list order in one go, without a wet canvas to copy into
        and without rounds. Two buffers beside the framebuffer keep what a wet canvas
        refreshed after every batch would hold (see WetOilMain.glsl): the same bytes.
        False keeps the wet canvas. Set before the first pass. */
    bool fetchWetPaint = true;
    /** True when the dab text reads the wet paint from the framebuffer: fetchWetPaint,
        and the current context can. */
    bool fetchesWetPaint() const;

    /** Copies the framebuffer's rectangle into the wet canvas (when it exists). */
    void copyRectToWetCanvas (const PixelRect& rect);
    /** The wet canvas texture (0 before the first pass); where the dabs read the
        framebuffer, the texture that keeps the paint under each batch instead. */
    unsigned int getWetCanvasTexture() const noexcept      { return wetCanvasTexture; }
    /** The flow texture (0 until uploadTensorTexture makes it from a flow image). */
    unsigned int getTensorTexture() const noexcept         { return tensorTexture; }
    /** True while a flow image is set. */
    bool hasTensorImage() const noexcept                   { return tensorImage != nullptr; }
    /** The brush-pattern texture (0 when no pattern is drawn). */
    unsigned int getPatternTexture() const noexcept        { return patternTexture; }
    /** Number of wet-canvas refreshes since construction (for tests and profiling): the
        whole batches whose area the canvas took, however many copies that took. */
    int getWetCanvasRefreshCount() const noexcept          { return refreshCount; }
    /** The dither-hash texture the dab text fetches from (0 when it works the hash out). */
    unsigned int getDitherHashTexture() const noexcept     { return ditherHash.texture(); }
    /** Number of passes whose height, relief and pattern were drawn on the second display
        (see SecondGLDisplayContext) beside the colour pass (for tests and profiling). */
    int getSecondDisplayPassCount() const noexcept         { return secondDisplayPasses; }
    /** True when the height, relief and pattern passes may be drawn on the second display
        while a colour pass with the wet canvas draws (one that reads the framebuffer leaves
        no processor idle); false draws them after it, here. By default true where the
        process may run on four processors or more: with fewer, hardly any is idle beside
        the colour pass, and the passes would only add their uploads and reading back. */
    bool extraPassesBesideColour = getCachedCpuCount() >= 4;

    //==============================================================================
    float wetness = 0.0f;                  ///< global pickup strength
    bool alwaysRefreshWetCanvas = false;   ///< keep the canvas current at wetness 0
    int32_t wetCanvasRefreshInterval = 1;  ///< dabs between two refreshes
    float bleed = 0.0f;                    ///< strength of the colour bleed
    float bleedInvSigma = 0.0f;            ///< colour-difference sensitivity of the bleed
    float crossBleed = 0.0f;               ///< strength of the cross-bleed
    float streak = 0.0f;                   ///< streakiness of the pulls
    float reliefDrag = 0.0f;               ///< drag of the field pass
    float furrow = 0.0f;                   ///< furrow depth of the field pass
    bool patternEnabled = false;           ///< draw the brush-pattern pass
    float patternWidth = 0.5f;             ///< widening of the pattern lookup
    float patternParticipationBoost = 0.0f;
    float patternReachBoost = 0.0f;
    float patternOverlapRelaxation = 0.0f;
    float fieldStrength = 0.0f;            ///< melt strength of the field pass

    //==============================================================================
    // Post passes

    /** Creates the flow texture (unit 1) from the flow image once. */
    void uploadTensorTexture();
    /** Creates the gating texture (unit 2) from the gating image once. */
    void uploadGatingTexture();
    /** Creates the stripe texture (unit 3) from the stripe image once. */
    void uploadStripeTexture();
    /** True when the cross-bleed and field passes read a brush pattern. */
    bool patternPresent() const;
    /** The brush-pattern uniforms of the cross-bleed and field passes. */
    void setPatternUniforms (GLProgram& program);
    /** The fragment text the cross-bleed pass runs: the whole text with the pattern's
        presence as given and without the debug view. */
    virtual juce::String crossBleedShader (bool withPattern) const;
    /** The whole fragment text of the cross-bleed pass, both with and without a pattern. */
    static juce::String crossBleedWholeShader();
    /** Smears the painted colour along the flow into the bleed texture. */
    void runBleedPass();
    /** Pulls colour across the flow into the cross-bleed texture. */
    void runCrossBleedPass();
    /** Melts and drags the height and relief buffers into the field textures. */
    void runFieldPass();
    /** One field run from the source texture into the framebuffer (made with its
        texture when 0); false without a field program or with an incomplete target. */
    bool runFieldPassInto (unsigned int sourceTexture, unsigned int& targetFramebuffer, unsigned int& targetTexture,
                           int width, int height, float amount, bool normalMap);

protected:
    /** The post passes that are ready on one window of a tiled finish: the flow, gating
        and stripe images (each stretched over the picture, whatever its size) and the
        kept brush pattern are read at the window's place, the cross-bleed's dither and
        finger rows at the picture's pixels. */
    void finishWindowPasses (const FinishWindow& window) override;
    /** What the post passes that are ready read around a pixel: the bleed's and the
        cross-bleed's reach added (the cross-bleed reads the bled colour), or the field
        pass's when further. */
    int finishPassesReach() const override;
    /** The brush-pattern buffer (none when no pattern is drawn). */
    FramebufferTarget tileOwnBuffer() const override;
    /** Starts the height, relief and pattern passes on the second display when they can
        run there (see startExtraPassesBeside), then the base's. */
    void prepareDabBatch (SpriteList& list) override;
    // The colour, height, relief and pattern passes all weigh what they draw by the
    // brush's alpha and blend it over: where the brush is 0, every buffer keeps its pixel.
    bool trimsDabQuads() const override { return true; }
    /** The refresh interval (at least 1) while the wet canvas is kept current, else 0. */
    int refreshInterval() const;
    /** The refresh interval, or 0 while the dabs read the framebuffer. */
    int colourBatchLength() const override;
    /** The dual-pass stream, with the batch numbers where the dabs read the framebuffer. */
    DabStreamLayout dabStreamLayout() const override;
    /** After a whole refresh interval of dabs, copies the area they touched into the wet
        canvas: at the end of the batch's round (see colourDrawOrder), or at once in list order. */
    void colourBatchDrawn (SpriteList& list, int first, int end) override;
    /** Takes the height, relief and pattern drawn beside the colour, then the kept paint
        and the batch marks off the framebuffer (see fetchWetPaint). */
    void dabsDrawn() override;
    /** True for a colour pass of dabs that read the framebuffer (see fetchWetPaint) where
        the base's conditions hold and the GL draws into the targets needed: the pass then
        draws the height, relief and (when it draws one, but not in a tile that goes on from
        the picture) pattern beside its colour. */
    bool colourPassCanDrawExtras (SxImageRgbaBytes* target, SpriteList* list, bool colourMode, bool erase) override;
    /** Nothing here: attachFetchedWetPaint attaches them, once the pattern buffer is made. */
    void attachExtrasToColourPass() override;
    /** Takes the height, relief and pattern off the framebuffer's fourth to sixth buffers. */
    void detachExtrasFromColourPass() override;
    /** The colour text with the height's, relief's and (colourExtrasPattern) pattern's
        values written to targets 3, 4 and 5 right after the brush's fetch. */
    juce::String colourWithExtrasShader (const juce::String& colourText) const;
    /** Attaches the height, relief and pattern as the framebuffer's fourth to sixth
        buffers (the framebuffer bound), blended as their passes blend them, all buffers
        drawn, and sets the values their texts read; false (nothing attached) where the
        buffers are not those the program was built for or the GL cannot. */
    bool attachExtrasBesideFetchedPaint (const DrawBufferCalls& calls);
    /** The batches in rounds: a batch is drawn one round after the highest round of the
        earlier batches it meets (see batchesMeet), a round's batches in list order, the
        last partial batch last; the wet canvas is refreshed once per round. Every dab
        picks up, and every pixel gets, what list order gives. */
    bool colourDrawOrder (const SpriteList& list, int batchLength, std::vector<int>& order) override;
    /** The drag strength of the field pass: the cross-bleed times the relief drag, 0..1. */
    float fieldDrag() const;
    /** True when the field pass's program drags the fields with the finger pulls: unless
        the drag strength is 0, which keeps the pulls from running anywhere. */
    virtual bool fieldPassDrags() const { return fieldDrag() > 0.0f; }
    /** True (the default) when, without drag, the field pass melts the height and the
        relief in one pass into two draw buffers where the GL can (see runBothFieldPasses). */
    virtual bool fieldsTogetherByDrawBuffers() const { return true; }
    /** The field pass without drag for the height and the relief at once; false (nothing
        drawn) where the GL has no two draw buffers or a target can't be made. */
    bool runBothFieldPasses (int width, int height);

private:
    /** The pattern pass's stream: the plain one and the canvas values (the dab's position). */
    static DabStreamLayout patternStreamLayout()
    {
        DabStreamLayout layout;
        layout.canvas = true;
        return layout;
    }
    void preparePatternTarget (bool fresh, const SxImageRgbaBytes& target);
    void renderPatternPass (SxImageRgbaBytes* target, SpriteList* list, const StrokePoint& offset);
    void releasePatternTarget();
    /** The bleed, cross-bleed and field passes whose strengths are set, at postPassSize;
        with release, each buffer goes as soon as no pass after it reads it. */
    void runPostPasses (bool releaseAsTheyGo);
    /** The size the post passes draw at: the finishing window's, else the wet canvas's. */
    std::pair<int, int> postPassSize() const noexcept;
    /** How far from its pixel a finger pull reads (the cross-bleed's and the dragging field pass's). */
    float pullReach() const;
    /** The colour texture, and the bled colour's, once the cross-bleed or the bleed holds what the passes after it read. */
    void releaseColourBeforeBleeding();
    /** The pattern, and the height and relief buffers whose fields were drawn. */
    void releaseBuffersBeforeFields();
    /** Makes the framebuffer with the height, relief and pattern textures as its three
        attachments (again when one of them changed; bound); false when it cannot. */
    bool ensureThreeTargetFramebuffer (const DrawBufferCalls& calls);
    void releaseThreeTargetFramebuffer();
    void releasePostTextures();
    /** The wet canvas and what reads or writes it: the three-target framebuffer, the
        fetched paint's attachments, the batch marks, the byte-value table and the
        post-pass textures. */
    void releaseWetCanvas();
    /** True when the boxes together cover a pixel at least: a batch whose area a refresh takes. */
    static bool boxesHaveArea (const std::vector<PixelRect>& boxes);
    /** The boxes of the dabs first to end - 1 (see colourBatchDrawn). */
    void collectDabBoxes (const SpriteList& list, int first, int end, std::vector<PixelRect>& boxes) const;
    /** The four corners of a dab in the target, as the dab stream places them. */
    struct DabQuad { float x[4], y[4]; };
    /** The corners of every dab of the list (see DabQuad). */
    void collectDabQuads (const SpriteList& list, std::vector<DabQuad>& quads) const;
    /** One dab's corners in the target, as the dab stream places them (cut down where the renderer trims). */
    DabQuad placedQuadOf (const Sprite& dab) const;
    /** False only when the quads lie more than a few pixels apart (see the text). */
    static bool quadsMeet (const DabQuad& a, const DabQuad& b);
    /** True when a dab of one batch meets a dab of the other: their boxes and their quads meet. */
    bool batchesMeet (int first, int second, int batchLength) const;
    /** Where the dabs read the framebuffer: attaches the kept paint and the batch marks
        as its second and third buffers, written as they are, and clears the marks. */
    void attachFetchedWetPaint();
    /** Makes the byte-value table once (see WetOilMain.glsl) and binds it on unit 7. */
    void bindByteValueTexture();
    /** Takes the two buffers off the framebuffer again, which then draws into its first only. */
    void detachFetchedWetPaint();
    /** Copies the pending boxes from the framebuffer into the wet canvas and forgets them. */
    void copyPendingBoxes();
    /** Copies the framebuffer's rectangle into the wet canvas, which is bound on the active unit. */
    static void copyFramebufferRect (const PixelRect& rect);
    /** Replaces every two boxes by their bounding box while it is no larger than both together. */
    static void mergeOverlappingBoxes (std::vector<PixelRect>& boxes);

    /** The height, relief and pattern passes of the colour pass about to be drawn, on a
        thread of their own with the second display's context, beside it: only while the
        three buffers hold what a fresh pass cleared them to, which the thread's buffers
        start from; drawExtraPassesTogether then takes their bytes. */
    void startExtraPassesBeside (SpriteList& list);
    /** The values the height, relief and pattern text reads besides the dabs'. */
    struct ThreeTargetValues
    {
        int canvasWidth, canvasHeight;
        float canvasScale, canvasNormalStrength, heightCrown, depthFusion, singleDabFusion, docScale;
    };
    ThreeTargetValues threeTargetValues() const;
    /** The dab stream of the height, relief and pattern text. */
    static DabStreamLayout threeTargetLayout();
    /** Draws the dabs into the three buffers of the framebuffer bound (w x h) with the
        program of the three targets, its units, values and blending set here: the normal
        frames on units 1 and 3, the canvas grain (when not 0) on unit 2, the atlases of the
        list given on unit 4. On the shared context or the second display's (with buffers
        of its own). */
    void drawThreeTargetDabs (GLProgram& p, SpriteList& list, SpriteSheetList& sheetList, const DrawBufferCalls& calls, int w,
                              int h, const StrokePoint& offset, unsigned int normals, unsigned int canvasGrain,
                              const ThreeTargetValues& values, DabStreamBuffers* buffers);
    /** Waits for those passes; true when they drew, their bytes then in the buffers. */
    bool finishExtraPassesBeside();
    /** What the thread read back of its three buffers (bytes R, G, B, A, rows from the
        bottom): bytes each, left as the reading back fills them, without clearing first. */
    struct BesideResult
    {
        bool drawn = false;
        size_t bytes = 0;
        std::unique_ptr<uint8_t[]> height, relief, pattern;
    };
    std::thread besideWorker;
    BesideResult besideResult;
    bool drawingTile = false;           // inside renderTile: the extra passes follow the colour pass
    bool extraBuffersCleared = false;   // the three buffers hold what the fresh pass cleared them to
    int secondDisplayPasses = 0;
    bool patternDrawnOtherwise = false;   // the second display or the colour pass drew the pattern buffer
    bool colourExtrasPattern = false;     // the colour pass drawing the height and relief draws the pattern too
    mutable bool colourTextHasExtras = false;   // the colour text last built writes them (see fragmentShader)

    SxRef<SxImageRgbaBytes> tensorImage, gatingImage, stripeImage;
    unsigned int tensorTexture = 0, gatingTexture = 0, stripeTexture = 0;
    unsigned int bleedFramebuffer = 0, bleedTexture = 0, crossBleedFramebuffer = 0, crossBleedTexture = 0;
    unsigned int heightFieldFramebuffer = 0, heightFieldTexture = 0, reliefFieldFramebuffer = 0, reliefFieldTexture = 0;
    bool bleedDone = false, crossBleedDone = false, heightFieldDone = false, reliefFieldDone = false;
    unsigned int patternFramebuffer = 0, patternTexture = 0;
    unsigned int threeTargetFramebuffer = 0;           // height, relief and pattern textures attached
    unsigned int threeTargetTextures[3] = { 0, 0, 0 };   // the textures it was made with
    std::unique_ptr<GLProgram> threeTargetProgram;
    int patternWidthPixels = 0, patternHeightPixels = 0;
    std::unique_ptr<GLProgram> patternProgram, bleedProgram, crossBleedProgram, fieldProgram;
    std::unique_ptr<GLProgram> twoFieldProgram;        // the field pass of both fields without drag
    unsigned int twoFieldFramebuffer = 0;              // the height and relief field textures attached
    unsigned int twoFieldTextures[2] = { 0, 0 };       // the textures it was made with
    bool fieldProgramDrags = true;   // the field program's text holds the pulls
    juce::String crossBleedProgramText;   // the cross-bleed program's fragment text
    int bleedWidth = 0, bleedHeight = 0, crossBleedWidth = 0, crossBleedHeight = 0, fieldWidth = 0, fieldHeight = 0;

    /** Builds a post-pass program once; false (and null) when it does not link. */
    bool ensurePostProgram (std::unique_ptr<GLProgram>& program, const juce::String& fragment);
    /** Makes the framebuffer and texture of the size (again when the size changed);
        false, with both deleted, when the framebuffer is not complete. */
    bool ensurePostTarget (unsigned int& framebuffer, unsigned int& texture, int& width, int& height, int w, int h);
    /** Binds the flow, gating and stripe textures on units 1 to 3 with their flags. */
    void bindFlowInputs (GLProgram& program);
    /** The field uniforms shared by both field runs. */
    void setFieldUniforms (GLProgram& program, float amount, bool normalMap);
    /** Draws the full-screen quad of a post pass into the bound framebuffer. */
    void drawPostQuad (GLProgram& program, int w, int h);
    bool eraseMode = false;
    int windowWidth = 0, windowHeight = 0;   // the finishing window the post passes draw (0: none)
    StrokePoint windowOrigin { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f };   // its top-left in the picture
    // Where the post passes' texture coordinates fall in the flow, gating and stripe
    // textures (see Pulls.glsl): a window's part of the images, else the whole.
    std::array<float, 4> tensorPlace { 1.0f, 1.0f, 0.0f, 0.0f }, gatingPlace { 1.0f, 1.0f, 0.0f, 0.0f },
                         stripePlace { 1.0f, 1.0f, 0.0f, 0.0f };
    unsigned int wetCanvasTexture = 0;
    unsigned int batchMarkTexture = 0;       // the batch marks where the dabs read the framebuffer
    unsigned int byteValueTexture = 0;       // 256 x 256, texel (i, j) holding i, j, i, j (see WetOilMain.glsl)
    bool wetPaintAttached = false;           // the framebuffer draws into the kept paint and the marks
    bool passFetches = false;                // the colour pass's program reads the framebuffer
    bool listFitsBatchNumbers = true;        // the pass's list has fewer dabs than batch numbers
    int fetchedBatchLength = 0;              // its batches' length in the dab stream (0: one batch)
    bool wetCanvasReady = false;
    int wetCanvasWidth = 0, wetCanvasHeight = 0;
    StrokePoint tileOffset;
    int refreshCount = 0;
    std::vector<PixelRect> pendingBoxes;     // drawn since the last copy into the wet canvas
    std::vector<PixelRect> batchBoxes;       // the boxes of the batch just drawn
    // Drawing in rounds (see colourDrawOrder), worked out for each colour pass.
    std::vector<PixelRect> dabBoxes;         // the box of every dab, in list order
    std::vector<DabQuad> dabQuads;           // the corners of every dab, in list order
    std::vector<int> drawnBatches;           // the list batch of each drawn batch (empty: list order)
    std::vector<char> roundEnds;             // by drawn batch: the last of its round
    std::vector<int> batchRound, roundStarts, cellTopRound;
    std::vector<std::vector<int>> cellBatches;   // the batches placed so far whose boxes reach a grid cell
    // The dab text fetches the dither hash from here: drawn (for the pass's size) when
    // the text is built, which the const text function does.
    mutable DitherHashTexture ditherHash;

    JUCE_DECLARE_NON_COPYABLE (SpriteRendererWetOilBrush)
};
