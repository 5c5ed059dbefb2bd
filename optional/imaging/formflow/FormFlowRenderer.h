#pragma once

#include "optional/imaging/formflow/FieldSettleTargets.h"
#include "optional/imaging/formflow/JointSettleTargets.h"

#include "gpu/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class FormFlowField;
class GLProgram;
struct FieldSettlePass;

/** How the settle passes of a form-flow render move paint: the amounts for the paint
    colour (bleed) and for the normals and relief (relief), how far they reach, how
    strongly source edges hold them back, how different a colour may be and still mix,
    and how many passes run. */
struct FormSettleSettings
{
    float bleed = 0.0f;        ///< 0..1, paint colour
    float relief = 0.0f;       ///< 0..1, normals and relief height
    float reach = 0.0f;        ///< 0..1
    float protection = 1.0f;   ///< 0..1, edge protection
    float tolerance = 0.45f;   ///< 0..1, colour tolerance
    int passes = 4;            ///< 1..8
};

/** The dab renderer of the form-flow style: the thick-paint renderer whose dabs pick up
    compatible wet paint under them (see setWetness) and whose finishing first settles the painted colour, the surface normals and the relief along the
    reliable form directions of the picture (see runSettlePass), guided by the photo's
    colours and a form analysis (FormFlowField) that the owner hands over. The lighting,
    relief and shading steps of the base then read the settled textures.

    Created for one render and deleted after it; every call runs on the rendering
    thread under the render lock with the shared context current. */
class FormFlowRenderer : public SpriteRendererMultiColorDualPassSurfaceNormalBrush
{
public:
    /** The thick-paint renderer's arguments, passed on. No GL call. */
    FormFlowRenderer (const SpriteSheetList& sheets, const SxImageAlphaByte* canvas, float canvasScale,
                      SxImageRgbaBytes* photo, SpriteSheet* fadeSheet, SpriteSheet* normalSheet, float spill,
                      float lightAzimuth, float lightElevation, float depth, uint32_t lightColour);
    /** Releases the settle targets, guides and program under the shared context. */
    ~FormFlowRenderer() override;

    /** Takes the form analysis as RGBA floats (FormFlowField::toRgbaFloats), one texel
        per cell of a gridWidth x gridHeight grid, stored as bytes. Too few floats, a
        non-positive or overflowing size: no analysis (the settle passes then do not
        run). Forgets the settled results. */
    void setFormAnalysis (const std::vector<float>& rgba, int gridWidth, int gridHeight);
    /** setFormAnalysis with the field's own encoding and size. */
    void setFormAnalysis (const FormFlowField& field);
    /** Stores the settings, amounts clamped to 0..1 and passes to 1..8 (non-finite
        amounts as 0, a non-finite protection as 1 and tolerance as 0.45); forgets the
        settled results. */
    void setSettleParameters (const FormSettleSettings& settings);
    /** The settings as stored. */
    const FormSettleSettings& getSettleParameters() const noexcept { return settle; }

    /** How much wet paint a fresh dab picks up, 0..1 (not finite: 0). Above 0 the colour
        pass draws its dabs one at a time: the wet canvas (a snapshot of the framebuffer,
        texture unit 7, made at the pass's set-up) holds what the framebuffer holds under
        each dab as it is drawn (the areas earlier dabs drew are copied into it before a
        dab that overlaps one of them), and the dab mixes in the wet colour it finds there where the
        photo between the dab's centre and the pixel keeps the centre's colour (edge
        protection and colour tolerance of the settle settings), at most 0.75. Erasing,
        default-brush and grey passes never pick up. Where the GL refuses the pickup
        program (reported once through GpuFailureLog) the dabs are drawn as with no
        wetness. */
    void setWetness (float amount) noexcept;
    /** The wet pickup amount as stored. */
    float getWetness() const noexcept                          { return wetness; }
    /** The wet canvas texture of the pass being drawn (0 outside a pass with pickup). */
    unsigned int getWetCanvasTexture() const noexcept          { return wetCanvasTexture; }

    //==============================================================================
    /** Records the whole target's size, so the tiles' pickup reads the photo at image positions. */
    void render (SxImageRgbaBytes* target, SpriteList* list, SxImageRgbaBytes* startImage,
                 const SpriteRenderOptions& options) override;
    /** Records the tile's offset and pass kind around the thick-paint tile. */
    void renderTile (SxImageRgbaBytes* target, SpriteList* list, bool colourMode, SxImageRgbaBytes* startImage,
                     PixelRect& dirty, bool fresh, bool releaseAfter, bool erase, StrokePoint tileOffset) override;
    /** The base's pass, without pickup. */
    void renderWithDefaultBrush (SxImageRgbaBytes* target, SpriteList* list, int width, int height, bool colourMode,
                                 SxImageRgbaBytes* startImage, PixelRect& dirty, bool fresh, bool releaseAfter,
                                 bool erase) override;
    /** The thick-paint text, with the pickup step while the wetness is above 0. */
    juce::String fragmentShader() const override;
    /** The thick-paint uniforms, then the wet canvas and pickup values of the pass. */
    void setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms) override;
    /** Deletes the wet canvas at the end of every pass, then the base's textures. */
    void releaseTextures (bool releaseAfter) override;

    /** Settles one field: `passes` runs of the settle program over the w x h input
        texture (mode 0 paint colour, 1 normals, 2 height) with the amount. Returns the
        texture holding the settled field (a settle target), or 0 when the program does
        not link, a target cannot be made or there is no analysis or photo. The GL state
        it touches is put back on every path. */
    unsigned int runSettlePass (int width, int height, unsigned int input, int mode, float amount);
    /** Settles the fields whose input is given (index 0 paint colour, 1 normals, 2
        height; 0 = not settled), each with its amount, and returns the textures holding
        them (0 for a field not settled or whose pass failed). Two or three fields are
        walked together, one draw a pass writing each into its own draw buffer, when the
        GL offers GL_EXT_draw_buffers and builds that program; otherwise each field runs
        runSettlePass. Both ways give the same bytes. The GL state is put back. */
    std::array<unsigned int, 3> settleFields (int width, int height, const std::array<unsigned int, 3>& inputs,
                                              const std::array<float, 3>& amounts);
    /** True when the last settleFields walked its fields together. */
    bool settledFieldsTogether() const noexcept                { return settledTogether; }
    /** The allocation step of runSettlePass: true when the mode's pair and the scratch
        pair exist at w x h. */
    bool ensureSettleTargets (int width, int height, int mode);
    /** The upload step of runSettlePass: true when the photo guide and analysis
        textures exist (false at once without an analysis or photo). */
    bool uploadGuideTextures();
    /** Deletes the settle targets (those of the walks together too) and forgets the
        settled results. */
    void releaseSettleTargets();
    /** Deletes the photo guide and analysis textures (uploaded again when next needed). */
    void releaseGuideTextures();

    /** Settles the fields that have an amount (see the class comment), then the base's
        shadow and shading steps. */
    void finishPasses (SxImageRgbaBytes* image, PixelRect& rect) override;
    /** The settled paint when there is one, else the base's colour texture. */
    unsigned int getColorTexture() const override;
    /** The settled normals when there are some, else the base's height buffer. */
    unsigned int getHeightTexture() const override;
    /** The settled relief height when there is one, else the base's relief buffer. */
    unsigned int getReliefTexture() const override;
    /** The settle targets and guides, then the base's resources. */
    void releaseGLResources() override;

    /** The settled textures of the last finishing (0: that field was not settled). */
    unsigned int settledTexture (int mode) const noexcept { return settled[(size_t) mode]; }

protected:
    /** After a tiled render: the settle passes of finishPasses on one window of the
        finish, reading the part of the photo and of the analysis under the window. */
    void finishWindowPasses (const FinishWindow& window) override;
    /** What the settle passes read around a pixel: each pass walks the radius again
        (one pixel more for the snapped taps and the corners between them). */
    int finishPassesReach() const override;

    /** The fragment text of the settle program (prelude included). */
    virtual juce::String settleFragmentSource() const;

    /** The fragment text of the program that settles `fieldCount` fields together
        (2 or 3; the first the paint colour when paintFirst), extension line and prelude
        included. */
    virtual juce::String jointSettleFragmentSource (int fieldCount, bool paintFirst) const;
    /** Whether settleFields may walk several fields together (the GL permitting). */
    virtual bool settlesFieldsTogether() const                 { return true; }

    /** The dab text with the pickup step (prelude included). */
    virtual juce::String pickupFragmentSource() const;

    /** The first dab's centre for the pickup gate. */
    void prepareDabBatch (SpriteList& list) override;
    /** 1 while the pass picks up (one dab a draw), else the base's. */
    int colourBatchLength() const override;
    /** Notes the area the dab just drawn touched as not yet in the wet canvas, copies the
        areas so noted into it when the next dab overlaps one of them (each copy waits for
        the GL to finish drawing, so dabs apart are drawn without one), and sets the next
        dab's centre; the GL state it touches is put back. */
    void colourBatchDrawn (SpriteList& list, int first, int end) override;

private:
    bool ensureSettleProgram();
    /** The settings every settle run of this renderer shares, with the amount. Needs the source image. */
    FieldSettlePass settlePassSettings (float amount) const;
    /** The size of one of the base's field textures (0 x 0 for another texture). */
    std::pair<int, int> fieldInputSize (unsigned int input) const noexcept;
    /** The walk of settleFields over two or three fields together; false (nothing
        settled) when the GL lacks several draw buffers, refuses the program or a
        target cannot be made. */
    bool runJointSettle (int width, int height, const std::array<unsigned int, 3>& inputs,
                         const std::array<float, 3>& amounts, std::array<unsigned int, 3>& results);
    /** Sets "u_formSourceCenter" of the program in use to the dab's centre in 0..1 of the whole image. */
    void setSourceCentre (const Sprite& dab) const;
    void releaseWetCanvas();
    /** Copies the areas the wet canvas lacks into it (the texture bound on its unit is put back). */
    void copyPendingWetAreas();
    void forgetSettledResults() noexcept { settled = { 0, 0, 0 }; }
    /** True when finishing settles any field (amounts, analysis and photo there). */
    bool settlesAnyField() const noexcept;
    /** The field textures the settle passes read (0: that field does not settle). */
    std::array<unsigned int, 3> settleInputs() const;
    /** The settle radius in pixels. */
    float settleRadius() const noexcept;

    std::unique_ptr<GLProgram> settleProgram;
    unsigned int sourceGuideTexture = 0, analysisTexture = 0;
    std::vector<uint8_t> analysisBytes;
    int analysisWidth = 0, analysisHeight = 0;
    bool analysisChanged = false;
    // While a window of a tiled finish settles: the guide textures hold the parts of the
    // photo and analysis under it, placed by these (else the whole images, as they are).
    bool windowGuides = false;
    int sourceGuideWidth = 0, sourceGuideHeight = 0;
    std::array<float, 4> sourcePlace { 1.0f, 1.0f, 0.0f, 0.0f }, analysisPlace { 1.0f, 1.0f, 0.0f, 0.0f };
    FieldSettleTargets targets;
    // The programs that settle several fields together, by the set of fields (bit i: field i).
    std::array<std::unique_ptr<GLProgram>, 8> jointPrograms;
    std::array<bool, 8> jointRefused {};
    JointSettleTargets jointTargets;
    bool settledTogether = false;
    std::array<unsigned int, 3> settled { 0, 0, 0 };
    FormSettleSettings settle;

    // Wet pickup: the amount, the snapshot texture of the pass and what the pass is.
    float wetness = 0.0f;
    unsigned int wetCanvasTexture = 0;
    int wetWidth = 0, wetHeight = 0;
    bool pickingUp = false;              // the colour pass being drawn picks up
    // Framebuffer areas (x0, y0, x1, y1, inclusive) drawn since they were last copied
    // into the wet canvas, and a coarse grid of the cells they cover, for the overlap test.
    std::vector<std::array<int, 4>> pendingWetAreas;
    std::vector<uint8_t> pendingWetCells;
    bool pickupRefused = false;          // the GL did not link the pickup program
    bool wholeRender = false;            // inside render: the tiles keep the whole size
    bool colourPass = true, erasing = false;
    StrokePoint tileOffset;              // the tile's offset (image position = framebuffer - offset)
    int wholeWidth = 0, wholeHeight = 0;

    JUCE_DECLARE_NON_COPYABLE (FormFlowRenderer)
};
