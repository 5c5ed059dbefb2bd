#pragma once

#include "optional/imaging/adaptiveoil/JointFieldSettle.h"
#include "optional/imaging/formflow/FieldSettleTargets.h"

#include "gpu/SpriteRendererWetOilBrush.h"

#include <memory>

class GLProgram;

/** How the adaptive passes of an adaptive-oil render settle paint: the amount along the
    flow for the colour, its reach, how strongly source edges hold paint back, how
    different a colour may be and still mix, and the number of passes. */
struct AdaptiveOilSettings
{
    float bleed = 0.0f;        ///< 0..1, colour along the flow
    float reach = 0.0f;        ///< 0..1
    float protection = 1.0f;   ///< 0..1, edge protection
    float tolerance = 0.45f;   ///< 0..1, colour tolerance
    int passes = 4;            ///< 1..8
};

/** The depth gain of the relief for a follow amount (0..0.5) and the bleed and relief
    blend: 1 up to a follow of 0.25, rising smoothly to 1.5625 at 0.5 with full bleed or relief. */
float adaptiveDepthGain (float follow, float bleed, float relief);

/** The wet-oil dab renderer whose finishing settles instead of bleeding: the dabs are
    drawn as the wet-oil renderer draws them, then, for every painted pixel, an adaptive
    program averages the paint of compatible neighbours along the flow both ways, with
    source edges and colour changes as barriers (see runAdaptivePasses), on the painted
    colour, the normals and the relief height; the base's relief and lighting steps read
    the settled textures. A relief guide from the photo's local contrast deepens the
    relief and cast shadows where the follow amount asks for it. The wet-oil renderer's
    own bleed, cross-bleed and field passes are not run.

    Every call runs on the rendering thread under the render lock with the shared
    context current; the destructor takes the context itself. */
class AdaptiveOilRenderer : public SpriteRendererWetOilBrush
{
public:
    /** The wet-oil renderer's arguments, passed on. No GL call. */
    AdaptiveOilRenderer (const SpriteSheetList& sheets, const SxImageAlphaByte* canvas, float canvasScale,
                         SxImageRgbaBytes* photo, SpriteSheet* fadeSheet, SpriteSheet* normalSheet, float spill,
                         float lightAzimuth, float lightElevation, float depth, uint32_t lightColour);
    /** Releases the pass targets, the photo and guide textures and the program under the shared context. */
    ~AdaptiveOilRenderer() override;

    /** Takes the flow image (owned from now on; the wet-oil bleed is set to 0) and the
        settings, amounts clamped to 0..1 (non-finite: their defaults) and passes to
        1..8; forgets the settled results. */
    void setAdaptiveParameters (SxImageRgbaBytes* flowImage, const AdaptiveOilSettings& settings);
    /** The settings as stored. */
    const AdaptiveOilSettings& getAdaptiveParameters() const noexcept { return adaptive; }

    float reliefBlend = 0.0f;     ///< 0..1: settling of the normals and relief height
    float followAmount = 0.0f;    ///< 0..0.5: above 0.25 the relief guide deepens the relief

    /** Settles one field: the pass count's runs of the adaptive program over the w x h
        input texture (field 0 colour, 1 normals, 2 height) with the amount. Returns the
        texture holding the settled field, or 0 when the program does not link, a target
        cannot be made, or there is no flow image or photo. The GL state it touches is
        put back on every path. */
    unsigned int runAdaptivePasses (int width, int height, unsigned int input, int field, float amount);
    /** The allocation step of runAdaptivePasses: true when the field's pair and the scratch pair exist at w x h. */
    bool ensurePassTargets (int width, int height, int field);
    /** Deletes the pass targets and forgets the settled results. */
    void releasePassTargets();
    /** Makes the relief guide texture once (see reliefGuideValue), when the depth gain
        exceeds 1 and there is a photo; a GL error leaves it absent. */
    void buildReliefGuide();
    /** The relief guide at a photo pixel: 0 where it is transparent; else a smooth step
        of the largest colour difference to its opaque neighbours two pixels away, from
        0 at 0.02 or less to 1 at 0.10 or more. */
    float reliefGuideValue (int x, int y) const;

    /** The relief guide, the adaptive passes on the fields that have an amount (two or
        three fields in one walk where the GL draws into several buffers, the same bytes
        as field by field), then the thick-paint shadow and shading steps (not the
        wet-oil passes). */
    void finishPasses (SxImageRgbaBytes* image, PixelRect& rect) override;
    /** The settled colour when there is one, else the painted colour texture. */
    unsigned int getColorTexture() const override;
    /** The settled normals when there are some, else the height buffer. */
    unsigned int getHeightTexture() const override;
    /** The settled relief height when there is one, else the relief buffer. */
    unsigned int getReliefTexture() const override;
    /** adaptiveDepthGain of the settings when the relief guide exists, else 1. */
    float reliefDepthGain() const override;
    /** The base's cast-shadow strength, raised with the depth gain and relief depth. */
    float getCastShadowStrength() const override;
    /** The relief guide texture (0 when none); in a window of a tiled finish its part
        under the window (none where the photo is not the picture's size). */
    unsigned int reliefGuideTexture (float scale, float depth, float dampen) override;
    /** The pass targets, the relief guide and photo textures, then the wet-oil resources. */
    void releaseGLResources() override;

    /** The settled textures of the last finishing (0: that field was not settled). */
    unsigned int settledTexture (int field) const noexcept { return settled[(size_t) field]; }

    /** True (the default) when the finishing may settle several fields in one walk;
        false settles them field by field (the same bytes). */
    bool settlesFieldsTogether = true;
    /** Number of finishings whose fields were settled in one walk (for tests). */
    int getJointSettleCount() const noexcept { return jointSettles; }

protected:
    /** The fragment text of the adaptive program (prelude included). */
    virtual juce::String adaptiveFragmentSource() const;
    /** After a tiled render: the adaptive passes of finishPasses on one window of the
        finish, reading the parts of the photo and the flow under the window (the wet-oil
        passes do not run, as in one pass). */
    void finishWindowPasses (const FinishWindow& window) override;
    /** What the adaptive passes read around a pixel: each pass walks the radius again
        (one pixel more for the filter), and the source edge test reads its step. */
    int finishPassesReach() const override;

private:
    bool ensureAdaptiveProgram();
    /** Uploads the flow and the photo textures (each once); false without them. */
    bool ensureGuideTextures();
    /** The fields with an input (0: not settled) settled in one walk into results;
        false, with nothing settled, where the GL cannot. */
    bool settleFieldsTogether (int width, int height, const std::array<unsigned int, 3>& inputs,
                               std::array<unsigned int, 3>& results);
    void forgetSettledResults() noexcept { settled = { 0, 0, 0 }; }
    /** True when finishing settles any field (amounts, flow and photo there). */
    bool settlesAnyField() const noexcept;
    /** Settles the fields that have an amount over the w x h textures into settled. */
    void settleFields (int width, int height);
    /** The adaptive radius in pixels. */
    float adaptiveRadius() const noexcept;

    std::unique_ptr<GLProgram> adaptiveProgram;
    unsigned int sourceTexture = 0, reliefGuide = 0;
    // The flow image handed to setAdaptiveParameters (the wet-oil renderer owns it).
    const SxImageRgbaBytes* flowImage = nullptr;
    // While a window of a tiled finish settles: the parts of the photo and the flow under
    // it, placed by these (else the whole images' textures, as they are).
    unsigned int windowFlowTexture = 0;
    // The relief guide's part under the window being lit (it lives until the next window or the finish's end).
    unsigned int windowReliefGuide = 0;
    /** Makes windowReliefGuide for the window, where the whole picture's guide would be made. */
    void buildWindowReliefGuide (const FinishWindow& window);
    bool windowGuides = false;
    std::array<float, 4> sourcePlace { 1.0f, 1.0f, 0.0f, 0.0f }, flowPlace { 1.0f, 1.0f, 0.0f, 0.0f };
    FieldSettleTargets targets;
    JointFieldSettle joint;
    int jointSettles = 0;
    std::array<unsigned int, 3> settled { 0, 0, 0 };
    AdaptiveOilSettings adaptive;

    JUCE_DECLARE_NON_COPYABLE (AdaptiveOilRenderer)
};
